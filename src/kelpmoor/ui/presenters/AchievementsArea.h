#pragma once

#include "engine/core/Object.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/views/AchievementPanelView.h"

namespace kelpmoor::ui::presenters {

// The achievement panel: opened from the utility row, refreshed every frame while open, scrolled
// to the top each time it opens (not while it stays open).
class AchievementsArea {
  public:
    explicit AchievementsArea(HudContext& hud) : hud_(hud) {}

    void FindAchievementPanel();
    void OpenAchievementPanel();
    void RefreshAchievementPanel();
    views::AchievementPanelView* View() const { return achievementPanelView_.Get(); }
    bool IsVisible() const { return achievementPanelVisible_; }

  private:
    HudContext& hud_;
    engine::Ref<views::AchievementPanelView> achievementPanelView_;
    bool achievementPanelVisible_ = false;
    bool achievementPanelNeedsScrollReset_ = false;
    bool warnedAchievementPanel_ = false;
};

}  // namespace kelpmoor::ui::presenters

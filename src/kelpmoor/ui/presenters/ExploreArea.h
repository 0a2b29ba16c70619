#pragma once

#include "engine/core/Object.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/views/ExplorePanelView.h"

namespace kelpmoor::ui::presenters {

// The explore panel in place of the job cards while "explore" is chosen: its view draws the
// dungeons and the run; its touches become runtime operations.
class ExploreArea {
  public:
    explicit ExploreArea(HudContext& hud) : hud_(hud) {}

    void CacheExplorePanel();
    views::ExplorePanelView* View() const { return explorePanelView_.Get(); }

    // "放弃" with loot collected asks first: a second tap within this many seconds leaves.
    static constexpr float RetreatConfirmSeconds = 3.0f;
    static constexpr const char* RetreatConfirmMessage = "再点一次「放弃」撤离，已收集的物品将丢失";

  private:
    HudContext& hud_;
    engine::Ref<views::ExplorePanelView> explorePanelView_;
    bool warnedExplorePanel_ = false;
    float retreatConfirmUntil_ = -1.0f;
};

}  // namespace kelpmoor::ui::presenters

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

  private:
    HudContext& hud_;
    engine::Ref<views::ExplorePanelView> explorePanelView_;
    bool warnedExplorePanel_ = false;
};

}  // namespace kelpmoor::ui::presenters

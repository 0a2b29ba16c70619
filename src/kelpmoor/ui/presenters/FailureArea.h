#pragma once

#include "engine/core/Object.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/views/FailedPanelView.h"

namespace kelpmoor::ui::presenters {

// The failure flow: the panel shows while the shelter has fallen (after any pirate result has
// been acknowledged); a video revives the shelter, or the application starts the game again.
class FailureArea {
  public:
    explicit FailureArea(HudContext& hud) : hud_(hud) {}

    void FindFailedPanel();
    void RefreshFailedPanel();
    views::FailedPanelView* View() const { return failedPanelView_.Get(); }
    bool IsRebirthRequestInFlight() const { return rebirthRequestInFlight_; }

  private:
    void HandleRevive();
    void HandleRestart();

    HudContext& hud_;
    engine::Ref<views::FailedPanelView> failedPanelView_;
    bool rebirthRequestInFlight_ = false;
    bool warnedFailedPanel_ = false;
};

}  // namespace kelpmoor::ui::presenters

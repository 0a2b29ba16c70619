#pragma once

#include "engine/core/Object.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/views/OfflineRewardPanelView.h"

namespace kelpmoor::ui::presenters {

// The offline reward: the panel shows while a reward computed at load is pending; claim it
// plainly, or three times after a video.
class OfflineArea {
  public:
    explicit OfflineArea(HudContext& hud) : hud_(hud) {}

    void FindOfflineRewardPanel();
    void RefreshOfflineRewardPanel();
    views::OfflineRewardPanelView* View() const { return offlineRewardPanelView_.Get(); }

  private:
    void HandleOfflineClaim();
    void HandleOfflineTripleClaim();

    HudContext& hud_;
    engine::Ref<views::OfflineRewardPanelView> offlineRewardPanelView_;
    bool offlineRewardDoubleRequestInFlight_ = false;
    bool warnedOfflineRewardPanel_ = false;
};

}  // namespace kelpmoor::ui::presenters

#pragma once

#include <string>

#include "engine/core/Object.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/views/ResourceShortagePanelView.h"

namespace kelpmoor::ui::presenters {

// The resource shortage dialog: opened from a job card whose inputs are missing; a video fills
// every store and starts the job.
class ShortageArea {
  public:
    explicit ShortageArea(HudContext& hud) : hud_(hud) {}

    // Finds or copies in the dialog and forgets any open shortage.
    void CacheResourceShortagePanel();
    // A job card was tapped without its inputs: offer to fill every store by video.
    void ShowResourceShortagePanel(const std::string& jobId);
    void RefreshResourceShortagePanel();
    views::ResourceShortagePanelView* View() const { return resourceShortagePanel_.Get(); }
    bool IsVisible() const { return resourceShortagePanelVisible_; }

  private:
    void FindResourceShortagePanel();
    void EnsureResourceShortagePanel();
    void CloseResourceShortagePanel();
    void HandleResourceFill();

    HudContext& hud_;
    engine::Ref<views::ResourceShortagePanelView> resourceShortagePanel_;
    bool resourceShortagePanelVisible_ = false;
    bool resourceFillRequestInFlight_ = false;
    std::string pendingResourceShortageJobId_;
    bool warnedResourceShortagePanel_ = false;
};

}  // namespace kelpmoor::ui::presenters

/*
 * Drives the dialog that offers a rewarded video when a job lacks its inputs. Showing the dialog
 * stores the job id and visible flag, and each refresh then compares that state with the gameplay
 * runtime and either closes the panel or redraws it. The fill button sets the in-flight flag and
 * requests the video, whose callback closes the dialog and fills the stores, or leaves the offer
 * open. The panel view is looked up again on demand, so callers may show or refresh while it is
 * still unresolved.
 */
#include "kelpmoor/ui/presenters/ShortageArea.h"
#include "engine/core/Node.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/views/ResourceShortagePanelView.h"

#include "kelpmoor/ui/presenters/HudPanelLookup.h"
#include "kelpmoor/ui/presenters/MainHudTables.h"

namespace kelpmoor::ui::presenters {

namespace {
constexpr const char* kShortagePanelError =
    "Resource shortage panel prefab is missing or invalid at "
    "Resources/Prefabs/FunctionalModules/UI/Panels/HUD_ResourceShortagePanel.prefab.";
}  // namespace

// Resets the flags without hiding the view. If the dialog is still active, the next
// RefreshResourceShortagePanel sees the mismatch and hides it.
void ShortageArea::CacheResourceShortagePanel() {
    FindResourceShortagePanel();
    resourceShortagePanelVisible_ = false;
    resourceFillRequestInFlight_ = false;
    pendingResourceShortageJobId_.clear();
    EnsureResourceShortagePanel();
}

void ShortageArea::FindResourceShortagePanel() {
    resourceShortagePanel_ = FindOrCopyView<views::ResourceShortagePanelView>(
        hud_, MainHudTables::ResourceShortagePanelPath, "HUD_ResourceShortagePanel");
    if (!resourceShortagePanel_) {
        hud_.ReportOnce(warnedResourceShortagePanel_, kShortagePanelError);
    }
}

void ShortageArea::EnsureResourceShortagePanel() {
    if (!resourceShortagePanel_) {
        FindResourceShortagePanel();
    }
    if (auto* panel = resourceShortagePanel_.Get()) {
        // The close handler does nothing while a video request is in flight, so the job id and
        // flag stay put until the answer arrives.
        panel->SetHandlers([this] { HandleResourceFill(); },
                           [this] {
                               if (!resourceFillRequestInFlight_) {
                                   CloseResourceShortagePanel();
                               }
                           });
    }
}

void ShortageArea::ShowResourceShortagePanel(const std::string& jobId) {
    if (jobId.empty()) {
        return;
    }
    EnsureResourceShortagePanel();
    if (!resourceShortagePanel_) {
        hud_.Feedback("资源不足");
        return;
    }
    pendingResourceShortageJobId_ = jobId;
    resourceShortagePanelVisible_ = true;
    resourceFillRequestInFlight_ = false;
    RefreshResourceShortagePanel();
}

void ShortageArea::RefreshResourceShortagePanel() {
    // With no view and nothing to show, the refresh ends before another lookup. A dialog marked
    // visible gets one more try at finding its view.
    if (!resourceShortagePanel_) {
        if (!resourceShortagePanelVisible_) {
            return;
        }
        EnsureResourceShortagePanel();
        if (!resourceShortagePanel_) {
            return;
        }
    }
    // Income may end the shortage by itself; while a video plays, its answer decides.
    if (resourceShortagePanelVisible_ && !resourceFillRequestInFlight_ &&
        (pendingResourceShortageJobId_.empty() || !hud_.gameplay ||
         !hud_.gameplay->HasMissingResourcesForJob(pendingResourceShortageJobId_))) {
        // Closing clears the visible flag and hides the view, so the steps below find nothing left
        // to change.
        CloseResourceShortagePanel();
    }
    auto* panel = resourceShortagePanel_.Get();
    if (panel->GetNode()->ActiveSelf() != resourceShortagePanelVisible_) {
        panel->SetVisible(resourceShortagePanelVisible_);
    }
    if (resourceShortagePanelVisible_) {
        panel->Refresh(resourceFillRequestInFlight_);
    }
}

void ShortageArea::CloseResourceShortagePanel() {
    resourceShortagePanelVisible_ = false;
    resourceFillRequestInFlight_ = false;
    pendingResourceShortageJobId_.clear();
    if (auto* panel = resourceShortagePanel_.Get()) {
        panel->SetVisible(false);
    }
}

void ShortageArea::HandleResourceFill() {
    if (!hud_.gameplay || resourceFillRequestInFlight_ || pendingResourceShortageJobId_.empty()) {
        return;
    }
    // Copied because CloseResourceShortagePanel clears the pending id before the callback passes
    // it to the fill.
    const std::string jobId = pendingResourceShortageJobId_;
    // Set before the refresh, so the panel is drawn as busy and the shortage check cannot close
    // it.
    resourceFillRequestInFlight_ = true;
    RefreshResourceShortagePanel();
    hud_.ShowRewardedAd(runtime::services::RewardAdPlacement::ResourceFill, [this, jobId](bool ok) {
        // Cleared first so that, after a failed video, the refresh below checks the shortage
        // again. If income covered the inputs meanwhile, the dialog closes.
        resourceFillRequestInFlight_ = false;
        if (!hud_.gameplay) {
            return;
        }
        if (ok) {
            CloseResourceShortagePanel();
            std::string message;
            if (!hud_.gameplay->TryFillAllResourcesForJob(jobId, message) && !message.empty()) {
                hud_.Feedback(message);
            }
            hud_.Refresh();
            return;
        }
        hud_.Feedback(hud_.AdBlockMessage("广告未完成，资源未补满。"));
        RefreshResourceShortagePanel();
    });
}

}  // namespace kelpmoor::ui::presenters

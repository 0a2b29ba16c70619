// The offline reward and resource shortage flows. The offline panel shows while a reward
// computed at load is pending: claim it plainly, or three times after a video. The shortage
// dialog opens from a job card whose inputs are missing; a video fills every store and starts
// the job.
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/views/OfflineRewardPanelView.h"
#include "kelpmoor/ui/views/ResourceShortagePanelView.h"

namespace kelpmoor::ui::presenters {

// ---------------------------------------------------------------- offline reward

void MainHudPresenter::FindOfflineRewardPanel() {
    engine::Node* root = GetNode();
    // Hidden nodes are searched too, so a panel placed under the root but switched off is used
    // before a copy is made.
    auto found = root->GetComponentsInChildren<views::OfflineRewardPanelView>(true);
    views::OfflineRewardPanelView* view = found.empty() ? nullptr : found.front();
    if (!view) {
        if (engine::Node* copy = CopyPanelAsset(OfflineRewardPanelPath, "OfflineRewardPanel")) {
            view = copy->GetComponent<views::OfflineRewardPanelView>();
        }
    }
    // An unconfigured view is stored as null, so the other methods need only a null check.
    offlineRewardPanelView_ = view && view->IsConfigured() ? view : nullptr;
    offlineRewardDoubleRequestInFlight_ = false;
    if (auto* panel = offlineRewardPanelView_.Get()) {
        panel->SetClaimHandlers([this] { HandleOfflineClaim(); },
                                [this] { HandleOfflineTripleClaim(); });
        // Starts hidden; RefreshOfflineRewardPanel shows it once a reward is pending.
        panel->SetVisible(false);
    }
}

void MainHudPresenter::RefreshOfflineRewardPanel() {
    auto* panel = offlineRewardPanelView_.Get();
    if (!panel || !gameplay_) {
        return;
    }
    if (gameplay_->HasPendingOfflineReward()) {
        panel->SetVisible(true);
        // The flag tells the panel that a video is being waited for.
        panel->Refresh(&gameplay_->CurrentOfflineReward(), gameplay_, resourceIconSprites_,
                       offlineRewardDoubleRequestInFlight_);
        return;
    }
    panel->SetVisible(false);
    // With no reward pending there is no claim left to wait for, so the flag is cleared with the
    // panel.
    offlineRewardDoubleRequestInFlight_ = false;
}

void MainHudPresenter::HandleOfflineClaim() {
    // The plain claim is refused while a video is awaited; otherwise the reward could be taken
    // once at x1 before the x3 answer arrives.
    if (!gameplay_ || !gameplay_->HasPendingOfflineReward() ||
        offlineRewardDoubleRequestInFlight_) {
        return;
    }
    std::string message;
    gameplay_->TryClaimOfflineReward(1, message);
    Refresh();
}

void MainHudPresenter::HandleOfflineTripleClaim() {
    if (!gameplay_ || !gameplay_->HasPendingOfflineReward() ||
        offlineRewardDoubleRequestInFlight_) {
        return;
    }
    // Set before the video is requested, so a second press stops at the check above. Setting it
    // afterwards would leave it stuck on if the callback ran at once.
    offlineRewardDoubleRequestInFlight_ = true;
    RefreshOfflineRewardPanel();
    ShowRewardedAd(runtime::services::RewardAdPlacement::OfflineTriple, [this](bool ok) {
        // Cleared for either answer and before any return, so a failed video does not block later
        // claims.
        offlineRewardDoubleRequestInFlight_ = false;
        if (!gameplay_) {
            return;
        }
        if (ok) {
            std::string message;
            gameplay_->TryClaimOfflineReward(3, message);
            Refresh();
            return;
        }
        HandleFeedback(ConsumeAdBlockMessage("广告未完成，无法 x3 领取离线奖励。"));
        // The reward is still pending after a failed video, so the panel is redrawn with the flag
        // off and either claim can be made.
        RefreshOfflineRewardPanel();
    });
}

// ---------------------------------------------------------------- resource shortage

void MainHudPresenter::EnsureResourceShortagePanel() {
    // Looks the panel up only while it is missing, but sets the handlers on every call, so a panel
    // found late gets them too.
    if (!resourceShortagePanel_) {
        FindResourceShortagePanel();
    }
    if (auto* panel = resourceShortagePanel_.Get()) {
        panel->SetHandlers([this] { HandleResourceFill(); },
                           [this] {
                               // Closing is ignored while a video is awaited, because closing
                               // would clear the job and the flag the request relies on.
                               if (!resourceFillRequestInFlight_) {
                                   CloseResourceShortagePanel();
                               }
                           });
    }
}

void MainHudPresenter::ShowResourceShortagePanel(const std::string& jobId) {
    if (jobId.empty()) {
        return;
    }
    EnsureResourceShortagePanel();
    if (!resourceShortagePanel_) {
        // Without a dialog the player gets a message only, and no job is left pending.
        HandleFeedback("资源不足");
        return;
    }
    pendingResourceShortageJobId_ = jobId;
    resourceShortagePanelVisible_ = true;
    resourceFillRequestInFlight_ = false;
    RefreshResourceShortagePanel();
}

void MainHudPresenter::RefreshResourceShortagePanel() {
    // A missing panel is searched for again only while the dialog is meant to be open.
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
        (pendingResourceShortageJobId_.empty() || !gameplay_ ||
         !gameplay_->HasMissingResourcesForJob(pendingResourceShortageJobId_))) {
        // This clears the visible flag, so the lines below find nothing to show.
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

void MainHudPresenter::CloseResourceShortagePanel() {
    // Resets the whole dialog state even when the panel itself is missing.
    resourceShortagePanelVisible_ = false;
    resourceFillRequestInFlight_ = false;
    pendingResourceShortageJobId_.clear();
    if (auto* panel = resourceShortagePanel_.Get()) {
        panel->SetVisible(false);
    }
}

void MainHudPresenter::HandleResourceFill() {
    if (!gameplay_ || resourceFillRequestInFlight_ || pendingResourceShortageJobId_.empty()) {
        return;
    }
    // Copied because CloseResourceShortagePanel clears the member before the callback uses the id.
    const std::string jobId = pendingResourceShortageJobId_;
    // Must be set before the refresh, which would otherwise close the dialog if the shortage had
    // just ended.
    resourceFillRequestInFlight_ = true;
    RefreshResourceShortagePanel();
    ShowRewardedAd(runtime::services::RewardAdPlacement::ResourceFill, [this, jobId](bool ok) {
        resourceFillRequestInFlight_ = false;
        if (!gameplay_) {
            return;
        }
        if (ok) {
            // Closed before the fill, so the refresh that follows finds no open dialog. The
            // captured id still names the job.
            CloseResourceShortagePanel();
            std::string message;
            // Only a failure that comes with a reason is reported.
            if (!gameplay_->TryFillAllResourcesForJob(jobId, message) && !message.empty()) {
                HandleFeedback(message);
            }
            Refresh();
            return;
        }
        HandleFeedback(ConsumeAdBlockMessage("广告未完成，资源未补满。"));
        // The job is still pending, so the dialog stays open for another try, unless the shortage
        // ended during the video; then this refresh closes it.
        RefreshResourceShortagePanel();
    });
}

}  // namespace kelpmoor::ui::presenters

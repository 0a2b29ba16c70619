/*
 * Shows the pending offline reward in a panel and turns its two buttons into claims on the
 * gameplay object. FindOfflineRewardPanel comes first: it stores the view and connects both
 * handlers, and RefreshOfflineRewardPanel does nothing without that view. One flag,
 * offlineRewardDoubleRequestInFlight_, links the parts: the triple claim raises it while the video
 * runs, both handlers return early while it is up, and the panel receives it on refresh.
 */
#include "kelpmoor/ui/presenters/OfflineArea.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/TopBarArea.h"
#include "kelpmoor/ui/views/OfflineRewardPanelView.h"

namespace kelpmoor::ui::presenters {

namespace {
constexpr const char* kOfflineRewardPanelError =
    "OfflineRewardPanel requires a configured OfflineRewardPanelView on the Resources prefab "
    "root.";
}  // namespace

// ---------------------------------------------------------------- offline reward

void OfflineArea::FindOfflineRewardPanel() {
    engine::Node* root = hud_.Root();
    auto found = root->GetComponentsInChildren<views::OfflineRewardPanelView>(true);
    views::OfflineRewardPanelView* view = found.empty() ? nullptr : found.front();
    if (!view) {
        if (engine::Node* copy =
                hud_.CopyPanelAsset(MainHudTables::OfflineRewardPanelPath, "OfflineRewardPanel")) {
            view = copy->GetComponent<views::OfflineRewardPanelView>();
        }
    }
    // An unconfigured view counts as missing, so it is stored as null and reported below instead
    // of being wired half-built.
    offlineRewardPanelView_ = view && view->IsConfigured() ? view : nullptr;
    offlineRewardDoubleRequestInFlight_ = false;
    if (auto* panel = offlineRewardPanelView_.Get()) {
        panel->SetClaimHandlers([this] { HandleOfflineClaim(); },
                                [this] { HandleOfflineTripleClaim(); });
        panel->SetVisible(false);
    } else {
        hud_.ReportOnce(warnedOfflineRewardPanel_, kOfflineRewardPanelError);
    }
}

void OfflineArea::RefreshOfflineRewardPanel() {
    auto* panel = offlineRewardPanelView_.Get();
    if (!panel || !hud_.gameplay) {
        return;
    }
    if (hud_.gameplay->HasPendingOfflineReward()) {
        panel->SetVisible(true);
        panel->Refresh(&hud_.gameplay->CurrentOfflineReward(), hud_.gameplay,
                       hud_.topBar->ResourceIconSprites(), offlineRewardDoubleRequestInFlight_);
        return;
    }
    panel->SetVisible(false);
    // With no reward pending, a request flag left from the last one must not block the next claim.
    offlineRewardDoubleRequestInFlight_ = false;
}

void OfflineArea::HandleOfflineClaim() {
    if (!hud_.gameplay || !hud_.gameplay->HasPendingOfflineReward() ||
        offlineRewardDoubleRequestInFlight_) {
        return;
    }
    std::string message;
    hud_.gameplay->TryClaimOfflineReward(1, message);
    hud_.Refresh();
}

void OfflineArea::HandleOfflineTripleClaim() {
    if (!hud_.gameplay || !hud_.gameplay->HasPendingOfflineReward() ||
        offlineRewardDoubleRequestInFlight_) {
        return;
    }
    // Raised before the refresh, so the panel is drawn with the request already running.
    offlineRewardDoubleRequestInFlight_ = true;
    RefreshOfflineRewardPanel();
    hud_.ShowRewardedAd(runtime::services::RewardAdPlacement::OfflineTriple, [this](bool ok) {
        // Lowered before the gameplay check, so a video that ends after gameplay has gone cannot
        // leave later claims blocked.
        offlineRewardDoubleRequestInFlight_ = false;
        if (!hud_.gameplay) {
            return;
        }
        if (ok) {
            std::string message;
            hud_.gameplay->TryClaimOfflineReward(3, message);
            hud_.Refresh();
            return;
        }
        hud_.Feedback(hud_.AdBlockMessage("广告未完成，无法 x3 领取离线奖励。"));
        RefreshOfflineRewardPanel();
    });
}

}  // namespace kelpmoor::ui::presenters

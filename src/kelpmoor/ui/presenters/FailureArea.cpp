/*
 * Shows the failed panel while the game state is dead and no pirate result is pending, and carries
 * out its two actions. FindFailedPanel has to run first to obtain the view and attach the
 * handlers. Reviving goes through a rewarded video, with a flag that refuses a second request
 * until the callback arrives; restarting is handed to the application.
 */
#include "kelpmoor/ui/presenters/FailureArea.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/views/FailedPanelView.h"

namespace kelpmoor::ui::presenters {

namespace {
constexpr const char* kFailedPanelError =
    "FailedPanel requires a configured FailedPanelView on the Resources prefab root.";
}  // namespace

void FailureArea::FindFailedPanel() {
    engine::Node* root = hud_.Root();
    auto found = root->GetComponentsInChildren<views::FailedPanelView>(true);
    views::FailedPanelView* view = found.empty() ? nullptr : found.front();
    // The panel asset is copied in only when no view exists below the HUD root.
    if (!view) {
        if (engine::Node* copy =
                hud_.CopyPanelAsset(MainHudTables::FailedPanelPath, "FailedPanel")) {
            view = copy->GetComponent<views::FailedPanelView>();
        }
    }
    // An unconfigured view is treated like a missing one: the reference stays empty and
    // RefreshFailedPanel does nothing.
    failedPanelView_ = view && view->IsConfigured() ? view : nullptr;
    rebirthRequestInFlight_ = false;
    if (auto* panel = failedPanelView_.Get()) {
        panel->SetActionHandlers([this] { HandleRevive(); }, [this] { HandleRestart(); });
        panel->SetVisible(false);
    } else {
        hud_.ReportOnce(warnedFailedPanel_, kFailedPanelError);
    }
}

void FailureArea::RefreshFailedPanel() {
    auto* panel = failedPanelView_.Get();
    if (!panel || !hud_.gameplay) {
        return;
    }
    if (hud_.gameplay->State().dead && !hud_.gameplay->HasPendingPirateResult()) {
        panel->SetVisible(true);
        panel->Refresh(hud_.gameplay, rebirthRequestInFlight_);
        return;
    }
    panel->SetVisible(false);
    // Whenever the panel is not due, the request is forgotten too, so the next failure starts with
    // reviving available.
    rebirthRequestInFlight_ = false;
}

void FailureArea::HandleRevive() {
    if (!hud_.gameplay || !hud_.gameplay->State().dead || rebirthRequestInFlight_) {
        return;
    }
    // Set before the refresh, which passes it to the panel, and before the video, whose callback
    // clears it.
    rebirthRequestInFlight_ = true;
    RefreshFailedPanel();
    hud_.ShowRewardedAd(runtime::services::RewardAdPlacement::Rebirth, [this](bool ok) {
        rebirthRequestInFlight_ = false;
        if (!hud_.gameplay) {
            return;
        }
        if (ok) {
            std::string message;
            hud_.gameplay->TryRebirthAfterFailure(message);
            hud_.Refresh();
            return;
        }
        hud_.Feedback(hud_.AdBlockMessage("广告未完成，复活失败。"));
        RefreshFailedPanel();
    });
}

// Starting again is the application's: it replaces the game (and binds this HUD again).
void FailureArea::HandleRestart() {
    if (hud_.app) {
        hud_.app->Restart();
    }
}

}  // namespace kelpmoor::ui::presenters

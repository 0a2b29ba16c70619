// The failure flow: the panel shows while the shelter has fallen (after any pirate result has
// been acknowledged); a video revives the shelter, or the player starts again through the game
// controller's replay.
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "kelpmoor/context/ProjectContext.h"
#include "kelpmoor/game/GameController.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/views/FailedPanelView.h"

namespace kelpmoor::ui::presenters {

// A view already in the authored tree wins; the panel asset is copied in only when the tree holds
// none.
void MainHudPresenter::FindFailedPanel() {
    engine::Node* root = GetNode();
    auto found = root->GetComponentsInChildren<views::FailedPanelView>(true);
    views::FailedPanelView* view = found.empty() ? nullptr : found.front();
    if (!view) {
        if (engine::Node* copy = CopyPanelAsset(FailedPanelPath, "FailedPanel")) {
            view = copy->GetComponent<views::FailedPanelView>();
        }
    }
    // A view that is not configured is dropped to null, so RefreshFailedPanel returns at its first
    // check and no failure panel is shown.
    failedPanelView_ = view && view->IsConfigured() ? view : nullptr;
    rebirthRequestInFlight_ = false;
    if (auto* panel = failedPanelView_.Get()) {
        panel->SetActionHandlers([this] { HandleRevive(); }, [this] { HandleRestart(); });
        panel->SetVisible(false);
    }
}

void MainHudPresenter::RefreshFailedPanel() {
    auto* panel = failedPanelView_.Get();
    if (!panel || !gameplay_) {
        return;
    }
    // The pirate result goes first. The dead state stays set meanwhile, so the first Refresh after
    // the result is acknowledged brings this panel up.
    if (gameplay_->State().dead && !gameplay_->HasPendingPirateResult()) {
        panel->SetVisible(true);
        panel->Refresh(gameplay_, rebirthRequestInFlight_);
        return;
    }
    panel->SetVisible(false);
    rebirthRequestInFlight_ = false;
}

void MainHudPresenter::HandleRevive() {
    if (!gameplay_ || !gameplay_->State().dead || rebirthRequestInFlight_) {
        return;
    }
    // Set before the request, because ShowRewardedAd answers within the call when there is no ad
    // service; set afterwards, the flag would stay true and block later revives.
    rebirthRequestInFlight_ = true;
    RefreshFailedPanel();
    ShowRewardedAd(runtime::services::RewardAdPlacement::Rebirth, [this](bool ok) {
        rebirthRequestInFlight_ = false;
        if (!gameplay_) {
            return;
        }
        if (ok) {
            std::string message;
            gameplay_->TryRebirthAfterFailure(message);
            Refresh();
            return;
        }
        HandleFeedback(ConsumeAdBlockMessage("广告未完成，复活失败。"));
        // The flag is already cleared here, so this redraw offers the revive again.
        RefreshFailedPanel();
    });
}

// The first GameController found under the world's roots does the whole restart; the steps below
// run only in a scene without one.
void MainHudPresenter::HandleRestart() {
    for (engine::Node* root : GetWorld()->Roots()) {
        auto controllers = root->GetComponentsInChildren<core::GameController>(true);
        if (!controllers.empty()) {
            controllers.front()->ReplayFromScratch();
            return;
        }
    }
    auto repository = core::ProjectContext::SaveRepository();
    const auto& platform = core::ProjectContext::Platform();
    // Building a repository needs a clock. With neither at hand nothing is deleted, but the
    // session is still reset and the scene reloaded.
    if (!repository && platform.clock) {
        repository = std::make_shared<runtime::services::SaveRepository>(
            platform.persistentDataPath, *platform.clock);
    }
    if (repository) {
        repository->DeleteSave();
    }
    // The ad and leaderboard services are handed on, so the new session keeps the present ones.
    core::ProjectContext::ResetForNewGameSession(core::ProjectContext::RewardedAdService(),
                                                 core::ProjectContext::LeaderboardService());
    GetWorld()->ReloadActiveScene();
}

}  // namespace kelpmoor::ui::presenters

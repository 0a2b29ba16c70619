// The privilege panel: opened from its button, refreshed every frame while open, scrolled to the
// top each time it opens. An unlocked privilege is activated after a watched video; only one
// privilege video is pending at a time.
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/views/PrivilegePanelView.h"

namespace kelpmoor::ui::presenters {

// Finds the panel already in the tree or copies the asset in its place, then resets the state that
// the other methods here share. It has to run before OpenPrivilegePanel. If neither source yields
// a view, privilegePanelView_ stays null, and the later methods check for that.
void MainHudPresenter::FindPrivilegePanel() {
    engine::Node* root = GetNode();
    views::PrivilegePanelView* view =
        FindWidgetComponent<views::PrivilegePanelView>(root, "PrivilegePanel");
    if (!view) {
        if (engine::Node* copy = CopyPanelAsset(PrivilegePanelPath, "PrivilegePanel")) {
            view = copy->GetComponent<views::PrivilegePanelView>();
        }
    }
    privilegePanelView_ = view;
    privilegePanelVisible_ = false;
    privilegePanelNeedsScrollReset_ = false;
    privilegeAdRequestInFlight_ = false;
    pendingPrivilegeId_.clear();
    if (view && view->IsConfigured()) {
        // Closing clears only the visibility flag, so a video still pending keeps its privilege
        // id.
        view->SetCloseHandler([this] {
            privilegePanelVisible_ = false;
            RefreshPrivilegePanel();
        });
        view->SetActivationHandler([this](const data::PrivilegeDefinition& privilege) {
            HandlePrivilegeActivation(privilege);
        });
        view->SetVisible(false);
    }
}

void MainHudPresenter::OpenPrivilegePanel() {
    auto* view = privilegePanelView_.Get();
    if (!view || !view->IsConfigured()) {
        HandleFeedback("特权面板未正确配置");
        return;
    }
    privilegePanelVisible_ = true;
    // The reset is only noted here, because the list has to be filled by the view's Refresh before
    // it is scrolled.
    privilegePanelNeedsScrollReset_ = true;
    view->Invalidate();
    RefreshPrivilegePanel();
}

void MainHudPresenter::RefreshPrivilegePanel() {
    auto* view = privilegePanelView_.Get();
    if (!view || !gameplay_) {
        return;
    }
    // Visibility is applied before the early return below, so a closed panel is really hidden and
    // then costs no further work per frame.
    view->SetVisible(privilegePanelVisible_);
    if (!privilegePanelVisible_) {
        return;
    }
    view->Refresh(&gameplay_->PrivilegeDefinitions(), gameplay_,
                  privilegeAdRequestInFlight_ ? std::optional<std::string>(pendingPrivilegeId_)
                                              : std::nullopt);
    if (privilegePanelNeedsScrollReset_) {
        privilegePanelNeedsScrollReset_ = false;
        view->ResetScrollToTop();
    }
}

void MainHudPresenter::HandlePrivilegeActivation(const data::PrivilegeDefinition& privilege) {
    if (!gameplay_ || privilegeAdRequestInFlight_ || gameplay_->IsPrivilegeActive(privilege.id)) {
        return;
    }
    std::string message;
    if (!gameplay_->IsPrivilegeUnlocked(&privilege)) {
        // Refused; the runtime says why through its feedback.
        gameplay_->TryActivatePrivilege(privilege.id, message);
        return;
    }
    // The pending state is set before the video is requested, so an answer that comes back within
    // the call still finds it.
    privilegeAdRequestInFlight_ = true;
    pendingPrivilegeId_ = privilege.id;
    if (auto* view = privilegePanelView_.Get()) {
        view->Invalidate();
    }
    RefreshPrivilegePanel();
    ShowRewardedAd(runtime::services::RewardAdPlacement::ActivatePrivilege, [this](bool ok) {
        // A stray second answer finds nothing pending and changes nothing.
        if (!privilegeAdRequestInFlight_) {
            return;
        }
        // The id is copied before the pending state is cleared. Clearing comes ahead of the
        // outcome, so both success and failure leave the player free to start another video.
        const std::string id = pendingPrivilegeId_;
        privilegeAdRequestInFlight_ = false;
        pendingPrivilegeId_.clear();
        if (!gameplay_) {
            return;
        }
        // The view is looked up again because the answer may arrive after the panel has gone;
        // activation itself does not need it.
        auto* view = privilegePanelView_.Get();
        if (ok) {
            std::string feedback;
            gameplay_->TryActivatePrivilege(id, feedback);
            if (view) {
                view->Invalidate();
            }
            // Success refreshes the whole HUD, while a failed video redraws only this panel.
            Refresh();
            return;
        }
        HandleFeedback(ConsumeAdBlockMessage("广告未完成，特权未激活。"));
        if (view) {
            view->Invalidate();
        }
        RefreshPrivilegePanel();
    });
}

}  // namespace kelpmoor::ui::presenters

/*
 * Shows the privilege panel and runs the rewarded video that activates a privilege.
 * FindPrivilegePanel has to come first, because it binds the view and its two handlers; until a
 * configured view is bound, opening only gives a message. Opening, closing and requesting a video
 * change flags held here, and RefreshPrivilegePanel carries them to the view. The pending flag and
 * id span the wait between the video request and its answer.
 */
#include "kelpmoor/ui/presenters/PrivilegesArea.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/views/PrivilegePanelView.h"

namespace kelpmoor::ui::presenters {

namespace {
constexpr const char* kPrivilegePanelError =
    "PrivilegePanel requires a configured PrivilegePanelView on the Resources prefab root.";
}  // namespace

void PrivilegesArea::FindPrivilegePanel() {
    engine::Node* root = hud_.Root();
    views::PrivilegePanelView* view =
        engine::ui::FindWidgetComponent<views::PrivilegePanelView>(root, "PrivilegePanel");
    // A panel already in the HUD tree wins; the asset is copied only when the lookup finds none.
    if (!view) {
        if (engine::Node* copy =
                hud_.CopyPanelAsset(MainHudTables::PrivilegePanelPath, "PrivilegePanel")) {
            view = copy->GetComponent<views::PrivilegePanelView>();
        }
    }
    privilegePanelView_ = view;
    privilegePanelVisible_ = false;
    privilegePanelNeedsScrollReset_ = false;
    // Finding the panel again also drops a pending request, so a late answer to it returns at the
    // callback's first check.
    privilegeAdRequestInFlight_ = false;
    pendingPrivilegeId_.clear();
    if (view && view->IsConfigured()) {
        view->SetCloseHandler([this] {
            privilegePanelVisible_ = false;
            RefreshPrivilegePanel();
        });
        view->SetActivationHandler([this](const data::PrivilegeDefinition& privilege) {
            HandlePrivilegeActivation(privilege);
        });
        view->SetVisible(false);
    } else {
        hud_.ReportOnce(warnedPrivilegePanel_, kPrivilegePanelError);
    }
}

void PrivilegesArea::OpenPrivilegePanel() {
    auto* view = privilegePanelView_.Get();
    if (!view || !view->IsConfigured()) {
        hud_.Feedback("特权面板未正确配置");
        return;
    }
    privilegePanelVisible_ = true;
    privilegePanelNeedsScrollReset_ = true;
    view->Invalidate();
    RefreshPrivilegePanel();
}

void PrivilegesArea::RefreshPrivilegePanel() {
    auto* view = privilegePanelView_.Get();
    if (!view || !hud_.gameplay) {
        return;
    }
    // Visibility is applied before the early return, so the refresh made by the close handler
    // really hides the panel.
    view->SetVisible(privilegePanelVisible_);
    if (!privilegePanelVisible_) {
        return;
    }
    view->Refresh(&hud_.gameplay->PrivilegeDefinitions(), hud_.gameplay,
                  privilegeAdRequestInFlight_ ? std::optional<std::string>(pendingPrivilegeId_)
                                              : std::nullopt);
    // The reset waits until the view has been refreshed and is cleared at once, so later refreshes
    // leave the player's scroll position alone.
    if (privilegePanelNeedsScrollReset_) {
        privilegePanelNeedsScrollReset_ = false;
        view->ResetScrollToTop();
    }
}

void PrivilegesArea::HandlePrivilegeActivation(const data::PrivilegeDefinition& privilege) {
    if (!hud_.gameplay || privilegeAdRequestInFlight_ ||
        hud_.gameplay->IsPrivilegeActive(privilege.id)) {
        return;
    }
    std::string message;
    if (!hud_.gameplay->IsPrivilegeUnlocked(&privilege)) {
        // Refused; the runtime says why through its feedback.
        hud_.gameplay->TryActivatePrivilege(privilege.id, message);
        return;
    }
    // Both fields are set before the video is requested, so even an immediate answer finds its
    // request pending.
    privilegeAdRequestInFlight_ = true;
    pendingPrivilegeId_ = privilege.id;
    if (auto* view = privilegePanelView_.Get()) {
        view->Invalidate();
    }
    RefreshPrivilegePanel();
    hud_.ShowRewardedAd(runtime::services::RewardAdPlacement::ActivatePrivilege, [this](bool ok) {
        // A stray second answer finds nothing pending and changes nothing.
        if (!privilegeAdRequestInFlight_) {
            return;
        }
        // The id is copied because the member is cleared before activation; by then the area can
        // already accept a new request.
        const std::string id = pendingPrivilegeId_;
        privilegeAdRequestInFlight_ = false;
        pendingPrivilegeId_.clear();
        if (!hud_.gameplay) {
            return;
        }
        auto* view = privilegePanelView_.Get();
        if (ok) {
            std::string feedback;
            hud_.gameplay->TryActivatePrivilege(id, feedback);
            if (view) {
                view->Invalidate();
            }
            hud_.Refresh();
            return;
        }
        hud_.Feedback(hud_.AdBlockMessage("广告未完成，特权未激活。"));
        if (view) {
            view->Invalidate();
        }
        RefreshPrivilegePanel();
    });
}

}  // namespace kelpmoor::ui::presenters

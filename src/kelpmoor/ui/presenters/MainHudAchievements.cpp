// The achievement panel: opened from the utility row, refreshed every frame while open, scrolled
// to the top each time it opens (not while it stays open).
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/views/AchievementPanelView.h"

namespace kelpmoor::ui::presenters {

void MainHudPresenter::FindAchievementPanel() {
    engine::Node* root = GetNode();
    // A panel already in the HUD wins; the asset is copied only when none is found.
    views::AchievementPanelView* view =
        FindWidgetComponent<views::AchievementPanelView>(root, "AchievementPanel");
    if (!view) {
        if (engine::Node* copy = CopyPanelAsset(AchievementPanelPath, "AchievementPanel")) {
            view = copy->GetComponent<views::AchievementPanelView>();
        }
    }
    achievementPanelView_ = view;
    achievementPanelVisible_ = false;
    achievementPanelNeedsScrollReset_ = false;
    if (view && view->IsConfigured()) {
        // Closing clears the flag and lets RefreshAchievementPanel hide the view, so the flag and
        // the view cannot disagree.
        view->SetCloseHandler([this] {
            achievementPanelVisible_ = false;
            RefreshAchievementPanel();
        });
        view->SetVisible(false);
    }
}

void MainHudPresenter::OpenAchievementPanel() {
    auto* view = achievementPanelView_.Get();
    if (!view || !view->IsConfigured()) {
        HandleFeedback("成就面板未正确配置");
        return;
    }
    achievementPanelVisible_ = true;
    // Only a request: RefreshAchievementPanel carries it out once there is gameplay data to fill
    // the list.
    achievementPanelNeedsScrollReset_ = true;
    RefreshAchievementPanel();
}

void MainHudPresenter::RefreshAchievementPanel() {
    auto* view = achievementPanelView_.Get();
    if (!view || !gameplay_) {
        return;
    }
    // Applied before the early return, because closing relies on this call to hide the view.
    view->SetVisible(achievementPanelVisible_);
    if (!achievementPanelVisible_) {
        return;
    }
    view->Refresh(&gameplay_->AchievementDefinitions(), gameplay_);
    // Runs after Refresh, so the scroll acts on the filled list. The flag is cleared at once, or
    // each frame would pull the player back to the top.
    if (achievementPanelNeedsScrollReset_) {
        achievementPanelNeedsScrollReset_ = false;
        view->ResetScrollToTop();
    }
}

}  // namespace kelpmoor::ui::presenters

/*
 * Finds or creates the achievement panel and drives it from two flags, one for visibility and one
 * for a pending scroll reset. FindAchievementPanel has to run first, because opening and
 * refreshing work on the view it stores. Opening and the close handler only change the flags and
 * then go through RefreshAchievementPanel, which applies them to the view.
 */
#include "kelpmoor/ui/presenters/AchievementsArea.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/views/AchievementPanelView.h"

namespace kelpmoor::ui::presenters {

namespace {
constexpr const char* kAchievementPanelError =
    "AchievementPanel requires a configured AchievementPanelView on the Resources prefab root.";
}  // namespace

void AchievementsArea::FindAchievementPanel() {
    engine::Node* root = hud_.Root();
    views::AchievementPanelView* view =
        engine::ui::FindWidgetComponent<views::AchievementPanelView>(root, "AchievementPanel");
    if (!view) {
        if (engine::Node* copy =
                hud_.CopyPanelAsset(MainHudTables::AchievementPanelPath, "AchievementPanel")) {
            view = copy->GetComponent<views::AchievementPanelView>();
        }
    }
    // Stored even when null or not configured: OpenAchievementPanel checks both again and answers
    // with feedback instead of opening.
    achievementPanelView_ = view;
    achievementPanelVisible_ = false;
    achievementPanelNeedsScrollReset_ = false;
    if (view && view->IsConfigured()) {
        view->SetCloseHandler([this] {
            achievementPanelVisible_ = false;
            RefreshAchievementPanel();
        });
        view->SetVisible(false);
    } else {
        hud_.ReportOnce(warnedAchievementPanel_, kAchievementPanelError);
    }
}

void AchievementsArea::OpenAchievementPanel() {
    auto* view = achievementPanelView_.Get();
    if (!view || !view->IsConfigured()) {
        hud_.Feedback("成就面板未正确配置");
        return;
    }
    achievementPanelVisible_ = true;
    achievementPanelNeedsScrollReset_ = true;
    RefreshAchievementPanel();
}

void AchievementsArea::RefreshAchievementPanel() {
    auto* view = achievementPanelView_.Get();
    if (!view || !hud_.gameplay) {
        return;
    }
    view->SetVisible(achievementPanelVisible_);
    if (!achievementPanelVisible_) {
        return;
    }
    view->Refresh(&hud_.gameplay->AchievementDefinitions(), hud_.gameplay);
    // The reset waits until Refresh has filled the list, and the flag is cleared so that later
    // refreshes keep the player's scroll position.
    if (achievementPanelNeedsScrollReset_) {
        achievementPanelNeedsScrollReset_ = false;
        view->ResetScrollToTop();
    }
}

}  // namespace kelpmoor::ui::presenters

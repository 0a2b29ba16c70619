/*
 * Finds the HUD's utility buttons, sets their captions and connects each one to the area that
 * handles it. CacheUtilityButtons has to run first, because the refresh and the two Wire methods
 * work on the buttons it stores. Lookups go from the expected name or place to looser fallbacks,
 * so differently named layouts still resolve. Clicks go through the shared HudContext to the
 * energy, achievement, privilege, settings and message areas, or to the gameplay runtime. The
 * achievement badge is worked out here by comparing the unlocked count with the last count taken
 * as seen.
 */
#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/services/leaderboard/ILeaderboardService.h"
#include "kelpmoor/ui/presenters/AchievementsArea.h"
#include "kelpmoor/ui/presenters/EnergyArea.h"
#include "kelpmoor/ui/presenters/MessagesArea.h"
#include "kelpmoor/ui/presenters/PrivilegesArea.h"
#include "kelpmoor/ui/presenters/SettingsArea.h"
#include "kelpmoor/ui/presenters/UtilityRowArea.h"

namespace kelpmoor::ui::presenters {

namespace {

// The largest number of log entries put into the overlay.
constexpr size_t kMaxLogLines = 80;
constexpr const char* kLeaderboardBody =
    "生存天数榜   基地等级榜   成就榜\n\n云服务暂未接入。\n"
    "当前版本保留旧版排行榜入口，但不会展示假排名或本地模拟排名。";

// Each name as a direct child and then as a descendant, in order.
engine::Node* FindInRow(engine::Node* row, std::initializer_list<const char*> names) {
    // Each name is searched at both depths before the next is tried, so an earlier name nested
    // deep wins over a later one that is a direct child. The order of the list is therefore the
    // order of preference.
    for (const char* name : names) {
        if (engine::Node* child = engine::ui::FindChild(row, name)) {
            return child;
        }
        if (engine::Node* found = engine::ui::FindBelow(row, name)) {
            return found;
        }
    }
    return nullptr;
}

engine::Node* ChildAt(engine::Node* row, size_t index) {
    // Gives null for a missing row or an index past its end, so a positional fallback can fail
    // quietly.
    return row && index < row->ChildCount() ? row->Child(index) : nullptr;
}

// The named text under the button (direct child, then descendant), else its first text.
Ref<engine::ui::Text> CaptionOf(engine::Node* button, const char* name) {
    if (!button) {
        return {};
    }
    engine::Node* node = engine::ui::FindChild(button, name);
    if (!node) {
        node = engine::ui::FindBelow(button, name);
    }
    // A node with the right name but no text component does not count, and the search goes on to
    // the button's first text.
    if (node && node->GetComponent<engine::ui::Text>()) {
        return node->GetComponent<engine::ui::Text>();
    }
    auto texts = button->GetComponentsInChildren<engine::ui::Text>(true);
    return texts.empty() ? nullptr : texts.front();
}

}  // namespace

// Resolves each button together with its caption and stores both. Most are looked for in the
// specialBottom row, while the energy, privilege and damage buttons are searched for from the HUD
// root.
void UtilityRowArea::CacheUtilityButtons() {
    engine::Node* root = hud_.Root();
    specialButtonsRoot_ = engine::ui::FindWidget(root, "specialBottom");
    engine::Node* row = specialButtonsRoot_.Get();

    // The exact path is tried first, then a direct child of the root, and then several names at
    // any depth.
    engine::Node* energy = root->FindPath("HUD_UpperArea/EnergyBotton");
    if (!energy) {
        energy = engine::ui::FindChild(root, "EnergyBotton");
    }
    if (!energy) {
        energy =
            FindInRow(root, {"EnergyBotton", "EnergyButton", "EnergyRewardButton", "RewardButton"});
    }
    rewardButton_ = engine::ui::EnsureTintButton(energy);
    rewardText_.text = CaptionOf(energy, "RewardText");

    engine::Node* achievement = FindInRow(row, {"AchievementButton", "Nav_成就"});
    if (!achievement) {
        // When no name matches, the row's second child is taken as the achievement button.
        // Settings below falls back to the fourth in the same way, so the order of the row's
        // children matters.
        achievement = ChildAt(row, 1);
    }
    achievementButton_ = engine::ui::EnsureTintButton(achievement);
    achievementText_.text = CaptionOf(achievement, "AchievementText");
    // The badge has to be a direct child of the button. Without one, RefreshAchievementBadge still
    // keeps its count but has nothing to show.
    achievementBadge_ = achievement ? engine::ui::FindChild(achievement, "Badge") : nullptr;

    // Both names are tried directly under the root before any deeper search, so a top-level button
    // is preferred to a nested one of either name.
    engine::Node* privilege = engine::ui::FindChild(root, "PrivilegeButton");
    if (!privilege) {
        privilege = engine::ui::FindChild(root, "Nav_特权");
    }
    if (!privilege) {
        privilege = FindInRow(root, {"PrivilegeButton", "Nav_特权"});
    }
    if (privilege) {
        privilege->SetActive(true);
    }
    privilegeButton_ = engine::ui::EnsureTintButton(privilege);

    engine::Node* explore =
        FindInRow(row, {"ExploreButton", "Nav_探索", "ExploreButton", "ExploreNavButton"});
    exploreButton_ = engine::ui::EnsureTintButton(explore);
    exploreText_.text = CaptionOf(explore, "ExploreText");

    engine::Node* leaderboard =
        FindInRow(row, {"LeaderboardButton", "Nav_排行", "RankButton", "RankingButton"});
    leaderboardButton_ = engine::ui::EnsureTintButton(leaderboard);
    leaderboardText_.text = CaptionOf(leaderboard, "LeaderboardText");

    engine::Node* log = FindInRow(row, {"LogButton", "Nav_日志"});
    logButton_ = engine::ui::EnsureTintButton(log);
    logText_.text = CaptionOf(log, "LogText");

    engine::Node* settings = FindInRow(row, {"SettingsButton", "Nav_设置"});
    if (!settings) {
        settings = ChildAt(row, 3);
    }
    settingsButton_ = engine::ui::EnsureTintButton(settings);
    settingsText_.text = CaptionOf(settings, "SettingsText");

    engine::Node* damage = root->FindPath("specialBottom/DamageButton");
    if (!damage) {
        damage = engine::ui::FindChild(root, "DamageButton");
    }
    if (!damage) {
        damage = engine::ui::FindChild(root, "damageButton");
    }
    if (!damage) {
        damage = FindInRow(root, {"DamageButton", "damageButton"});
    }
    damageButton_ = engine::ui::EnsureTintButton(damage);
}

// Needs hud_.gameplay and hud_.energy to be set, as both are read straight away. The click
// handlers look up their areas through hud_ when tapped, and they capture this, so the object must
// outlive the bindings.
void UtilityRowArea::RefreshUtilityButtons() {
    if (engine::Node* row = specialButtonsRoot_.Get(); row && !row->ActiveSelf()) {
        row->SetActive(true);
    }
    const bool exploring = hud_.gameplay->State().selectedFunctionId == "explore";
    // The loading caption is held back while the explore function is selected, even if a reward
    // request is in flight.
    rewardText_.SetText(hud_.energy->IsRewardRequestInFlight() && !exploring ? "加载中" : "能量UP");
    achievementText_.SetText("成就");
    exploreText_.SetText("探索");
    leaderboardText_.SetText("排行");
    logText_.SetText("日志");
    settingsText_.SetText("设置");
    engine::ui::BindClick(rewardButton_.Get(), [this] { hud_.energy->ToggleEnergyPanel(); });
    engine::ui::BindClick(achievementButton_.Get(),
                          [this] { hud_.achievements->OpenAchievementPanel(); });
    engine::ui::BindClick(exploreButton_.Get(), [this] {
        // The HUD is refreshed only if the runtime accepts the switch to exploring.
        if (hud_.gameplay && hud_.gameplay->TrySelectFunction("explore")) {
            hud_.Refresh();
        }
    });
    engine::ui::BindClick(leaderboardButton_.Get(), [this] { HandleLeaderboardClicked(); });
    engine::ui::BindClick(logButton_.Get(), [this] { HandleLogClicked(); });
    engine::ui::BindClick(settingsButton_.Get(),
                          [this] { hud_.settingsPanel->OpenSettingsPanel(); });
    RefreshAchievementBadge();
}

// The first call with 3 unlocked takes 3 as seen and hides the badge. A fourth unlock makes 4 > 3
// and shows it, and a refresh while the achievement panel is visible raises the seen count to 4
// and hides it again.
void UtilityRowArea::RefreshAchievementBadge() {
    if (!hud_.gameplay) {
        return;
    }
    int32_t unlocked = 0;
    for (const auto& [id, done] : hud_.gameplay->State().achievements) {
        // Entries can be present but not done, so the map's size would overstate the count.
        unlocked += done ? 1 : 0;
    }
    // What was unlocked before this HUD was bound counts as seen: the save keeps no record of
    // which achievements the player has looked at.
    if (seenAchievements_ < 0 || unlocked < seenAchievements_ ||
        (hud_.achievements && hud_.achievements->IsVisible())) {
        // Following the count down matters too: if it drops from 5 to 1 and the seen count stayed
        // at 5, new unlocks would not show until the sixth.
        seenAchievements_ = unlocked;
    }
    if (engine::Node* badge = achievementBadge_.Get()) {
        const bool unread = unlocked > seenAchievements_;
        if (badge->ActiveSelf() != unread) {
            badge->SetActive(unread);
        }
    }
}

// Separate from RefreshUtilityButtons, which does not bind this button. Call it after the buttons
// are cached.
void UtilityRowArea::WirePrivilegeButton() {
    engine::ui::BindClick(privilegeButton_.Get(),
                          [this] { hud_.privileges->OpenPrivilegePanel(); });
}

void UtilityRowArea::WireDamageButton() {
    engine::ui::BindClick(damageButton_.Get(), [this] { HandleDebugDamage(); });
}

void UtilityRowArea::HandleLogClicked() {
    if (!hud_.gameplay) {
        return;
    }
    const std::vector<std::string>& logs = hud_.gameplay->GetLogs();
    std::string body;
    const size_t count = std::min(logs.size(), kMaxLogLines);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            body += '\n';
        }
        // Walks back from the end of the list, so the last entry comes first. With 100 entries it
        // takes indexes 99 down to 20 and leaves out the front of the list.
        body += logs[logs.size() - 1 - i];
    }
    hud_.messages->ShowInfoOverlay("日志", body.empty() ? "暂无日志" : body);
}

void UtilityRowArea::HandleLeaderboardClicked() {
    if (auto* board = hud_.app ? hud_.app->Leaderboard() : nullptr) {
        board->FetchTop("survival_days", 20, [](const auto&...) {});
    }
    hud_.messages->ShowInfoOverlay("排行榜", kLeaderboardBody);
}

void UtilityRowArea::HandleDebugDamage() {
    if (!hud_.gameplay) {
        return;
    }
    std::string feedback;
    // Takes a fixed amount of 10 through the runtime, then refreshes so the HUD can show the
    // result.
    hud_.gameplay->ApplyDebugDamage(10, feedback);
    hud_.Refresh();
}

}  // namespace kelpmoor::ui::presenters

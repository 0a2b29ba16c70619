// The utility row (achievement, privilege, explore, leaderboard, log, settings), the energy
// button's caption, the hidden debug damage button, and the one way the HUD asks for a video.
#include <algorithm>

#include "engine/core/Node.h"
#include "kelpmoor/context/ProjectContext.h"
#include "kelpmoor/services/ads/IRewardedAdService.h"
#include "kelpmoor/services/ads/RewardedAdUsageLimiter.h"
#include "kelpmoor/services/leaderboard/ILeaderboardService.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"

namespace kelpmoor::ui::presenters {

namespace {

// Bounds the text put into the log overlay; older lines are left out of it but stay in the
// runtime's log.
constexpr size_t kMaxLogLines = 80;
constexpr const char* kLeaderboardBody =
    "生存天数榜   基地等级榜   成就榜\n\n云服务暂未接入。\n"
    "当前版本保留旧版排行榜入口，但不会展示假排名或本地模拟排名。";

// Each name as a direct child and then as a descendant, in order.
engine::Node* FindInRow(engine::Node* row, std::initializer_list<const char*> names) {
    // The order of names outranks depth: a nested node with the first name is taken before a
    // direct child with the second.
    for (const char* name : names) {
        if (engine::Node* child = MainHudPresenter::FindChild(row, name)) {
            return child;
        }
        if (engine::Node* found = MainHudPresenter::FindDescendantBreadthFirst(row, name)) {
            return found;
        }
    }
    return nullptr;
}

engine::Node* ChildAt(engine::Node* row, size_t index) {
    // Accepts a missing row or an index past the end and gives null, so it can serve as a last
    // resort without checks by the caller.
    return row && index < row->ChildCount() ? row->Child(index) : nullptr;
}

// The named text under the button (direct child, then descendant), else its first text.
Ref<engine::ui::Text> CaptionOf(engine::Node* button, const char* name) {
    if (!button) {
        return {};
    }
    engine::Node* node = MainHudPresenter::FindChild(button, name);
    if (!node) {
        node = MainHudPresenter::FindDescendantBreadthFirst(button, name);
    }
    // A node with the right name but no text component of its own does not count; the first text
    // under the button is used instead.
    if (node && node->GetComponent<engine::ui::Text>()) {
        return node->GetComponent<engine::ui::Text>();
    }
    auto texts = button->GetComponentsInChildren<engine::ui::Text>(true);
    return texts.empty() ? nullptr : texts.front();
}

}  // namespace

void MainHudPresenter::CacheUtilityButtons() {
    engine::Node* root = GetNode();
    specialButtonsRoot_ = FindWidget(root, "specialBottom");
    engine::Node* row = specialButtonsRoot_.Get();

    // Goes from the exact place to looser searches. The spelling "EnergyBotton" is the name looked
    // up in the tree, so changing it here alone would lose the button.
    engine::Node* energy = root->FindPath("HUD_UpperArea/EnergyBotton");
    if (!energy) {
        energy = FindChild(root, "EnergyBotton");
    }
    if (!energy) {
        energy =
            FindInRow(root, {"EnergyBotton", "EnergyButton", "EnergyRewardButton", "RewardButton"});
    }
    rewardButton_ = EnsureButton(energy);
    rewardText_.text = CaptionOf(energy, "RewardText");

    engine::Node* achievement = FindInRow(row, {"AchievementButton", "Nav_成就"});
    if (!achievement) {
        // Falls back on position, the second child of the row. Reordering the row's children would
        // pick another button here, as with the fourth child for the settings below.
        achievement = ChildAt(row, 1);
    }
    achievementButton_ = EnsureButton(achievement);
    achievementText_.text = CaptionOf(achievement, "AchievementText");

    // Direct children are tried under both names before searching deeper. FindInRow alone would
    // take a nested "PrivilegeButton" ahead of a direct child "Nav_特权".
    engine::Node* privilege = FindChild(root, "PrivilegeButton");
    if (!privilege) {
        privilege = FindChild(root, "Nav_特权");
    }
    if (!privilege) {
        privilege = FindInRow(root, {"PrivilegeButton", "Nav_特权"});
    }
    if (privilege) {
        privilege->SetActive(true);
    }
    privilegeButton_ = EnsureButton(privilege);

    engine::Node* explore =
        FindInRow(row, {"ExploreButton", "Nav_探索", "ExploreButton", "ExploreNavButton"});
    exploreButton_ = EnsureButton(explore);
    exploreText_.text = CaptionOf(explore, "ExploreText");

    engine::Node* leaderboard =
        FindInRow(row, {"LeaderboardButton", "Nav_排行", "RankButton", "RankingButton"});
    leaderboardButton_ = EnsureButton(leaderboard);
    leaderboardText_.text = CaptionOf(leaderboard, "LeaderboardText");

    engine::Node* log = FindInRow(row, {"LogButton", "Nav_日志"});
    logButton_ = EnsureButton(log);
    logText_.text = CaptionOf(log, "LogText");

    engine::Node* settings = FindInRow(row, {"SettingsButton", "Nav_设置"});
    if (!settings) {
        settings = ChildAt(row, 3);
    }
    settingsButton_ = EnsureButton(settings);
    settingsText_.text = CaptionOf(settings, "SettingsText");

    // Only looked up here; RefreshUtilityButtons gives this button neither a caption nor a
    // handler.
    engine::Node* damage = root->FindPath("specialBottom/DamageButton");
    if (!damage) {
        damage = FindChild(root, "DamageButton");
    }
    if (!damage) {
        damage = FindChild(root, "damageButton");
    }
    if (!damage) {
        damage = FindInRow(root, {"DamageButton", "damageButton"});
    }
    damageButton_ = EnsureButton(damage);
}

void MainHudPresenter::RefreshUtilityButtons() {
    // Repeated on each refresh, so a row that was switched off comes back with the next one.
    if (engine::Node* row = specialButtonsRoot_.Get(); row && !row->ActiveSelf()) {
        row->SetActive(true);
    }
    // Reads the runtime without a check, so a runtime must be bound before this is called.
    const bool exploring = gameplay_->State().selectedFunctionId == "explore";
    // The loading caption shows only while an energy video is requested and "explore" is not the
    // chosen function.
    rewardText_.SetText(energyRewardRequestInFlight_ && !exploring ? "加载中" : "能量UP");
    achievementText_.SetText("成就");
    exploreText_.SetText("探索");
    leaderboardText_.SetText("排行");
    logText_.SetText("日志");
    settingsText_.SetText("设置");
    // Handlers are bound on each refresh, so buttons found by a later caching get theirs with the
    // refresh that follows.
    BindButton(rewardButton_.Get(), [this] { ToggleEnergyPanel(); });
    BindButton(achievementButton_.Get(), [this] { OpenAchievementPanel(); });
    BindButton(exploreButton_.Get(), [this] {
        // A refused selection changes nothing, so it causes no redraw.
        if (gameplay_ && gameplay_->TrySelectFunction("explore")) {
            Refresh();
        }
    });
    BindButton(leaderboardButton_.Get(), [this] { HandleLeaderboardClicked(); });
    BindButton(logButton_.Get(), [this] { HandleLogClicked(); });
    BindButton(settingsButton_.Get(), [this] { OpenSettingsPanel(); });
}

void MainHudPresenter::HandleLogClicked() {
    if (!gameplay_) {
        return;
    }
    const std::vector<std::string>& logs = gameplay_->GetLogs();
    std::string body;
    // Newest lines come first. With 100 logs the count is 80, and the loop runs from index 99 down
    // to 20; with none the body stays empty and the "暂无日志" text is shown.
    const size_t count = std::min(logs.size(), kMaxLogLines);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            body += '\n';
        }
        body += logs[logs.size() - 1 - i];
    }
    ShowInfoOverlay("日志", body.empty() ? "暂无日志" : body);
}

void MainHudPresenter::HandleLeaderboardClicked() {
    // The request's answer is discarded, and the overlay shows the same fixed text with or without
    // a leaderboard service.
    if (const auto& board = core::ProjectContext::LeaderboardService()) {
        board->FetchTop("survival_days", 20, [](const auto&...) {});
    }
    ShowInfoOverlay("排行榜", kLeaderboardBody);
}

void MainHudPresenter::HandleDebugDamage() {
    if (!gameplay_) {
        return;
    }
    std::string feedback;
    // The feedback text is not used here; the redraw that follows shows the new state.
    gameplay_->ApplyDebugDamage(10, feedback);
    Refresh();
}

// ---------------------------------------------------------------- rewarded videos

void MainHudPresenter::ShowRewardedAd(runtime::services::RewardAdPlacement placement,
                                      std::function<void(bool)> onCompleted) {
    // Tries the session's shared service first, then one made by the platform for this request.
    std::shared_ptr<runtime::services::IRewardedAdService> service =
        core::ProjectContext::RewardedAdService();
    // A service made for this one request is kept alive by its own answer.
    std::shared_ptr<runtime::services::IRewardedAdService> ownService;
    if (!service && core::ProjectContext::Platform().createRewardedAdService) {
        service = ownService = core::ProjectContext::Platform().createRewardedAdService();
    }
    if (!service) {
        // Answers before this function returns, so a caller has to set its in-flight flag before
        // calling, as HandleRevive does.
        onCompleted(false);
        return;
    }
    // The service may answer after the HUD was torn down (a scene load while a video plays);
    // such an answer reaches nobody.
    engine::Ref<MainHudPresenter> self(this);
    // The reference is tested before the caller's handler runs, because such handlers capture the
    // presenter and would otherwise touch a destroyed one.
    service->ShowRewardedAd(placement, [self, ownService, done = std::move(onCompleted)](bool ok) {
        if (self) {
            done(ok);
        }
    });
}

std::string MainHudPresenter::ConsumeAdBlockMessage(const std::string& fallback) {
    // The limiter can put its own reason in place of the caller's general text; without a limiter
    // the fallback is returned as it is.
    if (const auto& limiter = core::ProjectContext::Platform().adUsageLimiter) {
        return limiter->ConsumeLastBlockMessage(fallback);
    }
    return fallback;
}

}  // namespace kelpmoor::ui::presenters

// Achievements that unlock by metric, and privileges unlocked by base level and activated.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include <fmt/format.h>

#include <algorithm>

namespace kelpmoor::runtime::systems {

// Unlocks achievements whose metric has reached its target and activates privileges that the base
// level allows. CheckAchievements is the sweep that ResolveDay and TryResolveCurrentEvent run near
// their end, after the state they change is in place. Both paths store a flag by id in state_ and
// then call SyncDerivedStats, because GetAchievementBonuses reads those flags. The remaining
// methods only report progress and change nothing.
void GameplayRuntime::CheckAchievements() {
    for (const data::AchievementDefinition& achievement : achievements_) {
        TryUnlockAchievement(
            achievement,
            GetMetricValue(achievement.metric, achievement.metricId) >= achievement.targetValue);
    }
    SyncDerivedStats(true);
}

void GameplayRuntime::TryUnlockAchievement(const data::AchievementDefinition& achievement,
                                           bool condition) {
    // IsAchievementUnlocked answers false for an empty id, so without the separate check an entry
    // with no id would be announced on every sweep. The last test makes repeated sweeps harmless.
    if (!condition || achievement.id.empty() || IsAchievementUnlocked(achievement.id)) {
        return;
    }
    // The flag goes in before the sync and the event. The bonus sum then already includes this
    // achievement, and a listener that starts another sweep finds it unlocked.
    state_.achievements[achievement.id] = true;
    // An HP bonus counts at once and raises the current HP with the maximum.
    SyncDerivedStats(false);
    AchievementUnlocked.Raise(achievement);
    std::string message = "成就解锁: " + achievement.name;
    // Only text is added here. The bonus itself comes from the flag, through
    // GetAchievementBonuses.
    if (!achievement.rewardDescription.empty()) {
        message += " - " + achievement.rewardDescription;
    }
    RaiseFeedback(message);
}

// Uses the same metric lookup as CheckAchievements, so the shown progress agrees with the unlock
// test. The value is not capped: 12 against a target of 10 returns 12.
int32_t GameplayRuntime::GetAchievementCurrentValue(
    const data::AchievementDefinition* achievement) const {
    if (achievement == nullptr) {
        return 0;
    }
    return GetMetricValue(achievement->metric, achievement->metricId);
}

// Tells whether the level is reached, not whether the privilege is on; IsPrivilegeActive answers
// that. An unlock level of 0 or less counts as 1.
bool GameplayRuntime::IsPrivilegeUnlocked(const data::PrivilegeDefinition* privilege) const {
    if (privilege == nullptr) {
        return false;
    }
    return state_.baseLevel >= std::max(1, privilege->unlockLevel);
}

bool GameplayRuntime::TryActivatePrivilege(const std::string& privilegeId, std::string& feedback) {
    feedback.clear();
    // An empty id is mapped to end(), so one test covers both empty and unknown ids.
    const auto it = privilegeId.empty() ? privilegesById_.end() : privilegesById_.find(privilegeId);
    if (it == privilegesById_.end()) {
        return Refuse(feedback, "特权不存在");
    }
    const data::PrivilegeDefinition& privilege = *it->second;
    if (IsPrivilegeActive(privilege.id)) {
        return Refuse(feedback, "特权已激活");
    }
    if (state_.baseLevel < std::max(1, privilege.unlockLevel)) {
        return Refuse(feedback, fmt::format("基地 Lv.{} 解锁该特权", privilege.unlockLevel));
    }
    // As with achievements, the flag must be set before the sync for the new bonus to be counted.
    state_.privileges[privilege.id] = true;
    SyncDerivedStats(false);
    feedback = "特权激活: " + privilege.name + " - " + privilege.description;
    RaiseFeedback(feedback);
    return true;
}

std::string GameplayRuntime::GetPrivilegeSummary() const {
    if (privileges_.empty()) {
        return "特权系统未配置";
    }
    int32_t active = 0;
    std::vector<const data::PrivilegeDefinition*> inactive;
    for (const data::PrivilegeDefinition& privilege : privileges_) {
        if (IsPrivilegeActive(privilege.id)) {
            ++active;
        } else {
            inactive.push_back(&privilege);
        }
    }
    const int32_t total = static_cast<int32_t>(privileges_.size());
    // This return also protects the search below: min_element on an empty list gives end(), which
    // must not be dereferenced.
    if (inactive.empty()) {
        return fmt::format("特权 {}/{} 全部激活", active, total);
    }
    // The first of the lowest unlock level, in configuration order.
    const data::PrivilegeDefinition& first = **std::min_element(
        inactive.begin(), inactive.end(),
        [](const auto* a, const auto* b) { return a->unlockLevel < b->unlockLevel; });
    return fmt::format("特权 {}/{} 下个: Lv.{} {}", active, total, first.unlockLevel, first.name);
}

}  // namespace kelpmoor::runtime::systems

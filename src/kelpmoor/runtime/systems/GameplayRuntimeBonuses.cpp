// The summed bonuses of unlocked achievements and active privileges. Recomputed on every call:
// the flags change in many places and the sum is cheap.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/RuntimeMath.h"

namespace kelpmoor::runtime::systems {

namespace {

// Turns the stored achievement and privilege flags into one bonus snapshot. GetAchievementBonuses
// walks both flag maps, finds each definition by id and adds its fields through a template, which
// works for both definition types because they use the same field names. The query methods read
// the same flags without changing them.
template <typename Definition>
void AddBonuses(data::AchievementBonusSnapshot& sum, const Definition& d) {
    // The HP bonus stops at the integer limit instead of wrapping. The others are added without a
    // cap, so a caller that needs a limit applies it, as ResolveDay does for foodSaveBonus.
    sum.hpBonus = util::AddSaturating(sum.hpBonus, d.hpBonus);
    sum.buildSpeedBonus += d.buildSpeedBonus;
    sum.salvageBonus += d.salvageBonus;
    sum.exploreBonus += d.exploreBonus;
    sum.foodSaveBonus += d.foodSaveBonus;
    sum.outputBonus += d.outputBonus;
    sum.defenseBonus += d.defenseBonus;
    sum.expBonus += d.expBonus;
}

}  // namespace

data::AchievementBonusSnapshot GameplayRuntime::GetAchievementBonuses() const {
    data::AchievementBonusSnapshot sum;
    for (const auto& [id, unlocked] : state_.achievements) {
        if (!unlocked) {
            continue;
        }
        auto it = achievementsById_.find(id);
        // A stored id that has no definition adds nothing.
        if (it != achievementsById_.end()) {
            AddBonuses(sum, *it->second);
        }
    }
    // Reaching the unlock level is not enough for a privilege to count; it must have been
    // activated.
    for (const auto& [id, active] : state_.privileges) {
        if (!active) {
            continue;
        }
        auto it = privilegesById_.find(id);
        if (it != privilegesById_.end()) {
            AddBonuses(sum, *it->second);
        }
    }
    return sum;
}

bool GameplayRuntime::IsAchievementUnlocked(const std::string& achievementId) const {
    if (achievementId.empty()) {
        return false;
    }
    auto it = state_.achievements.find(achievementId);
    // A missing entry and an entry stored as false both mean locked. Using find keeps the query
    // from inserting an entry.
    return it != state_.achievements.end() && it->second;
}

bool GameplayRuntime::IsAchievementUnlocked(const data::AchievementDefinition* achievement) const {
    return achievement != nullptr && IsAchievementUnlocked(achievement->id);
}

// Follows the same rule as achievements: empty, missing and false all mean inactive.
bool GameplayRuntime::IsPrivilegeActive(const std::string& privilegeId) const {
    if (privilegeId.empty()) {
        return false;
    }
    auto it = state_.privileges.find(privilegeId);
    return it != state_.privileges.end() && it->second;
}

bool GameplayRuntime::IsPrivilegeActive(const data::PrivilegeDefinition* privilege) const {
    return privilege != nullptr && IsPrivilegeActive(privilege->id);
}

}  // namespace kelpmoor::runtime::systems

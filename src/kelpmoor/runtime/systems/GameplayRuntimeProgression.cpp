// Progression: function and base experience, derived maximum HP, buildings, the output
// multiplier, total defence and the status line.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/RuntimeMath.h"

#include <fmt/format.h>

#include <algorithm>

namespace kelpmoor::runtime::systems {

// A function without a stored entry counts as level 1, and asking does not create one.
int32_t GameplayRuntime::GetFunctionLevel(const std::string& functionId) const {
    auto it = state_.functionLevels.find(functionId);
    return it == state_.functionLevels.end() ? 1 : it->second;
}

int32_t GameplayRuntime::GetFunctionExp(const std::string& functionId) const {
    auto it = state_.functionExp.find(functionId);
    return it == state_.functionExp.end() ? 0 : it->second;
}

int32_t GameplayRuntime::GetExpToNextLevel(const std::string& functionId) const {
    // The plain need is 50 per level. For "expand" at level 1, 50 / 30 rounds to 2 and the need is
    // 20; for "medical" the formula comes to 10 per level.
    const int32_t x = std::max(1, util::MulSaturating(GetFunctionLevel(functionId), 50));
    if (functionId == "expand") {
        return std::max(1,
                        util::MulSaturating(util::RoundToInt(static_cast<float>(x) / 30.0f), 10));
    }
    if (functionId == "medical") {
        return std::max(1,
                        util::MulSaturating(util::RoundToInt(static_cast<float>(x) / 50.0f), 10));
    }
    return x;
}

// Spends experience on as many levels as it covers and keeps the rest. With "expand" at level 1
// and no experience, 55 pays 20 and then 30, ending at level 3 with 5 left if the cap allows. An
// unknown id is ignored before any map entry is made.
void GameplayRuntime::AddFunctionExp(const std::string& functionId, int32_t amount) {
    const data::FunctionDefinition* function = FindFunction(functionId);
    if (function == nullptr) {
        return;
    }
    state_.functionExp.try_emplace(functionId, 0);
    state_.functionLevels.try_emplace(functionId, 1);
    int32_t exp = util::AddSaturating(state_.functionExp[functionId], amount);
    state_.functionExp[functionId] = exp;
    while (state_.functionLevels[functionId] < function->levelCap) {
        // Asked again on each pass, because the need depends on the level stored by the pass
        // before.
        const int32_t need = GetExpToNextLevel(functionId);
        if (exp < need) {
            break;
        }
        exp -= need;
        state_.functionExp[functionId] = exp;
        state_.functionLevels[functionId] += 1;
    }
}

int32_t GameplayRuntime::GetBaseExpToNextLevel() const {
    const int32_t level = detail::ClampInt(state_.baseLevel, 1, 50);
    if (level == 50) {
        return 1;
    }
    // Rows start at 0, so row level - 1 is the current level and row level the next: level 1 needs
    // row 1 minus row 0. Level 50 has returned above, before row 50 could be read.
    const size_t index = static_cast<size_t>(level);
    return std::max(1, BaseLevels[index].cumulativeExp - BaseLevels[index - 1].cumulativeExp);
}

std::string GameplayRuntime::GetBaseDisplayName() const {
    const int32_t level = std::min(std::max(state_.baseLevel, 1), 50);
    return BaseLevels[static_cast<size_t>(level - 1)].displayName;
}

void GameplayRuntime::AddBaseExp(int32_t amount) {
    if (amount <= 0) {
        return;
    }
    // Added before the cap is looked at, so experience keeps piling up at the highest level.
    state_.baseExp = util::AddSaturating(state_.baseExp, amount);
    const int32_t levelCap = std::max(1, config_.GlobalBalance().baseLevelCap);
    while (state_.baseLevel < levelCap) {
        // Must be read before baseLevel rises, or the price of the following level would be taken.
        const int32_t need = GetBaseExpToNextLevel();
        if (state_.baseExp < need) {
            break;
        }
        // Kept for the second heal below: at level 1 with 40 of 100 HP, SyncDerivedStats lifts
        // both by 25 to 65 of 125, and the second step brings HP to 90.
        const int32_t oldMax = state_.maxHp;
        state_.baseLevel += 1;
        state_.baseExp -= need;
        SyncDerivedStats(false);
        // The growth is added a second time on purpose: a level-up heals as much as it raises.
        state_.hp = detail::ClampInt(
            util::AddSaturating(state_.hp, std::max(0, util::SubSaturating(state_.maxHp, oldMax))),
            1, state_.maxHp);
        RaiseFeedback(fmt::format("基地升至 Lv.{}", state_.baseLevel));
    }
    // Runs even without a level-up, so the maximum picks up the current achievement bonus and HP
    // is brought into range.
    SyncDerivedStats(true);
}

// Recomputes maxHp from the default, the achievement bonus and 25 per base level after the first.
// With clampHp set, HP is only forced into range; without it, HP grows along with the maximum and
// is left alone if the maximum shrinks.
void GameplayRuntime::SyncDerivedStats(bool clampHp) {
    const int32_t oldMax = std::max(1, state_.maxHp);
    const int32_t levelHp = util::MulSaturating(25, std::max(0, state_.baseLevel - 1));
    state_.maxHp =
        std::max(1, util::AddSaturating(util::AddSaturating(config_.GlobalBalance().defaultHp,
                                                            GetAchievementBonuses().hpBonus),
                                        levelHp));
    if (clampHp) {
        // A fallen survivor may stay at 0; a lower bound of 1 would lift them here.
        const int32_t lower = state_.dead ? 0 : 1;
        state_.hp = detail::ClampInt(state_.hp, lower, state_.maxHp);
    } else if (state_.maxHp > oldMax && state_.hp >= 1) {
        state_.hp = std::min(state_.maxHp, util::AddSaturating(state_.hp, state_.maxHp - oldMax));
    }
}

bool GameplayRuntime::IsBuildingBuilt(const std::string& buildingId) const {
    auto it = state_.buildings.find(buildingId);
    // An entry can exist and hold false, so finding the id is not enough.
    return it != state_.buildings.end() && it->second;
}

std::string GameplayRuntime::GetBuildingName(const std::string& buildingId) const {
    if (buildingId.empty()) {
        return "";
    }
    for (const data::BuildingDefinition& building : config_.Buildings()) {
        if (building.id == buildingId) {
            return building.name;
        }
    }
    // An unknown id is shown as it stands.
    return buildingId;
}

int32_t GameplayRuntime::GetBuiltBuildingCount() const {
    return static_cast<int32_t>(std::count_if(state_.buildings.begin(), state_.buildings.end(),
                                              [](const auto& entry) { return entry.second; }));
}

float GameplayRuntime::GetOutputMultiplier(const std::string& functionId) const {
    float m =
        1.0f + OutputBonusPerBaseLevel * static_cast<float>(std::max(0, state_.baseLevel - 1));
    if (const data::FunctionDefinition* function = FindFunction(functionId)) {
        m *= 1.0f + function->outputBonusPerLevel *
                        static_cast<float>(std::max(0, GetFunctionLevel(functionId) - 1));
    }
    for (const PassiveRef& ref : outputPassives_) {
        // An empty resourceId applies the passive to every function; otherwise the field is
        // matched against the function id.
        if ((ref.passive->resourceId.empty() || ref.passive->resourceId == functionId) &&
            IsBuildingBuilt(*ref.buildingId)) {
            m *= 1.0f + ref.passive->value;
        }
    }
    const data::AchievementBonusSnapshot bonus = GetAchievementBonuses();
    m *= 1.0f + bonus.outputBonus;
    if (functionId == "salvage") {
        m *= 1.0f + bonus.salvageBonus;
    } else if (functionId == "explore") {
        m *= 1.0f + bonus.exploreBonus;
    }
    return m;
}

// Adds the passives of built buildings to the stored defenseValue, then scales the sum: 30 from
// buildings and 20 stored with a bonus of 0.1 give 55. A negative bonus is ignored.
int32_t GameplayRuntime::GetTotalDefense() const {
    int32_t sum = 0;
    for (const PassiveRef& ref : defensePassives_) {
        if (IsBuildingBuilt(*ref.buildingId)) {
            sum = util::AddSaturating(sum, ref.passive->amount);
        }
    }
    const float factor = 1.0f + std::max(0.0f, GetAchievementBonuses().defenseBonus);
    const int32_t total = util::RoundToInt(
        factor * static_cast<float>(util::AddSaturating(sum, state_.defenseValue)));
    return std::max(0, total);
}

std::string GameplayRuntime::GetStatusSummary() const {
    const state::ExplorationRunState& run = state_.exploration;
    // An active exploration replaces the whole base line with the dungeon and floor.
    if (run.active) {
        return fmt::format("{} 第{}/{}层", run.dungeonName, run.currentFloor, run.maxFloors);
    }
    return fmt::format("第{}天  {}  人口 {}  工作 {}  海盗 {}天后  防御 {}/{}", state_.survivalDays,
                       GetDayPhaseDisplayName(), state_.population, state_.activeJobs.size(),
                       std::max(0, util::SubSaturating(state_.pirateNextDay, state_.survivalDays)),
                       GetTotalDefense(), GetNextPirateStrength());
}

}  // namespace kelpmoor::runtime::systems

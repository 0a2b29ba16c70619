// The day cycle: what each day's end delivers and takes, survival, rebirth, and the day phase.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/RuntimeMath.h"
#include "kelpmoor/runtime/systems/RuntimeText.h"

#include <fmt/format.h>

#include <algorithm>

namespace kelpmoor::runtime::systems {

// Closes a day: counts it, sets the population, stores the buildings' output, takes food and
// water, and turns healing and shortage into one change of hp. Pirate attack, quests and
// achievements follow, so they see the day's result, and the day's texts are raised last. Food and
// water are taken only once the safe days are over. At 0 hp the dead flag is set, and
// TryRebirthAfterFailure clears it and ends what was in progress. Day progress and phase are
// derived from the day timer.
void GameplayRuntime::ForceAdvanceDay() {
    ResolveDay();
}

int32_t GameplayRuntime::PopulationFor(int32_t baseLevel) {
    // One head per five levels: levels 1 to 5 give 1, level 6 gives 2. A level below 1 counts as
    // 1.
    return std::max(1, (std::max(1, baseLevel) - 1) / 5 + 1);
}

int32_t GameplayRuntime::DailyFoodWaterNeed(int32_t population) const {
    const float foodSave = GetAchievementBonuses().foodSaveBonus;
    // A saving below 0 is ignored and one above 1 counts as 1. Ten units per head are then reduced
    // and rounded up, so 3 people with a saving of 0.25 need 23, and even a full saving leaves a
    // need of 1. The result is asked of food and of water separately.
    const float save = foodSave >= 0.0f ? 1.0f - std::min(foodSave, 1.0f) : 1.0f;
    return std::max(1, util::CeilToInt(save * static_cast<float>(population) * 10.0f));
}

int32_t GameplayRuntime::GetDayEndFoodWaterNeed() const {
    // The same test as in ResolveDay, which uses the day count from before its increment; the two
    // must change together or the forecast would not match the day's end.
    if (state_.survivalDays <= config_.GlobalBalance().safeDays) {
        return 0;
    }
    // The day's end counts the population from the base level before it takes its share.
    return DailyFoodWaterNeed(PopulationFor(state_.baseLevel));
}

void GameplayRuntime::ResolveDay() {
    const data::GlobalBalanceDefinition& balance = config_.GlobalBalance();
    const int32_t previousDay = state_.survivalDays;
    state_.survivalDays = util::AddSaturating(previousDay, 1);
    state_.population = PopulationFor(state_.baseLevel);

    // Output comes in before the need is taken, so what is made today can cover today's need.
    const std::vector<std::string> produced = ApplyDailyBuildingResources();
    const int32_t heal = GetDailyHealAmount();

    const int32_t need = DailyFoodWaterNeed(state_.population);

    const bool consumes = previousDay > balance.safeDays;
    int32_t missingFood = 0;
    int32_t missingWater = 0;
    std::string tip;
    if (consumes) {
        missingFood = SpendDailyResource(FoodResourceId, need);
        missingWater = SpendDailyResource(WaterResourceId, need);
        tip = BuildDailyResourceTip(missingFood, missingWater);
    }
    const int32_t missing = util::AddSaturating(missingFood, missingWater);
    const int32_t damage = util::MulSaturating(missing, DailyMissingResourceDamage);

    // Healing and damage are netted before the clamp, so healing is not cut off at maxHp first: at
    // 95 of 100 hp, 10 healing and 8 damage leave 97, not 92.
    state_.hp = detail::ClampInt(util::SubSaturating(util::AddSaturating(state_.hp, heal), damage),
                                 0, state_.maxHp);
    state_.dead = state_.hp <= 0;

    std::string summary = fmt::format("第 {} 天总结:", state_.survivalDays);
    if (!produced.empty()) {
        summary += " 建筑产出 ";
        summary += detail::Join(produced.data(), produced.data() + produced.size(), " ");
    }
    if (consumes) {
        summary += fmt::format(" 食物-{} 淡水-{}", need - missingFood, need - missingWater);
    } else {
        summary += fmt::format(" 安全期免消耗 {} 天", balance.safeDays);
    }
    if (heal > 0) {
        summary += fmt::format(" 恢复+{}", heal);
    }
    if (missing > 0) {
        summary += fmt::format(" 缺口伤害-{}", damage);
    }

    // The count already includes the new day here, and pirateNextDay cannot bring an attack in
    // before PirateFirstAttackDay.
    if (state_.survivalDays >= std::max(PirateFirstAttackDay, state_.pirateNextDay)) {
        ProcessPirateAttack();
        if (state_.pirateResult.pending) {
            summary += " 海盗来袭: ";
            summary += state_.pirateResult.victory ? "成功守住防线" : "防线被突破";
        }
    }

    // The returned text is not used, since each completed quest raises its own feedback.
    std::string questFeedback;
    TryAutoCompleteQuest(questFeedback);
    CheckAchievements();

    RaiseFeedback(summary);
    if (!tip.empty()) {
        RaiseFeedback(tip);
    }
}

std::vector<std::string> GameplayRuntime::ApplyDailyBuildingResources() {
    std::vector<std::string> produced;
    for (const PassiveRef& ref : dailyResourcePassives_) {
        const data::BuildingPassiveDefinition& passive = *ref.passive;
        if (passive.resourceId.empty() || passive.amount <= 0 ||
            !IsBuildingBuilt(*ref.buildingId)) {
            continue;
        }
        // AddResource returns what fitted under the cap, so a full store adds nothing to the list.
        const int32_t gained = AddResource(passive.resourceId, passive.amount, std::string());
        if (gained > 0) {
            produced.push_back(fmt::format("{}+{}", GetResourceName(passive.resourceId), gained));
        }
    }
    return produced;
}

int32_t GameplayRuntime::GetDailyHealAmount() const {
    int32_t heal = 0;
    for (const PassiveRef& ref : dailyHealPassives_) {
        if (IsBuildingBuilt(*ref.buildingId)) {
            heal = util::AddSaturating(heal, ref.passive->amount);
        }
    }
    return heal;
}

int32_t GameplayRuntime::SpendDailyResource(const std::string& resourceId, int32_t requiredAmount) {
    // A negative holding from a damaged save counts as empty: it must not turn into extra
    // missing units (and extra damage) beyond the day's need.
    const int32_t held = std::max(0, GetResourceValue(resourceId));
    // Takes what is there and returns the rest: 7 held against a need of 10 leaves 0 and returns
    // 3.
    const int32_t taken = std::min(held, requiredAmount);
    state_.resources[resourceId] = held - taken;
    return requiredAmount - taken;
}

std::string GameplayRuntime::BuildDailyResourceTip(int32_t missingFood,
                                                   int32_t missingWater) const {
    const int32_t damage = util::MulSaturating(DailyMissingResourceDamage,
                                               util::AddSaturating(missingFood, missingWater));
    if (missingFood > 0 && missingWater > 0) {
        return fmt::format("食物和淡水不足，缺口 食物x{} 淡水x{}，幸存者受到 {} 点伤害",
                           missingFood, missingWater, damage);
    }
    if (missingFood > 0) {
        return fmt::format("食物不足，缺口 食物x{}，幸存者受到 {} 点伤害", missingFood, damage);
    }
    if (missingWater > 0) {
        return fmt::format("淡水不足，缺口 淡水x{}，幸存者受到 {} 点伤害", missingWater, damage);
    }
    // Reached only without a shortage. ResolveDay has already taken the day's need, so the levels
    // tested are what is left. The 30% in the texts is written out and does not follow
    // LowResourceTipThreshold.
    const bool lowFood = IsResourceBelowTipThreshold(FoodResourceId);
    const bool lowWater = IsResourceBelowTipThreshold(WaterResourceId);
    if (lowFood && lowWater) {
        return "食物和淡水低于30%，请及时补充";
    }
    if (lowFood) {
        return "食物低于30%，请及时补充";
    }
    if (lowWater) {
        return "淡水低于30%，请及时补充";
    }
    return "";
}

void GameplayRuntime::CheckNearDeathHeal(int32_t oldHp) {
    // oldHp is the value before healing. A heal from near death sets a pending mark, which stays
    // through later calls until hp is full; only then is one recovery counted, so it may take
    // several heals.
    if (oldHp < 0 || state_.maxHp < 1 || state_.hp <= oldHp) {
        return;
    }
    if (util::CeilToInt(static_cast<float>(state_.maxHp) * NearDeathHpRatio) >= oldHp) {
        state_.counters.insert_or_assign("near_death_pending", 1);
    }
    if (GetCounter("near_death_pending") >= 1 && state_.hp >= state_.maxHp) {
        AdjustCounter("near_death_heals", 1);
        state_.counters.insert_or_assign("near_death_pending", 0);
    }
}

bool GameplayRuntime::TryRebirthAfterFailure(std::string& feedback) {
    bool reborn = false;
    if (state_.dead) {
        state_.dead = false;
        // At least 1 hp, because 0 is the value that counts as dead.
        state_.hp = detail::ClampInt(
            util::CeilToInt(static_cast<float>(state_.maxHp) * RebirthHpRatio), 1, state_.maxHp);
        state_.currentEvent.reset();
        state_.exploration.active = false;
        state_.exploration.rooms.clear();
        state_.exploration.lastSummary = "已通过重生继续生存";
        ClearActiveJobs();
        feedback = fmt::format("重生成功，HP 恢复至 {}/{}", state_.hp, state_.maxHp);
        reborn = true;
    } else {
        feedback = "当前无需重生";
    }
    RaiseFeedback(feedback);
    return reborn;
}

void GameplayRuntime::ApplyDebugDamage(int32_t damageAmount, std::string& feedback) {
    if (damageAmount <= 0) {
        feedback = "伤害值无效。";
        RaiseFeedback(feedback);
        return;
    }
    state_.hp = detail::ClampInt(util::SubSaturating(state_.hp, damageAmount), 0, state_.maxHp);
    state_.dead = state_.hp <= 0;
    if (!state_.dead) {
        feedback = fmt::format("受到 {} 点伤害，HP {}/{}", damageAmount, state_.hp, state_.maxHp);
        RaiseFeedback(feedback);
        return;
    }
    // Jobs and the open event end with the survivor. A running exploration is closed through
    // CompleteExploration, and the fatal feedback is raised after it.
    ClearActiveJobs();
    state_.currentEvent.reset();
    if (state_.exploration.active) {
        CompleteExploration("遭受致命伤害，探索中断", false);
    }
    feedback = fmt::format("受到 {} 点伤害，幸存者倒下了。", damageAmount);
    RaiseFeedback(feedback);
}

float GameplayRuntime::GetCurrentDayProgress() const {
    const float length = std::max(1.0f, config_.GlobalBalance().dayDurationSeconds);
    return detail::ClampFloat(state_.dayTimer / length, 0.0f, 1.0f);
}

std::string GameplayRuntime::GetDayPhaseDisplayName() const {
    const float p = GetCurrentDayProgress();
    // Night spans the turn of the day, so it is the only phase with two ranges. The tests after it
    // rely on the start values rising from dawn to night.
    if (p < DawnStartsAt || p >= NightStartsAt) {
        return "夜晚";
    }
    if (p < DaytimeStartsAt) {
        return "黎明";
    }
    if (p < DuskStartsAt) {
        return "白天";
    }
    return "黄昏";
}

}  // namespace kelpmoor::runtime::systems

// Pirate attacks: wave strength, the battle at the end of a day, rewards, losses and reversal.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/RuntimeMath.h"
#include "kelpmoor/util/Numbers.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelpmoor::runtime::systems {

namespace {

// The resources a defeat takes a share of, in this order.
constexpr const char* kDefeatResources[] = {"wood",  "plastic", "metal", "food",
                                            "water", "rope",    "cloth"};

// 1 + 15 % per wave after the first, the growth of victory rewards and experience.
float WaveGrowth(int32_t wave) {
    // Wave 1 gives exactly 1.0. A wave of 0 would fall below that, so the argument is expected to
    // start at 1.
    return 1.0f + GameplayRuntime::PirateRewardGrowthPerWave *
                      static_cast<float>(util::SubSaturating(wave, 1));
}

std::string JoinParts(const std::vector<std::string>& parts) {
    return detail::Join(parts.data(), parts.data() + parts.size(), " ");
}

}  // namespace

// Linear up to PirateExponentialWave, then exponential from the value reached there. At that wave
// the exponent would be 0 and the power 1, so the two pieces meet without a jump.
int32_t GameplayRuntime::GetPirateStrengthByWave(int32_t wave) {
    if (wave <= PirateExponentialWave) {
        return util::FloorToInt(static_cast<float>(wave) * PirateLinearRate + PirateBaseStrength);
    }
    const float baseStrength =
        static_cast<float>(PirateExponentialWave) * PirateLinearRate + PirateBaseStrength;
    // One full factor of PirateExponentialScale is gained per 100 waves: 50 waves past the
    // threshold the exponent is 0.5, so a scale of 4 would double the base.
    const float exponent = static_cast<float>(wave - PirateExponentialWave) / 100.0f;
    return util::FloorToInt(std::pow(PirateExponentialScale, exponent) * baseStrength);
}

int32_t GameplayRuntime::GetNextPirateStrength() const {
    // pirateWave holds the last wave fought, so the next is one more; the floor covers a negative
    // stored value.
    return GetPirateStrengthByWave(std::max(1, util::AddSaturating(state_.pirateWave, 1)));
}

int32_t GameplayRuntime::GetDaysUntilPirateAttack() const {
    // An overdue attack reads as 0 days.
    return std::max(0, util::SubSaturating(state_.pirateNextDay, state_.survivalDays));
}

bool GameplayRuntime::HasPendingPirateResult() const {
    return state_.pirateResult.pending;
}

void GameplayRuntime::ResolvePirateResultAcknowledged() {
    // The other fields stay, but a defeat can no longer be reversed, because
    // TryConvertPirateDefeatToVictoryByAd requires pending.
    state_.pirateResult.pending = false;
}

// Fights the next wave at once; whether the attack is due is for the caller to decide. There is a
// single result record, so an earlier result that was not yet acknowledged is overwritten.
void GameplayRuntime::ProcessPirateAttack() {
    const int32_t wave = std::max(1, util::AddSaturating(state_.pirateWave, 1));
    const int32_t strength = GetPirateStrengthByWave(wave);
    const int32_t defense = GetTotalDefense();

    state::PirateBattleResultState& result = state_.pirateResult;
    result.wave = wave;
    result.defense = defense;
    result.pirateStrength = strength;
    result.pending = true;
    // Equality wins, and the fraction of the threshold is dropped first: 70.9 needs a defence of
    // 70.
    result.victory =
        defense >=
        util::SaturateToInt(static_cast<int64_t>(static_cast<float>(strength) * PirateDefeatRatio));
    result.hpLoss = 0;
    result.expGain = 0;
    result.rewards.clear();
    result.losses.clear();

    std::string message;
    if (result.victory) {
        result.rewards = GrantRandomPirateVictoryRewards(wave);
        result.expGain = GetPirateVictoryExpGain(wave);
        AddBaseExp(result.expGain);
        AdjustCounter("pirate_victories", 1);
        // The full strength comes off the stored value, while the buildings' share of
        // GetTotalDefense is untouched: with 50 stored and a strength of 80 the store ends at 0,
        // and the buildings still count against the next wave.
        state_.defenseValue = std::max(0, util::SubSaturating(state_.defenseValue, strength));
        const std::string summary = BuildPirateRewardSummary(result.rewards, result.expGain);
        message = summary.empty()
                      ? fmt::format("第{}波海盗来袭，成功守住防线", wave)
                      : fmt::format("第{}波海盗来袭，成功守住防线，奖励 {}", wave, summary);
    } else {
        // Saved before the value is zeroed below; a later reversal restores it from here.
        result.defenseValueBefore = state_.defenseValue;
        for (const char* resourceId : kDefeatResources) {
            const int32_t held = GetResourceValue(resourceId);
            // Rounded down, so a small stock may lose nothing: at a ratio of 0.1, 9 held gives 0.9
            // and a loss of 0.
            const int32_t loss =
                util::FloorToInt(static_cast<float>(held) * PirateDefeatResourceLossRatio);
            if (loss > 0) {
                result.losses.push_back({resourceId, loss});
            }
            state_.resources[resourceId] = std::max(0, util::SubSaturating(held, loss));
        }
        // Pirates never kill; nor do they raise a survivor who already fell this day (hunger
        // is resolved first): only rebirth does that.
        int32_t hpLoss = 0;
        if (!state_.dead) {
            // Capped at hp - 1 so that the recorded loss is what was really taken: at 3 HP with a
            // nominal loss of 20, hpLoss is 2 and HP ends at 1.
            hpLoss = std::min(
                std::max(0, util::SubSaturating(state_.hp, 1)),
                util::CeilToInt(static_cast<float>(state_.maxHp) * PirateDefeatHpLossRatio));
            state_.hp = std::max(1, util::SubSaturating(state_.hp, hpLoss));
        }
        result.hpLoss = hpLoss;
        state_.defenseValue = 0;
        AdjustCounter("pirate_defeats", 1);
        message = fmt::format("第{}波海盗来袭，防线失守，HP -{} {}", wave, hpLoss,
                              BuildPirateLossSummary(result.losses, hpLoss));
    }

    RaiseFeedback(message);
    // The next date counts from the current day, not from the old schedule. Until the wave is
    // stored below, GetNextPirateStrength still describes the wave just fought.
    state_.pirateNextDay = util::AddSaturating(state_.survivalDays, PirateAttackIntervalDays);
    state_.pirateWave = wave;
}

// Filters the pool into a working copy and picks from it by a partial shuffle, which leaves the
// pool itself in order. A pool without usable entries grants nothing.
GameplayRuntime::RewardEntryList GameplayRuntime::GrantRandomPirateVictoryRewards(int32_t wave) {
    RewardEntryList granted;
    if (pirateVictoryRewardPool_.empty()) {
        return granted;
    }
    std::vector<data::ResourceAmount> working;
    for (const data::ResourceAmount& entry : pirateVictoryRewardPool_) {
        if (!entry.resourceId.empty() && entry.amount > 0) {
            working.push_back(entry);
        }
    }
    const int32_t n = static_cast<int32_t>(working.size());
    // The upper bound of NextInt is exclusive: 8 usable entries give 3 to 5 picks, 4 give 3 or 4,
    // and fewer than 3 are all taken.
    const int32_t count =
        n >= 3 ? random_.NextInt(3, std::min(n, 5) + 1) : random_.NextInt(n, n + 1);
    const float growth = WaveGrowth(wave);
    for (int32_t i = 0; i < count && i < n; ++i) {
        // Position i is swapped with one from i onward, so positions already paid out are out of
        // reach and no pool entry is picked twice.
        const int32_t j = random_.NextInt(i, n);
        std::swap(working[static_cast<size_t>(i)], working[static_cast<size_t>(j)]);
        const data::ResourceAmount& taken = working[static_cast<size_t>(i)];
        const int32_t amount =
            std::max(1, util::CeilToInt(growth * static_cast<float>(taken.amount)));
        AddResource(taken.resourceId, amount, "");
        granted.push_back({taken.resourceId, amount});
    }
    return granted;
}

// Rounds in stages, which changes the result: with a base of 10 at growth 1.15, 11.5 goes up to
// 12, a bonus of 0.1 turns 13.2 into 13, and a x2 buff gives 26, where rounding once at the end
// would give 25.
int32_t GameplayRuntime::GetPirateVictoryExpGain(int32_t wave) const {
    const int32_t base =
        util::CeilToInt(WaveGrowth(wave) * static_cast<float>(PirateVictoryBaseExp));
    const int32_t value =
        util::RoundToInt(static_cast<float>(base) * (1.0f + GetAchievementBonuses().expBonus));
    if (GetExpBuffRemainingSeconds() <= 0) {
        return std::max(1, value);
    }
    return std::max(
        1, util::RoundToInt(GetExpBuffMultiplier() * static_cast<float>(std::max(1, value))));
}

// Comes back empty when there is nothing to show, which the callers test before adding the reward
// text.
std::string GameplayRuntime::BuildPirateRewardSummary(const RewardEntryList& rewards,
                                                      int32_t expGain) const {
    std::vector<std::string> parts;
    for (const OfflineRewardEntryState& entry : rewards) {
        if (!entry.resourceId.empty() && entry.amount > 0) {
            parts.push_back(fmt::format("{}+{}", GetResourceName(entry.resourceId), entry.amount));
        }
    }
    if (expGain > 0) {
        parts.push_back(fmt::format("EXP+{}", expGain));
    }
    return JoinParts(parts);
}

std::string GameplayRuntime::BuildPirateLossSummary(const RewardEntryList& losses,
                                                    int32_t hpLoss) const {
    std::vector<std::string> parts;
    for (const OfflineRewardEntryState& entry : losses) {
        if (!entry.resourceId.empty() && entry.amount > 0) {
            parts.push_back(fmt::format("{}-{}", GetResourceName(entry.resourceId), entry.amount));
        }
    }
    if (hpLoss > 0) {
        parts.push_back(fmt::format("HP-{}", hpLoss));
    }
    return JoinParts(parts);
}

// Works from the stored record, so it needs a defeat that is still pending; setting victory then
// blocks a second reversal.
bool GameplayRuntime::TryConvertPirateDefeatToVictoryByAd(std::string& feedback) {
    state::PirateBattleResultState& result = state_.pirateResult;
    if (!result.pending || result.victory) {
        feedback = "当前没有可逆转的海盗战败结果";
        return false;
    }

    // A survivor who fell meanwhile stays fallen: the reversal undoes the battle, not the fall.
    if (!state_.dead) {
        // The recorded loss may have been cut to spare the last HP, so the larger of it and the
        // nominal share is returned: at 100 maximum HP and a ratio of 0.2, a survivor beaten from
        // 3 down to 1 comes back to 21.
        int32_t hp = util::AddSaturating(
            state_.hp,
            std::max(util::CeilToInt(static_cast<float>(state_.maxHp) * PirateDefeatHpLossRatio),
                     result.hpLoss));
        if (hp <= 0) {
            hp = 1;
        }
        state_.hp = std::min(hp, state_.maxHp);
    }
    if (result.defenseValueBefore > 0) {
        // Set back, not added, and the wave's strength is not deducted as it is after a win in
        // battle.
        state_.defenseValue = result.defenseValueBefore;
    }
    // A copy: the loss list is replaced below.
    const RewardEntryList losses = result.losses;
    for (const OfflineRewardEntryState& entry : losses) {
        if (!entry.resourceId.empty() && entry.amount > 0) {
            AddResource(entry.resourceId, entry.amount, "");
        }
    }
    // Growth follows the wave of the lost battle, not the next one.
    result.rewards = GrantRandomPirateVictoryRewards(result.wave);
    result.losses.clear();
    result.expGain = GetPirateVictoryExpGain(result.wave);
    AddBaseExp(result.expGain);
    result.hpLoss = 0;
    result.victory = true;
    result.pending = true;
    // Moves the battle from one tally to the other, so quests that count pirate_victories see it
    // as a win.
    AdjustCounter("pirate_defeats", -1);
    AdjustCounter("pirate_victories", 1);

    feedback = "海盗战败已逆转为胜利。";
    const std::string summary = BuildPirateRewardSummary(result.rewards, result.expGain);
    if (!summary.empty()) {
        feedback += summary;
    }
    RaiseFeedback(feedback);
    return true;
}

}  // namespace kelpmoor::runtime::systems

/*
 * Works out which resources a returning player is owed for the time between the save's stamp and
 * the clock's current reading. The elapsed time is checked and capped first, then each listed
 * resource gets a share of its own storage capacity, scaled by the output buff and cut to the room
 * that is left. Capacity depends on base level and on the passives of built buildings. Nothing is
 * added to the game state here: the result is a pending reward that the caller receives, or no
 * value when there is nothing to give.
 */
#include "kelpmoor/runtime/save/SaveRepository.h"
#include "kelpmoor/util/Numbers.h"

#include <algorithm>

namespace kelpmoor::runtime::services {

namespace {

constexpr const char* kCoreResources[] = {"wood", "plastic", "metal", "food", "water", "rope"};
constexpr const char* kAdvancedResources[] = {"cloth", "tools", "parts"};

}  // namespace

std::optional<state::OfflineRewardState> SaveRepository::BuildOfflineReward(
    const ConfigRepository& config, const GameState& gameState, int64_t savedAtTicks,
    const platform::IClock& clock) {
    // A stamp of zero or less counts as no stamp, and refusing it also keeps both operands of the
    // later subtraction positive.
    if (savedAtTicks <= 0) {
        return std::nullopt;
    }
    const int64_t now = clock.UtcNowTicks();
    // Compared before subtracting: a stamp from the far future (or a clock set back) gives
    // nothing, and the difference of two positive values cannot overflow.
    if (now <= savedAtTicks) {
        return std::nullopt;
    }
    // Integer division drops a started second, so the minimum is compared with whole seconds.
    int64_t seconds = (now - savedAtTicks) / platform::kTicksPerSecond;
    if (seconds < OfflineRewardMinSeconds) {
        return std::nullopt;
    }
    // Capping before the cast below keeps the count within the range the share formula is built
    // for; time beyond the cap earns nothing more.
    seconds = std::min<int64_t>(seconds, OfflineRewardMaxSeconds);
    const float multiplier = GetOutputBuffMultiplier(gameState, clock);

    state::OfflineRewardState reward;
    reward.pending = true;
    reward.elapsedSeconds = static_cast<int32_t>(seconds);
    for (const char* id : kCoreResources) {
        TryAddOfflineRewardEntry(config, gameState, reward, id, CoreRewardRatioOver3Hours,
                                 reward.elapsedSeconds, multiplier);
    }
    for (const char* id : kAdvancedResources) {
        TryAddOfflineRewardEntry(config, gameState, reward, id, AdvancedRewardRatioOver3Hours,
                                 reward.elapsedSeconds, multiplier);
    }
    // A reward without entries is dropped, so a pending reward always has something to collect.
    if (reward.rewards.empty()) {
        return std::nullopt;
    }
    return reward;
}

void SaveRepository::TryAddOfflineRewardEntry(const ConfigRepository& config,
                                              const GameState& gameState,
                                              state::OfflineRewardState& offlineReward,
                                              const std::string& resourceId, float ratioOver3Hours,
                                              int32_t offlineSeconds, float multiplier) {
    const auto& resources = config.Resources();
    const auto it =
        std::find_if(resources.begin(), resources.end(),
                     [&](const data::ResourceDefinition& r) { return r.id == resourceId; });
    // An id that the configuration doesn't define is skipped, and the other resources are still
    // granted.
    if (it == resources.end()) {
        return;
    }
    const int32_t capacity =
        GetResourceCapacity(config, gameState, resourceId, it->baseCapacity, it->capacityPerLevel);
    if (capacity <= 0) {
        return;
    }
    // Linear in time: at the full OfflineRewardMaxSeconds the share is capacity times ratio. With
    // capacity 200, a ratio of 0.5 and half that time, it is 50.
    const float share = ((static_cast<float>(capacity) * ratioOver3Hours) /
                         static_cast<float>(OfflineRewardMaxSeconds)) *
                        static_cast<float>(offlineSeconds);
    // Rounding up turns a tiny positive share into 1, and a multiplier below 1 never shrinks the
    // share.
    int32_t amount = util::CeilToInt(std::max(multiplier, 1.0f) * share);
    if (amount <= 0) {
        return;
    }
    const auto held = gameState.resources.find(resourceId);
    const int64_t heldAmount = held == gameState.resources.end() ? 0 : held->second;
    // Widened to 64 bits before subtracting; a stock already above capacity leaves room 0, not a
    // negative amount. Capacity 100 with 95 held cuts an amount of 12 to 5.
    const int64_t room = std::max<int64_t>(0, static_cast<int64_t>(capacity) - heldAmount);
    amount = static_cast<int32_t>(std::min<int64_t>(amount, room));
    if (amount <= 0) {
        return;
    }
    offlineReward.rewards.push_back({resourceId, amount});
}

int32_t SaveRepository::GetResourceCapacity(const ConfigRepository& config,
                                            const GameState& gameState,
                                            const std::string& resourceId, int32_t baseCapacity,
                                            int32_t capacityPerLevel) {
    // Bonuses add up instead of compounding: two passives of 0.25 give a factor of 1.5.
    float factor = 1.0f;
    for (const auto& building : config.Buildings()) {
        const auto built = gameState.buildings.find(building.id);
        if (built == gameState.buildings.end() || !built->second) {
            continue;
        }
        for (const auto& passive : building.passives) {
            // A passive with an empty resourceId raises the capacity of every resource.
            if (passive.type == "capacity_bonus" &&
                (passive.resourceId.empty() || passive.resourceId == resourceId)) {
                factor += passive.value;
            }
        }
    }
    // Saturating, as the runtime computes it, so that a huge level read from a damaged file
    // gives the same capacity here as in play.
    const int32_t levels = gameState.baseLevel > 1 ? gameState.baseLevel - 1 : 0;
    // Level 1 is the unraised base, so only levels above it count. Base 100 with 20 per level at
    // level 4 gives 160, and a factor of 1.5 makes that 240.
    const int32_t base =
        util::AddSaturating(baseCapacity, util::MulSaturating(levels, capacityPerLevel));
    return std::max(1, util::RoundToInt(factor * static_cast<float>(base)));
}

float SaveRepository::GetOutputBuffMultiplier(const GameState& gameState,
                                              const platform::IClock& clock) {
    // An end of 0 is no buff, also for a clock that reads before 1970.
    if (gameState.outputBuffUntilUnixSeconds != 0 &&
        clock.UnixSeconds() < gameState.outputBuffUntilUnixSeconds) {
        // The larger of the two counts is used, not their sum: counts 3 and 5 give a multiplier of
        // 2.5.
        const int32_t count =
            std::max(0, std::max(gameState.outputBuffAdCount, gameState.expBuffAdCount));
        return 2.0f + 0.1f * static_cast<float>(count);
    }
    return 1.0f;
}

}  // namespace kelpmoor::runtime::services

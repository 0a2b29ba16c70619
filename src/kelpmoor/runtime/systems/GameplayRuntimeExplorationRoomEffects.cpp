// What a chosen exploration room does: its finds, its damage and the experience it gives, or
// the exploration event it starts.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/ExplorationDetail.h"
#include "kelpmoor/runtime/systems/RuntimeMath.h"
#include "kelpmoor/util/Numbers.h"

#include <algorithm>

namespace kelpmoor::runtime::systems {

using detail::kExploreFunctionId;

// ---- Applying a room ----

void GameplayRuntime::ApplyExplorationRoom(const state::ExplorationRoomState& room,
                                           const DungeonDefinition& dungeon) {
    // The list takes precedence over the single resource. BuildExplorationRoomState copies a lone
    // reward into resourceId and resourceAmount as well, so using both would pay it twice. Rewards
    // in the list are staged as they stand, because template rooms were scaled when they were
    // built.
    if (!room.rewards.empty()) {
        StageExplorationRewards(room.rewards);
    } else if (!room.resourceId.empty() && room.resourceAmount > 0) {
        // A room with just the single resource has not been multiplied yet, so it happens here. An
        // amount of 5 with factors 1.2 and 1.5 gives 9, and the lower bound keeps a small find
        // from rounding to nothing.
        const float value = GetOutputMultiplier(kExploreFunctionId) *
                            static_cast<float>(room.resourceAmount) * GetOutputBuffMultiplier();
        StageExplorationReward(room.resourceId, std::max(1, util::RoundToInt(value)));
    }

    if (room.hpDelta != 0) {
        // Works on a local value so that the room keeps its listed delta. A delta of -3 with a
        // reduction of 5 comes to 2 and is cut to 0, which leaves the HP unchanged and skips the
        // near-death check.
        int32_t change = room.hpDelta;
        if (change < 0) {
            // Building protection never turns damage into healing.
            change = std::min(0, util::AddSaturating(change, GetExploreDangerReduction()));
        }
        const int32_t oldHp = state_.hp;
        // HP stays within 0 and the maximum, and the dead flag follows from it: 4 HP with a change
        // of -7 gives 0 and death. The flag is written for heals too, so callers have to rule out
        // a survivor who is already dead.
        state_.hp = detail::ClampInt(util::AddSaturating(oldHp, change), 0, state_.maxHp);
        state_.dead = state_.hp <= 0;
        if (change > 0) {
            // Measured from the HP before the heal: a heal cut off at the maximum must not make
            // the survivor look as if it started nearer to death than it did.
            CheckNearDeathHeal(oldHp);
        }
    }

    // Tier 3 gives 3 * 2 + 6 = 12 experience, tier 0 gives 6. It is granted whatever the room did,
    // even when its damage was fatal.
    AddFunctionExp(kExploreFunctionId,
                   util::AddSaturating(util::MulSaturating(dungeon.rewardTier, 2), 6));
    // Has to come before the retreat below: CompleteExploration overwrites this summary with the
    // reason, which TryChooseExplorationRoom then reports.
    state_.exploration.lastSummary = room.description;

    // A death is left to the caller, which closes the run with its own summary.
    if (!state_.dead) {
        const float threshold =
            detail::ClampFloat(config_.GlobalBalance().lowHpRetreatThreshold, 0.0f, 1.0f);
        // Rounded up, and reaching the limit is enough: a threshold of 0.25 with 50 maximum HP
        // gives 12.5, so 13 HP forces a retreat and 14 does not. A threshold of 0 gives limit 0,
        // which no living survivor meets. The retreat also loses what this very room staged.
        const int32_t limit = util::CeilToInt(threshold * static_cast<float>(state_.maxHp));
        if (limit >= state_.hp) {
            CompleteExploration("HP 过低，被迫撤离探索，临时收获已丢失", false);
        }
    }
}

// ---- Exploration events ----

const data::ExplorationEventDefinition* GameplayRuntime::PickExplorationEvent(
    const std::string& dungeonId) {
    // Draws a dungeon event not yet seen in this run and records its id, so calling this has a
    // lasting effect and is no mere lookup. Null means an unknown dungeon or one whose events are
    // used up; TriggerExplorationEvent then turns to the global events.
    if (dungeonId.empty()) {
        return nullptr;
    }
    const auto group = explorationEventsByDungeon_.find(dungeonId);
    if (group == explorationEventsByDungeon_.end()) {
        return nullptr;
    }
    const std::vector<std::string>& used = state_.exploration.usedEventIds;
    std::vector<const data::ExplorationEventDefinition*> fresh;
    // Entries without an id are passed over, since the used list could not remember them and they
    // would come up again and again.
    for (const data::ExplorationEventDefinition* ev : group->second) {
        if (ev != nullptr && !ev->id.empty() &&
            std::find(used.begin(), used.end(), ev->id) == used.end()) {
            fresh.push_back(ev);
        }
    }
    if (fresh.empty()) {
        return nullptr;
    }
    const data::ExplorationEventDefinition* picked =
        fresh[static_cast<size_t>(random_.NextInt(0, static_cast<int32_t>(fresh.size())))];
    state_.exploration.usedEventIds.push_back(picked->id);
    return picked;
}

// Tries a dungeon event first, then a global one, and otherwise treats the room as ordinary.
// Global events are not recorded as used, so they may repeat within a run.
void GameplayRuntime::TriggerExplorationEvent(const state::ExplorationRoomState& room,
                                              const DungeonDefinition& dungeon) {
    const data::ExplorationEventDefinition* dungeonEvent = PickExplorationEvent(dungeon.id);
    const data::RandomEventDefinition* globalEvent = nullptr;
    if (dungeonEvent == nullptr && !randomEvents_.empty()) {
        const int32_t index = random_.NextInt(0, static_cast<int32_t>(randomEvents_.size()));
        globalEvent = &randomEvents_[static_cast<size_t>(index)];
    }
    // Non-null options mean that exactly one of the two events is set. The two-way choices below
    // depend on this: when there is no dungeon event, they read the global one without asking
    // again.
    const std::vector<data::EventOptionDefinition>* options =
        dungeonEvent != nullptr ? &dungeonEvent->options
                                : (globalEvent != nullptr ? &globalEvent->options : nullptr);
    if (options == nullptr || options->empty()) {
        // No event to raise (or one without options, which could never be resolved and would
        // leave the run stuck): the room counts as an ordinary room and the run moves on.
        ApplyExplorationRoom(room, dungeon);
        std::string ignored;
        AdvanceExplorationAfterEvent(ignored);
        return;
    }

    state::ActiveEventState ev;
    ev.eventId = dungeonEvent != nullptr ? dungeonEvent->id : globalEvent->id;
    ev.title = "探索事件: " + (dungeonEvent != nullptr ? dungeonEvent->title : globalEvent->title);
    ev.description =
        room.description + "\n" +
        (dungeonEvent != nullptr ? dungeonEvent->description : globalEvent->description);
    ev.source = "exploration";
    // Tells the resolving side that the floor change is still owed, because
    // TryChooseExplorationRoom returned without making it.
    ev.advanceExplorationAfterResolve = true;
    ev.serial = state::NextEventSerial();
    // Tier 1 adds nothing and tier 3 adds 2, so an option worth 5 becomes 7.
    const int32_t tierBonus = util::SubSaturating(dungeon.rewardTier, 1);
    for (const data::EventOptionDefinition& option : *options) {
        state::EventOptionState o;
        o.label = option.label;
        o.description = option.description;
        o.resourceId = option.resourceId;
        o.hpDelta = option.hpDelta;
        // Amounts of zero or less pass through unchanged, so the bonus can't turn "no reward" into
        // a reward or soften a loss.
        o.resourceAmount = option.resourceAmount > 0
                               ? util::AddSaturating(option.resourceAmount, tierBonus)
                               : option.resourceAmount;
        o.rewards = ToRewardEntries(option.rewards, tierBonus);
        // Penalties get a bonus of 0: a higher tier raises the gains but not the price.
        o.penalties = ToRewardEntries(option.penalties, 0);
        if (globalEvent != nullptr) {
            o.icon = ResolveEventOptionIcon(option);
        }
        ev.options.push_back(std::move(o));
    }
    // Stored once it is complete, with all its options. Nothing pending is lost, as
    // TryChooseExplorationRoom refuses while an event is waiting.
    state_.currentEvent = std::move(ev);
}

}  // namespace kelpmoor::runtime::systems

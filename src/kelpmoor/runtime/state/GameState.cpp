/*
 * Builds a new game's state, numbers events for the process and corrects buff end times after the
 * clock was set back. The functions share no state beyond the serial counter, which lives as long
 * as the process. The buff correction changes the given state in place and reports whether it did.
 */
#include "kelpmoor/runtime/state/GameState.h"

#include <atomic>
#include <limits>

namespace kelpmoor::runtime::state {

GameState GameState::CreateDefault(int32_t defaultHp, const std::vector<std::string>& resourceIds,
                                   const std::vector<std::string>& functionIds,
                                   const std::string& defaultFunctionId) {
    GameState state;
    state.selectedFunctionId = defaultFunctionId;
    state.hp = defaultHp;
    state.maxHp = defaultHp;
    state.baseLevel = 1;
    state.survivalDays = 1;
    state.population = 1;
    state.eventTimer = 60.0f;
    state.questIndex = 1;
    state.pirateNextDay = 20;
    state.pirateWave = 0;
    for (const auto& id : resourceIds) {
        state.resources[id] = 0;
    }
    // The maps enumerate in insertion order, so the order of the ids passed in becomes the order
    // in the state. An id listed twice takes one entry.
    for (const auto& id : functionIds) {
        state.functionLevels[id] = 1;
        state.functionExp[id] = 0;
    }
    for (const char* counter :
         {"salvage_jobs", "explore_runs", "food_cap_hits", "pirate_victories", "pirate_defeats",
          "total_resources_collected", "total_actions_performed"}) {
        state.counters[counter] = 0;
    }
    return state;
}

uint64_t NextEventSerial() {
    static std::atomic<uint64_t> last{0};
    // fetch_add returns the value before the addition, so the first caller gets 1 and 0 stays free
    // to mean "no serial yet". Relaxed order is enough: the callers need distinct numbers, not
    // ordering of other memory.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool HoldBuffsAgainstClockSetBack(GameState& state, int64_t lastSeenUnixSeconds,
                                  int64_t nowUnixSeconds) {
    if (nowUnixSeconds >= lastSeenUnixSeconds) {
        return false;
    }
    bool moved = false;
    for (int64_t* end : {&state.autoWorkBuffUntilUnixSeconds, &state.outputBuffUntilUnixSeconds,
                         &state.expBuffUntilUnixSeconds}) {
        if (*end == 0) {
            continue;  // no buff
        }
        if (*end <= lastSeenUnixSeconds) {
            // Over (or never started) when last seen, and it stays over.
            if (*end > nowUnixSeconds) {
                *end = nowUnixSeconds;
                moved = true;
            }
            continue;
        }
        // now + (end - lastSeen), the left time kept; both steps may leave the 64-bit range
        // for a damaged end or a clock at its limits, and then saturate.
        int64_t left = 0;
        // With last seen 1000, now 400 and an end of 1300, 300 seconds are left and the end
        // becomes 700.
        if (__builtin_sub_overflow(*end, lastSeenUnixSeconds, &left)) {
            left = std::numeric_limits<int64_t>::max();
        }
        int64_t moveTo = 0;
        if (__builtin_add_overflow(nowUnixSeconds, left, &moveTo)) {
            moveTo = std::numeric_limits<int64_t>::max();
        }
        *end = moveTo;
        moved = true;
    }
    return moved;
}

}  // namespace kelpmoor::runtime::state

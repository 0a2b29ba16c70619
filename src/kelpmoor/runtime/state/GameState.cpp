/*
 * Builds the starting state of a new game and numbers events for the whole process.
 */
#include "kelpmoor/runtime/state/GameState.h"

#include <atomic>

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
        // Insertion through the map keeps the order of the given list, and an id listed twice
        // still yields one entry.
        state.resources[id] = 0;
    }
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

// The increment is atomic, so two threads never get the same number; relaxed order is enough
// because no other data is published through it. The first call returns 1, leaving 0 to mean "no
// serial yet".
uint64_t NextEventSerial() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace kelpmoor::runtime::state

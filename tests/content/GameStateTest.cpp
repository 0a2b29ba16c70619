/*
 * Checks the state that GameState::CreateDefault builds from a starting hp, a list of resource
 * ids, a list of function ids and a selected function id. Each test makes its own const state and
 * only reads it, so the tests share nothing and need no order. Together they pin the start values,
 * the iteration order of the maps and the result of a repeated id.
 */
#include "kelpmoor/runtime/state/GameState.h"

#include <gtest/gtest.h>

using kelpmoor::runtime::state::GameState;

namespace kelpmoor::testing {
namespace {

TEST(GameState, NewGameStartsAtDayOneWithFullHp) {
    const GameState s =
        GameState::CreateDefault(100, {"wood", "food"}, {"salvage", "fishing"}, "salvage");
    EXPECT_EQ(s.hp, 100);
    EXPECT_EQ(s.maxHp, 100);
    EXPECT_EQ(s.baseLevel, 1);
    EXPECT_EQ(s.survivalDays, 1);
    EXPECT_EQ(s.population, 1);
    EXPECT_FLOAT_EQ(s.eventTimer, 60.0f);
    EXPECT_EQ(s.pirateNextDay, 20);
    EXPECT_EQ(s.pirateWave, 0);
    EXPECT_EQ(s.questIndex, 1);
    EXPECT_EQ(s.selectedFunctionId, "salvage");
    // The day limits start at -1, below the first day, while the Unix-second limits below start at
    // 0.
    EXPECT_EQ(s.autoWorkUntilDay, -1);
    EXPECT_EQ(s.doubleLootUntilDay, -1);
    EXPECT_EQ(s.doubleExpUntilDay, -1);
    EXPECT_EQ(s.autoWorkBuffUntilUnixSeconds, 0);
    EXPECT_EQ(s.outputBuffUntilUnixSeconds, 0);
    EXPECT_EQ(s.expBuffUntilUnixSeconds, 0);
    EXPECT_FALSE(s.currentEvent.has_value());
    EXPECT_FALSE(s.exploration.active);
    EXPECT_FALSE(s.pirateResult.pending);
    EXPECT_FALSE(s.offlineReward.pending);
    EXPECT_FALSE(s.dead);
}

TEST(GameState, MapsKeepInsertionOrder) {
    const GameState s =
        GameState::CreateDefault(10, {"water", "wood", "food"}, {"plant", "craft"}, "");
    std::vector<std::string> keys;
    for (const auto& [k, v] : s.resources) {
        keys.push_back(k);
        EXPECT_EQ(v, 0);
    }
    // Comparing vectors checks order too: a map sorted by key would give food, water, wood and
    // fail here.
    EXPECT_EQ(keys, (std::vector<std::string>{"water", "wood", "food"}));
    EXPECT_EQ(s.functionLevels.at("plant"), 1);
    EXPECT_EQ(s.functionExp.at("craft"), 0);
    std::vector<std::string> counters;
    for (const auto& [k, v] : s.counters)
        counters.push_back(k);
    // These counters exist from the start although no argument names them, so adding, removing or
    // reordering one means changing this list.
    EXPECT_EQ(counters,
              (std::vector<std::string>{"salvage_jobs", "explore_runs", "food_cap_hits",
                                        "pirate_victories", "pirate_defeats",
                                        "total_resources_collected", "total_actions_performed"}));
}

TEST(GameState, DuplicateResourceIdsLeaveOneEntry) {
    const GameState s = GameState::CreateDefault(100, {"wood", "wood"}, {}, "");
    EXPECT_EQ(s.resources.size(), 1u);
    EXPECT_EQ(s.resources.at("wood"), 0);
    EXPECT_EQ(s.selectedFunctionId, "");
}

}  // namespace
}  // namespace kelpmoor::testing

// The shipped content played by a scripted player for many seeds: every event can be resolved,
// every run ends, and the state stays within its bounds.
#include "RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kelpmoor::testing {
namespace {

// Plays the shipped content for 12 seeds of 4000 frames, one main action a frame, and checks the
// state's bounds after each. The runtime works on the test's own GameState, so the checks read it
// directly. An ASSERT in the helper leaves only the helper, so the loop has to ask HasFatalFailure
// afterwards to stop. The totals at the end make sure that the player really met runs, waves and
// events and did not pass by standing still.
void ExpectStateInBounds(const GameState& s) {
    ASSERT_GE(s.hp, 0);
    ASSERT_LE(s.hp, s.maxHp);
    for (const auto& [id, amount] : s.resources) {
        ASSERT_GE(amount, 0) << id;
    }
    for (const auto& [key, value] : s.counters) {
        ASSERT_GE(value, 0) << key;
    }
    if (s.exploration.active) {
        ASSERT_LE(s.exploration.rooms.size(), 3u);
        ASSERT_GE(s.exploration.currentFloor, 1);
        ASSERT_LE(s.exploration.currentFloor, s.exploration.maxFloors);
    }
    if (s.currentEvent.has_value()) {
        ASSERT_FALSE(s.currentEvent->options.empty());
    }
}

TEST(FeaturesContent, AScriptedPlayerGetsThroughTheShippedContent) {
    ConfigRepository config(std::string(KELPMOOR_ASSETS_DIR) + "/StreamingAssets");
    config.LoadAll();
    int32_t totalRuns = 0;
    int32_t totalWaves = 0;
    int32_t totalEvents = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        GameState state = CreateNewGameState(config);
        // Every dungeon open from the start, so that all of them are walked.
        int32_t exploreLevel = 1;
        for (const auto& d : config.ExplorationDungeons()) {
            exploreLevel = std::max(exploreLevel, d.unlockLevel);
        }
        state.functionLevels["explore"] = exploreLevel;
        for (const auto& b : config.Buildings()) {
            state.buildings[b.id] = true;
        }
        platform::ManualClock clock;
        platform::SeededRandom random(seed);
        GameplayRuntime rt(config, state, clock, random);
        std::string fb;
        const auto dungeons = rt.GetUnlockedDungeons();
        ASSERT_EQ(dungeons.size(), config.ExplorationDungeons().size());

        for (int frame = 0; frame < 4000; ++frame) {
            // A fall is lifted before anything else, since ticks move nothing for a fallen
            // survivor and the rest of the frames would be idle.
            if (state.dead) {
                ASSERT_TRUE(rt.TryRebirthAfterFailure(fb));
            }
            if (rt.HasPendingEvent()) {
                const int32_t best = rt.GetBestCurrentEventOptionIndex();
                ASSERT_GE(best, 0);
                // Every third frame takes the best option and the others a random one, so that
                // options the rating passes over are played too. The result of the call is not
                // checked, because the event must be gone whichever option was picked.
                const int32_t pick =
                    frame % 3 == 0 ? best
                                   : random.NextInt(0, 100) %
                                         static_cast<int32_t>(rt.CurrentEvent()->options.size());
                rt.TryResolveCurrentEvent(pick, fb);
                ++totalEvents;
                ASSERT_FALSE(rt.HasPendingEvent());
            } else if (state.exploration.active) {
                ASSERT_FALSE(state.exploration.rooms.empty());
                rt.TryChooseExplorationRoom(
                    random.NextInt(0, static_cast<int32_t>(state.exploration.rooms.size())), fb);
            } else if (frame % 40 == 0) {
                // Keep the stores stocked so that runs can be paid for.
                rt.FillAllResourcesToCapacity();
                // Reached only with no event and no run open, so a busy multiple of 40 passes and
                // a later one starts the run. With 3 dungeons, frames 0, 40, 80 and 120 would pick
                // 0, 1, 2 and 0.
                rt.TryStartExploration(
                    dungeons[static_cast<size_t>(frame / 40) % dungeons.size()]->id, fb);
            } else {
                rt.Tick(10.0f);
            }
            if (rt.HasPendingPirateResult()) {
                ++totalWaves;
                rt.ResolvePirateResultAcknowledged();
            }
            ExpectStateInBounds(state);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
        }
        totalRuns += rt.GetCounter("explore_runs");
        EXPECT_GT(rt.GetDistinctEventSeenCount(), 0);
        EXPECT_GT(rt.GetDistinctDungeonClearedCount(), 0);
        EXPECT_GT(state.survivalDays, 20);
    }
    EXPECT_GT(totalRuns, 100);
    EXPECT_GT(totalWaves, 50);
    EXPECT_GT(totalEvents, 1000);
}

}  // namespace
}  // namespace kelpmoor::testing

// The runtime over the content the game ships: it builds, and weeks of play keep the state
// within its invariants.
#include "RuntimeFixture.h"

#include <gtest/gtest.h>

namespace kelpmoor::testing {
namespace {

// The asset path macro is a string literal that joins the subfolder at compile time, so the build
// decides which content is tested.
ConfigRepository LoadShipped() {
    ConfigRepository config(KELPMOOR_ASSETS_DIR "/StreamingAssets");
    config.LoadAll();
    return config;
}

// A fatal ASSERT leaves only this helper, not the test that called it. The caller must look at
// HasFatalFailure after the call, or its loop would run on with a broken state.
void ExpectInvariants(GameplayRuntime& runtime, const GameState& state, int frame) {
    ASSERT_GE(state.hp, 0) << "frame " << frame;
    ASSERT_LE(state.hp, state.maxHp) << "frame " << frame;
    if (state.dead) {
        ASSERT_EQ(state.hp, 0) << "frame " << frame;
    }
    ASSERT_LE(state.activeJobs.size(), 1u) << "frame " << frame;
    ASSERT_LE(state.logs.size(), GameplayRuntime::MaxLogCount);
    for (const auto& [id, amount] : state.resources) {
        ASSERT_GE(amount, 0) << id << " frame " << frame;
        ASSERT_LE(amount, runtime.GetResourceCapacity(id)) << id << " frame " << frame;
    }
    for (const auto& [key, value] : state.counters) {
        ASSERT_GE(value, 0) << key;
    }
    ASSERT_GE(state.dayTimer, 0.0f);
}

TEST(ShippedContent, BuildsARuntimeForANewGame) {
    const ConfigRepository config = LoadShipped();
    GameState state = CreateNewGameState(config);
    platform::ManualClock clock;
    platform::SeededRandom random(7);
    GameplayRuntime runtime(config, state, clock, random);
    EXPECT_EQ(state.maxHp, config.GlobalBalance().defaultHp);
    EXPECT_EQ(state.hp, state.maxHp);
    EXPECT_TRUE(state.activeJobs.empty());
    EXPECT_TRUE(state.logs.empty());
    for (const auto& function : config.Functions()) {
        for (const auto* job : runtime.GetJobsForFunction(function.id)) {
            const float interval = runtime.GetAdjustedInterval(*job);
            EXPECT_GE(interval, 2.0f) << job->id;
            EXPECT_LE(interval, 6.0f) << job->id;
        }
    }
}

// Two weeks of frames at 60 fps with auto-work on, resolving events by their recommended option
// and rebirthing after a fall: nothing leaves its range.
TEST(ShippedContent, TwoWeeksOfAutoWorkKeepTheStateInRange) {
    const ConfigRepository config = LoadShipped();
    GameState state = CreateNewGameState(config);
    platform::ManualClock clock;
    platform::SeededRandom random(2024);
    GameplayRuntime runtime(config, state, clock, random);
    // The loop hands frame time to Tick and does not move the manual clock itself, so a buff end
    // ten million seconds ahead, about 115 days, keeps auto-work on for the run.
    state.autoWorkBuffUntilUnixSeconds = clock.UnixSeconds() + 10'000'000;
    // The cast cuts one day to whole frames before the 14 is applied: a 90.5 second day would give
    // 5430 frames, 76020 in all.
    const int frames = static_cast<int>(config.GlobalBalance().dayDurationSeconds * 60.0f) * 14;
    std::string feedback;
    int rebirths = 0;
    for (int frame = 0; frame < frames; ++frame) {
        runtime.Tick(1.0f / 60.0f);
        // An event is answered only on every 600th frame, ten seconds of play, so it can stay
        // pending while the rest of the runtime goes on. A negative recommended index becomes
        // option 0.
        if (state.currentEvent.has_value() && frame % 600 == 0) {
            runtime.TryResolveCurrentEvent(std::max(0, runtime.GetBestCurrentEventOptionIndex()),
                                           feedback);
        }
        // Rebirth comes before the invariant check, so the ranges are checked on the reborn state,
        // not on the fallen one.
        if (state.dead) {
            ASSERT_TRUE(runtime.TryRebirthAfterFailure(feedback));
            ++rebirths;
        }
        ExpectInvariants(runtime, state, frame);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    EXPECT_GE(state.survivalDays, 15);
    EXPECT_GT(runtime.TotalPerformedActions(), 100);
    EXPECT_GT(state.baseLevel, 1);
    RecordProperty("rebirths", rebirths);
}

}  // namespace
}  // namespace kelpmoor::testing

/*
 * Exercises the two placeholder services, which answer their callers before the call returns. The
 * ad test pairs the service with a usage limiter, so it can check that a denied request clears the
 * limiter's pending message and leaves the stored play count alone. The leaderboard tests look at
 * the empty answer to a fetch and at the snapshot built from a game state. Null callbacks are
 * passed to both services and must be tolerated.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kelpmoor/services/ads/PlaceholderRewardedAdService.h"
#include "kelpmoor/services/leaderboard/PlaceholderLeaderboardService.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace kelpmoor::testing {
namespace {

using platform::LogCapture;
using namespace kelpmoor::runtime::services;

TEST(PlaceholderRewardedAdService, DeniesEveryPlacementAtOnceAndNamesIt) {
    struct Case {
        int32_t value;
        const char* name;
    };
    // The value 9 has no name to print, so the log line is expected to carry its digits instead.
    const std::vector<Case> cases = {
        {0, "EnergyBuff"},        {1, "Rebirth"},      {2, "PirateReverse"}, {3, "OfflineTriple"},
        {4, "ActivatePrivilege"}, {5, "RewardDouble"}, {6, "ResourceFill"},  {9, "9"},
    };
    platform::PreferenceStore store("");
    platform::ManualClock clock;
    RewardedAdUsageLimiter limiter(store, clock);
    PlaceholderRewardedAdService service(&limiter);
    for (const Case& c : cases) {
        LogCapture capture;
        std::string message;
        // The round needs an accepted play first, because the cooldown it starts is what makes the
        // next attempt fail.
        ASSERT_TRUE(limiter.TryReservePlay(message));
        clock.AdvanceSeconds(1);
        ASSERT_FALSE(limiter.TryReservePlay(message));  // leaves a block message pending
        // Read after the reservation, so the comparison below shows that the denied request
        // neither takes a play nor gives one back.
        const int32_t count = store.GetInt(RewardedAdUsageLimiter::CountKey);
        int calls = 0;
        // Starts true so that the check fails if the callback does not write false.
        bool rewarded = true;
        service.ShowRewardedAd(static_cast<RewardAdPlacement>(c.value), [&](bool r) {
            ++calls;
            rewarded = r;
        });
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_FALSE(rewarded) << c.name;
        EXPECT_EQ(
            capture.Lines(),
            std::vector<std::string>{std::string("[PlaceholderRewardedAdService] Reward denied "
                                                 "outside Editor. placement=") +
                                     c.name})
            << c.name;
        EXPECT_FALSE(limiter.HasPendingBlockMessage()) << c.name;
        EXPECT_EQ(store.GetInt(RewardedAdUsageLimiter::CountKey), count) << c.name;
        // With the one second above this makes 61 seconds since the reservation, past the
        // 60-second cooldown, so the next round can reserve. Eight rounds stay below the daily
        // limit of fifteen.
        clock.AdvanceSeconds(60);
    }
    int calls = 0;
    service.ShowRebirthAd([&](bool) { ++calls; });
    service.ShowRewardDoubleAd([&](bool) { ++calls; });
    service.ShowRewardedAd(RewardAdPlacement::EnergyBuff, nullptr);
    EXPECT_EQ(calls, 2);
}

TEST(PlaceholderLeaderboardService, FetchAnswersAtOnceWithNothingAndANullCallbackIsFine) {
    PlaceholderLeaderboardService service;
    int calls = 0;
    // Any value but zero works here: it shows that the zero below came from the callback.
    size_t entries = 99;
    service.FetchTop("survival_days", 20, [&](const std::vector<LeaderboardEntry>& list) {
        ++calls;
        entries = list.size();
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(entries, 0u);
    service.FetchTop("survival_days", 20, nullptr);
}

TEST(PlaceholderLeaderboardService, TheSnapshotCountsOnlyUnlockedAchievements) {
    struct Case {
        std::vector<std::pair<std::string, bool>> achievements;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {{}, 0},
        {{{"first_day", false}, {"first_build", false}}, 0},
        {{{"first_day", true}, {"first_build", false}, {"sailor", true}}, 2},
    };
    for (const Case& c : cases) {
        kelpmoor::runtime::state::GameState state;
        state.survivalDays = 12;
        state.baseLevel = 4;
        for (const auto& [id, unlocked] : c.achievements) {
            state.achievements[id] = unlocked;
        }
        PlaceholderLeaderboardService service;
        UploadLeaderboardSnapshot(service, state);
        // Fatal on failure because the lines below dereference the snapshot.
        ASSERT_TRUE(service.LastSnapshot());
        EXPECT_EQ(service.LastSnapshot()->survivalDays, 12);
        EXPECT_EQ(service.LastSnapshot()->baseLevel, 4);
        EXPECT_EQ(service.LastSnapshot()->achievementCount, c.expected);
    }
}

}  // namespace

}  // namespace kelpmoor::testing

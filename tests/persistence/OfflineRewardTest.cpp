/*
 * Checks how a reward for time away is worked out at load and paid out on a claim.
 * BuildOfflineReward turns a save stamp into entries of capacity x ratio x seconds / 10800, raised
 * by a running buff, rounded up and cut to the free room. ToGameState does this only when no
 * reward is pending, and TryClaimOfflineReward later adds the entries to the stores, reports them
 * and clears the reward. Expected amounts rest on the capacities and order of SmallContent and on
 * a manual clock fixed at kNowUnix, so changing either shifts many numbers here.
 */
#include "SaveFixture.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelpmoor::testing {
namespace {

using platform::ManualClock;
using runtime::state::OfflineRewardEntryState;
using runtime::state::OfflineRewardState;
using runtime::systems::GameplayRuntime;
using Rewards = std::vector<OfflineRewardEntryState>;

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// Every entry at baseLevel 1 without buildings: core capacity 100, advanced 40.
Rewards AllNine(int32_t core, int32_t advanced) {
    // Order matters, because tests compare whole vectors: the core resources come first, then the
    // advanced ones.
    Rewards out;
    for (const char* id : {"wood", "plastic", "metal", "food", "water", "rope"}) {
        out.push_back({id, core});
    }
    for (const char* id : {"cloth", "tools", "parts"}) {
        out.push_back({id, advanced});
    }
    return out;
}

struct OfflineCase {
    const char* name;
    // There are 10,000,000 ticks to a second. A stamp one tick later than 300 seconds ago is still
    // too recent, because the full five minutes have not passed.
    int64_t savedAtTicks;
    std::function<void(GameState&)> setup;
    std::optional<int32_t> elapsed;  // nullopt: no reward
    Rewards rewards;
};

// GoogleTest finds this overload through the type's namespace and uses it in failure output;
// without it the struct would be dumped as raw bytes.
void PrintTo(const OfflineCase& c, std::ostream* os) {
    *os << c.name;
}

GameState EmptyStores(const ConfigRepository& config) {
    // The keys stay in place with amount 0, so the whole capacity is free. Cases that want a
    // missing key erase it themselves.
    GameState s = CreateNewGameState(config);
    for (auto it = s.resources.begin(); it != s.resources.end(); ++it) {
        it.value() = 0;
    }
    return s;
}

const std::vector<OfflineCase>& Cases() {
    // The base amounts are 100 x 0.3 = 30 and 40 x 0.15 = 6 for the full 10800 seconds. After 600
    // seconds they are 1.67 and 0.33, rounded up to 2 and 1; after 300 seconds both come to 1.
    // Longer absences count as 10800, so even a stamp of 1 gives the ordinary full reward.
    static const std::vector<OfflineCase> cases = {
        {"UnderFiveMinutesGivesNothing", TicksSecondsAgo(299), nullptr, std::nullopt, {}},
        {"FiveMinutesGivesAShare", TicksSecondsAgo(300), nullptr, 300, AllNine(1, 1)},
        {"JustUnderFiveMinutesInTicksGivesNothing",
         TicksSecondsAgo(300) + 1,
         nullptr,
         std::nullopt,
         {}},
        {"ThreeHoursGiveTheFullShare", TicksSecondsAgo(10800), nullptr, 10800, AllNine(30, 6)},
        {"FiveHoursAreCappedAtThree", TicksSecondsAgo(5 * 3600), nullptr, 10800, AllNine(30, 6)},
        {"AdvancedShareAfterTenMinutesRoundsUp", TicksSecondsAgo(600), nullptr, 600, AllNine(2, 1)},
        {"HeldAmountsLeaveOnlyTheFreeRoom",
         TicksSecondsAgo(10800),
         [](GameState& s) {
             // Wood has 10 free, less than its share of 30, and cloth has 40 - 37 = 3 free, less
             // than 6. Plastic and metal have no room and get no entry at all, not an entry of 0.
             s.resources["wood"] = 90;
             s.resources["plastic"] = 100;
             s.resources["metal"] = 250;  // above capacity: no room
             s.resources["cloth"] = 37;
             s.resources.erase("rope");  // missing counts as 0
         },
         10800,
         {{"wood", 10},
          {"food", 30},
          {"water", 30},
          {"rope", 30},
          {"cloth", 3},
          {"tools", 6},
          {"parts", 6}}},
        {"RunningOutputBuffMultipliesEveryEntryWithinTheRoom",
         TicksSecondsAgo(10800),
         [](GameState& s) {
             // One second left at load is enough for the buff to apply to the whole span. The
             // factor works out as 2.1: 30 becomes 63, and 6 becomes 12.6, rounded up to 13. Wood
             // would also get 63 but has only 50 free.
             s.outputBuffUntilUnixSeconds = kNowUnix + 1;
             s.outputBuffAdCount = 1;
             s.expBuffAdCount = 0;
             s.resources["wood"] = 50;
         },
         10800,
         {{"wood", 50},
          {"plastic", 63},
          {"metal", 63},
          {"food", 63},
          {"water", 63},
          {"rope", 63},
          {"cloth", 13},
          {"tools", 13},
          {"parts", 13}}},
        {"BuffEndedAtLoadDoesNotMultiply", TicksSecondsAgo(10800),
         [](GameState& s) {
             // A buff that ends exactly at load time is already over, whatever its ad count, even
             // though it ran during the absence.
             s.outputBuffUntilUnixSeconds = kNowUnix;
             s.outputBuffAdCount = 5;
         },
         10800, AllNine(30, 6)},
        {"CapacityFollowsLevelAndBuildings", TicksSecondsAgo(10800),
         [](GameState& s) {
             // The shares are then 175 x 0.3 = 52.5, rounded up to 53, and 75 x 0.15 = 11.25,
             // rounded up to 12.
             s.baseLevel = 3;                // 100 + 2 x 20 = 140; 40 + 2 x 10 = 60
             s.buildings["storage"] = true;  // x 1.25: 175 and 75
         },
         10800, AllNine(53, 12)},
        {"UnbuiltBuildingAddsNoCapacity", TicksSecondsAgo(10800),
         [](GameState& s) { s.buildings["storage"] = false; }, 10800, AllNine(30, 6)},
        {"FullStoresGiveNoReward",
         TicksSecondsAgo(10800),
         [](GameState& s) {
             // 1000 is above every capacity here, so no entry is produced, and the result is no
             // reward instead of an empty one.
             for (auto it = s.resources.begin(); it != s.resources.end(); ++it) {
                 it.value() = 1000;
             }
         },
         std::nullopt,
         {}},
        {"HugeLevelFromADamagedFileSaturates", TicksSecondsAgo(10800),
         [](GameState& s) { s.baseLevel = std::numeric_limits<int32_t>::max(); }, 10800,
         AllNine(644245120, 322122560)},
        {"NegativeLevelCountsAsOne", TicksSecondsAgo(10800),
         [](GameState& s) { s.baseLevel = std::numeric_limits<int32_t>::min(); }, 10800,
         AllNine(30, 6)},
        {"NoStampGivesNothing", 0, nullptr, std::nullopt, {}},
        {"NegativeStampGivesNothing", -5, nullptr, std::nullopt, {}},
        {"LowestStampGivesNothing", kInt64Min, nullptr, std::nullopt, {}},
        {"StampInTheFutureGivesNothing", kNowTicks + 10000000LL * 3600, nullptr, std::nullopt, {}},
        {"HighestStampGivesNothing", kInt64Max, nullptr, std::nullopt, {}},
        {"StampAtNowGivesNothing", kNowTicks, nullptr, std::nullopt, {}},
        {"StampFromTheYearOneIsCapped", 1, nullptr, 10800, AllNine(30, 6)},
    };
    // In the huge-level case both capacities stop at the int32 maximum, which becomes 2^31 as a
    // float. Times 0.3f that is 644245120, not 644245094, because floats of that size are 64
    // apart; 0.15f gives half. For the lowest stamp, now minus kInt64Min would not fit in int64_t,
    // so that case covers overflow too.
    return cases;
}

class OfflineRewardBuildTest : public ::testing::TestWithParam<OfflineCase> {};

TEST_P(OfflineRewardBuildTest, ComputesTheReward) {
    const OfflineCase& c = GetParam();
    ConfigRepository config{SmallContent()};
    ManualClock clock{kNowUnix};
    GameState state = EmptyStores(config);
    if (c.setup) {
        c.setup(state);
    }
    const auto reward = SaveRepository::BuildOfflineReward(config, state, c.savedAtTicks, clock);
    // Once this holds, a reward implies that c.elapsed is set, so it can be dereferenced below.
    ASSERT_EQ(reward.has_value(), c.elapsed.has_value());
    if (reward) {
        EXPECT_TRUE(reward->pending);
        EXPECT_EQ(reward->elapsedSeconds, *c.elapsed);
        EXPECT_EQ(reward->rewards, c.rewards);
    }
}

// GoogleTest accepts only unique alphanumeric names here, which is why the case names have no
// spaces.
INSTANTIATE_TEST_SUITE_P(Cases, OfflineRewardBuildTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OfflineReward, SingleEntriesFollowTheStatedArithmetic) {
    ConfigData data = SmallContent();
    data.resources.erase(data.resources.begin() + 5);  // no "rope" in this content
    ConfigRepository config{data};
    GameState state = EmptyStores(config);
    struct Case {
        const char* id;
        float ratio;
        int32_t seconds;
        float multiplier;
        std::optional<int32_t> amount;
    };
    // Cloth for 600 seconds is 40 x 0.15 / 18 = 0.33, rounded up to 1, and a single second of wood
    // still gives 1. A multiplier of 0.5 counts as 1, so it cannot shrink a reward. A zero ratio
    // or an id absent from the content adds no entry.
    const std::vector<Case> cases = {
        {"wood", 0.3f, 10800, 1.0f, 30},
        {"cloth", 0.15f, 600, 1.0f, 1},
        {"wood", 0.3f, 10800, 2.1f, 63},
        {"wood", 0.3f, 10800, 0.5f, 30},
        {"wood", 0.3f, 1, 1.0f, 1},
        {"wood", 0.0f, 10800, 1.0f, std::nullopt},
        {"rope", 0.3f, 10800, 1.0f, std::nullopt},
        {"pearl", 0.3f, 10800, 1.0f, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " x" + std::to_string(c.multiplier));
        OfflineRewardState reward;
        SaveRepository::TryAddOfflineRewardEntry(config, state, reward, c.id, c.ratio, c.seconds,
                                                 c.multiplier);
        if (c.amount) {
            EXPECT_EQ(reward.rewards, (Rewards{{c.id, *c.amount}}));
        } else {
            EXPECT_TRUE(reward.rewards.empty());
        }
    }
}

TEST(OfflineReward, CapacityMatchesTheRuntimeRule) {
    ConfigData data = SmallContent();
    // Capacity is calculated in two places, and this test only requires them to agree. The extra
    // passives raise one resource, lower another and add a bonus of a different kind, so a rule
    // applied on one side alone shows up as a difference.
    data.buildings[0].passives.push_back({"capacity_bonus", "wood", 0, 0.125f});
    data.buildings[0].passives.push_back({"capacity_bonus", "food", 0, -0.5f});
    data.buildings[0].passives.push_back({"output_bonus", "", 0, 3.0f});
    ConfigRepository config{data};
    ManualClock clock{kNowUnix};
    platform::SeededRandom random;
    for (int32_t level : {1, 2, 3, 7, 50}) {
        for (bool built : {false, true}) {
            GameState state = CreateNewGameState(config);
            state.baseLevel = level;
            state.buildings["storage"] = built;
            GameplayRuntime runtime(config, state, clock, random);
            for (const auto& r : config.Resources()) {
                SCOPED_TRACE(r.id + " level " + std::to_string(level));
                EXPECT_EQ(SaveRepository::GetResourceCapacity(config, state, r.id, r.baseCapacity,
                                                              r.capacityPerLevel),
                          runtime.GetResourceCapacity(r.id));
            }
        }
    }
}

TEST(OfflineReward, LoadComputesOnlyWhenNothingIsPending) {
    ConfigRepository config{SmallContent()};
    ManualClock clock{kNowUnix};
    SaveRepository repo("/unused", clock);

    SaveData data = SaveRepository::FromGameState(EmptyStores(config), clock);
    // Moving the stamp back stands in for the absence; the clock itself stays put.
    data.savedAtTicks = TicksSecondsAgo(3 * 3600);
    GameState fresh = SaveRepository::ToGameState(config, data, clock);
    EXPECT_TRUE(fresh.offlineReward.pending);
    EXPECT_EQ(fresh.offlineReward.rewards, AllNine(30, 6));

    // An unclaimed reward survives the next save and load unchanged, however long the gap.
    SaveData again = SaveRepository::FromGameState(fresh, clock);
    // Half an hour would earn a reward of its own, with 100 x 0.3 / 6 = 5 wood. Seeing 30 and
    // 10800 afterwards shows that the pending reward was neither recalculated nor added to.
    again.savedAtTicks = TicksSecondsAgo(1800);
    GameState kept = SaveRepository::ToGameState(config, again, clock);
    EXPECT_TRUE(kept.offlineReward.pending);
    EXPECT_EQ(kept.offlineReward.elapsedSeconds, 10800);
    EXPECT_EQ(kept.offlineReward.rewards, AllNine(30, 6));

    // This data was taken before any reward existed, so nothing is pending, and 60 seconds is
    // below the minimum.
    data.savedAtTicks = TicksSecondsAgo(60);
    GameState none = SaveRepository::ToGameState(config, data, clock);
    EXPECT_FALSE(none.offlineReward.pending);
    EXPECT_TRUE(none.offlineReward.rewards.empty());
}

class OfflineClaimTest : public ::testing::Test {
  protected:
    void Build(Rewards rewards, std::function<void(GameState&)> setup = nullptr) {
        // Setup runs last on the state, so it can replace the reward, and before the runtime is
        // created. Tests may call Build repeatedly; the recorded lists are not cleared here.
        state = EmptyStores(config);
        state.offlineReward = {true, 3600, std::move(rewards)};
        if (setup) {
            setup(state);
        }
        runtime = std::make_unique<GameplayRuntime>(config, state, clock, random);
        feedbackSub = runtime->FeedbackIssued.Subscribe(
            [this](const std::string& m) { feedbacks.push_back(m); });
        gainSub = runtime->ResourceGained.Subscribe(
            [this](const runtime::systems::ResourceGainNotice& n) {
                gains.push_back(n.ResourceId() + ":" + std::to_string(n.Amount()) + "@" +
                                n.SourceAnchorId());
            });
    }

    ConfigRepository config{SmallContent()};
    ManualClock clock{kNowUnix};
    platform::SeededRandom random;
    // The runtime works on this very object, which is how tests see the effects of a claim. It is
    // declared before the runtime so that it is destroyed after it.
    GameState state;
    std::unique_ptr<GameplayRuntime> runtime;
    std::vector<std::string> feedbacks;
    std::vector<std::string> gains;
    runtime::systems::Signal<const std::string&>::Subscription feedbackSub;
    runtime::systems::Signal<const runtime::systems::ResourceGainNotice&>::Subscription gainSub;
};

TEST_F(OfflineClaimTest, MessagesFollowTheMultiplierAndWhatWasGained) {
    struct Case {
        const char* name;
        int32_t multiplier;
        Rewards rewards;
        int32_t woodHeld;
        const char* message;
        int32_t woodAfter;
    };
    // Messages list what was actually gained. Tripling 30 wood offers 90, but with 40 held only 60
    // fit, so the text says +60 and the store ends at 100. Multipliers of 0 and below act as 1.
    // With full stores the claim still succeeds and uses up the reward, and the message has no
    // list.
    const std::vector<Case> cases = {
        {"plain", 1, {{"wood", 10}, {"tools", 2}}, 0, "已领取离线奖励: 木材+10 工具+2", 10},
        {"zero counts as plain", 0, {{"wood", 10}}, 0, "已领取离线奖励: 木材+10", 10},
        {"negative counts as plain", -4, {{"wood", 10}}, 0, "已领取离线奖励: 木材+10", 10},
        {"tripled within capacity",
         3,
         {{"wood", 30}, {"cloth", 6}},
         0,
         "离线奖励 x3 领取: 木材+90 布料+18",
         90},
        {"tripled but capped", 3, {{"wood", 30}}, 40, "离线奖励 x3 领取: 木材+60", 100},
        {"doubled", 2, {{"wood", 5}}, 0, "离线奖励 x2 领取: 木材+10", 10},
        {"plain with full stores", 1, {{"wood", 10}}, 100, "已领取离线奖励。", 100},
        {"tripled with full stores", 3, {{"wood", 10}}, 100, "离线奖励已 x3 领取。", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        feedbacks.clear();
        Build(c.rewards, [&](GameState& s) { s.resources["wood"] = c.woodHeld; });
        std::string feedback;
        EXPECT_TRUE(runtime->TryClaimOfflineReward(c.multiplier, feedback));
        EXPECT_EQ(feedback, c.message);
        EXPECT_EQ(feedbacks, (std::vector<std::string>{c.message}));
        EXPECT_EQ(state.logs.back(), c.message);
        EXPECT_EQ(state.resources["wood"], c.woodAfter);
        EXPECT_FALSE(state.offlineReward.pending);
        EXPECT_EQ(state.offlineReward.elapsedSeconds, 0);
        EXPECT_TRUE(state.offlineReward.rewards.empty());
        EXPECT_FALSE(runtime->HasPendingOfflineReward());
    }
}

TEST_F(OfflineClaimTest, GainsFlyFromTheWorkerAndASecondClaimIsRefused) {
    // The entry without an id and the one with amount 0 are skipped, so the counter ends at 4 x 3
    // + 1 x 3 = 15.
    Build({{"wood", 4}, {"", 3}, {"food", 0}, {"parts", 1}});
    std::string feedback;
    ASSERT_TRUE(runtime->TryClaimOfflineReward(3, feedback));
    EXPECT_EQ(gains, (std::vector<std::string>{"wood:12@workerHead", "parts:3@workerHead"}));
    EXPECT_EQ(state.counters["total_resources_collected"], 15);

    feedbacks.clear();
    EXPECT_FALSE(runtime->TryClaimOfflineReward(3, feedback));
    EXPECT_EQ(feedback, "当前没有可领取的离线收益");
    EXPECT_TRUE(feedbacks.empty()) << "a refusal raises nothing";
}

TEST_F(OfflineClaimTest, NothingPendingIsRefused) {
    struct Case {
        const char* name;
        OfflineRewardState reward;
    };
    // Both conditions are needed for a claim: the pending flag and at least one entry.
    const std::vector<Case> cases = {
        {"not pending", {false, 600, {{"wood", 3}}}},
        {"pending without entries", {true, 600, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build({}, [&](GameState& s) { s.offlineReward = c.reward; });
        // The old text shows that a refusal overwrites the caller's string.
        std::string feedback = "stale";
        EXPECT_FALSE(runtime->TryClaimOfflineReward(1, feedback));
        EXPECT_EQ(feedback, "当前没有可领取的离线收益");
        EXPECT_EQ(state.resources["wood"], 0);
    }
}

}  // namespace
}  // namespace kelpmoor::testing

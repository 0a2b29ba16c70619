// Construction, repair of loaded states, the log, counters and the event signal.
#include "RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace kelpmoor::testing {
namespace {

using runtime::systems::RuntimeConstructionError;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One way to make a lookup key appear twice: corrupt changes the configuration, and id is the key
// the exception must name.
struct DuplicateCase {
    const char* name;
    std::function<void(ConfigData&)> corrupt;
    const char* id;
};

class DuplicateKeys : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateKeys, FailConstructionNamingTheId) {
    Shelter s;
    // The data is damaged before Build because the duplicate check is part of constructing the
    // runtime.
    GetParam().corrupt(s.data);
    // Caught by hand instead of with EXPECT_THROW because the message is examined too. An
    // exception of another type would escape the handler and still fail the test.
    try {
        s.Build();
        FAIL() << "construction should fail";
    } catch (const RuntimeConstructionError& e) {
        // The quotes belong to the searched text, so a longer id that merely contains this one
        // would not match.
        EXPECT_THAT(e.what(), HasSubstr(std::string("\"") + GetParam().id + "\""));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, DuplicateKeys,
    ::testing::Values(
        DuplicateCase{"resource",
                      [](ConfigData& d) { d.resources.push_back(Resource("water", "水")); },
                      "water"},
        DuplicateCase{"function",
                      [](ConfigData& d) { d.functions.push_back(Function("plant", "种")); },
                      "plant"},
        DuplicateCase{
            "job", [](ConfigData& d) { d.jobs.push_back(Job("scout", "explore", "侦察二", 3.0f)); },
            "scout"},
        DuplicateCase{"dungeon",
                      [](ConfigData& d) {
                          // Sets up exactly two entries with the same id, whereas the resource,
                          // function and job rows add a second entry beside one the fixture
                          // already has.
                          d.explorationDungeons.resize(2);
                          d.explorationDungeons[0].id = "reef";
                          d.explorationDungeons[1].id = "reef";
                      },
                      "reef"},
        DuplicateCase{"achievement",
                      [](ConfigData& d) {
                          d.achievements.resize(2);
                          d.achievements[0].id = "first_day";
                          d.achievements[1].id = "first_day";
                      },
                      "first_day"},
        DuplicateCase{"privilege",
                      [](ConfigData& d) {
                          d.privileges.resize(2);
                          d.privileges[0].id = "vip";
                          d.privileges[1].id = "vip";
                      },
                      "vip"},
        DuplicateCase{"buildingJob",
                      [](ConfigData& d) {
                          // The building's own id is new. The clash is in the job that builds it,
                          // because buildings are also looked up by that job and it may lead to
                          // one building only.
                          d.buildings.push_back(Building("raft2", "第二木筏", "build_raft"));
                      },
                      "build_raft"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Construction, BuildingsWithoutJobAndRoomsWithoutDungeonAreAccepted) {
    Shelter s;
    // An empty job id is not treated as a lookup key, so two buildings without a job do not count
    // as duplicates.
    s.data.buildings.push_back(Building("statue", "雕像", ""));
    s.data.buildings.push_back(Building("statue2", "雕像二", ""));
    // Both rooms share an id and name no dungeon, and construction must still accept them.
    s.data.explorationRooms.resize(2);
    s.data.explorationRooms[0].id = "loose";
    s.data.explorationRooms[1].id = "loose";
    EXPECT_NO_THROW(s.Build());
}

// Map content as ordered pairs before and after migration; the order is part of the expectation.
struct MigrationCase {
    const char* name;
    std::vector<std::pair<std::string, int32_t>> before;
    std::vector<std::pair<std::string, int32_t>> after;
};

class FunctionMigration : public ::testing::TestWithParam<MigrationCase> {};

TEST_P(FunctionMigration, LargerValueSurvivesUnderPlant) {
    runtime::state::OrderedMap<int32_t> values;
    for (const auto& [k, v] : GetParam().before) {
        values[k] = v;
    }
    GameplayRuntime::MigrateFunctionDictionary(values);
    // Copied into a vector so that the comparison covers the order of the entries as well as their
    // values.
    std::vector<std::pair<std::string, int32_t>> after;
    for (const auto& [k, v] : values) {
        after.emplace_back(k, v);
    }
    EXPECT_EQ(after, GetParam().after);
}

// The old key "planting" is folded into "plant" and the larger value wins: 3 against 2 keeps 3, 1
// against 4 keeps 4. In the third row "plant" ends up last although "planting" stood in the
// middle, so the old entry is removed and a new one appended.
INSTANTIATE_TEST_SUITE_P(
    Levels, FunctionMigration,
    ::testing::Values(
        MigrationCase{"legacyHigher", {{"planting", 3}, {"plant", 2}}, {{"plant", 3}}},
        MigrationCase{"currentHigher", {{"planting", 1}, {"plant", 4}}, {{"plant", 4}}},
        MigrationCase{"onlyLegacy",
                      {{"salvage", 2}, {"planting", 5}, {"expand", 1}},
                      {{"salvage", 2}, {"expand", 1}, {"plant", 5}}},
        MigrationCase{"nothingToDo", {{"salvage", 2}}, {{"salvage", 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Construction, MigratesStateFunctionIds) {
    Shelter s;
    // Without the fixture's own "plant" level, the 3 found there afterwards can only come from the
    // old key.
    s.state.functionLevels.erase("plant");
    s.state.functionLevels["planting"] = 3;
    s.state.functionExp["planting"] = 7;
    s.state.selectedFunctionId = "planting";
    s.Build();
    EXPECT_EQ(s.state.selectedFunctionId, "plant");
    EXPECT_EQ(s.state.functionLevels.count("planting"), 0u);
    EXPECT_EQ(s.state.functionLevels.at("plant"), 3);
    EXPECT_EQ(s.state.functionExp.at("plant"), 7);
}

TEST(Construction, NormalizeFunctionIdOnlyRenamesPlanting) {
    EXPECT_EQ(GameplayRuntime::NormalizeFunctionId("planting"), "plant");
    // Ids that are not recognized pass through unchanged. Build likewise leaves an unknown
    // selection in place and does not reset it.
    EXPECT_EQ(GameplayRuntime::NormalizeFunctionId("no_such_function"), "no_such_function");
    EXPECT_EQ(GameplayRuntime::NormalizeFunctionId(""), "");
    Shelter s;
    s.state.selectedFunctionId = "no_such_function";
    s.Build();
    EXPECT_EQ(s.state.selectedFunctionId, "no_such_function");
}

// Builds a saved job entry. The function id inside it is independent of the map key it is stored
// under, which lets tests make the two disagree.
JobRuntimeState Running(std::string functionId, std::string jobId, float elapsed = 0.0f,
                        bool autoStarted = false) {
    JobRuntimeState j;
    j.functionId = std::move(functionId);
    j.jobId = std::move(jobId);
    j.elapsedSeconds = elapsed;
    j.autoStarted = autoStarted;
    return j;
}

TEST(NormalizeActiveJobs, KeepsTheSelectedFunctionsJobAndLogsTheRest) {
    Shelter s;
    // At most one job may stay active after loading, and the selection decides which. The survivor
    // keeps its progress and its autoStarted mark; the other is logged as function/job.
    s.state.selectedFunctionId = "salvage";
    s.state.activeJobs["plant"] = Running("plant", "plant_food", 1.0f);
    s.state.activeJobs["salvage"] = Running("salvage", "salvage_wood", 2.5f, true);
    s.Build();
    ASSERT_EQ(s.state.activeJobs.size(), 1u);
    const JobRuntimeState& kept = s.state.activeJobs.at("salvage");
    EXPECT_EQ(kept.jobId, "salvage_wood");
    EXPECT_FLOAT_EQ(kept.elapsedSeconds, 2.5f);
    EXPECT_TRUE(kept.autoStarted);
    EXPECT_THAT(s.state.logs, ElementsAre("迁移丢弃多余工作进度: plant/plant_food"));
    EXPECT_TRUE(s.feedback.empty()) << "repairs are logged, not raised";
}

TEST(NormalizeActiveJobs, WithoutSelectionTheFirstFunctionInFileOrderWins) {
    Shelter s;
    // The selected function has no job in the map, so the selection cannot decide.
    s.state.selectedFunctionId = "medical";
    // Inserted ahead of "plant" on purpose: "plant" still wins, so the order of functions in the
    // configuration counts and not the order of the saved entries.
    s.state.activeJobs["explore"] = Running("explore", "scout");
    s.state.activeJobs["plant"] = Running("plant", "plant_food");
    s.Build();
    ASSERT_EQ(s.state.activeJobs.size(), 1u);
    EXPECT_EQ(s.state.activeJobs.begin()->first, "plant");
    EXPECT_THAT(s.state.logs, ElementsAre("迁移丢弃多余工作进度: explore/scout"));
}

TEST(NormalizeActiveJobs, DropsUnknownJobsAndDuplicatesAndRekeys) {
    Shelter s;
    // The empty function id is filled in from the job, which belongs to "salvage", and the entry
    // moves from "old_key" to that key.
    s.state.activeJobs["old_key"] = Running("", "salvage_wood", 1.5f);
    s.state.activeJobs["ghost"] = Running("salvage", "removed_job");
    s.state.activeJobs["empty"] = Running("salvage", "");
    // Has the right key but comes second for the same function, so it is dropped as a duplicate.
    // The first usable entry in saved order wins.
    s.state.activeJobs["salvage"] = Running("salvage", "salvage_wood");
    s.state.activeJobs["planting"] = Running("planting", "plant_food");
    s.Build();
    // Unmatched and duplicate entries are logged while the saved entries are gone through in
    // order. The surplus job comes last, since it can only be chosen once the usable ones are
    // known. It appears as "plant" because "planting" was renamed first.
    EXPECT_THAT(s.state.logs, ElementsAre("迁移丢弃无法匹配的工作进度: ghost",
                                          "迁移丢弃无法匹配的工作进度: empty",
                                          "迁移丢弃重复功能工作进度: salvage/salvage_wood",
                                          "迁移丢弃多余工作进度: plant/plant_food"));
    ASSERT_EQ(s.state.activeJobs.size(), 1u);
    const auto& [key, entry] = *s.state.activeJobs.begin();
    EXPECT_EQ(key, "salvage");
    EXPECT_EQ(entry.functionId, "salvage");
    // The 1.5 seconds identify the survivor as the entry from "old_key"; the dropped duplicate had
    // 0.
    EXPECT_FLOAT_EQ(entry.elapsedSeconds, 1.5f);
}

TEST(NormalizeActiveJobs, NothingUsableLeavesAnEmptyMap) {
    Shelter s;
    s.state.activeJobs["x"] = Running("x", "nope");
    s.Build();
    EXPECT_TRUE(s.state.activeJobs.empty());
    EXPECT_THAT(s.state.logs, ElementsAre("迁移丢弃无法匹配的工作进度: x"));
}

TEST(Construction, RepairsDamagedNumbers) {
    // damage is applied to the state before Build and check runs after it, so the repairs seen are
    // those made during construction.
    struct Case {
        const char* name;
        std::function<void(GameState&)> damage;
        std::function<void(const GameState&)> check;
    };
    const std::vector<Case> cases = {
        {"questIndexAndBaseLevelZero",
         [](GameState& g) {
             g.questIndex = 0;
             g.baseLevel = 0;
         },
         [](const GameState& g) {
             EXPECT_EQ(g.questIndex, 1);
             EXPECT_EQ(g.baseLevel, 1);
         }},
        {"hpAboveMaximum", [](GameState& g) { g.hp = 500; },
         [](const GameState& g) {
             EXPECT_EQ(g.maxHp, 100);
             EXPECT_EQ(g.hp, 100);
         }},
        {"hpZeroWhileAlive", [](GameState& g) { g.hp = -4; },
         [](const GameState& g) { EXPECT_EQ(g.hp, 1); }},
        {"hpZeroWhileFallen",
         [](GameState& g) {
             g.hp = -4;
             g.dead = true;
         },
         [](const GameState& g) { EXPECT_EQ(g.hp, 0); }},
        {"maxHpFromLevel",
         [](GameState& g) {
             g.baseLevel = 3;
             g.maxHp = 7;
             g.hp = 120;
         },
         [](const GameState& g) {
             // The stored maximum of 7 is ignored and worked out again from the level. HP must be
             // limited after that step: against the old maximum, 120 would have been cut to 7.
             EXPECT_EQ(g.maxHp, 150);
             EXPECT_EQ(g.hp, 120);
         }},
        {"adCountsDiffer",
         [](GameState& g) {
             g.outputBuffAdCount = 4;
             g.expBuffAdCount = 7;
         },
         [](const GameState& g) {
             // Both counters stand for one shared count, so when they disagree the larger is
             // written to both and no watched advertisement is lost.
             EXPECT_EQ(g.outputBuffAdCount, 7);
             EXPECT_EQ(g.expBuffAdCount, 7);
         }},
        {"adCountsNegative",
         [](GameState& g) {
             g.outputBuffAdCount = -3;
             g.expBuffAdCount = -1;
         },
         [](const GameState& g) {
             // Taking the larger of -3 and -1 is not enough; the result is also raised to 0.
             EXPECT_EQ(g.outputBuffAdCount, 0);
             EXPECT_EQ(g.expBuffAdCount, 0);
         }},
        {"countersCreated", [](GameState& g) { g.counters.clear(); },
         [](const GameState& g) {
             // Collects the keys in map order, so the expected list fixes which counters are
             // created and also their sequence.
             std::vector<std::string> keys;
             for (const auto& [k, v] : g.counters) {
                 keys.push_back(k);
                 EXPECT_EQ(v, 0);
             }
             EXPECT_THAT(keys, ElementsAre("salvage_jobs", "expand_jobs", "explore_runs",
                                           "food_cap_hits", "pirate_victories", "pirate_defeats",
                                           "near_death_heals", "near_death_pending",
                                           "total_resources_collected", "total_actions_performed"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelter s;
        c.damage(s.state);
        s.Build();
        c.check(s.state);
    }
}

TEST(BaseLevels, TableRows) {
    const auto& t = GameplayRuntime::BaseLevels;
    ASSERT_EQ(t.size(), 50u);
    for (size_t i = 0; i < t.size(); ++i) {
        // Rows are stored by level with index i holding level i + 1, so t[4] below is level 5 and
        // t[49] level 50.
        EXPECT_EQ(t[i].level, static_cast<int32_t>(i + 1));
        if (i > 0) {
            // Strictly rising thresholds make sure that an experience total belongs to exactly one
            // level. The first row has no predecessor and is skipped.
            EXPECT_GT(t[i].cumulativeExp, t[i - 1].cumulativeExp) << "level " << i + 1;
        }
    }
    EXPECT_EQ(t[0].cumulativeExp, 0);
    EXPECT_STREQ(t[0].displayName, "破旧木筏");
    EXPECT_EQ(t[4].cumulativeExp, 330);
    EXPECT_STREQ(t[28].displayName, "新世界之门");
    EXPECT_EQ(t[32].cumulativeExp, 100000);
    EXPECT_EQ(t[48].cumulativeExp, 665000);
    EXPECT_EQ(t[49].cumulativeExp, 735000);
    EXPECT_STREQ(t[49].displayName, "传说永恒");
}

TEST(Log, KeepsTheLastEightyLines) {
    Shelter s;
    s.Build();
    for (int i = 1; i <= 81; ++i) {
        s.rt().AddLog("line " + std::to_string(i));
    }
    ASSERT_EQ(s.state.logs.size(), 80u);
    EXPECT_EQ(s.state.logs.front(), "line 2");
    EXPECT_EQ(s.state.logs.back(), "line 81");
    // Equal addresses show that the runtime hands out the state's own list and not a copy.
    EXPECT_EQ(&s.rt().GetLogs(), &s.state.logs);
}

TEST(Log, BlankMessagesAreNotLoggedButStillRaised) {
    Shelter s;
    s.Build();
    // Blank is meant in the Unicode sense: the ideographic space, the no-break space and the em
    // space count as well as ASCII space, tab and newline. Listeners still receive all five
    // messages.
    for (const std::string blank : {"", "   ", "\t\n", "\u3000", " \u00a0\u2003"}) {
        s.rt().RaiseFeedback(blank);
    }
    EXPECT_TRUE(s.state.logs.empty());
    EXPECT_EQ(s.feedback.size(), 5u);
    EXPECT_EQ(s.feedback[0], "");
    s.rt().RaiseFeedback(" 开始 ");
    // The blank check does not trim; a message with visible text is logged with its outer spaces.
    EXPECT_THAT(s.state.logs, ElementsAre(" 开始 "));
}

TEST(Counters, NeverGoBelowZero) {
    struct Case {
        const char* name;
        int32_t start;
        std::function<void(GameplayRuntime&)> act;
        int32_t expected;
    };
    // Adjusting stops at the limits: 3 - 5 gives 0, and 2147483600 + 1000 stops at the int32_t
    // maximum instead of overflowing. Incrementing treats amounts below 1 as 1, so 0 and -9 both
    // turn 3 into 4.
    const std::vector<Case> cases = {
        {"adjustBelowZero", 3, [](GameplayRuntime& r) { r.AdjustCounter("c", -5); }, 0},
        {"adjustUp", 3, [](GameplayRuntime& r) { r.AdjustCounter("c", 4); }, 7},
        {"incrementZeroAddsOne", 3, [](GameplayRuntime& r) { r.IncrementCounter("c", 0); }, 4},
        {"incrementNegativeAddsOne", 3, [](GameplayRuntime& r) { r.IncrementCounter("c", -9); }, 4},
        {"incrementMany", 3, [](GameplayRuntime& r) { r.IncrementCounter("c", 5); }, 8},
        {"flagOverwrites", 9, [](GameplayRuntime& r) { r.MarkCounterFlag("c"); }, 1},
        {"ensureKeeps", 9, [](GameplayRuntime& r) { r.EnsureCounter("c"); }, 9},
        {"saturates", 2147483600, [](GameplayRuntime& r) { r.AdjustCounter("c", 1000); },
         2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelter s;
        // Set before Build, so the test also relies on construction keeping counters it does not
        // know.
        s.state.counters["c"] = c.start;
        s.Build();
        c.act(s.rt());
        EXPECT_EQ(s.rt().GetCounter("c"), c.expected);
    }
}

TEST(Counters, MissingCountersReadZeroAndEmptyFlagsChangeNothing) {
    Shelter s;
    s.Build();
    // Taken after Build because construction itself adds counters. The comparison below then shows
    // that neither reading a missing counter nor marking an empty name creates an entry.
    const size_t before = s.state.counters.size();
    EXPECT_EQ(s.rt().GetCounter("never_set"), 0);
    s.rt().MarkCounterFlag("");
    EXPECT_EQ(s.state.counters.size(), before);
    // Unlike a read, this call does create the missing entry, with the value 0.
    s.rt().EnsureCounter("fresh");
    EXPECT_EQ(s.state.counters.at("fresh"), 0);
    s.state.counters["total_resources_collected"] = 12;
    s.state.counters["total_actions_performed"] = 3;
    EXPECT_EQ(s.rt().TotalCollectedResources(), 12);
    EXPECT_EQ(s.rt().TotalPerformedActions(), 3);
}

TEST(Progress, IntroAndGuide) {
    struct Case {
        int32_t start;
        int32_t expected;
    };
    // A negative step counts as 0 before one is added, so -3 and 0 both lead to 1, while 2 leads
    // to 3.
    for (const Case c : {Case{-3, 1}, Case{0, 1}, Case{2, 3}}) {
        Shelter s;
        s.state.guideStep = c.start;
        s.Build();
        s.rt().AdvanceGuideStep();
        EXPECT_EQ(s.state.guideStep, c.expected) << "from " << c.start;
    }
    Shelter s;
    s.Build();
    s.rt().MarkIntroSeen();
    EXPECT_TRUE(s.state.introSeen);
}

TEST(OfflineRewardProperty, PendingNeedsAtLeastOneEntry) {
    Shelter s;
    s.Build();
    // The pending flag alone is not enough. Flag and reward list are checked together, so a state
    // with one but not the other offers nothing to collect.
    s.state.offlineReward.pending = true;
    EXPECT_FALSE(s.rt().HasPendingOfflineReward());
    s.state.offlineReward.rewards.push_back({"wood", 3});
    EXPECT_TRUE(s.rt().HasPendingOfflineReward());
    s.state.offlineReward.pending = false;
    EXPECT_FALSE(s.rt().HasPendingOfflineReward());
    EXPECT_EQ(&s.rt().CurrentOfflineReward(), &s.state.offlineReward);
}

TEST(Signal, DroppingTheHandleUnsubscribes) {
    runtime::systems::Signal<int> signal;
    std::vector<int> seen;
    {
        // The returned handle owns the subscription. It has to be kept in a variable, as dropping
        // it at once would unsubscribe the handler before the first Raise.
        auto a = signal.Subscribe([&](int v) { seen.push_back(v); });
        auto b = signal.Subscribe([&](int v) { seen.push_back(v * 10); });
        EXPECT_TRUE(signal.HasSubscribers());
        signal.Raise(1);
        // Resetting b ends its subscription early, so the value 2 reaches only a. The end of the
        // block then drops a, which leaves 1, 10, 2 in the order of subscription.
        b.Reset();
        signal.Raise(2);
    }
    EXPECT_FALSE(signal.HasSubscribers());
    signal.Raise(3);
    EXPECT_THAT(seen, ElementsAre(1, 10, 2));
}

TEST(Signal, HandlerMayDropAnotherDuringRaiseAndHandlesMayOutliveTheSignal) {
    std::vector<int> seen;
    // Both handles are declared outside the signal's block so that they outlive it, and after the
    // vector so that it still exists as long as the handlers that write to it.
    runtime::systems::Signal<int>::Subscription second;
    runtime::systems::Signal<int>::Subscription first;
    {
        runtime::systems::Signal<int> signal;
        first = signal.Subscribe([&](int v) {
            seen.push_back(v);
            // Runs during the Raise that would call the second handler next. That handler must be
            // skipped at once, so -5 never appears, and the signal must cope with its list
            // changing while it is being worked through.
            second.Reset();
        });
        second = signal.Subscribe([&](int v) { seen.push_back(-v); });
        signal.Raise(5);
        signal.Raise(6);
    }
    EXPECT_THAT(seen, ElementsAre(5, 6));
    // Once the signal is destroyed its handles report inactive, and the Reset that follows must do
    // nothing instead of reaching for the vanished signal.
    EXPECT_FALSE(first.IsActive());
    first.Reset();
}

}  // namespace
}  // namespace kelpmoor::testing

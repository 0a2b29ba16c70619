// What a completed work cycle does, and how auto-work picks a job.
#include "RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace kelpmoor::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs exactly one cycle of the running job through Tick.
void CompleteOne(Shelter& s, const std::string& functionId) {
    // at() throws if the function has no running job. The tick lasts one whole adjusted interval,
    // so it completes a single cycle as long as the job has no elapsed time yet, as the callers
    // set it up.
    const auto* job = s.rt().FindJob(s.state.activeJobs.at(functionId).jobId);
    s.rt().Tick(s.rt().GetAdjustedInterval(*job));
}

// Each case starts the job while it is allowed and then breaks one condition: room for the output,
// input on hand, or the unlock level. The cycle must end with one message, drop the job, and leave
// resources and the action count alone.
TEST(Cycle, StopConditionsAtCompletion) {
    struct Case {
        const char* name;
        std::function<void(Shelter&)> arrange;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"outputFull", [](Shelter& s) { s.state.resources["food"] = 100; },
         "种植蔬菜 产出已满，已停止"},
        {"inputMissing", [](Shelter& s) { s.state.resources["water"] = 0; },
         "种植蔬菜 材料不足，已停止"},
        {"noLongerUnlocked", [](Shelter& s) { s.state.functionLevels["plant"] = 0; },
         "种植蔬菜 尚未解锁，已停止"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelter s;
        s.data.jobs[1].unlockLevel = 1;
        // Edits to the data come before ResetState and edits to the state after it, because it
        // starts the state over. Build comes last and makes the runtime that the test drives.
        s.ResetState();
        s.state.resources["water"] = 3;
        s.Build();
        std::string feedback;
        ASSERT_TRUE(s.rt().TryStartJob("plant_food", feedback));
        c.arrange(s);
        const int32_t water = s.rt().GetResourceValue("water");
        const int32_t food = s.rt().GetResourceValue("food");
        // Clears whatever the start reported, so that ElementsAre below sees only the messages of
        // the tick.
        s.TakeFeedback();
        s.rt().Tick(4.0f);
        EXPECT_THAT(s.feedback, ElementsAre(c.message));
        EXPECT_TRUE(s.state.activeJobs.empty());
        EXPECT_EQ(s.rt().GetResourceValue("water"), water) << "nothing consumed";
        EXPECT_EQ(s.rt().GetResourceValue("food"), food);
        EXPECT_EQ(s.rt().TotalPerformedActions(), 0);
    }
}

TEST(Cycle, ConsumesInputsAndProducesOutputs) {
    Shelter s;
    s.state.resources["water"] = 3;
    // Placing the job in the state directly skips TryStartJob and its feedback. The values are
    // function, job, elapsed seconds and whether auto-work started it; the map key repeats the
    // function.
    s.state.activeJobs["plant"] = {"plant", "plant_food", 0.0f, false};
    s.Build();
    s.rt().Tick(4.0f);
    EXPECT_EQ(s.rt().GetResourceValue("water"), 2);
    EXPECT_EQ(s.rt().GetResourceValue("food"), 4);
    EXPECT_THAT(s.feedback, ElementsAre("种植蔬菜 完成: 食物+4"));
    EXPECT_EQ(s.rt().GetFunctionExp("plant"), 10);
    EXPECT_EQ(s.rt().TotalPerformedActions(), 1);
    EXPECT_EQ(s.rt().TotalCollectedResources(), 4);
    EXPECT_EQ(s.rt().GetCounter("salvage_jobs"), 0);
}

struct OutputCase {
    const char* name;
    int32_t baseLevel;
    int32_t adCount;  // < 0: no output buff
    int32_t amount;
    int32_t expected;
};

class CycleOutput : public ::testing::TestWithParam<OutputCase> {};

// The three factors are multiplied first and rounded once. Level 11 multiplies by 1.5, so 5 with
// the buff becomes 2.1 x 1.5 x 5 = 15.75, hence 16; rounding 7.5 to 8 first would give 16.8 and
// then 17.
TEST_P(CycleOutput, BuffTimesMultiplierTimesAmountRoundedHalfToEven) {
    const OutputCase& c = GetParam();
    Shelter s;
    s.data.resources[2].baseCapacity = 1000;
    s.data.jobs[0].output = {{"wood", c.amount}};
    s.ResetState();
    s.state.baseLevel = c.baseLevel;
    if (c.adCount >= 0) {
        s.state.outputBuffAdCount = c.adCount;
        s.state.outputBuffUntilUnixSeconds = s.clock.UnixSeconds() + 100;
    }
    s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 0.0f, false};
    s.Build();
    CompleteOne(s, "salvage");
    EXPECT_EQ(s.rt().GetResourceValue("wood"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CycleOutput,
    ::testing::Values(OutputCase{"plain", 1, -1, 5, 5},
                      OutputCase{"levelElevenHalfUp", 11, -1, 5, 8},    // 7.5 -> 8
                      OutputCase{"levelElevenHalfDown", 11, -1, 3, 4},  // 4.5 -> 4
                      OutputCase{"firstAdBuff", 1, 1, 5, 10},           // 2.1f x 5 = 10.5 -> 10
                      OutputCase{"buffOnLevel", 11, 1, 5, 16}),         // 2.1 x 7.5 = 15.75
    [](const auto& info) { return std::string(info.param.name); });

// An entry of 0 is raised to 1 when the cycle pays out, but it does not count as something left to
// produce. Here the 2 rope keep the cycle going, so wood still gains 1.
TEST(Cycle, ZeroAmountEntryStillYieldsOneUnit) {
    Shelter s;
    s.data.jobs[0].output = {{"wood", 0}, {"rope", 2}};
    s.ResetState();
    s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 0.0f, false};
    s.Build();
    CompleteOne(s, "salvage");
    EXPECT_EQ(s.rt().GetResourceValue("wood"), 1);
    EXPECT_EQ(s.rt().GetResourceValue("rope"), 2);
    EXPECT_THAT(s.feedback, ElementsAre("打捞木材 完成: 木材+1 绳索+2"));

    // With no positive entry at all the output counts as full and the job stops.
    s.data.jobs[0].output = {{"wood", 0}};
    s.ResetState();
    s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 0.0f, false};
    s.Build();
    CompleteOne(s, "salvage");
    EXPECT_EQ(s.rt().GetResourceValue("wood"), 0);
    EXPECT_EQ(s.feedback.back(), "打捞木材 产出已满，已停止");
}

TEST(Cycle, ConstructionBuildsOnceAndEnds) {
    Shelter s;
    // The raft costs 10 wood, so a single build leaves 2.
    s.state.resources["wood"] = 12;
    s.Build();
    std::string feedback;
    ASSERT_TRUE(s.rt().TryStartJob("build_raft", feedback));
    s.TakeFeedback();
    s.rt().Tick(4.0f);
    EXPECT_TRUE(s.rt().IsBuildingBuilt("raft"));
    EXPECT_THAT(s.builtEvents, ElementsAre("raft"));
    EXPECT_THAT(s.feedback, ElementsAre("<BuildingCompleted raft>", "木筏 已建成"));
    EXPECT_TRUE(s.state.activeJobs.empty());
    EXPECT_EQ(s.rt().GetResourceValue("wood"), 2);
    EXPECT_EQ(s.rt().GetCounter("expand_jobs"), 1);
    // 10 x 3 for a construction of "expand": one level (20) with 10 left.
    EXPECT_EQ(s.rt().GetFunctionLevel("expand"), 2);
    EXPECT_EQ(s.rt().GetFunctionExp("expand"), 10);
    EXPECT_EQ(s.rt().GetExpToNextLevel("expand"), 30);
    s.rt().Tick(10.0f);
    EXPECT_EQ(s.rt().GetResourceValue("wood"), 2) << "the construction does not run again";
}

// Defense uses the same level multiplier and rounding as resources: at level 11, 3 becomes 4.5 and
// then 4, and 5 becomes 7.5 and then 8. Added to the starting 5, that gives 9 and 13.
TEST(Cycle, DefenseOutput) {
    struct Case {
        int32_t baseLevel;
        int32_t defenseOutput;
        std::string message;
    };
    for (const Case& c : {Case{1, 3, "防御值 +3 (当前 8)"}, Case{11, 3, "防御值 +4 (当前 9)"},
                          Case{11, 5, "防御值 +8 (当前 13)"}}) {
        Shelter s;
        s.data.jobs[3].defenseOutput = c.defenseOutput;
        s.data.jobs[3].heal = 0;
        s.ResetState();
        s.state.baseLevel = c.baseLevel;
        s.state.defenseValue = 5;
        s.state.activeJobs["medical"] = {"medical", "bandage", 0.0f, false};
        s.Build();
        CompleteOne(s, "medical");
        EXPECT_THAT(s.feedback, ElementsAre(c.message));
    }
}

struct DangerCase {
    const char* name;
    int32_t hp;
    int32_t roll;  // in [0, 2 x danger]
    float retreatThreshold;
    float exploreBonus;
    int32_t dangerReductionBuilding;
    int32_t expectedHp;
    bool expectedDead;
    std::string expectedMessage;  // empty: the job goes on
};

class CycleDanger : public ::testing::TestWithParam<DangerCase> {};

// After the damage a cycle goes one of three ways. HP at 0 means death, and HP at or below the
// retreat limit means a retreat; both drop the job and give no experience. Above the limit the
// cycle completes and the job stays.
TEST_P(CycleDanger, DamageRetreatAndDeath) {
    const DangerCase& c = GetParam();
    Shelter s;
    s.data.jobs[0].danger = 5;
    s.data.jobs[0].output = {{"wood", 1}};
    // The limit is max HP times this value, rounded up, and it is inclusive. 0.25f gives 25, so 45
    // - 20 = 25 retreats and 26 goes on. 0.3f x 100 lands just above 30 in float, so the limit is
    // 31 and 51 - 20 = 31 still retreats.
    s.data.globalBalance.lowHpRetreatThreshold = c.retreatThreshold;
    s.data.buildings.push_back(
        Building("charm", "护符", "",
                 {Passive("explore_danger_reduction", "", c.dangerReductionBuilding, 0)}));
    // This achievement serves only to carry the explore bonus. Its target is far beyond what one
    // cycle could reach, so the flag set by hand in the state below is what switches it on.
    data::AchievementDefinition brave;
    brave.id = "brave";
    brave.metric = "counter";
    brave.metricId = "never";
    brave.targetValue = 1000000;
    brave.exploreBonus = c.exploreBonus;
    s.data.achievements = {brave};
    s.ResetState();
    s.state.achievements["brave"] = true;
    s.state.buildings["charm"] = true;
    s.state.hp = c.hp;
    s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 0.0f, false};
    s.Build();
    // The scripted draw names the range 0 to 11 with 11 excluded, which is twice the danger of 5
    // plus one. It has to be queued before the tick that takes it.
    s.random.Push(IntDraw(c.roll, 0, 11));
    CompleteOne(s, "salvage");
    EXPECT_EQ(s.random.Pending(), 0u) << "one draw per dangerous cycle";
    EXPECT_EQ(s.state.hp, c.expectedHp);
    EXPECT_EQ(s.state.dead, c.expectedDead);
    if (c.expectedMessage.empty()) {
        EXPECT_EQ(s.state.activeJobs.size(), 1u);
        EXPECT_EQ(s.rt().GetFunctionExp("salvage"), 10);
        EXPECT_EQ(s.feedback.back(), "打捞木材 完成: 木材+1");
    } else {
        EXPECT_TRUE(s.state.activeJobs.empty());
        EXPECT_EQ(s.feedback.back(), c.expectedMessage);
        EXPECT_EQ(s.rt().GetFunctionExp("salvage"), 0) << "no experience for a cut-short cycle";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CycleDanger,
    ::testing::Values(
        DangerCase{"retreatAtThreshold", 45, 5, 0.25f, 0.0f, 0, 25, false,
                   "打捞木材: HP 过低，已紧急撤退"},
        DangerCase{"goesOnAboveThreshold", 46, 5, 0.25f, 0.0f, 0, 26, false, ""},
        DangerCase{"ceilOfFloatProduct", 51, 5, 0.3f, 0.0f, 0, 31, false,
                   "打捞木材: HP 过低，已紧急撤退"},
        DangerCase{"justAboveCeil", 52, 5, 0.3f, 0.0f, 0, 32, false, ""},
        DangerCase{"thresholdClampedToOne", 100, 0, 3.0f, 0.0f, 0, 85, false,
                   "打捞木材: HP 过低，已紧急撤退"},
        DangerCase{"lowestRoll", 100, 0, 0.0f, 0.0f, 0, 85, false, ""},
        DangerCase{"highestRoll", 100, 10, 0.0f, 0.0f, 0, 75, false, ""},
        DangerCase{"buildingReduction", 100, 5, 0.0f, 0.0f, 6, 86, false, ""},
        DangerCase{"reductionLeavesOne", 100, 0, 0.0f, 0.0f, 50, 99, false, ""},
        DangerCase{"exploreBonusHalves", 100, 5, 0.0f, 0.5f, 0, 90, false, ""},
        DangerCase{"exploreBonusHalfToEven", 100, 0, 0.0f, 0.5f, 0, 92, false, ""},  // 7.5 -> 8
        DangerCase{"exploreBonusAboveOne", 100, 5, 0.0f, 1.4f, 0, 99, false, ""},
        DangerCase{"negativeExploreBonusIgnored", 100, 5, 0.0f, -0.5f, 0, 80, false, ""},
        DangerCase{"fatal", 10, 5, 0.25f, 0.0f, 0, 0, true,
                   "打捞木材: 受到 20 点伤害，幸存者倒下了。"},
        DangerCase{"exactlyFatal", 20, 5, 0.0f, 0.0f, 0, 0, true,
                   "打捞木材: 受到 20 点伤害，幸存者倒下了。"}),
    [](const auto& info) { return std::string(info.param.name); });

// A recovery from near death counts only once HP is full again. The first cycle goes from 10 to 60
// and leaves it pending; the second would reach 110, stops at 100, clears the mark and adds one to
// the heal counter.
TEST(Cycle, HealTracksNearDeathRecovery) {
    Shelter s;
    s.data.jobs[3].heal = 50;
    s.ResetState();
    s.state.hp = 10;
    s.state.activeJobs["medical"] = {"medical", "bandage", 0.0f, false};
    s.Build();
    CompleteOne(s, "medical");
    EXPECT_EQ(s.state.hp, 60);
    EXPECT_EQ(s.rt().GetCounter("near_death_pending"), 1);
    EXPECT_EQ(s.rt().GetCounter("near_death_heals"), 0);
    CompleteOne(s, "medical");
    EXPECT_EQ(s.state.hp, 100);
    EXPECT_EQ(s.rt().GetCounter("near_death_pending"), 0);
    EXPECT_EQ(s.rt().GetCounter("near_death_heals"), 1);
}

struct ExpCase {
    const char* name;
    std::function<void(ConfigData&)> content;
    std::string functionId;
    bool expBuff;
    float expBonus;
    int32_t expectedFunctionExp;  // total function experience gained (below any level-up)
    int32_t expectedBaseExp;
};

class CycleExperience : public ::testing::TestWithParam<ExpCase> {};

// A plain cycle gives 10 function experience, the medical job adds its baseExp, and a construction
// of expand gives three times 10. Base experience is baseExpReward times one plus the achievement
// bonus: 15 x 1.5 = 22.5, rounded half to even to 22. The buff of 2.1 scales both kinds for
// expand, while the salvage row stays unchanged under it.
TEST_P(CycleExperience, FunctionAndBaseExperience) {
    const ExpCase& c = GetParam();
    Shelter s;
    for (auto& f : s.data.functions) {
        f.levelCap = 1;  // keep every gain visible as experience
    }
    s.data.globalBalance.baseLevelCap = 1;
    c.content(s.data);
    data::AchievementDefinition wise;
    wise.id = "wise";
    wise.metric = "counter";
    wise.metricId = "never";
    wise.targetValue = 1000000;
    wise.expBonus = c.expBonus;
    s.data.achievements = {wise};
    s.ResetState();
    s.state.achievements["wise"] = true;
    if (c.expBuff) {
        s.state.expBuffAdCount = 1;
        s.state.expBuffUntilUnixSeconds = s.clock.UnixSeconds() + 100;
    }
    std::string jobId;
    // Takes the first job of the function in list order, so a row that needs a later job must
    // remove the earlier one, as expandBuffed does.
    for (const auto& job : s.data.jobs) {
        if (job.functionId == c.functionId) {
            jobId = job.id;
            break;
        }
    }
    s.state.activeJobs[c.functionId] = {c.functionId, jobId, 0.0f, false};
    s.Build();
    CompleteOne(s, c.functionId);
    EXPECT_EQ(s.rt().GetFunctionExp(c.functionId), c.expectedFunctionExp);
    EXPECT_EQ(s.state.baseExp, c.expectedBaseExp);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CycleExperience,
    ::testing::Values(
        ExpCase{"legacyTen", [](ConfigData&) {}, "salvage", false, 0.0f, 10, 0},
        ExpCase{"baseExpReward", [](ConfigData& d) { d.jobs[0].baseExpReward = 7; }, "salvage",
                false, 0.0f, 10, 7},
        ExpCase{"expBonusHalfToEven", [](ConfigData& d) { d.jobs[0].baseExpReward = 15; },
                "salvage", false, 0.5f, 10, 22},  // 22.5 -> 22
        ExpCase{"expBonusOtherHalf", [](ConfigData& d) { d.jobs[0].baseExpReward = 7; }, "salvage",
                false, 0.5f, 10, 10},  // 10.5 -> 10
        ExpCase{"buffIgnoredOutsideExpand", [](ConfigData& d) { d.jobs[0].baseExpReward = 10; },
                "salvage", true, 0.0f, 10, 10},
        ExpCase{"medicalWithoutBaseExp", [](ConfigData&) {}, "medical", false, 0.0f, 10, 0},
        ExpCase{"medicalBaseExp", [](ConfigData& d) { d.jobs[3].baseExp = 5; }, "medical", false,
                0.0f, 15, 0},
        ExpCase{"expandBuffed",
                [](ConfigData& d) {
                    d.jobs.push_back(Job("tidy", "expand", "整理", 3.0f, {{"rope", 1}}));
                    // Index 2 holds the construction of expand. With it gone, the loop in the test
                    // finds tidy first, and tidy is still at the back for the next line.
                    d.jobs.erase(d.jobs.begin() + 2);
                    d.jobs.back().baseExpReward = 10;
                },
                "expand", true, 0.0f, 21, 21},  // 2.1 x 10
        ExpCase{"expandConstructionBuffed",
                [](ConfigData& d) {
                    // Without inputs the construction can complete whatever the stock is.
                    d.jobs[2].input.clear();
                    d.jobs[2].baseExpReward = 5;
                },
                "expand", true, 0.0f, 63, 10}),  // 2.1 x 30 = 63; 2.1 x 5 = 10.5 -> 10
    [](const auto& info) { return std::string(info.param.name); });

// The candidate is the job with the highest output per second, counting only units that still fit.
// With wood at 98 of 100, salvage_wood makes 2 in 3 seconds, about 0.67, and loses to plant_food
// with 4 in 4 seconds, which is 1.
TEST(AutoWork, PicksTheMostProductiveJob) {
    struct Case {
        const char* name;
        std::function<void(Shelter&)> arrange;
        std::string expectedJob;  // empty: nothing starts
    };
    const std::vector<Case> cases = {
        {"bestRate", [](Shelter& s) { s.state.resources["water"] = 5; }, "salvage_wood"},
        {"fullOutputSkipped",
         [](Shelter& s) {
             s.state.resources["water"] = 5;
             s.state.resources["wood"] = 100;
         },
         "plant_food"},
        {"onlyWhatFitsCounts",
         [](Shelter& s) {
             s.state.resources["water"] = 5;
             s.state.resources["wood"] = 98;  // 2 per 3 s < 4 per 4 s
         },
         "plant_food"},
        {"unaffordableSkipped",
         [](Shelter& s) {
             s.state.resources["water"] = 0;
             // This much wood would pay for the raft, but constructions are not candidates, so
             // nothing starts once salvage is full and plant lacks water.
             s.state.resources["wood"] = 100;
         },
         ""},
        {"whileExploringNothing",
         [](Shelter& s) {
             s.state.resources["water"] = 5;
             s.state.exploration.active = true;
         },
         ""},
        {"lockedJobsSkipped",
         [](Shelter& s) {
             s.state.resources["water"] = 5;
             // At 50 wood in 3 seconds this job would win on rate, so the expected pick shows that
             // the unlock level is checked before rates are compared.
             auto big = Job("big_haul", "salvage", "大打捞", 3.0f, {{"wood", 50}});
             big.unlockLevel = 2;
             auto raft = Job("raft_haul", "salvage", "木筏打捞", 3.0f, {{"wood", 40}});
             raft.requireBuildingId = "raft";
             s.data.jobs.push_back(big);
             s.data.jobs.push_back(raft);
         },
         "salvage_wood"},
        {"unlockedBetterJobWins",
         [](Shelter& s) {
             s.state.resources["water"] = 5;
             s.state.buildings["raft"] = true;
             auto raft = Job("raft_haul", "salvage", "木筏打捞", 3.0f, {{"wood", 40}});
             raft.requireBuildingId = "raft";
             s.data.jobs.push_back(raft);
         },
         "raft_haul"},
        {"buffExpired",
         [](Shelter& s) {
             s.state.resources["water"] = 5;
             // A buff that ends at the current second is already over.
             s.state.autoWorkBuffUntilUnixSeconds = s.clock.UnixSeconds();
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelter s;
        s.state.autoWorkBuffUntilUnixSeconds = s.clock.UnixSeconds() + 600;
        // Auto-work leaves medical out, so this selection favours no candidate in a tie. The last
        // check also uses it to show that an automatic start does not change what is selected.
        s.state.selectedFunctionId = "medical";
        c.arrange(s);
        s.Build();
        // The tick is shorter than a cycle, so the job is still there to inspect. Auto-work starts
        // it before time is added, which puts the full 0.5 seconds on it.
        s.rt().Tick(0.5f);
        if (c.expectedJob.empty()) {
            EXPECT_TRUE(s.state.activeJobs.empty());
        } else {
            ASSERT_EQ(s.state.activeJobs.size(), 1u);
            const JobRuntimeState& started = s.state.activeJobs.begin().value();
            EXPECT_EQ(started.jobId, c.expectedJob);
            EXPECT_TRUE(started.autoStarted);
            EXPECT_FLOAT_EQ(started.elapsedSeconds, 0.5f) << "it runs in the same frame";
        }
        EXPECT_THAT(s.feedback, IsEmpty()) << "auto-work starts silently";
        EXPECT_EQ(s.state.selectedFunctionId, "medical");
    }
}

TEST(AutoWork, NeverPicksExcludedFunctionsOrConstructions) {
    Shelter s;
    // Only jobs of the excluded functions, a construction and a job with nothing to make.
    s.data.jobs = {Job("heal", "medical", "治疗", 2.0f, {{"food", 9}}),
                   Job("tidy", "expand", "整理", 2.0f, {{"food", 9}}),
                   Job("scout", "explore", "侦察", 2.0f, {{"food", 9}}),
                   Job("hut", "salvage", "小屋", 2.0f, {{"food", 9}}),
                   Job("idle", "plant", "发呆", 2.0f)};
    s.data.jobs[3].isConstruction = true;
    s.data.buildings = {Building("hut", "小屋", "hut")};
    s.ResetState();
    s.state.autoWorkBuffUntilUnixSeconds = s.clock.UnixSeconds() + 600;
    s.Build();
    // None of the jobs has inputs and food has room, so lack of stock or a full store cannot
    // explain the null: it comes from the exclusions and from the empty output of idle.
    EXPECT_EQ(s.rt().GetAutoWorkCandidate(), nullptr);
    s.rt().Tick(0.1f);
    EXPECT_TRUE(s.state.activeJobs.empty());
}

TEST(AutoWork, TiesGoToTheSelectedFunctionThenFileOrder) {
    Shelter s;
    // Both jobs make 3 units in 3 seconds, a rate of 1.0, so only the tie rules can decide between
    // them.
    s.data.jobs = {Job("a_wood", "salvage", "甲", 3.0f, {{"wood", 3}}),
                   Job("b_food", "plant", "乙", 3.0f, {{"food", 3}})};
    s.data.buildings.clear();
    s.ResetState();
    s.Build();
    s.state.selectedFunctionId = "plant";
    EXPECT_EQ(s.rt().GetAutoWorkCandidate()->id, "b_food");
    // The runtime reads the live state, so no new Build is needed after this change. Medical
    // offers no candidate, which leaves the first job in the list.
    s.state.selectedFunctionId = "medical";
    EXPECT_EQ(s.rt().GetAutoWorkCandidate()->id, "a_wood");
    EXPECT_FLOAT_EQ(s.rt().GetAutoWorkOutputPerSecond(s.rt().FindJob("a_wood")), 1.0f);
    EXPECT_FLOAT_EQ(s.rt().GetAutoWorkOutputPerSecond(nullptr), 0.0f);
}

TEST(AutoWork, KeepsARunningJobUntilItsOutputIsFull) {
    Shelter s;
    s.state.autoWorkBuffUntilUnixSeconds = s.clock.UnixSeconds() + 600;
    s.state.resources["water"] = 5;
    // salvage_wood has the better rate here, as in the bestRate case, yet a running job is not
    // replaced, even one that auto-work did not start. Its time simply goes from 1.0 to 1.5.
    s.state.activeJobs["plant"] = {"plant", "plant_food", 1.0f, false};
    s.Build();
    s.rt().Tick(0.5f);
    EXPECT_EQ(s.state.activeJobs.at("plant").jobId, "plant_food");
    EXPECT_FLOAT_EQ(s.state.activeJobs.at("plant").elapsedSeconds, 1.5f);

    // The job is 1.5 seconds into a 4 second cycle, so the next tick cannot complete it. Auto-work
    // itself notices the full output, drops the job and starts salvage_wood within that tick,
    // unlike the check at completion, which reports a message.
    s.state.resources["food"] = 100;
    s.rt().Tick(0.5f);
    ASSERT_EQ(s.state.activeJobs.size(), 1u);
    EXPECT_EQ(s.state.activeJobs.at("salvage").jobId, "salvage_wood");
    EXPECT_TRUE(s.feedback.empty()) << "the full job is dropped without a message";
}

}  // namespace
}  // namespace kelpmoor::testing

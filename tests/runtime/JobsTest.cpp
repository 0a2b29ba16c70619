// Job availability, starting and stopping, cycle length and the job part of Tick.
#include "RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace kelpmoor::testing {
namespace {

using ::testing::ElementsAre;

TEST(Interval, AlwaysBetweenTwoAndSixSeconds) {
    struct Case {
        const char* name;
        float intervalSeconds;
        int32_t level;
        float reductionPerLevel;
        bool construction;
        float buildSpeedBonus;
        float expected;
    };
    // The interval is multiplied by 1 minus the reductions and then clamped to 2 to 6 seconds.
    // Level 3 at 0.1 has two steps above level 1: 5 * 0.8 = 4. Level 5 at 0.2 would leave 10 * 0.2
    // = 2, but the cut stops at half, giving 5. A build speed of 0.25 on 6 seconds gives 4.5, and
    // 0.95 on 10 seconds also ends at 5.
    const std::vector<Case> cases = {
        {"shortClampedToTwo", 1.0f, 1, 0.0f, false, 0.0f, 2.0f},
        {"longClampedToSix", 30.0f, 1, 0.0f, false, 0.0f, 6.0f},
        {"reductionFloorsAtHalf", 10.0f, 5, 0.2f, false, 0.0f, 5.0f},
        {"reductionPerLevel", 5.0f, 3, 0.1f, false, 0.0f, 4.0f},
        {"constructionBuildSpeed", 6.0f, 1, 0.0f, true, 0.25f, 4.5f},
        {"buildSpeedFloorsAtFifth", 10.0f, 1, 0.0f, true, 0.95f, 5.0f},
        {"buildSpeedOnlyForConstruction", 6.0f, 1, 0.0f, false, 0.5f, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelter s;
        s.data.functions[0].intervalReductionPerLevel = c.reductionPerLevel;
        s.data.jobs[0].intervalSeconds = c.intervalSeconds;
        s.data.jobs[0].isConstruction = c.construction;
        data::AchievementDefinition fast;
        fast.id = "fast";
        fast.metric = "counter";
        fast.metricId = "never";
        // The target is out of reach, so the achievement counts solely because the state below
        // marks it as earned.
        fast.targetValue = 1000000;
        fast.buildSpeedBonus = c.buildSpeedBonus;
        s.data.achievements = {fast};
        // The reset comes after the data is complete and before the level and the achievement are
        // written, since it would discard them.
        s.ResetState();
        s.state.achievements["fast"] = true;
        s.state.functionLevels["salvage"] = c.level;
        s.Build();
        EXPECT_FLOAT_EQ(s.rt().GetAdjustedInterval(*s.rt().FindJob("salvage_wood")), c.expected);
    }
}

TEST(Interval, JobOfAnUnconfiguredFunctionStillHasAnInterval) {
    Shelter s;
    // No function with this id is configured, so there is no level reduction to look up. The 3
    // seconds already lie within the limits and come back unchanged.
    s.data.jobs.push_back(Job("orphan", "fishing", "钓鱼", 3.0f, {{"food", 1}}));
    s.Build();
    EXPECT_FLOAT_EQ(s.rt().GetAdjustedInterval(*s.rt().FindJob("orphan")), 3.0f);
}

TEST(Availability, ScenesLevelsAndBuildings) {
    Shelter s;
    SceneDefinition deep;
    deep.id = "deep_sea";
    deep.functionId = "salvage";
    deep.name = "深海";
    deep.unlockLevel = 3;
    SceneDefinition dock;
    dock.id = "dock";
    dock.functionId = "salvage";
    dock.name = "码头";
    dock.requireBuildingId = "raft";
    // The order in this list matters: the job list further down follows it, with deep_sea ahead of
    // dock, while the scene list sorts by unlock level first.
    s.data.scenes = {deep, dock};
    auto inScene = Job("deep_dive", "salvage", "深潜", 3.0f, {{"wood", 1}});
    inScene.sceneId = "deep_sea";
    auto atDock = Job("dock_work", "salvage", "码头工作", 3.0f, {{"wood", 1}});
    atDock.sceneId = "dock";
    auto levelled = Job("big_haul", "salvage", "大打捞", 3.0f, {{"wood", 1}});
    levelled.unlockLevel = 2;
    auto needsRaft = Job("raft_haul", "salvage", "木筏打捞", 3.0f, {{"wood", 1}});
    needsRaft.requireBuildingId = "raft";
    auto unknownScene = Job("lost", "salvage", "迷失", 3.0f, {{"wood", 1}});
    unknownScene.sceneId = "nowhere";
    s.data.jobs.insert(s.data.jobs.end(), {inScene, atDock, levelled, needsRaft, unknownScene});
    s.Build();
    // Looks the job up and evaluates it on each call, so the same lambda shows the effect of state
    // changes made after Build.
    const auto unlocked = [&](const char* id) { return s.rt().IsJobUnlocked(s.rt().FindJob(id)); };

    EXPECT_TRUE(unlocked("salvage_wood")) << "unlockLevel 0 counts as 1";
    EXPECT_FALSE(unlocked("deep_dive"));
    EXPECT_FALSE(unlocked("dock_work"));
    EXPECT_FALSE(unlocked("big_haul"));
    EXPECT_FALSE(unlocked("raft_haul"));
    EXPECT_TRUE(unlocked("lost")) << "a scene id naming no scene is no requirement";
    EXPECT_FALSE(s.rt().IsJobUnlocked(nullptr));
    EXPECT_FALSE(s.rt().IsSceneUnlocked(nullptr));

    // Level 3 meets both the deep scene and the level 2 job; the raft meets the dock scene and the
    // job that asks for the building directly.
    s.state.functionLevels["salvage"] = 3;
    s.state.buildings["raft"] = true;
    for (const char* id : {"deep_dive", "dock_work", "big_haul", "raft_haul"}) {
        EXPECT_TRUE(unlocked(id)) << id;
    }

    std::vector<std::string> order;
    for (const auto* job : s.rt().GetJobsForFunction("salvage")) {
        order.push_back(job->id);
    }
    // By unlock level, then scene order (no scene last), then name.
    EXPECT_THAT(order, ElementsAre("deep_dive", "dock_work", "salvage_wood", "raft_haul", "lost",
                                   "big_haul"));
    std::vector<std::string> scenes;
    for (const auto* scene : s.rt().GetScenesForFunction("salvage")) {
        scenes.push_back(scene->id);
    }
    // The dock has no unlock level and so comes before the deep sea with level 3, the reverse of
    // the configured order.
    EXPECT_THAT(scenes, ElementsAre("dock", "deep_sea"));
    EXPECT_TRUE(s.rt().GetJobsForFunction("fishing").empty());
}

TEST(SelectFunction, OnlyConfiguredFunctions) {
    Shelter s;
    s.Build();
    // The name "planting" is accepted as another spelling, but the state stores the configured id
    // "plant". Code that compares the selected id has to use the latter.
    EXPECT_TRUE(s.rt().TrySelectFunction("planting"));
    EXPECT_EQ(s.state.selectedFunctionId, "plant");
    EXPECT_FALSE(s.rt().TrySelectFunction("fishing"));
    EXPECT_FALSE(s.rt().TrySelectFunction(""));
    // Refused ids, the empty one included, leave the earlier selection in place, and no message is
    // raised for them.
    EXPECT_EQ(s.state.selectedFunctionId, "plant");
    EXPECT_TRUE(s.feedback.empty());
}

struct RefusalCase {
    const char* name;
    // Runs on a fresh shelter before Build, so a case may change both configuration and state. It
    // should break one condition and leave the others met.
    std::function<void(Shelter&)> arrange;
    std::string jobId;
    std::string message;
};

class StartRefusals : public ::testing::TestWithParam<RefusalCase> {};

// Runs once for each refusal. The start must answer with its text, raise that text once, and leave
// the selection and the running jobs as they were.
TEST_P(StartRefusals, ChecksInOrderAndChangeNothing) {
    const RefusalCase& c = GetParam();
    Shelter s;
    // Enough water for planting and enough wood for the raft, so a case that is not about inputs
    // cannot fail on them first.
    s.state.resources["water"] = 10;
    s.state.resources["wood"] = 20;
    c.arrange(s);
    s.Build();
    const auto jobsBefore = s.state.activeJobs;
    const auto selectedBefore = s.state.selectedFunctionId;
    // A leftover text in the out string must be replaced, not appended to.
    std::string feedback = "stale";
    EXPECT_FALSE(s.rt().TryStartJob(c.jobId, feedback));
    EXPECT_EQ(feedback, c.message);
    EXPECT_THAT(s.feedback, ElementsAre(c.message));
    EXPECT_EQ(s.state.selectedFunctionId, selectedBefore);
    ASSERT_EQ(s.state.activeJobs.size(), jobsBefore.size());
    for (const auto& [key, entry] : jobsBefore) {
        EXPECT_EQ(s.state.activeJobs.at(key).jobId, entry.jobId);
        // Compares the progress as well: a refused start must not reset the cycle of the job that
        // is running.
        EXPECT_FLOAT_EQ(s.state.activeJobs.at(key).elapsedSeconds, entry.elapsedSeconds);
    }
}

// The first two cases name a job that does not exist and still get the dead and the exploring
// text, which proves that those checks come before the lookup. The missing input text gives the
// full need: with 9 wood in store it says 10, not the 1 that is short.
INSTANTIATE_TEST_SUITE_P(
    Messages, StartRefusals,
    ::testing::Values(
        RefusalCase{"dead", [](Shelter& s) { s.state.dead = true; }, "nope", "当前无法行动"},
        RefusalCase{"exploring", [](Shelter& s) { s.state.exploration.active = true; }, "nope",
                    "正在探索中，无法执行其他工作"},
        RefusalCase{"unknownJob", [](Shelter&) {}, "nope", "工作不存在。"},
        RefusalCase{"locked", [](Shelter& s) { s.data.jobs[0].unlockLevel = 2; }, "salvage_wood",
                    "工作尚未解锁"},
        RefusalCase{"alreadyBuilt", [](Shelter& s) { s.state.buildings["raft"] = true; },
                    "build_raft", "该建筑已完成"},
        RefusalCase{"alreadyRunning",
                    [](Shelter& s) {
                        // The 1.5 seconds are there so that a restart from 0 would be noticed.
                        s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 1.5f, false};
                    },
                    "salvage_wood", "该工作正在进行中"},
        RefusalCase{"outputFull", [](Shelter& s) { s.state.resources["food"] = 100; }, "plant_food",
                    "种植蔬菜 产出资源已满，请先消耗或扩容"},
        RefusalCase{"missingInput", [](Shelter& s) { s.state.resources["water"] = 0; },
                    "plant_food", "资源不足: 淡水x1"},
        RefusalCase{"missingConstructionInput", [](Shelter& s) { s.state.resources["wood"] = 9; },
                    "build_raft", "资源不足: 木材x10"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartJob, ReplacesTheOtherJobSilentlyAndSelectsTheFunction) {
    Shelter s;
    s.state.resources["water"] = 5;
    // A job of a different function, half way through its cycle. Starting planting must drop it,
    // since one job runs at a time across the functions.
    s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 2.0f, true};
    s.Build();
    std::string feedback;
    EXPECT_TRUE(s.rt().TryStartJob("plant_food", feedback));
    EXPECT_EQ(feedback, "开始工作 种植蔬菜");
    // Exactly one message: the replaced job is not announced as stopped.
    EXPECT_THAT(s.feedback, ElementsAre("开始工作 种植蔬菜"));
    EXPECT_EQ(s.state.selectedFunctionId, "plant");
    ASSERT_EQ(s.state.activeJobs.size(), 1u);
    const JobRuntimeState& started = s.state.activeJobs.at("plant");
    EXPECT_EQ(started.functionId, "plant");
    EXPECT_EQ(started.jobId, "plant_food");
    EXPECT_FLOAT_EQ(started.elapsedSeconds, 0.0f);
    // The replaced entry was marked as auto started; the new one comes from a direct start and
    // must not inherit the mark.
    EXPECT_FALSE(started.autoStarted);
    EXPECT_EQ(s.rt().GetResourceValue("water"), 5) << "inputs are taken when a cycle completes";

    JobRuntimeState* found = nullptr;
    EXPECT_TRUE(s.rt().TryGetActiveJob("plant_food", found));
    // The pointer refers to the entry inside the state map, not to a copy. It is valid only as
    // long as that entry stays, so it should not be kept across a start or stop.
    EXPECT_EQ(found, &s.state.activeJobs.at("plant"));
    EXPECT_FALSE(s.rt().TryGetActiveJob("salvage_wood", found));
    // A miss clears the out pointer, so the result of the earlier search cannot be used by
    // mistake.
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(s.rt().TryGetActiveJob("", found));
}

TEST(StartJob, ConstructionNamesTheBuilding) {
    Shelter s;
    // Exactly the amount the raft costs; having just enough is sufficient.
    s.state.resources["wood"] = 10;
    s.Build();
    std::string feedback;
    EXPECT_TRUE(s.rt().TryStartJob("build_raft", feedback));
    EXPECT_EQ(feedback, "开始建造 木筏");
}

TEST(StopJob, Answers) {
    Shelter s;
    s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 0.0f, false};
    s.Build();
    std::string feedback;
    // An unknown id and a known job that is not running get different answers, in this order.
    EXPECT_FALSE(s.rt().TryStopJob("nope", feedback));
    EXPECT_EQ(feedback, "工作不存在。");
    EXPECT_FALSE(s.rt().TryStopJob("plant_food", feedback));
    EXPECT_EQ(feedback, "该工作未在进行");
    EXPECT_TRUE(s.rt().TryStopJob("salvage_wood", feedback));
    EXPECT_EQ(feedback, "停止工作 打捞木材");
    EXPECT_TRUE(s.state.activeJobs.empty());
    // Refusals are raised here as well as returned, so each of the three calls leaves one message.
    EXPECT_THAT(s.feedback, ElementsAre("工作不存在。", "该工作未在进行", "停止工作 打捞木材"));
}

TEST(CurrentActiveJob, PrefersTheSelectedFunction) {
    Shelter s;
    s.Build();
    // Written directly because a normal start leaves a single entry. The ghost entry names a
    // function and a job that are not configured, and the search has to pass over it.
    s.state.activeJobs["plant"] = {"plant", "plant_food", 0.0f, false};
    s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 0.0f, false};
    s.state.activeJobs["ghost"] = {"ghost", "removed", 0.0f, false};
    const data::JobDefinition* job = nullptr;
    JobRuntimeState* running = nullptr;
    s.state.selectedFunctionId = "plant";
    ASSERT_TRUE(s.rt().TryGetCurrentActiveJob(job, running));
    EXPECT_EQ(job->id, "plant_food");
    // This function has no running job, so the search falls back to the configured functions.
    // Salvage comes first there, although the planting entry was added earlier.
    s.state.selectedFunctionId = "medical";
    ASSERT_TRUE(s.rt().TryGetCurrentActiveJob(job, running));
    EXPECT_EQ(job->id, "salvage_wood") << "then file order of functions";
    EXPECT_EQ(running, &s.state.activeJobs.at("salvage"));
    s.state.activeJobs.clear();
    EXPECT_FALSE(s.rt().TryGetCurrentActiveJob(job, running));
    // Both pointers are reset on failure. The map has just been cleared, so the old running
    // pointer would refer to an entry that is gone.
    EXPECT_EQ(job, nullptr);
    EXPECT_EQ(running, nullptr);
}

TEST(OutputFull, Queries) {
    Shelter s;
    // An output list whose only amount is 0. With no positive entry left to find room for, the job
    // counts as full, unlike a job without an output list.
    s.data.jobs.push_back(Job("nothing", "salvage", "空转", 3.0f, {{"wood", 0}}));
    s.state.resources["wood"] = 100;
    s.state.resources["water"] = 0;
    s.Build();
    EXPECT_TRUE(s.rt().IsJobOutputFull(s.rt().FindJob("salvage_wood")));
    EXPECT_TRUE(s.rt().IsJobOutputFull(s.rt().FindJob("nothing")))
        << "entries without a positive amount do not count";
    EXPECT_FALSE(s.rt().IsJobOutputFull(s.rt().FindJob("bandage"))) << "no output list";
    EXPECT_FALSE(s.rt().IsJobOutputFull(nullptr));
    EXPECT_TRUE(s.rt().HasFullOutputForJob("salvage_wood"));
    EXPECT_FALSE(s.rt().HasFullOutputForJob("build_raft"));
    // The lookups by id answer false for an unknown job, for full outputs and for missing inputs
    // alike. False therefore does not prove that the job exists.
    EXPECT_FALSE(s.rt().HasFullOutputForJob("nope"));
    EXPECT_TRUE(s.rt().HasMissingResourcesForJob("plant_food"));
    EXPECT_FALSE(s.rt().HasMissingResourcesForJob("salvage_wood"));
    EXPECT_FALSE(s.rt().HasMissingResourcesForJob("nope"));
}

TEST(Tick, LongFrameCompletesAtMostSixCycles) {
    Shelter s;
    s.data.jobs[0].intervalSeconds = 2.0f;
    s.data.jobs[0].output = {{"wood", 1}};
    // A day far longer than the frame keeps the day change out of this test.
    s.data.globalBalance.dayDurationSeconds = 1000.0f;
    s.ResetState();
    s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 0.0f, false};
    s.Build();
    // 20 seconds would hold ten cycles of 2 seconds. Six run, taking 12 seconds, and the other 8
    // stay in the timer instead of being lost.
    s.rt().Tick(20.0f);
    EXPECT_EQ(s.rt().GetResourceValue("wood"), 6);
    EXPECT_FLOAT_EQ(s.state.activeJobs.at("salvage").elapsedSeconds, 8.0f);
    EXPECT_EQ(s.rt().GetCounter("salvage_jobs"), 6);
    EXPECT_EQ(s.rt().TotalPerformedActions(), 6);
    // A frame of length 0 is still processed: it works off the stored 8 seconds as four more
    // cycles, which brings the wood from 6 to 10.
    s.rt().Tick(0.0f);
    EXPECT_EQ(s.rt().GetResourceValue("wood"), 10);
    EXPECT_FLOAT_EQ(s.state.activeJobs.at("salvage").elapsedSeconds, 0.0f);
}

TEST(Tick, ShortFramesAccumulate) {
    Shelter s;
    s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 0.0f, false};
    s.Build();
    // 179 frames of 1/60 second make about 2.98 seconds, just short of the 3 second cycle, so no
    // wood may have arrived yet.
    for (int i = 0; i < 179; ++i) {
        s.rt().Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(s.rt().GetResourceValue("wood"), 0);
    // The extra millisecond makes up for rounding errors from adding 1/60 many times; without it
    // the sum might end just below 3.
    s.rt().Tick(1.0f / 60.0f + 0.001f);
    EXPECT_EQ(s.rt().GetResourceValue("wood"), 5);
    EXPECT_THAT(s.feedback, ElementsAre("打捞木材 完成: 木材+5"));
    ASSERT_EQ(s.gains.size(), 1u);
    EXPECT_EQ(s.gains[0].SourceAnchorId(), "workerHead");
}

TEST(Tick, NothingMovesWhileFallenAndBrokenFrameTimesAreIgnored) {
    Shelter s;
    s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 0.0f, false};
    s.state.dead = true;
    s.state.hp = 0;
    s.Build();
    // Long enough for several cycles and a day change, so any progress while dead would show in
    // the values below.
    s.rt().Tick(100.0f);
    EXPECT_FLOAT_EQ(s.state.activeJobs.at("salvage").elapsedSeconds, 0.0f);
    EXPECT_FLOAT_EQ(s.state.dayTimer, 0.0f);
    EXPECT_EQ(s.state.survivalDays, 1);

    s.state.dead = false;
    // A NaN added to a timer would stay there for good, infinity would never be worked off, and a
    // negative value would turn time back. Each must leave the timers untouched.
    for (float broken :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -5.0f}) {
        s.rt().Tick(broken);
    }
    EXPECT_FLOAT_EQ(s.state.activeJobs.at("salvage").elapsedSeconds, 0.0f);
    EXPECT_FLOAT_EQ(s.state.dayTimer, 0.0f);
    EXPECT_EQ(s.rt().GetResourceValue("wood"), 0);
}

TEST(Tick, EntryWithUnknownJobStaysButDoesNotRun) {
    Shelter s;
    s.Build();
    s.state.activeJobs["salvage"] = {"salvage", "removed", 0.0f, false};
    s.rt().Tick(10.0f);
    // The entry must still exist before at() is used below, which would throw otherwise.
    ASSERT_EQ(s.state.activeJobs.count("salvage"), 1u);
    EXPECT_FLOAT_EQ(s.state.activeJobs.at("salvage").elapsedSeconds, 0.0f);
}

TEST(Tick, DayTimerTooLargeToCountDownDoesNotHang) {
    Shelter s;
    s.Build();
    // Near 1e30 neighbouring floats lie far more than a day length apart, so subtracting one day
    // changes nothing and a loop that counts down would not end. The timer is expected to go back
    // to 0 without adding a day.
    s.state.dayTimer = 1e30f;  // after construction, which would repair it
    s.rt().Tick(0.1f);
    EXPECT_FLOAT_EQ(s.state.dayTimer, 0.0f);
    EXPECT_EQ(s.state.survivalDays, 1);
    // Normal counting goes on after the reset: 60 seconds bring exactly one new day.
    s.rt().Tick(60.0f);
    EXPECT_EQ(s.state.survivalDays, 2);
}

TEST(Tick, NonPositiveDayLengthDoesNotHang) {
    // Subtracting 0 or a negative length would never bring the timer below the limit, so a loop
    // over elapsed days could run forever. The test passes by returning at all, with the day still
    // at 1.
    for (float length : {0.0f, -10.0f}) {
        Shelter s;
        s.data.globalBalance.dayDurationSeconds = length;
        s.Build();
        s.rt().Tick(5.0f);
        EXPECT_EQ(s.state.survivalDays, 1) << length;
    }
}

}  // namespace
}  // namespace kelpmoor::testing

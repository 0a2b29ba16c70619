// The day cycle: consumption, damage, building goods, the summary and tip, falling and rebirth.
#include "RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace kelpmoor::testing {
namespace {

using ::testing::ElementsAre;

// Plays days through Tick and ForceAdvanceDay and checks the HP, stores and feedback lines they
// leave, with rebirth, debug damage and day phases alongside. Setup order matters: changes to the
// data come first, then ResetState where it is used, then values in the state, then Build. After
// Build the tests still write to the state, and the runtime reads it live. Each person needs 10
// food and 10 water a day once the safe days are over, and each missing unit costs 8 HP.
TEST(Days, SafeDaysConsumeNothing) {
    Shelter s;
    s.state.resources["food"] = 50;
    s.state.resources["water"] = 50;
    s.Build();
    s.rt().Tick(60.0f);
    EXPECT_EQ(s.state.survivalDays, 2);
    EXPECT_EQ(s.rt().GetResourceValue("food"), 50);
    // The 3 is the length of the safe period, not what is left of it: after day 1 only two safe
    // days remain.
    EXPECT_THAT(s.feedback, ElementsAre("第 2 天总结: 安全期免消耗 3 天"));

    // Days 2 and 3 are safe too; the day that ends on day 4 is the first to eat.
    EXPECT_EQ(s.rt().GetDayEndFoodWaterNeed(), 0);
    // Empties the list, so that the last check sees only the line of day 5 and not the safe-day
    // summaries before it.
    s.TakeFeedback();
    s.rt().ForceAdvanceDay();
    s.rt().ForceAdvanceDay();
    EXPECT_EQ(s.rt().GetResourceValue("food"), 50);
    s.TakeFeedback();
    EXPECT_EQ(s.rt().GetDayEndFoodWaterNeed(), 10);
    s.rt().ForceAdvanceDay();
    EXPECT_EQ(s.state.survivalDays, 5);
    EXPECT_EQ(s.rt().GetResourceValue("food"), 40);
    EXPECT_EQ(s.rt().GetResourceValue("water"), 40);
    EXPECT_THAT(s.feedback, ElementsAre("第 5 天总结: 食物-10 淡水-10"));
}

// Population is 1 + (level - 1) / 5 in whole numbers: level 5 gives 1, level 6 gives 2, level 11
// gives 3. The need is 10 per person less the saved share, rounded up and at least 1, so even a
// saving of 150% leaves 1 to pay.
TEST(Days, PopulationAndDailyNeed) {
    struct Case {
        const char* name;
        int32_t baseLevel;
        float foodSaveBonus;
        int32_t population;
        int32_t need;
    };
    const std::vector<Case> cases = {
        {"levelOne", 1, 0.0f, 1, 10},        {"levelFive", 5, 0.0f, 1, 10},
        {"levelSix", 6, 0.0f, 2, 20},        {"levelEleven", 11, 0.0f, 3, 30},
        {"quarterSaved", 1, 0.25f, 1, 8},  // ceil(7.5)
        {"allSavedStillOne", 1, 1.5f, 1, 1}, {"negativeSaveIgnored", 1, -0.5f, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelter s;
        data::PrivilegeDefinition frugal;
        frugal.id = "frugal";
        frugal.foodSaveBonus = c.foodSaveBonus;
        s.data.privileges = {frugal};
        s.data.globalBalance.safeDays = 0;
        s.data.globalBalance.baseLevelCap = 1;
        s.ResetState();
        s.state.privileges["frugal"] = true;
        s.state.baseLevel = c.baseLevel;
        // 60 covers the largest need in the table, 30, so the drop in the stores is the need
        // itself and no shortage comes into it.
        s.state.resources["food"] = 60;
        s.state.resources["water"] = 60;
        s.Build();
        // What the day's end is going to take is known before it comes.
        EXPECT_EQ(s.rt().GetDayEndFoodWaterNeed(), c.need);
        s.rt().ForceAdvanceDay();
        EXPECT_EQ(s.state.population, c.population);
        EXPECT_EQ(60 - s.rt().GetResourceValue("food"), c.need);
        EXPECT_EQ(60 - s.rt().GetResourceValue("water"), c.need);
    }
}

// A short store is emptied rather than left alone: 4 of the 10 food are eaten and 6 are missing,
// so 6 x 8 = 48 damage leaves 52 HP. Water is settled separately and still pays its full 10.
TEST(Days, MissingFoodCostsHp) {
    Shelter s;
    s.data.globalBalance.safeDays = 0;
    s.ResetState();
    s.state.resources["food"] = 4;
    s.state.resources["water"] = 20;
    s.Build();
    s.rt().ForceAdvanceDay();
    EXPECT_EQ(s.rt().GetResourceValue("food"), 0);
    EXPECT_EQ(s.rt().GetResourceValue("water"), 10);
    EXPECT_EQ(s.state.hp, 52);
    EXPECT_FALSE(s.state.dead);
    EXPECT_THAT(s.feedback, ElementsAre("第 2 天总结: 食物-4 淡水-10 缺口伤害-48",
                                        "食物不足，缺口 食物x6，幸存者受到 48 点伤害"));
}

// A negative holding is read as 0 and ends at 0, not carried on as a debt. Ten missing units cost
// 80 HP; fifteen would cost 120 and be fatal.
TEST(Days, NegativeHoldingsCountAsEmpty) {
    Shelter s;
    s.data.globalBalance.safeDays = 0;
    s.ResetState();
    s.state.resources["food"] = -5;
    s.state.resources["water"] = 10;
    s.Build();
    s.rt().ForceAdvanceDay();
    EXPECT_EQ(s.rt().GetResourceValue("food"), 0);
    EXPECT_EQ(s.state.hp, 20) << "10 missing units, not 15";
}

// Goods arrive before the meal, so the garden's 6 food are eaten the same day. Healing of 4 + 3
// brings HP to 57 at best, which (4 + 10) x 8 = 112 damage exceeds, and HP stops at 0.
TEST(Days, SummaryWithBuildingGoodsHealAndFall) {
    Shelter s;
    s.data.globalBalance.safeDays = 0;
    // The rope entry with amount 0 and the entry without a resource id yield nothing: the summary
    // names only food and wood, and just two gains are raised.
    s.data.buildings.push_back(
        Building("garden", "菜园", "",
                 {Passive("daily_resource", "food", 6, 0), Passive("daily_resource", "wood", 3, 0),
                  Passive("daily_resource", "rope", 0, 0), Passive("daily_resource", "", 9, 0),
                  Passive("daily_heal", "", 4, 0)}));
    s.data.buildings.push_back(Building("clinic", "诊所", "", {Passive("daily_heal", "", 3, 0)}));
    s.ResetState();
    s.state.buildings["garden"] = true;
    s.state.buildings["clinic"] = true;
    // With 99 held only 1 of the 3 wood fits, and the summary names what was stored, not what was
    // made.
    s.state.resources["wood"] = 99;
    s.state.hp = 50;
    s.Build();
    EXPECT_EQ(s.rt().GetDailyHealAmount(), 7);
    s.rt().ForceAdvanceDay();
    // 6 food arrive, then 6 of the 10 needed are eaten; no water at all.
    EXPECT_THAT(s.feedback,
                ElementsAre("第 2 天总结: 建筑产出 食物+6 木材+1 食物-6 淡水-0 恢复+7 缺口伤害-112",
                            "食物和淡水不足，缺口 食物x4 淡水x10，幸存者受到 112 点伤害"));
    EXPECT_EQ(s.state.hp, 0);
    EXPECT_TRUE(s.state.dead);
    ASSERT_EQ(s.gains.size(), 2u);
    EXPECT_EQ(s.gains[0].SourceAnchorId(), "") << "building goods have no source anchor";
}

// The frame spans two day ends, but the stores are empty, so the first costs 20 x 8 = 160 HP
// against the 10 held. The second day is not resolved and its time stays on the timer: 130 - 60 =
// 70.
TEST(Days, FallingLeavesTheJobFrozenAndEndsTheFramesDays) {
    Shelter s;
    s.data.globalBalance.safeDays = 0;
    s.data.globalBalance.dayDurationSeconds = 60.0f;
    s.ResetState();
    s.state.hp = 10;
    s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 0.0f, false};
    s.Build();
    s.rt().Tick(130.0f);  // the job finishes six cycles first, then the first day is fatal
    EXPECT_EQ(s.state.survivalDays, 2) << "no second day ends for a fallen survivor";
    EXPECT_FLOAT_EQ(s.state.dayTimer, 70.0f);
    EXPECT_TRUE(s.state.dead);
    EXPECT_EQ(s.state.activeJobs.size(), 1u) << "a fall at the day's end freezes the job";
    s.rt().Tick(130.0f);
    EXPECT_EQ(s.state.survivalDays, 2) << "nothing moves while fallen";
}

// 130 s is two days of 60 s and 10 s over. The rest must stay on the timer, or long frames would
// lose time, and each ended day raises its own summary.
TEST(Days, LongFrameResolvesSeveralDays) {
    Shelter s;
    s.Build();
    s.rt().Tick(130.0f);
    EXPECT_EQ(s.state.survivalDays, 3);
    EXPECT_FLOAT_EQ(s.state.dayTimer, 10.0f);
    EXPECT_EQ(s.feedback.size(), 2u);
}

// A missing amount outranks a low store: in waterMissing both stores are empty, yet only the water
// is named. The damage is 8 per missing unit, (3 + 2) x 8 = 40. The low mark is exclusive, so 29
// is low and 30 is not.
TEST(Days, ResourceTips) {
    struct Case {
        const char* name;
        int32_t missingFood;
        int32_t missingWater;
        int32_t food;
        int32_t water;
        std::string tip;
    };
    const std::vector<Case> cases = {
        {"bothMissing", 3, 2, 0, 0, "食物和淡水不足，缺口 食物x3 淡水x2，幸存者受到 40 点伤害"},
        {"foodMissing", 6, 0, 0, 50, "食物不足，缺口 食物x6，幸存者受到 48 点伤害"},
        {"waterMissing", 0, 1, 0, 0, "淡水不足，缺口 淡水x1，幸存者受到 8 点伤害"},
        {"bothLow", 0, 0, 29, 10, "食物和淡水低于30%，请及时补充"},
        {"foodLow", 0, 0, 29, 30, "食物低于30%，请及时补充"},
        {"waterLow", 0, 0, 30, 0, "淡水低于30%，请及时补充"},
        {"fine", 0, 0, 30, 30, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelter s;
        s.state.resources["food"] = c.food;
        s.state.resources["water"] = c.water;
        s.Build();
        EXPECT_EQ(s.rt().BuildDailyResourceTip(c.missingFood, c.missingWater), c.tip);
    }
}

// The tip is judged after the meal: 35 food is above the mark, but 35 - 10 = 25 is below it.
TEST(Days, LowSuppliesTipFollowsTheSummary) {
    Shelter s;
    s.data.globalBalance.safeDays = 0;
    s.ResetState();
    s.state.resources["food"] = 35;
    s.state.resources["water"] = 80;
    s.Build();
    s.rt().ForceAdvanceDay();
    EXPECT_THAT(s.feedback, ElementsAre("第 2 天总结: 食物-10 淡水-10", "食物低于30%，请及时补充"));
}

// The return value is the part that could not be paid, 10 - 7 = 3 for the water. A resource
// without an entry counts as 0, and its entry exists afterwards.
TEST(Days, SpendDailyResourceReportsWhatIsMissing) {
    Shelter s;
    s.state.resources["water"] = 7;
    s.state.resources.erase("food");
    s.Build();
    EXPECT_EQ(s.rt().SpendDailyResource("water", 10), 3);
    EXPECT_EQ(s.rt().GetResourceValue("water"), 0);
    EXPECT_EQ(s.rt().SpendDailyResource("food", 10), 10);
    EXPECT_EQ(s.state.resources.count("food"), 1u);
}

// The steps share one state, so each row starts from the counters the last one left.
// CheckNearDeathHeal gets the HP before the heal and reads the HP after it from the state, so hp
// has to be set first. A rise from near death sets the pending mark, and reaching full HP turns it
// into one counted heal.
TEST(NearDeath, PendingMarkSurvivesBetweenHeals) {
    struct Step {
        int32_t oldHp;
        int32_t newHp;
        int32_t pending;
        int32_t heals;
    };
    Shelter s;
    s.Build();
    // The product has to stay in 32-bit float, where it is exactly 10. In double, 0.1f lies a
    // little above 0.1, ceil would give 11, and the last row would count as near death.
    const std::vector<Step> steps = {
        {50, 60, 0, 0},   // not near death
        {10, 50, 1, 0},   // ceil(100 x 0.1f) = 10 counts as near death
        {50, 80, 1, 0},   // still pending
        {80, 80, 1, 0},   // no heal, nothing
        {80, 100, 0, 1},  // full: one near-death heal
        {5, 100, 0, 2},   // near death straight to full
        {11, 100, 0, 2},  // 11 is not near death
    };
    for (const Step& step : steps) {
        s.state.hp = step.newHp;
        s.rt().CheckNearDeathHeal(step.oldHp);
        EXPECT_EQ(s.rt().GetCounter("near_death_pending"), step.pending) << step.oldHp;
        EXPECT_EQ(s.rt().GetCounter("near_death_heals"), step.heals) << step.oldHp;
    }
    s.state.hp = 100;
    // A negative old HP counts for nothing, although -1 is under the threshold and HP is full.
    s.rt().CheckNearDeathHeal(-1);
    EXPECT_EQ(s.rt().GetCounter("near_death_heals"), 2);
}

// Half of 125 is 62.5, rounded up to 63. The jobs, the event and the run are cleared together with
// the dead flag, so nothing of the old run carries on after the rebirth.
TEST(Rebirth, RestoresHalfOfMaximumAndClearsTheRun) {
    Shelter s;
    s.state.baseLevel = 2;  // max HP 125
    s.state.dead = true;
    s.state.hp = 0;
    s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 1.0f, false};
    s.state.exploration.active = true;
    s.state.exploration.rooms.resize(3);
    runtime::state::ActiveEventState pending;
    pending.eventId = "storm";
    pending.title = "风暴";
    pending.options.resize(1);
    s.state.currentEvent = pending;
    s.Build();
    std::string feedback;
    EXPECT_TRUE(s.rt().TryRebirthAfterFailure(feedback));
    EXPECT_EQ(feedback, "重生成功，HP 恢复至 63/125");
    EXPECT_EQ(s.state.hp, 63);
    EXPECT_FALSE(s.state.dead);
    EXPECT_FALSE(s.state.currentEvent.has_value());
    EXPECT_FALSE(s.state.exploration.active);
    EXPECT_TRUE(s.state.exploration.rooms.empty());
    EXPECT_EQ(s.state.exploration.lastSummary, "已通过重生继续生存");
    EXPECT_TRUE(s.state.activeJobs.empty());

    // The flag is down by now, so a second call is refused, and the refusal is raised as feedback
    // too.
    EXPECT_FALSE(s.rt().TryRebirthAfterFailure(feedback));
    EXPECT_EQ(feedback, "当前无需重生");
    EXPECT_THAT(s.feedback, ElementsAre("重生成功，HP 恢复至 63/125", "当前无需重生"));
}

// HP stops at 0 instead of 8 - 10 = -2. A fatal hit clears the jobs and the pending event, unlike
// a fall at the day's end, which keeps the job; refused or survivable damage leaves both in place.
TEST(DebugDamage, Answers) {
    struct Case {
        const char* name;
        int32_t hp;
        int32_t damage;
        int32_t expectedHp;
        bool dead;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"zeroInvalid", 80, 0, 80, false, "伤害值无效。"},
        {"negativeInvalid", 80, -3, 80, false, "伤害值无效。"},
        {"hurts", 80, 10, 70, false, "受到 10 点伤害，HP 70/100"},
        {"fatal", 8, 10, 0, true, "受到 10 点伤害，幸存者倒下了。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelter s;
        s.state.hp = c.hp;
        s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 1.0f, false};
        runtime::state::ActiveEventState pending;
        pending.eventId = "storm";
        pending.title = "风暴";
        s.state.currentEvent = pending;
        s.Build();
        std::string feedback;
        s.rt().ApplyDebugDamage(c.damage, feedback);
        EXPECT_EQ(feedback, c.message);
        EXPECT_THAT(s.feedback, ElementsAre(c.message));
        EXPECT_EQ(s.state.hp, c.expectedHp);
        EXPECT_EQ(s.state.dead, c.dead);
        EXPECT_EQ(s.state.activeJobs.empty(), c.dead);
        EXPECT_EQ(s.state.currentEvent.has_value(), !c.dead);
    }
}

// Each phase includes its lower bound: dawn from 0.18, day from 0.3, dusk from 0.7, night from
// 0.86 and again from 0. With a day of 100 s, 17.9 s is still night and 18 s is dawn. Progress is
// held between 0 and 1.
TEST(DayPhase, ProgressAndNames) {
    struct Case {
        float timer;
        float progress;
        const char* name;
    };
    Shelter s;
    s.data.globalBalance.dayDurationSeconds = 100.0f;
    s.Build();
    for (const Case c :
         {Case{0.0f, 0.0f, "夜晚"}, Case{17.9f, 0.179f, "夜晚"}, Case{18.0f, 0.18f, "黎明"},
          Case{29.9f, 0.299f, "黎明"}, Case{30.0f, 0.3f, "白天"}, Case{69.9f, 0.699f, "白天"},
          Case{70.0f, 0.7f, "黄昏"}, Case{85.9f, 0.859f, "黄昏"}, Case{86.0f, 0.86f, "夜晚"},
          Case{250.0f, 1.0f, "夜晚"}, Case{-4.0f, 0.0f, "夜晚"}}) {
        // Set after Build, because construction would reset 250 and -4 to 0 and the limits on
        // progress would go untested.
        s.state.dayTimer = c.timer;
        EXPECT_FLOAT_EQ(s.rt().GetCurrentDayProgress(), c.progress) << c.timer;
        EXPECT_EQ(s.rt().GetDayPhaseDisplayName(), c.name) << c.timer;
    }
    // 0.5 s of a 0.5 s day would be progress 1; divided by the least length of 1 s it is 0.5.
    Shelter tiny;
    tiny.data.globalBalance.dayDurationSeconds = 0.5f;
    tiny.Build();
    tiny.state.dayTimer = 0.5f;
    EXPECT_FLOAT_EQ(tiny.rt().GetCurrentDayProgress(), 0.5f)
        << "days shorter than 1 s count as 1 s";
}

// The fall has to be noticed after each day end, or the other 239 days of the frame would each
// move the calendar and raise a summary.
TEST(Days, AFallEndsTheDaysOfItsFrame) {
    Shelter s;
    s.data.globalBalance.safeDays = 0;
    s.data.globalBalance.dayDurationSeconds = 60.0f;
    s.ResetState();
    s.state.hp = 10;
    s.Build();
    s.rt().Tick(14400.0f);  // 240 days' worth; the first one's hunger is fatal
    EXPECT_TRUE(s.state.dead);
    EXPECT_EQ(s.state.survivalDays, 2) << "no day ends for a fallen survivor";
    EXPECT_EQ(s.feedback.size(), 2u) << "one summary and its tip";
}

// A damaged or hostile save may hold any day timer; the runtime repairs one that no day can
// hold on construction (the day starts afresh), so no frame resolves more than the day due.
TEST(Days, ALoadedDayTimerBeyondADayIsRepaired) {
    // A timer equal to the day length is kept, and the next frame ends that day. Near 2.1e9
    // neighbouring floats are 128 apart, so 2.1e9 - 60 rounds back to 2.1e9 and a loop taking off
    // one day at a time would never finish. NaN makes every ordered comparison false, so a check
    // of the form "too large or negative" would let it through.
    struct Case {
        const char* name;
        float saved;
        float repaired;
        int32_t daysAfterAFrame;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {"within the day", 30.0f, 30.0f, 0},
        {"at the day's end", 60.0f, 60.0f, 1},
        {"far beyond the day", 2.1e9f, 0.0f, 0},
        {"infinite", inf, 0.0f, 0},
        {"negative", -2.1e9f, 0.0f, 0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shelter s;
        s.data.globalBalance.dayDurationSeconds = 60.0f;
        s.ResetState();
        s.state.dayTimer = c.saved;
        s.Build();
        EXPECT_EQ(s.state.dayTimer, c.repaired);
        const int32_t before = s.state.survivalDays;
        s.rt().Tick(1.0f / 60.0f);
        EXPECT_EQ(s.state.survivalDays - before, c.daysAfterAFrame);
    }
}

}  // namespace
}  // namespace kelpmoor::testing

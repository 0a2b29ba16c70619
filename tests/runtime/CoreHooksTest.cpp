// Where the core hands over to the features: the pirate step of the day, the quest and
// achievement checks after cycles and days, and the random-event step at the end of Tick.
#include "RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace kelpmoor::testing {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

// A day can leave several messages in the feedback, such as a shortage tip after the summary, so
// the summary is found by its opening characters. With no summary the result is an empty string,
// which fails the StartsWith check below instead of dereferencing end().
std::string DaySummary(const std::vector<std::string>& feedback) {
    auto it = std::find_if(feedback.begin(), feedback.end(),
                           [](const std::string& m) { return m.rfind("第 ", 0) == 0; });
    return it == feedback.end() ? std::string() : *it;
}

TEST(PirateStep, FirstAttackOnTheDayThatReachesTwenty) {
    struct Case {
        const char* name;
        // The day before the advance, not the day reached: 19 becomes 20 and meets pirateNextDay,
        // while 18 becomes 19 and stays one short.
        int32_t day;
        int32_t defense;
        bool attacked;
        const char* ending;
    };
    const std::vector<Case> cases = {
        {"dayBefore", 18, 500, false, ""},
        {"victory", 19, 500, true, " 海盗来袭: 成功守住防线"},
        {"defeat", 19, 0, true, " 海盗来袭: 防线被突破"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelter s;
        s.state.survivalDays = c.day;
        s.state.pirateNextDay = 20;
        s.state.defenseValue = c.defense;
        // A stock of 100 covers the need of 10 and leaves 90, so no shortage damage or low-supply
        // text mixes with the pirate ending.
        s.state.resources["food"] = 100;
        s.state.resources["water"] = 100;
        s.Build();
        s.rt().ForceAdvanceDay();
        const std::string summary = DaySummary(s.feedback);
        EXPECT_THAT(summary, StartsWith("第 " + std::to_string(c.day + 1) + " 天总结:"));
        if (c.attacked) {
            EXPECT_THAT(summary, EndsWith(c.ending));
            EXPECT_EQ(s.state.pirateWave, 1);
            // The next raid is set ten days after the one at 20, whether the defence held or
            // broke.
            EXPECT_EQ(s.state.pirateNextDay, 30);
            EXPECT_TRUE(s.state.pirateResult.pending);
        } else {
            // The pirate text comes last in the summary, so a day without a raid ends with the
            // consumption part.
            EXPECT_THAT(summary, EndsWith(" 食物-10 淡水-10"));
            EXPECT_EQ(s.state.pirateWave, 0);
            EXPECT_FALSE(s.state.pirateResult.pending);
        }
    }
}

data::AchievementDefinition Achievement(std::string id, std::string metric, std::string metricId,
                                        int32_t target) {
    data::AchievementDefinition a;
    a.id = std::move(id);
    // The name is taken from a.id because the parameter id has already been moved from.
    a.name = a.id;
    a.metric = std::move(metric);
    a.metricId = std::move(metricId);
    a.targetValue = target;
    return a;
}

TEST(AchievementChecks, AfterEveryCycleAndEveryDay) {
    Shelter s;
    s.data.achievements = {Achievement("first_haul", "counter", "salvage_jobs", 1),
                           Achievement("two_days", "survival_days", "", 2)};
    s.ResetState();
    s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 0.0f, false};
    s.Build();
    // Declared before the subscription, so it is destroyed after it; the lambda keeps a reference
    // to this vector.
    std::vector<std::string> unlocked;
    auto subscription = s.rt().AchievementUnlocked.Subscribe(
        [&](const data::AchievementDefinition& a) { unlocked.push_back(a.id); });
    s.rt().Tick(3.0f);
    EXPECT_EQ(unlocked, std::vector<std::string>{"first_haul"});
    // The day count goes from 1 to 2 and meets the second target. Comparing the whole list also
    // shows that the day's check does not announce first_haul again.
    s.rt().ForceAdvanceDay();
    EXPECT_EQ(unlocked, (std::vector<std::string>{"first_haul", "two_days"}));
}

TEST(QuestChecks, ActionQuestCompletesAfterTheCycleThatReachesIt) {
    Shelter s;
    data::QuestDefinition quest;
    quest.id = "haul_once";
    quest.name = "第一次打捞";
    quest.type = "action";
    quest.metric = "counter";
    quest.metricId = "salvage_jobs";
    quest.targetValue = 2;
    // A second quest gives the index somewhere to move to. Its target of 100 is far beyond two
    // short ticks, so it cannot complete in the same check and push the index further.
    data::QuestDefinition next = quest;
    next.id = "haul_more";
    next.targetValue = 100;
    s.data.quests = {quest, next};
    s.ResetState();
    s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 0.0f, false};
    s.Build();
    // The target is 2, so the first tick's work leaves the quest open and the index at 1; the
    // second tick completes it and moves the index to 2.
    s.rt().Tick(3.0f);
    EXPECT_EQ(s.state.questIndex, 1);
    s.rt().Tick(3.0f);
    EXPECT_EQ(s.state.questIndex, 2);
}

TEST(RandomEventStep, RunsAtTheEndOfTickWhileAlive) {
    Shelter s;
    data::RandomEventDefinition storm;
    storm.id = "storm";
    storm.title = "风暴";
    storm.options.resize(1);
    storm.options[0].label = "躲避";
    s.data.randomEvents = {storm};
    // With a day of 1000 s no day ends during these ticks, so no summary or hunger disturbs the
    // timer and feedback checks.
    s.data.globalBalance.dayDurationSeconds = 1000.0f;
    s.ResetState();
    s.state.eventTimer = 1.0f;
    s.Build();
    s.rt().Tick(0.5f);
    EXPECT_FLOAT_EQ(s.state.eventTimer, 0.5f);
    EXPECT_FALSE(s.state.currentEvent.has_value());

    s.state.dead = true;
    // Five seconds would use up the remaining 0.5 s many times over, so an unchanged timer proves
    // that the event step is skipped for a fallen survivor.
    s.rt().Tick(5.0f);
    EXPECT_FLOAT_EQ(s.state.eventTimer, 0.5f) << "nothing moves while fallen";

    s.state.dead = false;
    // 0.6 s exceeds the 0.5 s left, so the event starts. Storm is the sole definition, which makes
    // the random choice certain.
    s.rt().Tick(0.6f);
    ASSERT_TRUE(s.state.currentEvent.has_value());
    EXPECT_EQ(s.feedback.back(), "遭遇事件: 风暴");
}

TEST(RandomEventStep, FallsDuringTheFrameDecideWhatStillRuns) {
    struct Case {
        const char* name;
        int32_t danger;  // > 0: the job's damage kills; 0: the day's hunger does
        int32_t expectedDay;
        bool expectEvent;
    };
    const Case cases[] = {
        // Work that kills skips the day, but the event step still runs.
        {"fall from work", 5, 1, true},
        // A day that kills does not stop the event step either.
        {"fall from the day", 0, 2, true},
    };
    for (const auto& c : cases) {
        Shelter s;
        data::RandomEventDefinition storm;
        storm.id = "storm";
        storm.title = "风暴";
        storm.options.resize(1);
        s.data.randomEvents = {storm};
        s.data.globalBalance.safeDays = 0;
        s.data.globalBalance.dayDurationSeconds = 60.0f;
        s.data.jobs[0].danger = c.danger;
        s.ResetState();
        // With 3 HP either source of damage is fatal: work with danger 5, or hunger with no food
        // and no water.
        s.state.hp = 3;
        s.state.eventTimer = 10.0f;
        s.state.resources["food"] = 0;
        s.state.resources["water"] = 0;
        if (c.danger > 0) {
            s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 0.0f, false};
        }
        s.Build();
        // One frame of 61 s passes both the 60 s day and the 10 s event timer, so the result
        // depends on the order inside Tick: work, then the day, then the event. Death at work
        // keeps the day at 1; death by hunger comes after the count has reached 2.
        s.rt().Tick(61.0f);
        EXPECT_TRUE(s.state.dead) << c.name;
        EXPECT_EQ(s.state.survivalDays, c.expectedDay) << c.name;
        EXPECT_EQ(s.state.currentEvent.has_value(), c.expectEvent) << c.name;
    }
}

}  // namespace
}  // namespace kelpmoor::testing

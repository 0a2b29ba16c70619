// Quests: the linear chain, repeatable quests, completion, metrics and every quest text.
#include "RuntimeFixture.h"

#include <gtest/gtest.h>

namespace kelpmoor::testing {
namespace {

// Checks the quest chain from the configured list into the endless generated quests, with its
// progress, rewards and texts. questIndex counts from 1: up to the number of configured quests it
// names a list entry, and beyond that questIndex - count - 1 is the repeat index. Met action
// quests can complete by themselves, while order quests wait for a claim that pays their cost. The
// kind of a generated quest is its repeat index % 6, and repeat index / 6 is the cycle that raises
// targets, costs and rewards.
TEST(FeaturesQuests, RepeatableQuestsGrowEveryCycle) {
    struct Case {
        int32_t repeatIndex;
        const char* id;
        const char* name;
        const char* type;
        const char* metric;
        const char* metricId;
        int32_t target;
        std::vector<ResourceAmount> cost;
        const char* description;
        int32_t exp;
    };
    // Index 13 = 2 x 6 + 1 is the defence kind in cycle 2: the target is 120 + 2 x 25 = 170 and
    // the reward 14 + 2 x 2 = 18. The steps differ by kind: salvage grows by 15 a cycle, expansion
    // by 6, pirate victories by 1, and the pirate reward by 3 instead of 2. The id ends in the
    // repeat index, not the cycle, so the same kind gets a new id each time.
    const Case cases[] = {
        {0,
         "rq_salvage_0",
         "循环任务：持续打捞",
         "action",
         "counter",
         "salvage_jobs",
         30,
         {},
         "完成 30 次打捞工作",
         12},
        {1,
         "rq_defense_1",
         "循环任务：巩固防线",
         "action",
         "defense_value",
         "",
         120,
         {},
         "使防御值达到 120",
         14},
        {2,
         "rq_supplies_2",
         "循环任务：储备物资",
         "order",
         "",
         "",
         0,
         {{"food", 24}, {"water", 24}},
         "提交 24 份食物和 24 份淡水",
         14},
        {3,
         "rq_pirate_3",
         "循环任务：击退海盗",
         "action",
         "counter",
         "pirate_victories",
         2,
         {},
         "赢得 2 次海盗战斗",
         16},
        {4,
         "rq_growth_4",
         "循环任务：扩建维护",
         "action",
         "counter",
         "expand_jobs",
         18,
         {},
         "完成 18 次扩建工作",
         15},
        {5,
         "rq_materials_5",
         "循环任务：材料统筹",
         "order",
         "",
         "",
         0,
         {{"wood", 18}, {"plastic", 10}, {"metal", 6}},
         "提交 18 份木材、10 份塑料和 6 份金属",
         16},
        {6,
         "rq_salvage_6",
         "循环任务：持续打捞",
         "action",
         "counter",
         "salvage_jobs",
         45,
         {},
         "完成 45 次打捞工作",
         14},
        {13,
         "rq_defense_13",
         "循环任务：巩固防线",
         "action",
         "defense_value",
         "",
         170,
         {},
         "使防御值达到 170",
         18},
        {14,
         "rq_supplies_14",
         "循环任务：储备物资",
         "order",
         "",
         "",
         0,
         {{"food", 32}, {"water", 32}},
         "提交 32 份食物和 32 份淡水",
         18},
        {15,
         "rq_pirate_15",
         "循环任务：击退海盗",
         "action",
         "counter",
         "pirate_victories",
         4,
         {},
         "赢得 4 次海盗战斗",
         22},
        {10,
         "rq_growth_10",
         "循环任务：扩建维护",
         "action",
         "counter",
         "expand_jobs",
         24,
         {},
         "完成 24 次扩建工作",
         17},
        {11,
         "rq_materials_11",
         "循环任务：材料统筹",
         "order",
         "",
         "",
         0,
         {{"wood", 21}, {"plastic", 12}, {"metal", 8}},
         "提交 21 份木材、12 份塑料和 8 份金属",
         18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeatIndex);
        const auto q = GameplayRuntime::BuildRepeatableQuest(c.repeatIndex);
        ASSERT_TRUE(q.has_value());
        EXPECT_EQ(q->id, c.id);
        EXPECT_EQ(q->name, c.name);
        EXPECT_EQ(q->type, c.type);
        EXPECT_EQ(q->metric, c.metric);
        EXPECT_EQ(q->metricId, c.metricId);
        EXPECT_EQ(q->targetValue, c.target);
        // Has to stop the test on a mismatch, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(q->cost.size(), c.cost.size());
        for (size_t i = 0; i < c.cost.size(); ++i) {
            EXPECT_EQ(q->cost[i].resourceId, c.cost[i].resourceId);
            EXPECT_EQ(q->cost[i].amount, c.cost[i].amount);
        }
        EXPECT_EQ(q->description, c.description);
        EXPECT_EQ(q->baseExpReward, c.exp);
    }
    // A negative index yields no quest at all instead of a kind picked from a negative remainder.
    EXPECT_FALSE(GameplayRuntime::BuildRepeatableQuest(-1).has_value());
}

// Ten linear quests, then the repeatable cycle.
void UseTenQuests(FeatureShelter& s) {
    s.data.quests.clear();
    // A target of base level 99 is out of reach in these tests, so no quest completes by itself
    // and the index stays where the test puts it.
    for (int i = 1; i <= 10; ++i) {
        s.data.quests.push_back(Quest("q" + std::to_string(i), "任务" + std::to_string(i), "action",
                                      "base_level", "", 99, 5));
    }
}

TEST(FeaturesQuests, CurrentQuestAfterTheLinearList) {
    struct Case {
        int32_t questIndex;
        const char* id;
        int32_t target;
        int32_t reward;
    };
    // With ten configured quests, index 10 is the last of the list, 11 gives repeat index 11 - 10
    // - 1 = 0, 16 gives 5, and 17 gives 6, the first kind again in cycle 1 with a target of 30 +
    // 15 = 45.
    const Case cases[] = {{10, "q10", 99, 5},
                          {11, "rq_salvage_0", 30, 12},
                          {16, "rq_materials_5", 0, 16},
                          {17, "rq_salvage_6", 45, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.questIndex);
        FeatureShelter s;
        UseTenQuests(s);
        s.state.questIndex = c.questIndex;
        auto& rt = s.Build();
        QuestDefinition q;
        ASSERT_TRUE(rt.TryGetCurrentQuest(q));
        EXPECT_EQ(q.id, c.id);
        EXPECT_EQ(q.targetValue, c.target);
        EXPECT_EQ(rt.GetQuestBaseExpReward(&q), c.reward);
        EXPECT_EQ(rt.IsRepeatableQuestIndex(c.questIndex), c.questIndex > 10);
    }
}

// The repair is written back to the state, not just used for the lookup, and both the reading call
// and the completing call do it. The index is set after Build, so it is these calls that repair
// it.
TEST(FeaturesQuests, AQuestIndexOfZeroIsRepairedToOne) {
    FeatureShelter s;
    UseTenQuests(s);
    auto& rt = s.Build();
    s.state.questIndex = 0;
    QuestDefinition q;
    ASSERT_TRUE(rt.TryGetCurrentQuest(q));
    EXPECT_EQ(q.id, "q1");
    EXPECT_EQ(s.state.questIndex, 1);
    s.state.questIndex = -4;
    std::string fb;
    EXPECT_FALSE(rt.TryAutoCompleteQuest(fb));
    EXPECT_EQ(s.state.questIndex, 1);
}

// One call completes a, b and c because each is already met, and stops at d. Quest e is met as
// well but must wait behind the order, since quests are taken strictly in turn.
TEST(FeaturesQuests, MetActionQuestsCompleteInOneChainUntilAnOrderQuest) {
    FeatureShelter s;
    s.data.quests = {Quest("a", "第一步", "action", "base_level", "", 1, 10),
                     Quest("b", "第二步", "action", "survival_days", "", 1, 10),
                     Quest("c", "第三步", "action", "counter", "salvage_jobs", 2, 10),
                     Quest("d", "交货", "order", "", "", 0, 10, {{"food", 5}}),
                     Quest("e", "之后", "action", "base_level", "", 1, 10)};
    s.ResetState();
    s.state.counters["salvage_jobs"] = 2;
    auto& rt = s.Build();
    std::string fb;
    ASSERT_TRUE(rt.TryAutoCompleteQuest(fb));
    // The out text holds only the last completion; the feedback list gets one line for each quest.
    EXPECT_EQ(fb, "任务完成: 第三步，基地经验 +10");
    EXPECT_EQ(s.TakeFeedback(), (std::vector<std::string>{"任务完成: 第一步，基地经验 +10",
                                                          "任务完成: 第二步，基地经验 +10",
                                                          "任务完成: 第三步，基地经验 +10"}));
    EXPECT_EQ(s.state.questIndex, 4);
    EXPECT_EQ(s.state.baseExp, 30);
    // The order quest waits for the claim button; food is untouched.
    EXPECT_FALSE(rt.TryAutoCompleteQuest(fb));
    // A call that completes nothing clears the text left by the call before.
    EXPECT_EQ(fb, "");
    // The 50 food held would cover the 5 asked, so it is the kind of quest and not a shortage that
    // holds the chain.
    EXPECT_EQ(s.Held("food"), 50);
}

// A call that starts inside the configured list runs on through met repeatable quests, here to
// index 4. A call that starts past the list completes one quest at most. Generated quests have no
// end, so an unlimited chain there could run through many cycles in one call while the counters
// are high.
TEST(FeaturesQuests, TheChainRunsOnIntoRepeatableQuestsButThenOneAtATime) {
    FeatureShelter s;
    s.data.quests = {Quest("a", "起步", "action", "base_level", "", 1, 10)};
    s.ResetState();
    s.state.counters["salvage_jobs"] = 100;
    s.state.defenseValue = 500;
    auto& rt = s.Build();
    std::string fb;
    // Linear quest, then repeatable slots 0 and 1; slot 2 is an order quest.
    ASSERT_TRUE(rt.TryAutoCompleteQuest(fb));
    EXPECT_EQ(s.state.questIndex, 4);
    EXPECT_EQ(fb, "任务完成: 循环任务：巩固防线，基地经验 +14");

    // Index 4 is repeat index 4 - 1 - 1 = 2, the supplies order in cycle 0, which takes 24 of
    // each: 100 - 24 = 76.
    s.state.resources["food"] = 100;
    s.state.resources["water"] = 100;
    ASSERT_TRUE(rt.TryClaimCurrentQuest(fb));
    EXPECT_EQ(s.Held("food"), 76);
    EXPECT_EQ(s.Held("water"), 76);
    EXPECT_EQ(s.state.questIndex, 5);
    // Slot 3 (pirate victories) is not met; nothing completes.
    EXPECT_FALSE(rt.TryAutoCompleteQuest(fb));
    // Both counters are far above their targets of 2 and 18, so only the limit of one quest a call
    // keeps the first call from going on to index 7.
    s.state.counters["pirate_victories"] = 10;
    s.state.counters["expand_jobs"] = 100;
    ASSERT_TRUE(rt.TryAutoCompleteQuest(fb));
    EXPECT_EQ(s.state.questIndex, 6);  // one per call past the linear list
    ASSERT_TRUE(rt.TryAutoCompleteQuest(fb));
    EXPECT_EQ(s.state.questIndex, 7);
    EXPECT_FALSE(rt.TryAutoCompleteQuest(fb));  // slot 5 is an order quest
}

TEST(FeaturesQuests, ClaimRefusalsReturnTheirTextWithoutRaisingIt) {
    struct Case {
        const char* name;
        QuestDefinition quest;
        const char* message;
    };
    // Of the 50 held, food covers its 40 but water falls short of 60. The refusal still lists the
    // whole cost, not just the missing resource.
    const Case cases[] = {
        {"order short of one resource",
         Quest("o", "补给", "order", "", "", 0, 5, {{"food", 40}, {"water", 60}}),
         "补给: 资源不足，需要 食物x40 淡水x60"},
        {"action not reached", Quest("a", "生存", "action", "survival_days", "", 7, 5),
         "生存: 尚未完成，1/7  说明 a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        s.data.quests = {c.quest};
        s.ResetState();
        auto& rt = s.Build();
        // Copied before the claim to show that a refused order takes nothing, not even the food it
        // could have paid. The whole cost has to be checked before the first resource is taken.
        const auto resources = s.state.resources;
        std::string fb;
        EXPECT_FALSE(rt.CanClaimCurrentQuest());
        EXPECT_FALSE(rt.TryClaimCurrentQuest(fb));
        EXPECT_EQ(fb, c.message);
        EXPECT_TRUE(s.feedback.empty());
        EXPECT_EQ(s.state.resources, resources);
        EXPECT_EQ(s.state.questIndex, 1);
        EXPECT_EQ(s.state.baseExp, 0);
    }
}

// The quest box's count and where a tap on it goes, for every kind of quest measure.
TEST(FeaturesQuests, ProgressCountAndTheFunctionAQuestIsWorkedIn) {
    struct Case {
        const char* name;
        QuestDefinition quest;
        int32_t value;
        int32_t target;
        const char* functionId;
    };
    const Case cases[] = {
        {"jobs counted", Quest("c", "打捞", "action", "counter", "salvage_jobs", 5, 5), 2, 5,
         "salvage"},
        {"function level", Quest("l", "种植", "action", "function_level", "plant", 3, 5), 1, 3,
         "plant"},
        {"resource made by a job", Quest("r", "存粮", "action", "resource_amount", "food", 30, 5),
         12, 30, "plant"},
        {"above target counts as done",
         Quest("w", "木材", "action", "resource_amount", "wood", 4, 5), 4, 4, "salvage"},
        {"runs", Quest("e", "探险", "action", "counter", "explore_runs", 2, 5), 0, 2, "explore"},
        {"days pass by themselves", Quest("d", "生存", "action", "survival_days", "", 7, 5), 1, 7,
         ""},
        // An order: what is held, each up to what is asked; the first short resource decides.
        {"order", Quest("o", "补给", "order", "", "", 0, 5, {{"wood", 10}, {"food", 40}}), 22, 50,
         "plant"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        s.data.quests = {c.quest};
        // Food comes from planting; wood from salvage, the first job that yields it.
        s.data.jobs = {Job("haul_rope", "salvage", "拖绳", 3.0f, {{"rope", 1}}),
                       Job("plant_food", "plant", "种植蔬菜", 4.0f, {{"food", 4}}),
                       Job("salvage_wood", "salvage", "打捞木材", 3.0f, {{"wood", 5}}),
                       Job("saw_wood", "craft", "锯木", 3.0f, {{"wood", 2}})};
        s.ResetState();
        s.state.counters["salvage_jobs"] = 2;
        s.state.resources["food"] = 12;
        // 25 wood is above both targets that ask for it, so the counts show the limit: 4 of 4 for
        // the wood quest. The order adds min(25, 10) + min(12, 40) = 10 + 12 = 22 of 50, and as
        // wood is covered, food decides the function.
        s.state.resources["wood"] = 25;
        auto& rt = s.Build();
        // Starts at -1, a value that no case expects, so an output the call left unwritten would
        // show.
        int32_t value = -1;
        int32_t target = -1;
        ASSERT_TRUE(rt.TryGetCurrentQuestProgress(value, target));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(rt.GetCurrentQuestFunctionId(), c.functionId);
    }
    // No quest: no count, nowhere to go.
    FeatureShelter s;
    s.data.quests.clear();
    s.ResetState();
    auto& rt = s.Build();
    s.state.questIndex = 1;
    int32_t value = -1;
    int32_t target = -1;
    // Requires only that the two calls agree on whether there is a current quest.
    EXPECT_EQ(rt.TryGetCurrentQuestProgress(value, target), rt.HasCurrentQuest());
}

TEST(FeaturesQuests, ExperienceRewardWithBonusAndBuff) {
    struct Case {
        const char* name;
        int32_t base;
        float expBonus;
        int32_t buffAds;
        int32_t reward;
    };
    // The bonus is applied first, 12 x 1.25 = 15, then the buff. 2.1f is slightly under 2.1, so
    // the product stays just below 31.5 and rounds to 31; an exact 31.5 would round to 32. 5 x 1.5
    // = 7.5 becomes 8. The least reward of 1 holds only for a positive base, so a quest worth 0
    // stays at 0.
    const Case cases[] = {
        {"plain", 12, 0.0f, -1, 12},
        {"a quarter more", 12, 0.25f, -1, 15},
        {"x2.1 of 15 in 32-bit floats is just below 31.5", 12, 0.25f, 1, 31},
        {"half to even", 5, 0.5f, -1, 8},
        {"no reward", 0, 0.5f, 1, 0},
        {"a negative bonus still gives 1", 12, -2.0f, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        // The bonus comes from an achievement, which is both defined in the data and marked as
        // held in the state before Build.
        if (c.expBonus != 0.0f) {
            AchievementDefinition a = Achievement("sage", "贤者", "base_level", "", 1);
            a.expBonus = c.expBonus;
            s.data.achievements = {a};
            s.state.achievements["sage"] = true;
        }
        // -1 stands for no buff at all, because 0 is itself a valid argument to RunExpBuff.
        if (c.buffAds >= 0) {
            s.RunExpBuff(c.buffAds);
        }
        auto& rt = s.Build();
        QuestDefinition q = Quest("x", "X", "action", "base_level", "", 1, c.base);
        EXPECT_EQ(rt.GetQuestBaseExpReward(&q), c.reward);
        EXPECT_EQ(rt.GetQuestPanelRewardText(&q),
                  c.reward == 0 ? "无" : "基地经验 +" + std::to_string(c.reward));
    }
    FeatureShelter s;
    EXPECT_EQ(s.Build().GetQuestBaseExpReward(nullptr), 0);
}

TEST(FeaturesQuests, MetricValues) {
    FeatureShelter s;
    s.data.buildings = {{"a", "A", "", {}}, {"b", "B", "", {}}, {"c", "C", "", {}}};
    s.data.explorationDungeons = {Dungeon("reef", "礁石", 3), Dungeon("far", "远海", 3)};
    // Explore is at level 3, so this dungeon stays locked and unlocked_dungeons counts only the
    // reef.
    s.data.explorationDungeons[1].unlockLevel = 5;
    s.ResetState();
    s.state.functionLevels["explore"] = 3;
    s.state.baseLevel = 4;
    s.state.survivalDays = 12;
    s.state.population = 2;
    s.state.defenseValue = 33;
    // An entry set to false does not count as built, so built_buildings is 2 and not the 3 entries
    // of the map.
    s.state.buildings = {{"a", true}, {"b", false}, {"c", true}};
    s.state.counters["salvage_jobs"] = 7;
    // Distinct events are counted from the event_seen_ counters above 0, so x adds 1 however often
    // it was seen and y, at 0, adds nothing.
    s.state.counters["event_seen_x"] = 2;
    s.state.counters["event_seen_y"] = 0;
    s.state.counters["dungeon_cleared_reef"] = 1;
    auto& rt = s.Build();
    // Unknown names give a value instead of failing: a function without a level counts as level 1,
    // while an unknown resource, counter or metric gives 0. A quest with a mistyped metric
    // therefore stays unmet as long as its target is above 0.
    const std::tuple<const char*, const char*, int32_t> table[] = {
        {"function_level", "explore", 3},
        {"function_level", "nothing", 1},
        {"base_level", "", 4},
        {"survival_days", "", 12},
        {"population", "", 2},
        {"defense_value", "", 33},
        {"resource_amount", "wood", 50},
        {"resource_amount", "gold", 0},
        {"counter", "salvage_jobs", 7},
        {"counter", "missing", 0},
        {"built_buildings", "", 2},
        {"distinct_event_seen", "", 1},
        {"distinct_dungeon_cleared", "", 1},
        {"unlocked_dungeons", "", 1},
        {"unknown_metric", "", 0},
    };
    for (const auto& [metric, id, value] : table) {
        EXPECT_EQ(rt.GetMetricValue(metric, id), value) << metric << " " << id;
    }
}

TEST(FeaturesQuests, QuestTexts) {
    FeatureShelter s;
    s.data.quests = {Quest("a", "生存", "action", "survival_days", "", 7, 5),
                     Quest("o", "补给", "order", "", "", 0, 0, {{"food", 60}, {"water", 10}})};
    // Emptied so that the requirement text has to fall back to the quest's name.
    s.data.quests[1].description = "";
    s.ResetState();
    auto& rt = s.Build();
    EXPECT_EQ(rt.GetCurrentQuestSummary(), "任务 1/2\n生存\n1/7  说明 a");
    EXPECT_EQ(rt.GetCurrentQuestRequirementText(), "说明 a");
    EXPECT_EQ(rt.GetCurrentQuestRewardText(), "基地经验 +5");
    EXPECT_EQ(rt.GetCurrentQuestPanelBody(), "说明 a\n基地经验 +5");
    EXPECT_EQ(rt.GetCurrentQuestButtonText(), "进行中");
    // Written after Build: the texts are made from the live state on each call, so the button
    // changes without any tick.
    s.state.survivalDays = 9;
    // Day 9 is shown as 7/7, because the value in the text is limited to the target.
    EXPECT_EQ(rt.GetCurrentQuestSummary(), "任务 1/2\n生存\n7/7  说明 a");
    EXPECT_EQ(rt.GetCurrentQuestButtonText(), "提交");

    s.state.questIndex = 2;
    // An order shows each resource by itself, limited to its own amount: 50 of 60 food, but 10 of
    // 10 water although 50 are held. The first number in the heading is the index, the second the
    // length of the configured list.
    EXPECT_EQ(rt.GetCurrentQuestSummary(), "任务 2/2\n补给\n食物 50/60  淡水 10/10");
    EXPECT_EQ(rt.GetCurrentQuestRequirementText(), "补给");  // no description: the name
    EXPECT_EQ(rt.GetCurrentQuestRewardText(), "无");
    EXPECT_EQ(rt.GetCurrentQuestPanelBody(), "补给\n无");

    // Past the list the heading drops the total and counts repeatable quests from 1: index 3 is
    // repeat index 3 - 2 - 1 = 0, shown as 1, and index 5 is repeat index 2, shown as 3.
    s.state.questIndex = 3;
    EXPECT_EQ(rt.GetCurrentQuestSummary(),
              "循环任务 1\n循环任务：持续打捞\n0/30  完成 30 次打捞工作");
    s.state.questIndex = 5;
    EXPECT_EQ(rt.GetCurrentQuestSummary(),
              "循环任务 3\n循环任务：储备物资\n食物 24/24  淡水 24/24");
}

// The summary, requirement and reward texts treat an empty list as a case of their own, while
// TryGetCurrentQuest goes straight to the generated quests, with index 1 giving repeat index 1 - 0
// - 1 = 0.
TEST(FeaturesQuests, WithoutConfiguredQuestsTheTextsSaySo) {
    FeatureShelter s;
    auto& rt = s.Build();
    EXPECT_EQ(rt.GetCurrentQuestSummary(), "任务系统未配置");
    EXPECT_EQ(rt.GetCurrentQuestRequirementText(), "任务系统未配置");
    EXPECT_EQ(rt.GetCurrentQuestRewardText(), "无");
    // The quest functions still yield repeatable quests.
    QuestDefinition q;
    ASSERT_TRUE(rt.TryGetCurrentQuest(q));
    EXPECT_EQ(q.id, "rq_salvage_0");
    // With an empty list index 1 is not reported as repeatable, although the quest it yields is a
    // generated one. Code that needs to tell the two apart cannot rely on this call alone when no
    // quests are configured.
    EXPECT_FALSE(rt.IsRepeatableQuestIndex(1));
    EXPECT_EQ(rt.GetQuestProgressText(nullptr), "");
}

}  // namespace
}  // namespace kelpmoor::testing

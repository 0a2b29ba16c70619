// Whole scripted sessions through Tick: an exploration run and sixty days of pirate waves.
#include "RuntimeFixture.h"

#include <gtest/gtest.h>

namespace kelpmoor::testing {
namespace {

data::JobDefinition MakeJob(std::string id, std::string functionId, std::string name,
                            float interval) {
    data::JobDefinition j;
    j.id = std::move(id);
    j.functionId = std::move(functionId);
    j.name = std::move(name);
    j.intervalSeconds = interval;
    return j;
}

// Enter a dungeon, take a crate on floor 1, meet the dungeon's event on floor 2, leave by the
// exit on floor 3; the random-event timer stands still while the exploration event waits and
// runs again afterwards.
TEST(FeaturesEndToEnd, AScriptedExplorationRunThroughTick) {
    FeatureShelter s;
    data::JobDefinition salvage = MakeJob("salvage_wood", "salvage", "打捞木材", 3.0f);
    salvage.output = {{"wood", 1}};
    s.data.jobs = {salvage};
    s.data.randomEvents = {Event("storm", "风暴", {Option("加固")})};
    s.data.explorationDungeons = {Dungeon("wreck", "沉船墓地", 5, 3)};
    s.data.explorationRooms = {Room("crate", "wreck", "resource", {{"wood", 4}}),
                               Room("spikes", "wreck", "hazard", {}, 2),
                               Room("spring", "wreck", "healing", {}, 0, 6)};
    s.data.explorationEvents = {
        {"hull", "wreck", "沉船残骸", "船体在呻吟", {Option("搜刮", {{"metal", 2}}, {}, -3)}}};
    s.ResetState();
    auto& rt = s.Build();
    std::string fb;

    ASSERT_TRUE(rt.TryStartJob("salvage_wood", fb));
    rt.Tick(3.0f);
    EXPECT_EQ(s.Held("wood"), 51);
    EXPECT_FLOAT_EQ(s.state.eventTimer, 57.0f);
    EXPECT_EQ(s.TakeFeedback(),
              (std::vector<std::string>{"开始工作 打捞木材", "打捞木材 完成: 木材+1"}));

    // Floor 1: crate, spikes (D = 2, roll 1), spring.
    s.random.Push({0.8, 0.0, 0.3, 0.0, IntDraw(1, 0, 5), 0.05, 0.0});
    ASSERT_TRUE(rt.TryStartExploration("wreck", fb));
    EXPECT_TRUE(s.state.activeJobs.empty());
    const auto& rooms = s.state.exploration.rooms;
    ASSERT_EQ(rooms.size(), 3u);
    EXPECT_EQ(rooms[0].rewards, (Entries{{"wood", 4}}));
    EXPECT_EQ(rooms[1].hpDelta, -7);
    EXPECT_EQ(rooms[2].hpDelta, 6);
    EXPECT_EQ(s.TakeFeedback(),
              std::vector<std::string>{"开始探索 沉船墓地，第1层消耗 食物x2 淡水x1"});

    rt.Tick(5.0f);  // no job runs during a run
    EXPECT_EQ(s.Held("wood"), 51);
    EXPECT_FLOAT_EQ(s.state.eventTimer, 52.0f);

    // Floor 2: an event room (no event template: the fallback room) and two crates.
    s.random.Push({0.6, 0.9, 0.0, 0.95, 0.0});
    ASSERT_TRUE(rt.TryChooseExplorationRoom(0, fb));
    EXPECT_EQ(fb, "进入第 2 层，消耗 食物x2 淡水x1。");
    EXPECT_EQ(rooms[0].roomType, "event");
    EXPECT_EQ(rooms[1].rewards, (Entries{{"wood", 5}}));  // 4 x 1.15 = 4.6
    EXPECT_EQ(rt.GetStatusSummary(), "沉船墓地 第2/5层");

    s.random.Push(0.0);
    ASSERT_TRUE(rt.TryChooseExplorationRoom(0, fb));
    EXPECT_EQ(fb, "触发探索事件");
    ASSERT_TRUE(rt.HasPendingEvent());
    EXPECT_EQ(rt.CurrentEvent()->title, "探索事件: 沉船残骸");

    // A day passes; the event timer, which would have run out, waits with the event.
    s.TakeFeedback();
    rt.Tick(100.0f);
    EXPECT_FLOAT_EQ(s.state.eventTimer, 52.0f);
    EXPECT_EQ(s.state.survivalDays, 2);
    EXPECT_EQ(rt.CurrentEvent()->eventId, "hull");
    EXPECT_EQ(s.TakeFeedback(), std::vector<std::string>{"第 2 天总结: 安全期免消耗 1000 天"});

    // Resolving stages the metal, costs HP and leads to floor 3, where the exit is drawn.
    s.random.Push({0.0, 0.9, 0.0, 0.9, 0.0, 0.9, 0.0, 0.1});
    ASSERT_TRUE(rt.TryResolveCurrentEvent(0, fb));
    EXPECT_EQ(fb, "探索事件: 沉船残骸: 搜刮");
    EXPECT_EQ(s.TakeFeedback(), std::vector<std::string>{
                                    "探索事件: 沉船残骸: 搜刮, 进入第 3 层，消耗 食物x2 淡水x1。"});
    EXPECT_EQ(s.state.hp, 97);
    EXPECT_FLOAT_EQ(s.state.eventTimer, 45.0f);
    EXPECT_EQ(s.state.exploration.currentFloor, 3);
    EXPECT_EQ(s.state.exploration.collectedRewards, (Entries{{"wood", 4}, {"metal", 2}}));
    EXPECT_EQ(rooms[2].roomType, "exit");
    EXPECT_EQ(s.Held("metal"), 50);

    ASSERT_TRUE(rt.TryChooseExplorationRoom(2, fb));
    EXPECT_EQ(fb, "探索结束");
    EXPECT_EQ(s.TakeFeedback(),
              (std::vector<std::string>{"探索收获入库: 木材+4 金属+2", "探索结束"}));
    EXPECT_EQ(s.explorationPayouts, std::vector<Entries>{(Entries{{"wood", 4}, {"metal", 2}})});
    EXPECT_FALSE(s.state.exploration.active);
    EXPECT_EQ(s.state.exploration.lastSummary, "找到出口，安全撤离");
    EXPECT_EQ(s.Held("wood"), 55);
    EXPECT_EQ(s.Held("metal"), 52);
    EXPECT_EQ(s.Held("food"), 44);
    EXPECT_EQ(s.Held("water"), 47);
    EXPECT_EQ(rt.GetFunctionExp("explore"), 16);  // two rooms applied
    EXPECT_EQ(rt.GetCounter("explore_runs"), 1);
    EXPECT_EQ(rt.GetCounter("dungeon_cleared_wreck"), 1);
    EXPECT_EQ(rt.GetCounter("event_seen_hull"), 1);

    // The random-event timer runs again.
    rt.Tick(30.0f);
    EXPECT_FLOAT_EQ(s.state.eventTimer, 15.0f);
    s.random.Push(0.0);
    rt.Tick(15.0f);
    ASSERT_TRUE(rt.HasPendingEvent());
    EXPECT_EQ(rt.CurrentEvent()->source, "global");
    EXPECT_EQ(s.feedback.back(), "遭遇事件: 风暴");
    s.ExpectDraws(22);
}

// Sixty days of play with a patrol building defence every day: waves on days 20, 30, 40, 50
// and 60, two held, one lost and reversed by an advertisement, the rest lost.
TEST(FeaturesEndToEnd, SixtyDaysOfPirateWavesThroughTick) {
    FeatureShelter s;
    s.data.functions.push_back(Function("defense", "防御"));
    data::JobDefinition patrol = MakeJob("patrol", "defense", "巡逻", 2.0f);
    patrol.defenseOutput = 3;
    s.data.jobs = {patrol};
    s.ResetState();
    auto& rt = s.Build();
    std::string fb;
    ASSERT_TRUE(rt.TryStartJob("patrol", fb));

    // Victory rewards of waves 1 and 2, then of the reversal of wave 4.
    s.random.Push({IntDraw(3, 3, 6), IntDraw(0, 0, 10), IntDraw(1, 1, 10), IntDraw(2, 2, 10)});
    s.random.Push({IntDraw(3, 3, 6), IntDraw(9, 0, 10), IntDraw(8, 1, 10), IntDraw(7, 2, 10)});
    s.random.Push({IntDraw(3, 3, 6), IntDraw(3, 0, 10), IntDraw(4, 1, 10), IntDraw(5, 2, 10)});

    struct Attack {
        int32_t day;
        int32_t wave;
        int32_t strength;
        int32_t defense;
        bool victory;
    };
    const std::vector<Attack> expected = {
        {20, 1, 150, 342, true},  {30, 2, 250, 372, true},  {40, 3, 350, 302, false},
        {50, 4, 450, 180, false}, {60, 5, 550, 360, false},
    };
    std::vector<Attack> seen;
    for (int32_t tick = 1; tick <= 59; ++tick) {
        const int32_t wave = s.state.pirateWave;
        rt.Tick(60.0f);
        ASSERT_EQ(s.state.survivalDays, tick + 1);
        if (s.state.pirateWave == wave) {
            EXPECT_FALSE(rt.HasPendingPirateResult()) << "day " << s.state.survivalDays;
            continue;
        }
        const auto& result = rt.CurrentPirateResult();
        seen.push_back({s.state.survivalDays, result.wave, result.pirateStrength, result.defense,
                        result.victory});
        EXPECT_EQ(s.state.pirateNextDay, s.state.survivalDays + 10);
        EXPECT_EQ(rt.GetDaysUntilPirateAttack(), 10);
        EXPECT_EQ(s.feedback.back().substr(0, s.feedback.back().find(':')),
                  "第 " + std::to_string(s.state.survivalDays) + " 天总结");
        EXPECT_NE(s.feedback.back().find(result.victory ? " 海盗来袭: 成功守住防线"
                                                        : " 海盗来袭: 防线被突破"),
                  std::string::npos);
        if (result.wave == 4) {
            EXPECT_EQ(result.defenseValueBefore, 180);
            ASSERT_TRUE(rt.TryConvertPirateDefeatToVictoryByAd(fb));
            EXPECT_EQ(s.state.defenseValue, 180);
            EXPECT_TRUE(rt.CurrentPirateResult().victory);
        }
        rt.ResolvePirateResultAcknowledged();
    }
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].day, expected[i].day);
        EXPECT_EQ(seen[i].wave, expected[i].wave);
        EXPECT_EQ(seen[i].strength, expected[i].strength);
        EXPECT_EQ(seen[i].defense, expected[i].defense);
        EXPECT_EQ(seen[i].victory, expected[i].victory);
    }
    EXPECT_EQ(s.state.pirateWave, 5);
    EXPECT_EQ(s.state.pirateNextDay, 70);
    EXPECT_EQ(rt.GetCounter("pirate_victories"), 3);
    EXPECT_EQ(rt.GetCounter("pirate_defeats"), 2);
    EXPECT_EQ(s.state.defenseValue, 0);
    // 30 + 35 from the held waves and 44 from the reversed wave 4: base level 3, 9 left over.
    EXPECT_EQ(s.state.baseLevel, 3);
    EXPECT_EQ(s.state.baseExp, 9);
    // 125 -> 62 -> 1 through waves 3 and 4, 64 after the reversal, 114 with level 3, then 75 lost.
    EXPECT_EQ(s.state.maxHp, 150);
    EXPECT_EQ(s.state.hp, 39);
    EXPECT_FALSE(s.state.dead);
    s.ExpectDraws(12);
}

}  // namespace
}  // namespace kelpmoor::testing

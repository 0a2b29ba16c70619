// Exploration runs: dungeons, costs, room generation in draw order, rooms, events, endings.
#include "RuntimeFixture.h"

#include <gtest/gtest.h>

namespace kelpmoor::testing {
namespace {

using runtime::state::ExplorationRoomState;

// Drives exploration runs room by room with scripted draws. Starting a run pays for floor 1 and
// generates its rooms; choosing a room applies it, stages its rewards, then pays for and generates
// the next floor. An event room parks the run until the event is resolved, which then moves it on.
// Staged rewards reach the stores only when a run is completed or left by an exit or treasure
// room; other endings lose them. As draws are used in a fixed order, the queued values must match
// the rooms being generated, and ExpectDraws checks their number.
std::vector<std::string> RoomTypes(const GameState& state) {
    std::vector<std::string> types;
    for (const ExplorationRoomState& room : state.exploration.rooms) {
        types.push_back(room.roomType);
    }
    return types;
}

// A shelter with one fallback-only dungeon "reef" (5 floors, exits from floor 3).
void UseReef(FeatureShelter& s, int32_t maxFloors = 5, int32_t exitStartFloor = 0) {
    // The dungeon has to be in the data before ResetState. The tests that use this helper change
    // the state only after it.
    s.data.explorationDungeons = {Dungeon("reef", "礁石浅滩", maxFloors, exitStartFloor)};
    s.ResetState();
}

TEST(FeaturesExploration, RoomTypesFollowTheDrawsWithOneEventPerFloor) {
    struct Case {
        std::vector<double> draws;
        std::vector<std::string> types;
    };
    // A draw below 0.1 gives healing, below 0.55 a hazard, below 0.75 an event and anything else a
    // resource room. Once a floor has its event, a further draw in the event range becomes a
    // resource room, as 0.7 does in the first row. The rows sit close to these limits, for example
    // 0.549 and 0.55.
    const Case cases[] = {
        {{0.6, 0.7, 0.9}, {"event", "resource", "resource"}},
        {{0.0, 0.1, 0.55}, {"healing", "hazard", "event"}},
        {{0.09, 0.549, 0.75}, {"healing", "hazard", "resource"}},
        {{0.74, 0.56, 0.2}, {"event", "resource", "hazard"}},
        {{1.0, 0.099, 0.5}, {"resource", "healing", "hazard"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.draws[0] << " " << c.draws[1] << " " << c.draws[2]);
        FeatureShelter s;
        UseReef(s);
        auto& rt = s.Build();
        for (double d : c.draws) {
            s.random.Push(d);
        }
        std::string fb;
        ASSERT_TRUE(rt.TryStartExploration("reef", fb));
        EXPECT_EQ(RoomTypes(s.state), c.types);
        // Floor 1 is below the exit floor: no fourth draw.
        s.ExpectDraws(3);
    }
}

TEST(FeaturesExploration, FallbackRoomsWhenTheDungeonHasNoTemplates) {
    FeatureShelter s;
    UseReef(s);
    // Danger 2 makes the fallback hazard cost 3 HP on floor 1, where the plain dungeon of the
    // other tests costs 1.
    s.data.explorationDungeons[0].baseDanger = 2;
    auto& rt = s.Build();
    s.random.Push({0.05, 0.3, 0.9});
    std::string fb;
    ASSERT_TRUE(rt.TryStartExploration("reef", fb));
    // This is a reference into the state, so after the choice below the same name shows the rooms
    // of floor 2.
    const auto& rooms = s.state.exploration.rooms;
    ASSERT_EQ(rooms.size(), 3u);

    EXPECT_EQ(rooms[0].roomId, "healing_fallback");
    EXPECT_EQ(rooms[0].title, "临时救护点");
    EXPECT_EQ(rooms[0].icon, "medical");
    EXPECT_EQ(rooms[0].description, "稍作休整，恢复一些体力。");
    EXPECT_EQ(rooms[0].hpDelta, 9);
    EXPECT_TRUE(rooms[0].rewards.empty());

    EXPECT_EQ(rooms[1].roomId, "hazard_fallback");
    EXPECT_EQ(rooms[1].title, "危险通道");
    EXPECT_EQ(rooms[1].hpDelta, -3);
    EXPECT_EQ(rooms[1].rewards, (Entries{{"parts", 1}}));

    EXPECT_EQ(rooms[2].roomId, "resource_fallback");
    EXPECT_EQ(rooms[2].title, "补给储藏点");
    EXPECT_EQ(rooms[2].icon, "box");
    EXPECT_EQ(rooms[2].description, "在第 1 层发现了散落的补给。");
    // The material of a fallback resource room depends on the floor: wood here on floor 1 and
    // metal on floor 2, three units each.
    EXPECT_EQ(rooms[2].rewards, (Entries{{"wood", 3}}));
    // Fallback rewards are not mirrored into the single-resource fields.
    EXPECT_EQ(rooms[2].resourceId, "");
    EXPECT_EQ(rooms[2].resourceAmount, 0);

    s.random.Push({0.6, 0.9, 0.9});
    ASSERT_TRUE(rt.TryChooseExplorationRoom(2, fb));
    EXPECT_EQ(fb, "进入第 2 层，消耗 食物x2 淡水x1。");
    EXPECT_EQ(rooms[0].roomId, "event_fallback");
    EXPECT_EQ(rooms[0].title, "异响房间");
    EXPECT_EQ(rooms[0].description, "继续深入，可能触发随机遭遇。");
    EXPECT_EQ(rooms[1].rewards, (Entries{{"metal", 3}}));
    EXPECT_EQ(rooms[1].description, "在第 2 层发现了散落的补给。");
    EXPECT_EQ(s.state.exploration.collectedRewards, (Entries{{"wood", 3}}));
    // Two floors paid.
    EXPECT_EQ(s.Held("food"), 46);
    EXPECT_EQ(s.Held("water"), 48);
    // One applied room gives 8 experience; entering a floor gives none.
    EXPECT_EQ(rt.GetFunctionExp("explore"), 8);
    s.ExpectDraws(6);
}

TEST(FeaturesExploration, ExitRoomsAreDrawnOnlyFromTheExitFloor) {
    struct Case {
        const char* name;
        int32_t exitStartFloor;
        std::vector<double> floor3Draws;
        bool exit;
    };
    // From the exit floor on, a fourth draw below 0.3 turns the last room into the exit; 0.3
    // itself does not. A setting of 0 means floor 3, and a setting of 4 leaves floor 3 without
    // that draw.
    const Case cases[] = {
        {"below 0.3 on floor 3 gives the exit", 0, {0.9, 0.9, 0.9, 0.29}, true},
        {"0.3 keeps the rooms", 0, {0.9, 0.9, 0.9, 0.3}, false},
        {"exit floor 4: no draw on floor 3", 4, {0.9, 0.9, 0.9}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        // Six floors keep floor 3 away from the final floor, which has its own rooms and no exit
        // draw.
        UseReef(s, 6, c.exitStartFloor);
        auto& rt = s.Build();
        std::string fb;
        s.random.Push({0.9, 0.9, 0.9});
        ASSERT_TRUE(rt.TryStartExploration("reef", fb));
        s.random.Push({0.9, 0.9, 0.9});  // floor 2: no fourth draw
        ASSERT_TRUE(rt.TryChooseExplorationRoom(0, fb));
        EXPECT_EQ(s.random.DrawCount(), 6u);
        for (double d : c.floor3Draws) {
            s.random.Push(d);
        }
        ASSERT_TRUE(rt.TryChooseExplorationRoom(0, fb));
        s.ExpectDraws(6 + c.floor3Draws.size());
        const auto& last = s.state.exploration.rooms.back();
        if (c.exit) {
            EXPECT_EQ(RoomTypes(s.state),
                      (std::vector<std::string>{"resource", "resource", "exit"}));
            EXPECT_EQ(last.roomId, "exit");
            EXPECT_EQ(last.icon, "exit");
            EXPECT_EQ(last.title, "发现出口");
            EXPECT_EQ(last.description, "可以安全撤离并保留已收集的物资");
            EXPECT_TRUE(last.rewards.empty());
        } else {
            EXPECT_EQ(last.roomType, "resource");
        }
    }
}

// Danger 4 gives 12 damage plus a roll from 0 to 8. The explore bonus cuts the product and rounds
// halves to even, and the building then takes off a fixed amount. The room shows the reduced
// damage, and a hazard always shows at least 1.
TEST(FeaturesExploration, TemplateHazardDamageWithBonusAndBuildingReduction) {
    struct Case {
        const char* name;
        float exploreBonus;
        int32_t reduction;
        int32_t r;
        int32_t shown;
        int32_t hpAfter;
    };
    // The building counts once when the room is generated and again when it is entered: 12 - 2 =
    // 10 is shown, and 10 - 2 = 8 is lost, so 92 HP remain. With a reduction of 15 the room still
    // shows 1, and entering it costs nothing, but the surplus must not turn into healing.
    const Case cases[] = {
        {"lowest roll", 0.0f, 0, 0, -12, 88},
        {"highest roll", 0.0f, 0, 8, -20, 80},
        {"a quarter off 12", 0.25f, 0, 0, -9, 91},
        {"a quarter off 14: 10.5 to even", 0.25f, 0, 2, -10, 90},
        {"a quarter off 18: 13.5 to even", 0.25f, 0, 6, -14, 86},
        {"bonus above 1 still hurts 1", 1.4f, 0, 4, -1, 99},
        {"building takes 2 twice", 0.0f, 2, 0, -10, 92},
        {"protection never heals", 0.0f, 15, 0, -1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        UseReef(s);
        s.data.explorationRooms = {Room("h1", "reef", "hazard", {}, 4)};
        if (c.exploreBonus != 0.0f) {
            // The target of 999 is out of reach, so the achievement is granted through the state
            // below and only its bonus matters.
            AchievementDefinition a = Achievement("scout", "斥候", "base_level", "", 999);
            a.exploreBonus = c.exploreBonus;
            s.data.achievements = {a};
            s.state.achievements["scout"] = true;
        }
        if (c.reduction != 0) {
            s.data.buildings = {
                {"wall", "护墙", "", {{"explore_danger_reduction", "", c.reduction, 0}}}};
            s.state.buildings["wall"] = true;
        }
        auto& rt = s.Build();
        // The first room takes three draws: its type, the template among the one hazard, and the
        // damage. The two resource rooms have no template here and take only the type draw.
        s.random.Push({0.3, IntDraw(0, 0, 1), IntDraw(c.r, 0, 9), 0.9, 0.9});
        std::string fb;
        ASSERT_TRUE(rt.TryStartExploration("reef", fb));
        const ExplorationRoomState& hazard = s.state.exploration.rooms[0];
        EXPECT_EQ(hazard.roomId, "h1");
        EXPECT_EQ(hazard.title, "房间 h1");
        EXPECT_EQ(hazard.icon, "icon_h1");
        EXPECT_EQ(hazard.hpDelta, c.shown);
        s.random.Push({0.9, 0.9, 0.9});
        ASSERT_TRUE(rt.TryChooseExplorationRoom(0, fb));
        EXPECT_EQ(s.state.hp, c.hpAfter);
        EXPECT_EQ(s.state.exploration.lastSummary, "说明 h1");
        s.ExpectDraws(8);
    }
}

TEST(FeaturesExploration, TemplateRewardsAndHealingScaleWithTheFloor) {
    FeatureShelter s;
    UseReef(s);
    // The zero metal entry is dropped, which leaves r1 with a single reward.
    s.data.explorationRooms = {Room("r1", "reef", "resource", {{"wood", 3}, {"metal", 0}}),
                               Room("r2", "reef", "resource", {{"wood", 1}, {"rope", 2}}),
                               Room("m1", "reef", "healing", {}, 0, 10)};
    s.RunOutputBuff(5);  // x2.5
    auto& rt = s.Build();
    // Floor 1: resource r1, resource r2, healing m1.
    s.random.Push({0.9, IntDraw(0, 0, 2), 0.9, IntDraw(1, 0, 2), 0.05, 0.0});
    std::string fb;
    ASSERT_TRUE(rt.TryStartExploration("reef", fb));
    const auto& rooms = s.state.exploration.rooms;
    EXPECT_EQ(rooms[0].rewards, (Entries{{"wood", 8}}));  // 3 x 2.5 = 7.5 -> 8
    // A room with exactly one reward also fills the single-resource fields. The room below has two
    // rewards and leaves them empty.
    EXPECT_EQ(rooms[0].resourceId, "wood");
    EXPECT_EQ(rooms[0].resourceAmount, 8);
    EXPECT_EQ(rooms[1].rewards, (Entries{{"wood", 2}, {"rope", 5}}));  // 2.5 -> 2, 5
    EXPECT_EQ(rooms[1].resourceId, "");
    EXPECT_EQ(rooms[1].resourceAmount, 0);
    EXPECT_EQ(rooms[2].hpDelta, 10);

    // Floor 2 (scale 1.15): 1.15 x 3 x 2.5 = 8.625 -> 9; heal 11.5 -> 12.
    s.random.Push({0.9, 0.0, 0.05, 0.0, 0.9, 0.0});
    ASSERT_TRUE(rt.TryChooseExplorationRoom(1, fb));
    // The product is rounded once at the end. Rounding 3 x 1.15 = 3.45 to 3 first would give 7.5
    // and so 8 instead of 9.
    EXPECT_EQ(rooms[0].rewards, (Entries{{"wood", 9}}));
    EXPECT_EQ(rooms[1].hpDelta, 12);
    // The chosen room's rewards are staged as shown, without being scaled a second time.
    EXPECT_EQ(s.state.exploration.collectedRewards, (Entries{{"wood", 2}, {"rope", 5}}));
    s.ExpectDraws(12);
}

TEST(FeaturesExploration, StartRefusalsChangeNothing) {
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers and fit into the
        // table.
        void (*setup)(FeatureShelter&);
        const char* dungeonId;
        const char* message;
    };
    const Case cases[] = {
        {"fallen",
         [](FeatureShelter& s) {
             s.state.dead = true;
             s.state.hp = 0;
         },
         "reef", "当前无法探索"},
        {"run active", [](FeatureShelter& s) { s.state.exploration.active = true; }, "reef",
         "已有探索正在进行"},
        {"unknown dungeon", [](FeatureShelter&) {}, "nowhere", "探索区域不存在。"},
        {"explore level too low", [](FeatureShelter&) {}, "deep", "探索区域尚未解锁"},
        {"building missing", [](FeatureShelter&) {}, "fort", "探索区域尚未解锁"},
        {"cannot pay", [](FeatureShelter& s) { s.state.resources["water"] = 0; }, "reef",
         "资源不足，探索第1层需要 食物x2 淡水x1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        UseReef(s);
        ExplorationDungeonDefinition deep = Dungeon("deep", "深渊", 5);
        deep.unlockLevel = 3;
        ExplorationDungeonDefinition fort = Dungeon("fort", "要塞", 5);
        fort.requireBuildingId = "dock";
        s.data.explorationDungeons.push_back(deep);
        s.data.explorationDungeons.push_back(fort);
        // The setup has to follow UseReef, which resets the state, and is followed by the copy of
        // the stores that the refusal is compared with.
        c.setup(s);
        auto& rt = s.Build();
        const auto resources = s.state.resources;
        std::string fb;
        EXPECT_FALSE(rt.TryStartExploration(c.dungeonId, fb));
        EXPECT_EQ(fb, c.message);
        EXPECT_EQ(s.TakeFeedback(), std::vector<std::string>{c.message});
        // In the last case food would cover its part of the cost and only water is missing, so the
        // stores must be checked as a whole before anything is taken.
        EXPECT_EQ(s.state.resources, resources);
        EXPECT_TRUE(s.state.exploration.rooms.empty());
        s.ExpectDraws(0);
    }
}

TEST(FeaturesExploration, StartingARunStopsJobsPaysAndEntersFloorOne) {
    FeatureShelter s;
    // Two floors are configured, but a run has at least three.
    UseReef(s, 2);
    data::JobDefinition job;
    job.id = "salvage_wood";
    job.functionId = "salvage";
    job.name = "打捞木材";
    job.intervalSeconds = 3.0f;
    job.output = {{"wood", 1}};
    s.data.jobs = {job};
    // Leftovers of an earlier run. Starting has to clear all of them: old staged rewards would be
    // paid out again, and old event ids would keep events from coming up.
    s.state.exploration.lastSummary = "old";
    s.state.exploration.collectedRewards = {{"wood", 9}};
    s.state.exploration.usedEventIds = {"x"};
    auto& rt = s.Build();
    std::string fb;
    // A job has to be running beforehand, or the empty job list after the start would prove
    // nothing.
    ASSERT_TRUE(rt.TryStartJob("salvage_wood", fb));
    s.random.Push({0.9, 0.9, 0.9});
    ASSERT_TRUE(rt.TryStartExploration("reef", fb));
    EXPECT_EQ(fb, "开始探索 礁石浅滩，第1层消耗 食物x2 淡水x1");
    EXPECT_EQ(s.feedback.back(), fb);
    EXPECT_TRUE(s.state.activeJobs.empty());
    const auto& run = s.state.exploration;
    EXPECT_TRUE(run.active);
    EXPECT_EQ(run.dungeonId, "reef");
    EXPECT_EQ(run.dungeonName, "礁石浅滩");
    EXPECT_EQ(run.currentFloor, 1);
    EXPECT_EQ(run.maxFloors, 3);  // at least three floors
    EXPECT_EQ(run.lastSummary, "进入 礁石浅滩");
    EXPECT_TRUE(run.collectedRewards.empty());
    EXPECT_TRUE(run.usedEventIds.empty());
    EXPECT_EQ(s.Held("food"), 48);
    EXPECT_EQ(s.Held("water"), 49);
    EXPECT_EQ(rt.GetStatusSummary(), "礁石浅滩 第1/3层");
    // A run blocks work.
    EXPECT_FALSE(rt.TryStartJob("salvage_wood", fb));
    EXPECT_EQ(fb, "正在探索中，无法执行其他工作");
}

TEST(FeaturesExploration, FloorCostFallsBackToEntryCostThenFoodAndWater) {
    struct Case {
        const char* name;
        std::vector<ResourceAmount> floorCost;
        std::vector<ResourceAmount> entryCost;
        const char* text;
    };
    // Entries with an empty id or an amount of zero or less are ignored. When none is left the
    // next source is tried: the floor cost, then the entry cost, then 1 food and 1 water. In the
    // second row the only floor cost is -2 wood, so the entry cost applies.
    const Case cases[] = {
        {"floor cost", {{"rope", 1}, {"", 4}, {"wood", 0}}, {{"metal", 5}}, "绳索x1"},
        {"entry cost", {{"wood", -2}}, {{"metal", 5}, {"parts", 1}}, "金属x5 零件x1"},
        {"default", {}, {{"", 3}}, "食物x1 淡水x1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        UseReef(s);
        s.data.explorationDungeons[0].floorCost = c.floorCost;
        s.data.explorationDungeons[0].entryCost = c.entryCost;
        auto& rt = s.Build();
        EXPECT_EQ(rt.GetExplorationFloorCostSummary(*rt.FindDungeon("reef")), c.text);
    }
}

TEST(FeaturesExploration, UnlockedDungeonsInLevelThenNameOrder) {
    FeatureShelter s;
    auto make = [](const char* id, const char* name, int32_t level, const char* building) {
        ExplorationDungeonDefinition d = Dungeon(id, name, 5);
        d.unlockLevel = level;
        d.requireBuildingId = building;
        return d;
    };
    // With explore level 2 the dungeon of level 3 stays locked, and "dock" lacks its building
    // despite its level of 0. The rest sort as B and E of level 1, then A and C of level 2.
    s.data.explorationDungeons = {make("c", "C", 2, ""),        make("b", "B", 1, ""),
                                  make("a", "A", 2, ""),        make("locked", "Z", 3, ""),
                                  make("dock", "D", 0, "pier"), make("built", "E", 1, "raft")};
    s.ResetState();
    s.state.functionLevels["explore"] = 2;
    s.state.buildings["raft"] = true;
    auto& rt = s.Build();
    std::vector<std::string> ids;
    for (const auto* d : rt.GetUnlockedDungeons()) {
        ids.push_back(d->id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "built", "a", "c"}));
    EXPECT_EQ(rt.GetMetricValue("unlocked_dungeons", ""), 4);
    // A null dungeon, such as a failed lookup, counts as locked.
    EXPECT_FALSE(rt.IsDungeonUnlocked(nullptr));
}

TEST(FeaturesExploration, ChoiceRefusals) {
    FeatureShelter s;
    UseReef(s);
    auto& rt = s.Build();
    std::string fb;
    EXPECT_FALSE(rt.TryChooseExplorationRoom(0, fb));
    EXPECT_EQ(fb, "当前没有探索");

    s.random.Push({0.9, 0.9, 0.9});
    ASSERT_TRUE(rt.TryStartExploration("reef", fb));
    // There are three rooms, so index 3 is the first one past the end.
    for (int32_t index : {-1, 3}) {
        EXPECT_FALSE(rt.TryChooseExplorationRoom(index, fb));
        EXPECT_EQ(fb, "房间选择无效");
    }
    ActiveEventState pending;
    pending.eventId = "e";
    pending.title = "海鸥";
    pending.options.push_back({});
    // The event is planted in the state without a draw. While it waits no room may be entered, or
    // the run would move on behind it.
    s.state.currentEvent = pending;
    EXPECT_FALSE(rt.TryChooseExplorationRoom(0, fb));
    EXPECT_EQ(fb, "请先处理当前事件");
    EXPECT_EQ(s.state.exploration.currentFloor, 1);
    EXPECT_TRUE(s.state.exploration.collectedRewards.empty());
    s.ExpectDraws(3);
}

// A run saved in a dungeon that the content no longer has ends at the next choice.
TEST(FeaturesExploration, ARunInARemovedDungeonIsBrokenOff) {
    FeatureShelter s;
    s.state.exploration.active = true;
    s.state.exploration.dungeonId = "gone";
    s.state.exploration.dungeonName = "旧地";
    s.state.exploration.currentFloor = 2;
    s.state.exploration.maxFloors = 4;
    // The chosen room offers 3 wood, but the dungeon is looked up first, so the room is never
    // applied.
    s.state.exploration.rooms = {{"resource", "r", "房", "", "", "", 0, 0, {{"wood", 3}}}};
    s.state.exploration.collectedRewards = {{"metal", 4}};
    auto& rt = s.Build();
    std::string fb;
    // The call returns false although it changes the state: the run is over, and the 4 staged
    // metal are lost, so the stock stays at 50.
    EXPECT_FALSE(rt.TryChooseExplorationRoom(0, fb));
    EXPECT_EQ(fb, "探索已中断。");
    const auto& run = s.state.exploration;
    EXPECT_FALSE(run.active);
    EXPECT_EQ(run.lastSummary, "探索已中断");
    EXPECT_TRUE(run.rooms.empty());
    EXPECT_TRUE(run.collectedRewards.empty());
    // The name stays so that the ended run can still be shown.
    EXPECT_EQ(run.dungeonName, "旧地");
    EXPECT_EQ(s.Held("metal"), 50);
    // A run that is broken off does not count as a completed one.
    EXPECT_EQ(rt.GetCounter("explore_runs"), 0);
}

TEST(FeaturesExploration, AnEventOfARemovedDungeonEndsTheRunWhenResolved) {
    FeatureShelter s;
    s.state.exploration.active = true;
    s.state.exploration.dungeonId = "gone";
    s.state.exploration.currentFloor = 1;
    s.state.exploration.maxFloors = 3;
    ActiveEventState ev;
    ev.eventId = "old";
    ev.title = "探索事件: 旧";
    ev.source = "exploration";
    // This flag makes the resolution move the run on, and only then does the missing dungeon show.
    ev.advanceExplorationAfterResolve = true;
    ev.options.push_back({"走", "", "", "", 0, 0, {{"wood", 2}}, {}});
    s.state.currentEvent = ev;
    auto& rt = s.Build();
    s.random.Push(0.0);
    std::string fb;
    // The result is true because the event itself was resolved. The message holds only the event's
    // own text, while the feedback line adds what happened to the run.
    ASSERT_TRUE(rt.TryResolveCurrentEvent(0, fb));
    EXPECT_EQ(fb, "探索事件: 旧: 走");
    EXPECT_EQ(s.feedback.back(), "探索事件: 旧: 走, 探索已中断。");
    EXPECT_FALSE(s.state.exploration.active);
    EXPECT_EQ(s.Held("wood"), 50);  // staged, then lost with the run
    s.ExpectDraws(1);
}

// Walks a three-floor dungeon to its treasure room.
struct CaveRun {
    FeatureShelter s;
    CaveRun() {
        s.data.explorationDungeons = {Dungeon("cave", "海蚀洞", 3)};
        s.ResetState();
        s.Build();
        std::string fb;
        s.random.Push({0.9, 0.9, 0.9});
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(s.rt().TryStartExploration("cave", fb));
        s.random.Push({0.9, 0.9, 0.9});
        EXPECT_TRUE(s.rt().TryChooseExplorationRoom(0, fb));  // wood x3
        s.random.Push({0.6, 0.6});  // the final floor's extra rooms: no event allowed
        EXPECT_TRUE(s.rt().TryChooseExplorationRoom(0, fb));  // metal x3
    }
};

TEST(FeaturesExploration, TheFinalFloorOffersTheTreasureRoomAndNoEventOrExit) {
    CaveRun run;
    FeatureShelter& s = run.s;
    EXPECT_EQ(s.state.exploration.currentFloor, 3);
    // The first room of the final floor is fixed and takes no draw. The two others were drawn with
    // 0.6, which elsewhere means an event and here gives a resource room.
    EXPECT_EQ(RoomTypes(s.state), (std::vector<std::string>{"final", "resource", "resource"}));
    const auto& final = s.state.exploration.rooms[0];
    EXPECT_EQ(final.roomId, "final_fallback");
    EXPECT_EQ(final.title, "终点宝库");
    EXPECT_EQ(final.icon, "treasure");
    EXPECT_EQ(final.description, "拿下核心物资后，准备安全撤离。");
    EXPECT_EQ(final.rewards, (Entries{{"parts", 3}}));
    // Three draws each for floors 1 and 2, and two for the final floor.
    s.ExpectDraws(8);
}

TEST(FeaturesExploration, TheFinalRoomGrantsWhatTheStoresCanTake) {
    struct Case {
        const char* name;
        int32_t woodHeld;
        int32_t metalHeld;
        int32_t partsHeld;
        Entries granted;
        const char* line;
    };
    // The stores hold up to 1000. With 999 wood only 1 of the 3 staged units fits, and full metal
    // drops out of the line altogether. If nothing fits there is no line and no payout call, but
    // the run still counts as completed.
    const Case cases[] = {
        {"all fits",
         50,
         50,
         0,
         {{"wood", 3}, {"metal", 3}, {"parts", 3}},
         "探索收获入库: 木材+3 金属+3 零件+3"},
        {"nearly full", 999, 1000, 0, {{"wood", 1}, {"parts", 3}}, "探索收获入库: 木材+1 零件+3"},
        {"all full", 1000, 1000, 1000, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaveRun run;
        FeatureShelter& s = run.s;
        // The stocks are set only now, because room is checked when the run is paid out and not
        // when rewards are staged.
        s.state.resources["wood"] = c.woodHeld;
        s.state.resources["metal"] = c.metalHeld;
        s.state.resources["parts"] = c.partsHeld;
        // Messages from the walk are cleared so that only those of the last choice are compared.
        s.TakeFeedback();
        std::string fb;
        ASSERT_TRUE(s.rt().TryChooseExplorationRoom(0, fb));
        EXPECT_EQ(fb, "探索结束");
        std::vector<std::string> expected;
        if (c.line != nullptr) {
            expected.push_back(c.line);
        }
        expected.push_back("探索结束");
        EXPECT_EQ(s.TakeFeedback(), expected);
        if (c.granted.empty()) {
            EXPECT_TRUE(s.explorationPayouts.empty());
        } else {
            EXPECT_EQ(s.explorationPayouts, std::vector<Entries>{c.granted});
        }
        const auto& state = s.state;
        EXPECT_FALSE(state.exploration.active);
        EXPECT_EQ(state.exploration.lastSummary, "带着宝物安全归来");
        EXPECT_TRUE(state.exploration.collectedRewards.empty());
        EXPECT_EQ(s.rt().GetCounter("explore_runs"), 1);
        EXPECT_EQ(s.rt().GetCounter("dungeon_cleared_cave"), 1);
        EXPECT_EQ(s.rt().GetDistinctDungeonClearedCount(), 1);
    }
}

// Choosing a plain room on the last floor steps past the end and completes the run, with a
// different text from that of the treasure room.
TEST(FeaturesExploration, PassingTheLastFloorCompletesTheRun) {
    struct Case {
        const char* name;
        int32_t configuredFloors;
        std::vector<std::vector<double>> floorDraws;  // draws made on entering each floor
        int32_t lastFloor;
    };
    // In the first case floors 3 and 4 take a fourth draw for the exit, and 0.5 keeps it away. The
    // final floor takes two draws. With one configured floor every floor counts as final and takes
    // two draws, yet the run goes on to floor 3 because of the minimum length.
    const Case cases[] = {
        {"five floors, the last one chosen past its treasure",
         5,
         {{0.9, 0.9, 0.9}, {0.9, 0.9, 0.9}, {0.9, 0.9, 0.9, 0.5}, {0.9, 0.9, 0.9, 0.5}, {0.9, 0.9}},
         5},
        {"one configured floor still runs three final floors",
         1,
         {{0.9, 0.9}, {0.9, 0.9}, {0.9, 0.9}},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        UseReef(s, c.configuredFloors);
        auto& rt = s.Build();
        std::string fb;
        size_t draws = 0;
        for (size_t floor = 0; floor < c.floorDraws.size(); ++floor) {
            for (double d : c.floorDraws[floor]) {
                s.random.Push(d);
            }
            draws += c.floorDraws[floor].size();
            if (floor == 0) {
                ASSERT_TRUE(rt.TryStartExploration("reef", fb));
            } else {
                // Room 1 is chosen on purpose: room 0 is the treasure room on final floors and
                // would end the run at once.
                ASSERT_TRUE(rt.TryChooseExplorationRoom(1, fb));
            }
        }
        EXPECT_EQ(s.state.exploration.currentFloor, c.lastFloor);
        EXPECT_EQ(s.state.exploration.rooms[0].roomType, "final");
        ASSERT_TRUE(rt.TryChooseExplorationRoom(1, fb));
        EXPECT_EQ(fb, "探索完成");
        // The floor counter ends one past the last floor, at 6 or 4.
        EXPECT_EQ(s.state.exploration.currentFloor, c.lastFloor + 1);
        EXPECT_EQ(s.state.exploration.lastSummary, "抵达最深层并完成探索");
        EXPECT_EQ(rt.GetCounter("explore_runs"), 1);
        s.ExpectDraws(draws);
    }
}

TEST(FeaturesExploration, RunsThatEndBadlyLoseWhatWasStaged) {
    struct Case {
        const char* name;
        int32_t hp;
        float threshold;
        int32_t food;
        const char* message;
        const char* summary;
        bool dead;
    };
    // The hazard costs 1 HP. From 26 that leaves 25, exactly a quarter of 100, and reaching the
    // limit already forces the retreat. With 3 food the start takes 2, and the 1 left cannot pay
    // the 2 for floor 2. From 1 HP the survivor dies.
    const Case cases[] = {
        {"HP at the retreat limit", 26, 0.25f, 50, "HP 过低，被迫撤离探索，临时收获已丢失",
         "HP 过低，被迫撤离探索，临时收获已丢失", false},
        {"killed by the room", 1, 0.0f, 50, "探索失败", "探索失败", true},
        {"next floor unaffordable", 100, 0.0f, 3,
         "资源不足，探索中断，进入第 2 层需要 食物x2 淡水x1",
         "资源不足，探索中断（进入第 2 层需要 食物x2 淡水x1）", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        UseReef(s);
        s.data.globalBalance.lowHpRetreatThreshold = c.threshold;
        s.state.hp = c.hp;
        s.state.resources["food"] = c.food;
        auto& rt = s.Build();
        std::string fb;
        s.random.Push({0.3, 0.9, 0.9});  // the hazard fallback hurts 1 on floor 1
        ASSERT_TRUE(rt.TryStartExploration("reef", fb));
        // The metal is staged after the start, because starting a run clears what was collected.
        s.state.exploration.collectedRewards = {{"metal", 5}};
        EXPECT_FALSE(rt.TryChooseExplorationRoom(0, fb));
        EXPECT_EQ(fb, c.message);
        EXPECT_EQ(s.feedback.back(), c.message);
        EXPECT_FALSE(s.state.exploration.active);
        EXPECT_EQ(s.state.exploration.lastSummary, c.summary);
        EXPECT_TRUE(s.state.exploration.collectedRewards.empty());
        EXPECT_EQ(s.Held("metal"), 50);
        EXPECT_EQ(s.state.dead, c.dead);
        EXPECT_EQ(rt.GetCounter("explore_runs"), 0);
        // Only the rooms of floor 1 were drawn: a run that ends here must not generate another
        // floor.
        s.ExpectDraws(3);
    }
}

TEST(FeaturesExploration, OneHpAboveTheRetreatLimitGoesOn) {
    FeatureShelter s;
    UseReef(s);
    s.data.globalBalance.lowHpRetreatThreshold = 0.25f;
    // 27 - 1 = 26, just above the limit of 25.
    s.state.hp = 27;
    auto& rt = s.Build();
    std::string fb;
    s.random.Push({0.3, 0.9, 0.9, 0.9, 0.9, 0.9});
    ASSERT_TRUE(rt.TryStartExploration("reef", fb));
    EXPECT_TRUE(rt.TryChooseExplorationRoom(0, fb));
    EXPECT_EQ(s.state.hp, 26);
    EXPECT_EQ(s.state.exploration.currentFloor, 2);
}

TEST(FeaturesExploration, RetreatKeepsTheFloorForDisplay) {
    FeatureShelter s;
    UseReef(s);
    auto& rt = s.Build();
    // Without a run a retreat does nothing and reports nothing.
    rt.RetreatExploration();
    EXPECT_TRUE(s.feedback.empty());
    std::string fb;
    s.random.Push({0.9, 0.9, 0.9, 0.9, 0.9, 0.9});
    ASSERT_TRUE(rt.TryStartExploration("reef", fb));
    ASSERT_TRUE(rt.TryChooseExplorationRoom(0, fb));
    rt.RetreatExploration();
    const auto& run = s.state.exploration;
    EXPECT_FALSE(run.active);
    EXPECT_EQ(run.currentFloor, 2);
    EXPECT_EQ(run.dungeonName, "礁石浅滩");
    EXPECT_TRUE(run.rooms.empty());
    EXPECT_TRUE(run.collectedRewards.empty());
    EXPECT_EQ(run.lastSummary, "主动撤离探索，临时收获已丢失");
    EXPECT_EQ(s.feedback.back(), "已主动撤离探索，临时收获已丢失");
    // The wood of floor 1 was only staged, so the stock never changed.
    EXPECT_EQ(s.Held("wood"), 50);
}

// A survivor who fell during a run (a day's damage) is not healed back by a room.
TEST(FeaturesExploration, AFallenSurvivorLosesTheRunInsteadOfBeingHealed) {
    FeatureShelter s;
    UseReef(s);
    auto& rt = s.Build();
    std::string fb;
    // Three draws below 0.1 make every room a healing room, so the choice below would restore HP
    // if it were applied.
    s.random.Push({0.05, 0.05, 0.05});
    ASSERT_TRUE(rt.TryStartExploration("reef", fb));
    s.state.hp = 0;
    s.state.dead = true;
    EXPECT_FALSE(rt.TryChooseExplorationRoom(0, fb));
    EXPECT_EQ(fb, "探索失败");
    EXPECT_EQ(s.state.hp, 0);
    EXPECT_TRUE(s.state.dead);
    EXPECT_FALSE(s.state.exploration.active);
    EXPECT_EQ(s.state.exploration.lastSummary, "探索失败");
}

// The heal of 95 brings both survivors to 100. Starting from 30 is not near death, starting from 8
// is. Measured after the heal, neither would count.
TEST(FeaturesExploration, NearDeathHealsAreMeasuredFromTheHpBeforeTheHeal) {
    struct Case {
        int32_t hp;
        int32_t heals;
    };
    for (const Case& c : {Case{30, 0}, Case{8, 1}}) {
        SCOPED_TRACE(c.hp);
        FeatureShelter s;
        UseReef(s);
        s.data.explorationRooms = {Room("spa", "reef", "healing", {}, 0, 95)};
        s.state.hp = c.hp;
        auto& rt = s.Build();
        std::string fb;
        // The healing room takes a type and a template draw, its two neighbours one each, and
        // floor 2 three more: seven in all.
        s.random.Push({0.05, 0.0, 0.9, 0.9, 0.9, 0.9, 0.9});
        ASSERT_TRUE(rt.TryStartExploration("reef", fb));
        ASSERT_TRUE(rt.TryChooseExplorationRoom(0, fb));
        EXPECT_EQ(s.state.hp, 100);
        EXPECT_EQ(rt.GetCounter("near_death_heals"), c.heals);
        s.ExpectDraws(7);
    }
}

// A dungeon whose events the run meets once each.
void UseWreck(FeatureShelter& s) {
    // Six floors and tier 2; the tier raises the rewards of its events and fallback rooms.
    ExplorationDungeonDefinition wreck = Dungeon("wreck", "沉船墓地", 6, 0, 2);
    s.data.explorationDungeons = {wreck};
    EventOptionDefinition take = Option("捡", {{"wood", 2}}, {{"metal", 1}});
    take.icon = "not_shown";
    EventOptionDefinition legacy = Option("旧");
    legacy.resourceId = "rope";
    legacy.resourceAmount = 4;
    // The cost of 100 metal is more than the starting stock of 50, so this option cannot be paid.
    EventOptionDefinition greedy = Option("贪", {{"parts", 1}}, {{"metal", 100}}, -20);
    s.data.explorationEvents = {{"ev1", "wreck", "船舱", "舱门半开", {take, legacy, greedy}},
                                {"ev2", "wreck", "甲板", "风很大", {Option("看")}}};
    s.ResetState();
}

TEST(FeaturesExploration, AnEventRoomParksTheRunBehindADungeonEvent) {
    FeatureShelter s;
    UseWreck(s);
    auto& rt = s.Build();
    std::string fb;
    s.random.Push({0.6, 0.9, 0.9});
    ASSERT_TRUE(rt.TryStartExploration("wreck", fb));
    s.random.Push(IntDraw(0, 0, 2));
    ASSERT_TRUE(rt.TryChooseExplorationRoom(0, fb));
    EXPECT_EQ(fb, "触发探索事件");
    const ActiveEventState* ev = rt.CurrentEvent();
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->eventId, "ev1");
    EXPECT_EQ(ev->title, "探索事件: 船舱");
    // The room's own description comes first, then the event's text on a new line.
    EXPECT_EQ(ev->description, "继续深入，可能触发随机遭遇。\n舱门半开");
    EXPECT_EQ(ev->source, "exploration");
    EXPECT_TRUE(ev->advanceExplorationAfterResolve);
    ASSERT_EQ(ev->options.size(), 3u);
    // The options of a dungeon event lose their icons; those of a borrowed global event keep them.
    EXPECT_EQ(ev->options[0].icon, "");
    EXPECT_EQ(ev->options[0].rewards, (Entries{{"wood", 3}}));  // + tier 2 - 1
    EXPECT_EQ(ev->options[0].penalties, (Entries{{"metal", 1}}));
    // The tier bonus also reaches a single-resource reward: 4 + 1 = 5. The penalty above stays at
    // 1.
    EXPECT_EQ(ev->options[1].resourceAmount, 5);
    EXPECT_EQ(s.state.exploration.usedEventIds, std::vector<std::string>{"ev1"});
    // The room itself gives nothing and the floor stays.
    EXPECT_EQ(s.state.exploration.currentFloor, 1);
    // An event room gives no experience while its event is open.
    EXPECT_EQ(rt.GetFunctionExp("explore"), 0);

    EXPECT_FALSE(rt.TryChooseExplorationRoom(1, fb));
    EXPECT_EQ(fb, "请先处理当前事件");

    // Resolution stages the rewards, pays the cost, then moves the run on.
    s.random.Push({0.0, 0.6, 0.9, 0.9});
    ASSERT_TRUE(rt.TryResolveCurrentEvent(0, fb));
    EXPECT_EQ(fb, "探索事件: 船舱: 捡");
    EXPECT_EQ(s.feedback.back(), "探索事件: 船舱: 捡, 进入第 2 层，消耗 食物x2 淡水x1。");
    EXPECT_EQ(s.state.exploration.collectedRewards, (Entries{{"wood", 3}}));
    // The reward is held back in the run, but the cost is taken from the stores at once, so wood
    // stays at 50 and metal drops to 49.
    EXPECT_EQ(s.Held("wood"), 50);
    EXPECT_EQ(s.Held("metal"), 49);
    EXPECT_EQ(s.state.exploration.currentFloor, 2);
    EXPECT_EQ(rt.GetCounter("event_seen_ev1"), 1);
    EXPECT_FLOAT_EQ(s.state.eventTimer, 45.0f);

    // The next event room skips the event already met.
    s.random.Push(IntDraw(0, 0, 1));
    ASSERT_TRUE(rt.TryChooseExplorationRoom(0, fb));
    EXPECT_EQ(rt.CurrentEvent()->eventId, "ev2");
    EXPECT_EQ(s.state.exploration.usedEventIds, (std::vector<std::string>{"ev1", "ev2"}));
    // Three for floor 1, one for the event, four for the resolution and floor 2, and one for the
    // second event.
    s.ExpectDraws(9);
}

TEST(FeaturesExploration, AnUnaffordableEventCostBreaksTheRunOff) {
    FeatureShelter s;
    UseWreck(s);
    auto& rt = s.Build();
    std::string fb;
    s.random.Push({0.9, 0.6, 0.9});
    ASSERT_TRUE(rt.TryStartExploration("wreck", fb));
    s.random.Push({0.6, 0.9, 0.9});
    ASSERT_TRUE(rt.TryChooseExplorationRoom(0, fb));  // wood x4 staged (tier 2 + 2)
    ASSERT_EQ(s.state.exploration.collectedRewards, (Entries{{"wood", 4}}));
    s.random.Push(IntDraw(0, 0, 2));
    ASSERT_TRUE(rt.TryChooseExplorationRoom(0, fb));
    const int32_t hp = s.state.hp;
    // The next interval is drawn even though the resolution fails, because the event is used up
    // either way.
    s.random.Push(0.0);
    // The whole cost is checked before anything is applied: no metal is taken, no parts are gained
    // and the 20 HP are not lost. The run and the 4 staged wood are gone, and the event does not
    // count as seen.
    EXPECT_FALSE(rt.TryResolveCurrentEvent(2, fb));
    EXPECT_EQ(fb, "探索事件: 船舱: 资源不足，探索中断，需要 金属x100");
    EXPECT_EQ(s.feedback.back(), fb);
    const auto& run = s.state.exploration;
    EXPECT_FALSE(run.active);
    EXPECT_EQ(run.lastSummary, "资源不足，探索中断（需要 金属x100）");
    EXPECT_TRUE(run.collectedRewards.empty());
    EXPECT_EQ(s.Held("wood"), 50);
    EXPECT_EQ(s.Held("parts"), 0);
    EXPECT_EQ(s.Held("metal"), 50);
    EXPECT_EQ(s.state.hp, hp);
    EXPECT_EQ(rt.GetCounter("event_seen_ev1"), 0);
    EXPECT_FALSE(rt.HasPendingEvent());
    EXPECT_FLOAT_EQ(s.state.eventTimer, 45.0f);
}

TEST(FeaturesExploration, WithoutDungeonEventsTheRunBorrowsAGlobalEvent) {
    FeatureShelter s;
    UseReef(s);
    EventOptionDefinition o = Option("躲");
    o.image = "img";
    s.data.randomEvents = {Event("g1", "暴雨", {o}), Event("g2", "雾", {Option("等")})};
    s.ResetState();
    auto& rt = s.Build();
    std::string fb;
    // Three room draws, then one that picks among both global events.
    s.random.Push({0.6, 0.9, 0.9, IntDraw(0, 0, 2)});
    ASSERT_TRUE(rt.TryStartExploration("reef", fb));
    ASSERT_TRUE(rt.TryChooseExplorationRoom(0, fb));
    const ActiveEventState* ev = rt.CurrentEvent();
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->eventId, "g1");
    EXPECT_EQ(ev->title, "探索事件: 暴雨");
    EXPECT_EQ(ev->options[0].icon, "img");
    // A borrowed event is not noted as used; that list is only for events of the dungeon.
    EXPECT_TRUE(s.state.exploration.usedEventIds.empty());
    s.ExpectDraws(4);
}

// With nothing to pick from there is no event draw. The room still reports an event, but it is
// applied like any other: it gives experience and the run moves on to floor 2.
TEST(FeaturesExploration, WithoutAnyEventTheEventRoomIsAnOrdinaryRoom) {
    FeatureShelter s;
    UseReef(s);
    auto& rt = s.Build();
    std::string fb;
    s.random.Push({0.6, 0.9, 0.9, 0.9, 0.9, 0.9});
    ASSERT_TRUE(rt.TryStartExploration("reef", fb));
    ASSERT_TRUE(rt.TryChooseExplorationRoom(0, fb));
    EXPECT_EQ(fb, "触发探索事件");
    EXPECT_FALSE(rt.HasPendingEvent());
    EXPECT_EQ(s.state.exploration.currentFloor, 2);
    EXPECT_EQ(s.state.exploration.lastSummary, "继续深入，可能触发随机遭遇。");
    EXPECT_EQ(rt.GetFunctionExp("explore"), 8);
    s.ExpectDraws(6);
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

// The event's effects come first, then the run goes one of three ways: it ends in success past the
// last floor, breaks off when the next floor cannot be paid, or fails when the survivor dies. Only
// the first pays out.
TEST(FeaturesExploration, WhereTheRunGoesAfterAnEvent) {
    struct Case {
        const char* name;
        int32_t floor;
        int32_t food;
        int32_t hpDelta;
        const char* advance;
        const char* summary;
        bool granted;
    };
    // On floor 5 of 5 the next step passes the end, so no further floor has to be paid. The 2 rope
    // staged earlier and the 1 wood of the event are then stored together, which gives 2 and 51.
    const Case cases[] = {
        {"past the last floor", 5, 50, 0, "探索完成", "事件后抵达地牢深处并完成探索", true},
        {"next floor unaffordable", 1, 0, 0, "资源不足，探索中断，进入第 2 层需要 食物x2 淡水x1",
         "资源不足，探索中断（进入第 2 层需要 食物x2 淡水x1）", false},
        {"killed by the event", 2, 50, -500, "探索失败", "探索失败", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        UseReef(s);
        s.state.resources["food"] = c.food;
        auto& run = s.state.exploration;
        // The run is written straight into the state before the runtime is built, so no rooms are
        // drawn and the floor can be chosen freely.
        run.active = true;
        run.dungeonId = "reef";
        run.dungeonName = "礁石浅滩";
        run.currentFloor = c.floor;
        run.maxFloors = 5;
        run.collectedRewards = {{"rope", 2}};
        ActiveEventState ev;
        ev.eventId = "e";
        ev.title = "探索事件: 漩涡";
        ev.source = "exploration";
        ev.advanceExplorationAfterResolve = true;
        ev.options.push_back({"冲", "", "", "", 0, c.hpDelta, {{"wood", 1}}, {}});
        s.state.currentEvent = ev;
        auto& rt = s.Build();
        s.random.Push(0.0);
        std::string fb;
        // The answer counts as given even when it kills the survivor or ends the run; the fate of
        // the run is only in the feedback line.
        ASSERT_TRUE(rt.TryResolveCurrentEvent(0, fb));
        EXPECT_EQ(fb, "探索事件: 漩涡: 冲");
        EXPECT_EQ(s.feedback.back(), std::string("探索事件: 漩涡: 冲, ") + c.advance);
        EXPECT_FALSE(run.active);
        EXPECT_EQ(run.lastSummary, c.summary);
        EXPECT_EQ(s.Held("rope"), c.granted ? 2 : 0);
        EXPECT_EQ(s.Held("wood"), c.granted ? 51 : 50);
        EXPECT_EQ(rt.GetCounter("explore_runs"), c.granted ? 1 : 0);
        // The one draw is the next interval. None of the three endings may generate rooms.
        s.ExpectDraws(1);
    }
}

}  // namespace
}  // namespace kelpmoor::testing

// Random events: timer, building the pending event, resolution, scaling, previews.
#include "RuntimeFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelpmoor::testing {
namespace {

// Drives random events from the countdown to their resolution with scripted draws. When the timer
// runs out one draw picks the event, and resolving it uses another for the next interval, so the
// usual script is two values per event. The pending event lives in the shared state, where the
// tests also plant or change it directly. ExpectDraws checks the number of draws, which catches a
// refusal or a skipped step that still uses randomness. The static helpers for scaling, scoring
// and legacy entries are also tested on their own.
TEST(FeaturesEvents, TimerCountsDownPicksAnEventAndStandsStillWhileItWaits) {
    FeatureShelter s;
    s.data.randomEvents = {Event("storm", "风暴", {Option("躲避")}),
                           Event("gull", "海鸥", {Option("驱赶")})};
    s.ResetState();
    auto& rt = s.Build();
    EXPECT_FLOAT_EQ(s.state.eventTimer, 60.0f);

    rt.TickRandomEvent(30.0f);
    EXPECT_FLOAT_EQ(s.state.eventTimer, 30.0f);
    EXPECT_FALSE(rt.HasPendingEvent());

    // The draw is fixed to index 1 of two events, which is the gull.
    s.random.Push(IntDraw(1, 0, 2));
    rt.TickRandomEvent(30.0f);
    ASSERT_TRUE(rt.HasPendingEvent());
    EXPECT_EQ(rt.CurrentEvent()->eventId, "gull");
    EXPECT_EQ(rt.CurrentEvent()->source, "global");
    EXPECT_FALSE(rt.CurrentEvent()->advanceExplorationAfterResolve);
    EXPECT_EQ(s.TakeFeedback(), std::vector<std::string>{"遭遇事件: 海鸥"});
    // The timer is not reset by the pick; it stays at or below zero until resolution.
    EXPECT_LE(s.state.eventTimer, 0.0f);

    const float waiting = s.state.eventTimer;
    for (int i = 0; i < 20; ++i) {
        // Twenty ticks of 50 seconds are far more than any interval, yet neither the timer nor the
        // event may change while the player has not answered.
        rt.Tick(50.0f);
    }
    EXPECT_FLOAT_EQ(s.state.eventTimer, waiting);
    EXPECT_EQ(rt.CurrentEvent()->eventId, "gull");

    // Resolution draws the next interval between 45 and 90 seconds.
    s.random.Push(0.5);
    std::string fb;
    ASSERT_TRUE(rt.TryResolveCurrentEvent(0, fb));
    // 45 + 0.5 x (90 - 45) = 67.5.
    EXPECT_FLOAT_EQ(s.state.eventTimer, 67.5f);
    EXPECT_FALSE(rt.HasPendingEvent());
    s.ExpectDraws(2);
}

// The serial is the only thing that tells two pending events built from one definition apart, so
// it has to grow with each new event and stay the same while one waits.
TEST(FeaturesEvents, EveryPendingEventHasItsOwnSerial) {
    FeatureShelter s;
    // One definition, so two events in a row look the same but for their serial.
    s.data.randomEvents = {Event("storm", "风暴", {Option("躲避")})};
    s.ResetState();
    // An event that comes with the state (a loaded save) gets a serial when the runtime starts.
    runtime::state::ActiveEventState loaded;
    loaded.eventId = "storm";
    loaded.title = "风暴";
    loaded.options.push_back({});
    s.state.currentEvent = loaded;
    auto& rt = s.Build();
    ASSERT_TRUE(rt.HasPendingEvent());
    const uint64_t first = rt.CurrentEvent()->serial;
    EXPECT_NE(first, 0u);

    std::string fb;
    // A draw of 0.0 gives the shortest interval, 45 seconds, so the tick of 45 below is just
    // enough to bring the next event.
    s.random.Push(0.0);
    ASSERT_TRUE(rt.TryResolveCurrentEvent(0, fb));
    s.random.Push(IntDraw(0, 0, 1));
    rt.TickRandomEvent(45.0f);
    ASSERT_TRUE(rt.HasPendingEvent());
    const uint64_t second = rt.CurrentEvent()->serial;
    EXPECT_GT(second, first);
    // Waiting and ticking keep the serial: the view does not redraw the same event.
    rt.Tick(5.0f);
    EXPECT_EQ(rt.CurrentEvent()->serial, second);

    s.random.Push(0.0);
    ASSERT_TRUE(rt.TryResolveCurrentEvent(0, fb));
    s.random.Push(IntDraw(0, 0, 1));
    rt.TickRandomEvent(45.0f);
    ASSERT_TRUE(rt.HasPendingEvent());
    EXPECT_EQ(rt.CurrentEvent()->eventId, "storm");
    EXPECT_GT(rt.CurrentEvent()->serial, second);
}

TEST(FeaturesEvents, NoConfiguredEventsLeavesTheTimerAlone) {
    FeatureShelter s;
    auto& rt = s.Build();
    rt.TickRandomEvent(100.0f);
    EXPECT_FLOAT_EQ(s.state.eventTimer, 60.0f);
    EXPECT_FALSE(s.state.currentEvent.has_value());
    s.ExpectDraws(0);
}

TEST(FeaturesEvents, AnEventWithoutOptionsIsSkippedInsteadOfBlockingForever) {
    FeatureShelter s;
    s.data.randomEvents = {Event("empty", "空白", {})};
    s.ResetState();
    auto& rt = s.Build();
    // The first draw picks the event, the second sets the new interval of 45 seconds. Without that
    // reset the timer would stay at zero and a player would face an event that cannot be answered.
    s.random.Push({0.0, 0.0});
    rt.TickRandomEvent(60.0f);
    EXPECT_FALSE(s.state.currentEvent.has_value());
    EXPECT_FLOAT_EQ(s.state.eventTimer, 45.0f);
    EXPECT_TRUE(s.feedback.empty());
    s.ExpectDraws(2);
}

TEST(FeaturesEvents, PendingEventCopiesOptionsWithIconFallbackAndValidEntriesOnly) {
    FeatureShelter s;
    // Only the wood entry may survive the copy: an empty id and a zero amount are dropped from the
    // rewards, and the negative food amount leaves the penalties empty.
    EventOptionDefinition a = Option("甲", {{"wood", 3}, {"", 5}, {"metal", 0}}, {{"food", -1}});
    // An icon made of spaces counts as missing, so the image is used before the sprite. Option b
    // has only a sprite and falls through to that.
    a.icon = " ";
    a.image = "img_a";
    a.sprite = "spr_a";
    EventOptionDefinition b = Option("乙");
    b.sprite = "spr_b";
    b.resourceId = "water";
    // The single-resource fields are copied with their sign, as a negative amount here means a
    // cost and not an invalid entry.
    b.resourceAmount = -4;
    b.hpDelta = 2;
    EventOptionDefinition c = Option("丙");
    c.icon = "ico_c";
    s.data.randomEvents = {Event("e", "漂流瓶", {a, b, c})};
    s.ResetState();
    auto& rt = s.Build();
    s.random.Push(0.0);
    rt.TickRandomEvent(60.0f);
    const ActiveEventState* ev = rt.CurrentEvent();
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->title, "漂流瓶");
    EXPECT_EQ(ev->description, "描述");
    ASSERT_EQ(ev->options.size(), 3u);
    EXPECT_EQ(ev->options[0].icon, "img_a");
    EXPECT_EQ(ev->options[0].rewards, (Entries{{"wood", 3}}));
    EXPECT_TRUE(ev->options[0].penalties.empty());
    EXPECT_EQ(ev->options[1].icon, "spr_b");
    EXPECT_EQ(ev->options[1].resourceId, "water");
    EXPECT_EQ(ev->options[1].resourceAmount, -4);
    EXPECT_EQ(ev->options[1].hpDelta, 2);
    EXPECT_EQ(ev->options[2].icon, "ico_c");
}

// Scaling rounds away from zero: 3 x 1.1 = 3.3 becomes 4, and the signed form turns -3 into -4.
// The unsigned form gives 0 for negative amounts. A scale below one still leaves at least 1 here,
// as 1 x 0.1 rounds up.
TEST(FeaturesEvents, ScalingHelpers) {
    struct Case {
        int32_t amount;
        float scale;
        int32_t scaled;
        int32_t signedScaled;
    };
    const Case cases[] = {
        {7, 1.0f, 7, 7}, {7, 1.1f, 8, 8}, {0, 1.5f, 0, 0},    {-3, 1.1f, 0, -4},
        {3, 1.1f, 4, 4}, {1, 0.1f, 1, 1}, {10, 1.5f, 15, 15}, {-10, 1.5f, 0, -15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.amount << " x " << c.scale);
        EXPECT_EQ(GameplayRuntime::ScaleEventAmount(c.amount, c.scale), c.scaled);
        EXPECT_EQ(GameplayRuntime::ScaleEventSignedAmount(c.amount, c.scale), c.signedScaled);
    }
    EXPECT_TRUE(GameplayRuntime::BuildLegacyEventEntry("", 5).empty());
    EXPECT_TRUE(GameplayRuntime::BuildLegacyEventEntry("wood", 0).empty());
    EXPECT_EQ(GameplayRuntime::BuildLegacyEventEntry("wood", 5), (Entries{{"wood", 5}}));
    // The bonus is added per kept entry: 2 + 2 = 4 and 1 + 2 = 3. The negative metal entry is
    // dropped before the bonus could lift it above zero.
    EXPECT_EQ(GameplayRuntime::ToRewardEntries({{"wood", 2}, {"metal", -1}, {"rope", 1}}, 2),
              (Entries{{"wood", 4}, {"rope", 3}}));
    // A negative bonus counts as zero and does not cut the reward.
    EXPECT_EQ(GameplayRuntime::ToRewardEntries({{"wood", 2}}, -3), (Entries{{"wood", 2}}));
}

// A reward is scaled by the base level, then multiplied by the output buff and rounded half to
// even; the preview shows the same number.
TEST(FeaturesEvents, RewardScalingByBaseLevelAndOutputBuff) {
    struct Case {
        const char* name;
        int32_t baseLevel;
        int32_t buffAds;  // -1: no output buff
        int32_t reward;
        int32_t gained;
    };
    // Level 3 scales 7 to 7.7, which rounds up to 8. At level 11, 4 x 1.5 = 6 and 6 x 2.1 = 12.6,
    // which gives 13. The two buff rows of level 1 hit exact halves, 2.5 and 7.5, and so fix the
    // rounding to even.
    const Case cases[] = {
        {"level 1, no buff", 1, -1, 7, 7},
        {"level 3, scale 1.1", 3, -1, 7, 8},
        {"buff 2.5, 1 rounds to even 2", 1, 5, 1, 2},
        {"buff 2.5, 3 gives 7.5 -> 8", 1, 5, 3, 8},
        {"level 11 scale 1.5, buff 2.1", 11, 1, 4, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        // Wood starts at zero so that the stock after the event is exactly the amount gained.
        s.data.resources[0].initialAmount = 0;
        s.data.randomEvents = {Event("e", "宝箱", {Option("打开", {{"wood", c.reward}})})};
        s.ResetState();
        s.state.baseLevel = c.baseLevel;
        if (c.buffAds >= 0) {
            s.RunOutputBuff(c.buffAds);
        }
        auto& rt = s.Build();
        s.random.Push({0.0, 0.0});
        rt.TickRandomEvent(60.0f);
        EXPECT_EQ(rt.GetEventPreviewRewardAmount(c.reward), c.gained);
        std::string fb;
        ASSERT_TRUE(rt.TryResolveCurrentEvent(0, fb));
        EXPECT_EQ(s.Held("wood"), c.gained);
        EXPECT_EQ(fb, "宝箱: 打开 木材+" + std::to_string(c.gained));
        EXPECT_EQ(s.feedback.back(), fb);
    }
}

// An option without reward or penalty lists uses its single resource: with 50 wood in stock, -5 is
// taken and +5 is given, and the message carries the same sign.
TEST(FeaturesEvents, LegacyOptionsGiveOrTakeTheirSingleResource) {
    struct Case {
        int32_t resourceAmount;
        int32_t woodAfter;
        const char* message;
    };
    const Case cases[] = {
        {-5, 45, "旧事件: 选 木材-5"},
        {5, 55, "旧事件: 选 木材+5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resourceAmount);
        FeatureShelter s;
        EventOptionDefinition o = Option("选");
        o.resourceId = "wood";
        o.resourceAmount = c.resourceAmount;
        s.data.randomEvents = {Event("old", "旧事件", {o})};
        s.ResetState();
        auto& rt = s.Build();
        s.random.Push({0.0, 0.0});
        rt.TickRandomEvent(60.0f);
        std::string fb;
        ASSERT_TRUE(rt.TryResolveCurrentEvent(0, fb));
        EXPECT_EQ(s.Held("wood"), c.woodAfter);
        EXPECT_EQ(fb, c.message);
    }
}

// Outside a run a shortage does not block the option. Of 5 wood only the 3 in stock are taken, the
// missing rope costs nothing, and metal drops by the full 3 from 50 to 47. The message shows what
// was really taken, not what was asked. During an exploration event a cost that cannot be met ends
// the run instead.
TEST(FeaturesEvents, PenaltiesAreTakenAsFarAsTheStockGoesOutsideARun) {
    FeatureShelter s;
    s.data.randomEvents = {
        Event("leak", "漏水", {Option("修补", {}, {{"wood", 5}, {"rope", 2}, {"metal", 3}})})};
    s.ResetState();
    s.state.resources["wood"] = 3;
    s.state.resources["rope"] = 0;
    auto& rt = s.Build();
    // The preview shows the full scaled penalty of 5, although only 3 wood are in stock.
    EXPECT_EQ(rt.GetEventPreviewPenaltyAmount(5), 5);
    s.random.Push({0.0, 0.0});
    rt.TickRandomEvent(60.0f);
    std::string fb;
    ASSERT_TRUE(rt.TryResolveCurrentEvent(0, fb));
    EXPECT_EQ(s.Held("wood"), 0);
    EXPECT_EQ(s.Held("rope"), 0);
    EXPECT_EQ(s.Held("metal"), 47);
    // The empty stock shows no line.
    EXPECT_EQ(fb, "漏水: 修补 木材-3 金属-3");
}

TEST(FeaturesEvents, HpChangeIsScaledAndShownWithItsSign) {
    struct Case {
        int32_t hpDelta;
        int32_t hpAfter;
        const char* suffix;
    };
    // Base level 3 scales by 1.1, so a change of 3 becomes 3.3 and rounds to 4 in either
    // direction. Zero stays zero and adds no text.
    const Case cases[] = {{-3, 46, " HP-4"}, {3, 54, " HP+4"}, {0, 50, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hpDelta);
        FeatureShelter s;
        s.data.randomEvents = {Event("e", "浪", {Option("挺住", {}, {}, c.hpDelta)})};
        s.ResetState();
        s.state.baseLevel = 3;
        s.state.hp = 50;
        auto& rt = s.Build();
        EXPECT_EQ(rt.GetEventPreviewHpDelta(c.hpDelta), c.hpDelta == 0 ? 0 : c.hpAfter - 50);
        s.random.Push({0.0, 0.0});
        rt.TickRandomEvent(60.0f);
        std::string fb;
        ASSERT_TRUE(rt.TryResolveCurrentEvent(0, fb));
        EXPECT_EQ(s.state.hp, c.hpAfter);
        EXPECT_EQ(fb, std::string("浪: 挺住") + c.suffix);
    }
}

TEST(FeaturesEvents, AnHpLossToZeroFellsTheSurvivor) {
    FeatureShelter s;
    s.data.randomEvents = {Event("e", "鲨鱼", {Option("搏斗", {}, {}, -200)})};
    s.ResetState();
    auto& rt = s.Build();
    s.random.Push({0.0, 0.0});
    rt.TickRandomEvent(60.0f);
    std::string fb;
    ASSERT_TRUE(rt.TryResolveCurrentEvent(0, fb));
    EXPECT_EQ(s.state.hp, 0);
    EXPECT_TRUE(s.state.dead);
    // The loss is shown in full, although HP stops at 0.
    EXPECT_EQ(fb, "鲨鱼: 搏斗 HP-200");
}

TEST(FeaturesEvents, RefusalsChangeNothing) {
    FeatureShelter s;
    s.data.randomEvents = {Event("e", "鲸", {Option("看"), Option("追")})};
    s.ResetState();
    auto& rt = s.Build();
    // The old text makes sure that a refusal overwrites the message.
    std::string fb = "stale";
    EXPECT_FALSE(rt.TryResolveCurrentEvent(0, fb));
    EXPECT_EQ(fb, "当前没有待处理事件。");

    s.random.Push(0.0);
    rt.TickRandomEvent(60.0f);
    s.TakeFeedback();
    const float timer = s.state.eventTimer;
    // The event has two options, so index 2 is the first one past the end.
    for (int32_t index : {-1, 2, 99}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(rt.TryResolveCurrentEvent(index, fb));
        EXPECT_EQ(fb, "事件选项无效");
        EXPECT_TRUE(rt.HasPendingEvent());
    }
    EXPECT_EQ(s.TakeFeedback(), std::vector<std::string>(3, "事件选项无效"));
    EXPECT_FLOAT_EQ(s.state.eventTimer, timer);
    EXPECT_EQ(rt.GetCounter("event_seen_e"), 0);
    // The single draw is the pick of the event. A refused choice must not draw a new interval.
    s.ExpectDraws(1);
}

// A survivor who fell while an event waited is not healed back to life by an option.
TEST(FeaturesEvents, AFallenSurvivorCannotResolveAnEvent) {
    FeatureShelter s;
    s.data.randomEvents = {Event("e", "补给", {Option("吃", {}, {}, 30)})};
    s.ResetState();
    auto& rt = s.Build();
    s.random.Push(0.0);
    rt.TickRandomEvent(60.0f);
    // HP and the dead flag are set by hand after the event has come up, because resolution has to
    // look at the survivor's condition at that moment. The option would give 30 HP if it were
    // applied.
    s.state.hp = 0;
    s.state.dead = true;
    std::string fb;
    EXPECT_FALSE(rt.TryResolveCurrentEvent(0, fb));
    EXPECT_EQ(fb, "当前无法行动");
    EXPECT_EQ(s.state.hp, 0);
    EXPECT_TRUE(s.state.dead);
    // The event stays, so it can still be answered once the survivor is able to act.
    EXPECT_TRUE(rt.HasPendingEvent());
}

TEST(FeaturesEvents, SeenCountersCountEveryResolutionAndDistinctIdsOnce) {
    FeatureShelter s;
    s.data.randomEvents = {Event("a", "甲", {Option("好")}), Event("b", "乙", {Option("好")})};
    s.ResetState();
    // A counter with the right prefix but the value zero must not count as a seen event.
    s.state.counters["event_seen_stale"] = 0;
    auto& rt = s.Build();
    std::string fb;
    for (int32_t pick : {0, 0, 1}) {
        s.random.Push({IntDraw(pick, 0, 2), 0.0});
        // With the timer at zero any positive tick brings the next event, whatever interval the
        // last resolution drew.
        s.state.eventTimer = 0.0f;
        rt.TickRandomEvent(1.0f);
        ASSERT_TRUE(rt.TryResolveCurrentEvent(0, fb));
    }
    EXPECT_EQ(rt.GetCounter("event_seen_a"), 2);
    EXPECT_EQ(rt.GetCounter("event_seen_b"), 1);
    EXPECT_EQ(rt.GetDistinctEventSeenCount(), 2);
    EXPECT_EQ(rt.GetMetricValue("distinct_event_seen", ""), 2);
}

// The score is twice the HP change plus rewards minus penalties. Three HP give 6 and beat 5 wood;
// 2 HP and 1 wood also give 5, and the tie goes to the earlier option. The costly option has 9 - 8
// = 1, which beats an empty option at 0 but loses to 5.
TEST(FeaturesEvents, RecommendedOption) {
    struct Case {
        const char* name;
        std::vector<EventOptionDefinition> options;
        int32_t best;
    };
    EventOptionDefinition amount5 = Option("五");
    amount5.resourceId = "wood";
    amount5.resourceAmount = 5;
    EventOptionDefinition hp3 = Option("血", {}, {}, 3);
    EventOptionDefinition hp2plus1 = Option("混", {{"wood", 1}}, {}, 2);
    EventOptionDefinition costly = Option("贵", {{"wood", 9}}, {{"metal", 8}});
    const Case cases[] = {
        {"hp counts twice", {amount5, hp3}, 1},
        {"equal scores keep the first", {amount5, hp2plus1}, 0},
        {"rewards minus penalties", {costly, Option("空")}, 0},
        {"a later strictly better option", {Option("空"), costly, amount5}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        s.data.randomEvents = {Event("e", "选", c.options)};
        s.ResetState();
        auto& rt = s.Build();
        // Without a pending event there is no index to recommend, hence -1.
        EXPECT_EQ(rt.GetBestCurrentEventOptionIndex(), -1);
        s.random.Push(0.0);
        rt.TickRandomEvent(60.0f);
        EXPECT_EQ(rt.GetBestCurrentEventOptionIndex(), c.best);
    }
    // A null option gets the lowest possible value, so no real option can score below it.
    EXPECT_EQ(GameplayRuntime::ScoreEventOption(nullptr), std::numeric_limits<int32_t>::min());
}

// A title of spaces counts as empty. A saved event is kept when it has either a real title or at
// least one option, and dropped when it has neither.
TEST(FeaturesEvents, BlankSavedEventsAreDroppedAtConstruction) {
    struct Case {
        const char* name;
        ActiveEventState event;
        bool kept;
    };
    ActiveEventState blank;
    blank.title = "  ";
    ActiveEventState titled;
    titled.title = "残留";
    ActiveEventState optionsOnly;
    optionsOnly.options.push_back({});
    const Case cases[] = {
        {"blank", blank, false}, {"a title", titled, true}, {"options only", optionsOnly, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureShelter s;
        s.state.currentEvent = c.event;
        auto& rt = s.Build();
        EXPECT_EQ(s.state.currentEvent.has_value(), c.kept);
        EXPECT_EQ(rt.HasPendingEvent(), c.kept);
    }
    EXPECT_FALSE(GameplayRuntime::NormalizeEvent(std::nullopt).has_value());
}

}  // namespace
}  // namespace kelpmoor::testing

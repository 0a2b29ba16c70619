/*
 * Drives the main HUD from the game's side and reads the result off its widgets: a test changes
 * the shelter's state or raises a runtime event, lets the presenter catch up, then looks up texts,
 * images and nodes by path. Catching up happens through Bind, an explicit Refresh or stepped
 * frames, and which of them a test uses is part of what it checks. Rules that need no HUD, such as
 * caption extraction, colours, popup offsets and safe-area anchors, are called directly with
 * tables of cases. Timed effects are measured in frames of a sixtieth of a second, so frame counts
 * stand for durations. What is set before Bind is what the binding meets, so the order of set-up
 * and Bind matters throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BoundHud.h"
#include "HudFixture.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/authoring/MainHudAssetBuilder.h"
#include "kelpmoor/game/GameScenes.h"
#include "kelpmoor/ui/presenters/MainHudAreas.h"
#include "kelpmoor/ui/views/AchievementUnlockToastView.h"
#include "kelpmoor/ui/views/SafeAreaFitter.h"
#include "kelpmoor/ui/views/TipPopupView.h"
#include "platform/Log.h"
#include "runtime/RuntimeFixture.h"

namespace kelpmoor::testing {
namespace {

using engine::Node;
using engine::Vec2;
using ui::presenters::MainHudPresenter;
using ui::presenters::MessagesArea;
using ui::presenters::TopBarArea;

// Step length for the tests that step the world themselves. The frame counts below assume the same
// rate: 12 frames are 0.2 s, 180 are 3 s.
constexpr float kFrame = 1.0f / 60.0f;

// ---------------------------------------------------------------- top bar

TEST(MainHudTopBar, LabelsKeepTheirCaptionWhileTheNumbersChange) {
    struct Case {
        const char* text;
        const char* label;
    };
    // A trailing "n/m" is cut whether or not a space precedes it, and the blanks before it go too,
    // including a tab and the ideographic space U+3000. A plain number is cut only after a
    // caption: "木材 2650" gives "木材", but "2650" alone stays whole. "/300" has no digits before the
    // slash, so it does not count as a stock figure and is kept.
    for (const Case& c :
         {Case{"木材 2650", "木材"}, Case{"木材12/300", "木材"}, Case{"12/300", ""},
          Case{"木材", "木材"}, Case{"2650", "2650"}, Case{"  ", ""}, Case{"", ""},
          Case{"木材 12/300", "木材"}, Case{"木材\u300012/300", "木材"}, Case{"/300", "/300"},
          Case{"木材 \t12/300", "木材"}, Case{"淡水  ", "淡水"}}) {
        // Names the case in a failure message, since all cases share the same expectation lines.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TopBarArea::ExtractLabel(c.text), c.label);
    }
}

TEST(MainHudTopBar, ChipsShowStockAgainstCapacityWithTheirFill) {
    BoundHud app;
    // Stock goes in before Bind, so the first expectations check what binding itself draws, with
    // no frame or Refresh in between.
    app.shelter.state.resources["wood"] = 12;
    app.shelter.state.resources["food"] = 500;  // above capacity
    app.Bind();
    const int32_t woodCapacity = app.shelter.rt().GetResourceCapacity("wood");
    const int32_t foodCapacity = app.shelter.rt().GetResourceCapacity("food");
    // The capacities come from the runtime rather than being written here. These two checks keep
    // the cases meaningful: 12 must lie inside wood's capacity to give a partial bar, and 500 must
    // lie beyond food's to reach the clamp.
    ASSERT_GT(woodCapacity, 12);
    ASSERT_LT(foodCapacity, 500);
    EXPECT_EQ(app.ChipText(0), "木材 12/" + std::to_string(woodCapacity));
    EXPECT_FLOAT_EQ(app.ChipFill(0), 12.0f / static_cast<float>(woodCapacity));
    EXPECT_EQ(app.ChipText(3), "食物 500/" + std::to_string(foodCapacity));
    // Only the bar is clamped at full; the text above still shows the real stock of 500.
    EXPECT_FLOAT_EQ(app.ChipFill(3), 1.0f);
    // The shelter has no plastic: no stock, an empty bar.
    EXPECT_EQ(app.ChipText(1),
              "塑料 0/" + std::to_string(app.shelter.rt().GetResourceCapacity("plastic")));
    EXPECT_FLOAT_EQ(app.ChipFill(1), 0.0f);

    app.shelter.state.resources["wood"] = 30;
    // One frame is enough for a changed stock to reach the chip; no event is raised and Refresh is
    // not called here.
    app.Frames(1);
    EXPECT_EQ(app.ChipText(0), "木材 30/" + std::to_string(woodCapacity));
}

TEST(MainHudTopBar, AChipAuthoredWithOnlyNumbersShowsNoCaption) {
    BoundHud app;
    // The authored text has to be replaced before Bind, because the chip's caption derives from
    // it. "12/300" leaves an empty caption, and the chip must then read "7/…" without a leading
    // space.
    app.TextAt("TopBar/ResourceChip_0/Text")->text = "12/300";
    app.shelter.state.resources["wood"] = 7;
    app.Bind();
    EXPECT_EQ(app.ChipText(0), "7/" + std::to_string(app.shelter.rt().GetResourceCapacity("wood")));
}

TEST(MainHudTopBar, HpTextAndFill) {
    struct Case {
        int32_t hp;
        int32_t maxHp;
        const char* text;
        float fill;
    };
    // The text prints both numbers as they are, while the fill stays within 0 and 1. 45 of 90
    // fills half; a maximum of 0 gives an empty bar instead of a division by zero; -3 of 50 shows
    // "-3" but also fills nothing.
    for (const Case& c : {Case{45, 90, "HP 45 / 90", 0.5f}, Case{100, 100, "HP 100 / 100", 1.0f},
                          Case{5, 0, "HP 5 / 0", 0.0f}, Case{-3, 50, "HP -3 / 50", 0.0f}}) {
        SCOPED_TRACE(c.text);
        // A fresh HUD for each case, so no fill or text is left over from the one before.
        BoundHud app;
        app.Bind();
        app.shelter.state.hp = c.hp;
        app.shelter.state.maxHp = c.maxHp;
        // The state was changed after Bind, and no frame is stepped, so the explicit Refresh alone
        // has to bring it to the bar.
        app.presenter->Refresh();
        EXPECT_EQ(app.TextAt("TopBar/HpBar/HpText")->text, c.text);
        EXPECT_FLOAT_EQ(app.ImageAt("HpFill")->fillAmount, c.fill);
    }
}

// Food or water short of what the day's end takes turns its chip warm red; the safe days and a
// full store leave it as authored, and other resources never warn.
TEST(MainHudTopBar, AChipWarnsWhenItsStoreWouldNotLastTheDay) {
    struct Case {
        const char* name;
        int32_t day;
        int32_t food;
        int32_t water;
        bool foodWarns;
        bool waterWarns;
    };
    // The need is 10 of each from day 4 on and 0 before. On day 9, food at 9 and water at 3 both
    // fall short; 10 of each is just enough, so the comparison is strict; with 40 food and 9 water
    // only the water chip warns. On day 1 even empty stores stay quiet.
    for (const Case& c :
         {Case{"safe days", 1, 0, 0, false, false}, Case{"both short", 9, 9, 3, true, true},
          Case{"exactly enough", 9, 10, 10, false, false},
          Case{"water short", 9, 40, 9, false, true}}) {
        SCOPED_TRACE(c.name);
        BoundHud app;
        app.shelter.state.survivalDays = c.day;
        app.shelter.state.resources["food"] = c.food;
        app.shelter.state.resources["water"] = c.water;
        app.shelter.state.resources["wood"] = 0;
        // Wood was had before: a chip never held would be drawn faint.
        app.shelter.state.counters["held_wood"] = 1;
        app.Bind();
        // Ties the case table to the runtime's own figure: if the daily need changes, this stops
        // the test here instead of letting the colour checks fail with no clue why.
        ASSERT_EQ(app.shelter.rt().GetDayEndFoodWaterNeed(), c.day > 3 ? 10 : 0);
        // Wood's text colour serves as the reference for the other chips as well, so the last
        // check relies on the chips being authored with the same text colour.
        const engine::Color authored = app.TextAt("TopBar/ResourceChip_0/Text")->color;
        // If the authored colour equalled the warning colour, the comparisons below could not tell
        // a warning from none.
        EXPECT_NE(authored, TopBarArea::ShortageColor);
        // Chip 3 is food and chip 4 is water. Text and bar fill must change together, so both are
        // compared with the same flag.
        for (const auto& [chip, warns] : {std::pair{3, c.foodWarns}, std::pair{4, c.waterWarns}}) {
            SCOPED_TRACE(chip);
            const std::string path = "TopBar/ResourceChip_" + std::to_string(chip);
            EXPECT_EQ(app.TextAt(path + "/Text")->color == TopBarArea::ShortageColor, warns);
            EXPECT_EQ(app.ImageAt(path + "/progressBar/Fill")->color == TopBarArea::ShortageColor,
                      warns);
        }
        // Wood at 0 is no shortage of the day's end.
        EXPECT_EQ(app.TextAt("TopBar/ResourceChip_0/Text")->color, authored);
        // Filled up again: back to the authored look.
        app.shelter.state.resources["food"] = 50;
        // 50 is well above the need of 10, so the next Refresh has to take the warning back, not
        // merely stop adding it.
        app.shelter.state.resources["water"] = 50;
        app.presenter->Refresh();
        EXPECT_EQ(app.TextAt("TopBar/ResourceChip_3/Text")->color, authored);
    }
}

// Below a quarter of its HP the bar breathes towards red and never leaves its own colour
// entirely; above, it keeps its colour.
TEST(MainHudTopBar, TheHpBarWarnsSoftlyBelowAQuarter) {
    // The second argument is the share of HP left and the third the time in seconds. A quarter
    // exactly still counts as healthy, so 0.25 must return the colour unchanged at whatever point
    // of the breathing it is asked.
    const engine::Color normal{0.886f, 0.4f, 0.208f, 1.0f};
    EXPECT_EQ(TopBarArea::HpFillColor(normal, 0.25f, 0.3f), normal);
    EXPECT_EQ(TopBarArea::HpFillColor(normal, 1.0f, 0.7f), normal);
    // Started at the opposite ends, so the first sample replaces both of them.
    float least = 1.0f;
    float most = 0.0f;
    for (int i = 0; i < 28; ++i) {
        // Spreads 28 samples evenly over one warning period, from 0 up to 27/28 of it, so both the
        // faintest and the strongest point of the breathing are met closely.
        const float seconds = static_cast<float>(i) * TopBarArea::HpWarningSeconds / 28.0f;
        const engine::Color c = TopBarArea::HpFillColor(normal, 0.2f, seconds);
        // How far towards the warning colour, along the green channel.
        const float t = (normal.g - c.g) / (normal.g - TopBarArea::HpWarningColor.g);
        // The blend t is 0 at the normal colour and 1 at the full warning colour. It is found by
        // inverting the mix on green alone, which needs the two colours to differ in green.
        least = std::min(least, t);
        most = std::max(most, t);
    }
    // The lower bound keeps the warning visible at its faintest moment, the upper one keeps the
    // bar's own colour recognisable, and the last asks for a swing large enough to be seen as
    // breathing.
    EXPECT_GT(least, 0.3f);
    EXPECT_LT(most, 0.75f);
    EXPECT_GT(most - least, 0.3f);

    BoundHud app;
    app.Bind();
    const engine::Color authored = app.ImageAt("HpFill")->color;
    // A fifth, rounded down, is below the quarter for any positive maximum: 100 gives 20. As the
    // blend does not drop to 0 while warning, the colour differs from the authored one at whatever
    // phase the Refresh falls.
    app.shelter.state.hp = app.shelter.state.maxHp / 5;
    app.presenter->Refresh();
    EXPECT_NE(app.ImageAt("HpFill")->color, authored);
    app.shelter.state.hp = app.shelter.state.maxHp;
    app.presenter->Refresh();
    // Exact equality: the authored colour must come back whole, so it cannot be derived from the
    // last tinted one.
    EXPECT_EQ(app.ImageAt("HpFill")->color, authored);
}

TEST(MainHudTopBar, DayProgressWrapsIntoOneDay) {
    struct Case {
        float timer;
        float duration;
        float progress;
        bool day;
    };
    // Progress is the fraction of timer over duration, wrapped into 0 to 1. -15 of 60 is -0.25 and
    // wraps to 0.75; 150 of 60 is 2.5 and wraps to 0.5. With 0.5 of 0.25 the plain quotient 2
    // would wrap to 0, but 0.5 is expected, which is what a duration of 1 gives: very short days
    // are raised to a floor.
    for (const Case& c :
         {Case{6, 60, 0.1f, false}, Case{30, 60, 0.5f, true}, Case{54, 60, 0.9f, false},
          Case{-15, 60, 0.75f, true}, Case{150, 60, 0.5f, true}, Case{0.5f, 0.25f, 0.5f, true},
          Case{0, 60, 0.0f, false}}) {
        SCOPED_TRACE(std::to_string(c.timer) + " of " + std::to_string(c.duration));
        const float p = TopBarArea::DayProgress(c.timer, c.duration);
        EXPECT_NEAR(p, c.progress, 1e-5f);
        // Daytime is judged from the wrapped progress, not from the timer: 0.5 and 0.75 are day,
        // while 0, 0.1 and 0.9 are night.
        EXPECT_EQ(TopBarArea::IsDaytime(p), c.day);
    }
}

TEST(MainHudTopBar, DayPanelShowsTheDayAndRewritesItsLabelOnlyWhenItChanges) {
    BoundHud app;
    // Day 0 is displayed as day 1, yet day 4 further down is displayed as 4: the number has a
    // floor of 1, it is not shifted by one.
    app.shelter.state.survivalDays = 0;
    app.shelter.state.dayTimer = 6.0f;  // 0.1 of a 60-second day: night
    app.Bind();
    // The two texts are looked up once and kept, so the later checks see the same components the
    // panel writes to.
    auto* dayText = app.TextAt("dayTimePanel/dayTimeText");
    auto* label = app.TextAt("dayTimePanel/dayTimeLable");
    EXPECT_EQ(dayText->text, "第1天");
    EXPECT_EQ(label->text, "夜晚");
    EXPECT_FALSE(app.hud->Find("dayTimeIcon_Night")->ActiveSelf());

    // Unchanged state: the panel leaves its texts alone (a stray write would be kept).
    label->text = "stale";
    dayText->text = "stale";
    app.presenter->Refresh();
    EXPECT_EQ(label->text, "stale");
    EXPECT_EQ(dayText->text, "stale");

    // Both values move at once: 30 of 60 s is 0.5, which is day, and the day number changes. Each
    // text must now be rewritten over its stale content.
    app.shelter.state.dayTimer = 30.0f;
    app.shelter.state.survivalDays = 4;
    app.presenter->Refresh();
    EXPECT_EQ(label->text, "白天");
    EXPECT_EQ(dayText->text, "第4天");
    auto* slider = app.hud->Find("dayTimePanel")->Find("progressBar");
    ASSERT_NE(slider, nullptr);
}

// ---------------------------------------------------------------- gain popups

TEST(MainHudPopups, StackOffsetsFanOutBySlot) {
    struct Case {
        int slot;
        Vec2 offset;
    };
    // Height grows by the full step per slot, 24 each. Sideways, odd slots go right and even ones
    // left, by a growing share of 18: 0.6 for slot 1 (10.8), 0.8 for slot 2 (14.4), then the whole
    // 18 from slot 3 on. Slot 0 and a negative slot stay at the origin.
    for (const Case& c :
         {Case{0, {0, 0}}, Case{-1, {0, 0}}, Case{1, {10.8f, 24}}, Case{2, {-14.4f, 48}},
          Case{3, {18, 72}}, Case{4, {-18, 96}}, Case{5, {18, 120}}}) {
        SCOPED_TRACE(c.slot);
        const Vec2 got = MessagesArea::StackOffset(c.slot, 18, 24);
        EXPECT_NEAR(got.x, c.offset.x, 1e-4f);
        EXPECT_NEAR(got.y, c.offset.y, 1e-4f);
    }
    // Settings below their floors: no sideways spread, at least 8 up per slot.
    EXPECT_EQ(MessagesArea::StackOffset(2, -5, 2), Vec2(0, 16));
}

// Many gains at once: three stacked, the rest in columns beside them, left then right.
TEST(MainHudPopups, ManyGainsAtOnceFillColumnsBesideTheStack) {
    const float w = MessagesArea::GainColumnWidth;
    struct Case {
        int slot;
        Vec2 offset;
    };
    // Slot divided by 3 picks the column and the remainder picks the row. Slot 5 is column 1, row
    // 2: one width to the left and 2 × 70 = 140 up. Slot 9 opens a second column on the left at
    // -2w. Only the first stack zigzags, so slot 2 is at -14.4 while slots 5 and 8 sit exactly on
    // their column.
    for (const Case& c :
         {Case{0, {0, 0}}, Case{2, {-14.4f, 140}}, Case{3, {-w, 0}}, Case{5, {-w, 140}},
          Case{6, {w, 0}}, Case{8, {w, 140}}, Case{9, {-2 * w, 0}}}) {
        SCOPED_TRACE(c.slot);
        const Vec2 got = MessagesArea::GainOffset(c.slot, 18, 70);
        EXPECT_NEAR(got.x, c.offset.x, 1e-3f);
        EXPECT_NEAR(got.y, c.offset.y, 1e-3f);
    }
}

TEST(MainHudPopups, GainsFromOneSourceStackAndGiveTheirSlotsBack) {
    BoundHud app;
    app.Bind();
    Node* anchor = app.world.CreateUiNode("WorkerHead", app.hud);
    // Anchored to the centre, so its anchored position can be compared directly with the popups'
    // positions further down.
    anchor->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // In the band between the status area and the actions, so the stack rises from it.
    anchor->SetAnchoredPosition({100, -100});
    app.world.Step(kFrame);
    // The key must match the source named in the gains; that is how a popup finds the node it
    // rises from.
    app.presenter->RegisterResourceGainAnchor("workerHead", anchor);
    for (int i = 0; i < 3; ++i) {
        app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("wood", 5, "workerHead"));
    }
    // A reference to the live list, not a copy: it must be read before frames pass for the popups
    // of this moment.
    const auto& popups = app.presenter->Messages().ActiveResourceGainPopups();
    ASSERT_EQ(popups.size(), 3u);
    EXPECT_EQ(app.presenter->Messages().ResourceGainSlotCount("workerHead"), 3);
    // Slot 0 has no offset, so the first popup gives the anchor point. Measuring the others
    // against it keeps the tight 0.01 tolerance free of the small error allowed for the anchor
    // itself.
    const Vec2 base = popups[0]->AnchoredPosition();
    EXPECT_NEAR(base.x, 100, 0.5f);
    EXPECT_NEAR(base.y, -100, 0.5f);
    // The slots' offsets with the HUD's own stack settings (StackOffsetsFanOutBySlot checks the
    // offsets themselves).
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Vec2 expected =
            MessagesArea::StackOffset(i, app.presenter->resourceGainPopupStackOffsetX,
                                      app.presenter->resourceGainPopupStackOffsetY);
        const Vec2 offset = popups[static_cast<size_t>(i)]->AnchoredPosition() - base;
        EXPECT_NEAR(offset.x, expected.x, 0.01f);
        EXPECT_NEAR(offset.y, expected.y, 0.01f);
        EXPECT_EQ(engine::ui::FindWidgetComponent<engine::ui::Text>(
                      popups[static_cast<size_t>(i)].Get(), "AmountText")
                      ->text,
                  "+5");
        EXPECT_EQ(popups[static_cast<size_t>(i)]->Parent(),
                  app.presenter->Messages().ResourceGainPopupRoot());
    }
    // Half way the popups have risen and faded; after 0.9 s they are gone with their slots.
    Node* first = popups[0].Get();
    // 27 frames are 0.45 s, half of the 0.9 s a popup lives. The 30 frames after the checks bring
    // it to 0.95 s, just past the end, so the raw node pointer is used only while its popup is
    // still in the air.
    app.Frames(27);
    EXPECT_GT(first->AnchoredPosition().y, base.y + 36);
    const float alpha = first->GetComponent<engine::ui::CanvasGroup>()->alpha;
    EXPECT_GT(alpha, 0.0f);
    EXPECT_LT(alpha, 1.0f);
    app.Frames(30);
    EXPECT_TRUE(app.presenter->Messages().ActiveResourceGainPopups().empty());
    EXPECT_EQ(app.presenter->Messages().ResourceGainSlotCount("workerHead"), 0);
}

TEST(MainHudPopups, UnknownAnchorsRiseFromTheCentreAndNothingIsShownForNoGain) {
    BoundHud app;
    app.Bind();
    // Zero and negative amounts must leave no trace at all: no popup, and nothing that would block
    // the gains raised next.
    app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("wood", 0, "workerHead"));
    app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("wood", -3, ""));
    EXPECT_TRUE(app.presenter->Messages().ActiveResourceGainPopups().empty());
    // The first names a source nobody registered and the second names none. Both fall back to the
    // centre, but they still count as different sources, which is why the second is held back.
    app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("water", 2, "neverRegistered"));
    app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("water", 3, ""));
    const auto& popups = app.presenter->Messages().ActiveResourceGainPopups();
    // Another source's gain would rise into the first stack: it waits for it to end.
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->AnchoredPosition(), Vec2(0, 40));
    EXPECT_EQ(app.presenter->Messages().HeldGainCount(), 1u);
    int frames = 0;
    // Counts how long the second gain waits. The limit of 120 frames, 2 s, ends the loop with a
    // failed expectation instead of a hang if the gain is not released.
    while (app.presenter->Messages().HeldGainCount() > 0 && frames < 120) {
        app.Frames(1);
        ++frames;
    }
    // The wait must match one popup's 0.9 s life, give or take two frames.
    EXPECT_NEAR(static_cast<float>(frames) * kFrame, 0.9f, 2 * kFrame);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->AnchoredPosition(), Vec2(0, 40));  // its own source: slot 0
    // The centre's slot is counted under CenterSourceKey, and the released gain has left the
    // waiting list.
    EXPECT_EQ(app.presenter->Messages().HeldGainCount(), 0u);
    EXPECT_EQ(app.presenter->Messages().ResourceGainSlotCount(MainHudPresenter::CenterSourceKey),
              1);
    // Disabling the presenter clears them at once.
    app.presenter->SetEnabled(false);
    EXPECT_TRUE(app.presenter->Messages().ActiveResourceGainPopups().empty());
    EXPECT_EQ(app.presenter->Messages().ResourceGainSlotCount("neverRegistered"), 0);
}

// A slot comes free only when a popup of that source ends: a new gain while two are in the air
// takes slot 2 until the first has gone.
TEST(MainHudPopups, ANewGainTakesTheNextSlotUntilTheCountDrops) {
    BoundHud app;
    app.Bind();
    // All gains here share one source, so none is held back and the slot count alone decides where
    // each goes.
    app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("wood", 1, ""));
    app.Frames(30);  // half way through the first
    app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("wood", 2, ""));
    EXPECT_EQ(app.presenter->Messages().ResourceGainSlotCount(MainHudPresenter::CenterSourceKey),
              2);
    // 60 frames, 1 s, have passed since the first gain and 0.5 s since the second, so with lives
    // of 0.9 s exactly one popup is left.
    app.Frames(30);  // the first has ended
    EXPECT_EQ(app.presenter->Messages().ResourceGainSlotCount(MainHudPresenter::CenterSourceKey),
              1);
    app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("wood", 3, ""));
    const auto& popups = app.presenter->Messages().ActiveResourceGainPopups();
    ASSERT_EQ(popups.size(), 2u);
    // Slot 1 again: the count had dropped to one.
    const Vec2 slot1 = MessagesArea::StackOffset(1, app.presenter->resourceGainPopupStackOffsetX,
                                                 app.presenter->resourceGainPopupStackOffsetY);
    // The newest popup is last in the list. Its height is the centre's starting height of 40 plus
    // the offset of slot 1.
    EXPECT_NEAR(popups[1]->AnchoredPosition().x, slot1.x, 0.01f);
    EXPECT_NEAR(popups[1]->AnchoredPosition().y, 40.0f + slot1.y, 0.01f);
}

// Popups, tips and toasts copied in after the HUD was loaded take the font of its captions.
TEST(MainHudMessages, CopiedTextsTakeTheHudsCaptionFont) {
    BoundHud app;
    // Done before Bind, because the tip and the toast are copied in while binding and must find
    // the caption font already in place. The gain popup is copied later, when its gain is raised,
    // and must pick up the same font.
    for (auto* text : app.hud->GetComponentsInChildren<engine::ui::Text>(true)) {
        text->font = "Fonts/CaptionFont";
    }
    app.Bind();
    ASSERT_NE(app.presenter->Messages().TipPopup(), nullptr);
    EXPECT_EQ(app.presenter->Messages().TipPopup()->messageText->font, "Fonts/CaptionFont");
    EXPECT_EQ(app.presenter->Messages().AchievementToast()->detailText->font, "Fonts/CaptionFont");
    app.shelter.rt().ResourceGained.Raise(ResourceGainNotice("wood", 4, ""));
    ASSERT_EQ(app.presenter->Messages().ActiveResourceGainPopups().size(), 1u);
    EXPECT_EQ(engine::ui::FindWidgetComponent<engine::ui::Text>(
                  app.presenter->Messages().ActiveResourceGainPopups()[0].Get(), "AmountText")
                  ->font,
              "Fonts/CaptionFont");
}

// ---------------------------------------------------------------- info overlay

TEST(MainHudMessages, TheInfoOverlayIsBuiltOnFirstUseAndReused) {
    BoundHud app;
    // A HUD that authors no overlay of its own.
    ASSERT_NE(app.hud->Find("InfoOverlay"), nullptr);
    // Removed at once and before Bind, so neither the binding nor the lookup below can still find
    // the authored overlay.
    app.hud->Find("InfoOverlay")->DestroyImmediate();
    app.Bind();
    // Bind alone must not create an overlay; the first ShowInfoOverlay does.
    ASSERT_EQ(app.hud->Find("InfoOverlay"), nullptr);
    app.presenter->Messages().ShowInfoOverlay("排行榜", "云服务暂未接入。");
    Node* overlay = app.hud->FindPath("InfoOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->ActiveSelf());
    // The overlay has to be the last child of its parent, after every other panel there.
    EXPECT_EQ(overlay->Parent()->ChildCount() - 1, static_cast<size_t>(overlay->SiblingIndex()));
    EXPECT_EQ(app.TextAt("InfoOverlay/Dialog/TitleText")->text, "排行榜");
    EXPECT_EQ(app.TextAt("InfoOverlay/Dialog/BodyText")->text, "云服务暂未接入。");
    EXPECT_EQ(app.TextAt("InfoOverlay/Dialog/CloseButton/Text")->text, "×");
    EXPECT_EQ(overlay->FindPath("Dialog")->SizeDelta(), Vec2(720, 520));

    // The button exists only once the overlay has been built, so it is fetched after the first
    // showing.
    auto* close = app.presenter->Messages().InfoOverlay().closeButton.Get();
    ASSERT_NE(close, nullptr);
    close->Click();
    EXPECT_FALSE(overlay->ActiveSelf());
    app.presenter->Messages().ShowInfoOverlay("日志", "第二次");
    // The second showing must bring back the same node with new texts. Its close button must still
    // have one listener: wiring it again at each showing would add another every time.
    EXPECT_EQ(app.hud->FindPath("InfoOverlay"), overlay);
    EXPECT_EQ(close->onClick.ListenerCount(), 1u);
    EXPECT_EQ(app.TextAt("InfoOverlay/Dialog/TitleText")->text, "日志");
}

// The shipped HUD authors its overlay: finger-sized close button, and a body that scrolls
// inside the dialog, from the top at each showing.
TEST(MainHudMessages, TheAuthoredInfoOverlayScrollsALongBodyInsideItsDialog) {
    BoundHud app;
    app.Bind();
    Node* overlay = app.hud->Find("InfoOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->ActiveSelf());
    std::string body;
    // Eighty lines, so that the body is sure to outgrow the dialog; a short text would make the
    // scrolling checks pointless.
    for (int i = 0; i < 80; ++i) {
        body += "第" + std::to_string(i) + "条 开始工作 打捞浮木，获得木材+2\n";
    }
    app.presenter->Messages().ShowInfoOverlay("日志", body);
    EXPECT_TRUE(overlay->ActiveSelf());
    // The presenter must adopt the authored node instead of building a second overlay beside it.
    EXPECT_EQ(app.presenter->Messages().InfoOverlay().root.Get(), overlay);
    EXPECT_EQ(app.presenter->Messages().InfoOverlay().title.text->text, "日志");
    EXPECT_EQ(app.presenter->Messages().InfoOverlay().body.text->text, body);
    // Lets one frame pass before the text and the viewport are measured.
    app.world.Step(1.0f / 60.0f);
    const auto scrolls = overlay->GetComponentsInChildren<engine::ui::ScrollRect>(true);
    ASSERT_EQ(scrolls.size(), 1u);
    auto* scroll = scrolls.front();
    const engine::Rect viewport = scroll->GetNode()->GetRect();
    Node* text = app.presenter->Messages().InfoOverlay().body.text->GetNode();
    // Taller than the viewport, so it scrolls; clipped to it, so nothing spills out.
    EXPECT_GT(text->GetRect().height, viewport.height);
    EXPECT_NE(scroll->GetNode()->GetComponent<engine::ui::RectClip>(), nullptr);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    // Scrolled to the very end before closing; otherwise the last check would pass even if
    // reopening did not return the body to the top, where the position is 1.
    scroll->SetVerticalNormalizedPosition(0.0f);
    app.presenter->Messages().InfoOverlay().closeButton->Click();
    EXPECT_FALSE(overlay->ActiveSelf());
    app.presenter->Messages().ShowInfoOverlay("日志", body);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
}

// ---------------------------------------------------------------- feedback and tips

TEST(MainHudMessages, CompactTips) {
    struct Case {
        const char* message;
        const char* tip;
    };
    // An empty result means no tip is shown. Work and building starts are dropped only with the
    // space after the prefix: "开始工作 打捞木材" vanishes, "开始工作打捞木材" stays. A signed HP change becomes
    // the general "事件已结算" in either letter case, with or without a space, and for "生命" too; "HP
    // 已满" has no signed number and passes through. Emoji are stripped and the rest trimmed, so a
    // message of nothing else comes out empty.
    for (const Case& c : {
             Case{"", ""},
             Case{"   ", ""},
             Case{"成就解锁: 第一桶金", ""},
             Case{"领取离线奖励 木材+20", "离线收益已领取"},
             Case{"离线收益 x3", "离线收益已领取"},
             Case{"探索收获入库: 木材+5", ""},
             Case{"开始工作 打捞木材", ""},
             Case{"开始工作打捞木材", "开始工作打捞木材"},
             Case{"开始建造 木筏", ""},
             Case{"木筏 完成: 防御 +5", ""},
             Case{"海浪冲击 HP -5", "事件已结算"},
             Case{"恢复 hp+3", "事件已结算"},
             Case{"生命 +10", "事件已结算"},
             Case{"HP 已满", "HP 已满"},
             Case{"🌊🐟", ""},
             Case{" 🐟 捕到大鱼 ✨ ", "捕到大鱼"},
             Case{"❤️ 心情", "心情"},
             Case{"材料不足", "材料不足"},
         }) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(MessagesArea::CompactTip(c.message), c.tip);
    }
}

TEST(MainHudMessages, FeedbackHoldsTheStatusLineForFourSecondsAndShowsItsTip) {
    BoundHud app;
    app.Bind();
    auto* status = app.TextAt("StatusBar/StatusText");
    // rfind from position 0 is a starts-with test: idle, the line begins with the status prefix,
    // and feedback replaces it with the hint prefix.
    EXPECT_EQ(status->text.rfind("状态: ", 0), 0u) << status->text;

    app.shelter.rt().RaiseFeedback("材料不足");
    EXPECT_EQ(status->text, "提示: 材料不足");
    auto* tip = app.presenter->Messages().TipPopup();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(tip->messageText->text, "材料不足");

    // The second message arrives after 3 s. 200 frames later 6.3 s have passed since the first but
    // only 3.3 s since the second, so the line still holding proves the restart. Another 50 frames
    // make 4.2 s, past the limit, and the status summary returns.
    app.Frames(180);  // three seconds
    EXPECT_EQ(status->text, "提示: 材料不足");
    // A second message restarts the four seconds.
    app.shelter.rt().RaiseFeedback("开始工作 打捞木材");
    EXPECT_EQ(status->text, "提示: 开始工作 打捞木材");
    EXPECT_EQ(tip->messageText->text, "材料不足");  // a job start has no tip
    app.Frames(200);
    EXPECT_EQ(status->text, "提示: 开始工作 打捞木材");
    app.Frames(50);
    EXPECT_EQ(status->text, "状态: " + app.shelter.rt().GetStatusSummary() + "  |  " +
                                app.shelter.rt().GetCurrentQuestSummary() + "  |  " +
                                app.shelter.rt().GetPrivilegeSummary());
}

TEST(MainHudMessages, TipDropsInHoldsAndHides) {
    BoundHud app;
    app.Bind();
    auto* tip = app.presenter->Messages().TipPopup();
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->GetNode()->ActiveSelf());
    Node* box = tip->popupRoot.Get();
    // The resting place is what the tip settles at, so it is read before Show moves the box away
    // from it.
    const Vec2 rest = tip->VisiblePosition();

    tip->Show("第一条");
    // The starting pose, checked before a frame passes: 28 above the resting place, fully
    // transparent and slightly shrunk.
    EXPECT_EQ(box->AnchoredPosition(), rest + Vec2(0, 28));
    EXPECT_FLOAT_EQ(tip->canvasGroup->alpha, 0.0f);
    EXPECT_FLOAT_EQ(box->LocalScale().x, 0.96f);
    app.Frames(12);  // 0.2 s: settled
    EXPECT_NEAR(box->AnchoredPosition().y, rest.y, 0.01f);
    EXPECT_FLOAT_EQ(tip->canvasGroup->alpha, 1.0f);
    EXPECT_FLOAT_EQ(box->LocalScale().x, 1.0f);

    tip->Show("  ");  // blank: the running tip goes on
    EXPECT_EQ(tip->messageText->text, "第一条");
    EXPECT_TRUE(tip->IsAnimating());
    app.Frames(60 * 2 + 12);  // 2.2 s hold, 0.18 s fade
    EXPECT_TRUE(tip->GetNode()->ActiveSelf());
    // The fade takes 0.18 s, so these 0.2 s are enough to finish it and switch the node off.
    app.Frames(12);
    EXPECT_FALSE(tip->GetNode()->ActiveSelf());

    // A hold time of 0 would make the tip vanish as soon as it landed; HoldSeconds raises it to at
    // least half a second.
    tip->visibleSeconds = 0.0f;
    EXPECT_FLOAT_EQ(tip->HoldSeconds(), 0.5f);
    tip->Show("第二条");
    app.Frames(12 + 30 + 6);  // settle, 0.5 s hold, part of the fade
    EXPECT_TRUE(tip->GetNode()->ActiveSelf());
    EXPECT_LT(tip->canvasGroup->alpha, 1.0f);
    // 60 frames, 1 s, since the second Show, more than the 0.2 s settling, 0.5 s hold and 0.18 s
    // fade together.
    app.Frames(12);
    EXPECT_FALSE(tip->GetNode()->ActiveSelf());
}

// ---------------------------------------------------------------- achievement toast

data::AchievementDefinition Achievement(const char* name, const char* reward) {
    // Fills only what the toast tests need. The name doubles as the id, so achievements with
    // different names also have different ids.
    data::AchievementDefinition a;
    a.id = name;
    a.name = name;
    a.rewardDescription = reward;
    return a;
}

TEST(MainHudToast, UnlocksSlideInOneAfterAnother) {
    BoundHud app;
    app.Bind();
    auto* toast = app.presenter->Messages().AchievementToast();
    ASSERT_NE(toast, nullptr);
    const Vec2 rest = toast->VisiblePosition();
    Node* banner = toast->toastRoot.Get();
    // Raised back to back: the first plays at once and the other two queue, hence a pending count
    // of 2. The middle one has no reward, so its detail must be the bare name without the dash.
    for (const auto& a : {Achievement("初来乍到", "HP +10"), Achievement("渔夫", ""),
                          Achievement("木匠", "建造加速 5%")}) {
        app.shelter.rt().AchievementUnlocked.Raise(a);
    }
    EXPECT_EQ(toast->titleText->text, "成就解锁");
    EXPECT_EQ(toast->detailText->text, "初来乍到 — HP +10");
    EXPECT_EQ(toast->PendingCount(), 2u);
    EXPECT_EQ(banner->AnchoredPosition(), rest + Vec2(0, 30));
    app.Frames(12);
    EXPECT_NEAR(banner->AnchoredPosition().y, rest.y, 0.01f);
    EXPECT_FLOAT_EQ(toast->canvasGroup->alpha, 1.0f);

    // Each toast takes 0.2 + 2.5 + 0.3 = 3 seconds.
    app.Frames(165);  // 2.95 s
    EXPECT_EQ(toast->detailText->text, "初来乍到 — HP +10");
    // 187 frames, 3.1 s, since the start: the second toast has taken over. 180 more reach 6.1 s
    // and the third, and the final 185 reach 9.2 s, past the end of all three.
    app.Frames(10);
    EXPECT_EQ(toast->detailText->text, "渔夫");
    app.Frames(180);
    EXPECT_EQ(toast->detailText->text, "木匠 — 建造加速 5%");
    EXPECT_EQ(toast->PendingCount(), 0u);
    app.Frames(185);
    EXPECT_FALSE(toast->IsPlaying());
    EXPECT_NEAR(toast->canvasGroup->alpha, 0.0f, 1e-5f);
    // The finished toast must let clicks through as well as being invisible, or it would block
    // whatever lies under it.
    EXPECT_FALSE(toast->canvasGroup->blocksRaycasts);
}

// ---------------------------------------------------------------- safe area

TEST(SafeAreaFitter, AnchorsTheRectangleToTheSafeArea) {
    struct Case {
        const char* name;
        int width;
        int height;
        engine::Rect safe;
        bool horizontal;
        bool vertical;
        Vec2 min;
        Vec2 max;
    };
    // Each anchor is the safe edge divided by the screen size. With the notch, the lower edge is
    // 48 / 2400 = 0.02 and the upper (48 + 2252) / 2400 = 0.958333. In the last case the
    // horizontal axis is switched off, so its 100 pixels on each side are ignored and x runs from
    // 0 to 1.
    for (const Case& c : {
             Case{"whole screen", 1080, 2340, {0, 0, 1080, 2340}, true, true, {0, 0}, {1, 1}},
             Case{"notch and rounded bottom",
                  1080,
                  2400,
                  {0, 48, 1080, 2252},
                  true,
                  true,
                  {0, 0.02f},
                  {1, 0.958333f}},
             Case{"landscape with a side notch",
                  2400,
                  1080,
                  {100, 0, 2200, 1080},
                  true,
                  true,
                  {0.0416667f, 0},
                  {0.958333f, 1}},
             Case{"vertical only",
                  2400,
                  1080,
                  {100, 30, 2200, 1050},
                  false,
                  true,
                  {0, 0.0277778f},
                  {1, 1}},
         }) {
        SCOPED_TRACE(c.name);
        engine::Screen screen;
        screen.SetSize(c.width, c.height);
        screen.safeArea = c.safe;
        Vec2 min;
        Vec2 max;
        ui::views::SafeAreaFitter::SafeAnchors(screen, c.horizontal, c.vertical, min, max);
        EXPECT_NEAR(min.x, c.min.x, 1e-5f);
        EXPECT_NEAR(min.y, c.min.y, 1e-5f);
        EXPECT_NEAR(max.x, c.max.x, 1e-5f);
        EXPECT_NEAR(max.y, c.max.y, 1e-5f);
    }
}

TEST(SafeAreaFitter, RefitsOnTheFrameAfterTheScreenTurns) {
    BoundHud app;
    auto* fitter = app.hud->GetComponent<ui::views::SafeAreaFitter>();
    ASSERT_NE(fitter, nullptr);
    // Starts flush with the screen's lower left corner, so the shift found below can only come
    // from the turn.
    EXPECT_EQ(app.hud->AnchorMin(), Vec2(0, 0));
    engine::Screen& screen = app.world.GetScreen();
    screen.SetSize(2340, 1080);
    screen.safeArea = engine::Rect(117, 0, 2106, 1080);
    screen.orientation = engine::ScreenOrientation::LandscapeLeft;
    // A single frame, and the presenter is not bound: the fitter has to notice the new screen by
    // itself.
    app.world.Step(kFrame);
    // 117 / 2340 = 0.05 on the left and (117 + 2106) / 2340 = 0.95 on the right. The offsets must
    // stay zero, since the anchors carry the whole inset and an offset would add to it.
    EXPECT_NEAR(app.hud->AnchorMin().x, 0.05f, 1e-5f);
    EXPECT_NEAR(app.hud->AnchorMax().x, 0.95f, 1e-5f);
    EXPECT_EQ(app.hud->OffsetMin(), Vec2(0, 0));
    EXPECT_EQ(app.hud->OffsetMax(), Vec2(0, 0));
}

// ---------------------------------------------------------------- binding

TEST(MainHudPresenterBinding, RefreshBeforeBindDoesNothingAndARebindMovesTheSubscriptions) {
    BoundHud app;
    // With no runtime to read from, Refresh must leave the authored text standing.
    app.presenter->Refresh();
    EXPECT_EQ(app.ChipText(0), "木材 0/0");

    app.Bind();
    Shelter other;
    other.Build();
    // Binds to another runtime without any unbinding first, so Bind itself has to drop the old
    // subscriptions. The old shelter's feedback must then go unheard.
    app.presenter->Bind(other.rt());
    EXPECT_TRUE(app.presenter->IsBoundTo(&other.rt()));
    EXPECT_FALSE(app.presenter->IsBoundTo(&app.shelter.rt()));
    auto* status = app.TextAt("StatusBar/StatusText");
    app.shelter.rt().RaiseFeedback("旧的");
    EXPECT_NE(status->text, "提示: 旧的");
    other.rt().RaiseFeedback("新的");
    EXPECT_EQ(status->text, "提示: 新的");

    // Disabled and enabled again: deaf until the next bind.
    app.presenter->SetEnabled(false);
    app.presenter->SetEnabled(true);
    other.rt().RaiseFeedback("听不到");
    EXPECT_EQ(status->text, "提示: 新的");
}

TEST(MainHudPresenterBinding, MissingPanelsAreReportedOnceAndAHudWithoutWidgetsStillRefreshes) {
    // Created before the presenter, so that it catches whatever is logged while binding.
    platform::LogCapture log;
    engine::World world;
    // This test builds its own world without the HUD fixture, so it registers the component types
    // itself before adding the presenter.
    core::GameScenes::RegisterComponents();
    Node* bare = world.CreateUiNode("HudOverlayView");
    auto* presenter = bare->AddComponent<MainHudPresenter>();
    Shelter shelter;
    shelter.Build();
    presenter->Bind(shelter.rt());
    // Bound twice and refreshed on five frames, so a report made per Bind or per Refresh would be
    // counted more than once below.
    presenter->Bind(shelter.rt());
    for (int i = 0; i < 5; ++i) {
        world.Step(kFrame);
        presenter->Refresh();
    }
    EXPECT_EQ(log.Count("EventPanel requires a configured EventPanelView"), 1u);
    EXPECT_EQ(log.Count("MainHudPresenter: missing HP text component at TopBar/HpBar/HpText."), 1u);
    // The tip popup and toast are copied in from their own assets.
    EXPECT_NE(presenter->Messages().TipPopup(), nullptr);
    EXPECT_NE(presenter->Messages().AchievementToast(), nullptr);
    EXPECT_NE(bare->FindPath("HUD_TipPopup"), nullptr);
    EXPECT_NE(bare->FindPath("HUD_AchievementToast"), nullptr);
    EXPECT_NE(bare->FindPath("HUD_ResourceShortagePanel"), nullptr);
    EXPECT_EQ(log.Count("Tip popup prefab is missing"), 0u);
    // So are the achievement and privilege panels, configured.
    ASSERT_NE(presenter->Privileges().View(), nullptr);
    EXPECT_EQ(presenter->Privileges().View()->GetNode(), bare->FindPath("PrivilegePanel"));
    EXPECT_TRUE(presenter->Privileges().View()->IsConfigured());
    EXPECT_EQ(log.Count("PrivilegePanel requires a configured PrivilegePanelView"), 0u);
    EXPECT_NE(bare->FindPath("AchievementPanel"), nullptr);
    EXPECT_EQ(log.Count("AchievementPanel requires a configured AchievementPanelView"), 0u);
}

// ---------------------------------------------------------------- guide

// Start-up may reach the main scene a frame sooner or later (the login stand-in answers from
// its own thread). The HUD binds there and frames the first card before the intro covers it; the
// pointer it then hides must look the same however late that was, or listings of the screen
// differ from run to run (and between builds).
TEST(MainHudGuide, AHiddenPointerKeepsNothingOfTheFrameItWasShownOn) {
    // One entry per start delay: the eight numbers of the pointer's layout after it was hidden.
    std::vector<std::vector<float>> hidden;
    for (const int framesBeforeBind : {4, 5, 6}) {
        SCOPED_TRACE(framesBeforeBind);
        BoundHud game;
        for (int i = 0; i < framesBeforeBind; ++i) {
            game.world.Step(kFrame);
        }
        game.Bind();
        Node* pointer = game.hud->FindPath(ui::presenters::GuideArea::PointerName);
        ASSERT_NE(pointer, nullptr);
        // Without a visible pointer at this point there would be nothing to leave traces, and the
        // comparison would hold for no reason. A failed ASSERT also leaves the test at once, so
        // the entries compared at the end are there when they are read.
        ASSERT_TRUE(pointer->ActiveSelf()) << "no pointer on the first card at bind";
        ASSERT_TRUE(game.presenter->TryShowFirstEnterIntro());
        // The intro covers the card, and the pointer has one frame to disappear.
        game.Frames(1);
        ASSERT_FALSE(pointer->ActiveSelf()) << "the pointer stayed over the intro";
        const engine::RectLayout& layout = pointer->Layout();
        hidden.push_back({layout.anchorMin.x, layout.anchorMin.y, layout.anchorMax.x,
                          layout.anchorMax.y, layout.offsetMin.x, layout.offsetMin.y,
                          layout.offsetMax.x, layout.offsetMax.y});
    }
    // Compared exactly, without a tolerance: even a tiny remainder of the animation would make two
    // runs differ. Two comparisons are enough to show all three equal.
    EXPECT_EQ(hidden[0], hidden[1]);
    EXPECT_EQ(hidden[1], hidden[2]);
}

}  // namespace
}  // namespace kelpmoor::testing

/*
 * Shows an event on the authored HUD and checks what the player reads and what a touch does.
 * EventHud puts an event in a small shelter's state, builds the runtime and binds the presenter; a
 * test then reads the panel's views or invokes an option's click handlers, and calls Refresh when
 * it changed the state itself. The storm event is shared by the tests of cards, touches, redraws
 * and HP, so its numbers can't change without changing the expected texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/game/GameScenes.h"
#include "kelpmoor/ui/presenters/MainHudAreas.h"
#include "kelpmoor/ui/views/EventPanelView.h"
#include "runtime/RuntimeFixture.h"

namespace kelpmoor::testing {
namespace {

using engine::Node;
using runtime::state::ActiveEventState;
using runtime::state::EventOptionState;
using ui::presenters::MainHudPresenter;
using ui::views::EventEffectItemView;
using ui::views::EventOptionView;
using ui::views::EventPanelView;

struct EventHud {
    Shelter shelter;
    engine::World world;
    Node* hud = nullptr;
    MainHudPresenter* presenter = nullptr;

    // Level 3 is set before Build, and the amounts expected on the chips and in the HP label
    // depend on it.
    EventHud() {
        hud = LoadHud(world);
        presenter = hud->GetComponent<MainHudPresenter>();
        shelter.state.introSeen = true;
        shelter.state.baseLevel = 3;
    }
    void Bind(ActiveEventState event) {
        // The event goes in before the runtime is built and bound, so the panel has it from the
        // first draw.
        shelter.state.currentEvent = std::move(event);
        shelter.Build();
        presenter->Bind(shelter.rt());
    }
    EventPanelView* Panel() const { return presenter->Events().View(); }
};

// Penalty amounts are given as positive numbers, so 2 food is a cost of 2, while hpDelta carries
// its own sign: -3 hurts and 4 heals.
EventOptionState Option(const std::string& label, std::vector<std::pair<std::string, int>> rewards,
                        std::vector<std::pair<std::string, int>> penalties, int hpDelta) {
    EventOptionState option;
    option.label = label;
    option.description = label + "的说明";
    for (auto& [id, amount] : rewards) {
        option.rewards.push_back({id, amount});
    }
    for (auto& [id, amount] : penalties) {
        option.penalties.push_back({id, amount});
    }
    option.hpDelta = hpDelta;
    return option;
}

ActiveEventState Storm() {
    ActiveEventState event;
    event.eventId = "storm";
    event.title = "🌊 风暴来袭";
    event.description = "乌云压境。";
    event.source = "global";
    // One option each for mixed effects, healing alone and no effect; the tests pick them by
    // index, so the order matters.
    event.options = {Option("加固", {{"wood", 5}}, {{"food", 2}}, -3), Option("休息", {}, {}, 4),
                     Option("等待", {}, {}, 0)};
    return event;
}

std::vector<std::string> Chips(const std::vector<engine::Ref<EventEffectItemView>>& items) {
    std::vector<std::string> texts;
    for (const auto& item : items) {
        // Hidden items are skipped, so the result is the shown chips from first to last.
        if (item->GetNode()->ActiveSelf()) {
            texts.push_back(item->resourceAmountText->text);
        }
    }
    return texts;
}

TEST(EventPanel, CardsShowTheNumbersResolvingWillApply) {
    EventHud app;
    app.Bind(Storm());
    EventPanelView* panel = app.Panel();
    ASSERT_NE(panel, nullptr) << "the authored event panel should be found";
    EXPECT_TRUE(panel->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(panel->eventTitleText->text, "风暴来袭");
    EXPECT_EQ(panel->eventDescriptionText->text, "乌云压境。");
    ASSERT_EQ(panel->OptionViews().size(), 3u);
    EXPECT_EQ(panel->OptionViews()[0]->GetNode()->Name(), "eventOption01");

    // Base level 3, no buff: rewards and costs grow by a tenth, rounded.
    EventOptionView* first = panel->OptionViews()[0].Get();
    EXPECT_EQ(first->optionTitleText->text, "加固");
    // 5 wood grows to 5.5 and shows +6; 2 food grows to 2.2 and shows -3; 3 HP grows to 3.3 and
    // shows -4. The fraction goes up each time, and the HP loss follows the resource costs.
    EXPECT_EQ(Chips(first->RewardItems()), std::vector<std::string>{"+6"});
    EXPECT_EQ(Chips(first->PenaltyItems()), (std::vector<std::string>{"-3", "-4"}));
    EXPECT_EQ(first->PenaltyItems()[1]->resourceAmountText->color, first->penaltyTextColor);

    // Healing alone: one green chip in the penalty row and no reward row.
    EventOptionView* second = panel->OptionViews()[1].Get();
    EXPECT_FALSE(second->rewardPreviewContent->ActiveSelf());
    ASSERT_EQ(Chips(second->PenaltyItems()).size(), 1u);
    EXPECT_EQ(Chips(second->PenaltyItems())[0].front(), '+');
    EXPECT_EQ(second->PenaltyItems()[0]->resourceAmountText->color, second->healingTextColor);

    // No effect at all hides the strip.
    EXPECT_FALSE(panel->OptionViews()[2]->effectPreviewArea->GetNode()->ActiveSelf());
    const int32_t best = app.shelter.rt().GetBestCurrentEventOptionIndex();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panel->OptionViews()[i]->bestOptionIcon->GetNode()->ActiveSelf(), i == best);
    }
}

TEST(EventPanel, ATouchResolvesTheEventOnceAndHidesThePanel) {
    EventHud app;
    app.Bind(Storm());
    for (int i = 0; i < 8; ++i) {
        // The draws are queued before the touch because resolving happens inside Invoke.
        app.shelter.random.Push(0.0);
    }
    const int32_t wood = app.shelter.state.resources["wood"];
    auto* button = app.Panel()->OptionViews()[0]->optionButton.Get();
    button->onClick.Invoke();
    EXPECT_FALSE(app.shelter.rt().HasPendingEvent());
    EXPECT_GT(app.shelter.state.resources["wood"], wood);
    EXPECT_FALSE(app.Panel()->GetNode()->ActiveSelf());
    // A second touch before the next event changes nothing.
    const int32_t after = app.shelter.state.resources["wood"];
    button->onClick.Invoke();
    EXPECT_EQ(app.shelter.state.resources["wood"], after);
}

TEST(EventPanel, ANewEventThatLooksLikeTheLastIsDrawnAgain) {
    EventHud app;
    app.Bind(Storm());
    EventPanelView* panel = app.Panel();
    const int drawn = panel->RedrawCount();
    app.presenter->Refresh();
    EXPECT_EQ(panel->RedrawCount(), drawn);  // the same event is left alone

    // The same texts in the same place, but another pending event.
    app.shelter.state.currentEvent->serial = runtime::state::NextEventSerial();
    // Switched off by hand so that the redraw has something to put right; otherwise the last check
    // would pass without one.
    panel->OptionViews()[0]->optionButton->interactable = false;
    app.presenter->Refresh();
    EXPECT_EQ(panel->RedrawCount(), drawn + 1);
    EXPECT_TRUE(panel->OptionViews()[0]->optionButton->interactable);
}

// The plastic island is the one event with a picture beside its title; the event after it
// shows none rather than keeping the island.
TEST(EventPanel, OnlyThePlasticIslandShowsItsTitlePicture) {
    EventHud app;
    ActiveEventState island = Storm();
    island.eventId = "Plastic_Island";  // matched ignoring case
    app.Bind(island);
    EventPanelView* panel = app.Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->eventTitleSprite) << "the authored panel should carry the picture";
    EXPECT_EQ(panel->eventTitleSprite->ResourcePath(), "Images/Events/plastic_island");
    EXPECT_TRUE(panel->eventTitleIcon->GetNode()->ActiveSelf());
    EXPECT_TRUE(panel->eventTitleIcon->IsActiveAndEnabled());
    EXPECT_EQ(panel->eventTitleIcon->sprite, panel->eventTitleSprite);

    app.shelter.state.currentEvent = Storm();
    // The new serial marks this as another event, though it has the same title and options as the
    // island.
    app.shelter.state.currentEvent->serial = runtime::state::NextEventSerial();
    app.presenter->Refresh();
    EXPECT_EQ(panel->eventTitleText->text, "风暴来袭");
    EXPECT_FALSE(panel->eventTitleIcon->GetNode()->ActiveSelf());
    EXPECT_EQ(panel->eventTitleIcon->sprite, nullptr);
}

TEST(EventPanel, TitlesLoseLeadingPictographsButKeepTheExplorationPrefix) {
    // Each case is a rule: the space after a pictograph goes with it, blanks alone give an empty
    // title, the warning sign's invisible variation selector goes too, and a leading digit stays,
    // although digits can begin an emoji sequence.
    struct Case {
        const char* title;
        const char* shown;
    };
    for (const Case& c :
         {Case{"🌊 风暴来袭", "风暴来袭"}, Case{"探索事件: 🐙 巨型章鱼", "探索事件: 巨型章鱼"},
          Case{"风暴", "风暴"}, Case{"   ", ""}, Case{"⚠️ 警告", "警告"},
          Case{"1号 漂流瓶", "1号 漂流瓶"}}) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(EventPanelView::RemoveMappedEventEmoji(c.title), c.shown);
    }
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

// The HP a choice cost (or gave) is told beside the survivor, as much as it really changed, in
// red for a loss and green for a heal; it rises, fades and is gone after two seconds. A choice
// that leaves HP alone tells nothing.
TEST(EventPanel, TheHpAChoiceChangedIsToldBesideTheSurvivor) {
    struct Case {
        int option;
        int hpBefore;
        const char* told;  // nullptr: nothing
        bool loss;
    };
    // Base level 3: the storm's -3 and +4 grow to -4 and +5; -1 is a full HP bar.
    for (const Case& c :
         {Case{0, 50, "HP-4", true}, Case{1, 50, "HP+5", false}, Case{2, 50, nullptr, false},
          Case{1, -1, nullptr, false}, Case{0, 2, "HP-2", true}}) {
        SCOPED_TRACE(std::to_string(c.option) + " at " + std::to_string(c.hpBefore));
        EventHud app;
        app.Bind(Storm());
        // HP is set after Bind, so the change is measured from this value. At 2 HP a loss of 4 can
        // take only 2, hence HP-2; at a full bar healing changes nothing, hence no label.
        app.shelter.state.hp = c.hpBefore < 0 ? app.shelter.state.maxHp : c.hpBefore;
        for (int i = 0; i < 8; ++i) {
            app.shelter.random.Push(0.0);
        }
        app.Panel()->OptionViews()[static_cast<size_t>(c.option)]->optionButton->onClick.Invoke();
        ASSERT_FALSE(app.shelter.rt().HasPendingEvent());
        Node* told = app.presenter->Events().HpChange();
        if (!c.told) {
            // Either the label was never made or it is hidden; both tell nothing.
            EXPECT_TRUE(told == nullptr || !told->ActiveInHierarchy());
            continue;
        }
        ASSERT_NE(told, nullptr);
        ASSERT_TRUE(told->ActiveInHierarchy());
        auto* text = engine::ui::FindWidgetComponent<engine::ui::Text>(told, "Text");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, c.told);
        // One comparison serves both colours: more red than green must be true for a loss and
        // false for a heal.
        EXPECT_EQ(text->color.r > text->color.g, c.loss);
        // Left of the middle, where the survivor stands, above it (corners are screen pixels,
        // y up).
        engine::Vec2 t[4];
        engine::Vec2 h[4];
        told->WorldCorners(t);
        app.hud->WorldCorners(h);
        // Corners 0 and 2 are lower left and upper right, so their mean is the middle. The label's
        // right edge must lie left of it, its bottom above it, and its top within a quarter of the
        // HUD's height: with a height of 1000 and the middle at 500, below 750.
        const engine::Vec2 middle = (h[0] + h[2]) * 0.5f;
        EXPECT_LT(t[2].x, middle.x);
        EXPECT_GT(t[0].y, middle.y);
        EXPECT_LT(t[2].y, middle.y + 0.25f * (h[2].y - h[0].y));
        const float startTop = t[2].y;
        // 1.5 s leaves the label visible but partly faded; the 0.6 s step further down makes 2.1
        // s, past its two seconds.
        app.world.Step(1.5f);
        app.presenter->Refresh();
        ASSERT_TRUE(told->ActiveInHierarchy());
        told->WorldCorners(t);
        EXPECT_GT(t[2].y, startTop);  // rising
        auto* group = told->GetComponent<engine::ui::CanvasGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_LT(group->alpha, 1.0f);
        EXPECT_FALSE(group->blocksRaycasts);
        app.world.Step(0.6f);
        app.presenter->Refresh();
        EXPECT_FALSE(told->ActiveInHierarchy());
    }
}

}  // namespace
}  // namespace kelpmoor::testing

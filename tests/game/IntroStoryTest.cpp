/*
 * Checks the intro story from its timing up to the running game. The first tests call IntroArea's
 * functions with a time in seconds and compare the revealed text, so they need no scene. IntroGame
 * then starts the app from a prepared save and loads the main scene, where the intro opens by
 * itself, runs on frame time and is closed through its buttons; closing it must both free the
 * simulation and write the seen flag to disk. The last test builds a small panel by hand to check
 * the view without the game.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "AppHarness.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/context/ProjectContext.h"
#include "kelpmoor/game/GameController.h"
#include "kelpmoor/ui/presenters/MainHudAreas.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/views/IntroStoryPanelView.h"
#include "platform/TextElements.h"

namespace kelpmoor::testing {
namespace {

using core::ProjectContext;
using ui::presenters::IntroArea;
using ui::presenters::MainHudPresenter;
using ui::views::IntroStoryPanelView;

// The first line's markup: its size and its colour as RRGGBBAA.
std::string FirstLine(const std::string& shown) {
    // The closing tags and the empty line are there even when only part of the line is typed, so
    // half-typed text is still complete markup.
    return "<size=52><color=#78AADCAA>" + shown + "</color></size>\n\n";
}

TEST(IntroStory, TypesEachLineAfterTheOpeningDelayAndItsPause) {
    struct Case {
        float timer;
        int total;
        bool allDone;
        std::string text;
    };
    const std::string second = "<size=30><color=#AABED7DC>";
    // Typing runs at ten elements a second after the 0.4 s delay: at 0.61 s, 0.21 s of typing
    // gives two whole elements, "20". The first line ends at 0.8 s and its 0.6 s pause at 1.4 s,
    // so 1.51 s is 0.11 s into the second line and shows one element. A line with nothing typed
    // yet adds no markup at all.
    const Case cases[] = {
        {0.0f, 0, false, ""},
        {0.39f, 0, false, ""},
        {0.4f, 0, false, ""},  // the first line starts with nothing shown
        {0.61f, 2, false, FirstLine("20")},
        {0.8f, 4, false, FirstLine("2049")},
        {1.39f, 4, false, FirstLine("2049")},  // the pause after the first line
        {1.51f, 5, false, FirstLine("2049") + second + "海</color></size>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        const auto reveal = IntroArea::BuildIntroStoryReveal(c.timer);
        EXPECT_EQ(reveal.total, c.total);
        EXPECT_EQ(reveal.allDone, c.allDone);
        EXPECT_EQ(reveal.text, c.text);
    }
}

TEST(IntroStory, CountsTextElementsAndSpacesLinesOnlyAfterTheWideGaps) {
    const auto& lines = IntroArea::IntroStoryLines();
    ASSERT_EQ(lines.size(), 10u);
    // Line 2 ends in "……": two elements of thirteen. It starts at 3.0 s: the opening 0.4 s,
    // "2049" (4 elements at ten a second) and its pause of 0.6 s, then line 1 (14 elements)
    // and its pause of 0.2 s; its thirteen take 1.3 s.
    EXPECT_EQ(platform::TextElementCount(lines[2].text), 13u);
    const auto beforeTwo = IntroArea::BuildIntroStoryReveal(2.999f);
    const auto lineTwoDone = IntroArea::BuildIntroStoryReveal(4.35f);
    EXPECT_EQ(beforeTwo.total, 4 + 14);
    EXPECT_EQ(lineTwoDone.total - beforeTwo.total, 13);
    EXPECT_FALSE(lineTwoDone.allDone);

    // The ten lines hold 4 + 14 + 13 + 10 + 8 + 16 + 11 + 10 + 6 + 15 elements.
    const auto done = IntroArea::BuildIntroStoryReveal(1000.0f);
    EXPECT_TRUE(done.allDone);
    EXPECT_EQ(done.total, 107);
    // Empty lines follow exactly the lines with a gap of 22, 30 and 32.
    for (const char* end : {"2049</color></size>\n\n", "深蓝。</color></size>\n\n",
                            "影子。</color></size>\n\n", "活着。</color></size>\n<size"}) {
        SCOPED_TRACE(end);
        // The last of the four is the counterexample: after it the next line's markup follows a
        // single line break.
        EXPECT_NE(done.text.find(end), std::string::npos);
    }
    int emptyLines = 0;
    // Resuming two characters on counts each pair of breaks once. A total of three, with the three
    // places found above, leaves no room for an empty line elsewhere.
    for (size_t at = done.text.find("\n\n"); at != std::string::npos;
         at = done.text.find("\n\n", at + 2)) {
        ++emptyLines;
    }
    EXPECT_EQ(emptyLines, 3);
    EXPECT_TRUE(done.text.ends_with("避难所。</color></size>\n"));
}

struct IntroGame {
    AppHarness app;
    MainHudPresenter* hud = nullptr;

    // The save is written before the scene loads, because its flag decides whether the intro
    // opens. A constructor cannot use the ASSERT macros, which return from the function, so a test
    // checks hud itself where it matters.
    explicit IntroGame(bool introSeen = false) {
        app.WriteSave([introSeen](runtime::state::GameState& s) { s.introSeen = introSeen; });
        EXPECT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
        app.Frames(1);
        hud = app.world->FindComponent<MainHudPresenter>();
    }
    // Null when the intro was never opened, as with a save that has already seen it. Needs a hud
    // that was found.
    IntroStoryPanelView* View() const { return hud->Intro().Widget().view.Get(); }
    // Reads the save back through a repository of its own, so it tells what is on disk and not
    // what the running game holds. A failed or empty load also gives false.
    bool SavedIntroSeen() const {
        const auto config = app.LoadShippedConfig();
        runtime::services::SaveRepository repository(app.data.Str(), *app.clock);
        std::optional<runtime::state::GameState> loaded;
        return repository.TryLoad(config, loaded) && loaded && loaded->introSeen;
    }
};

TEST(IntroStory, ANewGameOpensTheAuthoredPanelAndHoldsTheSimulation) {
    IntroGame game;
    ASSERT_NE(game.hud, nullptr);
    ASSERT_TRUE(game.hud->IsIntroStoryActive());
    IntroStoryPanelView* view = game.View();
    ASSERT_NE(view, nullptr) << "the authored panel should be used";
    EXPECT_TRUE(view->Root()->ActiveInHierarchy());
    EXPECT_TRUE(view->canvasGroup->blocksRaycasts);
    EXPECT_FALSE(view->ContinueButton()->GetNode()->ActiveSelf());
    EXPECT_FALSE(view->SeparatorText()->GetNode()->ActiveSelf());
    // Asking again while it is on screen changes nothing.
    EXPECT_FALSE(game.hud->TryShowFirstEnterIntro());

    // Compared exactly later on: even one small step of the simulation would show.
    const float dayTimer = ProjectContext::CurrentGameState()->dayTimer;
    game.app.Frames(9, 0.1f);  // 0.9 s: "2049" is typed, the game has not moved
    EXPECT_EQ(view->StoryText()->text, FirstLine("2049"));
    EXPECT_EQ(ProjectContext::CurrentGameState()->dayTimer, dayTimer);

    // Typing follows the unscaled clock, whatever the game's time scale.
    game.app.world->SetTimeScale(0.0f);
    game.app.Frames(200, 0.1f);
    game.app.world->SetTimeScale(1.0f);
    EXPECT_TRUE(view->ContinueButton()->GetNode()->ActiveSelf());
    EXPECT_TRUE(view->SeparatorText()->GetNode()->ActiveSelf());
    EXPECT_TRUE(view->StoryText()->text.ends_with("避难所。</color></size>\n"));
    EXPECT_EQ(ProjectContext::CurrentGameState()->dayTimer, dayTimer);

    // No frame runs between the click and the checks, so closing, marking and saving must all
    // happen within the click itself.
    view->ContinueButton()->onClick.Invoke();
    EXPECT_FALSE(game.hud->IsIntroStoryActive());
    EXPECT_TRUE(ProjectContext::CurrentGameState()->introSeen);
    EXPECT_TRUE(game.SavedIntroSeen());
    EXPECT_FALSE(view->Root()->ActiveSelf());
    EXPECT_FALSE(view->canvasGroup->blocksRaycasts);
    game.app.Frames(5, 0.1f);
    // The day timer moves again, which shows that it was the intro that held it.
    EXPECT_NE(ProjectContext::CurrentGameState()->dayTimer, dayTimer);
}

// A tap on the story finishes the line being typed: the first line's end ("2049": 0.4 + 0.4 s)
// during the opening delay and while it types; nothing in the pause after it; the second line's
// end while that one types.
TEST(IntroStory, ATapOnTheStoryFinishesTheLineBeingTyped) {
    const float second = 0.8f + 0.6f + 14.0f / 10.0f;  // "海平面在一夜之间吞没了一切。"
    struct Case {
        float timer;
        float jump;
    };
    // In a pause (1.0 s) and after the end (1000 s) the time comes back unchanged, so a tap there
    // skips nothing.
    for (const Case& c : {Case{0.0f, 0.8f}, Case{0.61f, 0.8f}, Case{1.0f, 1.0f}, Case{1.5f, second},
                          Case{1000.0f, 1000.0f}}) {
        SCOPED_TRACE(c.timer);
        EXPECT_NEAR(IntroArea::LineCompleteTime(c.timer), c.jump, 1e-4f);
    }
    // Feeds the completed time back in. The search finds the sentence only if all 14 elements
    // show, so rounding must not lose the last one.
    EXPECT_EQ(IntroArea::BuildIntroStoryReveal(IntroArea::LineCompleteTime(1.5f))
                  .text.find("海平面在一夜之间吞没了一切。"),
              FirstLine("2049").size() + std::string("<size=30><color=#AABED7DC>").size());

    IntroGame game;
    IntroStoryPanelView* view = game.View();
    ASSERT_NE(view, nullptr);
    game.app.Frames(3, 0.1f);
    auto* tap = view->BackgroundImage()->GetNode()->GetComponent<engine::ui::Button>();
    ASSERT_NE(tap, nullptr);
    tap->onClick.Invoke();
    // One short frame brings the new time to the screen and stays well inside the 0.6 s pause, so
    // no second line appears.
    game.app.Frames(1, 0.01f);
    EXPECT_EQ(view->StoryText()->text, FirstLine("2049"));
    EXPECT_TRUE(game.hud->IsIntroStoryActive());
}

TEST(IntroStory, SkippingAtOnceSavesAndNeverFastForwards) {
    IntroGame game;
    ASSERT_TRUE(game.hud->IsIntroStoryActive());
    ASSERT_FALSE(game.SavedIntroSeen());
    const std::string before = game.View()->StoryText()->text;
    game.View()->SkipButton()->onClick.Invoke();
    // Skipping closes the story where it stands, without first filling in the rest.
    EXPECT_EQ(game.View()->StoryText()->text, before);
    EXPECT_FALSE(game.hud->IsIntroStoryActive());
    EXPECT_TRUE(game.SavedIntroSeen());
    EXPECT_FALSE(game.hud->TryShowFirstEnterIntro());
}

TEST(IntroStory, ASeenIntroIsNotShownAgain) {
    IntroGame game(true);
    ASSERT_NE(game.hud, nullptr);
    EXPECT_FALSE(game.hud->IsIntroStoryActive());
    EXPECT_EQ(game.View(), nullptr);
}

TEST(IntroStoryPanelView, FindsItsPartsByNameAndBindsOnlyGivenActions) {
    engine::World world;
    engine::Node* panel = world.CreateUiNode("Panel");
    panel->AddComponent<engine::ui::CanvasGroup>();
    // The parts sit one level down, so the lookup has to search below the direct children.
    engine::Node* inner = world.CreateUiNode("Inner", panel);
    for (const char* name :
         {IntroStoryPanelView::StoryTextName, IntroStoryPanelView::SeparatorName}) {
        world.CreateUiNode(name, inner)->AddComponent<engine::ui::Text>();
    }
    for (const char* name :
         {IntroStoryPanelView::ContinueButtonName, IntroStoryPanelView::SkipButtonName}) {
        engine::Node* button = world.CreateUiNode(name, inner);
        button->AddComponent<engine::ui::Button>();
        engine::Node* caption = world.CreateUiNode("Caption", button);
        caption->AddComponent<engine::ui::Text>();
        caption->SetActive(false);
    }
    auto* view = panel->AddComponent<IntroStoryPanelView>();
    // The panel has no background image, so the view counts as configured without one.
    EXPECT_TRUE(view->IsConfigured());
    EXPECT_EQ(view->Root(), panel);
    ASSERT_TRUE(view->skipButtonText);  // a hidden caption counts
    EXPECT_EQ(view->skipButtonText->GetNode()->Name(), "Caption");

    int continued = 0;
    view->SkipButton()->onClick.AddListener([] {});
    // Binding replaces what was there: the null action clears the listener added above and adds
    // none.
    view->BindActions(nullptr, [&continued] { ++continued; });
    EXPECT_EQ(view->SkipButton()->onClick.ListenerCount(), 0u);
    view->ContinueButton()->onClick.Invoke();
    EXPECT_EQ(continued, 1);

    view->SetVisible(true);
    EXPECT_TRUE(view->canvasGroup->blocksRaycasts);
    // Hiding takes effect at once, with no fade, and also stops the panel from catching taps while
    // it cannot be seen.
    view->SetVisible(false);
    EXPECT_FALSE(view->canvasGroup->blocksRaycasts);
    EXPECT_FALSE(view->canvasGroup->interactable);
    EXPECT_EQ(view->canvasGroup->alpha, 0.0f);
}

}  // namespace
}  // namespace kelpmoor::testing

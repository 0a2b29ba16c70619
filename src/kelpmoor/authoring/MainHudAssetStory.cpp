// The full-screen intro story panel: the picture under a darkening shade, the typed story, and
// the finish line with its continue button; skip sits in the bottom right corner.
#include "engine/ui/CanvasGroup.h"
#include "kelpmoor/authoring/MainHudAssetParts.h"
#include "kelpmoor/ui/views/ArtPaths.h"
#include "kelpmoor/ui/views/IntroStoryPanelView.h"

namespace kelpmoor::ui::views {

using namespace hudasset;

// The order of creation matters: the picture comes first, the shade goes over it, and the texts
// and buttons follow so that the shade does not darken them.
engine::Node* MainHudAssetBuilder::BuildIntroStoryPanel(engine::World& world) {
    Node* panel = world.CreateUiNode("HUD_IntroStoryPanel");
    panel->Stretch();
    auto* backdrop = panel->AddComponent<engine::ui::Image>();
    // Fully opaque and a raycast target, so nothing shows through from behind, and taps that miss
    // the buttons stop here.
    backdrop->color = Color::FromBytes(2, 6, 12, 255);
    backdrop->raycastTarget = true;
    // No pointer to this group is stored in the view here, so code that wants to fade the panel
    // has to look it up on the node.
    panel->AddComponent<engine::ui::CanvasGroup>();
    auto* view = panel->AddComponent<IntroStoryPanelView>();

    auto* background = Panel(*panel, IntroStoryPanelView::BackgroundName, Fill(), Color::White());
    background->sprite = Picture(art::IntroStoryBackground);
    view->backgroundImage = background;
    // Alpha 140 of 255 is about 0.55, which lets a little under half of the picture's brightness
    // through.
    view->readabilityShade =
        Panel(*panel, IntroStoryPanelView::ShadeName, Fill(), Color::FromBytes(0, 5, 14, 140));

    // Hung from the top of its box: lines appear below the ones already there and nothing
    // drifts upward as the story types itself out.
    auto* story = Label(
        *panel, IntroStoryPanelView::StoryTextName,
        Span({0.08f, 0.40f}, {0.92f, 0.80f}, {0, 0}, {0, 0}), "",
        TextStyle{30, false, TextAnchor::UpperCenter, Color::FromBytes(220, 230, 240, 245), 0});
    story->lineSpacing = 1.18f;
    story->supportRichText = true;
    // A story longer than its box, which is 40% of the panel's height, spills out below instead of
    // being cut off.
    story->verticalOverflow = engine::ui::VerticalWrapMode::Overflow;
    view->storyText = story;
    // Separator and continue button are centred at 22% and 16% of the height. Their half heights
    // add up to 28 + 56 = 84, so the two boxes stay apart only on panels at least 1400 high.
    view->separatorText = Label(
        *panel, IntroStoryPanelView::SeparatorName,
        At({0.5f, 0.22f}, {0.5f, 0.5f}, {0, 0}, {560, 56}), "~ ~ ~ ~ ~ ~ ~ ~ ~",
        TextStyle{30, false, TextAnchor::MiddleCenter, Color::FromBytes(90, 150, 210, 150), 0});

    auto* go = ButtonPanel(*panel, IntroStoryPanelView::ContinueButtonName,
                           At({0.5f, 0.16f}, {0.5f, 0.5f}, {0, 0}, {460, 112}),
                           Color::FromBytes(30, 80, 140, 224));
    // The skip button below repeats these two tints; change both pairs together to keep the
    // buttons alike.
    go->colors.highlightedColor = Color{1, 1, 1, 0.92f};
    go->colors.pressedColor = Color{0.76f, 0.82f, 0.90f, 1};
    view->continueButton = go;
    view->continueButtonText = Label(
        *go->GetNode(), "Text", Fill({8, 4}, {8, 4}), "踏上求生之旅",
        TextStyle{38, true, TextAnchor::MiddleCenter, Color::FromBytes(210, 225, 245, 255), 0});
    auto* skip =
        ButtonPanel(*panel, IntroStoryPanelView::SkipButtonName,
                    At({1, 0}, {1, 0}, {-40, 40}, {240, 96}), Color::FromBytes(30, 40, 60, 178));
    skip->colors.highlightedColor = Color{1, 1, 1, 0.92f};
    skip->colors.pressedColor = Color{0.76f, 0.82f, 0.90f, 1};
    view->skipButton = skip;
    view->skipButtonText = Label(
        *skip->GetNode(), "Text", Fill({8, 4}, {8, 4}), "跳过 >>",
        TextStyle{30, false, TextAnchor::MiddleCenter, Color::FromBytes(200, 210, 230, 230), 0});
    // The finish line starts switched off, and skip is the one button active at first. The view
    // already holds both pointers, so it can switch them on without a search.
    view->separatorText->GetNode()->SetActive(false);
    go->GetNode()->SetActive(false);
    return panel;
}

}  // namespace kelpmoor::ui::views

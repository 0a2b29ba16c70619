/*
 * Checks which control receives a touch when several could: sibling order, canvas order, clipping,
 * fade groups and raycast flags each decide a case. Layers stacks full-screen buttons that write
 * their name into one list when clicked, so a test taps a point and reads who answered. Later
 * tests send raw pointer events to separate clicks from drags and to follow two fingers at once.
 * The back key goes through the same event system and is likewise handled during Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::ui;

// A canvas with overlapping full-screen layers, each a button that records its clicks.
struct Layers {
    // The fixture comes first because Layer builds its nodes inside it. The click listeners
    // capture this, so a Layers object has to stay in place.
    UiFixture f{1080, 2340};
    std::vector<std::string> clicks;

    Node* Layer(const std::string& name, Node* parent) {
        Node* n = f.Panel(name, parent, {0, 0}, {1, 1});
        n->AddComponent<Image>();
        n->AddComponent<Button>()->onClick.AddListener([this, name] { clicks.push_back(name); });
        return n;
    }
    // Starts from an empty list, so the answer belongs to this tap alone; an empty string means
    // that no button was clicked.
    std::string Tap(Vec2 p = {540, 1170}) {
        clicks.clear();
        f.world.Events().PointerDown(1, p);
        f.world.Events().PointerUp(1, p);
        f.world.Step(0.016f);
        return clicks.empty() ? "" : clicks.back();
    }
};

TEST(InputRouting, LaterSiblingsAreOnTop) {
    Layers l;
    l.Layer("Back", nullptr);
    Node* front = l.Layer("Front", nullptr);
    EXPECT_EQ(l.Tap(), "Front");
    front->SetAsFirstSibling();
    EXPECT_EQ(l.Tap(), "Back");
    // Front already lies at the back here, so the step shows that removing it does not disturb the
    // button above.
    front->SetActive(false);
    EXPECT_EQ(l.Tap(), "Back");
}

TEST(InputRouting, FadeGroups) {
    struct Case {
        const char* name;
        bool interactable;
        bool blocksRaycasts;
        float alpha;
        const char* expected;
    };
    // Catching a touch and reacting to it are separate. In the last case Front still catches the
    // tap but may not act on it, so neither button clicks; with blocksRaycasts off the tap falls
    // through to Back. Alpha alone changes nothing.
    const std::vector<Case> cases = {
        {"open", true, true, 1.0f, "Front"},
        {"invisibleStillCatches", true, true, 0.0f, "Front"},
        {"letsTouchesThrough", true, false, 1.0f, "Back"},
        {"disabledControlsSwallow", false, true, 1.0f, ""},
    };
    for (const Case& c : cases) {
        Layers l;
        l.Layer("Back", nullptr);
        Node* front = l.Layer("Front", nullptr);
        auto* group = front->AddComponent<CanvasGroup>();
        group->interactable = c.interactable;
        group->blocksRaycasts = c.blocksRaycasts;
        group->alpha = c.alpha;
        EXPECT_EQ(l.Tap(), c.expected) << c.name;
    }
}

TEST(InputRouting, ClipHidesWhatLiesOutside) {
    Layers l;
    l.Layer("Back", nullptr);
    Node* view = l.f.Panel("View", nullptr, {0, 0}, {0.5f, 0.5f});
    view->AddComponent<RectClip>();
    Node* inner = l.Layer("Inner", view);
    // The parent covers the lower left quarter, 540 × 1170. Adding the same amount to the upper
    // right offset makes the button 1080 × 2340, so only the clip can keep the second tap away
    // from it.
    inner->SetOffsets({0, 0}, {540, 1170});  // reaches beyond the clip to the whole screen
    EXPECT_EQ(l.Tap({100, 100}), "Inner");
    EXPECT_EQ(l.Tap({900, 2000}), "Back");
}

TEST(InputRouting, NearestControlUpTheTreeAndNonTargets) {
    Layers l;
    // The label lies over the card but has no click handler, so the press moves up the tree to the
    // card's button.
    Node* card = l.Layer("Card", nullptr);
    Node* label = l.f.Panel("Label", card, {0, 0}, {1, 1});
    label->AddComponent<Text>()->raycastTarget = true;  // the label catches, the card handles
    EXPECT_EQ(l.Tap(), "Card");
    label->GetComponent<Text>()->raycastTarget = false;
    Node* decoration = l.f.Panel("Decoration", nullptr, {0, 0}, {1, 1});
    // The decoration is a later sibling and lies on top, but it is no raycast target, so the tap
    // passes through it.
    decoration->AddComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(l.Tap(), "Card");
}

TEST(InputRouting, CanvasesBySortingOrder) {
    Layers l;
    l.Layer("Low", nullptr);
    Node* top = l.f.world.CreateUiNode("Top");
    auto* canvas = top->AddComponent<Canvas>();
    // The canvas was created later, so only the sorting order can put it below the first one.
    canvas->sortingOrder = -1;
    canvas->scaleMode = ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1080, 2340};
    l.Layer("High", top);
    EXPECT_EQ(l.Tap(), "Low");  // the new canvas sorts below
    canvas->sortingOrder = 1000;
    EXPECT_EQ(l.Tap(), "High");
}

TEST(InputRouting, ClickNeedsPressAndReleaseOnTheSameControl) {
    Layers l;
    Node* a = l.Layer("A", nullptr);
    a->SetAnchors({0, 0}, {0.5f, 1});
    Node* b = l.Layer("B", nullptr);
    b->SetAnchors({0.5f, 0}, {1, 1});
    auto& events = l.f.world.Events();
    // The press lands on A, in the left half, and the release on B, in the right half; neither may
    // count it as a click.
    events.PointerDown(1, {100, 100});
    events.PointerUp(1, {1000, 100});
    l.f.world.Step(0.016f);
    EXPECT_TRUE(l.clicks.empty());
    // Two fingers at once tap two controls.
    events.PointerDown(1, {100, 100});
    events.PointerDown(2, {1000, 100});
    events.PointerUp(2, {1000, 100});
    events.PointerUp(1, {100, 100});
    l.f.world.Step(0.016f);
    // Each pointer keeps its own pressed control. Clicks come at the release, so B is first
    // although A was pressed first.
    EXPECT_EQ(l.clicks, (std::vector<std::string>{"B", "A"}));
}

TEST(InputRouting, DraggingAScrollViewCancelsTheClick) {
    Layers l;
    Node* view = l.f.Panel("View", nullptr, {0, 0}, {1, 1});
    view->AddComponent<Image>();
    // The content is 2340 + 2000 = 4340 tall with its top at the view's top. Anchored y is taken
    // at the pivot, which puts the start at −1000.
    Node* content = l.f.Panel("Content", view, {0, 0}, {1, 1}, {0, -2000}, {0, 0});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    l.Layer("Item", content);
    auto& events = l.f.world.Events();
    events.PointerDown(1, {540, 1170});
    events.PointerMove(1, {540, 1175});  // under the drag threshold: still a tap
    events.PointerUp(1, {540, 1175});
    l.f.world.Step(0.016f);
    EXPECT_EQ(l.clicks, (std::vector<std::string>{"Item"}));
    l.clicks.clear();
    // Moving 130 pixels turns the press into a drag, so the view takes it over and the item gets
    // no click; the earlier 5 pixels did not.
    events.PointerDown(1, {540, 1170});
    events.PointerMove(1, {540, 1300});
    events.PointerUp(1, {540, 1300});
    l.f.world.Step(0.016f);
    EXPECT_TRUE(l.clicks.empty());
    EXPECT_NEAR(content->AnchoredPosition().y, 130.0f - 1000.0f, 1e-3);  // moved with the finger
}

TEST(InputRouting, BackKeyIsAnEvent) {
    World world;
    int backs = 0;
    world.Events().OnBack().AddListener([&] { ++backs; });
    world.Events().BackPressed();
    EXPECT_EQ(backs, 0);  // handled with the frame's input
    world.Step(0.016f);
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(world.Events().BackPressedThisFrame());
    // The flag lasts for one frame: a step without a new press clears it.
    world.Step(0.016f);
    EXPECT_FALSE(world.Events().BackPressedThisFrame());
}

}  // namespace
}  // namespace kelpmoor::testing

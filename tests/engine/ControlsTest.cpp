/*
 * Builds small UI trees, feeds them pointer and wheel events or direct setter calls, steps the
 * world by chosen times, and compares the result with numbers worked out by hand. Tints, press
 * scaling, springs and inertia advance by the time passed to Step, so the step lengths are part of
 * each expectation and cannot be changed alone. Tabs holds the setup of the toggle tests and
 * ScrollFixture that of the scroll tests sharing one vertical list. Each test builds its own
 * world, so no state passes between them. A press, its moves and its release use one pointer id.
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
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::ui;

// Three toggles in one group, the first one on. The members depend on their order: groupNode is
// made from f and group from groupNode, so f must stay first.
struct Tabs {
    UiFixture f;
    Node* groupNode = f.Panel("Tabs", nullptr, {0, 0}, {1, 1});
    ToggleGroup* group = groupNode->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;

    explicit Tabs(bool allowSwitchOff) {
        group->allowSwitchOff = allowSwitchOff;
        for (int i = 0; i < 3; ++i) {
            // Tab i spans x from 100i to 100i + 90, so tab 2 covers 200 to 290. The gap of 10
            // keeps the tabs apart, and a tap at a centre hits just one of them.
            Node* n = f.Panel("Tab_" + std::to_string(i), groupNode, {0, 0}, {0, 0},
                              {i * 100.0f, 0}, {i * 100.0f + 90, 50});
            n->AddComponent<Image>();
            auto* t = n->AddComponent<Toggle>();
            // The starting state is set before the toggle joins the group and before the listener
            // is added, so changes is empty when a test begins.
            t->SetIsOnWithoutNotify(i == 0);
            t->SetGroup(group);
            // The listener keeps this, so a Tabs object must stay where it was built; a copied or
            // moved one would still record into the old object.
            t->onValueChanged.AddListener(
                [this, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
            toggles.push_back(t);
        }
        f.world.Step(0.016f);
    }
    // One character per toggle in creation order, so "001" means that just the third is on.
    std::string States() const {
        std::string s;
        for (auto* t : toggles) {
            s += t->IsOn() ? '1' : '0';
        }
        return s;
    }
    // A full press and release at the toggle's centre, then one step. The index is not checked and
    // must be 0 to 2.
    void Tap(int i) {
        Vec2 p = f.ScreenRect(toggles[static_cast<size_t>(i)]->GetNode()).Center();
        f.world.Events().PointerDown(1, p);
        f.world.Events().PointerUp(1, p);
        f.world.Step(0.016f);
    }
};

TEST(ToggleGroup, SingleChoiceWithoutSwitchOff) {
    Tabs tabs(false);
    EXPECT_EQ(tabs.States(), "100");
    tabs.Tap(2);
    EXPECT_EQ(tabs.States(), "001");
    // The order matters here: the toggle losing the choice reports first, then the one gaining it.
    EXPECT_EQ(tabs.changes, (std::vector<std::string>{"0-", "2+"}));
    tabs.changes.clear();
    tabs.Tap(2);  // the chosen one cannot be tapped off
    EXPECT_EQ(tabs.States(), "001");
    EXPECT_TRUE(tabs.changes.empty());
    tabs.toggles[2]->SetIsOn(false);  // nor turned off from code while it is the only one
    EXPECT_EQ(tabs.States(), "001");
    // The silent setter still obeys the group: toggle 2 goes off as toggle 1 comes on, and neither
    // change is reported.
    tabs.toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(tabs.States(), "010");
    EXPECT_TRUE(tabs.changes.empty());
}

TEST(ToggleGroup, SwitchOffAllowed) {
    Tabs tabs(true);
    // Toggle 0 starts on, so this tap turns it off and leaves the group with no choice, which the
    // other tests do not permit.
    tabs.Tap(0);
    EXPECT_EQ(tabs.States(), "000");
    tabs.Tap(1);
    EXPECT_EQ(tabs.States(), "010");
    EXPECT_EQ(tabs.group->ActiveToggles().size(), 1u);
}

TEST(ToggleGroup, DisabledToggleIgnoresTaps) {
    Tabs tabs(false);
    tabs.toggles[1]->interactable = false;
    // Toggle 0 keeps the choice, since a tap on a toggle that is not interactable neither selects
    // it nor clears the others.
    tabs.Tap(1);
    EXPECT_EQ(tabs.States(), "100");
}

TEST(ToggleGroup, CheckmarkFollowsState) {
    Tabs tabs(false);
    Node* mark = tabs.f.Panel("Checkmark", tabs.toggles[1]->GetNode(), {0, 0}, {1, 1});
    // The checkmark is attached after the toggle was built, so a step is needed before its alpha
    // agrees with the off state.
    tabs.toggles[1]->graphic = mark->AddComponent<Image>();
    tabs.f.world.Step(0.016f);
    EXPECT_EQ(mark->GetComponent<Image>()->DrawAlpha(), 0.0f);
    tabs.Tap(1);
    // Tap steps just 0.016 s, so the checkmark has to be fully opaque by the end of that one step.
    EXPECT_EQ(mark->GetComponent<Image>()->DrawAlpha(), 1.0f);
}

TEST(Button, ColorTintStatesAndFade) {
    UiFixture f;
    Node* n = f.Panel("B", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -20}, {50, 20});
    auto* image = n->AddComponent<Image>();
    auto* button = n->AddComponent<Button>();
    f.world.Step(0.016f);
    EXPECT_EQ(image->TintColor(), button->colors.normalColor);
    button->interactable = false;
    for (int i = 0; i < 10; ++i) {
        f.world.Step(0.02f);  // 0.2 s > fade duration
    }
    EXPECT_EQ(image->TintColor(), button->colors.disabledColor);
    button->interactable = true;
    // The fade lasts 0.1 s by default, so 0.05 s lands between the two colours. The checks ask for
    // an alpha strictly between them, not an exact value.
    f.world.Step(0.05f);  // half way back
    Color mid = image->TintColor();
    EXPECT_GT(mid.a, button->colors.disabledColor.a);
    EXPECT_LT(mid.a, 1.0f);
}

// A pressed button shrinks to 0.94 of its own scale over 80 ms and springs back as fast once
// released; a disabled one and a toggle set to stay still do not move.
TEST(Button, PressedItShrinksAndSpringsBack) {
    UiFixture f;
    Node* n = f.Panel("B", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -20}, {50, 20});
    n->AddComponent<Image>();
    auto* button = n->AddComponent<Button>();
    // A scale other than 1 shows that the press multiplies the node's own scale and does not
    // replace it.
    n->SetLocalScale({2, 2, 1});
    f.world.Step(0.02f);
    EXPECT_EQ(button->pressScale, 0.94f);
    const Vec2 p = f.ScreenRect(n).Center();
    f.world.Events().PointerDown(1, p);
    f.world.Step(0.04f);  // half way down
    // After 40 of 80 ms half of the 0.06 shrink is done: 1 - 0.03 = 0.97, so x is 2 · 0.97 = 1.94.
    // Fully down it is 2 · 0.94 = 1.88.
    EXPECT_NEAR(n->LocalScale().x, 2.0f * 0.97f, 1e-4f);
    f.world.Step(0.04f);
    f.world.Step(0.04f);  // held: stays down
    EXPECT_NEAR(n->LocalScale().x, 2.0f * 0.94f, 1e-4f);
    EXPECT_NEAR(n->LocalScale().y, 2.0f * 0.94f, 1e-4f);
    // The press scales x and y alone; z keeps its value.
    EXPECT_EQ(n->LocalScale().z, 1.0f);
    f.world.Events().PointerUp(1, p);
    f.world.Step(0.04f);
    EXPECT_NEAR(n->LocalScale().x, 2.0f * 0.97f, 1e-4f);
    // Just 0.04 s of the way back remains, so 0.05 s overshoots the end. The scale must then be
    // exactly 2, not merely near it, hence the exact comparison.
    f.world.Step(0.05f);
    EXPECT_EQ(n->LocalScale().x, 2.0f);
    // At rest its scale is its own: something else may size it.
    n->SetLocalScale({1.5f, 1.5f, 1});
    f.world.Step(0.02f);
    EXPECT_EQ(n->LocalScale().x, 1.5f);

    // Disabled: a press does not move it.
    button->interactable = false;
    f.world.Events().PointerDown(1, p);
    f.world.Step(0.05f);
    EXPECT_EQ(n->LocalScale().x, 1.5f);
    f.world.Events().PointerUp(1, p);

    // Disabled half-way down: back at its own size at once.
    button->interactable = true;
    f.world.Events().PointerDown(1, p);
    f.world.Step(0.04f);
    // The press starts from the scale set while at rest, so half way down it is about 1.5 · 0.97 =
    // 1.455.
    EXPECT_LT(n->LocalScale().x, 1.5f);
    n->SetActive(false);
    // No step runs after the node is deactivated, so the scale has to be restored within SetActive
    // itself, and to 1.5, the latest scale set, not the earlier 2.
    EXPECT_EQ(n->LocalScale().x, 1.5f);
}

// A clamped vertical list in a 400 by 600 view. Its content is 1800 tall, which leaves 1800 - 600
// = 1200 units of travel; the expected positions in the tests come from that number.
struct ScrollFixture {
    UiFixture f{1080, 2340};
    Node* view = f.Panel("List", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, -300}, {200, 300});
    Node* content = f.Panel("Content", view, {0, 1}, {1, 1});
    ScrollRect* scroll;

    ScrollFixture() {
        view->AddComponent<Image>();
        view->AddComponent<RectClip>();
        // Pivot first: changing it later keeps the anchored position and moves the rectangle.
        content->SetPivot({0.5f, 1});
        // The content is anchored to the view's top edge and stretched across it, so these offsets
        // make it 1800 tall with its top on the view's top. Scrolling towards the end raises its
        // anchored y from 0 to 1200.
        content->SetOffsets({0, -1800}, {0, 0});
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        scroll->movementType = MovementType::Clamped;
        f.world.Step(0.016f);
    }
    // Gives 1 at the top and 0 at the bottom, that is 1 - y / 1200 while the content keeps its
    // first height.
    float Top() const { return scroll->VerticalNormalizedPosition(); }
};

TEST(ScrollRect, NormalisedPositionAndClampedEnds) {
    ScrollFixture s;
    EXPECT_NEAR(s.Top(), 1.0f, 1e-4);  // content top at the viewport top
    s.scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(s.content->AnchoredPosition().y, 1200.0f, 1e-3);
    EXPECT_NEAR(s.Top(), 0.0f, 1e-4);
    s.scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(s.content->AnchoredPosition().y, 600.0f, 1e-3);

    struct Drag {
        float dy;
        float expectedTop;
    };
    // Dragging up by 2000 px (canvas scale 1) runs into the bottom end; down again into the top.
    for (const Drag& d : {Drag{2000, 0.0f}, Drag{-5000, 1.0f}}) {
        auto& events = s.f.world.Events();
        // The centre of the 1080 by 2340 screen, which lies inside the centred view. The second
        // drag starts from the bottom end, where the first one left the list.
        Vec2 start{540, 1170};
        events.PointerDown(1, start);
        events.PointerMove(1, start + Vec2{0, 20});
        events.PointerMove(1, start + Vec2{0, d.dy});
        events.PointerUp(1, start + Vec2{0, d.dy});
        s.f.world.Step(0.016f);
        EXPECT_NEAR(s.Top(), d.expectedTop, 1e-4) << d.dy;
    }
}

TEST(ScrollRect, WheelAndInertia) {
    ScrollFixture s;
    s.scroll->scrollSensitivity = 24;
    s.f.world.Events().Scroll({540, 1170}, {0, -10});  // wheel down: towards the end
    s.f.world.Step(0.016f);
    // Ten notches at a sensitivity of 24 move the content 240 units. The 50 notches back ask for
    // 1200 units, far more than those 240, so the list stops at the top.
    EXPECT_NEAR(s.content->AnchoredPosition().y, 240.0f, 1e-3);
    s.f.world.Events().Scroll({540, 1170}, {0, 50});  // far past the top: clamped
    s.f.world.Step(0.016f);
    EXPECT_NEAR(s.Top(), 1.0f, 1e-4);

    s.scroll->SetVerticalNormalizedPosition(0.5f);
    s.scroll->SetVelocity({0, 400});
    s.f.world.Step(1.0f);
    // One second leaves 0.135 of the velocity, applied for that second.
    EXPECT_NEAR(s.scroll->Velocity().y, 400 * 0.135f, 1e-2);
    // The velocity decays first and the decayed value moves the content: 400 · 0.135 = 54, so y
    // goes from 600 to 654.
    EXPECT_NEAR(s.content->AnchoredPosition().y, 600 + 400 * 0.135f, 1e-2);
    s.scroll->StopMovement();
    float y = s.content->AnchoredPosition().y;
    s.f.world.Step(0.5f);
    EXPECT_FLOAT_EQ(s.content->AnchoredPosition().y, y);
}

// A finger pulling the list's top end down moves it by less and less, never as far as the
// finger, and once let go the end springs back to the edge without bouncing past it.
TEST(ScrollRect, ElasticEndsGiveUnderTheFingerAndSpringBack) {
    ScrollFixture s;
    s.scroll->movementType = MovementType::Elastic;
    auto& events = s.f.world.Events();
    const Vec2 start{540, 1170};
    events.PointerDown(1, start);
    events.PointerMove(1, start + Vec2{0, -20});
    std::vector<float> pulled;
    // By the formula below, the four pulls move the top by about 50, 129, 213 and 314 units. The
    // result nears the view's height of 600 but cannot reach it. Stepping while the finger is held
    // does not spring the list back.
    for (float dy : {-100.0f, -300.0f, -600.0f, -1200.0f}) {
        events.PointerMove(1, start + Vec2{0, dy});
        s.f.world.Step(0.016f);
        SCOPED_TRACE(dy);
        const float y = -s.content->AnchoredPosition().y;  // how far the top came down
        EXPECT_GT(y, 0.0f);
        EXPECT_LT(y, -dy);
        // The rubber band of a 600-tall view: 600·(1 − 1/(pull·0.55/600 + 1)).
        EXPECT_NEAR(y, 600.0f * (1.0f - 1.0f / (-dy * 0.55f / 600.0f + 1.0f)), 0.5f);
        if (!pulled.empty()) {
            EXPECT_GT(y, pulled.back());
            EXPECT_LT(y - pulled.back(), -dy);
        }
        pulled.push_back(y);
    }
    events.PointerUp(1, start + Vec2{0, -1200});
    float previous = pulled.back();
    // Sixty frames make one second, in which the list must settle. Checking every frame catches a
    // bounce that a look at the final position alone would miss.
    for (int frame = 0; frame < 60; ++frame) {
        s.f.world.Step(1.0f / 60.0f);
        const float y = -s.content->AnchoredPosition().y;
        EXPECT_LE(y, previous + 1e-3f) << frame;
        EXPECT_GE(y, -1e-3f) << frame;  // never past the edge the other way
        previous = y;
    }
    EXPECT_NEAR(s.Top(), 1.0f, 1e-4);
    EXPECT_NEAR(s.content->AnchoredPosition().y, 0.0f, 1e-3);

    // The bottom end gives the same way; inside the ends a drag follows the finger exactly.
    s.scroll->SetVerticalNormalizedPosition(0.5f);
    events.PointerDown(1, start);
    events.PointerMove(1, start + Vec2{0, 20});
    events.PointerMove(1, start + Vec2{0, 100});
    s.f.world.Step(0.016f);
    // The distance counts from the press, including the first 20 px: 600 + 100 = 700.
    EXPECT_NEAR(s.content->AnchoredPosition().y, 700.0f, 1e-3);
    events.PointerMove(1, start + Vec2{0, 900});
    s.f.world.Step(0.016f);
    // The finger asks for 600 + 900 = 1500, which is 300 past the end at 1200, so the content may
    // go over by more than 0 but less than 300.
    const float over = s.content->AnchoredPosition().y - 1200.0f;
    EXPECT_GT(over, 0.0f);
    EXPECT_LT(over, 300.0f);
    events.PointerUp(1, start + Vec2{0, 900});
    for (int frame = 0; frame < 60; ++frame) {
        s.f.world.Step(1.0f / 60.0f);
    }
    EXPECT_NEAR(s.content->AnchoredPosition().y, 1200.0f, 1e-3);
    EXPECT_NEAR(s.Top(), 0.0f, 1e-4);

    // The wheel stops at the ends.
    s.f.world.Events().Scroll(start, {0, -100});
    s.f.world.Step(0.016f);
    // Elastic mode gives way to a drag but not to the wheel, so the content stays exactly at its
    // end.
    EXPECT_NEAR(s.content->AnchoredPosition().y, 1200.0f, 1e-3);
}

// Horizontally 0 is the start and 1 the end, the reverse of the vertical direction. The content is
// 1200 wide in a 400 wide view, so x runs from 0 to -800, and 0.25 gives -200.
TEST(ScrollRect, HorizontalNormalisedPositionStartsAtTheLeft) {
    UiFixture f{1080, 2340};
    Node* view = f.Panel("Row", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, -50}, {200, 50});
    view->AddComponent<Image>();
    view->AddComponent<RectClip>();
    Node* content = f.Panel("Content", view, {0, 0}, {0, 1});
    // The pivot goes before the offsets, for the same reason as in ScrollFixture.
    content->SetPivot({0, 0.5f});
    content->SetOffsets({0, 0}, {1200, 0});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    scroll->movementType = MovementType::Clamped;
    f.world.Step(0.016f);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.0f, 1e-4);  // left edges together
    scroll->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_NEAR(content->AnchoredPosition().x, -800.0f, 1e-3);  // right edges together
    scroll->SetHorizontalNormalizedPosition(0.25f);
    EXPECT_NEAR(content->AnchoredPosition().x, -200.0f, 1e-3);
    EXPECT_NEAR(scroll->NormalizedPosition().x, 0.25f, 1e-4);
}

TEST(ScrollRect, ShrinkingContentReturnsInsideTheEnds) {
    ScrollFixture s;
    s.scroll->SetVerticalNormalizedPosition(0.0f);  // the bottom of the list in view
    ASSERT_NEAR(s.content->AnchoredPosition().y, 1200.0f, 1e-3);
    // Items go away: the list is 900 tall now and would hang above the viewport.
    s.content->SetSizeWithCurrentAnchors(1, 900);
    // The travel is now 900 - 600 = 300, so the old position of 1200 is out of range. A plain
    // step, with no drag or wheel, must bring it back to 300, where the bottom edges meet.
    s.f.world.Step(0.016f);
    EXPECT_NEAR(s.content->AnchoredPosition().y, 300.0f, 1e-3);
    EXPECT_NEAR(s.Top(), 0.0f, 1e-4);
    // Shorter than the viewport: it rests at the top.
    s.content->SetSizeWithCurrentAnchors(1, 200);
    s.f.world.Step(0.016f);
    EXPECT_NEAR(s.content->AnchoredPosition().y, 0.0f, 1e-3);
}

TEST(ScrollRect, AFlickKeepsMovingAfterTheRelease) {
    ScrollFixture s;
    auto& events = s.f.world.Events();
    Vec2 p{540, 1000};
    events.PointerDown(1, p);
    s.f.world.Step(0.016f);
    // The steps between the moves give the drag a duration: 40 px per 0.016 s is 2500 px per
    // second. Moves without time between them would say nothing about speed.
    for (int i = 1; i <= 4; ++i) {
        events.PointerMove(1, p + Vec2{0, 40.0f * static_cast<float>(i)});
        s.f.world.Step(0.016f);
    }
    events.PointerUp(1, p + Vec2{0, 160});
    s.f.world.Step(0.016f);
    float released = s.content->AnchoredPosition().y;
    // The step after the release may already coast, so the position is compared loosely: 40 units
    // is one more step at the finger's speed.
    EXPECT_NEAR(released, 160.0f, 40.0f);
    EXPECT_GT(s.scroll->Velocity().y, 0.0f);
    s.f.world.Step(0.1f);
    EXPECT_GT(s.content->AnchoredPosition().y, released);
    // Ten seconds in all, long enough for the velocity to become exactly zero and not just small.
    for (int i = 0; i < 200; ++i) {
        s.f.world.Step(0.05f);
    }
    EXPECT_EQ(s.scroll->Velocity().y, 0.0f);  // decayed below the stop speed
    EXPECT_LE(s.content->AnchoredPosition().y, 1200.0f + 1e-3f);
}

TEST(ScrollRect, DragFollowsTheFingerAtAnyCanvasScale) {
    struct Case {
        int width, height;
        float scale;
    };
    for (const Case& c :
         {Case{1080, 2340, 1.0f}, Case{540, 1170, 0.5f}, Case{1440, 3120, 4.0f / 3}}) {
        SCOPED_TRACE(c.width);
        UiFixture f{c.width, c.height};
        Node* view = f.Panel("List", nullptr, {0, 0}, {1, 1});
        view->AddComponent<Image>();
        Node* content = f.Panel("Content", view, {0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        // The content is 5000 tall in a view of 2340 units at each of the three sizes, leaving
        // 2660 units of travel. The longest drag, 150 / 0.5 = 300 units, therefore stays clear of
        // the ends.
        content->SetOffsets({0, -5000}, {0, 0});
        auto* scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        // With inertia on, the step after the release could carry the content beyond the finger.
        scroll->inertia = false;
        f.world.Step(0.016f);
        auto& events = f.world.Events();
        Vec2 p{100, 100};
        events.PointerDown(1, p);
        events.PointerMove(1, p + Vec2{0, 150});
        events.PointerUp(1, p + Vec2{0, 150});
        f.world.Step(0.016f);
        // 150 screen pixels are 150 / scale canvas units.
        EXPECT_NEAR(content->AnchoredPosition().y, 150.0f / c.scale, 1e-2f);
        EXPECT_NEAR(f.ScreenRect(content).Max().y - f.ScreenRect(view).Max().y, 150.0f, 1e-2f);
    }
}

TEST(Button, TintFadeTakesATenthOfASecond) {
    UiFixture f;
    Node* n = f.Panel("B", nullptr, {0, 0}, {1, 1});
    auto* image = n->AddComponent<Image>();
    auto* button = n->AddComponent<Button>();
    // Black makes the red channel fall from 1 to 0, so its value shows directly how much of the
    // fade is left.
    button->colors.pressedColor = Color(0, 0, 0, 1);
    f.world.Step(0.016f);
    ASSERT_EQ(image->TintColor(), button->colors.normalColor);
    f.world.Events().PointerDown(1, {10, 10});
    std::vector<float> reds;
    for (int i = 0; i < 5; ++i) {
        f.world.Step(0.025f);
        reds.push_back(image->TintColor().r);
    }
    // Each step of 0.025 s is a quarter of the 0.1 s fade, so red falls evenly by 0.25. The fifth
    // sample shows that it stays at the end colour.
    EXPECT_NEAR(reds[0], 0.75f, 1e-4);
    EXPECT_NEAR(reds[1], 0.5f, 1e-4);
    EXPECT_NEAR(reds[2], 0.25f, 1e-4);
    EXPECT_NEAR(reds[3], 0.0f, 1e-4);
    EXPECT_NEAR(reds[4], 0.0f, 1e-4);
}

TEST(Slider, RangeWholeNumbersAndNotification) {
    UiFixture f;
    Node* n = f.Panel("S", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -10}, {100, 10});
    n->AddComponent<Image>();
    Node* area = f.Panel("FillArea", n, {0, 0}, {1, 1});
    Node* fill = f.Panel("Fill", area, {0, 0}, {1, 1});
    auto* slider = n->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    slider->SetValue(3.4f);
    slider->SetValue(14);
    slider->SetValueWithoutNotify(-3);
    // 3.4 is rounded to 3 and 14 is limited to 10 before the listener hears of them. The silent -3
    // becomes 0 and adds no entry.
    EXPECT_EQ(seen, (std::vector<float>{3, 10}));
    EXPECT_EQ(slider->Value(), 0);
    // A tap at 75 % of the track.
    Rect r = f.ScreenRect(area);
    f.world.Events().PointerDown(1, {r.x + r.width * 0.75f, r.Center().y});
    f.world.Events().PointerUp(1, {r.x + r.width * 0.75f, r.Center().y});
    f.world.Step(0.016f);
    EXPECT_EQ(slider->Value(), 8);  // 7.5 on a whole-number slider
    // The fill follows the rounded value, 8 / 10 = 0.8, and not the 0.75 where the finger went
    // down.
    EXPECT_NEAR(fill->AnchorMax().x, 0.8f, 1e-5);
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::ui;

TEST(Slider, HandleFollowsADrag) {
    UiFixture f;
    Node* n = f.Panel("S", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, -20}, {200, 20});
    n->AddComponent<Image>();
    Node* area = f.Panel("HandleArea", n, {0, 0}, {1, 1});
    // Both x anchors move to the slider's normalised value, while the offsets of -10 and 10 keep
    // the handle 20 wide and centred on it.
    Node* handle = f.Panel("Handle", area, {0, 0}, {0, 1}, {-10, 0}, {10, 0});
    auto* slider = n->AddComponent<Slider>();
    slider->handleRect = handle;
    slider->SetValueWithoutNotify(0.5f);
    f.world.Step(0.016f);
    EXPECT_FLOAT_EQ(handle->AnchorMin().x, 0.5f);
    Rect r = f.ScreenRect(area);
    auto& events = f.world.Events();
    float y = r.Center().y;
    // The press lands on the handle's centre at 0.5, so there is no offset between finger and
    // handle to allow for in the later values.
    events.PointerDown(1, {r.x + r.width * 0.5f, y});
    events.PointerMove(1, {r.x + r.width * 0.6f, y});
    events.PointerMove(1, {r.x + r.width * 0.9f, y});
    f.world.Step(0.016f);
    EXPECT_NEAR(slider->Value(), 0.9f, 1e-4);
    EXPECT_NEAR(handle->AnchorMin().x, 0.9f, 1e-4);
    EXPECT_NEAR(handle->AnchorMax().x, 0.9f, 1e-4);
    events.PointerMove(1, {r.x + r.width * 2.0f, y});  // beyond the end: clamped
    events.PointerUp(1, {r.x + r.width * 2.0f, y});
    f.world.Step(0.016f);
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
}

TEST(Button, PressedTintWhileHeldAndNoClickWhenDisabledOrHidden) {
    UiFixture f;
    Node* n = f.Panel("B", nullptr, {0, 0}, {1, 1});
    auto* image = n->AddComponent<Image>();
    auto* button = n->AddComponent<Button>();
    // Without a fade a single step shows the final colour of each state.
    button->colors.fadeDuration = 0.0f;
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto& events = f.world.Events();
    events.PointerMove(input::EventSystem::kMousePointer, {10, 10});  // the mouse comes over it
    f.world.Step(0.016f);
    EXPECT_EQ(image->TintColor(), button->colors.highlightedColor);
    events.PointerDown(1, {10, 10});
    f.world.Step(0.016f);
    EXPECT_EQ(image->TintColor(), button->colors.pressedColor);
    events.PointerUp(1, {10, 10});
    f.world.Step(0.016f);
    // The mouse is still over the button after pointer 1 lifts, so the tint returns to highlighted
    // and not to normal.
    EXPECT_EQ(image->TintColor(), button->colors.highlightedColor);
    EXPECT_EQ(clicks, 1);
    // Puts the button beneath its siblings, so the cover made next lies over it and takes the
    // mouse.
    n->SetAsFirstSibling();
    Node* cover = f.Panel("Cover", nullptr, {0, 0}, {1, 1});
    cover->AddComponent<Image>();
    events.PointerMove(input::EventSystem::kMousePointer, {12, 12});  // now over something else
    f.world.Step(0.016f);
    EXPECT_EQ(image->TintColor(), button->colors.normalColor);
    cover->DestroyImmediate();
    button->interactable = false;
    // Click called from code obeys the same conditions as a tap: it does nothing while the button
    // is not interactable, nor below while its node is inactive.
    button->Click();
    n->SetActive(false);
    button->interactable = true;
    button->Click();
    EXPECT_EQ(clicks, 1);
    button->onClick.RemoveAllListeners();
    n->SetActive(true);
    // The button is active and interactable again, so the unchanged count comes from the removed
    // listener and not from a refused click.
    button->Click();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace kelpmoor::testing

#include <gtest/gtest.h>

#include <string>

#include "EngineTestUtil.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::ui;

// Root
//   TopBar
//     HpBar
//       HpText (text)
//   Lower
//     Deep
//       HpBar          (a second HpBar, deeper than the first)
//     Label (text)
//   Label              (a direct child of that name too)
struct Tree {
    UiFixture f;
    Node* root = f.Panel("Root", nullptr, {0, 0}, {1, 1});
    Node* topBar = f.Panel("TopBar", root, {0, 0}, {1, 1});
    Node* hpBar = f.Panel("HpBar", topBar, {0, 0}, {1, 1});
    Node* hpText = f.Panel("HpText", hpBar, {0, 0}, {1, 1});
    Node* lower = f.Panel("Lower", root, {0, 0}, {1, 1});
    Node* deep = f.Panel("Deep", lower, {0, 0}, {1, 1});
    Node* deepHpBar = f.Panel("HpBar", deep, {0, 0}, {1, 1});
    Node* lowerLabel = f.Panel("Label", lower, {0, 0}, {1, 1});
    Node* label = f.Panel("Label", root, {0, 0}, {1, 1});
    Tree() { hpText->AddComponent<Text>(); }
};

TEST(WidgetLookup, APathWinsThenTheNearestNodeOfTheLastName) {
    Tree t;
    struct Case {
        const char* nameOrPath;
        Node* Tree::*expected;
    };
    const Case cases[] = {
        {"TopBar/HpBar", &Tree::hpBar},
        {"Lower/Deep/HpBar", &Tree::deepHpBar},
        // No such path: the last name, searched level by level.
        {"Missing/HpBar", &Tree::hpBar},
        {"HpText", &Tree::hpText},
        // The direct child comes before the deeper one of the same name.
        {"Label", &Tree::label},
        // The root itself answers to its own name.
        {"Root", &Tree::root},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindWidget(t.root, c.nameOrPath), t.*c.expected) << c.nameOrPath;
    }
    EXPECT_EQ(FindWidget(t.root, "Nowhere"), nullptr);
    EXPECT_EQ(FindWidget(t.root, ""), nullptr);
    EXPECT_EQ(FindWidget(nullptr, "HpBar"), nullptr);
    EXPECT_NE(FindWidgetComponent<Text>(t.root, "TopBar/HpBar/HpText"), nullptr);
    // Found, but without the component: empty.
    EXPECT_EQ(FindWidgetComponent<Text>(t.root, "HpBar"), nullptr);
}

TEST(WidgetLookup, BelowLeavesTheRootOutAndChildLooksOneLevelOnly) {
    Tree t;
    EXPECT_EQ(FindBelow(t.root, "Root"), nullptr);
    EXPECT_EQ(FindBelow(t.root, "HpBar"), t.hpBar);
    EXPECT_EQ(FindBelow(t.lower, "HpBar"), t.deepHpBar);
    EXPECT_EQ(FindBelow(t.root, "TopBar/HpBar"), nullptr);
    EXPECT_EQ(FindChild(t.root, "HpBar"), nullptr);
    EXPECT_EQ(FindChild(t.root, "Label"), t.label);
    EXPECT_EQ(FindChild(t.lower, "Label"), t.lowerLabel);
}

TEST(WidgetLookup, BindingAgainReplacesTheHandlerAndNoHandlerClearsIt) {
    Tree t;
    Button* button = EnsureTintButton(t.hpBar);
    int first = 0;
    int second = 0;
    BindClick(button, [&first] { ++first; });
    BindClick(button, [&second] { ++second; });
    button->Click();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    BindClick(button, nullptr);
    button->Click();
    EXPECT_EQ(second, 1);
    BindClick(nullptr, [] {});  // nothing to bind: no fault
}

TEST(WidgetLookup, AButtonIsAddedOnceWithTheStandardTintAndItsOwnGraphic) {
    Tree t;
    auto* image = t.topBar->AddComponent<Image>();
    Button* button = EnsureTintButton(t.topBar);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->targetGraphic.Get(), image);
    EXPECT_EQ(button->transition, Transition::ColorTint);
    EXPECT_EQ(button->colors.normalColor, Color::White());
    EXPECT_EQ(button->colors.highlightedColor, Color::White());
    EXPECT_EQ(button->colors.selectedColor, Color::White());
    EXPECT_EQ(button->colors.pressedColor, (Color{0.84f, 0.84f, 0.84f, 1.0f}));
    // The authored disabled colour stays.
    button->colors.disabledColor = Color{0.1f, 0.2f, 0.3f, 1.0f};
    EXPECT_EQ(EnsureTintButton(t.topBar), button);
    EXPECT_EQ(button->colors.disabledColor, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(EnsureTintButton(nullptr), nullptr);
}

}  // namespace
}  // namespace kelpmoor::testing

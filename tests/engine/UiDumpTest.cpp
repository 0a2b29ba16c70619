/*
 * Builds small node trees and checks the JSON that DumpUi makes of them, then the lookup and
 * tapping of nodes by the end of their path. The dump holds the screen size and a flat list of
 * nodes, each with a path, an active flag and a rectangle in screen pixels whose y runs down from
 * the top; further keys depend on the node's components. Several tests share the tree that the
 * Screen fixture lays out. FindActiveNodeByPathSuffix and TapNode pass over inactive nodes, and
 * clicks are checked after the world has taken a step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/app/UiDump.h"
#include "engine/sprites/Camera.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::app;

using Json = nlohmann::ordered_json;

// Returns the first node with exactly this path, or null. The pointer leads into doc, so doc must
// outlive it; a temporary document lasts only to the end of the full expression.
const Json* NodeAt(const Json& doc, const std::string& path) {
    for (const Json& n : doc["nodes"]) {
        if (n["path"] == path) {
            return &n;
        }
    }
    return nullptr;
}

std::shared_ptr<Sprite> Picture(const std::string& name) {
    return std::make_shared<Sprite>(std::make_shared<Texture>(4, 4), Rect(0, 0, 4, 4),
                                    Vec2{0.5f, 0.5f}, 100.0f, name);
}

// A 540 × 1170 screen at half the reference size: one canvas unit is half a pixel.
struct Screen {
    UiFixture f{540, 1170};
    Node* bar = nullptr;
    Node* fill = nullptr;
    Node* label = nullptr;
    Node* button = nullptr;

    Screen() {
        // The canvas name is the first part of the paths below it, so the tests look for "Hud/Bar"
        // and the like.
        f.canvasNode->SetName("Hud");
        // Top-left corner, 400 × 100 units: pixels (0, 0) to (200, 50) from the top.
        bar = f.Panel("Bar", nullptr, {0, 1}, {0, 1}, {0, -100}, {400, 0});
        // Anchors from 0 to 1 without offsets make the panel cover its parent.
        fill = f.Panel("Fill", bar, {0, 0}, {1, 1});
        auto* image = fill->AddComponent<ui::Image>();
        image->type = ui::ImageType::Filled;
        image->fillAmount = 0.3f;
        image->sprite = Picture("bar_fill");
        label = f.Panel("Label", bar, {0, 0}, {1, 1});
        label->AddComponent<ui::Text>()->text = "<b>HP</b> 30 / 100";
        // Centred on the bottom edge: 440 to 640 units across and 100 to 300 up, which is 220 to
        // 320 and 50 to 150 pixels. Counted from the top, the rectangle starts at 1170 - 150 =
        // 1020.
        button = f.Panel("Button", nullptr, {0.5f, 0}, {0.5f, 0}, {-100, 100}, {100, 300});
        button->AddComponent<ui::Image>();
        button->AddComponent<ui::Button>();
        // Lays the tree out at once, so a test can dump it without stepping the world first.
        f.world.RebuildLayoutNow();
    }
};

TEST(UiDump, ListsEveryNodeInTreeOrderWithTheKeysItsComponentsGive) {
    Screen s;
    s.button->SetActive(false);
    const Json doc = DumpUi(s.f.world);
    EXPECT_EQ(doc["size"], Json::array({540, 1170}));
    std::vector<std::string> paths;
    for (const Json& n : doc["nodes"]) {
        paths.push_back(n["path"]);
    }
    // A parent comes before its children, and a node's whole subtree before its next sibling.
    EXPECT_EQ(paths, (std::vector<std::string>{"Hud", "Hud/Bar", "Hud/Bar/Fill", "Hud/Bar/Label",
                                               "Hud/Button"}));

    const Json* bar = NodeAt(doc, "Hud/Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ((*bar)["rect"], Json::array({0, 0, 200, 50}));
    EXPECT_TRUE((*bar)["active"]);
    // A node with no component of those kinds has only the three keys.
    EXPECT_EQ(bar->size(), 3u);

    const Json* fill = NodeAt(doc, "Hud/Bar/Fill");
    ASSERT_NE(fill, nullptr);
    // The written text is compared because 0.3f widened to a double would print as
    // 0.30000001192092896; the dump has to give the short form.
    EXPECT_EQ((*fill)["fill"].dump(), "0.3");
    EXPECT_EQ((*fill)["sprite"], "bar_fill");
    // Absence is tested with contains, since operator[] on a const document must not be given a
    // missing key.
    EXPECT_FALSE(fill->contains("text"));
    EXPECT_FALSE(fill->contains("fontPx"));
    EXPECT_FALSE(fill->contains("interactable"));

    const Json* label = NodeAt(doc, "Hud/Bar/Label");
    ASSERT_NE(label, nullptr);
    // The text keeps its rich text tags.
    EXPECT_EQ((*label)["text"], "<b>HP</b> 30 / 100");
    EXPECT_FALSE(label->contains("fill"));

    // Inactive, still listed; a simple image has no fill and no picture here.
    const Json* button = NodeAt(doc, "Hud/Button");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE((*button)["active"]);
    EXPECT_EQ((*button)["rect"], Json::array({220, 1020, 100, 100}));
    // Stays true although the node is inactive: the two keys are reported separately.
    EXPECT_TRUE((*button)["interactable"]);
    EXPECT_FALSE(button->contains("fill"));
    EXPECT_FALSE(button->contains("sprite"));
}

// The size a text is drawn at, in screen pixels: its own size at the canvas scale, the size
// best fit settles on, and the smallest piece of rich text.
TEST(UiDump, TextsGiveThePixelSizeTheyAreDrawnAt) {
    Screen s;
    auto* text = s.label->GetComponent<ui::Text>();
    struct Case {
        const char* name;
        std::string shown;
        int32_t size;
        bool bestFit;
        int32_t minSize;
        double pixels;
    };
    for (const Case& c : {
             // Half a pixel per unit on this screen.
             Case{"own size", "HP 30 / 100", 40, false, 0, 20},
             // A rectangle 100 units high cannot hold 20 lines of 40; best fit shrinks to the
             // floor it is given.
             Case{"best fit at its floor", std::string(200, 'W'), 40, true, 24, 12},
             Case{"rich text", "big <size=20>small</size>", 40, false, 0, 10},
         }) {
        SCOPED_TRACE(c.name);
        // One component serves all the cases, so each sets all five fields and nothing carries
        // over from the case before. The upper limit equals the plain size, so best fit can only
        // shrink the text.
        text->text = c.shown;
        text->fontSize = c.size;
        text->resizeTextForBestFit = c.bestFit;
        text->resizeTextMinSize = c.minSize;
        text->resizeTextMaxSize = c.size;
        // There is no step or layout rebuild in between, so the dump must follow the fields just
        // set.
        const Json doc = DumpUi(s.f.world);
        const Json* label = NodeAt(doc, "Hud/Bar/Label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ((*label)["fontPx"], c.pixels);
    }
    // Nodes without a text have no size.
    EXPECT_FALSE(NodeAt(DumpUi(s.f.world), "Hud/Bar")->contains("fontPx"));
}

// Fill's own flag is not touched, so its active key has to take in the inactive parent. The canvas
// group makes the button non-interactable but leaves it active.
TEST(UiDump, ActiveAndInteractableFollowTheHierarchy) {
    Screen s;
    s.bar->SetActive(false);
    s.button->AddComponent<ui::CanvasGroup>()->interactable = false;
    const Json doc = DumpUi(s.f.world);
    EXPECT_FALSE((*NodeAt(doc, "Hud/Bar"))["active"]);
    EXPECT_FALSE((*NodeAt(doc, "Hud/Bar/Fill"))["active"]);
    EXPECT_TRUE((*NodeAt(doc, "Hud/Button"))["active"]);
    EXPECT_FALSE((*NodeAt(doc, "Hud/Button"))["interactable"]);
}

TEST(UiDump, SceneSpritesAreMeasuredThroughTheCamera) {
    UiFixture f{540, 1170};
    // Half the visible height is 5.85 units: 100 pixels per unit on a 1170-pixel-high screen.
    auto* camera = f.world.CreateNode("Camera")->AddComponent<sprites::Camera>();
    camera->orthographicSize = 5.85f;
    Node* boat = f.world.CreateNode("Boat");
    boat->SetLocalPosition({1, 2, 0});
    auto* renderer = boat->AddComponent<sprites::SpriteRenderer>();
    // At 100 pixels per unit the sprite is 1 × 0.5 units. The pivot in the middle puts half of it
    // on each side of the node, so a centre at (370, 385) from the top left gives the corner (320,
    // 360).
    renderer->sprite = std::make_shared<Sprite>(
        std::make_shared<Texture>(100, 50), Rect(0, 0, 100, 50), Vec2{0.5f, 0.5f}, 100.0f, "boat");
    const Json doc = DumpUi(f.world);
    const Json* node = NodeAt(doc, "Boat");
    ASSERT_NE(node, nullptr);
    // Centre at (270 + 100, 585 + 200) bottom-up, i.e. y 385 from the top; 100 × 50 pixels.
    EXPECT_EQ((*node)["rect"], Json::array({320, 360, 100, 50}));
    EXPECT_EQ((*node)["sprite"], "boat");
}

TEST(UiDump, PathSuffixesMatchWholeNamesAndSkipInactiveNodes) {
    UiFixture f{540, 1170};
    f.canvasNode->SetName("Hud");
    Node* top = f.Panel("TopBar", nullptr, {0, 0}, {1, 1});
    Node* topFill = f.Panel("Fill", top, {0, 0}, {1, 1});
    Node* bar = f.Panel("Bar", nullptr, {0, 0}, {1, 1});
    Node* barFill = f.Panel("Fill", bar, {0, 0}, {1, 1});
    struct Case {
        const char* suffix;
        Node* expected;
    };
    // "Bar/Fill" must pass over TopBar/Fill, which comes first and ends in the same letters. Where
    // several nodes match, as for "Fill", the first in tree order wins. An empty suffix finds
    // nothing.
    for (const Case& c : {Case{"Bar/Fill", barFill}, Case{"TopBar/Fill", topFill},
                          Case{"Fill", topFill}, Case{"Hud/Bar", bar}, Case{"Hud", f.canvasNode},
                          Case{"ar/Fill", nullptr}, Case{"Missing", nullptr}, Case{"", nullptr}}) {
        SCOPED_TRACE(c.suffix);
        EXPECT_EQ(FindActiveNodeByPathSuffix(f.world, c.suffix), c.expected);
    }
    // Switching off the parent is enough to rule out its Fill, so the same suffix now reaches the
    // one under Bar.
    top->SetActive(false);
    EXPECT_EQ(FindActiveNodeByPathSuffix(f.world, "Fill"), barFill);
    EXPECT_EQ(FindActiveNodeByPathSuffix(f.world, "TopBar/Fill"), nullptr);
}

TEST(UiDump, TapNodeClicksTheFirstActiveMatchAtItsCentre) {
    UiFixture f{540, 1170};
    std::vector<std::string> clicks;
    // Both buttons are named "Ok", so the listener records the full path from the root to tell
    // which one was clicked.
    auto button = [&](const std::string& name, Node* parent, Vec2 min, Vec2 max) {
        Node* n = f.Panel(name, parent, min, max);
        n->AddComponent<ui::Image>();
        n->AddComponent<ui::Button>()->onClick.AddListener(
            [&clicks, n] { clicks.push_back(n->PathFrom(nullptr)); });
        return n;
    };
    Node* left = f.Panel("Left", nullptr, {0, 0}, {0.5f, 1});
    // This half is 270 × 1170 pixels, which makes its button 27 × 117 around the point (405, 585).
    Node* right = f.Panel("Right", nullptr, {0.5f, 0}, {1, 1});
    Node* hidden = button("Ok", left, {0, 0}, {1, 1});
    // A small target, so a tap off its centre would miss it.
    button("Ok", right, {0.45f, 0.45f}, {0.55f, 0.55f});
    // The hidden button comes first in tree order and would be the match if inactive nodes
    // counted.
    hidden->SetActive(false);

    ASSERT_TRUE(TapNode(f.world, "Ok"));
    f.world.Step(0.016f);
    // Comparing the whole list also rules out a second click.
    EXPECT_EQ(clicks, std::vector<std::string>{"Canvas/Right/Ok"});

    clicks.clear();
    // The step after the refused tap shows that no press was left waiting.
    EXPECT_FALSE(TapNode(f.world, "Left/Ok"));
    f.world.Step(0.016f);
    EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace kelpmoor::testing

/*
 * Builds two code-made screens, the start-up gate and the prototype HUD, and reads the resulting
 * node trees back by path: anchors, colours, texts, toggles and visibility. Gate tests get their
 * view from StartupGateView::Create, HUD tests get the canvas node from BuildHud, and both read
 * much of the tree straight after building, before a frame has run. Where the result hangs on
 * screen size, elapsed time or touches, the test steps the world first, and a screen size is set
 * before the screen is built. Each test makes its own World, so camera, time scale and events
 * never carry over from one to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/EventSystem.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "kelpmoor/ui/views/MainHudPrototypeBuilder.h"
#include "kelpmoor/ui/views/StartupGateView.h"
#include "platform/Log.h"

namespace kelpmoor::testing {
namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using ui::views::MainHudPrototypeBuilder;
using ui::views::StartupGateView;

// Call it before the screen is built. The gate's clear colour is read back from this camera, and
// the HUD canvas picks its render mode by whether a camera is there.
void AddCamera(engine::World& world) {
    world.CreateNode("Main Camera")->AddComponent<engine::sprites::Camera>();
}

// The tolerance of 1e-4 absorbs float rounding yet is far below one byte step (1/255, about
// 0.0039), so a colour that is off by a single level in one channel still fails. The text in what
// names the element, since the helper is called from loops.
void ExpectColor(Color actual, Color expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

// ---------------------------------------------------------------- gate screen

TEST(StartupGateView, BuildsItsLayoutUnderOneTopCanvas) {
    engine::World world;
    AddCamera(world);
    StartupGateView* view = StartupGateView::Create(world, nullptr);
    Node* root = view->GetNode();
    EXPECT_EQ(root->Name(), "StartupGateView");
    EXPECT_EQ(root->Parent(), nullptr);
    // The colour sits on the camera and not in the gate's own tree, so this check needs the camera
    // added above.
    ExpectColor(world.MainCamera()->backgroundColor, Color::FromBytes(2, 8, 16), "clear colour");

    Node* canvasNode = root->FindPath("StartupGateCanvas");
    ASSERT_NE(canvasNode, nullptr);
    auto* canvas = canvasNode->GetComponent<engine::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, 1000);
    EXPECT_EQ(canvas->renderMode, engine::ui::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(canvas->scaleMode, engine::ui::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(canvas->referenceResolution, Vec2(1080, 2340));
    EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 0.55f);

    // Anchors are fractions of the parent's rectangle, so a nested row is relative to the node
    // above it and not to the screen. StatusRoot spans 0.89 - 0.11 = 0.78 of the canvas width and
    // Progress 0.85 of that, which makes the bar about 0.66 of the canvas wide.
    struct Expected {
        const char* path;
        Vec2 anchorMin;
        Vec2 anchorMax;
        Color color;
    };
    // No frame has run yet, so these are the values set while building. The fill's right anchor of
    // 0.34 is such a start value: the pulse gives 0.57 at time zero.
    const Expected table[] = {
        {"ReadabilityShade", {0, 0}, {1, 1}, Color::FromBytes(0, 5, 12, 54)},
        {"Title", {0.08f, 0.715f}, {0.92f, 0.79f}, Color::FromBytes(232, 241, 252)},
        {"Subtitle", {0.12f, 0.675f}, {0.88f, 0.725f}, Color::FromBytes(155, 200, 236, 245)},
        {"StatusRoot", {0.11f, 0.145f}, {0.89f, 0.245f}, Color::FromBytes(3, 10, 20, 184)},
        {"StatusRoot/StatusText",
         {0.055f, 0.43f},
         {0.945f, 0.88f},
         Color::FromBytes(232, 241, 252)},
        {"StatusRoot/Progress",
         {0.075f, 0.18f},
         {0.925f, 0.285f},
         Color::FromBytes(8, 28, 48, 230)},
        {"StatusRoot/Progress/ProgressFill", {0, 0}, {0.34f, 1}, Color::FromBytes(84, 167, 236)},
    };
    for (const Expected& e : table) {
        Node* node = canvasNode->FindPath(e.path);
        // Stops the test at a missing node, because the lines below use the pointer.
        ASSERT_NE(node, nullptr) << e.path;
        EXPECT_EQ(node->AnchorMin(), e.anchorMin) << e.path;
        EXPECT_EQ(node->AnchorMax(), e.anchorMax) << e.path;
        // Looked up as Graphic, which also finds the Text on nodes such as Title, so one table can
        // cover pictures and texts alike.
        auto* graphic = node->GetComponent<engine::ui::Graphic>();
        ASSERT_NE(graphic, nullptr) << e.path;
        ExpectColor(graphic->color, e.color, e.path);
    }
    Node* fill = canvasNode->FindPath("StatusRoot/Progress/ProgressFill");
    // The offsets are measured from the anchors: 5 units in from the left and bottom, 5 units
    // short of the right and top. The fill therefore keeps its border inside the bar while the
    // pulse moves its right anchor.
    EXPECT_EQ(fill->OffsetMin(), Vec2(5, 5));
    EXPECT_EQ(fill->OffsetMax(), Vec2(-5, -5));

    struct TextCase {
        const char* name;
        const char* text;
        int size;
        bool bold;
    };
    for (const TextCase& t : {TextCase{"Title", "雾港孤灯", 64, true},
                              TextCase{"Subtitle", "TapTap 账号认证中", 26, false},
                              TextCase{"StatusText", "正在准备避难所...", 28, true}}) {
        // Find takes a bare name and searches below the direct children: StatusText lies under
        // StatusRoot and is still found from the canvas.
        auto* text = canvasNode->Find(t.name)->GetComponent<engine::ui::Text>();
        ASSERT_NE(text, nullptr) << t.name;
        EXPECT_EQ(text->text, t.text);
        EXPECT_EQ(text->fontSize, t.size) << t.name;
        EXPECT_EQ(text->fontStyle == engine::ui::FontStyle::Bold, t.bold) << t.name;
        EXPECT_EQ(text->alignment, engine::ui::TextAnchor::MiddleCenter) << t.name;
        EXPECT_EQ(text->horizontalOverflow, engine::ui::HorizontalWrapMode::Wrap) << t.name;
        EXPECT_EQ(text->verticalOverflow, engine::ui::VerticalWrapMode::Overflow) << t.name;
    }
    // Nothing on the gate screen catches touches but its retry button, hidden until offered.
    for (auto* graphic : root->GetComponentsInChildren<engine::ui::Graphic>(true)) {
        // The name test is itself the expected value, so it works both ways: a graphic on
        // RetryButton must catch touches, and one on any other node, a label inside the button
        // included, must not.
        EXPECT_EQ(graphic->raycastTarget, graphic->GetNode()->Name() == "RetryButton")
            << graphic->GetNode()->Name();
    }
    EXPECT_FALSE(view->RetryVisible());
    // The plain colour is only required where the picture file is not found. With the picture
    // present this check is skipped, so the test runs with or without the asset.
    if (!engine::Resources::FindFile(StartupGateView::BackgroundResourcePath, {".png"})) {
        auto* background =
            canvasNode->FindPath("IntroStoryBackground")->GetComponent<engine::ui::Image>();
        ExpectColor(background->color, Color::FromBytes(2, 8, 16), "background without picture");
    }
    view->SetStatus("认证通过，正在进入避难所...");
    EXPECT_EQ(view->Status(), "认证通过，正在进入避难所...");
}

TEST(StartupGateView, PulseSweepsBetween18And96Percent) {
    const float pi = 3.14159265f;
    struct Case {
        float seconds;
        float expected;
    };
    for (const Case& c : {Case{0.0f, 0.57f}, Case{pi / 2 / 1.7f, 0.96f},
                          Case{3 * pi / 2 / 1.7f, 0.18f}, Case{pi / 1.7f, 0.57f}}) {
        EXPECT_NEAR(StartupGateView::PulseRightAnchor(c.seconds), c.expected, 1e-5f) << c.seconds;
    }
    // No camera is added here, so Create also has to work in a world without one.
    engine::World world;
    StartupGateView* view = StartupGateView::Create(world, nullptr);
    world.SetTimeScale(0.0f);  // the pulse runs on real time
    // 30 steps of 0.05 s make 1.5 s. With the time scale at zero, a pulse driven by scaled time
    // would stay at 0 and fail the next check.
    for (int i = 0; i < 30; ++i) {
        world.Step(0.05f);
    }
    EXPECT_NEAR(view->time, 1.5f, 1e-4f);
    // Compared at the view's own summed time and not at a flat 1.5, so the rounding gathered over
    // 30 additions does not count against the much tighter 1e-6.
    EXPECT_NEAR(view->progressFill->AnchorMax().x, StartupGateView::PulseRightAnchor(view->time),
                1e-6f);
    // The pulse may move the right edge only; the fill keeps the full height of the bar.
    EXPECT_FLOAT_EQ(view->progressFill->AnchorMax().y, 1.0f);
}

// The sizes are a tall phone with the reference shape (540 / 1170 equals 1080 / 2340), a wider
// portrait screen and a landscape one, so that both width and height get to be the side that
// decides the scale.
TEST(StartupGateView, BackgroundCoversTheWholeScreen) {
    for (const auto& [w, h] : {std::pair{540, 1170}, std::pair{1080, 1920}, std::pair{1170, 540}}) {
        engine::World world;
        // Set before the view is created and the frame is run, so that the layout is worked out
        // for this size.
        world.GetScreen().SetSize(w, h);
        StartupGateView* view = StartupGateView::Create(world, nullptr);
        world.Step(1.0f / 60.0f);
        Node* canvasNode = view->GetNode()->FindPath("StartupGateCanvas");
        const Vec2 canvasSize = canvasNode->GetComponent<engine::ui::Canvas>()->CanvasSize();
        const Vec2 size = canvasNode->FindPath("IntroStoryBackground")->SizeDelta();
        // Compared in canvas units, not screen pixels, because the canvas scales with the screen.
        // The 0.01 allows for rounding.
        EXPECT_GE(size.x + 0.01f, canvasSize.x) << w << "x" << h;
        EXPECT_GE(size.y + 0.01f, canvasSize.y) << w << "x" << h;
        // At least one side has to match the canvas exactly. Without this, a picture blown up far
        // beyond the screen would pass the two checks above.
        EXPECT_TRUE(std::abs(size.x - canvasSize.x) < 0.01f ||
                    std::abs(size.y - canvasSize.y) < 0.01f)
            << w << "x" << h;
    }
}

// ---------------------------------------------------------------- prototype HUD

Node* BuildHud(engine::World& world) {
    // Adding the component is enough to build the HUD: callers look up its nodes right after this
    // returns, most of them without running a frame.
    Node* node = world.CreateUiNode("Canvas");
    node->AddComponent<MainHudPrototypeBuilder>();
    return node;
}

// The capture starts before the first build, so both the build on adding the component and the
// explicit rebuild fall within it, and still the message may appear only once.
TEST(MainHudPrototypeBuilder, BuildingTwiceLeavesOneOfEach) {
    engine::World world;
    platform::LogCapture log;
    Node* canvas = BuildHud(world);
    canvas->GetComponent<MainHudPrototypeBuilder>()->RebuildNow();
    // A frame of zero length lets the world do its per-frame work before the children are counted,
    // without moving time on.
    world.Step(0.0f);
    int views = 0;
    int huds = 0;
    for (Node* child : canvas->Children()) {
        // A comparison adds 1 when it holds and 0 when not. The child count of 2 further down then
        // shows that nothing else is left beside the two roots.
        views += child->Name() == "ScenePrototypeView";
        huds += child->Name() == "HudOverlayView";
    }
    EXPECT_EQ(views, 1);
    EXPECT_EQ(huds, 1);
    EXPECT_EQ(canvas->ChildCount(), 2u);
    EXPECT_EQ(log.Count(MainHudPrototypeBuilder::BuiltLog), 1u);
}

// Both roots are the reference rectangle centred on the canvas, whatever the canvas's shape.
TEST(MainHudPrototypeBuilder, RootsAreCentredAtTheReferenceSize) {
    engine::World world;
    Node* canvas = BuildHud(world);
    for (const char* name : {"ScenePrototypeView", "HudOverlayView"}) {
        Node* root = canvas->FindPath(name);
        ASSERT_NE(root, nullptr) << name;
        // With both anchors on the same point nothing stretches with the parent, so the size below
        // holds on a canvas of another shape too.
        EXPECT_EQ(root->AnchorMin(), Vec2(0.5f, 0.5f)) << name;
        EXPECT_EQ(root->AnchorMax(), Vec2(0.5f, 0.5f)) << name;
        const Vec2 size = root->GetRect().Size();
        EXPECT_NEAR(size.x, 1080.0f, 0.01f) << name;
        EXPECT_NEAR(size.y, 2340.0f, 0.01f) << name;
    }
}

// Two worlds are needed because the mode is chosen while building: the first has no camera, the
// second gets one before BuildHud runs. The inner block ends the first world before the second
// starts.
TEST(MainHudPrototypeBuilder, RendersOnTheCameraWhenThereIsOne) {
    {
        engine::World world;
        auto* canvas = BuildHud(world)->GetComponent<engine::ui::Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->renderMode, engine::ui::RenderMode::ScreenSpaceOverlay);
        EXPECT_EQ(canvas->scaleMode, engine::ui::ScaleMode::ScaleWithScreenSize);
        EXPECT_EQ(canvas->referenceResolution, Vec2(1080, 2340));
        // The HUD weighs width and height equally, unlike the gate screen, which uses 0.55.
        EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 0.5f);
    }
    engine::World world;
    AddCamera(world);
    auto* canvas = BuildHud(world)->GetComponent<engine::ui::Canvas>();
    EXPECT_EQ(canvas->renderMode, engine::ui::RenderMode::ScreenSpaceCamera);
    EXPECT_FLOAT_EQ(canvas->planeDistance, 10.0f);
}

// Nodes are found by text, so renaming one still compiles and only shows when the lookup fails.
// The spelling and nesting in these lists are the contract: change them together with the builder
// and the code that looks them up. For numbered runs a few members stand for the rest, such as
// Wave_0 and Wave_8.
TEST(MainHudPrototypeBuilder, CarriesTheNodeNamesThePresenterLooksFor) {
    engine::World world;
    Node* canvas = BuildHud(world);
    Node* hud = canvas->FindPath("HudOverlayView");
    ASSERT_NE(hud, nullptr);
    const char* paths[] = {"TopBar/ResourceChip_0/Text",
                           "TopBar/ResourceChip_4/Text",
                           "TopBar/HpBar/HpFill",
                           "TopBar/HpBar/HpText",
                           "EnergyBotton/RewardText",
                           "LeftNavigation/Nav_打捞/Icon",
                           "LeftNavigation/Nav_探索/Label",
                           "BottomCards/Card_2/Header",
                           "BottomCards/Card_0/Art/ArtHint",
                           "BottomCards/Card_1/Footer",
                           "BottomCards/Card_1/ProgressBar/Fill",
                           "specialBottom/Nav_探索/Label",
                           "specialBottom/Nav_成就/AchievementText",
                           "specialBottom/Nav_特权/PrivilegeText",
                           "specialBottom/Nav_设置/SettingsText",
                           "FunctionBadge/FunctionText",
                           "FunctionBadge/BaseExpText",
                           "FunctionBadge/BaseProgressBar/Fill",
                           "QuestPanel/QuestTitleText",
                           "QuestPanel/QuestBodyText",
                           "QuestPanel/QuestRewardText",
                           "QuestPanel/ClaimButton/Text",
                           "AchievementPanel/Dialog/AchievementSummaryText",
                           "AchievementPanel/Dialog/CloseButton/CloseText",
                           "AchievementPanel/Dialog/ListContent/Content/ItemTemplate/CheckmarkText",
                           "PiratePanel/Dialog/BattleBar/DefenseFill",
                           "PiratePanel/Dialog/AdReverseButton/AdReverseButtonText",
                           "PiratePanel/Dialog/ConfirmButton/ConfirmButtonText"};
    for (const char* path : paths) {
        // Expects rather than asserts, so one run reports every missing path and not just the
        // first.
        EXPECT_NE(hud->FindPath(path), nullptr) << path;
    }
    const char* scenePaths[] = {"Sky/SkyHint",
                                "Sea/Wave_0",
                                "Sea/Wave_8",
                                "CenterView/IslandBody/Tower/Roof",
                                "CenterView/IslandBody/Greenhouse/GreenhouseLabel",
                                "CenterView/CenterHint"};
    for (const char* path : scenePaths) {
        EXPECT_NE(canvas->FindPath("ScenePrototypeView")->FindPath(path), nullptr) << path;
    }
    EXPECT_EQ(hud->Find("HpText")->GetComponent<engine::ui::Text>()->text, "HP 86 / 100");
    EXPECT_EQ(hud->Find("ResourceChip_3")->FindPath("Text")->GetComponent<engine::ui::Text>()->text,
              "食物 180");
    // Taken from the resolved rectangle, so anchors, offsets and the parent's size all count
    // towards it.
    const Vec2 badge = hud->Find("FunctionBadge")->GetRect().Size();
    EXPECT_NEAR(badge.x, 565.0f, 0.01f);
    EXPECT_NEAR(badge.y, 96.0f, 0.01f);

    // Dialogs and their optional buttons start hidden.
    struct Visibility {
        const char* path;
        bool active;
    };
    for (const Visibility& v :
         {Visibility{"AchievementPanel", false}, Visibility{"PiratePanel", false},
          Visibility{"PiratePanel/Dialog/AdReverseButton", false},
          Visibility{"PiratePanel/Dialog/FailConfirmButton", false},
          Visibility{"PiratePanel/Dialog/ConfirmButton", true},
          Visibility{"AchievementPanel/Dialog/ListContent/Content/ItemTemplate", false}}) {
        // ActiveSelf is the node's own flag, whatever its parents say. That is why ConfirmButton
        // is expected on although the PiratePanel above it is off: opening the panel is enough to
        // show it.
        EXPECT_EQ(hud->FindPath(v.path)->ActiveSelf(), v.active) << v.path;
    }
}

TEST(MainHudPrototypeBuilder, NavigationIsOneChoiceWithTheFirstOn) {
    engine::World world;
    Node* nav = BuildHud(world)->FindPath("HudOverlayView/LeftNavigation");
    auto* group = nav->GetComponent<engine::ui::ToggleGroup>();
    ASSERT_NE(group, nullptr);
    // With switching off disallowed, tapping the chosen item again cannot leave the group with
    // nothing chosen.
    EXPECT_FALSE(group->allowSwitchOff);
    // Asserted, because the loop uses the child index to read navItems as well.
    ASSERT_EQ(nav->ChildCount(), MainHudPrototypeBuilder::navItems.size());
    for (size_t i = 0; i < nav->ChildCount(); ++i) {
        Node* item = nav->Child(i);
        EXPECT_EQ(item->Name(), std::string("Nav_") + MainHudPrototypeBuilder::navItems[i]);
        auto* toggle = item->GetComponent<engine::ui::Toggle>();
        ASSERT_NE(toggle, nullptr);
        // Only the first item starts on, and every item must belong to the same group, or a choice
        // would not clear the previous one.
        EXPECT_EQ(toggle->IsOn(), i == 0) << i;
        EXPECT_EQ(toggle->Group(), group);
        // Items step down by 150 units each: the first lies at 0, the fourth at -450.
        EXPECT_EQ(item->OffsetMax().y, -150.0f * static_cast<float>(i));
        EXPECT_EQ(item->FindPath("Icon")->GetComponent<engine::ui::Text>()->text,
                  MainHudPrototypeBuilder::NavIconForIndex(static_cast<int>(i)));
    }
}

TEST(MainHudPrototypeBuilder, ATapOnANavigationItemChoosesIt) {
    engine::World world;
    world.GetScreen().SetSize(540, 1170);
    Node* nav = BuildHud(world)->FindPath("HudOverlayView/LeftNavigation");
    // Lays the HUD out for the screen size set above; the corners read below depend on it.
    world.Step(1.0f / 60.0f);
    Node* fishing = nav->FindPath("Nav_捕鱼");
    ASSERT_NE(fishing, nullptr);
    Vec2 corners[4];
    fishing->WorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the middle of the item.
    const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    // Down and up at the same point with the same pointer id make a tap and not a drag. The step
    // after them gives the world a frame to act on it.
    world.Events().PointerDown(0, centre);
    world.Events().PointerUp(0, centre);
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(fishing->GetComponent<engine::ui::Toggle>()->IsOn());
    // This item was on from the start and was not touched itself; the group has to switch it off.
    EXPECT_FALSE(nav->FindPath("Nav_打捞")->GetComponent<engine::ui::Toggle>()->IsOn());
}

TEST(MainHudPrototypeBuilder, NavigationIconsByIndex) {
    struct Case {
        int index;
        const char* icon;
    };
    // The last cases pin the fallback: 9 and the negative -1 give the same icon as 8, so a caller
    // gets a usable string even for an index outside the list.
    for (const Case& c : {Case{0, "捞"}, Case{1, "鱼"}, Case{2, "苗"}, Case{5, "医"}, Case{7, "盾"},
                          Case{8, "探"}, Case{9, "探"}, Case{-1, "探"}}) {
        EXPECT_STREQ(MainHudPrototypeBuilder::NavIconForIndex(c.index), c.icon) << c.index;
    }
}

}  // namespace
}  // namespace kelpmoor::testing

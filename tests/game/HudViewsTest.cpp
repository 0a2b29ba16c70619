/*
 * Checks how HUD panels and widgets behave when their assets are complete, lack a picture or a
 * view, or are absent altogether. Apart from the shortage panel test, each test points the
 * resource root at a temporary folder, so prefabs come only from what the test wrote there. It
 * then builds a small node tree by hand and reads back widget texts, child nodes and captured log
 * lines. The presenter tests also build a Shelter and pass its runtime to Bind before they check
 * anything. The resource root and its cache are shared by the whole process, so the redirect must
 * be in place before a prefab is loaded and undone when the test ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/game/GameScenes.h"
#include "kelpmoor/ui/presenters/MainHudAreas.h"
#include "kelpmoor/ui/views/PrivilegePanelView.h"
#include "kelpmoor/ui/views/PrototypePrefabLoader.h"
#include "kelpmoor/ui/views/ResourceShortagePanelView.h"
#include "platform/Log.h"
#include "runtime/RuntimeFixture.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

using engine::Node;
using ui::views::ResourceShortagePanelView;

// Drives the panel directly, without a HUD or presenter: it is instantiated with no parent from
// the resource root already in force, and the flag given to Refresh says whether a video is
// playing.
TEST(ResourceShortagePanelView, ShowsItsCaptionsAndLocksItsButtonsWhileAVideoPlays) {
    platform::LogCapture quiet;
    core::GameScenes::RegisterComponents();
    engine::World world;
    Node* panelNode = engine::prefab::InstantiateResource(
        world, ui::presenters::MainHudPresenter::ResourceShortagePanelPath, nullptr);
    ASSERT_NE(panelNode, nullptr);
    auto* panel = panelNode->GetComponent<ResourceShortagePanelView>();
    ASSERT_TRUE(panel->IsConfigured());
    EXPECT_FALSE(panelNode->ActiveSelf());  // hidden once created

    int fills = 0;
    int cancels = 0;
    panel->SetHandlers([&] { ++fills; }, [&] { ++cancels; });
    // Setting the handlers again must replace the first pair. If both pairs stayed attached, one
    // click would count twice and the expectations of 1 below would fail.
    panel->SetHandlers([&] { ++fills; }, [&] { ++cancels; });
    panel->SetVisible(true);
    EXPECT_TRUE(panelNode->ActiveSelf());
    EXPECT_FLOAT_EQ(panel->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(panel->canvasGroup->blocksRaycasts);

    panel->Refresh(false);
    EXPECT_EQ(panel->titleText->text, "材料不足");
    EXPECT_EQ(panel->messageText->text, "看广告可将所有资源补满到上限");
    EXPECT_EQ(panel->fillButtonText->text, "看广告补满所有资源");
    EXPECT_EQ(panel->cancelButtonText->text, "取消");
    panel->fillButton->Click();
    panel->cancelButton->Click();
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(cancels, 1);

    panel->Refresh(true);
    EXPECT_EQ(panel->fillButtonText->text, "广告播放中...");
    EXPECT_FALSE(panel->fillButton->interactable);
    EXPECT_FALSE(panel->cancelButton->interactable);
    // A click on the locked button must not reach its handler, so the count stays at the 1 left by
    // the earlier click.
    panel->fillButton->Click();
    EXPECT_EQ(fills, 1);

    // A caption changed behind its back is put right even when the flag did not change.
    panel->titleText->text = "x";
    panel->Refresh(true);
    EXPECT_EQ(panel->titleText->text, "材料不足");
    panel->SetVisible(false);
    EXPECT_FALSE(panelNode->ActiveSelf());
    EXPECT_FALSE(panel->canvasGroup->interactable);
    // Refresh must work on a hidden panel too: the fill button is unlocked here although the
    // canvas group stays non-interactable, so a panel closed during a video does not keep a locked
    // button.
    panel->Refresh(false);
    EXPECT_TRUE(panel->fillButton->interactable);
}

// Points the resource folder somewhere else for one test.
class ResourceRoot {
  public:
    // The old root is saved in the initializer list, before the body changes it.
    explicit ResourceRoot(const std::filesystem::path& root)
        : previous_(engine::Resources::Root()) {
        engine::Resources::SetRoot(root);
        // Without this, an asset cached under the old root could still be served after the switch.
        engine::Resources::ClearCache();
    }
    // Runs on every way out of the test, including the early return of a failed ASSERT, so later
    // tests get their own root back and nothing cached from the temporary folder.
    ~ResourceRoot() {
        engine::Resources::SetRoot(previous_);
        engine::Resources::ClearCache();
    }

  private:
    // Held by value, so it still names the old root after the current one has changed.
    std::filesystem::path previous_;
};

// An icon whose picture is not shipped draws nothing rather than a white square; flat panels
// without pictures stay.
TEST(PrototypePrefabLoader, IconsWithoutTheirPictureAreNotDrawn) {
    // Declared before the ResourceRoot and so destroyed after it: the root is switched back while
    // the folder object still exists.
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Prefabs/UI");
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the loader reads it. Icon names a sprite that is not in the folder, while Panel
    // names none, which is the difference under test.
    std::ofstream(dir.Path() / "Prefabs/UI/MainHudOverlayPrototype.json") << R"({
      "name": "MainHudOverlayPrototype",
      "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
      "children": [
        {"name": "Icon", "components": [{"type": "Image", "preserveAspect": true,
                                          "sprite": "Icons/NotDrawnYet"}]},
        {"name": "Panel", "components": [{"type": "Image"}]}
      ]})";
    ResourceRoot root(dir.Path());
    platform::LogCapture log;
    core::GameScenes::RegisterComponents();
    engine::World world;
    Node* canvas = world.CreateUiNode("HudCanvas");
    // The instance is expected straight after this call, with no world step between, so the
    // resource root and the component registration must be ready by now.
    auto* loader = canvas->AddComponent<ui::views::PrototypePrefabLoader>();
    ASSERT_TRUE(loader->hudInstance);
    EXPECT_FALSE(
        loader->hudInstance->FindPath("Icon")->GetComponent<engine::ui::Image>()->Enabled());
    EXPECT_TRUE(
        loader->hudInstance->FindPath("Panel")->GetComponent<engine::ui::Image>()->Enabled());
    // The missing sprite's path must appear in the log, so that an icon that is not drawn can be
    // traced to its file.
    EXPECT_TRUE(log.Contains("Icons/NotDrawnYet"));
}

// Without a configured privilege panel (none in the HUD and none among the resources, or one
// whose view lacks its parts), the privilege button says so and the panel is reported once.
TEST(MainHudPrivileges, WithoutAConfiguredPanelTheButtonSaysSo) {
    // Left empty, so no privilege panel prefab can be found among the resources.
    TempDir dir;
    ResourceRoot root(dir.Path());
    core::GameScenes::RegisterComponents();
    // The first pass has no view at all, the second a bare one. Each pass has its own log and
    // world, so the single report is counted per pass.
    for (const bool unconfigured : {false, true}) {
        SCOPED_TRACE(unconfigured ? "a view without its parts" : "no view");
        platform::LogCapture log;
        engine::World world;
        Node* hud = world.CreateUiNode("HudOverlayView");
        // The row, button and status text are created after the presenter is added, so it cannot
        // pick them up at this point.
        auto* presenter = hud->AddComponent<ui::presenters::MainHudPresenter>();
        Node* row = world.CreateUiNode("specialBottom", hud);
        Node* button = world.CreateUiNode("Nav_特权", row);
        auto* status = world.CreateUiNode("StatusText", world.CreateUiNode("StatusBar", hud))
                           ->AddComponent<engine::ui::Text>();
        if (unconfigured) {
            world.CreateUiNode("PrivilegePanel", hud)
                ->AddComponent<ui::views::PrivilegePanelView>();
        }
        Shelter shelter;
        shelter.Build();
        presenter->Bind(shelter.rt());
        // Binding a second time must not report the missing panel again: the count below stays at
        // 1, not 2.
        presenter->Bind(shelter.rt());
        EXPECT_EQ(log.Count("PrivilegePanel requires a configured PrivilegePanelView"), 1u);
        // The node was created without a Button, so finding one here shows that the presenter
        // added it.
        auto* tap = button->GetComponent<engine::ui::Button>();
        ASSERT_NE(tap, nullptr);
        tap->onClick.Invoke();
        EXPECT_EQ(status->text, "提示: 特权面板未正确配置");
        EXPECT_FALSE(presenter->Privileges().IsVisible());
    }
}

// A popup asset without its view is copied in, found wanting and taken out again, so feedback,
// unlocks and shortages never grow the tree; each is reported once.
TEST(MainHudPanels, AssetsWithoutTheirViewLeaveNoCopiesBehind) {
    TempDir dir;
    using Tables = ui::presenters::MainHudTables;
    for (const char* path :
         {Tables::TipPopupPath, Tables::AchievementToastPath, Tables::ResourceShortagePanelPath}) {
        // The path constants carry no extension, so it is appended here. The parent folders must
        // be made first, because an ofstream does not create them.
        const std::filesystem::path file = dir.Path() / (std::string(path) + ".json");
        std::filesystem::create_directories(file.parent_path());
        // This is a well-formed prefab with a child but no components, so what fails is the search
        // for the view and not the reading of the file.
        std::ofstream(file) << R"({"name": "NoView", "rect": {"anchorMin": [0, 0],
                                   "anchorMax": [1, 1]}, "children": [{"name": "Text"}]})";
    }
    ResourceRoot root(dir.Path());
    core::GameScenes::RegisterComponents();
    platform::LogCapture log;
    engine::World world;
    Node* hud = world.CreateUiNode("HudOverlayView");
    auto* presenter = hud->AddComponent<ui::presenters::MainHudPresenter>();
    world.CreateUiNode("StatusText", world.CreateUiNode("StatusBar", hud))
        ->AddComponent<engine::ui::Text>();
    Shelter shelter;
    shelter.Build();
    presenter->Bind(shelter.rt());
    data::AchievementDefinition achievement;
    achievement.id = achievement.name = "first";
    // Three rounds tell a single report from one per attempt, which would log each message 3
    // times. The step lets the world run a frame after each round, before the children are
    // counted.
    for (int i = 0; i < 3; ++i) {
        presenter->Messages().HandleFeedback("HP 已满");
        presenter->Messages().HandleAchievementUnlocked(achievement);
        presenter->Shortage().ShowResourceShortagePanel("salvage_wood");
        world.Step(1.0f / 60.0f);
    }
    size_t copies = 0;
    for (size_t i = 0; i < hud->ChildCount(); ++i) {
        const std::string& name = hud->Child(i)->Name();
        // The comparison yields a bool, which adds 1 for a child with one of the three names and 0
        // otherwise.
        copies += name == "HUD_TipPopup" || name == "HUD_AchievementToast" ||
                  name == "HUD_ResourceShortagePanel";
    }
    EXPECT_EQ(copies, 0u);
    EXPECT_EQ(log.Count("Tip popup prefab is missing or invalid"), 1u);
    EXPECT_EQ(log.Count("Achievement toast prefab is missing or invalid"), 1u);
    EXPECT_EQ(log.Count("Resource shortage panel prefab is missing or invalid"), 1u);
    EXPECT_EQ(presenter->Messages().TipPopup(), nullptr);
    EXPECT_FALSE(presenter->Shortage().IsVisible());
}

// With the authored layout not kept, a HUD without navigation items, function badge or quest
// box gets them built in code; with it kept (the default) nothing is added.
TEST(MainHudFallbacks, NavigationBadgeAndQuestBoxAreBuiltUnlessTheLayoutIsKept) {
    TempDir dir;
    ResourceRoot root(dir.Path());
    core::GameScenes::RegisterComponents();
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "layout kept" : "layout not kept");
        engine::World world;
        Node* hud = world.CreateUiNode("HudOverlayView");
        auto* presenter = hud->AddComponent<ui::presenters::MainHudPresenter>();
        // Set before Bind, which is when the missing widgets are built or left out.
        presenter->keepPrefabWidgetLayout = keep;
        Node* column = world.CreateUiNode("LeftNavigation", hud);
        Shelter shelter;
        shelter.Build();
        presenter->Bind(shelter.rt());
        if (keep) {
            EXPECT_EQ(column->ChildCount(), 0u);
            EXPECT_EQ(hud->FindPath("FunctionBadge"), nullptr);
            EXPECT_EQ(hud->FindPath("QuestPanel"), nullptr);
            EXPECT_TRUE(presenter->Cards().NavWidgets().empty());
            continue;
        }
        // Each configured function at its place in the column of nine: 150 apart, 132 high.
        struct Item {
            const char* functionId;
            const char* name;
            const char* icon;
            // Counted from 0 at the top of the column.
            int slot;
        };
        // Slots 1, 3, 4 and 7 have no entry here; the items after them keep their places and do
        // not move up to close the gaps.
        for (const Item& item : {Item{"salvage", "打捞", "捞", 0}, Item{"plant", "种植", "苗", 2},
                                 Item{"medical", "医疗", "医", 5}, Item{"expand", "扩建", "建", 6},
                                 Item{"explore", "探索", "探", 8}}) {
            SCOPED_TRACE(item.functionId);
            Node* node = engine::ui::FindChild(column, std::string("Nav_") + item.name);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->AnchorMin(), (engine::Vec2{0, 1}));
            EXPECT_EQ(node->AnchorMax(), (engine::Vec2{1, 1}));
            // The item hangs from the column's top edge, so offsets grow more negative downwards.
            // For slot 2 the top is -300 and the bottom -300 - 132 = -432, which leaves 18 free
            // before slot 3 starts at -450.
            EXPECT_EQ(node->OffsetMin(), (engine::Vec2{0, -150.0f * item.slot - 132.0f}));
            EXPECT_EQ(node->OffsetMax(), (engine::Vec2{0, -150.0f * item.slot}));
            EXPECT_EQ(node->FindPath("Icon")->GetComponent<engine::ui::Text>()->text, item.icon);
            EXPECT_EQ(node->FindPath("Label")->GetComponent<engine::ui::Text>()->text, item.name);
            EXPECT_EQ(presenter->Cards().NavWidgets().count(item.functionId), 1u);
        }
        // Exactly the five items above, so the unused slots get no placeholder nodes.
        EXPECT_EQ(column->ChildCount(), 5u);
        // Switching the toggle on must write through to the shelter's state, which shows that the
        // built items are wired up and not just drawn.
        engine::ui::FindChild(column, "Nav_种植")
            ->GetComponent<engine::ui::Toggle>()
            ->SetIsOn(true);
        EXPECT_EQ(shelter.state.selectedFunctionId, "plant");

        auto* badgeText =
            engine::ui::FindWidgetComponent<engine::ui::Text>(hud, "FunctionBadge/FunctionText");
        ASSERT_NE(badgeText, nullptr);
        // Only the level part is looked for, so the rest of the badge's wording can change without
        // breaking this test.
        EXPECT_NE(badgeText->text.find("Lv.1"), std::string::npos);
        EXPECT_NE(hud->FindPath("FunctionBadge/BaseExpText"), nullptr);

        EXPECT_EQ(
            engine::ui::FindWidgetComponent<engine::ui::Text>(hud, "QuestPanel/QuestTitleText")
                ->text,
            "当前任务");
        EXPECT_NE(hud->FindPath("QuestPanel/QuestBodyText"), nullptr);
        EXPECT_NE(hud->FindPath("QuestPanel/ClaimButton/Text"), nullptr);
        EXPECT_NE(hud->FindPath("QuestPanel/ClaimButton")->GetComponent<engine::ui::Button>(),
                  nullptr);
    }
}

}  // namespace
}  // namespace kelpmoor::testing

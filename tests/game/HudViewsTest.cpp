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
    panel->fillButton->Click();
    EXPECT_EQ(fills, 1);

    // A caption changed behind its back is put right even when the flag did not change.
    panel->titleText->text = "x";
    panel->Refresh(true);
    EXPECT_EQ(panel->titleText->text, "材料不足");
    panel->SetVisible(false);
    EXPECT_FALSE(panelNode->ActiveSelf());
    EXPECT_FALSE(panel->canvasGroup->interactable);
    panel->Refresh(false);
    EXPECT_TRUE(panel->fillButton->interactable);
}

// Points the resource folder somewhere else for one test.
class ResourceRoot {
  public:
    explicit ResourceRoot(const std::filesystem::path& root)
        : previous_(engine::Resources::Root()) {
        engine::Resources::SetRoot(root);
        engine::Resources::ClearCache();
    }
    ~ResourceRoot() {
        engine::Resources::SetRoot(previous_);
        engine::Resources::ClearCache();
    }

  private:
    std::filesystem::path previous_;
};

// An icon whose picture is not shipped draws nothing rather than a white square; flat panels
// without pictures stay.
TEST(PrototypePrefabLoader, IconsWithoutTheirPictureAreNotDrawn) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Prefabs/UI");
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
    auto* loader = canvas->AddComponent<ui::views::PrototypePrefabLoader>();
    ASSERT_TRUE(loader->hudInstance);
    EXPECT_FALSE(
        loader->hudInstance->FindPath("Icon")->GetComponent<engine::ui::Image>()->Enabled());
    EXPECT_TRUE(
        loader->hudInstance->FindPath("Panel")->GetComponent<engine::ui::Image>()->Enabled());
    EXPECT_TRUE(log.Contains("Icons/NotDrawnYet"));
}

// Without a configured privilege panel (none in the HUD and none among the resources, or one
// whose view lacks its parts), the privilege button says so and the panel is reported once.
TEST(MainHudPrivileges, WithoutAConfiguredPanelTheButtonSaysSo) {
    TempDir dir;
    ResourceRoot root(dir.Path());
    core::GameScenes::RegisterComponents();
    for (const bool unconfigured : {false, true}) {
        SCOPED_TRACE(unconfigured ? "a view without its parts" : "no view");
        platform::LogCapture log;
        engine::World world;
        Node* hud = world.CreateUiNode("HudOverlayView");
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
        presenter->Bind(shelter.rt());
        EXPECT_EQ(log.Count("PrivilegePanel requires a configured PrivilegePanelView"), 1u);
        auto* tap = button->GetComponent<engine::ui::Button>();
        ASSERT_NE(tap, nullptr);
        tap->onClick.Invoke();
        EXPECT_EQ(status->text, "提示: 特权面板未正确配置");
        EXPECT_FALSE(presenter->Privileges().IsVisible());
    }
}

}  // namespace
}  // namespace kelpmoor::testing

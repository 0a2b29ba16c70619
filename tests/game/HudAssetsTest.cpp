/*
 * Checks the authored HUD prefabs in three ways: against a fresh build, by the names and
 * components that code looks up in them, and by measured layout on a set of portrait screens. The
 * tests share HudWorld, which registers the components, sets the screen size and creates the
 * canvas before a prefab is instantiated under that canvas. The name checks load prefabs one by
 * one and inspect the node tree without running a frame. The layout checks build a new world for
 * each screen, step it once, and only then compare rectangles in pixels or, divided by the canvas
 * scale, in canvas units.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/UiDump.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/authoring/MainHudAssetBuilder.h"
#include "kelpmoor/game/GameScenes.h"
#include "kelpmoor/ui/presenters/MainHudAreas.h"
#include "kelpmoor/ui/views/AchievementPanelView.h"
#include "kelpmoor/ui/views/AchievementUnlockToastView.h"
#include "kelpmoor/ui/views/EventPanelView.h"
#include "kelpmoor/ui/views/ExplorePanelView.h"
#include "kelpmoor/ui/views/FailedPanelView.h"
#include "kelpmoor/ui/views/IntroStoryPanelView.h"
#include "kelpmoor/ui/views/OfflineRewardPanelView.h"
#include "kelpmoor/ui/views/PrivilegePanelView.h"
#include "kelpmoor/ui/views/PrototypePrefabLoader.h"
#include "kelpmoor/ui/views/ResourceShortagePanelView.h"
#include "kelpmoor/ui/views/SafeAreaFitter.h"
#include "kelpmoor/ui/views/TipPopupView.h"

namespace kelpmoor::testing {
namespace {

namespace fs = std::filesystem;
using engine::Node;
using engine::Rect;
using ui::presenters::MainHudPresenter;
using ui::views::MainHudAssetBuilder;

// Binary mode keeps line endings as they are on disk, which the byte-for-byte comparison needs. A
// file that cannot be opened gives an empty string and no error, so the caller checks that the
// file exists first.
std::string FileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped HUD prefabs are what the authoring command writes today, byte for byte.
TEST(HudAssets, ShippedPrefabsMatchAFreshBuild) {
    // The roots to be written are built inside this world, so it is declared outside the loop and
    // outlives every use of them.
    engine::World world;
    for (const auto& asset : MainHudAssetBuilder::BuildAll(world)) {
        SCOPED_TRACE(asset.path);
        // Asset paths carry no extension, the same form in which resources are loaded, so ".json"
        // is added to reach the file on disk.
        const fs::path file = engine::Resources::Root() / (asset.path + ".json");
        // A missing file ends the test here, while a differing one below only records a failure
        // and lets the loop go on, so one run lists the stale prefabs up to the first missing
        // file.
        ASSERT_TRUE(fs::exists(file)) << "run: kelpmoor --author main-hud";
        // The comparison is on text, not on parsed JSON: the two-space indent and the single
        // closing newline are part of what must match. Reformatting a prefab by hand fails this
        // test even when its content is unchanged.
        EXPECT_EQ(engine::prefab::Write(*asset.root).dump(2) + "\n", FileText(file))
            << "the HUD changed; run: kelpmoor --author main-hud";
    }
}

// A world with the game's components registered and a canvas at a phone's size.
struct HudWorld {
    engine::World world;
    Node* canvas = nullptr;

    // The order matters to what the tests measure: components are registered before any prefab
    // that names them is instantiated, and the screen has its size before the canvas is created on
    // it. The layout tests construct one HudWorld per screen in the same process, so registration
    // has to tolerate being repeated.
    explicit HudWorld(int width = 1080, int height = 2340) {
        core::GameScenes::RegisterComponents();
        world.GetScreen().SetSize(width, height);
        canvas = core::GameScenes::CreateHudCanvas(world);
    }
    // Instantiates under the canvas and returns the new root, which callers compare with null.
    // Nothing is removed afterwards, so several loads in one HudWorld stand side by side under the
    // same canvas; callers search from the returned root and so stay within their own copy.
    Node* Load(const std::string& path) {
        return engine::prefab::InstantiateResource(world, path, canvas);
    }
    // The HUD as the main scene puts it in place: through the HUD loader, safe area fitted.
    Node* LoadHud() {
        // The instance is read right after the component is added, with no frame in between, so
        // the loader has to create the HUD while it is being added. Deferring that to a later
        // frame would make this return null and stop the layout test at its first assertion.
        auto* loader = canvas->AddComponent<ui::views::PrototypePrefabLoader>();
        return loader->hudInstance.Get();
    }
};

// What the presenter (and the HUD areas that build on it) find by name in the authored HUD,
// with the component each needs.
struct Lookup {
    // Name of the node the search starts at, itself looked up from the HUD root. Starting lower
    // tells apart names that occur more than once, such as "Text" or "Fill".
    const char* from;  // "" = the HUD root
    const char* name;
    // The enumerators share their names with widget classes but live inside Lookup, which is why
    // HasNeeded spells the classes out with their engine::ui namespace. AnyNode asks only that the
    // node exists.
    enum Needs { AnyNode, Image, Text, Button, Slider, Toggle, Scroll } needs;
};

// Each row is resolved in two steps. For {"Card_0", "Art/lock", Text}, Card_0 is found from the
// HUD root, then Art/lock from Card_0, and the node found must hold a Text. A name may therefore
// be a path of several parts. Names are compared as spelled, so renaming a node in the authoring
// code means changing its row here as well.
const std::vector<Lookup> kHudLookups = {
    {"", "TopBar", Lookup::AnyNode},
    {"TopBar", "HpBar", Lookup::Image},
    {"HpBar", "HpText", Lookup::Text},
    {"HpBar", "HpFill", Lookup::Image},
    {"", "dayTimePanel", Lookup::AnyNode},
    {"dayTimePanel", "dayTimeLable", Lookup::Text},
    {"dayTimePanel", "dayTimeText", Lookup::Text},
    {"dayTimePanel", "dayTimeIcon_Day", Lookup::Image},
    {"dayTimePanel", "dayTimeIcon_Night", Lookup::Image},
    {"dayTimePanel", "progressBar", Lookup::Slider},
    {"", "StatusBar/StatusText", Lookup::Text},
    {"", "HUD_UpperArea/EnergyBotton", Lookup::Button},
    {"EnergyBotton", "RewardText", Lookup::Text},
    {"", "FunctionBadge", Lookup::AnyNode},
    {"FunctionBadge", "FunctionText", Lookup::Text},
    {"FunctionBadge", "BaseExpText", Lookup::Text},
    {"FunctionBadge", "BaseProgressBar/Fill", Lookup::Image},
    {"", "QuestPanel", Lookup::AnyNode},
    {"QuestPanel", "QuestTitleText", Lookup::Text},
    {"QuestPanel", "QuestBodyText", Lookup::Text},
    {"QuestPanel", "ClaimButton", Lookup::Button},
    {"ClaimButton", "Text", Lookup::Text},
    {"", "LeftNavigation", Lookup::AnyNode},
    {"", "SceneTabs", Lookup::AnyNode},
    {"SceneTabs", "SceneTab_0/Label", Lookup::Text},
    {"SceneTabs", "SceneTab_0/lockIcon", Lookup::Image},
    {"", "BottomCards", Lookup::Scroll},
    {"BottomCards", "Viewport/Content/Card_0", Lookup::Button},
    {"Card_0", "Header", Lookup::Text},
    {"Card_0", "Footer", Lookup::Text},
    {"Card_0", "Art", Lookup::Image},
    {"Card_0", "Art/ArtHint", Lookup::Text},
    {"Card_0", "Art/ArtHintLeft", Lookup::Text},
    {"Card_0", "Art/ArtHintRight", Lookup::Text},
    {"Card_0", "Art/lock", Lookup::Text},
    {"Card_0", "timer", Lookup::Text},
    {"Card_0", "ProgressBar/Fill", Lookup::Image},
    {"", "workBar", Lookup::AnyNode},
    {"workBar", "workLabel", Lookup::Text},
    {"workBar", "workText", Lookup::Text},
    {"workBar", "workIcon", Lookup::Image},
    {"workBar", "workProgressBar/Fill", Lookup::Image},
    {"workBar", "workProgressBar/Shine", Lookup::Image},
    {"", "ProgressPanel/Text", Lookup::Text},
    {"", "ProgressPanel/Entries", Lookup::AnyNode},
    {"", "PirateStatusChip", Lookup::AnyNode},
    {"PirateStatusChip", "CountdownText", Lookup::Text},
    {"PirateStatusChip", "DefenseText", Lookup::Text},
    {"PirateStatusChip", "NextPirateText", Lookup::Text},
    {"", "specialBottom", Lookup::AnyNode},
    {"specialBottom", "Nav_探索", Lookup::Button},
    {"specialBottom", "Nav_探索/ExploreText", Lookup::Text},
    {"specialBottom", "Nav_成就", Lookup::Button},
    {"Nav_成就", "AchievementText", Lookup::Text},
    {"specialBottom", "Nav_特权", Lookup::Button},
    {"specialBottom", "Nav_排行", Lookup::Button},
    {"Nav_排行", "LeaderboardText", Lookup::Text},
    {"specialBottom", "Nav_日志", Lookup::Button},
    {"Nav_日志", "LogText", Lookup::Text},
    {"specialBottom", "Nav_设置", Lookup::Button},
    {"Nav_设置", "SettingsText", Lookup::Text},
    {"specialBottom", "DamageButton", Lookup::Button},
    {"", "ResourceGainPopupRoot", Lookup::AnyNode},
    {"", "InfoOverlay", Lookup::Image},
    {"InfoOverlay", "TitleText", Lookup::Text},
    {"InfoOverlay", "BodyText", Lookup::Text},
    {"InfoOverlay", "CloseButton", Lookup::Button},
};

// Maps the wanted kind to a component query on the node itself; a component on a child does not
// count. The caller has already ruled out null. A new enumerator needs its own case, or it falls
// through to false and its rows fail.
bool HasNeeded(Node* node, Lookup::Needs needs) {
    switch (needs) {
        case Lookup::AnyNode:
            return true;
        case Lookup::Image:
            return node->GetComponent<engine::ui::Image>() != nullptr;
        case Lookup::Text:
            return node->GetComponent<engine::ui::Text>() != nullptr;
        case Lookup::Button:
            return node->GetComponent<engine::ui::Button>() != nullptr;
        case Lookup::Slider:
            return node->GetComponent<engine::ui::Slider>() != nullptr;
        case Lookup::Toggle:
            return node->GetComponent<engine::ui::Toggle>() != nullptr;
        case Lookup::Scroll:
            return node->GetComponent<engine::ui::ScrollRect>() != nullptr;
    }
    // Reached only for a value that matches none of the cases.
    return false;
}

// Every shipped prefab loads, and every name the presenter looks up resolves in the one that
// holds it, with the component it needs.
TEST(HudAssets, EveryShippedPrefabLoadsAndHoldsTheNamesThePresenterLooksFor) {
    // One world serves this whole test. No frame is stepped, so what is checked is the state right
    // after instantiation, not the result of any layout.
    HudWorld hud;
    const fs::path prefabs = engine::Resources::Root() / "Prefabs";
    for (const auto& entry : fs::recursive_directory_iterator(prefabs)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        // The path is taken relative to the resource root and not to the Prefabs folder, so it
        // keeps its leading "Prefabs/" as the resource loader expects.
        std::string path = fs::relative(entry.path(), engine::Resources::Root()).string();
        // Cuts the five characters of ".json", so "Prefabs/A.json" becomes "Prefabs/A". The
        // extension check above guarantees that they are there.
        path.resize(path.size() - 5);
        SCOPED_TRACE(path);
        // A prefab that does not load is recorded and the walk goes on, so one run reports them
        // all by name.
        EXPECT_NE(hud.Load(path), nullptr);
    }

    // A fresh copy loaded directly, without the HUD loader: names and components are the subject
    // here, and the safe area plays no part in them.
    Node* root = hud.Load(MainHudAssetBuilder::HudPath);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->GetComponent<MainHudPresenter>(), nullptr);
    for (const Lookup& lookup : kHudLookups) {
        SCOPED_TRACE(std::string(lookup.from) + " → " + lookup.name);
        // An empty start name is recognised by its first character being the terminator; the
        // search then begins at the HUD root instead of looking up a nameless node.
        Node* from = *lookup.from ? engine::ui::FindWidget(root, lookup.from) : root;
        ASSERT_NE(from, nullptr);
        Node* found = engine::ui::FindWidget(from, lookup.name);
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(HasNeeded(found, lookup.needs));
    }
    Node* topBar = root->FindPath("TopBar");
    // One chip is required for each id in the presenter's list, numbered from 0. Adding a resource
    // there without authoring another ResourceChip_N fails here.
    for (size_t i = 0; i < MainHudPresenter::TopResourceIds.size(); ++i) {
        SCOPED_TRACE(i);
        Node* chip = engine::ui::FindWidget(topBar, "ResourceChip_" + std::to_string(i));
        ASSERT_NE(chip, nullptr);
        EXPECT_NE(engine::ui::FindWidgetComponent<engine::ui::Text>(chip, "Text"), nullptr);
        EXPECT_NE(engine::ui::FindWidgetComponent<engine::ui::Image>(chip, "Image"), nullptr);
        EXPECT_NE(engine::ui::FindWidgetComponent<engine::ui::Image>(chip, "progressBar/Fill"),
                  nullptr);
    }
    Node* nav = root->FindPath("LeftNavigation");
    for (const char* name :
         {"打捞", "捕鱼", "种植", "净水", "制造", "医疗", "扩建", "防御", "探索"}) {
        SCOPED_TRACE(name);
        // The item is taken by its path directly under LeftNavigation, because Nav_探索 also exists
        // under specialBottom. The two differ in kind: the item here must be a Toggle, the one in
        // the table above a Button.
        Node* item = nav->FindPath(std::string("Nav_") + name);
        ASSERT_NE(item, nullptr);
        EXPECT_NE(item->GetComponent<engine::ui::Toggle>(), nullptr);
        EXPECT_NE(engine::ui::FindWidgetComponent<engine::ui::Text>(item, "Label"), nullptr);
        EXPECT_NE(engine::ui::FindWidgetComponent<engine::ui::Image>(item, "Icon"), nullptr);
    }

    Node* popup = hud.Load(MainHudPresenter::ResourceGainPopupPath);
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(engine::ui::FindWidgetComponent<engine::ui::Image>(popup, "ResourceIcon"), nullptr);
    EXPECT_NE(engine::ui::FindWidgetComponent<engine::ui::Text>(popup, "AmountText"), nullptr);
    Node* tip = hud.Load(MainHudPresenter::TipPopupPath);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->GetComponent<ui::views::TipPopupView>()->IsConfigured());
    Node* toast = hud.Load(MainHudPresenter::AchievementToastPath);
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->GetComponent<ui::views::AchievementUnlockToastView>()->IsConfigured());
    Node* shortage = hud.Load(MainHudPresenter::ResourceShortagePanelPath);
    ASSERT_NE(shortage, nullptr);
    EXPECT_TRUE(shortage->GetComponent<ui::views::ResourceShortagePanelView>()->IsConfigured());
    Node* event = hud.Load(MainHudAssetBuilder::EventPanelPath);
    ASSERT_NE(event, nullptr);
    auto* eventView = event->GetComponent<ui::views::EventPanelView>();
    ASSERT_NE(eventView, nullptr);
    EXPECT_TRUE(eventView->IsConfigured());
    Node* intro = hud.Load(MainHudPresenter::IntroStoryPanelPath);
    ASSERT_NE(intro, nullptr);
    auto* introView = intro->GetComponent<ui::views::IntroStoryPanelView>();
    ASSERT_NE(introView, nullptr);
    EXPECT_TRUE(introView->IsConfigured());
    // These two parts are asserted on their own, in addition to what IsConfigured reports for the
    // view.
    EXPECT_NE(introView->BackgroundImage(), nullptr);
    EXPECT_NE(introView->SeparatorText(), nullptr);

    // The explore panel's view finds all its parts, and each list template carries the view
    // of the item it is copied for.
    Node* explore = hud.Load(MainHudAssetBuilder::ExplorePanelPath);
    ASSERT_NE(explore, nullptr);
    auto* view = explore->GetComponent<ui::views::ExplorePanelView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsConfigured());
    EXPECT_NE(view->dungeonCardTemplate->GetComponent<ui::views::ExploreDungeonCardView>(),
              nullptr);
    EXPECT_NE(view->roomCardTemplate->GetComponent<ui::views::ExploreRoomCardView>(), nullptr);
    EXPECT_NE(view->floorDotTemplate->GetComponent<ui::views::ExploreFloorDotView>(), nullptr);
    EXPECT_NE(view->collectedRewardItemTemplate->GetComponent<ui::views::ExploreRewardItemView>(),
              nullptr);
    // For the template parts only presence is tested; which component they carry is left to the
    // view's own configuration check.
    for (const char* name : {"dungeonIcon", "dungeonNameText", "dungeonDescriptionText",
                             "dungeonFloorText", "dungeonLockIcon", "dungeonRequirementText"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(engine::ui::FindWidget(view->dungeonCardTemplate.Get(), name), nullptr);
    }
    for (const char* name : {"roomTypeIcon", "roomNameText", "roomDescriptionText",
                             "roomRewardPreviewContent", "roomPenaltyPreviewContent",
                             "roomEffectItemTemplate", "effectIcon", "effectAmountText"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(engine::ui::FindWidget(view->roomCardTemplate.Get(), name), nullptr);
    }
    for (const char* name : {"floorDotLocked", "floorDotCurrent", "floorDotCompleted"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(engine::ui::FindWidget(view->floorDotTemplate.Get(), name), nullptr);
    }
    // Walks the addresses of the view's icon fields, so a failure refers to the fields themselves.
    // An icon passes only if it is assigned and its texture loads; the message prints the resource
    // path of an assigned icon and nothing for an unassigned one, which tells the two failures
    // apart.
    for (auto* icon : {&view->defaultDungeonIcon, &view->resourceRoomIcon, &view->hazardRoomIcon,
                       &view->healingRoomIcon, &view->eventRoomIcon, &view->exitRoomIcon,
                       &view->finalRoomIcon}) {
        EXPECT_TRUE(*icon && (*icon)->GetTexture()) << (*icon ? (*icon)->ResourcePath() : "");
    }
    // Scene tabs carry a caption for either state.
    EXPECT_NE(engine::ui::FindWidgetComponent<engine::ui::Text>(
                  root, "SceneTabs/SceneTab_0/LabelSelected"),
              nullptr);
    Node* achievements = hud.Load(MainHudPresenter::AchievementPanelPath);
    ASSERT_NE(achievements, nullptr);
    EXPECT_TRUE(achievements->GetComponent<ui::views::AchievementPanelView>()->IsConfigured());
    // Every achievement category of the shipped content has its own icon in the panel.
    {
        // This view hides the explore panel's variable of the same name, and the braces around the
        // block keep it from reaching further.
        auto* view = achievements->GetComponent<ui::views::AchievementPanelView>();
        std::ifstream in(fs::path(KELPMOOR_ASSETS_DIR) /
                         "StreamingAssets/config/achievements.json");
        // With exceptions turned off, a missing or malformed file gives a discarded value, which
        // is not an object, so the assertion below reports it instead of a throw.
        const auto content = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(content.is_object());
        for (const auto& achievement : content["items"]) {
            const std::string category = achievement.value("category", "");
            SCOPED_TRACE(category);
            // The search goes from content to view: a category used by several achievements is
            // simply checked again, and an icon entry that no achievement uses goes unnoticed.
            const auto entry = std::find_if(view->categoryIcons.begin(), view->categoryIcons.end(),
                                            [&](const auto& e) { return e.category == category; });
            ASSERT_NE(entry, view->categoryIcons.end());
            ASSERT_NE(entry->sprite, nullptr);
            EXPECT_NE(entry->sprite->GetTexture(), nullptr);
            // Ties the category's name to the icon's file name: a category "x" must use
            // "Icons/Achievements/ach_x". Renaming a category in the content therefore means
            // renaming its picture and updating the panel.
            EXPECT_EQ(entry->sprite->ResourcePath(), "Icons/Achievements/ach_" + category);
        }
    }
    Node* privileges = hud.Load(MainHudPresenter::PrivilegePanelPath);
    ASSERT_NE(privileges, nullptr);
    auto* privilegeView = privileges->GetComponent<ui::views::PrivilegePanelView>();
    ASSERT_NE(privilegeView, nullptr);
    EXPECT_TRUE(privilegeView->IsConfigured());
    for (const auto* icon :
         {&privilegeView->defaultIcon, &privilegeView->outputIcon, &privilegeView->defenseIcon,
          &privilegeView->salvageIcon, &privilegeView->buildSpeedIcon, &privilegeView->exploreIcon,
          &privilegeView->foodSaveIcon, &privilegeView->expIcon, &privilegeView->hpIcon}) {
        EXPECT_TRUE(*icon && (*icon)->GetTexture()) << (*icon ? (*icon)->ResourcePath() : "");
    }
    Node* offline = hud.Load(MainHudPresenter::OfflineRewardPanelPath);
    ASSERT_NE(offline, nullptr);
    EXPECT_TRUE(offline->GetComponent<ui::views::OfflineRewardPanelView>()->IsConfigured());
    Node* failed = hud.Load(MainHudPresenter::FailedPanelPath);
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->GetComponent<ui::views::FailedPanelView>()->IsConfigured());

    // The energy panel: its close button and three cards of four texts and a button each.
    Node* energy = hud.Load(MainHudPresenter::EnergyPanelPath);
    ASSERT_NE(energy, nullptr);
    EXPECT_NE(engine::ui::FindWidgetComponent<engine::ui::Button>(energy, "closeButton"), nullptr);
    for (const char* card : {"adsCard_0", "adsCard_1", "adsCard_2"}) {
        SCOPED_TRACE(card);
        // The card is found first and its parts are searched from it, because the three cards use
        // the same part names; a search from the panel could be satisfied by another card's texts.
        Node* node = engine::ui::FindWidget(energy, card);
        ASSERT_NE(node, nullptr);
        for (const char* text : {"cardText_0", "statusText", "timeStatusText", "multiplierText"}) {
            SCOPED_TRACE(text);
            EXPECT_NE(engine::ui::FindWidgetComponent<engine::ui::Text>(node, text), nullptr);
        }
        EXPECT_NE(engine::ui::FindWidgetComponent<engine::ui::Button>(node, "adsBottom"), nullptr);
    }

    // The settings panel: everything under its dialog, the sliders inside their cards.
    Node* settings = hud.Load(MainHudPresenter::SettingsPanelPath);
    ASSERT_NE(settings, nullptr);
    Node* dialog = settings->FindPath("Dialog");
    ASSERT_NE(dialog, nullptr);
    // The sliders are looked up by exact path, so moving one out of its card fails, whereas the
    // texts and buttons below may sit anywhere under the dialog.
    for (const char* slider : {"musicCard/musicSlider", "sfxCard/sfxSlider"}) {
        SCOPED_TRACE(slider);
        ASSERT_NE(dialog->FindPath(slider), nullptr);
        EXPECT_NE(dialog->FindPath(slider)->GetComponent<engine::ui::Slider>(), nullptr);
    }
    for (const char* text : {"musicText", "sfxText", "saveText"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(engine::ui::FindWidgetComponent<engine::ui::Text>(dialog, text), nullptr);
    }
    for (const char* button : {"saveBtn", "closeButton"}) {
        SCOPED_TRACE(button);
        EXPECT_NE(engine::ui::FindWidgetComponent<engine::ui::Button>(dialog, button), nullptr);
    }
}

// ---------------------------------------------------------------- layout

struct Screen {
    // Used only as the trace label that tells which screen a failure belongs to.
    const char* name;
    int width;
    int height;
    Rect safeArea;  // bottom-left based; empty = the whole screen
};

// Portrait phones from 9:16 to 9:21, with and without a notch and rounded corners.
const std::vector<Screen> kScreens = {
    {"1080x2340", 1080, 2340, {}},
    {"540x1170", 540, 1170, {}},
    {"540x1170 notch preset", 540, 1170,
     engine::SafeAreaFor(engine::SafeAreaPreset::Notch, 540, 1170)},
    {"720x1280 (9:16)", 720, 1280, {}},
    {"1080x1920 (9:16)", 1080, 1920, {}},
    {"1080x2400 notch", 1080, 2400, {0, 48, 1080, 2252}},
    {"1080x2520 (9:21) notch", 1080, 2520, {0, 40, 1080, 2380}},
    {"1440x3200", 1440, 3200, {}},
};

// True only when the rectangles intersect by more than half a unit on both axes, so edges that
// touch or miss each other by rounding do not count. With a spanning x from 0 to 100, b starting
// at 99.6 gives 100.1 < 100 and no overlap, while b starting at 99 gives 99.5 < 100 and overlaps
// if y does too.
bool Overlap(const Rect& a, const Rect& b) {
    const float eps = 0.5f;
    return a.x + eps < b.x + b.width && b.x + eps < a.x + a.width && a.y + eps < b.y + b.height &&
           b.y + eps < a.y + a.height;
}

bool Inside(const Rect& inner, const Rect& outer) {
    const float eps = 0.5f;
    return inner.x + eps >= outer.x && inner.y + eps >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width + eps &&
           inner.y + inner.height <= outer.y + outer.height + eps;
}

// Formats a rectangle as x, y, width, height for failure messages.
std::string Describe(const Rect& r) {
    return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           ", " + std::to_string(r.height) + "]";
}

// Groups of nodes that share the screen side by side: none may overlap another of its group.
const std::vector<std::vector<const char*>> kSideBySide = {
    {"TopBar", "HUD_UpperArea", "StatusBar", "LeftNavigation", "specialBottom", "SceneTabs",
     "workBar", "BottomCards"},
    {"LeftNavigation", "specialBottom", "PirateStatusChip", "ProgressPanel"},
    {"ResourceChip_0", "ResourceChip_1", "ResourceChip_2", "ResourceChip_3", "ResourceChip_4",
     "ResourceChip_5", "ResourceChip_6", "ResourceChip_7", "ResourceChip_8", "ResourceChip_9",
     "HpBar", "dayTimePanel"},
    {"EnergyBotton", "FunctionBadge", "QuestPanel"},
    {"Nav_打捞", "Nav_捕鱼", "Nav_种植", "Nav_净水", "Nav_制造", "Nav_医疗", "Nav_扩建", "Nav_防御",
     "Nav_探索"},
    {"specialBottom/Nav_探索", "Nav_成就", "Nav_特权", "Nav_排行", "Nav_日志", "Nav_设置"},
    {"SceneTab_0", "SceneTab_1", "SceneTab_2"},
};

// Each screen starts from a new HudWorld, so no size or safe area carries over from the one
// before.
TEST(HudAssets, FitsEveryPortraitScreenWithFingerSizedTargetsAndNothingOverlapping) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        HudWorld hud(screen.width, screen.height);
        // A zero width stands for "no safe area given" and leaves the screen's own value alone.
        // The area is set before the HUD is loaded, so the fitter already finds it when it is
        // created.
        if (screen.safeArea.width > 0) {
            hud.world.GetScreen().safeArea = screen.safeArea;
        }
        Node* root = hud.LoadHud();
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->Name(), "MainHudOverlayPrototype");
        EXPECT_NE(root->GetComponent<ui::views::SafeAreaFitter>(), nullptr);
        // One frame is run before anything is measured; the scale and all rectangles below are
        // read after it.
        hud.world.Step(1.0f / 60.0f);
        // Screen pixels per canvas unit. Rectangles from ScreenRectFromTop are divided by it
        // before they are compared with authored sizes: at a scale of 0.5, a 48-pixel button is 96
        // canvas units.
        const float scale = hud.canvas->GetComponent<engine::ui::Canvas>()->Scale();
        // The screen table counts y from the bottom, the measured rectangles from the top, so y is
        // flipped. For 1080x2400 with {0, 48, 1080, 2252} the top edge is 2400 - 48 - 2252 = 100,
        // and the area runs from 100 down to 2352, leaving the 48 pixels at the bottom.
        const Rect safe =
            screen.safeArea.width > 0
                ? Rect(screen.safeArea.x,
                       static_cast<float>(screen.height) - screen.safeArea.y -
                           screen.safeArea.height,
                       screen.safeArea.width, screen.safeArea.height)
                : Rect(0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height));
        // A missing name is reported by a failure that carries it, and a default rectangle is
        // returned so that the remaining names are still checked.
        const auto rectOf = [&](const char* name) {
            Node* node = engine::ui::FindWidget(root, name);
            EXPECT_NE(node, nullptr) << name;
            return node ? engine::app::ScreenRectFromTop(hud.world, *node) : Rect();
        };

        // Everything on screen stays inside the safe area, hidden parts included.
        for (const auto& group : kSideBySide) {
            for (const char* name : group) {
                const Rect r = rectOf(name);
                EXPECT_TRUE(Inside(r, safe)) << name << " " << Describe(r);
            }
            // Starting j after i compares each pair once and never a node with itself: the first
            // group's eight names give 28 pairs. A new neighbour only has to be added to its group
            // to be checked against all the others.
            for (size_t i = 0; i < group.size(); ++i) {
                for (size_t j = i + 1; j < group.size(); ++j) {
                    EXPECT_FALSE(Overlap(rectOf(group[i]), rectOf(group[j])))
                        << group[i] << " " << Describe(rectOf(group[i])) << " and " << group[j]
                        << " " << Describe(rectOf(group[j]));
                }
            }
        }
        // Every control a finger hits is at least 96 canvas units each way.
        std::vector<Node*> controls;
        // Buttons and toggles are gathered into one list of nodes. A node holding both would
        // appear twice and raise the total asserted below.
        for (auto* b : root->GetComponentsInChildren<engine::ui::Button>(true)) {
            controls.push_back(b->GetNode());
        }
        for (auto* t : root->GetComponentsInChildren<engine::ui::Toggle>(true)) {
            controls.push_back(t->GetNode());
        }
        // Nine navigation items, seven utility buttons, energy, the quest box and its claim
        // button, the card template, in the explore panel its dungeon and room card templates and
        // the retreat button, and the two buttons each of the failure and offline reward panels,
        // the event panel's option card template, the battle panel's three buttons, the achievement
        // panel's close button, the privilege panel's close button and card template's unlock
        // button, and the info overlay's close button.
        ASSERT_EQ(controls.size(), 35u);
        // The exact count above guards this loop: a control that vanishes cannot slip by
        // unmeasured, and adding one means updating both the number and the list that explains it.
        for (Node* control : controls) {
            const Rect r = engine::app::ScreenRectFromTop(hud.world, *control);
            // The 0.01 absorbs rounding from dividing by the scale: 95.995 units still meets a
            // minimum of 96, 95.98 does not.
            EXPECT_GE(r.width / scale + 0.01f, MainHudAssetBuilder::MinTouchTarget)
                << control->PathFrom(root) << " " << Describe(r);
            EXPECT_GE(r.height / scale + 0.01f, MainHudAssetBuilder::MinTouchTarget)
                << control->PathFrom(root) << " " << Describe(r);
        }
        // Texts are large enough to read at arm's length, best fit never shrinking below it.
        for (auto* text : root->GetComponentsInChildren<engine::ui::Text>(true)) {
            // With best fit on, the text may be drawn as small as its minimum size, so that is the
            // value to judge; otherwise the font size is fixed.
            const int32_t smallest =
                text->resizeTextForBestFit ? text->resizeTextMinSize : text->fontSize;
            EXPECT_GE(smallest, MainHudAssetBuilder::MinTextSize)
                << text->GetNode()->PathFrom(root);
        }

        // The action area, from the scene tabs down, takes about 35-40 % of the height and shows
        // three whole job cards without scrolling.
        const Rect tabs = rectOf("SceneTabs");
        // Height from the top of the tabs to the bottom of the safe area, in pixels. On the
        // 1080x2400 notch screen the bottom is at 2352, so tabs starting at 1500 would give 852,
        // and 852 / 2252 is about 0.38, within the bounds. The share is of the safe height, not of
        // the whole screen.
        const float action = safe.y + safe.height - tabs.y;
        EXPECT_GE(action / safe.height, 0.34f);
        EXPECT_LE(action / safe.height, 0.42f);
        Node* card = engine::ui::FindWidget(root, "Card_0");
        ASSERT_NE(card, nullptr);
        const Rect viewport = rectOf("BottomCards");
        // Three cards have two gaps between them. The card's size is already in canvas units, so
        // only the viewport is divided by the scale.
        EXPECT_GE(viewport.height / scale + 0.01f,
                  3.0f * card->SizeDelta().y + 2.0f * MainHudAssetBuilder::CardSpacing)
            << Describe(viewport);
        EXPECT_LE(card->SizeDelta().x, viewport.width / scale + 0.01f) << Describe(viewport);
    }
}

// While "explore" is chosen, the explore panel takes the action area; the three rooms of a floor
// fit its room list whole, each a finger tall.
TEST(HudAssets, TheExplorePanelShowsAFloorsThreeRoomsWhole) {
    // Only the size of each screen is used here: the panel is loaded straight onto the canvas,
    // without the HUD loader, and the safe area is not applied.
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        HudWorld hud(screen.width, screen.height);
        Node* panel = hud.Load(MainHudAssetBuilder::ExplorePanelPath);
        ASSERT_NE(panel, nullptr);
        Node* run = panel->FindPath("explorationRunRoot");
        ASSERT_NE(run, nullptr);
        // Activated before the step, so that the frame is run with the room list showing and its
        // sizes can be read afterwards.
        run->SetActive(true);
        hud.world.Step(1.0f / 60.0f);
        const float scale = hud.canvas->GetComponent<engine::ui::Canvas>()->Scale();
        Node* list = run->FindPath("roomScrollView");
        Node* room = list ? list->FindPath("roomListContent/roomCardTemplate") : nullptr;
        ASSERT_NE(room, nullptr);
        // GetRect is compared with authored sizes as it is, in canvas units; only the
        // ScreenRectFromTop result further down has to be divided by the scale.
        const float roomHeight = room->GetRect().height;
        EXPECT_GE(roomHeight, MainHudAssetBuilder::MinTouchTarget);
        // Room for three cards and the two gaps between them: cards of 100 with a spacing of 10
        // would need a list at least 320 high.
        EXPECT_GE(list->GetRect().height + 0.01f,
                  3.0f * roomHeight + 2.0f * ui::views::ExplorePanelView::RoomListSpacing);
        const Rect r = engine::app::ScreenRectFromTop(hud.world, *panel);
        // A floor of 700 canvas units for the panel as a whole, so the rooms cannot be made to fit
        // while the panel around them shrinks.
        EXPECT_GE(r.height / scale, 700.0f) << Describe(r);
    }
}

}  // namespace
}  // namespace kelpmoor::testing

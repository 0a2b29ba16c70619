/*
 * Builds the game's boot and main scenes in code and supplies the component registry and picture
 * lists they rely on. Register fills the registry first, then hands the world one builder callback
 * per scene, so no node exists until a scene is loaded. The boot scene holds a camera and the
 * bootstrapper, which is given the main scene's name to go on to. The main scene holds a camera,
 * the sea, the HUD and the controller that later finds the first two roots by name and binds
 * presenters to them through the same registry.
 */
#include "kelpmoor/game/GameScenes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/Camera.h"
#include "engine/ui/Canvas.h"
#include "kelpmoor/game/Bootstrapper.h"
#include "kelpmoor/game/GameController.h"
#include "kelpmoor/game/LocalAdOverlay.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/presenters/SeaSceneStatePresenter.h"
#include "kelpmoor/ui/views/AchievementPanelView.h"
#include "kelpmoor/ui/views/AchievementUnlockToastView.h"
#include "kelpmoor/ui/views/ArtPaths.h"
#include "kelpmoor/ui/views/AudioVfxComponent.h"
#include "kelpmoor/ui/views/DayNightSkyController.h"
#include "kelpmoor/ui/views/EventPanelView.h"
#include "kelpmoor/ui/views/ExplorePanelView.h"
#include "kelpmoor/ui/views/FailedPanelView.h"
#include "kelpmoor/ui/views/GentleFloatGroup.h"
#include "kelpmoor/ui/views/IntroStoryPanelView.h"
#include "kelpmoor/ui/views/MainHudPrototypeBuilder.h"
#include "kelpmoor/ui/views/OfflineRewardPanelView.h"
#include "kelpmoor/ui/views/PrivilegePanelView.h"
#include "kelpmoor/ui/views/PrototypePrefabLoader.h"
#include "kelpmoor/ui/views/ResourceShortagePanelView.h"
#include "kelpmoor/ui/views/SafeAreaFitter.h"
#include "kelpmoor/ui/views/ScenePrototypeLoader.h"
#include "kelpmoor/ui/views/StartupGateView.h"
#include "kelpmoor/ui/views/TipPopupView.h"
#include "kelpmoor/ui/views/WaveDriftGroup.h"

namespace kelpmoor::core {

namespace views = ui::views;

namespace {

// Both scenes share this framing and differ only in clear colour: bytes 2, 8, 16 for the boot
// scene and 12, 70, 100 for the main one.
void CreateCamera(engine::World& world, engine::Color clearColor) {
    engine::Node* node = world.CreateNode("Main Camera");
    node->SetLocalPosition({GameScenes::CameraPosition.x, GameScenes::CameraPosition.y, -10.0f});
    auto* camera = node->AddComponent<engine::sprites::Camera>();
    camera->orthographicSize = GameScenes::CameraOrthographicSize;
    camera->backgroundColor = clearColor;
    camera->isMain = true;
}

void BuildBootScene(engine::World& world, GameScenes::Options options) {
    CreateCamera(world, engine::Color::FromBytes(2, 8, 16));
    // Built inactive so that the settings are in place before the sequence starts.
    engine::Node* node = world.CreateNode("Bootstrapper");
    node->SetActive(false);
    auto* bootstrapper = node->AddComponent<Bootstrapper>();
    bootstrapper->mainSceneName = GameScenes::MainSceneName;
    bootstrapper->enableTapTapComplianceGate = options.enableComplianceGate;
    bootstrapper->pictureWait = options.pictureWait;
    bootstrapper->picturesPending = options.picturesPending;
    node->SetActive(true);
}

// The ad overlay is made before the branch, so it exists with either HUD. The prefab's .json file
// being found is all that picks the authored HUD: the result of LoadHud is not looked at, so a
// file that is there but yields no instance does not lead to the placeholder.
void BuildHud(engine::World& world) {
    LocalAdOverlay::Create(world);
    if (engine::Resources::FindFile(GameScenes::HudPrefabPath, {".json"})) {
        GameScenes::LoadHud(world);
        return;
    }
    engine::Node* canvasNode = world.CreateUiNode("HudCanvas");
    // No authored HUD yet: the code-built placeholder, over the sprite sea scene instead of its
    // own flat-colour backdrop.
    canvasNode->AddComponent<views::MainHudPrototypeBuilder>();
    // Looked up only after the builder has been added, since the backdrop is part of what it
    // builds; when there is no such child, nothing is hidden.
    if (engine::Node* backdrop = canvasNode->FindPath("ScenePrototypeView")) {
        backdrop->SetActive(false);
    }
}

// The controller comes last because its Start looks for the scene and HUD roots by name. If the
// HUD root were not there yet, it would log one warning and search again on each Update until a
// presenter is bound.
void BuildMainScene(engine::World& world) {
    CreateCamera(world, engine::Color::FromBytes(12, 70, 100));  // the "SeaDeep" colour
    engine::Node* sea = world.CreateNode("SeaScene");
    sea->AddComponent<views::ScenePrototypeLoader>();
    BuildHud(world);
    world.CreateNode("GameController")->AddComponent<GameController>();
}

}  // namespace

engine::Node* GameScenes::CreateHudCanvas(engine::World& world) {
    engine::Node* canvasNode = world.CreateUiNode("HudCanvas");
    auto* canvas = canvasNode->AddComponent<engine::ui::Canvas>();
    canvas->scaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = views::MainHudPrototypeBuilder::UiReferenceResolution;
    // The midpoint weighs width and height alike, so neither alone sets the scale on a screen
    // whose shape differs from the reference.
    canvas->matchWidthOrHeight = 0.5f;
    return canvasNode;
}

engine::Node* GameScenes::LoadHud(engine::World& world) {
    engine::Node* canvasNode = CreateHudCanvas(world);
    // The instance is read as soon as AddComponent returns, so the loader must create it while it
    // is being added; if that moved to a later frame, callers would get null.
    return canvasNode->AddComponent<views::PrototypePrefabLoader>()->hudInstance.Get();
}

void GameScenes::RegisterComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<Bootstrapper>("Bootstrapper");
    registry.Register<GameController>("GameController");
    // Keyed by the interface's TypeName, not the class's own name: the controller's
    // FindOrAddBinding creates by that key when the node has no such component, then casts the
    // result to the interface. A class registered here must therefore implement it, or the binding
    // stays empty. The HUD and scene presenters below follow the same rule.
    registry.Register<AudioVfxComponent>(IAudioVfxBinding::TypeName);
    registry.Register<views::StartupGateView>("StartupGateView");
    registry.Register<views::MainHudPrototypeBuilder>("MainHudPrototypeBuilder");
    registry.Register<views::ScenePrototypeLoader>("ScenePrototypeLoader");
    registry.Register<views::PrototypePrefabLoader>("PrototypePrefabLoader");
    registry.Register<ui::presenters::MainHudPresenter>(IHudPresenter::TypeName);
    registry.Register<ui::presenters::SeaSceneStatePresenter>(IScenePresenter::TypeName);
    registry.Register<views::DayNightSkyController>("DayNightSkyController");
    registry.Register<views::GentleFloatGroup>("GentleFloatGroup");
    registry.Register<views::WaveDriftGroup>("WaveDriftGroup");
    registry.Register<views::SafeAreaFitter>("SafeAreaFitter");
    registry.Register<views::TipPopupView>("TipPopupView");
    registry.Register<views::ExplorePanelView>("ExplorePanelView");
    registry.Register<views::ExploreDungeonCardView>("ExploreDungeonCardView");
    registry.Register<views::ExploreRoomCardView>("ExploreRoomCardView");
    registry.Register<views::ExploreEffectItemView>("ExploreEffectItemView");
    registry.Register<views::ExploreRewardItemView>("ExploreRewardItemView");
    registry.Register<views::ExploreFloorDotView>("ExploreFloorDotView");
    registry.Register<views::AchievementUnlockToastView>("AchievementUnlockToastView");
    registry.Register<views::ResourceShortagePanelView>("ResourceShortagePanelView");
    registry.Register<views::IntroStoryPanelView>("IntroStoryPanelView");
    registry.Register<views::FailedPanelView>("FailedPanelView");
    registry.Register<views::AchievementPanelView>("AchievementPanelView");
    registry.Register<views::AchievementCardView>("AchievementCardView");
    registry.Register<views::PrivilegePanelView>("PrivilegePanelView");
    registry.Register<views::PrivilegeCardView>("PrivilegeCardView");
    registry.Register<LocalAdOverlay>("LocalAdOverlay");
    registry.Register<views::OfflineRewardPanelView>("OfflineRewardPanelView");
    registry.Register<views::OfflineRewardItemView>("OfflineRewardItemView");
    registry.Register<views::EventPanelView>("EventPanelView");
    registry.Register<views::EventOptionView>("EventOptionView");
    registry.Register<views::EventEffectItemView>("EventEffectItemView");
}

// Entries are folders, not single pictures. By the figures below, ten stages at 3 MB and eight
// sheets at 3.4 to 6.8 MB would take about 57 to 84 MB if all were held decoded.
std::vector<std::string> GameScenes::PicturesDecodedWhenAsked() {
    // Ten stages of the base (3 MB each decoded), of which one shows, and eight worker sheets
    // (3.4 to 6.8 MB), of which three or four may: the scene's presenter asks for those it shows
    // and may show next, and lets the others go. Decoding them all would also be some 360 ms a
    // start-up waits for needlessly on a phone's few fast cores.
    return {"Scene/Base/", "Scene/Worker/"};
}

// Mixes single resources, prefabs and whole folders, the last marked by a closing slash. Listing
// something here pays off only if it is asked for early: the controller calls DropPrefetched at
// the end of its first complete Update.
std::vector<std::string> GameScenes::PicturesAhead() {
    std::vector<std::string> paths = {
        views::StartupGateView::BackgroundResourcePath,
        views::StartupGateView::WhiteSquareResourcePath,
        views::ScenePrototypeLoader::CurrentScenePrefabPath, HudPrefabPath,
        // Loaded by the HUD's code when it binds, not named by its prefab.
        std::string(views::art::PrivilegeCardLocked),
        std::string(views::art::PrivilegeCardActivated), "Icons/Dungeons/", "Icons/Rooms/",
        "Icons/Achievements/", "Icons/Privileges/", "UI/Icons/"};
    // Panels the HUD's code instantiates as it binds (and soon after), parsed ahead.
    using Hud = ui::presenters::MainHudPresenter;
    // The intro's panel is asked for once the save shows whether the intro is still to come.
    for (const char* prefab :
         {Hud::SettingsPanelPath, Hud::EnergyPanelPath, Hud::TipPopupPath,
          Hud::ResourceShortagePanelPath, Hud::AchievementToastPath, Hud::ResourceGainPopupPath}) {
        paths.emplace_back(prefab);
    }
    // The HUD's panels, each a prefab of its own.
    for (const views::PanelPrefabEntry& panel : views::PrototypePrefabLoader::DefaultPanelPrefabs) {
        // Taken from the loader's own table, so a panel added there is listed here with no second
        // edit. Nothing removes duplicates if a path is also named above.
        paths.push_back(panel.resourcePath);
    }
    return paths;
}

void GameScenes::Register(engine::World& world, Options options) {
    RegisterComponents();
    // The options are captured by value because the callback runs when the scene loads, after this
    // call's parameter is gone; a reference would dangle.
    world.RegisterScene(BootSceneName, [options](engine::World& w) { BuildBootScene(w, options); });
    // Runs again on each load of the scene. The controller's replay and reload depend on this:
    // they reload the active scene to get a new controller whose replayRequested_ is false, so
    // saving resumes.
    world.RegisterScene(MainSceneName, [](engine::World& w) { BuildMainScene(w); });
}

}  // namespace kelpmoor::core

#pragma once

// The game's main screen as the HUD benchmarks build it: the camera, the sea scene and the
// authored HUD on its canvas, drawn offscreen as the game draws (scaled pictures filtered
// linearly, which lets the renderer keep their scaled copies).
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/sprites/Camera.h"
#include "kelpmoor/game/GameScenes.h"
#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/config/NewGame.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/views/ScenePrototypeLoader.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace kelpmoor::bench {

// The HUD's presenter, not yet bound; `renderer` draws the world at width × height pixels.
inline ui::presenters::MainHudPresenter* BuildHudScene(
    engine::World& world, std::unique_ptr<engine::render::Renderer>& renderer, int width,
    int height) {
    core::GameScenes::RegisterComponents();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    world.GetScreen().SetSize(width, height);
    renderer = engine::render::Renderer::CreateOffscreen(width, height);
    engine::Node* cameraNode = world.CreateNode("Main Camera");
    cameraNode->SetLocalPosition(
        {core::GameScenes::CameraPosition.x, core::GameScenes::CameraPosition.y, -10.0f});
    auto* camera = cameraNode->AddComponent<engine::sprites::Camera>();
    camera->orthographicSize = core::GameScenes::CameraOrthographicSize;
    camera->isMain = true;
    camera->backgroundColor = engine::Color::FromBytes(12, 70, 100);  // the game's "SeaDeep"
    world.CreateNode("SeaScene")->AddComponent<ui::views::ScenePrototypeLoader>();
    return core::GameScenes::LoadHud(world)->GetComponent<ui::presenters::MainHudPresenter>();
}

// A mid-game (day 24, base level 12) over the shipped configuration, its clock and draws fixed,
// and the HUD over it once Show is called. Frame is one frame as the game runs it.
struct MidGameHud {
    platform::LogCapture quiet;  // the panel diagnostics of every set-up stay out of the report
    runtime::services::ConfigRepository config{std::string(KELPMOOR_ASSETS_DIR) +
                                               "/StreamingAssets"};
    runtime::state::GameState state;
    platform::ManualClock clock;
    platform::SeededRandom random{3};
    std::unique_ptr<runtime::systems::GameplayRuntime> gameplay;
    engine::World world;
    std::unique_ptr<engine::render::Renderer> renderer;
    ui::presenters::MainHudPresenter* presenter = nullptr;

    explicit MidGameHud(std::optional<float> dayTimer = std::nullopt) {
        config.LoadAll();
        state = runtime::services::CreateNewGameState(config);
        state.survivalDays = 24;
        state.baseLevel = 12;
        if (dayTimer) {
            state.dayTimer = *dayTimer;
        }
        gameplay =
            std::make_unique<runtime::systems::GameplayRuntime>(config, state, clock, random);
    }
    void HalfFillStores() {
        for (auto it = state.resources.begin(); it != state.resources.end(); ++it) {
            it.value() = gameplay->GetResourceCapacity(it->first) / 2;
        }
    }
    void Show(int width, int height) {
        presenter = BuildHudScene(world, renderer, width, height);
        presenter->Bind(*gameplay);
    }
    void Frame(bool tick, float dt) {
        clock.AdvanceSeconds(dt);
        world.BeginFrame(dt);
        if (tick) {
            gameplay->Tick(dt);
        }
        presenter->Refresh();
        renderer->Render(world);
        world.EndFrame();
    }
};

}  // namespace kelpmoor::bench

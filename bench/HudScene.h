#pragma once

// The game's main screen as the HUD benchmarks build it: the camera, the sea scene and the
// authored HUD on its canvas, drawn offscreen as the game draws (scaled pictures filtered
// linearly, which lets the renderer keep their scaled copies).
#include <SDL.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/sprites/Camera.h"
#include "kelpmoor/game/GameScenes.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/views/ScenePrototypeLoader.h"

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

}  // namespace kelpmoor::bench

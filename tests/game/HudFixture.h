#pragma once

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "kelpmoor/game/GameScenes.h"

namespace kelpmoor::testing {

// The authored HUD on its canvas, loaded as the main scene loads it, in a world with the given
// screen size (the game's components registered). Returns the HUD's root node.
inline engine::Node* LoadHud(engine::World& world, int width = 1080, int height = 2340) {
    core::GameScenes::RegisterComponents();
    world.GetScreen().SetSize(width, height);
    return core::GameScenes::LoadHud(world);
}

}  // namespace kelpmoor::testing

#pragma once

#include <string>

#include "engine/core/World.h"

namespace kelpmoor::app {

// Puts a prefab on screen: under a canvas scaled like the game's screens (1080 × 2340, match
// 0.5) unless the prefab brings its own canvas. False with a message when it does not load.
bool ShowPrefab(engine::World& world, const std::string& prefab, std::string& error);

}  // namespace kelpmoor::app

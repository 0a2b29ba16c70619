#pragma once

#include "engine/core/Math.h"

namespace engine {
class Node;
}

namespace kelpmoor::ui::views {

// Builds the authored sea scene, "Prefabs/FunctionalModules/ArtShowcaseRoot", from the scene
// pictures: the sky with its day-night controller, the distant horizon, the sea with drifting
// wave strips, the shelter's base picture, the eight buildings on their rafts, the floating
// props, the worker and the gain anchor, with the sea scene presenter on the root. The authoring
// command saves the result; the game only loads the saved asset.
class ArtShowcaseSceneBuilder {
  public:
    static constexpr const char* RootName = "ArtShowcaseRoot";
    // Where the base picture stands; the worker, the gain anchor and the pirate ship are placed
    // from it.
    static constexpr engine::Vec2 BaseAnchor{0.0f, -0.2f};
    static constexpr float BaseScale = 0.42f;

    // Builds under `root` (which should not be active in the hierarchy, so that no component
    // runs and changes what is written). A picture that is missing is named all the same.
    static void BuildInto(engine::Node& root);
};

}  // namespace kelpmoor::ui::views

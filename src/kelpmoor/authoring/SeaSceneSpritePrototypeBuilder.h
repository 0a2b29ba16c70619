#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/sprites/Sprite.h"
#include "kelpmoor/ui/views/ArtPaths.h"

namespace kelpmoor::ui::views {

// An authoring tool: builds, under its own node, a block-out of the whole sea scene from one
// white square sprite (sky, sea, distant scenery, the shelter platforms and buildings,
// foreground props). While the game runs it does nothing (the shipped game does not carry it);
// `kelpmoor --author sea-scene` builds the block-out with BuildInto and saves it as the scene
// asset, and RebuildNow does the same under the component's own node.
class SeaSceneSpritePrototypeBuilder final : public engine::Component {
  public:
    static constexpr float PixelsPerUnit = 100.0f;
    static constexpr const char* SquareSpritePath = art::WhiteSquare.data();
    // Where the authoring command writes the block-out, and its root's name.
    static constexpr const char* BlockOutPrefabPath =
        "Prefabs/FunctionalModules/SeaSceneSpritePrototype";
    static constexpr const char* BlockOutRootName = "SeaSceneSpritePrototype";

    // Colour in bytes, as the block-out is written.
    struct Rgba {
        int r = 255;
        int g = 255;
        int b = 255;
        int a = 255;
    };

    const char* TypeName() const override { return "SeaSceneSpritePrototypeBuilder"; }

    std::shared_ptr<engine::Sprite> squareSprite;

    void RebuildNow();

    // The shipped white square, or an 8 × 8 white picture made on the spot.
    static std::shared_ptr<engine::Sprite> LoadSquareSprite();
    // Destroys the children of `root` and builds the block-out under it.
    static void BuildInto(engine::Node& root, const std::shared_ptr<engine::Sprite>& square);
    static Rgba Shade(Rgba color, float multiplier);
};

}  // namespace kelpmoor::ui::views

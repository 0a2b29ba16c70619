#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "kelpmoor/game/Bootstrapper.h"

namespace engine {
class Node;
class World;
}  // namespace engine

namespace kelpmoor::core {

// The two scenes of the game: the boot scene with the start-up sequence and the gate screen, and
// the main scene with the sea scene, the HUD and the game controller.
struct GameScenes {
    static constexpr const char* BootSceneName = "Boot";
    static constexpr const char* MainSceneName = "MainScene";
    static constexpr const char* HudPrefabPath = "Prefabs/UI/MainHudOverlayPrototype";
    // The camera frames the shelter and the sea around it on a portrait screen: about six
    // units across, the shelter in the band between the status line and the action area that
    // takes the lower part of the screen; below the sea the clear colour carries the deep-sea
    // colour on.
    static constexpr engine::Vec2 CameraPosition{0.0f, -1.0f};
    static constexpr float CameraOrthographicSize = 6.5f;

    struct Options {
        // Passed to the bootstrapper; off, the player enters as soon as the content is loaded.
        bool enableComplianceGate = true;
        // Passed to the bootstrapper: what entering waits for pictures still decoding ahead.
        Bootstrapper::PictureWait pictureWait = Bootstrapper::PictureWait::None;
        // Passed to the bootstrapper: empty, the engine says whether pictures still decode.
        std::function<bool()> picturesPending{};
    };

    // Registers the game's component types by name (prefabs and the controller's bindings use
    // the registry). Safe to call more than once.
    static void RegisterComponents();
    // What start-up draws, to decode ahead while it starts: the gate screen's pictures, the
    // intro story's background, the prefabs of the sea scene and the HUD, and the pictures the
    // HUD's code loads when it binds.
    static std::vector<std::string> PicturesAhead();
    // Folders of pictures decoded only when about to show (see
    // engine::Resources::DecodeWhenAsked); a save's own are decoded ahead by the start-up.
    static std::vector<std::string> PicturesDecodedWhenAsked();
    // The HUD's canvas, scaled from the reference resolution, matching width and height evenly.
    static engine::Node* CreateHudCanvas(engine::World& world);
    // The authored HUD loaded onto a new HUD canvas, as the main scene loads it; its root node
    // (null when the asset does not load).
    static engine::Node* LoadHud(engine::World& world);
    // Registers both scenes, boot first (build index 0).
    static void Register(engine::World& world, Options options);
};

}  // namespace kelpmoor::core

/*
 * Loads one prefab's JSON, from a file on disk or from the resources root, and instantiates it in
 * the given world beside a new camera. Nothing is created in the world until the JSON has been
 * read. The root's component list then decides whether the tree hangs under a preview canvas or
 * becomes a root of its own.
 */
#include "PrefabPreview.h"

#include <filesystem>
#include <fstream>

#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/Camera.h"
#include "engine/ui/Canvas.h"

namespace kelpmoor::app {

namespace fs = std::filesystem;

bool ShowPrefab(engine::World& world, const std::string& prefab, std::string& error) {
    std::optional<engine::prefab::Json> json;
    std::error_code ec;
    // A name ending in .json is taken as a file even if none exists, so the message speaks of a
    // file and not of the resources. The error code keeps a failed lookup from throwing.
    if (prefab.ends_with(".json") || fs::is_regular_file(prefab, ec)) {
        std::ifstream in(prefab, std::ios::binary);
        if (!in) {
            error = "prefab file '" + prefab + "' cannot be read";
            return false;
        }
        // With exceptions off, a syntax error comes back as a discarded value.
        auto parsed = engine::prefab::Json::parse(in, nullptr, false);
        if (parsed.is_discarded()) {
            error = "prefab file '" + prefab + "' is not valid JSON";
            return false;
        }
        json = std::move(parsed);
    } else {
        json = engine::Resources::LoadJson(prefab);
        if (!json) {
            error = "prefab '" + prefab + "' not found under " + engine::Resources::Root().string();
            return false;
        }
    }
    bool ownCanvas = false;
    // Only the root's own components count: a Canvas deeper in the tree still gets the preview
    // canvas above it.
    if (json->is_object() && json->contains("components") && (*json)["components"].is_array()) {
        for (const auto& c : (*json)["components"]) {
            ownCanvas = ownCanvas || (c.is_object() && c.value("type", "") == "Canvas");
        }
    }
    engine::Node* camera = world.CreateNode("Main Camera");
    camera->AddComponent<engine::sprites::Camera>()->backgroundColor =
        engine::Color::FromBytes(24, 28, 34);
    engine::Node* parent = nullptr;
    if (!ownCanvas) {
        parent = world.CreateUiNode("PreviewCanvas");
        auto* canvas = parent->AddComponent<engine::ui::Canvas>();
        canvas->scaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = {1080.0f, 2340.0f};
        canvas->matchWidthOrHeight = 0.5f;
    }
    if (!engine::prefab::Instantiate(world, *json, parent, prefab)) {
        error = "prefab '" + prefab + "' is not a node tree";
        // The parent is null when the prefab brought its own canvas.
        if (parent) {
            parent->DestroyImmediate();
        }
        return false;
    }
    return true;
}

}  // namespace kelpmoor::app

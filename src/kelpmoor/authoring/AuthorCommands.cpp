/*
 * Turns an authoring verb into prefab files on disk. Each verb builds its node tree in a local
 * engine::World, which lasts only for the call, and hands the root to engine::prefab::Save. The
 * two scene verbs first make sure the white square picture exists and then write one prefab, while
 * the HUD verb writes a whole set under one folder. A failed save ends the command with false, and
 * files written before it stay on disk.
 */
#include "kelpmoor/authoring/AuthorCommands.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "kelpmoor/authoring/ArtShowcaseSceneBuilder.h"
#include "kelpmoor/authoring/MainHudAssetBuilder.h"
#include "kelpmoor/authoring/SeaSceneSpritePrototypeBuilder.h"
#include "kelpmoor/ui/views/ScenePrototypeLoader.h"

namespace kelpmoor::authoring {

namespace fs = std::filesystem;
namespace views = ui::views;

namespace {

// The white square every flat panel and block-out sprite is tinted from.
bool EnsureWhiteSquare(std::string& error) {
    const char* path = views::SeaSceneSpritePrototypeBuilder::SquareSpritePath;
    // A picture already there is kept as it is, so repeated runs do not overwrite it.
    if (engine::Resources::FindFile(path, {".png"})) {
        return true;
    }
    const fs::path file = engine::Resources::Root() / (std::string(path) + ".png");
    fs::create_directories(file.parent_path());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("cannot make the white square: ") + SDL_GetError();
        return false;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
    // The result is kept in a flag so that the surface is freed whether or not the save worked.
    const bool saved = IMG_SavePNG(surface, file.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved) {
        error = "cannot write " + file.string();
        return false;
    }
    std::printf("wrote %s\n", file.string().c_str());
    return true;
}

// Shared last step of both scene verbs. Folder errors go into ec rather than being thrown, and are
// left for the save to report.
bool WriteScenePrefab(engine::Node& root, const fs::path& out) {
    std::error_code ec;
    // A bare name such as "scene.json" has no parent path, so there is no folder to create.
    if (out.has_parent_path()) {
        fs::create_directories(out.parent_path(), ec);
    }
    if (!engine::prefab::Save(root, out)) {
        std::fprintf(stderr, "kelpmoor: cannot write %s\n", out.string().c_str());
        return false;
    }
    std::printf("wrote %s\n", out.string().c_str());
    return true;
}

bool AuthorSeaScene(const std::string& given) {
    std::string error;
    if (!EnsureWhiteSquare(error)) {
        std::fprintf(stderr, "kelpmoor: %s\n", error.c_str());
        return false;
    }
    using Builder = views::SeaSceneSpritePrototypeBuilder;
    // The constant carries no extension, so ".json" is added to it; a path given by the caller is
    // used exactly as it stands.
    const fs::path out = given.empty() ? engine::Resources::Root() /
                                             (std::string(Builder::BlockOutPrefabPath) + ".json")
                                       : fs::path(given);
    engine::World world;
    engine::Node* root = world.CreateNode(Builder::BlockOutRootName);
    // The sprite is loaded only now because the square may have been written just above.
    Builder::BuildInto(*root, Builder::LoadSquareSprite());
    return WriteScenePrefab(*root, out);
}

bool AuthorArtScene(const std::string& given) {
    std::string error;
    if (!EnsureWhiteSquare(error)) {
        std::fprintf(stderr, "kelpmoor: %s\n", error.c_str());
        return false;
    }
    const fs::path out =
        given.empty()
            ? engine::Resources::Root() /
                  (std::string(views::ScenePrototypeLoader::CurrentScenePrefabPath) + ".json")
            : fs::path(given);
    engine::World world;
    // Built under an inactive holder so that no component runs before the tree is written.
    engine::Node* holder = world.CreateNode("Authoring");
    holder->SetActive(false);
    engine::Node* root = world.CreateNode(views::ArtShowcaseSceneBuilder::RootName, holder);
    views::ArtShowcaseSceneBuilder::BuildInto(*root);
    return WriteScenePrefab(*root, out);
}

// Here the argument is a folder, not a file as in the scene verbs: given "out", the HUD goes to
// "out/Prefabs/UI/MainHudOverlayPrototype.json".
bool AuthorMainHud(const std::string& given) {
    const fs::path root = given.empty() ? engine::Resources::Root() : fs::path(given);
    engine::World world;
    // The whole set is built before the first file is written.
    for (const auto& asset : views::MainHudAssetBuilder::BuildAll(world)) {
        const fs::path file = root / (asset.path + ".json");
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (!engine::prefab::Save(*asset.root, file)) {
            std::fprintf(stderr, "kelpmoor: cannot write %s\n", file.string().c_str());
            return false;
        }
        std::printf("wrote %s\n", file.string().c_str());
    }
    return true;
}

}  // namespace

// An empty out selects the default place under the resources folder. A verb that matches neither
// test builds the block-out scene.
bool Author(std::string_view verb, const std::string& out) {
    if (verb == "main-hud") {
        return AuthorMainHud(out);
    }
    if (verb == "art-scene") {
        return AuthorArtScene(out);
    }
    return AuthorSeaScene(out);
}

void RegisterComponents() {
    engine::ComponentRegistry::Instance().Register<views::SeaSceneSpritePrototypeBuilder>(
        "SeaSceneSpritePrototypeBuilder");
}

}  // namespace kelpmoor::authoring

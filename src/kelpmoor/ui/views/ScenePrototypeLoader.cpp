/*
 * Provides one scene root, once, on the first Awake: an existing child if there is one, else the
 * resolved prefab, else an empty node. Each of these paths leaves sceneInstance set.
 */
#include "kelpmoor/ui/views/ScenePrototypeLoader.h"

#include <array>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "kelpmoor/ui/views/SceneAssetPaths.h"
#include "platform/Log.h"

namespace kelpmoor::ui::views {

void ScenePrototypeLoader::VisitFields(engine::FieldVisitor& v) {
    v.RefField("parentOverride", parentOverride, &engine::PickRef<engine::Node>);
    v.Field("scenePrefabPath", scenePrefabPath);
}

void ScenePrototypeLoader::Awake() {
    if (!loaded_) {
        loaded_ = true;
        Load();
    }
}

std::string ScenePrototypeLoader::ResolveScenePrefabPath(const std::string& configured) {
    // A blank path and these two map to the current scene prefab. Any other path is returned
    // unchanged, even if no such file exists.
    if (IsBlank(configured) || configured == "Prefabs/SceneActors/SeaSceneSpritePrototype" ||
        configured == "Prefabs/SceneActors/ArtShowcaseRoot") {
        return CurrentScenePrefabPath;
    }
    return configured;
}

void ScenePrototypeLoader::Load() {
    const std::string path = ResolveScenePrefabPath(scenePrefabPath);
    engine::Node* parent = parentOverride ? parentOverride.Get() : GetNode();

    static constexpr std::array<const char*, 3> kExistingNames = {
        "SeaScenePrototype", "SeaSceneSpritePrototype", "ArtShowcaseRoot"};
    // Only direct children are checked, and the first match in child order wins. It keeps its own
    // transform, because the return comes before the reset below.
    for (engine::Node* child : parent->Children()) {
        for (const char* name : kExistingNames) {
            if (child->Name() == name) {
                sceneInstance = child;
                return;
            }
        }
    }

    engine::World& world = *GetWorld();
    engine::Node* instance = nullptr;
    if (engine::Resources::FindFile(path, {".json"})) {
        instance = engine::prefab::InstantiateResource(world, path, parent);
    }
    if (!instance) {
        platform::LogWarning("Scene prefab not found at Resources/" + path +
                             ". Keeping fallback empty node.");
        sceneInstance = world.CreateNode(FallbackRootName, parent);
        return;
    }
    // Places the new root at the parent's origin, unrotated and at scale one, whatever transform
    // the asset stored.
    instance->SetLocalPosition({0, 0, 0});
    instance->SetLocalRotation(0.0f);
    instance->SetLocalScale({1, 1, 1});
    sceneInstance = instance;
}

}  // namespace kelpmoor::ui::views

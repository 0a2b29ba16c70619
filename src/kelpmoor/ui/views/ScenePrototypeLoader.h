#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace kelpmoor::ui::views {

// Puts the sea scene in the main scene: the authored scene asset, or the copy the scene already
// holds, or an empty "ArtShowcaseRoot" when the asset is missing.
class ScenePrototypeLoader final : public engine::Component {
  public:
    static constexpr const char* CurrentScenePrefabPath =
        "Prefabs/FunctionalModules/ArtShowcaseRoot";
    static constexpr const char* FallbackRootName = "ArtShowcaseRoot";

    const char* TypeName() const override { return "ScenePrototypeLoader"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    // The path actually loaded for a configured one: blank and retired paths become the current
    // one.
    static std::string ResolveScenePrefabPath(const std::string& configured);

    engine::Ref<engine::Node> parentOverride;
    std::string scenePrefabPath = CurrentScenePrefabPath;
    engine::Ref<engine::Node> sceneInstance;

  private:
    void Load();
    bool loaded_ = false;
};

}  // namespace kelpmoor::ui::views

/*
 * Builds the HUD once, on the first Awake, under parentOverride or else the loader's own node.
 * LoadHud must come first, because it sets hudInstance on both its normal and its fallback path
 * and the later steps use that node without a check. The panels come before the font and icon
 * passes, which walk the HUD's subtree and so reach the panels as well.
 */
#include "kelpmoor/ui/views/PrototypePrefabLoader.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kelpmoor/ui/views/SceneAssetPaths.h"
#include "platform/Log.h"

namespace kelpmoor::ui::views {

// Used when panelPrefabs is empty. The first string locates the asset and the second becomes the
// node's name, so HUD_enevtPanel ends up in the scene as "EventPanel". The path's spelling
// matters: an entry whose asset is not found is skipped.
const std::vector<PanelPrefabEntry> PrototypePrefabLoader::DefaultPanelPrefabs = {
    {"Prefabs/FunctionalModules/UI/Panels/HUD_ExplorePanel", "ExplorePanel"},
    {"Prefabs/FunctionalModules/UI/Panels/HUD_AchievementPanel", "AchievementPanel"},
    {"Prefabs/FunctionalModules/UI/Panels/HUD_privilegePanel", "PrivilegePanel"},
    {"Prefabs/FunctionalModules/UI/Panels/HUD_FailedPanel", "FailedPanel"},
    {"Prefabs/FunctionalModules/UI/Panels/HUD_PiratePanel", "PiratePanel"},
    {"Prefabs/FunctionalModules/UI/Panels/HUD_enevtPanel", "EventPanel"},
    {"Prefabs/FunctionalModules/UI/Panels/HUD_OfflineRewardPanel", "OfflineRewardPanel"},
};

namespace {

bool AssetExists(const std::string& path) {
    return engine::Resources::FindFile(path, {".json"}).has_value();
}

// Compares squared lengths, so 1e-10 means the points lie less than 0.00001 apart. This absorbs
// float rounding in stored anchors.
bool Near(engine::Vec2 a, engine::Vec2 b) {
    return (a - b).SqrLength() < 1e-10f;
}

}  // namespace

void PrototypePrefabLoader::VisitFields(engine::FieldVisitor& v) {
    v.RefField("parentOverride", parentOverride, &engine::PickRef<engine::Node>);
    v.Field("hudPrefabPath", hudPrefabPath);
}

void PrototypePrefabLoader::Awake() {
    // The flag is set before Load runs, so a repeated Awake cannot build a second HUD.
    if (!loaded_) {
        loaded_ = true;
        Load();
    }
}

void PrototypePrefabLoader::Load() {
    engine::Node* parent = parentOverride ? parentOverride.Get() : GetNode();
    LoadHud(*parent);
    engine::Node* hud = hudInstance.Get();
    // Notched screens: the safe-area fitter keeps the HUD inside the free part of the screen.
    bool hasFitter = false;
    for (const auto& component : hud->Components()) {
        hasFitter = hasFitter || std::string_view(component->TypeName()) == "SafeAreaFitter";
    }
    // A HUD that already carries a fitter keeps it with its own settings. If the registry returns
    // nothing for the name, the HUD goes on without one.
    if (!hasFitter) {
        if (auto fitter = engine::ComponentRegistry::Instance().Create("SafeAreaFitter")) {
            hud->Attach(std::move(fitter));
        }
    }
    LoadPanels();
    ApplyFont();
    HideMissingIcons();
}

// An icon keeps its picture's aspect; one whose picture is not shipped would otherwise draw as
// a white square. Whoever gives it a picture later enables it again.
void PrototypePrefabLoader::HideMissingIcons() {
    for (auto* image : hudInstance->GetComponentsInChildren<engine::ui::Image>(true)) {
        if (image->preserveAspect && !image->sprite) {
            image->SetEnabled(false);
        }
    }
}

void PrototypePrefabLoader::LoadHud(engine::Node& parent) {
    for (engine::Node* child : parent.Children()) {
        if (child->Name() == "HudOverlayView" || child->Name() == "MainHudOverlayPrototype") {
            child->DestroyImmediate();
        }
    }
    engine::World& world = *GetWorld();
    engine::Node* instance = nullptr;
    if (AssetExists(hudPrefabPath)) {
        instance = engine::prefab::InstantiateResource(world, hudPrefabPath, &parent);
    }
    // Covers both a missing asset and an instantiation that returned null. The empty node fills
    // the parent and still serves as the root for the panels.
    if (!instance) {
        platform::LogWarning("Prefab not found at Resources/" + hudPrefabPath +
                             ". Keeping fallback empty node.");
        engine::Node* fallback = world.CreateUiNode(FallbackRootName, &parent);
        fallback->Stretch();
        hudInstance = fallback;
        return;
    }
    // Only a root anchored from (0,0) to (1,1) is normalised, so that it fills the parent exactly
    // with no leftover offset, scale or rotation. A root with other anchors keeps its authored
    // layout.
    if (instance->IsUi() && Near(instance->AnchorMin(), {0, 0}) &&
        Near(instance->AnchorMax(), {1, 1})) {
        engine::RectLayout layout;
        layout.anchorMin = {0, 0};
        layout.anchorMax = {1, 1};
        layout.pivot = {0.5f, 0.5f};
        layout.offsetMin = {0, 0};
        layout.offsetMax = {0, 0};
        instance->SetLayout(layout);
        instance->SetLocalScale({1, 1, 1});
        instance->SetLocalRotation(0.0f);
    }
    hudInstance = instance;
}

void PrototypePrefabLoader::LoadPanels() {
    engine::Node* hud = hudInstance.Get();
    engine::Node* self = GetNode();
    const auto& entries = panelPrefabs.empty() ? DefaultPanelPrefabs : panelPrefabs;
    for (const PanelPrefabEntry& entry : entries) {
        // The asset test comes before the search, so an entry without its asset is skipped even if
        // a matching node is already in the scene.
        if (IsBlank(entry.instanceName) || IsBlank(entry.resourcePath) ||
            !AssetExists(entry.resourcePath)) {
            continue;
        }
        const std::string assetName = AssetNameOf(entry.resourcePath);
        // An existing panel is reused before a new one is made. For HUD_FailedPanel the search
        // tries "FailedPanel" and then "HUD_FailedPanel" in the HUD, then both names again under
        // the loader.
        engine::Node* panel = hud->FindDepthFirst(entry.instanceName);
        if (!panel) {
            panel = hud->FindDepthFirst(assetName);
        }
        if (!panel) {
            panel = self->FindDepthFirst(entry.instanceName);
        }
        if (!panel) {
            panel = self->FindDepthFirst(assetName);
        }
        // An entry may carry the HUD root's own name; going on would rename and hide the whole
        // HUD.
        if (panel == hud) {
            continue;
        }
        if (panel) {
            // A panel found outside the HUD is moved in, so that it belongs to the subtree the
            // font and icon passes cover.
            if (!panel->IsDescendantOf(hud)) {
                panel->SetParent(hud);
            }
        } else {
            panel = engine::prefab::InstantiateResource(*GetWorld(), entry.resourcePath, hud);
            if (!panel) {
                continue;
            }
        }
        // Reused and new panels both end with the entry's name and hidden, whatever state they
        // were found in.
        panel->SetName(entry.instanceName);
        panel->SetActive(false);
    }
}

void PrototypePrefabLoader::ApplyFont() {
    // The chosen value replaces the font of each text found, including one authored in the asset.
    runtimeFont = engine::Resources::FindFont(UiFontPath) ? UiFontPath : "";
    for (engine::ui::Text* text : hudInstance->GetComponentsInChildren<engine::ui::Text>(true)) {
        text->font = runtimeFont;
    }
}

}  // namespace kelpmoor::ui::views

#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace kelpmoor::ui::views {

struct PanelPrefabEntry {
    std::string resourcePath;
    std::string instanceName;
};

// Puts the HUD in the main scene: the authored HUD asset (or an empty "HudOverlayView"), the
// panel assets inside it, hidden, and one UI font on every text.
class PrototypePrefabLoader final : public engine::Component {
  public:
    static constexpr const char* DefaultHudPrefabPath = "Prefabs/UI/MainHudOverlayPrototype";
    static constexpr const char* FallbackRootName = "HudOverlayView";
    static constexpr const char* UiFontPath = "Fonts/KelpmoorUIFont";
    static const std::vector<PanelPrefabEntry> DefaultPanelPrefabs;

    const char* TypeName() const override { return "PrototypePrefabLoader"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    engine::Ref<engine::Node> parentOverride;
    std::string hudPrefabPath = DefaultHudPrefabPath;
    // Empty: the default panels.
    std::vector<PanelPrefabEntry> panelPrefabs;
    engine::Ref<engine::Node> hudInstance;
    // Resource path of the font set on every text ("" is the engine's UI font fallback).
    std::string runtimeFont;

  private:
    void Load();
    void LoadHud(engine::Node& parent);
    void LoadPanels();
    void ApplyFont();
    void HideMissingIcons();
    bool loaded_ = false;
};

}  // namespace kelpmoor::ui::views

#pragma once

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kelpmoor::ui::views {

// Builds, entirely in code, a placeholder main screen on its canvas: a flat-colour sea with a
// schematic shelter island ("ScenePrototypeView") and above it the HUD overlay
// ("HudOverlayView") with the node names the HUD presenter looks for. It carries no panel view
// components, so only the plain widgets can be driven.
class MainHudPrototypeBuilder final : public engine::Component {
  public:
    static constexpr engine::Vec2 UiReferenceResolution{1080.0f, 2340.0f};
    static constexpr const char* BuiltLog = "Main HUD 原型已构建";
    static const std::array<const char*, 9> navItems;
    static const std::array<const char*, 5> resourceLabels;
    static const std::array<const char*, 3> cardTitles;
    static const std::array<const char*, 3> cardSubtitles;

    const char* TypeName() const override { return "MainHudPrototypeBuilder"; }
    void Awake() override;

    // Replaces the whole tree under the component's node.
    void RebuildNow();

    // The icon character of a navigation item; "探" for any index outside the list.
    static const char* NavIconForIndex(int index);

    // Resource path of the font the labels use ("" is the engine's UI font, which falls back to
    // a system font with Chinese glyphs).
    std::string uiFont;

  private:
    void ConfigureCanvas();
    void BuildSceneBackdrop(engine::Node& view);
    void BuildHudOverlay(engine::Node& hud);
    void BuildTopBar(engine::Node& hud);
    void BuildNavigation(engine::Node& hud);
    void BuildBottomCards(engine::Node& hud);
    void BuildSpecialButtons(engine::Node& hud);
    void BuildFunctionBadge(engine::Node& hud);
    void BuildQuestPanel(engine::Node& hud);
    void BuildAchievementPanel(engine::Node& hud);
    void BuildPiratePanel(engine::Node& hud);
};

}  // namespace kelpmoor::ui::views

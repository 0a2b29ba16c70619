#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/sprites/Sprite.h"

namespace engine {
class Node;
class World;
}  // namespace engine

namespace kelpmoor::ui::views {

// Authors the HUD asset and the small HUD prefabs (gain popup, tip popup, achievement toast,
// resource shortage dialog) as node trees, which `kelpmoor --author main-hud` writes as
// prefabs. The HUD is laid out for a portrait phone at 1080 × 2340 and anchored to the edges,
// so it fits every portrait screen from 9:16 to 9:21: the top area hangs from the top edge, the
// bottom area stands on the bottom edge, and the two side columns stretch between them.
class MainHudAssetBuilder {
  public:
    struct Asset {
        // Resource path, without extension.
        std::string path;
        engine::Node* root = nullptr;
    };

    static constexpr const char* HudPath = "Prefabs/UI/MainHudOverlayPrototype";
    static constexpr const char* GainPopupPath =
        "Prefabs/FunctionalModules/UI/HUD_ResourceGainPopup";
    static constexpr const char* TipPopupPath = "Prefabs/FunctionalModules/UI/Panels/HUD_TipPopup";
    static constexpr const char* AchievementToastPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_AchievementToast";
    static constexpr const char* ShortagePanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_ResourceShortagePanel";
    static constexpr const char* ExplorePanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_ExplorePanel";
    static constexpr const char* PiratePanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_PiratePanel";
    static constexpr const char* EventPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_enevtPanel";
    static constexpr const char* IntroStoryPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_IntroStoryPanel";
    static constexpr const char* EnergyPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_energyPanel";
    static constexpr const char* AchievementPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_AchievementPanel";
    static constexpr const char* OfflineRewardPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_OfflineRewardPanel";
    static constexpr const char* FailedPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_FailedPanel";
    static constexpr const char* SettingsPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_settingsPanel";
    static constexpr const char* PrivilegePanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_privilegePanel";

    // Smallest size of anything the player taps, in canvas units.
    static constexpr float MinTouchTarget = 96.0f;
    // Smallest text size, in canvas units: 28 px on a 1080 × 2340 screen, which is 11 sp.
    static constexpr int32_t MinTextSize = 28;
    // Height of a job card and the gap between cards in the list.
    static constexpr float CardHeight = 170.0f;
    static constexpr float CardSpacing = 10.0f;
    // Height of a resource gain popup.
    static constexpr float GainPopupHeight = 64.0f;

    // Every asset, each built as a scene root of `world`.
    static std::vector<Asset> BuildAll(engine::World& world);

    static engine::Node* BuildHud(engine::World& world);
    static engine::Node* BuildGainPopup(engine::World& world);
    static engine::Node* BuildTipPopup(engine::World& world);
    static engine::Node* BuildAchievementToast(engine::World& world);
    static engine::Node* BuildShortagePanel(engine::World& world);
    static engine::Node* BuildExplorePanel(engine::World& world);
    static engine::Node* BuildIntroStoryPanel(engine::World& world);
    static engine::Node* BuildEnergyPanel(engine::World& world);
    static engine::Node* BuildSettingsPanel(engine::World& world);
    static engine::Node* BuildFailedPanel(engine::World& world);
    static engine::Node* BuildOfflineRewardPanel(engine::World& world);
    static engine::Node* BuildEventPanel(engine::World& world);
    static engine::Node* BuildPiratePanel(engine::World& world);
    static engine::Node* BuildAchievementPanel(engine::World& world);
    static engine::Node* BuildPrivilegePanel(engine::World& world);

    // A picture by resource path. When it is not drawn yet, a stand-in that carries only the
    // path, so the asset names it and loads it once it exists.
    static std::shared_ptr<engine::Sprite> Picture(std::string_view path);
};

}  // namespace kelpmoor::ui::views

/*
 * Holds the fixed ids, asset paths and timings of the HUD as compile-time constants, with no data
 * per instance. The presenter inherits the struct, so its methods use the names unqualified, as
 * the failure flow does with its panel path. Picture names and folders are taken from the art
 * tables instead of being written out again, so they change in one place.
 */
#pragma once

#include <array>

#include "kelpmoor/ui/views/ArtPaths.h"

namespace kelpmoor::ui::presenters {

// The HUD's fixed tables and the paths of the assets it copies in.
struct MainHudTables {
    // The size is written out: an entry added without raising it does not compile, and one removed
    // without lowering it leaves a null pointer at the end. The same goes for the resource ids
    // below.
    static constexpr std::array<const char*, 9> NavFunctionIds = {"salvage", "fishing", "plant",
                                                                  "purify",  "craft",   "medical",
                                                                  "expand",  "defense", "explore"};
    static constexpr std::array<const char*, 10> TopResourceIds = {
        "wood", "plastic", "metal", "food", "water", "rope", "cloth", "parts", "medicine", "tools"};
    // Picture names come from ArtPaths.h, which the art test checks.
    static constexpr const auto& WorkIconNamesByFunctionId = views::art::WorkIconNamesByFunctionId;
    static constexpr const auto& JobCardArtAliases = views::art::JobCardArtAliases;

    static constexpr const char* ResourceGainPopupPath =
        "Prefabs/FunctionalModules/UI/HUD_ResourceGainPopup";
    static constexpr const char* SettingsPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_settingsPanel";
    static constexpr const char* AchievementToastPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_AchievementToast";
    static constexpr const char* TipPopupPath = "Prefabs/FunctionalModules/UI/Panels/HUD_TipPopup";
    static constexpr const char* ResourceShortagePanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_ResourceShortagePanel";
    static constexpr const char* EnergyPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_energyPanel";
    static constexpr const char* AchievementPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_AchievementPanel";
    static constexpr const char* PrivilegePanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_privilegePanel";
    static constexpr const char* OfflineRewardPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_OfflineRewardPanel";
    static constexpr const char* FailedPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_FailedPanel";
    static constexpr const char* IntroStoryPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_IntroStoryPanel";
    // Taking data() drops the length, so the constant in ArtPaths.h has to be null-terminated, as
    // a plain string literal is; the two folders below depend on this too.
    static constexpr const char* IntroStoryBackgroundPath = views::art::IntroStoryBackground.data();
    static constexpr float IntroStoryOpeningDelay = 0.4f;
    // At this rate a character takes 0.1 s, so a line of twenty takes 2 s.
    static constexpr float IntroStoryCharsPerSecond = 10.0f;
    static constexpr const char* JobCardArtFolder = views::art::JobCardArtFolder.data();
    static constexpr const char* WorkIconFolder = views::art::WorkIconFolder.data();

    static constexpr const char* CenterSourceKey = "__center__";
    static constexpr float FeedbackSeconds = 4.0f;
};

}  // namespace kelpmoor::ui::presenters

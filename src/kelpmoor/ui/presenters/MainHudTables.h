#pragma once

#include <array>

namespace kelpmoor::ui::presenters {

// The HUD's fixed tables and the paths of the assets it copies in.
struct MainHudTables {
    static constexpr std::array<const char*, 9> NavFunctionIds = {"salvage", "fishing", "plant",
                                                                  "purify",  "craft",   "medical",
                                                                  "expand",  "defense", "explore"};
    static constexpr std::array<const char*, 10> TopResourceIds = {
        "wood", "plastic", "metal", "food", "water", "rope", "cloth", "parts", "medicine", "tools"};
    static constexpr std::array<std::array<const char*, 2>, 9> WorkIconNamesByFunctionId = {{
        {"salvage", "打捞"},
        {"fishing", "捕鱼"},
        {"plant", "种植"},
        {"purify", "净水"},
        {"craft", "制造"},
        {"medical", "医疗"},
        {"expand", "扩建"},
        {"defense", "防御"},
        {"explore", "探索"},
    }};
    static constexpr std::array<std::array<const char*, 2>, 7> JobCardArtAliases = {{
        {"收集塑料", "收集塑料瓶"},
        {"编织草席", "编制草席"},
        {"炭层净化", "碳层净化"},
        {"治疗创伤", "包扎伤口"},
        {"全面诊疗", "全面诊断"},
        {"建造庇护所", "建造仓库"},
        {"建瞭望塔", "建造瞭望台"},
    }};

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
    static constexpr const char* IntroStoryBackgroundPath = "Images/intro_story_bg";
    static constexpr float IntroStoryOpeningDelay = 0.4f;
    static constexpr float IntroStoryCharsPerSecond = 10.0f;
    static constexpr const char* JobCardArtFolder = "gongzuotupian";
    static constexpr const char* WorkIconFolder = "WorkIcons";

    static constexpr const char* CenterSourceKey = "__center__";
    static constexpr float FeedbackSeconds = 4.0f;
};

}  // namespace kelpmoor::ui::presenters

#pragma once

#include <string>

#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/presenters/MainHudWidgets.h"

namespace kelpmoor::runtime::services {
class LegacyAudioVfxService;
}

namespace kelpmoor::ui::presenters {

// The settings panel: music and effect volumes, saving the game now, carrying the game to
// another phone as a save code (export and import), closing.
class SettingsArea {
  public:
    explicit SettingsArea(HudContext& hud) : hud_(hud) {}

    // "56%": the volume clamped to 0..1, in whole percent, halves to even.
    static std::string FormatVolumePercent(float volume);

    void CacheSettingsPanel();
    void BindSettingsPanel();
    void OpenSettingsPanel();
    // Counts the save confirmation down in real seconds.
    void Update(float unscaledDeltaTime);
    void StopSettingsSaveFeedback();

    // A tap on "导入存档" checks the code and shows what it holds; a second within this many real
    // seconds imports it.
    static constexpr float ImportConfirmSeconds = 5.0f;
    static constexpr const char* ExportButtonText = "导出存档";
    static constexpr const char* ImportButtonText = "导入存档";
    static constexpr const char* ImportConfirmButtonText = "确认导入";

    const SettingsPanelWidget& Panel() const { return settingsPanel_; }
    bool IsVisible() const { return settingsPanelVisible_; }

  private:
    void CloseSettingsPanel();
    void SaveFromSettingsPanel();
    void SetVolumeFromSlider(bool music, float value);
    void RestoreSaveCaption();
    void EnsureSaveCodeButtons(engine::Node& dialog);
    void ExportSaveCode();
    void ImportSaveCode();
    void DisarmImport();
    runtime::services::LegacyAudioVfxService* FindAudioService();

    HudContext& hud_;
    SettingsPanelWidget settingsPanel_;
    bool settingsPanelVisible_ = false;
    bool warnedMissingSettingsPanelPrefab_ = false;
    runtime::services::LegacyAudioVfxService* settingsAudioService_ = nullptr;
    // Real seconds left on the "保存成功" caption; 0 when it is not showing.
    float settingsSaveFeedbackRemaining_ = 0.0f;
    Ref<engine::ui::Button> exportButton_;
    Ref<engine::ui::Button> importButton_;
    TextWidget importText_;
    // Real seconds left to confirm the checked code; 0 when none waits.
    float importConfirmRemaining_ = 0.0f;
};

}  // namespace kelpmoor::ui::presenters

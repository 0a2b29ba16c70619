// The settings panel: music and effects volumes applied live through the audio service (which
// keeps them in the preference store), a save button that confirms for two real seconds, and a
// close button. Its nodes are looked for from the scene root the HUD belongs to.
#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/SettingsArea.h"
#include "kelpmoor/ui/views/AudioVfxComponent.h"
#include "kelpmoor/util/Numbers.h"
#include "platform/Log.h"

namespace kelpmoor::ui::presenters {

namespace {

constexpr float kSaveFeedbackSeconds = 2.0f;
constexpr const char* kSaveFallbackCaption = "保存当前游戏进度";
constexpr const char* kMissingPrefabWarning =
    "Settings panel prefab not found at "
    "Resources/Prefabs/FunctionalModules/UI/Panels/HUD_settingsPanel.prefab.";

engine::Node* TopMost(engine::Node* node) {
    while (node && node->Parent()) {
        node = node->Parent();
    }
    return node;
}

}  // namespace

std::string SettingsArea::FormatVolumePercent(float volume) {
    const float percent = std::clamp(volume, 0.0f, 1.0f) * 100.0f;
    return fmt::format("{}%", util::RoundToInt(percent));
}

runtime::services::LegacyAudioVfxService* SettingsArea::FindAudioService() {
    if (settingsAudioService_) {
        return settingsAudioService_;
    }
    for (engine::Node* root : hud_.World()->Roots()) {
        for (auto* component : root->GetComponentsInChildren<core::AudioVfxComponent>(true)) {
            if (component->Service()) {
                settingsAudioService_ = component->Service();
                return settingsAudioService_;
            }
        }
    }
    return nullptr;
}

void SettingsArea::CacheSettingsPanel() {
    engine::Node* top = TopMost(hud_.Root());
    engine::Node* panel = engine::ui::FindWidget(top, "HUD_settingsPanel");
    if (!panel) {
        if (engine::Resources::FindFile(MainHudTables::SettingsPanelPath, {".json"})) {
            panel = engine::prefab::InstantiateResource(*hud_.World(),
                                                        MainHudTables::SettingsPanelPath, top);
        }
        if (panel) {
            panel->SetName("HUD_settingsPanel");
            hud_.ApplyUiFont(*panel);
        } else {
            hud_.ReportOnce(warnedMissingSettingsPanelPrefab_, kMissingPrefabWarning, true);
        }
    }
    settingsPanel_ = SettingsPanelWidget{};
    settingsPanelVisible_ = false;
    if (!panel) {
        return;
    }
    if (engine::Node* older = engine::ui::FindWidget(top, "settingsPanel");
        older && older != panel) {
        older->SetActive(false);
    }
    engine::Node* dialog = engine::ui::FindWidget(panel, "Dialog");
    engine::Node* from = dialog ? dialog : panel;
    settingsPanel_.root = panel;
    const auto slider = [from](const char* path, const char* name) {
        auto* found = engine::ui::FindWidgetComponent<engine::ui::Slider>(from, path);
        return found ? found : engine::ui::FindWidgetComponent<engine::ui::Slider>(from, name);
    };
    settingsPanel_.musicSlider = slider("musicCard/musicSlider", "musicSlider");
    settingsPanel_.musicText.text =
        engine::ui::FindWidgetComponent<engine::ui::Text>(from, "musicText");
    settingsPanel_.sfxSlider = slider("sfxCard/sfxSlider", "sfxSlider");
    settingsPanel_.sfxText.text =
        engine::ui::FindWidgetComponent<engine::ui::Text>(from, "sfxText");
    settingsPanel_.saveButton =
        engine::ui::EnsureTintButton(engine::ui::FindWidget(from, "saveBtn"));
    settingsPanel_.saveText.text =
        engine::ui::FindWidgetComponent<engine::ui::Text>(from, "saveText");
    settingsPanel_.closeButton =
        engine::ui::EnsureTintButton(engine::ui::FindWidget(from, "closeButton"));
    settingsAudioService_ = nullptr;
    FindAudioService();
    if (settingsPanel_.saveText) {
        settingsPanel_.saveDefaultText = settingsPanel_.saveText.text->text;
    }
    panel->SetActive(false);
}

void SettingsArea::BindSettingsPanel() {
    engine::ui::BindClick(settingsPanel_.closeButton.Get(), [this] { CloseSettingsPanel(); });
    engine::ui::BindClick(settingsPanel_.saveButton.Get(), [this] { SaveFromSettingsPanel(); });
    for (bool music : {true, false}) {
        if (auto* slider = (music ? settingsPanel_.musicSlider : settingsPanel_.sfxSlider).Get()) {
            slider->onValueChanged.RemoveAllListeners();
            slider->onValueChanged.AddListener(
                [this, music](float value) { SetVolumeFromSlider(music, value); });
        }
    }
}

void SettingsArea::OpenSettingsPanel() {
    if (!settingsPanel_.root) {
        CacheSettingsPanel();
        BindSettingsPanel();
    }
    engine::Node* panel = settingsPanel_.root.Get();
    if (!panel) {
        hud_.Feedback("设置面板未找到");
        return;
    }
    StopSettingsSaveFeedback();
    RestoreSaveCaption();
    auto* audio = FindAudioService();
    const auto sync = [](engine::ui::Slider* slider, const TextWidget& text, float volume) {
        if (slider) {
            slider->minValue = 0.0f;
            slider->maxValue = 1.0f;
            slider->wholeNumbers = false;
            slider->SetValueWithoutNotify(volume);
        }
        text.SetText(FormatVolumePercent(volume));
    };
    engine::ui::Slider* music = settingsPanel_.musicSlider.Get();
    engine::ui::Slider* sfx = settingsPanel_.sfxSlider.Get();
    const float musicVolume = audio   ? audio->BgmVolume()
                              : music ? std::clamp(music->Value(), 0.0f, 1.0f)
                                      : 0.55f;
    const float sfxVolume = audio ? audio->SfxVolume()
                            : sfx ? std::clamp(sfx->Value(), 0.0f, 1.0f)
                                  : 0.75f;
    sync(music, settingsPanel_.musicText, musicVolume);
    sync(sfx, settingsPanel_.sfxText, sfxVolume);
    settingsPanelVisible_ = true;
    panel->SetAsLastSibling();
    panel->SetActive(true);
}

void SettingsArea::SetVolumeFromSlider(bool music, float value) {
    const float volume = std::clamp(value, 0.0f, 1.0f);
    if (auto* audio = FindAudioService()) {
        if (music) {
            audio->SetBgmVolume(volume);
        } else {
            audio->SetSfxVolume(volume);
        }
    }
    (music ? settingsPanel_.musicText : settingsPanel_.sfxText)
        .SetText(FormatVolumePercent(volume));
}

void SettingsArea::SaveFromSettingsPanel() {
    const bool saved = !hud_.app || hud_.app->SaveNow(nullptr);
    if (!saved) {
        platform::LogWarning("Settings panel: the game could not be saved.");
    }
    if (hud_.app) {
        hud_.app->FlushPreferences();
    }
    StopSettingsSaveFeedback();
    // The caption tells the truth: a player who reads "saved" trusts the disk with the game.
    settingsPanel_.saveText.SetText(saved ? "保存成功" : "保存失败");
    settingsSaveFeedbackRemaining_ = kSaveFeedbackSeconds;
}

void SettingsArea::CloseSettingsPanel() {
    if (hud_.app) {
        hud_.app->FlushPreferences();
    }
    StopSettingsSaveFeedback();
    RestoreSaveCaption();
    settingsPanelVisible_ = false;
    if (engine::Node* panel = settingsPanel_.root.Get()) {
        panel->SetActive(false);
    }
}

void SettingsArea::RestoreSaveCaption() {
    settingsPanel_.saveText.SetText(settingsPanel_.saveDefaultText.empty()
                                        ? kSaveFallbackCaption
                                        : settingsPanel_.saveDefaultText);
}

void SettingsArea::StopSettingsSaveFeedback() {
    settingsSaveFeedbackRemaining_ = 0.0f;
}

void SettingsArea::Update(float unscaledDeltaTime) {
    if (settingsSaveFeedbackRemaining_ > 0.0f) {
        settingsSaveFeedbackRemaining_ -= unscaledDeltaTime;
        if (settingsSaveFeedbackRemaining_ <= 0.0f) {
            StopSettingsSaveFeedback();
            RestoreSaveCaption();
        }
    }
}

}  // namespace kelpmoor::ui::presenters

// The settings panel: music and effects volumes applied live through the audio service (which
// keeps them in the preference store), a save button that confirms for two real seconds, and a
// close button. Its nodes are looked for from the scene root the HUD belongs to. The two save
// code buttons are made here, above the save button, when the panel has none.
#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/SettingsArea.h"
#include "kelpmoor/ui/views/AudioVfxComponent.h"
#include "kelpmoor/ui/views/UiBuild.h"
#include "kelpmoor/util/Numbers.h"
#include "platform/Log.h"

namespace kelpmoor::ui::presenters {

namespace {

constexpr float kSaveFeedbackSeconds = 2.0f;
// Shown by RestoreSaveCaption when the panel's own save caption was empty or could not be read.
constexpr const char* kSaveFallbackCaption = "保存当前游戏进度";
constexpr const char* kMissingPrefabWarning =
    "Settings panel prefab not found at "
    "Resources/Prefabs/FunctionalModules/UI/Panels/HUD_settingsPanel.prefab.";

// Climbs to the node without a parent, so a panel placed beside the HUD, not under it, is found
// too. Null gives null.
engine::Node* TopMost(engine::Node* node) {
    while (node && node->Parent()) {
        node = node->Parent();
    }
    return node;
}

}  // namespace

// Out-of-range volumes are clamped before rounding, so 0.554 reads "55%" and 1.3 reads "100%".
std::string SettingsArea::FormatVolumePercent(float volume) {
    const float percent = std::clamp(volume, 0.0f, 1.0f) * 100.0f;
    return fmt::format("{}%", util::RoundToInt(percent));
}

// Remembers the first service found. A failed search is not remembered, so a service that appears
// later is picked up by the next call.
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

// Finds the panel or builds it from its prefab, gathers its widgets and leaves it hidden.
// BindSettingsPanel must follow, since the handles are replaced here and new buttons have no
// listeners yet.
void SettingsArea::CacheSettingsPanel() {
    engine::Node* top = TopMost(hud_.Root());
    engine::Node* panel = engine::ui::FindWidget(top, "HUD_settingsPanel");
    if (!panel) {
        if (engine::Resources::FindFile(MainHudTables::SettingsPanelPath, {".json"})) {
            panel = engine::prefab::InstantiateResource(*hud_.World(),
                                                        MainHudTables::SettingsPanelPath, top);
        }
        if (panel) {
            // The new node gets the name searched for above, so the next call finds it instead of
            // building another.
            panel->SetName("HUD_settingsPanel");
            hud_.ApplyUiFont(*panel);
        } else {
            hud_.ReportOnce(warnedMissingSettingsPanelPrefab_, kMissingPrefabWarning, true);
        }
    }
    // Cleared before the early return, so no widgets of an earlier panel remain when none is
    // found. The empty root makes OpenSettingsPanel try again next time.
    settingsPanel_ = SettingsPanelWidget{};
    settingsPanelVisible_ = false;
    if (!panel) {
        return;
    }
    // A panel under the other name is hidden, so that two settings panels do not show at once.
    if (engine::Node* older = engine::ui::FindWidget(top, "settingsPanel");
        older && older != panel) {
        older->SetActive(false);
    }
    engine::Node* dialog = engine::ui::FindWidget(panel, "Dialog");
    engine::Node* from = dialog ? dialog : panel;
    settingsPanel_.root = panel;
    // The path inside the card is tried first, then the bare name, which allows for panels laid
    // out without the cards.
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
    // The remembered service is dropped first, as FindAudioService would otherwise return it
    // without searching.
    settingsAudioService_ = nullptr;
    FindAudioService();
    // The caption is read here, before a save result can overwrite it; RestoreSaveCaption puts
    // this text back.
    if (settingsPanel_.saveText) {
        settingsPanel_.saveDefaultText = settingsPanel_.saveText.text->text;
    }
    EnsureSaveCodeButtons(*from);
    panel->SetActive(false);
}

// Two half-width buttons between the volume cards and the save button, in the save button's
// colours.
void SettingsArea::EnsureSaveCodeButtons(engine::Node& dialog) {
    namespace build = views::build;
    // Handles and countdown start afresh with each panel, so a confirmation begun on an earlier
    // one cannot carry over.
    exportButton_ = {};
    importButton_ = {};
    importText_ = {};
    importConfirmRemaining_ = 0.0f;
    // Used only if the save button is missing or has no image to take the colour from.
    engine::Color fill = engine::Color::FromBytes(64, 170, 160);
    build::LabelStyle style;
    style.fontSize = 30;
    style.bold = true;
    if (engine::Node* save = engine::ui::FindWidget(&dialog, "saveBtn")) {
        if (auto* image = save->GetComponent<engine::ui::Image>()) {
            fill = image->color;
        }
    }
    if (settingsPanel_.saveText) {
        style.color = settingsPanel_.saveText.text->color;
    }
    // A button already in the dialog keeps its own layout and caption; only a missing one is
    // built. Running this again therefore adds no duplicates.
    const auto make = [&](const char* name, const char* textName, const char* caption,
                          float left) -> engine::ui::Button* {
        engine::Node* node = engine::ui::FindWidget(&dialog, name);
        if (!node) {
            auto* image = build::CreatePanel(
                dialog, name,
                build::Offset({0.5f, 0.0f}, {0.5f, 0.0f}, {left, 196.0f}, {left + 310.0f, 296.0f}),
                fill);
            image->raycastTarget = true;
            node = image->GetNode();
            build::CreateLabel(*node, textName, build::Offset({0, 0}, {1, 1}, {8, 4}, {-8, -4}),
                               caption, style);
            hud_.ApplyUiFont(*node);
        }
        return engine::ui::EnsureTintButton(node);
    };
    // Each button is 310 wide, so they span -320 to -10 and 10 to 320 around the centre, leaving a
    // gap of 20.
    exportButton_ = make("exportBtn", "exportText", ExportButtonText, -320.0f);
    importButton_ = make("importBtn", "importText", ImportButtonText, 10.0f);
    // Only the import caption is kept, because it changes while a confirmation is pending.
    importText_.text = engine::ui::FindWidgetComponent<engine::ui::Text>(&dialog, "importText");
}

void SettingsArea::BindSettingsPanel() {
    engine::ui::BindClick(settingsPanel_.closeButton.Get(), [this] { CloseSettingsPanel(); });
    engine::ui::BindClick(settingsPanel_.saveButton.Get(), [this] { SaveFromSettingsPanel(); });
    engine::ui::BindClick(exportButton_.Get(), [this] { ExportSaveCode(); });
    engine::ui::BindClick(importButton_.Get(), [this] { ImportSaveCode(); });
    for (bool music : {true, false}) {
        if (auto* slider = (music ? settingsPanel_.musicSlider : settingsPanel_.sfxSlider).Get()) {
            // Old listeners are removed first, so binding the same slider again does not set the
            // volume twice for one move.
            slider->onValueChanged.RemoveAllListeners();
            slider->onValueChanged.AddListener(
                [this, music](float value) { SetVolumeFromSlider(music, value); });
        }
    }
}

// The panel is found and bound on the first opening and again only if its root is gone. Leftover
// save messages and a pending import are cleared before it is shown.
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
    DisarmImport();
    auto* audio = FindAudioService();
    // The range is set before the value so that the volume lies on a 0 to 1 scale. The value is
    // set without notifying, since opening the panel must not send the volume back through
    // SetVolumeFromSlider.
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
    // The service's volume comes first, then the slider's present position, and the fixed number
    // only when there is neither.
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

// The label follows the slider even when no audio service is found.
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
    // Preferences are flushed whether or not the save succeeded, because the volumes are stored
    // apart from the game.
    if (hud_.app) {
        hud_.app->FlushPreferences();
    }
    StopSettingsSaveFeedback();
    // The caption tells the truth: a player who reads "saved" trusts the disk with the game.
    settingsPanel_.saveText.SetText(saved ? "保存成功" : "保存失败");
    // Update counts this down and then restores the caption. Saving again within that time starts
    // the full two seconds over.
    settingsSaveFeedbackRemaining_ = kSaveFeedbackSeconds;
}

void SettingsArea::ExportSaveCode() {
    // Exporting between the two import taps cancels the confirmation, so the next import tap
    // checks the code again.
    DisarmImport();
    hud_.Feedback(hud_.app ? hud_.app->ExportSaveCode() : "此版本不能导出存档");
}

// The first tap reads and checks the code and says what it holds; nothing changes until the
// second. The import itself keeps the current save aside and reloads through the app.
void SettingsArea::ImportSaveCode() {
    if (!hud_.app) {
        hud_.Feedback("此版本不能导入存档");
        return;
    }
    std::string message;
    // A running countdown is the only sign that the first tap was accepted.
    if (importConfirmRemaining_ > 0.0f) {
        // Disarmed before the import is tried, so after a failure the player has to start again
        // with a fresh check.
        DisarmImport();
        if (!hud_.app->ImportCheckedSaveCode(message)) {
            hud_.Feedback(message);
        }
        // On success the scene is being reloaded: this HUD is on its way out.
        return;
    }
    // A code that fails the check shows its reason and arms nothing, so the next tap is a first
    // tap again.
    if (!hud_.app->CheckSaveCodeToImport(message)) {
        hud_.Feedback(message);
        return;
    }
    hud_.Feedback(message + "。再点一次「导入存档」替换当前游戏");
    importText_.SetText(ImportConfirmButtonText);
    importConfirmRemaining_ = ImportConfirmSeconds;
}

// Countdown and caption are reset together, so the button does not ask for a confirmation that is
// no longer pending.
void SettingsArea::DisarmImport() {
    importConfirmRemaining_ = 0.0f;
    importText_.SetText(ImportButtonText);
}

// Slider moves have already been applied, so closing only flushes them to storage. The panel is
// hidden, not destroyed, and the next opening reuses its widgets and listeners.
void SettingsArea::CloseSettingsPanel() {
    if (hud_.app) {
        hud_.app->FlushPreferences();
    }
    DisarmImport();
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

// Stops the countdown but leaves the caption alone: SaveFromSettingsPanel writes its own text
// next, while the other callers follow up with RestoreSaveCaption.
void SettingsArea::StopSettingsSaveFeedback() {
    settingsSaveFeedbackRemaining_ = 0.0f;
}

// Takes unscaled time, so both countdowns keep running in real seconds when game time is slowed or
// paused.
void SettingsArea::Update(float unscaledDeltaTime) {
    if (importConfirmRemaining_ > 0.0f) {
        importConfirmRemaining_ -= unscaledDeltaTime;
        // Disarming sets the countdown to exactly zero, so the outer test fails from then on and
        // the caption is reset once, not on each update.
        if (importConfirmRemaining_ <= 0.0f) {
            DisarmImport();
        }
    }
    // Independent of the import countdown; both may run at once and each restores only its own
    // caption.
    if (settingsSaveFeedbackRemaining_ > 0.0f) {
        settingsSaveFeedbackRemaining_ -= unscaledDeltaTime;
        if (settingsSaveFeedbackRemaining_ <= 0.0f) {
            StopSettingsSaveFeedback();
            RestoreSaveCaption();
        }
    }
}

}  // namespace kelpmoor::ui::presenters

#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "kelpmoor/context/GameplayBindings.h"
#include "kelpmoor/context/HudAppActions.h"
#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/save/SaveRepository.h"
#include "kelpmoor/runtime/state/GameState.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "platform/Clock.h"
#include "platform/Random.h"

namespace kelpmoor::core {

// Drives the game in the main scene: makes sure the project context holds a configuration and
// a state, owns the one runtime over them, binds the HUD, the sea scene and the audio service,
// advances the simulation every frame, autosaves, saves on pause and quit, and restarts the
// game from scratch on request.
class GameController final : public engine::Component {
  public:
    static constexpr const char* HudRootName = "MainHudOverlayPrototype";
    static constexpr const char* HudFallbackRootName = "HudOverlayView";
    static constexpr const char* SceneRootName = "ArtShowcaseRoot";
    static constexpr const char* SceneFallbackRootName = "SeaSceneSpritePrototype";
    static constexpr const char* MissingHudWarning =
        "[IntroStory] HUD root not found yet; waiting for MainHudOverlayPrototype/HudOverlayView.";

    const char* TypeName() const override { return "GameController"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Deletes the save, empties the context and reloads the scene; this controller saves
    // nothing from now on.
    void ReplayFromScratch();
    // Empties the context and reloads the scene, which loads the save as it now is (an
    // imported one); this controller saves nothing from now on.
    void ReloadFromSave();

    bool logStateOnStart = true;
    float autosaveIntervalSeconds = 2.0f;

    runtime::systems::GameplayRuntime* Gameplay() const { return gameplay_.get(); }
    IHudPresenter* HudPresenter() const { return hudPresenter_.Get(); }
    IScenePresenter* ScenePresenter() const { return scenePresenter_.Get(); }
    IAudioVfxBinding* AudioVfxService() const { return audioVfxService_.Get(); }
    const std::shared_ptr<runtime::services::SaveRepository>& SaveRepositoryInUse() const {
        return saveRepository_;
    }
    float AutosaveTimer() const { return autosaveTimer_; }
    const std::string& LastSaveSignature() const { return lastSaveSignature_; }
    bool ReplayRequested() const { return replayRequested_; }
    bool FirstEnterIntroChecked() const { return firstEnterIntroChecked_; }
    // True when the last save on pause or quit did not reach the disk (a game that had nothing
    // to save is not a failure).
    bool LastSaveFailed() const { return lastSaveFailed_; }

    std::string BuildStartupSummary() const;

  private:
    // A bound component seen through one of the binding interfaces; empty once it is destroyed.
    template <typename I>
    struct Bound {
        engine::Ref<engine::Component> component;
        I* binding = nullptr;
        I* Get() const { return component ? binding : nullptr; }
        explicit operator bool() const { return Get() != nullptr; }
    };

    void EnsureRuntimeContext();
    void EnsureGameplayRuntime();
    void CompleteStart();
    void TryBindHudPresenter();
    const std::shared_ptr<HudAppActions>& HudActions();
    void TryBindScenePresenter();
    void TryBindAudioVfxService();
    void TryShowFirstEnterIntro();
    void TickAutosave(float deltaTime);
    void SaveNow();
    bool WriteSave();
    void CreditTimeAway(int64_t pausedAtTicks);
    void UploadLeaderboardSnapshot();
    void ReportFrameError(const std::string& error);
    platform::IClock& Clock();
    platform::IRandomSource& Random();

    template <typename I>
    static Bound<I> FindOrAddBinding(engine::Node& node);

    // The runtime holds references into these, so they are kept for as long as it lives, even
    // after a replay has emptied the context.
    std::shared_ptr<const runtime::services::ConfigRepository> runtimeConfig_;
    std::shared_ptr<runtime::state::GameState> runtimeState_;
    std::shared_ptr<platform::IClock> clock_;
    std::shared_ptr<platform::IRandomSource> random_;
    std::unique_ptr<runtime::systems::GameplayRuntime> gameplay_;

    Bound<IHudPresenter> hudPresenter_;
    // What the HUD may ask of the application; replays through this controller.
    std::shared_ptr<HudAppActions> hudActions_;
    Bound<IScenePresenter> scenePresenter_;
    Bound<IAudioVfxBinding> audioVfxService_;
    std::shared_ptr<runtime::services::SaveRepository> saveRepository_;
    float autosaveTimer_ = 0.0f;
    std::string lastSaveSignature_;
    bool replayRequested_ = false;
    void Reload(bool deleteSave);
    bool lastSaveFailed_ = false;
    // When the app went to the background (UTC ticks); 0 while it is in front.
    int64_t pausedAtTicks_ = 0;
    bool firstEnterIntroChecked_ = false;
    bool missingHudWarningLogged_ = false;
    bool missingHudPresenterLogged_ = false;
    bool startCompleted_ = false;
    bool droppedPrefetched_ = false;
    std::string lastFrameError_;
};

}  // namespace kelpmoor::core

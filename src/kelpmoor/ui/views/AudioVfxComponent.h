#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Component.h"
#include "engine/render/ScreenOverlay.h"
#include "kelpmoor/context/GameplayBindings.h"
#include "kelpmoor/services/audio/IAudioOutput.h"
#include "kelpmoor/services/audio/LegacyAudioVfxService.h"
#include "platform/PreferenceStore.h"

namespace engine::audio {
class AudioClip;
}

namespace kelpmoor::core {

// The two audio players of the engine behind the audio rules' output interface. Clips are
// addressed by resource path and loaded once.
class EngineAudioOutput final : public runtime::services::IAudioOutput {
  public:
    bool LoadClip(const std::string& resourcePath) override;
    void PlayMusic(const std::string& resourcePath) override;
    bool IsMusicPlaying() const override;
    void SetMusicVolume(float volume) override;
    void PlayEffect(const std::string& resourcePath) override;
    void SetEffectsVolume(float volume) override;

  private:
    std::shared_ptr<engine::audio::AudioClip> Clip(const std::string& resourcePath);

    std::map<std::string, std::shared_ptr<engine::audio::AudioClip>> clips_;
    engine::audio::AudioSource music_;
    engine::audio::AudioSource effects_;
};

// The audio service as a component of the game controller's node: the controller binds it to
// the runtime; it advances the service's timers every frame, draws its storm tint and low-HP
// border over the screen and spawns its celebration bursts in front of the camera.
class AudioVfxComponent final : public engine::Component,
                                public IAudioVfxBinding,
                                public engine::render::IScreenOverlay {
  public:
    const char* TypeName() const override { return IAudioVfxBinding::TypeName; }
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Bind(runtime::systems::GameplayRuntime& gameplay) override;
    void DrawOverlay(engine::render::OverlayPainter& painter) override;

    runtime::services::LegacyAudioVfxService* Service() const { return service_.get(); }

  private:
    void EnsureService();
    // A burst raised while a pirate wave's result is pending (the ship sailing in, its panel
    // open) waits with the wave's messages and goes off once the panel is closed; several that
    // waited go off one after another.
    void RequestCelebrationBurst();
    void SpawnCelebrationBurst();

    // Kept alive for the service, which refers to both.
    std::shared_ptr<platform::PreferenceStore> preferences_;
    std::unique_ptr<EngineAudioOutput> output_;
    std::unique_ptr<runtime::services::LegacyAudioVfxService> service_;
    runtime::systems::GameplayRuntime* gameplay_ = nullptr;
    int waitingBursts_ = 0;
    float nextBurstIn_ = 0.0f;
};

}  // namespace kelpmoor::core

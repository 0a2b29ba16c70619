/*
 * Connects the audio service to the engine's music and effects players and to the frame clock. The
 * component builds the service on the first Awake or Bind, whichever comes first, and then passes
 * it the frame's delta time on each Update. Music and effects are asked for by resource path and
 * share one clip cache.
 */
#include "kelpmoor/core/AudioVfxComponent.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "kelpmoor/core/ProjectContext.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

namespace kelpmoor::core {

std::shared_ptr<engine::audio::AudioClip> EngineAudioOutput::Clip(const std::string& resourcePath) {
    if (auto found = clips_.find(resourcePath); found != clips_.end()) {
        return found->second;
    }
    // A null result is handed back but not stored, so a path that failed to load is tried again on
    // the next request.
    auto clip = engine::Resources::LoadAudioClip(resourcePath);
    if (clip) {
        clips_[resourcePath] = clip;
    }
    return clip;
}

bool EngineAudioOutput::LoadClip(const std::string& resourcePath) {
    return Clip(resourcePath) != nullptr;
}

void EngineAudioOutput::PlayMusic(const std::string& resourcePath) {
    auto clip = Clip(resourcePath);
    if (!clip) {
        return;
    }
    music_.clip = clip;
    music_.loop = true;
    music_.Play();
}

bool EngineAudioOutput::IsMusicPlaying() const {
    return music_.IsPlaying();
}

void EngineAudioOutput::SetMusicVolume(float volume) {
    music_.SetVolume(volume);
}

void EngineAudioOutput::PlayEffect(const std::string& resourcePath) {
    if (auto clip = Clip(resourcePath)) {
        effects_.PlayOneShot(clip);
    }
}

void EngineAudioOutput::SetEffectsVolume(float volume) {
    effects_.SetVolume(volume);
}

void AudioVfxComponent::EnsureService() {
    if (service_) {
        return;
    }
    preferences_ = ProjectContext::Platform().preferences;
    if (!preferences_) {
        // The service takes the store by reference, so one has to exist even when the platform
        // offers none.
        preferences_ = std::make_shared<engine::platform::PreferenceStore>("");
    }
    output_ = std::make_unique<EngineAudioOutput>();
    service_ = std::make_unique<runtime::services::LegacyAudioVfxService>(*preferences_, *output_);
}

void AudioVfxComponent::Awake() {
    EnsureService();
}

void AudioVfxComponent::Bind(runtime::systems::GameplayRuntime& gameplay) {
    EnsureService();
    service_->BindRuntime(&gameplay);
}

void AudioVfxComponent::Update() {
    if (service_) {
        service_->Update(GetWorld()->GetTime().deltaTime);
    }
}

void AudioVfxComponent::OnDestroy() {
    // Nothing to unbind if neither Awake nor Bind ran.
    if (service_) {
        service_->Bind(nullptr);
    }
}

}  // namespace kelpmoor::core

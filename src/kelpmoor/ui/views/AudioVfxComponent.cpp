/*
 * Feeds the audio service with an engine-backed output and shows the visual side of what it
 * decides. AudioVfxComponent builds the preferences, the output and the service once, in Awake or
 * in Bind, whichever runs first. After that Update advances the service, while DrawOverlay asks it
 * afresh what to paint. Bursts travel the other way: the service calls a handler, which spawns one
 * at once or adds it to a count that Update works off.
 */
#include "kelpmoor/ui/views/AudioVfxComponent.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/Camera.h"
#include "engine/sprites/ParticleEmitter.h"
#include "kelpmoor/context/ProjectContext.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "kelpmoor/ui/views/ArtPaths.h"

namespace kelpmoor::core {

std::shared_ptr<engine::audio::AudioClip> EngineAudioOutput::Clip(const std::string& resourcePath) {
    if (auto found = clips_.find(resourcePath); found != clips_.end()) {
        return found->second;
    }
    auto clip = engine::Resources::LoadAudioClip(resourcePath);
    // A failed load is not stored, so the next request for the same path tries again, and callers
    // have to cope with a null clip.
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
    // The service takes the store by reference, so one has to exist even when the platform
    // supplies none.
    if (!preferences_) {
        preferences_ = std::make_shared<platform::PreferenceStore>("");
    }
    output_ = std::make_unique<EngineAudioOutput>();
    service_ = std::make_unique<runtime::services::LegacyAudioVfxService>(*preferences_, *output_);
    // The service keeps this handler, so it captures a Ref and tests it before use instead of
    // relying on a raw pointer.
    engine::Ref<AudioVfxComponent> self(this);
    service_->SetCelebrationBurstHandler([self] {
        if (self) {
            self->RequestCelebrationBurst();
        }
    });
}

void AudioVfxComponent::RequestCelebrationBurst() {
    // While anything is waiting, a new burst joins the queue even if no result is pending any
    // more; otherwise it would overtake the older ones.
    if (waitingBursts_ > 0 || (gameplay_ && gameplay_->HasPendingPirateResult())) {
        ++waitingBursts_;
        return;
    }
    SpawnCelebrationBurst();
}

void AudioVfxComponent::SpawnCelebrationBurst() {
    using Settings = runtime::services::CelebrationBurstSettings;
    engine::World& world = *GetWorld();
    engine::sprites::Camera* camera = world.MainCamera();
    // Without a main camera there is nowhere to place the burst and it is dropped; a queued one
    // has already been taken off the count by then.
    if (!camera) {
        return;
    }
    // A 2D camera looks along z: "in front of it" is its own position, nearer the scene.
    const engine::Vec3 at = camera->GetNode()->WorldPosition();
    engine::Node* node = world.CreateNode(Settings::NodeName);
    node->SetLocalPosition({at.x, at.y, at.z + Settings::DistanceInFrontOfCamera});
    auto* emitter = node->AddComponent<engine::sprites::ParticleEmitter>();
    emitter->lifetime = Settings::Lifetime;
    emitter->speed = Settings::Speed;
    emitter->size = Settings::Size;
    emitter->maxParticles = Settings::MaxParticles;
    emitter->sortingOrder = 1000;
    // Without its picture a particle would be a flat square.
    emitter->sprite = engine::Resources::LoadSprite(ui::views::art::CelebrationSpark);
    emitter->destroyWhenDone = true;
    emitter->Emit(Settings::BurstCount);
}

void AudioVfxComponent::DrawOverlay(engine::render::OverlayPainter& painter) {
    if (!service_ || !service_->IsBound()) {
        return;
    }
    using Service = runtime::services::LegacyAudioVfxService;
    const auto overlay = service_->ComputeOverlay();
    const auto width = static_cast<float>(painter.ScreenWidth());
    const auto height = static_cast<float>(painter.ScreenHeight());
    const auto color = [](runtime::services::OverlayColor c) {
        return engine::Color(c.r, c.g, c.b, c.a);
    };
    if (overlay.stormTint) {
        painter.FillRect(engine::Rect(0, 0, width, height), color(Service::StormTintColor));
    }
    if (overlay.lowHpBorderThickness) {
        for (const auto& strip :
             Service::BorderStrips(*overlay.lowHpBorderThickness, width, height)) {
            painter.FillRect(engine::Rect(strip.x, strip.y, strip.width, strip.height),
                             color(Service::LowHpBorderColor));
        }
    }
}

void AudioVfxComponent::Awake() {
    EnsureService();
}

void AudioVfxComponent::Bind(runtime::systems::GameplayRuntime& gameplay) {
    EnsureService();
    service_->BindRuntime(&gameplay);
    gameplay_ = &gameplay;
    // Bursts still waiting under a previously bound runtime are forgotten.
    waitingBursts_ = 0;
    nextBurstIn_ = 0.0f;
}

void AudioVfxComponent::Update() {
    const float deltaTime = GetWorld()->GetTime().deltaTime;
    if (service_) {
        service_->Update(deltaTime);
    }
    // With three waiting, nextBurstIn_ starts at zero, so the first goes off on the first frame
    // without a pending result and the others follow one Lifetime apart. The countdown stands
    // still while a result is pending.
    if (waitingBursts_ > 0 && !(gameplay_ && gameplay_->HasPendingPirateResult())) {
        nextBurstIn_ -= deltaTime;
        if (nextBurstIn_ <= 0.0f) {
            --waitingBursts_;
            nextBurstIn_ = runtime::services::CelebrationBurstSettings::Lifetime;
            SpawnCelebrationBurst();
        }
    }
    // Clears the gap left by the last burst, so the next queue starts without a delay.
    if (waitingBursts_ == 0) {
        nextBurstIn_ = 0.0f;
    }
}

void AudioVfxComponent::OnDestroy() {
    if (service_) {
        service_->Bind(nullptr);
    }
    // The runtime is not owned here; with a null pointer the burst checks count as "no result
    // pending".
    gameplay_ = nullptr;
}

}  // namespace kelpmoor::core

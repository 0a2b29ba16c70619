#pragma once

#include <filesystem>
#include <string>

#include "kelpmoor/services/audio/IAudioOutput.h"

namespace kelpmoor::runtime::services {

// Plays nothing but keeps the players' state, so the audio rules run the same without a sound
// device. With a resources folder, a clip exists when its .ogg file does; without, every clip
// is taken to exist.
class SilentAudioOutput final : public IAudioOutput {
  public:
    explicit SilentAudioOutput(std::filesystem::path resourcesRoot = {})
        : resourcesRoot_(std::move(resourcesRoot)) {}

    bool LoadClip(const std::string& resourcePath) override;
    void PlayMusic(const std::string& resourcePath) override;
    bool IsMusicPlaying() const override { return !music_.empty(); }
    void SetMusicVolume(float volume) override { musicVolume_ = volume; }
    void PlayEffect(const std::string&) override {}
    void SetEffectsVolume(float volume) override { effectsVolume_ = volume; }

    const std::string& Music() const { return music_; }
    float MusicVolume() const { return musicVolume_; }
    float EffectsVolume() const { return effectsVolume_; }

  private:
    std::filesystem::path resourcesRoot_;
    std::string music_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace kelpmoor::runtime::services

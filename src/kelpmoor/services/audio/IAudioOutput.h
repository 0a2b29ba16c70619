#pragma once

#include <string>

namespace kelpmoor::runtime::services {

// The two audio players the game needs, addressed by resource path ("Audio/sfx/sfx_collect").
// The engine supplies the real one; the silent one stands in without a sound device.
class IAudioOutput {
  public:
    virtual ~IAudioOutput() = default;

    // Loads a clip so later plays start at once; false when there is no such clip.
    virtual bool LoadClip(const std::string& resourcePath) = 0;

    // Looping music, replacing what plays, from the start.
    virtual void PlayMusic(const std::string& resourcePath) = 0;
    virtual bool IsMusicPlaying() const = 0;
    virtual void SetMusicVolume(float volume) = 0;

    // A one-shot effect on top of whatever else plays.
    virtual void PlayEffect(const std::string& resourcePath) = 0;
    virtual void SetEffectsVolume(float volume) = 0;
};

}  // namespace kelpmoor::runtime::services

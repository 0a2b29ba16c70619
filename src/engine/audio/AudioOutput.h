#pragma once

#include <memory>

namespace engine::audio {

class AudioClip;

// The sound device through SDL_mixer. When there is no device every player stays silent.
class AudioOutput {
  public:
    static AudioOutput& Instance();
    // Opens the device once; false (and silence) when there is none.
    bool Open();
    void Close();
    bool IsOpen() const { return open_; }

  private:
    bool open_ = false;
    bool tried_ = false;
};

// A player: a looping music source or a one-shot effects source, with its own volume.
class AudioSource {
  public:
    AudioSource();
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;

    float Volume() const { return volume_; }
    void SetVolume(float volume);
    // Plays `clip` from the start (looping when `loop`).
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Plays a clip once on top of whatever this source plays.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

  private:
    float volume_ = 1.0f;
    int channel_ = -1;
    std::shared_ptr<AudioClip> playing_;
};

}  // namespace engine::audio

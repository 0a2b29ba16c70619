#include "engine/audio/AudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/audio/AudioClip.h"
#include "platform/Log.h"

namespace engine::audio {

namespace {
int ToMixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

#ifndef __EMSCRIPTEN__
// ALSA writes its own complaints ("cannot find card '0'", ...) straight to stderr while SDL
// probes for a device. Without a sound card they are expected, not the player's business.
void AlsaNote(const char* file, int line, const char* function, int error, const char* format,
              ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    platform::LogDebug("[Audio] ALSA {}:{} ({}): {} (error {})", file ? file : "?", line,
                       function ? function : "?", text, error);
}
#endif

// SDL opens libasound itself at run time; the library is shared, so a handler set here holds
// for SDL's calls too. Without libasound there is nothing to quieten.
void RouteAlsaNotesToDebugLog() {
#ifdef __EMSCRIPTEN__
    // A browser's audio is Web Audio, opened by SDL; there is no ALSA and nothing to dlopen.
#else
    static const bool routed = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
        if (!alsa) {
            return false;
        }
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return set && set(&AlsaNote) == 0;
    }();
    (void)routed;
#endif
}
}  // namespace

AudioOutput& AudioOutput::Instance() {
    static AudioOutput output;
    return output;
}

bool AudioOutput::Open() {
    if (tried_) {
        return open_;
    }
    // Set before the attempt, so a failure is remembered too: later calls return false without
    // probing again until Close clears the flag.
    tried_ = true;
    RouteAlsaNotesToDebugLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        platform::LogWarning("[Audio] No audio: {}", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        platform::LogWarning("[Audio] No audio device: {}", Mix_GetError());
        return false;
    }
    Mix_AllocateChannels(32);
    open_ = true;
    return true;
}

void AudioOutput::Close() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
    }
    open_ = false;
    tried_ = false;
}

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    Stop();
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (channel_ >= 0 && AudioOutput::Instance().IsOpen()) {
        Mix_Volume(channel_, ToMixVolume(volume_));
    }
}

void AudioSource::Play() {
    Stop();
    if (!clip || !AudioOutput::Instance().IsOpen()) {
        return;
    }
    Mix_Chunk* chunk = clip->Chunk();
    if (!chunk) {
        return;
    }
    // A loop count of -1 repeats without end and 0 plays once; channel -1 asks for the first free
    // one.
    channel_ = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel_ >= 0) {
        // A channel keeps its volume from the sound before, so it is set again on each play.
        Mix_Volume(channel_, ToMixVolume(volume_));
        // Sharing ownership keeps the chunk alive while the channel reads it, even if `clip` is
        // reassigned.
        playing_ = clip;
    }
}

void AudioSource::Stop() {
    if (channel_ >= 0 && AudioOutput::Instance().IsOpen() &&
        Mix_GetChunk(channel_) == (playing_ ? playing_->Chunk() : nullptr)) {
        Mix_HaltChannel(channel_);
    }
    channel_ = -1;
    playing_ = nullptr;
}

bool AudioSource::IsPlaying() const {
    if (channel_ < 0 || !playing_ || !AudioOutput::Instance().IsOpen()) {
        return false;
    }
    return Mix_Playing(channel_) != 0 && Mix_GetChunk(channel_) == playing_->Chunk();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot || !AudioOutput::Instance().IsOpen()) {
        return;
    }
    Mix_Chunk* chunk = oneShot->Chunk();
    if (!chunk) {
        return;
    }
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) {
        // The product is clamped in ToMixVolume: volume 0.5 with scale 1 gives 64, with scale 3 it
        // gives 128.
        Mix_Volume(channel, ToMixVolume(volume_ * volumeScale));
    }
}

}  // namespace engine::audio

/*
 * Reads a sound file into memory and turns it into an SDL_mixer chunk only when a player asks for
 * one. Load returns null for a file that cannot be opened or is empty. Chunk needs an open
 * AudioOutput and remembers success and failure alike, so a clip is decoded at most once.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fstream>
#include <iterator>

#include "engine/audio/AudioOutput.h"
#include "platform/Log.h"

namespace engine::audio {

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file, std::string name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        platform::LogWarning("[Audio] {} is empty; skipped.", file.string());
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(bytes));
}

AudioClip::AudioClip(std::string name, std::vector<uint8_t> bytes)
    : name_(std::move(name)), bytes_(std::move(bytes)) {}

AudioClip::~AudioClip() {
    if (chunk_) {
        Mix_FreeChunk(chunk_);
    }
}

Mix_Chunk* AudioClip::Chunk() {
    // A closed output is not recorded as a failure, so a later call can still decode.
    if (chunk_ || decodeFailed_ || !AudioOutput::Instance().IsOpen()) {
        return chunk_;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    chunk_ = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk_) {
        decodeFailed_ = true;
        platform::LogWarning("[Audio] Clip '{}' does not decode: {}", name_, Mix_GetError());
    }
    return chunk_;
}

}  // namespace engine::audio

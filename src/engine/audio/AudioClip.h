#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine::audio {

// An encoded sound (OGG or WAV) held in memory; decoded for the device on first play, so clips
// load (and missing ones are noticed) even on a machine without audio output.
class AudioClip {
  public:
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string name);
    AudioClip(std::string name, std::vector<uint8_t> bytes);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name_; }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // The decoded sound, or nullptr when there is no device or it does not decode.
    Mix_Chunk* Chunk();

  private:
    std::string name_;
    std::vector<uint8_t> bytes_;
    Mix_Chunk* chunk_ = nullptr;
    bool decodeFailed_ = false;
};

}  // namespace engine::audio

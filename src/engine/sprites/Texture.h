#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A picture in memory: RGBA, 8 bits per channel, rows from the top. Drawing uploads it to the
// GPU (or software renderer) once per version.
class Texture {
  public:
    Texture(int width, int height, std::string name = {});
    // Adopts top-row-first RGBA bytes (zeroed instead when they are not width x height).
    Texture(int width, int height, std::vector<uint8_t> rgba, std::string name);
    // Pixels that come later: `later` gives the bytes (as above) the first time anything asks
    // for them, on the thread that asks. Until then the picture holds only its size.
    using PixelSource = std::function<std::vector<uint8_t>()>;
    Texture(int width, int height, std::string name, PixelSource later);
    // True while the pixels have not been asked for yet.
    bool PixelsPending() const { return static_cast<bool>(later_); }
    // Gives the pixels up, to come from `again` (the same bytes) at the next use, as before they
    // were first asked for; size, id, version and what drawing learnt of them stay. For a
    // picture that decodes again from its file. Returns the bytes given up (for the caller to
    // free where it suits); while they are still to come, `again` replaces their source.
    std::vector<uint8_t> GiveUpPixels(PixelSource again);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    uint64_t Id() const { return id_; }
    // Bumped by every change of the pixels.
    uint64_t Version() const { return version_; }

    const std::vector<uint8_t>& Pixels() const {
        Settle();
        return pixels_;
    }
    // Pixel (x, y) with y counted from the bottom, as sprite rectangles are.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    void Fill(Color color);
    // Replaces every pixel from top-row-first RGBA bytes.
    void SetPixels(std::vector<uint8_t> rgba);
    // Call after a series of SetPixel so that drawing uploads the change.
    void Apply() { ++version_; }

    // What drawing learns from the pixels, worked out once per version: every pixel the same
    // (then `first` is that colour), every pixel fully opaque.
    struct Traits {
        bool flat = false;
        bool opaque = false;
        uint8_t first[4] = {0, 0, 0, 0};
    };
    const Traits& PixelTraits() const;

    // The path it was loaded from, relative to the resources folder (empty for made ones).
    const std::string& ResourcePath() const { return resourcePath_; }
    void SetResourcePath(std::string path) { resourcePath_ = std::move(path); }

  private:
    void Settle() const {
        if (later_) {
            TakeLater();
        }
    }
    void TakeLater() const;

    int width_;
    int height_;
    std::string name_;
    std::string resourcePath_;
    uint64_t id_;
    uint64_t version_ = 1;
    mutable std::vector<uint8_t> pixels_;
    mutable PixelSource later_;
    mutable Traits traits_;
    mutable uint64_t traitsVersion_ = 0;
};

}  // namespace engine

/*
 * Keeps RGBA pixels that may be present or still owed by a source function. Whatever reads or
 * changes pixels settles that debt first, so a late source cannot overwrite an edit. The version
 * number ties the pixels to the traits cached from them, and giving pixels up leaves both
 * untouched.
 */
#include "engine/sprites/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace engine {

namespace {
// Atomic, so textures built on different threads still get different ids.
std::atomic<uint64_t> nextTextureId{1};
}

Texture::Texture(int width, int height, std::string name)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      name_(std::move(name)),
      id_(nextTextureId.fetch_add(1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      name_(std::move(name)),
      id_(nextTextureId.fetch_add(1)),
      pixels_(std::move(rgba)) {
    const size_t size = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
    if (pixels_.size() != size) {
        pixels_.assign(size, 0);
    }
}

Texture::Texture(int width, int height, std::string name, PixelSource later)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      name_(std::move(name)),
      id_(nextTextureId.fetch_add(1)),
      later_(std::move(later)) {}

void Texture::TakeLater() const {
    // Detached before the call, so that a source asking this texture for its pixels does not start
    // itself again. The explicit null is needed because a moved-from std::function has an
    // unspecified state.
    PixelSource later = std::move(later_);
    later_ = nullptr;
    pixels_ = later();
    const size_t size = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
    if (pixels_.size() != size) {
        pixels_.assign(size, 0);
    }
}

std::vector<uint8_t> Texture::GiveUpPixels(PixelSource again) {
    if (!again) {
        return {};
    }
    // While pixels are still pending, working out traits would run the very source about to be
    // replaced; the returned vector is then empty.
    if (!later_) {
        // Worked out now, while the pixels are here: drawing asks for them every version.
        PixelTraits();
    }
    std::vector<uint8_t> pixels = std::move(pixels_);
    pixels_ = {};
    later_ = std::move(again);
    return pixels;
}

// `traitsVersion_` starts at 0 and `version_` at 1, so the first call does the scan. A picture
// without pixels comes out both flat and opaque.
const Texture::Traits& Texture::PixelTraits() const {
    // Known for this version even while pixels given up are still to come back.
    if (traitsVersion_ == version_) {
        return traits_;
    }
    Settle();
    Traits t;
    t.flat = true;
    t.opaque = true;
    if (pixels_.size() >= 4) {
        std::copy(pixels_.begin(), pixels_.begin() + 4, t.first);
    }
    // Four bytes at a time: a pixel equal to the first, an alpha byte of 255.
    uint32_t first = 0;
    std::memcpy(&first, t.first, 4);
    uint32_t alpha = 0;
    // The mask is built from bytes in memory order, so the test works on either endianness.
    const uint8_t opaqueAlpha[4] = {0, 0, 0, 255};
    std::memcpy(&alpha, opaqueAlpha, 4);
    // Stops as soon as both traits are disproved.
    for (size_t i = 0; i + 4 <= pixels_.size() && (t.flat || t.opaque); i += 4) {
        uint32_t p;
        std::memcpy(&p, pixels_.data() + i, 4);
        t.flat = t.flat && p == first;
        t.opaque = t.opaque && (p & alpha) == alpha;
    }
    traits_ = t;
    traitsVersion_ = version_;
    return traits_;
}

Color Texture::GetPixel(int x, int y) const {
    Settle();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return Color::Clear();
    }
    // Rows are stored from the top: in a 4x4 picture, (1, 0) is row 3 and starts at byte (3 * 4 +
    // 1) * 4 = 52.
    size_t row = static_cast<size_t>(height_ - 1 - y);
    size_t i = (row * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return Color::FromBytes(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

// Leaves the version alone, so cached traits also stay as they were until Apply.
void Texture::SetPixel(int x, int y, Color color) {
    Settle();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    size_t row = static_cast<size_t>(height_ - 1 - y);
    size_t i = (row * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    pixels_[i] = ToByte(color.r);
    pixels_[i + 1] = ToByte(color.g);
    pixels_[i + 2] = ToByte(color.b);
    pixels_[i + 3] = ToByte(color.a);
}

void Texture::Fill(Color color) {
    Settle();
    uint8_t bytes[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        std::copy(bytes, bytes + 4, pixels_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    ++version_;
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
    // Needed before the size check, since pending pixels have size 0. Bytes of the wrong size are
    // ignored and the version stays.
    Settle();
    if (rgba.size() == pixels_.size()) {
        pixels_ = std::move(rgba);
        ++version_;
    }
}

}  // namespace engine

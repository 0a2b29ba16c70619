#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::render {

// A translucent colour blended over rows of ARGB8888 pixels (B, G, R, A in memory) exactly as
// SDL's software renderer blends a fill: every byte d becomes
//   floor((255 - a) * d / 255) + floor(c * a / 255)   (c = a for the alpha byte).
// floor(x / 255) for x <= 65025 equals (x + 1 + (x >> 8)) >> 8, which needs no division and
// fits 16-bit lanes.
class BlendFill {
  public:
    explicit BlendFill(const uint8_t rgba[4]) {
        const unsigned a = rgba[3];
        keep_ = static_cast<uint16_t>(255 - a);
        add_[0] = static_cast<uint16_t>(rgba[2] * a / 255);
        add_[1] = static_cast<uint16_t>(rgba[1] * a / 255);
        add_[2] = static_cast<uint16_t>(rgba[0] * a / 255);
        add_[3] = static_cast<uint16_t>(a);
    }

    static unsigned Div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

    void Row(uint8_t* px, int width) const {
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i one = _mm_set1_epi16(1);
        const __m128i keep = _mm_set1_epi16(static_cast<short>(keep_));
        const __m128i add = _mm_set_epi16(static_cast<short>(add_[3]), static_cast<short>(add_[2]),
                                          static_cast<short>(add_[1]), static_cast<short>(add_[0]),
                                          static_cast<short>(add_[3]), static_cast<short>(add_[2]),
                                          static_cast<short>(add_[1]), static_cast<short>(add_[0]));
        const auto blend = [&](__m128i v) {
            v = _mm_mullo_epi16(v, keep);
            v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
            return _mm_add_epi16(v, add);
        };
        for (; x + 4 <= width; x += 4) {
            auto* p = reinterpret_cast<__m128i*>(px + x * 4);
            const __m128i v = _mm_loadu_si128(p);
            const __m128i lo = blend(_mm_unpacklo_epi8(v, zero));
            const __m128i hi = blend(_mm_unpackhi_epi8(v, zero));
            _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < width; ++x) {
            uint8_t* p = px + x * 4;
            for (int c = 0; c < 4; ++c) {
                p[c] = static_cast<uint8_t>(Div255(keep_ * p[c]) + add_[c]);
            }
        }
    }

  private:
    uint16_t keep_ = 255;
    uint16_t add_[4] = {0, 0, 0, 0};
};

}  // namespace engine::render

#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::render {

// A picture's row (RGBA bytes) copied onto a row of ARGB8888 pixels (B, G, R, A in memory) with
// the sums SDL's software blitters use for an unscaled copy from an RGBA picture, so that the
// bytes are the same, several pixels at a time:
// - tinted or faded (any modulation byte below 255): each byte c becomes floor(c * m / 255),
//   then, blended, a colour byte floor(c * a / 255) (a the modulated alpha) and every byte
//   d of the output c + floor((255 - a) * d / 255); unblended the modulated bytes replace it;
// - blended without modulation: a = 0 keeps the output, a = 255 replaces it, else each colour
//   byte d + ((c - d) * a >> 8) worked out on red and blue packed together as SDL does (a
//   borrow between them included) and the alpha byte a + (d * (255 - a) >> 8);
// - neither: a plain copy.
class BlendCopy {
  public:
    BlendCopy(const uint8_t modRgba[4], bool blend) : blend_(blend) {
        // Output order B, G, R, A.
        mod_[0] = modRgba[2];
        mod_[1] = modRgba[1];
        mod_[2] = modRgba[0];
        mod_[3] = modRgba[3];
        modulated_ =
            modRgba[0] != 255 || modRgba[1] != 255 || modRgba[2] != 255 || modRgba[3] != 255;
    }

    static unsigned Div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

    void Row(uint8_t* dst, const uint8_t* src, int width) const {
        if (modulated_) {
            Modulated(dst, src, width);
        } else if (blend_) {
            Blended(dst, src, width);
        } else {
            Copied(dst, src, width);
        }
    }

  private:
#if defined(__SSE2__)
    // RGBA bytes to B, G, R, A: red and blue swapped in every pixel.
    static __m128i Swizzle(__m128i p) {
        const __m128i ag = _mm_and_si128(p, _mm_set1_epi32(static_cast<int>(0xff00ff00u)));
        const __m128i rb = _mm_and_si128(p, _mm_set1_epi32(0x00ff00ff));
        return _mm_or_si128(ag, _mm_or_si128(_mm_srli_epi32(rb, 16), _mm_slli_epi32(rb, 16)));
    }
    static __m128i Div255x8(__m128i v) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)), 8);
    }
    // Low 32 bits of the product of each 32-bit lane.
    static __m128i MulLo32(__m128i a, __m128i b) {
        const __m128i even = _mm_mul_epu32(a, b);
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                  _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    }
#endif

    static uint32_t Load(const uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    static void Store(uint8_t* p, uint32_t v) {
        std::memcpy(p, &v, 4);
    }
    // RGBA bytes as an ARGB8888 value.
    static uint32_t ToArgb(const uint8_t* s) {
        return (uint32_t{s[3]} << 24) | (uint32_t{s[0]} << 16) | (uint32_t{s[1]} << 8) | s[2];
    }

    void Copied(uint8_t* dst, const uint8_t* src, int width) const {
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= width; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x * 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x * 4), Swizzle(s));
        }
#endif
        for (; x < width; ++x) {
            Store(dst + x * 4, ToArgb(src + x * 4));
        }
    }

    void Modulated(uint8_t* dst, const uint8_t* src, int width) const {
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i mod =
            _mm_set_epi16(mod_[3], mod_[2], mod_[1], mod_[0], mod_[3], mod_[2], mod_[1], mod_[0]);
        const __m128i alphaLane = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        const __m128i full = _mm_set1_epi16(255);
        const auto two = [&](__m128i s, __m128i d) {
            s = Div255x8(_mm_mullo_epi16(s, mod));
            if (!blend_) {
                return s;
            }
            __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                            _MM_SHUFFLE(3, 3, 3, 3));
            // Colour bytes times alpha; the alpha byte itself times 255, which keeps it.
            const __m128i premul =
                _mm_or_si128(_mm_andnot_si128(alphaLane, a), _mm_and_si128(alphaLane, full));
            s = Div255x8(_mm_mullo_epi16(s, premul));
            const __m128i keep = _mm_sub_epi16(full, a);
            return _mm_add_epi16(s, Div255x8(_mm_mullo_epi16(d, keep)));
        };
        for (; x + 4 <= width; x += 4) {
            auto* out = reinterpret_cast<__m128i*>(dst + x * 4);
            const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x * 4));
            if (blend_ &&
                _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(raw, 24), zero)) == 0xffff) {
                continue;  // four clear pixels leave the output as it is
            }
            const __m128i s = Swizzle(raw);
            const __m128i d = _mm_loadu_si128(out);
            const __m128i lo = two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
            const __m128i hi = two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(out, _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < width; ++x) {
            const uint8_t* s = src + x * 4;
            uint8_t* d = dst + x * 4;
            unsigned c[4] = {s[2], s[1], s[0], s[3]};  // B, G, R, A
            for (int i = 0; i < 4; ++i) {
                c[i] = Div255(c[i] * mod_[i]);
            }
            if (!blend_) {
                for (int i = 0; i < 4; ++i) {
                    d[i] = static_cast<uint8_t>(c[i]);
                }
                continue;
            }
            const unsigned a = c[3];
            for (int i = 0; i < 3; ++i) {
                c[i] = Div255(c[i] * a);
            }
            for (int i = 0; i < 4; ++i) {
                d[i] = static_cast<uint8_t>(c[i] + Div255((255 - a) * d[i]));
            }
        }
    }

    static uint32_t BlendedPixel(uint32_t s, uint32_t d) {
        const uint32_t alpha = s >> 24;
        if (alpha == 0) {
            return d;
        }
        if (alpha == 255) {
            return s;
        }
        uint32_t dalpha = d >> 24;
        const uint32_t s1 = s & 0xff00ff;
        uint32_t d1 = d & 0xff00ff;
        d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ff;
        const uint32_t sg = s & 0xff00;
        uint32_t dg = d & 0xff00;
        dg = (dg + ((sg - dg) * alpha >> 8)) & 0xff00;
        dalpha = alpha + (dalpha * (alpha ^ 0xff) >> 8);
        return d1 | dg | (dalpha << 24);
    }

    static void Blended(uint8_t* dst, const uint8_t* src, int width) {
        int x = 0;
#if defined(__SSE2__)
        const __m128i rbMask = _mm_set1_epi32(0x00ff00ff);
        const __m128i gMask = _mm_set1_epi32(0x0000ff00);
        const __m128i byte = _mm_set1_epi32(0xff);
        const __m128i zero = _mm_setzero_si128();
        for (; x + 4 <= width; x += 4) {
            auto* out = reinterpret_cast<__m128i*>(dst + x * 4);
            const __m128i s =
                Swizzle(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x * 4)));
            const __m128i alpha = _mm_srli_epi32(s, 24);
            // Runs of clear or solid pixels (most of a sprite's edges and body) take a shortcut.
            const int clearMask = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero));
            if (clearMask == 0xffff) {
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, byte)) == 0xffff) {
                _mm_storeu_si128(out, s);
                continue;
            }
            const __m128i d = _mm_loadu_si128(out);
            const __m128i s1 = _mm_and_si128(s, rbMask);
            __m128i d1 = _mm_and_si128(d, rbMask);
            d1 = _mm_and_si128(
                _mm_add_epi32(d1, _mm_srli_epi32(MulLo32(_mm_sub_epi32(s1, d1), alpha), 8)),
                rbMask);
            const __m128i sg = _mm_and_si128(s, gMask);
            __m128i dg = _mm_and_si128(d, gMask);
            dg = _mm_and_si128(
                _mm_add_epi32(dg, _mm_srli_epi32(MulLo32(_mm_sub_epi32(sg, dg), alpha), 8)), gMask);
            const __m128i da = _mm_srli_epi32(d, 24);
            const __m128i na =
                _mm_add_epi32(alpha, _mm_srli_epi32(MulLo32(da, _mm_xor_si128(alpha, byte)), 8));
            __m128i mixed = _mm_or_si128(_mm_or_si128(d1, dg), _mm_slli_epi32(na, 24));
            const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
            const __m128i solid = _mm_cmpeq_epi32(alpha, byte);
            mixed = _mm_or_si128(_mm_and_si128(solid, s), _mm_andnot_si128(solid, mixed));
            mixed = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, mixed));
            _mm_storeu_si128(out, mixed);
        }
#endif
        for (; x < width; ++x) {
            Store(dst + x * 4, BlendedPixel(ToArgb(src + x * 4), Load(dst + x * 4)));
        }
    }

    uint8_t mod_[4] = {255, 255, 255, 255};
    bool blend_ = false;
    bool modulated_ = false;
};

}  // namespace engine::render

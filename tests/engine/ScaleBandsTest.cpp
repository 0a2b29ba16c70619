/*
 * Scales noise pictures from fixed seeds once as a whole with ScaleLinear and again band by band
 * with ScaleLinearRows, then compares the joined bands byte for byte. EdgesFor supplies the places
 * where each copy is cut. Where BandsRepeatSdl is false, the first test only demands that
 * ScaleLinearRows refuses the work. The second test passes arguments that must be refused and
 * checks that the output buffer stays untouched.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/RendererInternal.h"
#include "engine/sprites/Texture.h"

// A large copy is scaled in bands of rows on several threads; put together, the bands must be
// the bytes SDL makes of the whole copy at once, whatever the sizes and wherever a band ends.

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::render;

std::shared_ptr<Texture> Noise(int w, int h, uint32_t seed) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t b[4];
            for (uint8_t& c : b) {
                // Unsigned arithmetic wraps at 32 bits, which this generator relies on. The top
                // byte is taken because the low bits of such a sequence repeat after short
                // periods.
                seed = seed * 1664525u + 1013904223u;
                c = static_cast<uint8_t>(seed >> 24);
            }
            t->SetPixel(x, y, Color::FromBytes(b[0], b[1], b[2], b[3]));
        }
    }
    t->Apply();
    return t;
}

// The cut is in pixels of the picture; w and h are the size of the scaled copy.
struct Case {
    const char* name;
    int pictureW;
    int pictureH;
    SDL_Rect cut;
    int w;
    int h;
};

const Case kCases[] = {
    {"up, odd sizes", 37, 23, {0, 0, 37, 23}, 101, 77},
    {"down", 37, 23, {0, 0, 37, 23}, 17, 9},
    {"cut from inside", 37, 23, {5, 3, 19, 13}, 61, 40},
    {"smallest picture", 2, 2, {0, 0, 2, 2}, 7, 5},
    {"unscaled", 37, 23, {0, 0, 37, 23}, 37, 23},
    {"one way only", 37, 23, {0, 0, 37, 23}, 37, 60},
    {"the gate's shape", 108, 234, {0, 0, 108, 234}, 147, 320},
    {"to one row", 37, 23, {0, 0, 37, 23}, 45, 1},
};

// Band edges: every row alone, uneven bands with single rows at both ends, and empty bands.
std::vector<std::vector<int>> EdgesFor(int h) {
    std::vector<int> single;
    for (int y = 0; y <= h; ++y) {
        single.push_back(y);
    }
    // A height of 77 gives 0, 0, 1, 25, 76, 77, 77. A height of 1 lists 0, 0, 1, 0, 0, 1, 1, so
    // without the sort a band would run backwards.
    std::vector<int> uneven{0, 0, std::min(1, h), h / 3, std::max(h - 1, 0), h, h};
    std::sort(uneven.begin(), uneven.end());
    return {single, uneven, {0, h}};
}

TEST(ScaleBands, BandsPutTogetherAreTheWholeCopysBytes) {
#if defined(__x86_64__) || defined(__aarch64__)
    // SDL scales with SSE2 or NEON here, whose arithmetic the bands repeat.
    ASSERT_TRUE(BandsRepeatSdl());
#endif
    if (!BandsRepeatSdl()) {
        auto picture = Noise(4, 4, 1);
        std::vector<uint8_t> out(4 * 4 * 4);
        EXPECT_FALSE(ScaleLinearRows(*picture, {0, 0, 4, 4}, 4, 4, 0, 4, out.data()));
        return;
    }
    uint32_t seed = 7;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto picture = Noise(c.pictureW, c.pictureH, seed++);
        const size_t rowBytes = static_cast<size_t>(c.w) * 4;
        std::vector<uint8_t> whole(rowBytes * static_cast<size_t>(c.h));
        ASSERT_TRUE(ScaleLinear(*picture, c.cut, c.w, c.h, whole.data()));
        for (const std::vector<int>& edges : EdgesFor(c.h)) {
            std::vector<uint8_t> joined;
            for (size_t i = 0; i + 1 < edges.size(); ++i) {
                const int y0 = edges[i];
                const int y1 = edges[i + 1];
                // A guard row past the band shows any byte written beyond it.
                std::vector<uint8_t> band(rowBytes * static_cast<size_t>(y1 - y0 + 1), 0xa5);
                ASSERT_TRUE(ScaleLinearRows(*picture, c.cut, c.w, c.h, y0, y1, band.data()))
                    << y0 << ".." << y1;
                // For an empty band the guard row is the whole buffer, so such a call must succeed
                // and write nothing.
                for (size_t k = band.size() - rowBytes; k < band.size(); ++k) {
                    ASSERT_EQ(band[k], 0xa5) << "written past rows " << y0 << ".." << y1;
                }
                joined.insert(joined.end(), band.begin(), band.end() - rowBytes);
            }
            // This check must come first, because the loop below indexes joined by the length of
            // whole.
            ASSERT_EQ(joined.size(), whole.size());
            for (size_t k = 0; k < whole.size(); ++k) {
                ASSERT_EQ(joined[k], whole[k]) << "byte " << k << " (row " << k / rowBytes
                                               << ") of " << edges.size() - 1 << " bands";
            }
        }
    }
}

TEST(ScaleBands, RowsOrCutsOutsideTheCopyWriteNothing) {
    auto picture = Noise(9, 7, 3);
    struct Bad {
        const char* name;
        SDL_Rect cut;
        int w;
        int h;
        int y0;
        int y1;
    };
    // The cut at x 3 with width 9 ends at 12 on a picture 9 wide. A cut one pixel wide is refused
    // even though it lies inside. Equal y0 and y1 are not listed, since the test above needs empty
    // bands to be accepted.
    const Bad bad[] = {
        {"rows past the end", {0, 0, 9, 7}, 20, 10, 5, 11},
        {"rows before the start", {0, 0, 9, 7}, 20, 10, -1, 3},
        {"rows backwards", {0, 0, 9, 7}, 20, 10, 6, 4},
        {"cut past the picture", {3, 0, 9, 7}, 20, 10, 0, 10},
        {"cut one pixel wide", {0, 0, 1, 7}, 20, 10, 0, 10},
        {"empty copy", {0, 0, 9, 7}, 0, 10, 0, 10},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // Room for 12 rows of 20 pixels, more than any case asks for, so a call accepted by
        // mistake shows as changed bytes.
        std::vector<uint8_t> out(20 * 12 * 4, 0x5a);
        EXPECT_FALSE(ScaleLinearRows(*picture, b.cut, b.w, b.h, b.y0, b.y1, out.data()));
        EXPECT_EQ(std::count(out.begin(), out.end(), uint8_t{0x5a}),
                  static_cast<std::ptrdiff_t>(out.size()));
    }
}

}  // namespace
}  // namespace kelpmoor::testing

#pragma once

// Shared by the renderer's source files: the per-texture and per-text caches and the state of
// the canvas walk. Not part of the engine's interface.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/sprites/Texture.h"

namespace engine::render {

// Pre-scaled copies are no more made beyond this many bytes.
inline constexpr size_t kPreScaledBudget = size_t{64} << 20;

struct Renderer::TextureEntry {
    // SDL's copy, made when SDL draws the picture (uploadedVersion: of which pixels).
    SDL_Texture* texture = nullptr;
    uint64_t uploadedVersion = 0;
    uint64_t version = 0;  // of the pixels the flags below describe
    uint64_t lastFrame = 0;
    // Every pixel the same colour: drawn as an untextured quad, which the software renderer
    // fills several times faster than it stretches or rotates a picture.
    bool flat = false;
    // Every pixel fully opaque: an opaque tint needs no blending.
    bool opaque = false;
    uint8_t flatRgba[4] = {0, 0, 0, 0};
    // The picture uploaded last; valid only while drawing the frame that uploaded it.
    const Texture* source = nullptr;
    uint64_t id = 0;
};

// A picture's pixel rectangle at one drawn size.
struct Renderer::ScaledKey {
    uint64_t texture = 0;
    uint64_t version = 0;
    int src[4] = {0, 0, 0, 0};
    int w = 0;
    int h = 0;
    friend bool operator<(const ScaledKey& a, const ScaledKey& b) {
        return std::tie(a.texture, a.version, a.src[0], a.src[1], a.src[2], a.src[3], a.w, a.h) <
               std::tie(b.texture, b.version, b.src[0], b.src[1], b.src[2], b.src[3], b.w, b.h);
    }
};

struct Renderer::ScaledEntry {
    // RGBA bytes, rows from the top; empty until the size is asked for in a second frame.
    std::vector<uint8_t> pixels;
    int w = 0;
    int h = 0;
    uint64_t firstFrame = 0;
    uint64_t lastFrame = 0;
};

// A copy the frame will want, to be scaled before it draws.
struct Renderer::ScaleJob {
    ScaledKey key;
    const Texture* source = nullptr;
    SDL_Rect cut{0, 0, 0, 0};
    std::vector<uint8_t> pixels;
    bool scaled = false;
};

// One draw of a signed frame: what it draws, as one number, the output pixels it may touch, and
// the draw itself, to be made again inside the rectangles that changed.
struct Renderer::DrawRecord {
    uint64_t hash = 0;
    uint64_t shape = 0;  // the hash without the colour
    SDL_Rect bounds{0, 0, 0, 0};
    // SDL samples it afresh for a clip that cuts it: redrawn whole or not at all.
    bool whole = false;
    // The camera's clear (in mod); else a quad as DrawQuadNow takes it.
    bool clear = false;
    bool hasSrc = false;
    bool flipX = false;
    bool snap = false;
    bool clipOn = false;
    uint8_t mod[4] = {0, 0, 0, 0};
    int src[4] = {0, 0, 0, 0};
    SDL_Texture* texture = nullptr;
    const TextureEntry* info = nullptr;
    const TextPixels* text = nullptr;
    Vec2 p0;
    Vec2 ex;
    Vec2 ey;
    Rect clip;
};

struct Renderer::TextPixels {
    std::vector<uint8_t> rgba;  // rows from the top
    int w = 0;
    int h = 0;
};

struct Renderer::TextEntry {
    std::weak_ptr<char> alive;
    uint64_t generation = 0;
    // Which rasterisation the pieces are (a new one may reuse a freed texture's address).
    uint64_t serial = 0;
    struct Piece {
        SDL_Texture* texture = nullptr;
        int w = 0;
        int h = 0;
        // Drawing in memory: the glyphs' pixels, which tinted text is blended from here.
        TextPixels pixels;
    };
    std::vector<Piece> pieces;
    void Release() {
        for (Piece& p : pieces) {
            if (p.texture) {
                SDL_DestroyTexture(p.texture);
            }
        }
        pieces.clear();
    }
};

struct Renderer::DrawState {
    Affine matrix;  // node space → screen pixels (y-up)
    float alpha = 1.0f;
    bool hasClip = false;
    Rect clip;  // screen pixels, y-up
};

// The cut of a picture scaled to w x h RGBA pixels (rows from the top) at `out` with the linear
// filter SDL's software renderer scales with before it blends. Safe on any thread.
bool ScaleLinear(const Texture& picture, const SDL_Rect& cut, int w, int h, uint8_t* out);

// Rows [y0, y1) of what ScaleLinear makes of the same arguments, written from `out` (row y0
// first), so that bands of one copy can be scaled on different threads. False (nothing
// written) where the bands cannot repeat SDL's bytes: see BandsRepeatSdl.
bool ScaleLinearRows(const Texture& picture, const SDL_Rect& cut, int w, int h, int y0, int y1,
                     uint8_t* out);

// Whether ScaleLinearRows gives SDL's very bytes on this machine (SDL picks its arithmetic by
// the processor; checked once, on a small picture, against SDL itself).
bool BandsRepeatSdl();

// Whether SDL's software renderer scales with its linear filter (the one a kept copy repeats).
bool LinearScaleHint();

// Screen bounds (pixels, y-up) of a rectangle of local space mapped by m.
Rect ScreenBounds(const Affine& m, const Rect& r);

}  // namespace engine::render

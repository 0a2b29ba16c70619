#pragma once

// Shared by the renderer's source files: the per-texture and per-text caches and the state of
// the canvas walk. Not part of the engine's interface.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine::render {

struct Renderer::TextureEntry {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    uint64_t lastFrame = 0;
    // Every pixel the same colour: drawn as an untextured quad, which the software renderer
    // fills several times faster than it stretches or rotates a picture.
    bool flat = false;
    // Every pixel fully opaque: an opaque tint needs no blending.
    bool opaque = false;
    uint8_t flatRgba[4] = {0, 0, 0, 0};
};

struct Renderer::TextEntry {
    std::weak_ptr<char> alive;
    uint64_t generation = 0;
    struct Piece {
        SDL_Texture* texture = nullptr;
        int w = 0;
        int h = 0;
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

// Screen bounds (pixels, y-up) of a rectangle of local space mapped by m.
Rect ScreenBounds(const Affine& m, const Rect& r);

}  // namespace engine::render

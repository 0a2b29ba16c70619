// Drawing primitives on SDL's renderer: the clip, pictures as quads, flat fills, and translucent
// fills blended in memory when drawing offscreen.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/BlendCopy.h"
#include "engine/render/BlendFill.h"
#include "engine/render/RendererInternal.h"

namespace engine::render {

void Renderer::ApplyClip(const Rect* clip) {
    if (!clip) {
        if (clipOn_) {
            clipOn_ = false;
            SyncSdlClip();
        }
        return;
    }
    if (clipOn_ && clip_ == *clip) {
        return;
    }
    int h = Height();
    SDL_Rect r;
    r.x = static_cast<int>(std::floor(clip->x));
    r.y = static_cast<int>(std::floor(static_cast<float>(h) - (clip->y + clip->height)));
    r.w = std::max(0, static_cast<int>(std::ceil(clip->x + clip->width)) - r.x);
    r.h = std::max(0, static_cast<int>(std::ceil(static_cast<float>(h) - clip->y)) - r.y);
    if (r.w == 0 || r.h == 0) {
        // SDL treats an empty clip as "no clip"; an off-screen one clips everything.
        r = SDL_Rect{-10, -10, 1, 1};
    }
    clipOn_ = true;
    clip_ = *clip;
    clipPixels_[0] = r.x;
    clipPixels_[1] = r.y;
    clipPixels_[2] = r.w;
    clipPixels_[3] = r.h;
    SyncSdlClip();
}

void Renderer::SetLimit(const SDL_Rect* limit) {
    if (!limit) {
        if (limitOn_) {
            limitOn_ = false;
            SyncSdlClip();
        }
        return;
    }
    if (limitOn_ && limit_[0] == limit->x && limit_[1] == limit->y && limit_[2] == limit->w &&
        limit_[3] == limit->h) {
        return;
    }
    limitOn_ = true;
    limit_[0] = limit->x;
    limit_[1] = limit->y;
    limit_[2] = limit->w;
    limit_[3] = limit->h;
    SyncSdlClip();
}

void Renderer::SyncSdlClip() {
    if (!clipOn_ && !limitOn_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{clipPixels_[0], clipPixels_[1], clipPixels_[2], clipPixels_[3]};
    if (limitOn_) {
        const SDL_Rect limit{limit_[0], limit_[1], limit_[2], limit_[3]};
        if (!clipOn_) {
            r = limit;
        } else if (!SDL_IntersectRect(&limit, &r, &r)) {
            r = SDL_Rect{-10, -10, 1, 1};
        }
    }
    SDL_RenderSetClipRect(renderer_, &r);
}

bool Renderer::UiArea(SDL_Rect& area) const {
    area = SDL_Rect{0, 0, surface_->w, surface_->h};
    if (clipOn_) {
        SDL_Rect clip{clipPixels_[0], clipPixels_[1], clipPixels_[2], clipPixels_[3]};
        return SDL_IntersectRect(&area, &clip, &area) == SDL_TRUE;
    }
    return true;
}

bool Renderer::DrawArea(SDL_Rect& area) const {
    if (!UiArea(area)) {
        return false;
    }
    if (limitOn_) {
        SDL_Rect limit{limit_[0], limit_[1], limit_[2], limit_[3]};
        return SDL_IntersectRect(&area, &limit, &area) == SDL_TRUE;
    }
    return true;
}

void Renderer::BlendFillRects(const SDL_Rect* rects, int count, const uint8_t rgba[4]) {
    if (!surface_ || surface_->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, rgba[0], rgba[1], rgba[2], rgba[3]);
        SDL_RenderFillRects(renderer_, rects, count);
        return;
    }
    // Offscreen, the software renderer blends a fill pixel by pixel with a division per
    // channel. The same sums, floor(keep * d / 255) + floor(c * a / 255), are computed here
    // with an exact division-free form, several pixels at a time: the bytes are the same.
    SDL_RenderFlush(renderer_);
    const unsigned a = rgba[3];
    if (a == 0) {
        return;  // keep = 255 leaves every byte as it is
    }
    SDL_Rect area;
    if (!DrawArea(area)) {
        return;
    }
    // ARGB8888 lies in memory as B, G, R, A.
    const BlendFill fill(rgba);
    auto* pixels = static_cast<uint8_t*>(surface_->pixels);
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (!SDL_IntersectRect(&rects[i], &area, &r)) {
            continue;
        }
        for (int y = r.y; y < r.y + r.h; ++y) {
            uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * surface_->pitch +
                           static_cast<ptrdiff_t>(r.x) * 4;
            fill.Row(row, r.w);
        }
        stats_.blendedPixels += static_cast<uint64_t>(r.w) * static_cast<uint64_t>(r.h);
    }
}

namespace {

// The whole pixels the software renderer covers with a rectangle: corner and size truncated, a
// fill at least one pixel each way. The GPU would place it to the fraction, resampling a
// picture (soft icons and text) and covering the pixels whose centres lie inside (a bar one
// pixel longer); given these, both paths draw the same pixels.
SDL_FRect WholePixels(const SDL_FRect& r, bool fill) {
    const int least = fill ? 1 : 0;
    return SDL_FRect{static_cast<float>(static_cast<int>(r.x)),
                     static_cast<float>(static_cast<int>(r.y)),
                     static_cast<float>(std::max(static_cast<int>(r.w), least)),
                     static_cast<float>(std::max(static_cast<int>(r.h), least))};
}

}  // namespace

void Renderer::FillQuad(Vec2 p0, Vec2 ex, Vec2 ey, bool axisAligned, const uint8_t rgba[4]) {
    float screenH = static_cast<float>(Height());
    bool opaque = rgba[3] == 255;
    if (axisAligned) {
        // A fill also respects the clip exactly (a stretched small picture would lose whole
        // clipped strips to rounding in the software renderer).
        SDL_FRect dst{p0.x, screenH - (p0.y + ey.y), ex.x, ey.y};
        if (!opaque) {
            // Whole pixels as the software renderer takes a fill's rectangle.
            SDL_Rect r{static_cast<int>(dst.x), static_cast<int>(dst.y),
                       std::max(static_cast<int>(dst.w), 1), std::max(static_cast<int>(dst.h), 1)};
            BlendFillRects(&r, 1, rgba);
            return;
        }
        if (!surface_) {
            dst = WholePixels(dst, true);
        }
        // Opaque fills need no blending.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, rgba[0], rgba[1], rgba[2], rgba[3]);
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    Vec2 corners[4] = {p0, p0 + ex, p0 + ex + ey, p0 + ey};
    for (Vec2& c : corners) {
        c.y = screenH - c.y;
    }
    if (opaque) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i].position = SDL_FPoint{corners[i].x, corners[i].y};
            v[i].color = SDL_Color{rgba[0], rgba[1], rgba[2], rgba[3]};
            v[i].tex_coord = SDL_FPoint{0.0f, 0.0f};
        }
        SDL_RenderGeometry(renderer_, nullptr, v, 4, kIndices, 6);
        return;
    }
    // Translucent: the software renderer blends untextured triangles with a coarser rounding
    // than its fills and copies, and textured ones are slow, so the quad is filled row by row:
    // every pixel whose centre lies inside.
    float top = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    float bottom = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    int firstRow = std::max(0, static_cast<int>(std::ceil(top - 0.5f)));
    int endRow = std::min(Height(), static_cast<int>(std::ceil(bottom - 0.5f)));
    spans_.clear();
    for (int row = firstRow; row < endRow; ++row) {
        float yc = static_cast<float>(row) + 0.5f;
        float left = 0.0f, right = 0.0f;
        bool any = false;
        for (int i = 0; i < 4; ++i) {
            Vec2 a = corners[i];
            Vec2 b = corners[(i + 1) % 4];
            if ((a.y <= yc) == (b.y <= yc)) {
                continue;  // the edge does not cross this row's centre line
            }
            float x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
            left = any ? std::min(left, x) : x;
            right = any ? std::max(right, x) : x;
            any = true;
        }
        int x0 = static_cast<int>(std::ceil(left - 0.5f));
        int x1 = static_cast<int>(std::ceil(right - 0.5f));
        if (any && x1 > x0) {
            spans_.push_back(SDL_Rect{x0, row, x1 - x0, 1});
        }
    }
    if (!spans_.empty()) {
        BlendFillRects(spans_.data(), static_cast<int>(spans_.size()), rgba);
    }
}

bool Renderer::CopyInMemory(const TextureEntry* info, const SDL_Rect* src, const SDL_FRect& dst,
                            const uint8_t mod[4]) {
    if (!ownCopies_ || !info || !info->source || !surface_ ||
        surface_->format->format != SDL_PIXELFORMAT_ARGB8888) {
        return false;
    }
    const Texture& picture = *info->source;
    // The rectangles as the software renderer takes them: the cut within the picture, the
    // destination in whole pixels (truncated).
    SDL_Rect cut{0, 0, picture.Width(), picture.Height()};
    if (src && !SDL_IntersectRect(src, &cut, &cut)) {
        return true;  // nothing of the picture to draw
    }
    const int x = static_cast<int>(dst.x);
    const int y = static_cast<int>(dst.y);
    const int w = static_cast<int>(dst.w);
    const int h = static_cast<int>(dst.h);
    if (w <= 0 || h <= 0) {
        return false;
    }
    SDL_Rect area;
    if (!UiArea(area)) {
        return true;
    }
    const uint8_t* pixels = picture.Pixels().data();
    int pitch = picture.Width() * 4;
    int fromX = cut.x;
    int fromY = cut.y;
    if (w != cut.w || h != cut.h) {
        // Inside the output SDL scales only the part a clip leaves, sampling it afresh, which a
        // kept copy would not repeat; across the output's edge it scales the whole picture
        // and then cuts, as the copy does. (The limit of a partial frame never cuts such a
        // draw: it is drawn whole or not at all.)
        const bool inside = x >= 0 && y >= 0 && x + w <= surface_->w && y + h <= surface_->h;
        const bool clipped =
            x < area.x || y < area.y || x + w > area.x + area.w || y + h > area.y + area.h;
        if (inside && clipped) {
            return false;
        }
        const ScaledEntry* kept = PreScaled(*info, cut, w, h);
        if (!kept) {
            return false;
        }
        pixels = kept->pixels.data();
        pitch = w * 4;
        fromX = 0;
        fromY = 0;
        ++stats_.preScaledDraws;
    }
    if (planning_) {
        return true;
    }
    SDL_FRect at{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                 static_cast<float>(h)};
    return BlitPixels(
        pixels + static_cast<ptrdiff_t>(fromY) * pitch + static_cast<ptrdiff_t>(fromX) * 4, pitch,
        w, h, at, mod, !(info->opaque && mod[3] == 255));
}

bool Renderer::BlitPixels(const uint8_t* pixels, int pitch, int w, int h, const SDL_FRect& dst,
                          const uint8_t mod[4], bool blend) {
    if (!ownCopies_ || !surface_ || surface_->format->format != SDL_PIXELFORMAT_ARGB8888) {
        return false;
    }
    const int x = static_cast<int>(dst.x);
    const int y = static_cast<int>(dst.y);
    if (static_cast<int>(dst.w) != w || static_cast<int>(dst.h) != h) {
        return false;
    }
    SDL_Rect r{x, y, w, h};
    SDL_Rect area;
    if (!DrawArea(area)) {
        return true;
    }
    if (!SDL_IntersectRect(&r, &area, &r)) {
        return true;
    }
    SDL_RenderFlush(renderer_);
    const BlendCopy copy(mod, blend);
    auto* out = static_cast<uint8_t*>(surface_->pixels);
    for (int row = r.y; row < r.y + r.h; ++row) {
        copy.Row(
            out + static_cast<ptrdiff_t>(row) * surface_->pitch + static_cast<ptrdiff_t>(r.x) * 4,
            pixels + static_cast<ptrdiff_t>(row - y) * pitch + static_cast<ptrdiff_t>(r.x - x) * 4,
            r.w);
    }
    return true;
}

void Renderer::DrawQuad(SDL_Texture* texture, const TextureEntry* info, const int* src,
                        const Rect& local, const Affine& m, Color color, bool flipX, bool snap,
                        const TextPixels* text) {
    if ((!texture && !info) || color.a <= 0.0f || local.width == 0.0f || local.height == 0.0f) {
        return;
    }
    float screenH = static_cast<float>(Height());
    Vec2 p0 = m.Apply(local.Min());
    Vec2 ex = m.ApplyVector({local.width, 0});
    Vec2 ey = m.ApplyVector({0, local.height});
    if (m.Determinant() < 0.0f) {
        // Mirrored by a negative scale: draw unmirrored and flip the picture instead.
        flipX = !flipX;
        p0 = p0 + ex;
        ex = -ex;
    }
    if (ex.Length() < 0.01f || ey.Length() < 0.01f) {
        return;
    }
    bool axisAligned = std::abs(ex.y) < 0.001f && std::abs(ey.x) < 0.001f && ex.x > 0 && ey.y > 0;
    uint8_t mod[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    if (signing_) {
        SignQuad(texture, info, src, p0, ex, ey, axisAligned, mod, flipX, snap, text);
        return;
    }
    if (planning_) {
        // Ahead of the draw only the scaled copies of pictures matter.
        if (axisAligned && !flipX && info && !info->flat && !text) {
            const SDL_Rect cut = src ? SDL_Rect{src[0], src[1], src[2], src[3]} : SDL_Rect{};
            CopyInMemory(info, src ? &cut : nullptr,
                         SDL_FRect{p0.x, screenH - (p0.y + ey.y), ex.x, ey.y}, mod);
        }
        return;
    }
    DrawQuadNow(texture, info, src, p0, ex, ey, flipX, snap, mod, text);
}

void Renderer::DrawQuadNow(SDL_Texture* texture, const TextureEntry* info, const int* src, Vec2 p0,
                           Vec2 ex, Vec2 ey, bool flipX, bool snap, const uint8_t mod[4],
                           const TextPixels* text) {
    const float screenH = static_cast<float>(Height());
    const bool flipY = false;
    const float w = ex.Length();
    const float h = ey.Length();
    const bool axisAligned =
        std::abs(ex.y) < 0.001f && std::abs(ey.x) < 0.001f && ex.x > 0 && ey.y > 0;
    ++stats_.drawCalls;
    if (texture == white_ || (info && info->flat)) {
        // The tint folded into the picture's colour as a colour-modulated copy would do it.
        uint8_t rgba[4];
        for (int i = 0; i < 4; ++i) {
            rgba[i] =
                texture == white_ ? mod[i] : static_cast<uint8_t>(info->flatRgba[i] * mod[i] / 255);
        }
        if (rgba[3] > 0) {
            FillQuad(p0, ex, ey, axisAligned, rgba);
        }
        return;
    }
    const SDL_BlendMode blend =
        info && info->opaque && mod[3] == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // SDL's texture for what SDL draws, tinted and blended as asked.
    const auto sdl = [&]() -> SDL_Texture* {
        SDL_Texture* t = texture ? texture : SdlTexture(*info);
        if (t) {
            SDL_SetTextureColorMod(t, mod[0], mod[1], mod[2]);
            SDL_SetTextureAlphaMod(t, mod[3]);
            SDL_SetTextureBlendMode(t, blend);
        }
        return t;
    };
    SDL_Rect srcRect;
    const SDL_Rect* srcPtr = nullptr;
    if (src) {
        srcRect = SDL_Rect{src[0], src[1], src[2], src[3]};
        srcPtr = &srcRect;
    }
    SDL_RendererFlip flip = static_cast<SDL_RendererFlip>((flipX ? SDL_FLIP_HORIZONTAL : 0) |
                                                          (flipY ? SDL_FLIP_VERTICAL : 0));
    if (axisAligned) {
        SDL_FRect dst{p0.x, screenH - (p0.y + ey.y), ex.x, ey.y};
        if (snap) {
            dst.x = std::round(dst.x);
            dst.y = std::round(dst.y);
        }
        if (!surface_) {
            dst = WholePixels(dst, false);
        }
        if (flip == SDL_FLIP_NONE) {
            // Tinted or faded text is blended here with SDL's sums; plain white text is left to
            // SDL, whose blend of its glyph textures differs.
            const bool tinted =
                text && (mod[0] != 255 || mod[1] != 255 || mod[2] != 255 || mod[3] != 255);
            const bool drawn = tinted ? BlitPixels(text->rgba.data(), text->w * 4, text->w, text->h,
                                                   dst, mod, true)
                                      : CopyInMemory(info, srcPtr, dst, mod);
            if (!drawn) {
                if (SDL_Texture* t = sdl()) {
                    SDL_RenderCopyF(renderer_, t, srcPtr, &dst);
                }
            }
        } else if (SDL_Texture* t = sdl()) {
            SDL_RenderCopyExF(renderer_, t, srcPtr, &dst, 0.0, nullptr, flip);
        }
        return;
    }
    Vec2 centre = p0 + (ex + ey) * 0.5f;
    float angle = std::atan2(ex.y, ex.x) * 57.29577951308232f;
    SDL_FRect dst{centre.x - w * 0.5f, screenH - centre.y - h * 0.5f, w, h};
    if (SDL_Texture* t = sdl()) {
        SDL_RenderCopyExF(renderer_, t, srcPtr, &dst, -angle, nullptr, flip);
    }
}

}  // namespace engine::render

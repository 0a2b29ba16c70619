#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "platform/Log.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/sprites/Camera.h"
#include "engine/sprites/ParticleEmitter.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/sprites/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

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

namespace {

// Rows of zero pixels would make a zero-size texture; keep the smallest real one.
constexpr int kPruneAfterFrames = 600;

Rect ScreenBounds(const Affine& m, const Rect& r) {
    Vec2 pts[4] = {m.Apply(r.Min()), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                   m.Apply(r.Max())};
    Vec2 lo = pts[0], hi = pts[0];
    for (const Vec2& p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::FromMinMax(lo, hi);
}

}  // namespace

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
    if (!r->surface_) {
        platform::LogError("[Renderer] Offscreen surface failed: {}", SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
        platform::LogError("[Renderer] Software renderer failed: {}", SDL_GetError());
        return nullptr;
    }
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window, bool vsync) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->window_ = window;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r->renderer_ = SDL_CreateRenderer(window, -1, flags);
    if (!r->renderer_) {
        r->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r->renderer_) {
        platform::LogError("[Renderer] No renderer for the window: {}", SDL_GetError());
        return nullptr;
    }
    return r;
}

Renderer::~Renderer() {
    for (auto& [id, entry] : texts_) {
        entry->Release();
    }
    for (auto& [id, entry] : textures_) {
        if (entry->texture) {
            SDL_DestroyTexture(entry->texture);
        }
    }
    if (white_) {
        SDL_DestroyTexture(white_);
    }
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

int Renderer::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

bool Renderer::ResizeOffscreen(int width, int height) {
    if (!surface_) {
        return false;
    }
    auto fresh = CreateOffscreen(width, height);
    if (!fresh) {
        return false;
    }
    // Textures belong to the old renderer; drop them all.
    for (auto& [id, entry] : texts_) {
        entry->Release();
    }
    texts_.clear();
    for (auto& [id, entry] : textures_) {
        SDL_DestroyTexture(entry->texture);
    }
    textures_.clear();
    if (white_) {
        SDL_DestroyTexture(white_);
        white_ = nullptr;
    }
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    renderer_ = fresh->renderer_;
    surface_ = fresh->surface_;
    fresh->renderer_ = nullptr;
    fresh->surface_ = nullptr;
    return true;
}

const Renderer::TextureEntry* Renderer::UploadEntry(const Texture& texture) {
    auto& entry = textures_[texture.Id()];
    if (!entry) {
        entry = std::make_unique<TextureEntry>();
    }
    entry->lastFrame = stats_.frames;
    if (entry->texture && entry->version == texture.Version()) {
        return entry.get();
    }
    if (entry->texture) {
        SDL_DestroyTexture(entry->texture);
        entry->texture = nullptr;
    }
    if (texture.Width() <= 0 || texture.Height() <= 0) {
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       texture.Width(), texture.Height());
    if (!t) {
        return nullptr;
    }
    const std::vector<uint8_t>& pixels = texture.Pixels();
    SDL_UpdateTexture(t, nullptr, pixels.data(), texture.Width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    entry->texture = t;
    entry->version = texture.Version();
    bool flat = true;
    bool opaque = true;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        flat =
            flat && std::equal(pixels.begin() + static_cast<std::ptrdiff_t>(i),
                               pixels.begin() + static_cast<std::ptrdiff_t>(i) + 4, pixels.begin());
        opaque = opaque && pixels[i + 3] == 255;
        if (!flat && !opaque) {
            break;
        }
    }
    entry->flat = flat;
    entry->opaque = opaque;
    std::copy(pixels.begin(), pixels.begin() + 4, entry->flatRgba);
    ++stats_.textureUploads;
    return entry.get();
}

void Renderer::ApplyClip(const Rect* clip) {
    if (!clip) {
        if (clipOn_) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            clipOn_ = false;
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
    SDL_RenderSetClipRect(renderer_, &r);
    clipOn_ = true;
    clip_ = *clip;
    clipPixels_[0] = r.x;
    clipPixels_[1] = r.y;
    clipPixels_[2] = r.w;
    clipPixels_[3] = r.h;
}

void Renderer::BlendFillRects(const SDL_Rect* rects, int count, const uint8_t rgba[4]) {
    if (!surface_ || surface_->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, rgba[0], rgba[1], rgba[2], rgba[3]);
        SDL_RenderFillRects(renderer_, rects, count);
        return;
    }
    // Offscreen, the software renderer blends a fill pixel by pixel with a division per
    // channel; the same sums from tables give the same bytes several times faster.
    SDL_RenderFlush(renderer_);
    unsigned a = rgba[3];
    unsigned keep = 255 - a;
    uint32_t tables[4][256];
    for (unsigned d = 0; d < 256; ++d) {
        tables[0][d] = (keep * d / 255 + a) << 24;
        tables[1][d] = (keep * d / 255 + rgba[0] * a / 255) << 16;
        tables[2][d] = (keep * d / 255 + rgba[1] * a / 255) << 8;
        tables[3][d] = keep * d / 255 + rgba[2] * a / 255;
    }
    SDL_Rect area{0, 0, surface_->w, surface_->h};
    if (clipOn_) {
        SDL_Rect clip{clipPixels_[0], clipPixels_[1], clipPixels_[2], clipPixels_[3]};
        if (!SDL_IntersectRect(&area, &clip, &area)) {
            return;
        }
    }
    auto* pixels = static_cast<uint8_t*>(surface_->pixels);
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (!SDL_IntersectRect(&rects[i], &area, &r)) {
            continue;
        }
        for (int y = r.y; y < r.y + r.h; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * surface_->pitch) +
                r.x;
            for (int x = 0; x < r.w; ++x) {
                uint32_t d = row[x];
                row[x] = tables[0][d >> 24] | tables[1][(d >> 16) & 255] |
                         tables[2][(d >> 8) & 255] | tables[3][d & 255];
            }
        }
    }
}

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

void Renderer::DrawQuad(SDL_Texture* texture, const TextureEntry* info, const int* src,
                        const Rect& local, const Affine& m, Color color, bool flipX, bool snap) {
    if (!texture || color.a <= 0.0f || local.width == 0.0f || local.height == 0.0f) {
        return;
    }
    float screenH = static_cast<float>(Height());
    Vec2 p0 = m.Apply(local.Min());
    Vec2 ex = m.ApplyVector({local.width, 0});
    Vec2 ey = m.ApplyVector({0, local.height});
    bool flipY = false;
    if (m.Determinant() < 0.0f) {
        // Mirrored by a negative scale: draw unmirrored and flip the picture instead.
        flipX = !flipX;
        p0 = p0 + ex;
        ex = -ex;
    }
    float w = ex.Length();
    float h = ey.Length();
    if (w < 0.01f || h < 0.01f) {
        return;
    }
    bool axisAligned = std::abs(ex.y) < 0.001f && std::abs(ey.x) < 0.001f && ex.x > 0 && ey.y > 0;
    uint8_t mod[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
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
    SDL_SetTextureColorMod(texture, mod[0], mod[1], mod[2]);
    SDL_SetTextureAlphaMod(texture, mod[3]);
    SDL_SetTextureBlendMode(
        texture, info && info->opaque && mod[3] == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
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
        if (flip == SDL_FLIP_NONE) {
            SDL_RenderCopyF(renderer_, texture, srcPtr, &dst);
        } else {
            SDL_RenderCopyExF(renderer_, texture, srcPtr, &dst, 0.0, nullptr, flip);
        }
        return;
    }
    Vec2 centre = p0 + (ex + ey) * 0.5f;
    float angle = std::atan2(ex.y, ex.x) * 57.29577951308232f;
    SDL_FRect dst{centre.x - w * 0.5f, screenH - centre.y - h * 0.5f, w, h};
    SDL_RenderCopyExF(renderer_, texture, srcPtr, &dst, -angle, nullptr, flip);
}

void Renderer::Render(World& world) {
    ++stats_.frames;
    if (!white_) {
        // Large enough that a clipped part of a rotated flat quad still maps to whole pixels.
        constexpr int kWhiteSize = 64;
        white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                   kWhiteSize, kWhiteSize);
        std::vector<uint32_t> pixels(kWhiteSize * kWhiteSize, 0xffffffffu);
        SDL_UpdateTexture(white_, nullptr, pixels.data(), kWhiteSize * 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
    ApplyClip(nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    Color clear = Color::Black();
    if (sprites::Camera* camera = world.MainCamera()) {
        clear = camera->backgroundColor;
    }
    SDL_SetRenderDrawColor(renderer_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), 255);
    SDL_RenderClear(renderer_);
    DrawSprites(world);

    // Kept between frames so that a frame allocates nothing for its walk.
    std::vector<ui::Canvas*>& canvases = canvases_;
    std::vector<Node*>& stack = walk_;
    canvases.clear();
    stack.clear();
    for (Node* root : world.Roots()) {
        stack.push_back(root);
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (!n->ActiveSelf()) {
                continue;
            }
            if (ui::Canvas* c = n->CanvasComponent(); c && c->IsActiveAndEnabled()) {
                canvases.push_back(c);
                continue;
            }
            for (size_t i = n->ChildCount(); i-- > 0;) {
                stack.push_back(n->Child(i));
            }
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](ui::Canvas* a, ui::Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (ui::Canvas* canvas : canvases) {
        DrawState state;
        state.matrix = Affine{};
        DrawCanvasTree(canvas->GetNode(), state);
    }
    ApplyClip(nullptr);
    DrawOverlays(world);
    Prune();
}

void Renderer::DrawSprites(World& world) {
    sprites::Camera* camera = world.MainCamera();
    if (!camera) {
        return;
    }
    auto sprites = world.FindComponents<sprites::SpriteRenderer>();
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](sprites::SpriteRenderer* a, sprites::SpriteRenderer* b) {
                         if (a->sortingLayer != b->sortingLayer) {
                             return a->sortingLayer < b->sortingLayer;
                         }
                         if (a->sortingOrder != b->sortingOrder) {
                             return a->sortingOrder < b->sortingOrder;
                         }
                         return a->InstanceId() < b->InstanceId();
                     });
    Affine view = camera->WorldToScreen();
    for (sprites::SpriteRenderer* s : sprites) {
        if (!s->IsActiveAndEnabled() || !s->sprite || !s->sprite->GetTexture()) {
            continue;
        }
        const Sprite& sprite = *s->sprite;
        const TextureEntry* info = UploadEntry(*sprite.GetTexture());
        const Rect& pr = sprite.PixelRect();
        int texH = sprite.GetTexture()->Height();
        int src[4] = {static_cast<int>(pr.x),
                      static_cast<int>(static_cast<float>(texH) - (pr.y + pr.height)),
                      static_cast<int>(pr.width), static_cast<int>(pr.height)};
        Vec2 size = sprite.UnitSize();
        Vec2 min = -sprite.Pivot().Scale(size);
        Affine m = view * s->GetNode()->LocalToWorld();
        Affine flipY = s->flipY ? Affine::Scale({1, -1}) : Affine{};
        DrawQuad(info ? info->texture : nullptr, info, src, Rect(min.x, min.y, size.x, size.y),
                 m * flipY, s->color, s->flipX, false);
    }
    for (sprites::ParticleEmitter* emitter : world.FindComponents<sprites::ParticleEmitter>()) {
        if (!emitter->IsActiveAndEnabled()) {
            continue;
        }
        float half = emitter->size * 0.5f;
        for (const auto& p : emitter->Particles()) {
            DrawQuad(white_, nullptr, nullptr,
                     Rect(p.position.x - half, p.position.y - half, emitter->size, emitter->size),
                     view, emitter->ParticleColor(p), false, false);
        }
    }
}

void Renderer::DrawCanvasTree(Node* node, const DrawState& parent) {
    if (!node->ActiveSelf()) {
        return;
    }
    DrawState state = parent;
    state.matrix = parent.matrix * node->LocalToParent();
    for (auto* group : node->GetComponents<ui::CanvasGroup>()) {
        if (group->Enabled()) {
            state.alpha = group->ignoreParentGroups ? group->alpha : state.alpha * group->alpha;
        }
    }
    if (state.alpha <= 0.0f) {
        return;  // fully faded: nothing below can show
    }
    ApplyClip(state.hasClip ? &state.clip : nullptr);
    for (const auto& component : node->Components()) {
        auto* graphic = dynamic_cast<ui::Graphic*>(component.get());
        if (graphic && graphic->IsActiveAndEnabled()) {
            DrawGraphicWithEffects(*graphic, state);
        }
    }
    if (auto* clip = node->GetComponent<ui::RectClip>(); clip && clip->Enabled()) {
        Rect bounds = ScreenBounds(state.matrix, node->GetRect());
        state.clip = state.hasClip ? state.clip.Intersect(bounds) : bounds;
        state.hasClip = true;
    }
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        DrawCanvasTree(node->Child(i), state);
    }
}

void Renderer::DrawGraphicWithEffects(ui::Graphic& graphic, const DrawState& state) {
    auto draw = [&](Vec2 offset, const Color* color) {
        if (auto* image = dynamic_cast<ui::Image*>(&graphic)) {
            DrawImage(*image, state, offset, color);
        } else if (auto* text = dynamic_cast<ui::Text*>(&graphic)) {
            DrawText(*text, state, offset, color);
        }
    };
    for (auto* effect : graphic.GetNode()->GetComponents<ui::Shadow>()) {
        if (!effect->IsActiveAndEnabled()) {
            continue;
        }
        Color c = effect->effectColor;
        if (effect->useGraphicAlpha) {
            c.a *= graphic.color.a * graphic.TintColor().a;
        }
        Vec2 d = effect->effectDistance;
        if (dynamic_cast<ui::Outline*>(effect)) {
            for (Vec2 o : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}}) {
                draw(o, &c);
            }
        } else {
            draw(d, &c);
        }
    }
    draw({0, 0}, nullptr);
}

void Renderer::DrawImage(ui::Image& image, const DrawState& state, Vec2 offset,
                         const Color* overrideColor) {
    Rect rect = image.GetNode()->GetRect();
    Rect drawRect, uv;
    image.DrawGeometry(rect, drawRect, uv);
    drawRect.x += offset.x;
    drawRect.y += offset.y;
    Color c = overrideColor ? *overrideColor : image.color * image.TintColor();
    c.a *= state.alpha * image.DrawAlpha();
    SDL_Texture* texture = white_;
    const TextureEntry* info = nullptr;
    int src[4];
    const int* srcPtr = nullptr;
    if (image.sprite && image.sprite->GetTexture()) {
        const Sprite& sprite = *image.sprite;
        info = UploadEntry(*sprite.GetTexture());
        texture = info ? info->texture : nullptr;
        const Rect& pr = sprite.PixelRect();
        float texH = static_cast<float>(sprite.GetTexture()->Height());
        float sx = pr.x + uv.x * pr.width;
        float sw = uv.width * pr.width;
        float sy = pr.y + uv.y * pr.height;
        float sh = uv.height * pr.height;
        src[0] = static_cast<int>(std::lround(sx));
        src[1] = static_cast<int>(std::lround(texH - (sy + sh)));
        src[2] = std::max(1, static_cast<int>(std::lround(sw)));
        src[3] = std::max(1, static_cast<int>(std::lround(sh)));
        srcPtr = src;
        if (sw <= 0.0f || sh <= 0.0f) {
            return;
        }
    }
    DrawQuad(texture, info, srcPtr, drawRect, state.matrix, c, false, false);
}

namespace {

// White glyphs with coverage in alpha; bold pieces overdrawn side by side.
SDL_Surface* RasterisePiece(const ui::TextPiece& piece) {
    SDL_Surface* glyphs =
        TTF_RenderUTF8_Blended(piece.font, piece.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs || piece.boldStroke <= 0) {
        return glyphs;
    }
    SDL_Surface* bold = SDL_CreateRGBSurfaceWithFormat(0, glyphs->w + piece.boldStroke, glyphs->h,
                                                       32, SDL_PIXELFORMAT_RGBA32);
    if (!bold) {
        return glyphs;
    }
    // Transparent white, so that blending the white glyphs over it keeps them white.
    SDL_FillRect(bold, nullptr, SDL_MapRGBA(bold->format, 255, 255, 255, 0));
    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
    for (int dx = 0; dx <= piece.boldStroke; ++dx) {
        SDL_Rect at{dx, 0, glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, bold, &at);
    }
    SDL_FreeSurface(glyphs);
    return bold;
}

}  // namespace

void Renderer::DrawText(ui::Text& text, const DrawState& state, Vec2 offset,
                        const Color* overrideColor) {
    if (text.text.empty()) {
        return;
    }
    Rect rect = text.GetNode()->GetRect();
    float ppu = state.matrix.ApplyVector({0, 1}).Length();
    if (ppu <= 0.0f ||
        (rect.width <= 0.0f && text.horizontalOverflow == ui::HorizontalWrapMode::Wrap)) {
        return;
    }
    const ui::TextLayoutResult& layout = text.LayoutFor(ppu, rect.Size());
    auto& entry = texts_[text.InstanceId()];
    if (!entry) {
        entry = std::make_unique<TextEntry>();
    }
    if (entry->alive.expired() || entry->generation != text.LayoutGeneration() ||
        entry->pieces.size() != layout.pieces.size()) {
        entry->Release();
        entry->alive = text.Liveness();
        entry->generation = text.LayoutGeneration();
        for (const ui::TextPiece& piece : layout.pieces) {
            TextEntry::Piece out;
            if (piece.font) {
                SDL_Surface* surface = RasterisePiece(piece);
                if (surface) {
                    out.texture = SDL_CreateTextureFromSurface(renderer_, surface);
                    out.w = surface->w;
                    out.h = surface->h;
                    SDL_FreeSurface(surface);
                    if (out.texture) {
                        SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
                    }
                }
                ++stats_.textRasterisations;
            }
            entry->pieces.push_back(out);
        }
    }
    float alpha = state.alpha * text.DrawAlpha();
    for (size_t i = 0; i < layout.pieces.size(); ++i) {
        const ui::TextPiece& piece = layout.pieces[i];
        const TextEntry::Piece& tex = entry->pieces[i];
        if (!tex.texture) {
            continue;
        }
        Color c;
        if (overrideColor) {
            c = *overrideColor;
            if (!piece.baseColor) {
                c.a *= piece.color.a;
            }
        } else {
            c = piece.baseColor ? text.color : piece.color.WithAlpha(piece.color.a * text.color.a);
            c = c * text.TintColor();
        }
        c.a *= alpha;
        float w = static_cast<float>(tex.w) / ppu;
        float h = static_cast<float>(tex.h) / ppu;
        float x = rect.x + piece.x / ppu + offset.x;
        float top = rect.y + rect.height - piece.y / ppu + offset.y;
        DrawQuad(tex.texture, nullptr, nullptr, Rect(x, top - h, w, h), state.matrix, c, false,
                 true);
    }
}

namespace {

class Painter final : public OverlayPainter {
  public:
    using Quad = std::function<void(const Texture*, const Rect&, Color)>;
    Painter(int w, int h, Quad quad) : w_(w), h_(h), quad_(std::move(quad)) {}
    int ScreenWidth() const override { return w_; }
    int ScreenHeight() const override { return h_; }
    void FillRect(const Rect& r, Color color) override { quad_(nullptr, r, color); }
    void DrawTexture(const Texture& t, const Rect& r, Color tint) override { quad_(&t, r, tint); }

  private:
    int w_;
    int h_;
    Quad quad_;
};

}  // namespace

void Renderer::DrawOverlays(World& world) {
    Painter painter(Width(), Height(), [this](const Texture* t, const Rect& r, Color c) {
        const TextureEntry* info = t ? UploadEntry(*t) : nullptr;
        DrawQuad(t ? (info ? info->texture : nullptr) : white_, info, nullptr, r, Affine{}, c,
                 false, false);
    });
    for (Component* c : world.FindComponents<Component>()) {
        if (auto* overlay = dynamic_cast<IScreenOverlay*>(c); overlay && c->IsActiveAndEnabled()) {
            overlay->DrawOverlay(painter);
        }
    }
}

void Renderer::Prune() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second->alive.expired()) {
            it->second->Release();
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    if (stats_.frames % 120 != 0) {
        return;
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (stats_.frames - it->second->lastFrame > kPruneAfterFrames) {
            if (it->second->texture) {
                SDL_DestroyTexture(it->second->texture);
            }
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::Present() {
    if (window_) {
        SDL_RenderPresent(renderer_);
    }
}

bool Renderer::SavePng(const std::filesystem::path& file) const {
    if (surface_) {
        return IMG_SavePNG(surface_, file.string().c_str()) == 0;
    }
    int w = Width(), h = Height();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                   shot->pitch) == 0 &&
              IMG_SavePNG(shot, file.string().c_str()) == 0;
    SDL_FreeSurface(shot);
    return ok;
}

Color Renderer::ReadPixel(int x, int y) const {
    uint8_t rgba[4] = {0, 0, 0, 0};
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, rgba, 4);
    return Color::FromBytes(rgba[0], rgba[1], rgba[2], rgba[3]);
}

}  // namespace engine::render

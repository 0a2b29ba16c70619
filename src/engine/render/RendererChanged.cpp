// What a frame would draw, looked through before drawing it: one signature for the whole frame
// (a frame that would draw what the output holds is not drawn), and a record of each draw with
// the pixels it may touch, so that a frame drawn in memory is drawn again only where its draws
// differ from the last frame's.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/RendererInternal.h"
#include "engine/sprites/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace engine::render {

namespace {

constexpr uint64_t kHashStart = 0xcbf29ce484222325ull;
constexpr uint64_t kHashStep = 0x100000001b3ull;
// Draws looked ahead in either frame for where the two agree again after a difference.
constexpr size_t kLookAhead = 48;
// More rectangles than this become their bounding box (each draw is tried against each).
constexpr size_t kMaxChangedRects = 24;
// A frame changed over more than this share of the output is cheaper drawn whole.
constexpr double kWholeShare = 0.6;
// While calm: for how many frames a colour step of a large draw may wait (a second at the calm
// pace), and by how many levels at most (per channel) what is shown may differ meanwhile from
// the colour asked for.
constexpr int kHoldFrames = 15;
constexpr int kHeldLevels = 3;

uint64_t Area(const SDL_Rect& r) {
    return static_cast<uint64_t>(r.w) * static_cast<uint64_t>(r.h);
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

bool LinearScaleHint() {
    const char* filter = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    return filter && (SDL_strcmp(filter, "1") == 0 || SDL_strcasecmp(filter, "linear") == 0);
}

uint64_t Renderer::SignFrame(World& world) {
    signing_ = true;
    signChanged_ = false;
    signature_ = kHashStart;
    records_.clear();
    const Ref<ui::Image> coverNext = coverNext_;
    coverNext_ = Ref<ui::Image>();
    const uint64_t size = static_cast<uint64_t>(Width()) << 32 | static_cast<uint64_t>(Height());
    Sign(size);
    Color clear = Color::Black();
    if (sprites::Camera* camera = world.MainCamera()) {
        clear = camera->backgroundColor;
    }
    // Under last frame's full-screen picture, when it still covers the output, nothing shows.
    Node* const cover = StillCovering();
    skipUntil_ = cover;
    if (!cover) {
        const uint64_t colour = uint64_t{ToByte(clear.r)} | uint64_t{ToByte(clear.g)} << 8 |
                                uint64_t{ToByte(clear.b)} << 16;
        Sign(colour);
        if (surface_) {
            DrawRecord record;
            record.shape = (kHashStart ^ size) * kHashStep;
            record.hash = (record.shape ^ colour) * kHashStep;
            record.bounds = SDL_Rect{0, 0, surface_->w, surface_->h};
            record.clear = true;
            record.mod[0] = ToByte(clear.r);
            record.mod[1] = ToByte(clear.g);
            record.mod[2] = ToByte(clear.b);
            record.mod[3] = 255;
            records_.push_back(record);
        }
        DrawSprites(world);
    }
    for (ui::Canvas* canvas : canvases_) {
        DrawCanvasTree(canvas->GetNode(), DrawState{});
    }
    if (skipUntil_) {
        signChanged_ = true;  // the walk never came to the cover
    }
    skipUntil_ = nullptr;
    ApplyClip(nullptr);
    DrawOverlays(world);
    signedCover_ = coverNext_;
    coverNext_ = coverNext;
    signing_ = false;
    return signature_;
}

void Renderer::SignQuad(SDL_Texture* texture, const TextureEntry* info, const int* src, Vec2 p0,
                        Vec2 ex, Vec2 ey, bool axisAligned, const uint8_t mod[4], bool flipX,
                        bool snap, const TextPixels* text) {
    uint64_t hash = kHashStart;
    const auto mix = [&hash](uint64_t value) { hash = (hash ^ value) * kHashStep; };
    mix(reinterpret_cast<uintptr_t>(texture));
    mix(signText_);
    if (info) {
        mix(info->id);
        mix(info->version);
    }
    if (src) {
        for (int i = 0; i < 4; ++i) {
            mix(static_cast<uint64_t>(static_cast<uint32_t>(src[i])));
        }
    }
    mix(uint64_t{flipX} << 32 | uint64_t{snap} << 33 | uint64_t{axisAligned} << 34 |
        uint64_t{clipOn_} << 35);
    if (clipOn_) {
        for (int v : clipPixels_) {
            mix(static_cast<uint64_t>(static_cast<uint32_t>(v)));
        }
    }
    const auto bits = [](float f) {
        uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        return uint64_t{u};
    };
    if (!axisAligned || !surface_) {
        // Turned, or drawn by a GPU (which places quads to a fraction of a pixel): the
        // corners as drawn, to the bit.
        for (float f : {p0.x, p0.y, ex.x, ex.y, ey.x, ey.y}) {
            mix(bits(f));
        }
    } else {
        // Axis-aligned quads reach the output in whole pixels: the rectangle as every path
        // below takes it (truncated, or rounded where snapped), so that a picture drifting by
        // part of a pixel leaves the frame unchanged until it lands on another pixel.
        const float screenH = static_cast<float>(Height());
        float x = p0.x;
        float y = screenH - (p0.y + ey.y);
        if (snap) {
            x = std::round(x);
            y = std::round(y);
        }
        for (float f : {x, y, ex.x, ey.y}) {
            mix(static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int>(f))));
        }
    }
    // What it draws, and where: the same draw in another colour has the same shape.
    const uint64_t shape = hash;
    mix(uint64_t{mod[0]} | uint64_t{mod[1]} << 8 | uint64_t{mod[2]} << 16 | uint64_t{mod[3]} << 24);
    Sign(hash);
    if (!surface_) {
        return;
    }
    DrawRecord record;
    record.hash = hash;
    record.shape = shape;
    if (!QuadBounds(texture, info, src, p0, ex, ey, axisAligned, flipX, snap, record.bounds,
                    record.whole)) {
        return;
    }
    record.hasSrc = src != nullptr;
    if (src) {
        std::copy(src, src + 4, record.src);
    }
    record.flipX = flipX;
    record.snap = snap;
    record.clipOn = clipOn_;
    record.clip = clip_;
    std::copy(mod, mod + 4, record.mod);
    record.texture = texture;
    record.info = info;
    record.text = text;
    record.p0 = p0;
    record.ex = ex;
    record.ey = ey;
    records_.push_back(record);
}

void Renderer::DrawChanged() {
    for (const DrawRecord& d : lastRecords_) {
        if (d.clear) {
            SetLimit(nullptr);
            ApplyClip(nullptr);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, d.mod[0], d.mod[1], d.mod[2], 255);
            SDL_RenderFillRects(renderer_, changed_.data(), static_cast<int>(changed_.size()));
            continue;
        }
        ApplyClip(d.clipOn ? &d.clip : nullptr);
        for (const SDL_Rect& r : changed_) {
            if (SDL_HasIntersection(&d.bounds, &r)) {
                SetLimit(&r);
                DrawQuadNow(d.texture, d.info, d.hasSrc ? d.src : nullptr, d.p0, d.ex, d.ey,
                            d.flipX, d.snap, d.mod, d.text);
            }
        }
    }
    SetLimit(nullptr);
    ApplyClip(nullptr);
}

bool Renderer::QuadBounds(SDL_Texture* texture, const TextureEntry* info, const int* src, Vec2 p0,
                          Vec2 ex, Vec2 ey, bool axisAligned, bool flipX, bool snap,
                          SDL_Rect& bounds, bool& whole) const {
    const float screenH = static_cast<float>(surface_->h);
    whole = !axisAligned || flipX;
    SDL_Rect area;
    if (!UiArea(area)) {
        return false;
    }
    if (!axisAligned) {
        // SDL turns the picture about its centre: the corners' box, with a margin for its
        // rounding.
        const Vec2 corners[4] = {p0, p0 + ex, p0 + ex + ey, p0 + ey};
        float left = corners[0].x, right = corners[0].x;
        float top = screenH - corners[0].y, bottom = top;
        for (const Vec2& c : corners) {
            left = std::min(left, c.x);
            right = std::max(right, c.x);
            top = std::min(top, screenH - c.y);
            bottom = std::max(bottom, screenH - c.y);
        }
        constexpr float kMargin = 2.0f;
        const float x0 = std::max(std::floor(left) - kMargin, -1.0f);
        const float y0 = std::max(std::floor(top) - kMargin, -1.0f);
        const float x1 = std::min(std::ceil(right) + kMargin, static_cast<float>(surface_->w) + 1);
        const float y1 = std::min(std::ceil(bottom) + kMargin, screenH + 1);
        if (x1 <= x0 || y1 <= y0) {
            return false;
        }
        bounds = SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                          static_cast<int>(y1 - y0)};
        return SDL_IntersectRect(&bounds, &area, &bounds) == SDL_TRUE;
    }
    float fx = p0.x;
    float fy = screenH - (p0.y + ey.y);
    if (snap) {
        fx = std::round(fx);
        fy = std::round(fy);
    }
    // Far off the output: nothing to touch.
    if (fx > static_cast<float>(surface_->w) || fy > screenH || fx + ex.x < 0.0f ||
        fy + ey.y < 0.0f) {
        return false;
    }
    constexpr float kHuge = 1.0e6f;  // no int to overflow below
    if (fx < -kHuge || fy < -kHuge || ex.x > kHuge || ey.y > kHuge) {
        bounds = area;
        whole = true;
        return true;
    }
    // Every path takes the rectangle in whole pixels, truncated (a fill one pixel at least):
    // a pixel more on each side holds any of them.
    const int x = static_cast<int>(fx);
    const int y = static_cast<int>(fy);
    const int w = std::max(static_cast<int>(ex.x), 1);
    const int h = std::max(static_cast<int>(ey.y), 1);
    bounds = SDL_Rect{x - 1, y - 1, w + 2, h + 2};
    if (!SDL_IntersectRect(&bounds, &area, &bounds)) {
        return false;
    }
    if (whole || texture == white_ || (info && info->flat)) {
        return true;  // fills are exact under any clip
    }
    int cutW = 0;
    int cutH = 0;
    if (info) {
        if (!info->source) {
            whole = true;
            return true;
        }
        SDL_Rect cut{0, 0, info->source->Width(), info->source->Height()};
        if (src) {
            const SDL_Rect part{src[0], src[1], src[2], src[3]};
            if (!SDL_IntersectRect(&part, &cut, &cut)) {
                return false;
            }
        }
        cutW = cut.w;
        cutH = cut.h;
        if (w != cutW || h != cutH) {
            // Scaled: exact under the limit only from a kept copy, and only when the UI clip
            // does not cut it inside the output (SDL then scales what the clip leaves).
            const bool inside = x >= 0 && y >= 0 && x + w <= surface_->w && y + h <= surface_->h;
            const bool clipped =
                x < area.x || y < area.y || x + w > area.x + area.w || y + h > area.y + area.h;
            ScaledKey key;
            key.texture = info->id;
            key.version = info->version;
            key.src[0] = cut.x;
            key.src[1] = cut.y;
            key.src[2] = cut.w;
            key.src[3] = cut.h;
            key.w = w;
            key.h = h;
            const auto kept = scaled_.find(key);
            whole = !ownCopies_ || (inside && clipped) || !LinearScaleHint() ||
                    kept == scaled_.end() || kept->second.pixels.empty();
        }
        return true;
    }
    // A text's pieces: copied unscaled when the rectangle is their size, else scaled by SDL.
    if (SDL_QueryTexture(texture, nullptr, nullptr, &cutW, &cutH) != 0 || w != cutW || h != cutH) {
        whole = true;
    }
    return true;
}

void Renderer::AddChanged(SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) {
        return;
    }
    // Kept disjoint: a translucent draw blended into two overlapping rectangles would be
    // blended twice where they meet.
    for (size_t i = 0; i < changed_.size();) {
        if (SDL_HasIntersection(&changed_[i], &r)) {
            SDL_UnionRect(&changed_[i], &r, &r);
            changed_[i] = changed_.back();
            changed_.pop_back();
            i = 0;
        } else {
            ++i;
        }
    }
    changed_.push_back(r);
    if (changed_.size() > kMaxChangedRects) {
        SDL_Rect all = changed_[0];
        for (const SDL_Rect& c : changed_) {
            SDL_UnionRect(&all, &c, &all);
        }
        changed_.assign(1, all);
    }
}

bool Renderer::HoldsColour(const DrawRecord& before, const DrawRecord& now) const {
    if (before.shape != now.shape ||
        Area(now.bounds) * 16 < static_cast<uint64_t>(surface_->w) * surface_->h) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (std::abs(int{before.mod[i]} - int{now.mod[i]}) > kHeldLevels) {
            return false;
        }
    }
    return true;
}

bool Renderer::FindChangedRects() {
    changed_.clear();
    // While calm, a colour step of a draw over a large part of the output (the sky, the light
    // of the hour) waits a little, so that the steps of several such draws are drawn in one
    // frame instead of each in its own.
    bool holding = false;
    if (!calm_) {
        holdAge_ = 0;
    } else if (++holdAge_ > kHoldFrames) {
        holdAge_ = 0;  // this frame draws every step waiting
    } else {
        holding = true;
    }
    bool held = false;
    const std::vector<DrawRecord>& before = lastRecords_;
    std::vector<DrawRecord>& now = records_;
    // Draws that both frames make in the same order leave their pixels as they were; every
    // other draw, of either frame, marks its pixels. Outside the marks the same draws reach
    // every pixel in the same order, so the pixel is what the output holds.
    size_t i = 0;
    size_t j = 0;
    while (i < before.size() && j < now.size()) {
        if (before[i].hash == now[j].hash) {
            ++i;
            ++j;
            continue;
        }
        size_t skipBefore = 0;
        size_t skipNow = 0;
        for (size_t k = 1; k <= kLookAhead && i + k < before.size(); ++k) {
            if (before[i + k].hash == now[j].hash) {
                skipBefore = k;
                break;
            }
        }
        for (size_t k = 1; k <= kLookAhead && j + k < now.size(); ++k) {
            if (now[j + k].hash == before[i].hash) {
                skipNow = k;
                break;
            }
        }
        if (skipBefore > 0 && (skipNow == 0 || skipBefore <= skipNow)) {
            for (size_t k = 0; k < skipBefore; ++k) {
                AddChanged(before[i + k].bounds);
            }
            i += skipBefore;
        } else if (skipNow > 0) {
            for (size_t k = 0; k < skipNow; ++k) {
                AddChanged(now[j + k].bounds);
            }
            j += skipNow;
        } else if (holding && HoldsColour(before[i], now[j])) {
            // Shown as the output holds it until the colours step together.
            now[j] = before[i];
            held = true;
            ++i;
            ++j;
        } else {
            AddChanged(before[i++].bounds);
            AddChanged(now[j++].bounds);
        }
    }
    for (; i < before.size(); ++i) {
        AddChanged(before[i].bounds);
    }
    for (; j < now.size(); ++j) {
        AddChanged(now[j].bounds);
    }
    // A draw SDL would sample afresh for a clip that cuts it is drawn whole or not at all.
    for (bool grown = !changed_.empty(); grown;) {
        grown = false;
        for (const DrawRecord& d : now) {
            if (!d.whole) {
                continue;
            }
            for (const SDL_Rect& r : changed_) {
                if (SDL_HasIntersection(&d.bounds, &r) && !Contains(r, d.bounds)) {
                    AddChanged(d.bounds);
                    grown = true;
                    break;
                }
            }
        }
    }
    if (held) {
        // The output is not this frame's: the next frame is compared even if it is the same.
        lastSignature_.reset();
    }
    uint64_t area = 0;
    for (const SDL_Rect& r : changed_) {
        area += Area(r);
    }
    const SDL_Rect output{0, 0, surface_->w, surface_->h};
    return static_cast<double>(area) <= kWholeShare * static_cast<double>(Area(output));
}

}  // namespace engine::render

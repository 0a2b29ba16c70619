// The renderer's frame: the clear, scene sprites, the canvas walk, overlays, the texture cache
// and its pruning, and reading the output back.
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/RendererInternal.h"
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
#include "platform/Log.h"

namespace engine::render {

namespace {

// Textures no frame has drawn for this long are released.
constexpr int kPruneAfterFrames = 600;
// Pre-scaled copies: dropped when not drawn for this many frames.
constexpr uint64_t kPreScaledPruneFrames = 60;

}  // namespace

// Axis-aligned box of the transformed rectangle. All four corners are compared because a turn or a
// mirror can make any of them the lowest or highest.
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

// Makes a renderer that draws into its own memory surface. A non-null surface_ is what the other
// methods test to choose the in-memory path. Failure is logged and gives null.
std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height) {
    std::unique_ptr<Renderer> r(new Renderer());
    // Sizes below 1 are raised to 1, so a window that reports no size still gets a surface.
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
    if (!r->surface_) {
        platform::LogError("[Renderer] Offscreen surface failed: {}", SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
        platform::LogError("[Renderer] Software renderer failed: {}", SDL_GetError());
        // Leaving here destroys r, and its destructor frees the surface made above.
        return nullptr;
    }
    return r;
}

// Gives either an SDL renderer on the window or an offscreen one that Present copies to the
// window. Auto tries the first and falls back to the second; Software goes straight to the second;
// Accelerated never falls back.
std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window, bool vsync,
                                                    RendererKind kind) {
    // The environment is asked only when the caller left the choice open; a kind passed in by name
    // wins.
    if (kind == RendererKind::Auto) {
        kind = KindFromEnvironment();
    }
    if (kind != RendererKind::Software) {
        std::unique_ptr<Renderer> r(new Renderer());
        r->window_ = window;
        Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        r->renderer_ = SDL_CreateRenderer(window, -1, flags);
        if (kind == RendererKind::Accelerated) {
            // Asked for by name: a rasteriser on the CPU behind the 3D API is still the path a
            // phone's GPU takes, and no GPU renderer is an error, not a quiet fallback.
            if (!r->renderer_) {
                platform::LogError("[Renderer] No accelerated renderer for the window: {}",
                                   SDL_GetError());
                return nullptr;
            }
            platform::LogDebug("[Renderer] Accelerated: {}", r->Describe());
            return r;
        }
        // A renderer turned down here is destroyed at the end of this block, before Present asks
        // for the window's surface: SDL does not allow a window surface and a renderer on the same
        // window.
        if (r->renderer_ && !DrawsInSoftware(r->renderer_)) {
            return r;
        }
        // Without a GPU the "accelerated" renderer is a software rasteriser behind a 3D API,
        // which costs more than drawing into memory ourselves; the frame is then drawn
        // offscreen, where the fast fills apply, and copied to the window.
    }
    // Else SDL would copy the window surface through a 3D API's rasteriser.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    auto offscreen = CreateOffscreen(w, h);
    if (!offscreen) {
        return nullptr;
    }
    // Having both window_ and surface_ marks the copying mode, which SyncWindowSize, Present and
    // SavePng test for.
    offscreen->window_ = window;
    platform::LogDebug("[Renderer] Drawing in memory and copying to the window.");
    return offscreen;
}

// The comparison is case-sensitive, and an unset or unknown value means Auto.
RendererKind Renderer::KindFromEnvironment() {
    const char* forced = SDL_getenv("KELPMOOR_RENDERER");
    if (!forced) {
        return RendererKind::Auto;
    }
    if (SDL_strcmp(forced, "software") == 0) {
        return RendererKind::Software;
    }
    if (SDL_strcmp(forced, "accelerated") == 0 || SDL_strcmp(forced, "gpu") == 0) {
        return RendererKind::Accelerated;
    }
    return RendererKind::Auto;
}

namespace {

// The GL renderer string of the context SDL's OpenGL renderers leave current, or null.
const char* GlRendererName() {
    using GetString = const unsigned char* (*)(unsigned);
    // Fetched through SDL at run time, so no GL library has to be linked. A missing function and a
    // null string both end as null.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : nullptr;
}

}  // namespace

std::string Renderer::Describe() const {
    if (!Accelerated()) {
        return "software";
    }
    SDL_RendererInfo info;
    std::string text = "accelerated";
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        text = info.name;
        // The prefix also matches SDL's "opengles" and "opengles2" renderers, whose context can be
        // asked for its name in the same way.
        if (SDL_strncmp(info.name, "opengl", 6) == 0) {
            if (const char* gl = GlRendererName()) {
                text += std::string(", ") + gl;
            }
        }
    }
    return text;
}

// Tells whether the CPU does the drawing behind this renderer. Where it can't tell, because the
// query fails or the API is not OpenGL, it answers false and the renderer is kept.
bool Renderer::DrawsInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) {
        return false;
    }
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        return true;
    }
    if (SDL_strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    // The OpenGL renderers leave their context current: ask who rasterises.
    const char* text = GlRendererName();
    if (!text) {
        return false;
    }
    // Parts of the names that software GL drivers report; the match is case-sensitive and may fall
    // anywhere in the text.
    return SDL_strstr(text, "llvmpipe") || SDL_strstr(text, "softpipe") ||
           SDL_strstr(text, "Software Rasterizer") || SDL_strstr(text, "SWR");
}

// Does something only when drawing in memory for a window. A window reporting zero width or height
// keeps the last output size.
void Renderer::SyncWindowSize() {
    if (!window_ || !surface_) {
        return;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w > 0 && h > 0 && (w != surface_->w || h != surface_->h)) {
        ResizeOffscreen(w, h);
    }
}

// Textures go before the renderer, because SDL_DestroyRenderer frees those it still owns and their
// handles would then be stale. The surface goes after the software renderer that draws into it.
// The window is not destroyed here. Null checks cover half-built renderers and the emptied one in
// ResizeOffscreen.
Renderer::~Renderer() {
    DropPreScaled();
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
    if (shown_) {
        SDL_FreeSurface(shown_);
    }
}

// Output size in pixels, which can differ from the window's size on a high-density display.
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

// The new surface and renderer are made first, so a failure leaves the old output and its caches
// untouched. Returns false for a renderer without a surface of its own.
bool Renderer::ResizeOffscreen(int width, int height) {
    if (!surface_) {
        return false;
    }
    auto fresh = CreateOffscreen(width, height);
    if (!fresh) {
        return false;
    }
    // Textures belong to the old renderer; drop them all.
    DropPreScaled();
    for (auto& [id, entry] : texts_) {
        entry->Release();
    }
    texts_.clear();
    for (auto& [id, entry] : textures_) {
        if (entry->texture) {
            SDL_DestroyTexture(entry->texture);
        }
    }
    textures_.clear();
    if (white_) {
        SDL_DestroyTexture(white_);
        white_ = nullptr;
    }
    // Only after the textures above, and before the surface it draws into.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    Invalidate();
    renderer_ = fresh->renderer_;
    surface_ = fresh->surface_;
    // Ownership has moved to this object; without clearing these, the destructor of fresh would
    // free what was just taken over.
    fresh->renderer_ = nullptr;
    fresh->surface_ = nullptr;
    return true;
}

// Finds or makes the cache entry for a picture and marks it as drawn in this frame, which keeps it
// from Prune. A picture without pixels gives null. The entry only borrows the texture through
// source, which is renewed on each call.
const Renderer::TextureEntry* Renderer::UploadEntry(const Texture& texture) {
    // Entries are held by unique pointer, so an entry handed out stays where it is when more are
    // added.
    auto& entry = textures_[texture.Id()];
    if (!entry) {
        entry = std::make_unique<TextureEntry>();
    }
    entry->lastFrame = stats_.frames;
    entry->source = &texture;
    entry->id = texture.Id();
    if (texture.Width() <= 0 || texture.Height() <= 0) {
        return nullptr;
    }
    // The traits are copied only when the version has moved on, so an unchanged picture costs a
    // lookup and a few stores.
    if (entry->version != texture.Version()) {
        const Texture::Traits& traits = texture.PixelTraits();
        entry->version = texture.Version();
        entry->flat = traits.flat;
        entry->opaque = traits.opaque;
        std::copy(traits.first, traits.first + 4, entry->flatRgba);
    }
    // In memory most pictures are copied from their own pixels: SDL gets a texture only when
    // it draws one (turned, mirrored, cut by a clip while scaled).
    if (!surface_) {
        SdlTexture(*entry);
    }
    return entry.get();
}

// Returns the SDL texture for an entry, making it on first need or when the picture's version has
// changed since the upload. On failure it gives null and leaves uploadedVersion alone, so the next
// draw tries again.
SDL_Texture* Renderer::SdlTexture(const TextureEntry& info) {
    auto& entry = const_cast<TextureEntry&>(info);
    if (entry.texture && entry.uploadedVersion == entry.version) {
        return entry.texture;
    }
    // Made anew and not updated in place: the changed picture may have another size or, through
    // its opacity, another pixel format.
    if (entry.texture) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (!entry.source) {
        return nullptr;
    }
    const Texture& texture = *entry.source;
    const std::vector<uint8_t>& pixels = texture.Pixels();
    // In memory an opaque picture is kept in the output's own layout: drawn unblended it is
    // then a plain copy, and blended or tinted SDL works it out with the same sums either way.
    const bool native = surface_ && entry.opaque;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, native ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32,
                          SDL_TEXTUREACCESS_STATIC, texture.Width(), texture.Height());
    if (!t) {
        return nullptr;
    }
    if (native) {
        // A member used as scratch space, so its memory is reused from one upload to the next.
        converted_.resize(pixels.size());
        SDL_ConvertPixels(texture.Width(), texture.Height(), SDL_PIXELFORMAT_RGBA32, pixels.data(),
                          texture.Width() * 4, SDL_PIXELFORMAT_ARGB8888, converted_.data(),
                          texture.Width() * 4);
        SDL_UpdateTexture(t, nullptr, converted_.data(), texture.Width() * 4);
    } else {
        SDL_UpdateTexture(t, nullptr, pixels.data(), texture.Width() * 4);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    entry.texture = t;
    entry.uploadedVersion = entry.version;
    ++stats_.textureUploads;
    return t;
}

// Gives a kept copy of the part src scaled to w by h, building it on first use. Null means there
// is none, and the caller has to draw the picture another way.
const Renderer::ScaledEntry* Renderer::PreScaled(const TextureEntry& info, const SDL_Rect& src,
                                                 int w, int h) {
    if (!ownCopies_ || !surface_ || !info.source || w <= 0 || h <= 0) {
        return nullptr;
    }
    // Only the linear filter scales the whole picture before blending it, which a kept copy
    // can repeat exactly; SDL gives a texture the filter the hint names when it makes it.
    if (!LinearScaleHint()) {
        return nullptr;
    }
    ScaledKey key;
    key.texture = info.id;
    // With the version in the key a changed picture never finds its old copy, which is then left
    // for Prune to drop.
    key.version = info.version;
    key.src[0] = src.x;
    key.src[1] = src.y;
    key.src[2] = src.w;
    key.src[3] = src.h;
    key.w = w;
    key.h = h;
    // A planning walk only notes which copies the frame would need; nothing is scaled or stamped
    // here.
    if (planning_) {
        Want(key, *info.source, src);
        return nullptr;
    }
    // The entry stays even if the steps below give up. It then has no pixels, so the next draw of
    // this size tries again.
    auto [it, fresh] = scaled_.try_emplace(key);
    ScaledEntry& entry = it->second;
    if (fresh) {
        // While firstFrame equals lastFrame the copy has been drawn in one frame only, which Prune
        // uses to let it go early.
        entry.firstFrame = stats_.frames;
    }
    entry.lastFrame = stats_.frames;
    if (!entry.pixels.empty()) {
        return &entry;
    }
    // Made at once: scaling it costs what SDL's own scaling of the draw would. A size drawn in
    // one frame only (a picture growing in a tween) is let go two frames later.
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (preScaledBytes_ + bytes > kPreScaledBudget) {
        return nullptr;
    }
    std::vector<ScaleJob> job(1);
    job[0].key = key;
    job[0].source = info.source;
    job[0].cut = src;
    ScaleJobs(job);
    if (!job[0].scaled) {
        return nullptr;
    }
    entry.pixels = std::move(job[0].pixels);
    entry.w = w;
    entry.h = h;
    // Prune later takes off pixels.size(), so the total stays right only while the buffer holds
    // exactly this many bytes.
    preScaledBytes_ += bytes;
    // Makes Prune look through the copies at the end of this frame and not wait for its regular
    // pass.
    oneFrameCopies_ = true;
    ++stats_.preScaledBuilds;
    return &entry;
}

// Draws one frame, and returns false when it matches the last one and nothing was drawn. The order
// matters: canvases are gathered first, then the frame is signed, then a covering image is looked
// for, and only then is it drawn, either the changed rectangles alone or the whole.
bool Renderer::Render(World& world) {
    // Raised before anything is drawn, as cache entries are stamped with this number. The paths
    // that draw nothing or start over take it back.
    ++stats_.frames;
    newTextSeconds_ = 0.0;
    newTextsThisFrame_ = 0;
    if (!white_) {
        // Large enough that a clipped part of a rotated flat quad still maps to whole pixels.
        constexpr int kWhiteSize = 64;
        white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                   kWhiteSize, kWhiteSize);
        std::vector<uint32_t> pixels(kWhiteSize * kWhiteSize, 0xffffffffu);
        SDL_UpdateTexture(white_, nullptr, pixels.data(), kWhiteSize * 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
    // A clip left by the last frame must not cut this one.
    ApplyClip(nullptr);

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
                // A nested canvas is not listed, since DrawCanvasTree draws it as part of the
                // outer one.
                continue;
            }
            // Pushed last to first, so that the first child is popped first. That keeps tree
            // order, which the stable sort below preserves between canvases of equal order.
            for (size_t i = n->ChildCount(); i-- > 0;) {
                stack.push_back(n->Child(i));
            }
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](ui::Canvas* a, ui::Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    if (skipUnchanged_) {
        const uint64_t signature = SignFrame(world);
        // signChanged_ overrules the signature: such a frame is never skipped, and the empty value
        // stored below keeps the next frame from matching it.
        if (!signChanged_ && lastSignature_ == signature) {
            --stats_.frames;  // kept copies and textures age by the frames drawn
            ++stats_.unchangedFrames;
            return false;
        }
        lastSignature_ = signChanged_ ? std::nullopt : std::optional<uint64_t>(signature);
        // Drawing in memory, only where the draws differ from those the output holds.
        const bool comparable = changedOnly_ && surface_ && !signChanged_;
        // recordsValid_ is tested before FindChangedRects because last frame's draws have to be
        // there to compare with. It is then set for the next frame.
        partial_ = comparable && recordsValid_ && FindChangedRects();
        recordsValid_ = comparable;
        // This frame's draws become the ones to compare with next time, and the older buffer is
        // reused.
        std::swap(lastRecords_, records_);
    }
    // A full-screen opaque panel (last frame's, checked again as this frame draws it) hides
    // the clear, the scene and the UI before it: those are not drawn.
    skipUntil_ = StillCovering();
    coverNext_ = Ref<ui::Image>();
    // Planning is considered only when no cover is known; the plan may find one itself.
    if (!skipUntil_ && WantsPlan(world)) {
        skipUntil_ = PlanFrame(world);
    }
    if (partial_) {
        // The draws the frame was signed with, made again where they changed: no second walk.
        skipUntil_ = nullptr;
        DrawChanged();
        cover_ = signedCover_;
        covered_ = static_cast<bool>(cover_);
        partial_ = false;
        ++stats_.partialFrames;
        for (const SDL_Rect& r : changed_) {
            stats_.partialPixels += static_cast<uint64_t>(r.w) * static_cast<uint64_t>(r.h);
        }
        // When the whole output is due to be shown anyway, single rectangles need no noting.
        if (!showAll_) {
            unshown_.insert(unshown_.end(), changed_.begin(), changed_.end());
        }
        Prune();
        return true;
    }
    // With a cover known, the clear and the sprites are left out, since the cover hides them.
    // Without a main camera the clear is black.
    if (!skipUntil_) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        Color clear = Color::Black();
        if (sprites::Camera* camera = world.MainCamera()) {
            clear = camera->backgroundColor;
        }
        SDL_SetRenderDrawColor(renderer_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), 255);
        SDL_RenderClear(renderer_);
        DrawSprites(world);
    }
    for (ui::Canvas* canvas : canvases) {
        // A fresh state for each canvas, so no matrix, clip or fade carries over from the one
        // before.
        DrawState state;
        state.matrix = Affine{};
        DrawCanvasTree(canvas->GetNode(), state);
    }
    // DrawImage has set coverNext_ to the last covering image of this walk; StillCovering tests it
    // again next frame.
    cover_ = coverNext_;
    covered_ = static_cast<bool>(cover_);
    if (skipUntil_) {
        // The walk never came to the cover: draw the frame whole.
        skipUntil_ = nullptr;
        recordsValid_ = false;
        // Emptied so that StillCovering finds nothing in the call below, which would otherwise
        // begin by skipping to the same cover.
        cover_ = Ref<ui::Image>();
        // The nested call raises it again, so the frame counts once.
        --stats_.frames;
        const bool skip = skipUnchanged_;
        skipUnchanged_ = false;  // signed already
        Render(world);
        skipUnchanged_ = skip;
        return true;
    }
    // The walk leaves the clip of the last node it drew, and overlays are drawn without one.
    ApplyClip(nullptr);
    DrawOverlays(world);
    showAll_ = true;
    // Last, when everything drawn in this frame carries its number.
    Prune();
    return true;
}

namespace {

// The sprite's rectangle in the texture's pixels, top-left origin, as DrawQuad takes it.
void SpriteSourceRect(const Sprite& sprite, int src[4]) {
    const Rect& pr = sprite.PixelRect();
    const int texH = sprite.GetTexture()->Height();
    src[0] = static_cast<int>(pr.x);
    // The sprite's rectangle counts from the bottom, SDL's rows from the top. In a texture 100
    // high, a sprite at y 10 with height 30 starts at row 100 - 40 = 60.
    src[1] = static_cast<int>(static_cast<float>(texH) - (pr.y + pr.height));
    src[2] = static_cast<int>(pr.width);
    src[3] = static_cast<int>(pr.height);
}

}  // namespace

// Draws sprites in layer order and then the particles. The world is seen through the main camera,
// so without one there is nothing to draw.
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
                         // The id settles ties, so equal sprites keep one order whatever order the
                         // world lists them in.
                         return a->InstanceId() < b->InstanceId();
                     });
    Affine view = camera->WorldToScreen();
    for (sprites::SpriteRenderer* s : sprites) {
        if (!s->IsActiveAndEnabled() || !s->sprite || !s->sprite->GetTexture()) {
            continue;
        }
        const Sprite& sprite = *s->sprite;
        const TextureEntry* info = UploadEntry(*sprite.GetTexture());
        int src[4];
        SpriteSourceRect(sprite, src);
        Vec2 size = sprite.UnitSize();
        // Puts the pivot at the node's origin: pivot (0.5, 0.5) and size (2, 1) give a quad from
        // (-1, -0.5) to (1, 0.5).
        Vec2 min = -sprite.Pivot().Scale(size);
        Affine m = view * s->GetNode()->LocalToWorld();
        // Multiplied in last, so the mirror acts first, in the sprite's own space, about its
        // pivot. The horizontal flip goes to DrawQuad as a flag instead.
        Affine flipY = s->flipY ? Affine::Scale({1, -1}) : Affine{};
        DrawQuad(nullptr, info, src, Rect(min.x, min.y, size.x, size.y), m * flipY, s->color,
                 s->flipX, false);
    }
    // Emitters come after all sprites and so lie on top of them, whatever the sorting layers say.
    for (sprites::ParticleEmitter* emitter : world.FindComponents<sprites::ParticleEmitter>()) {
        if (!emitter->IsActiveAndEnabled()) {
            continue;
        }
        float half = emitter->size * 0.5f;
        // A particle with a picture draws it; only one without draws a flat square.
        const Sprite* sprite = emitter->sprite.get();
        const TextureEntry* info =
            sprite && sprite->GetTexture() ? UploadEntry(*sprite->GetTexture()) : nullptr;
        int src[4];
        if (info) {
            SpriteSourceRect(*sprite, src);
        }
        // Only the camera's matrix is applied, not the emitter node's, so particle positions count
        // as world positions of their centres.
        for (const auto& p : emitter->Particles()) {
            DrawQuad(info ? nullptr : white_, info, info ? src : nullptr,
                     Rect(p.position.x - half, p.position.y - half, emitter->size, emitter->size),
                     view, emitter->ParticleColor(p), false, false);
        }
    }
}

namespace {

// One component can carry several bits: an image has both kGraphic and kImage. The bits also vouch
// for the static casts made in the walk.
enum ComponentKind : uint32_t {
    kGraphic = 1u << 0,
    kImage = 1u << 1,
    kText = 1u << 2,
    kGroup = 1u << 3,
    kClip = 1u << 4,
    kShadow = 1u << 5,
    kOutline = 1u << 6,
    kOverlay = 1u << 7,
};

}  // namespace

// Runs the dynamic casts once per concrete type and keeps the answer, since the walk asks for
// every component it meets. The bits describe the type only; whether a component is enabled must
// still be asked each time.
uint32_t Renderer::KindOf(Component& component) {
    auto [it, fresh] = kinds_.try_emplace(&typeid(component), 0u);
    if (fresh) {
        Component* c = &component;
        uint32_t kind = 0;
        kind |= dynamic_cast<ui::Graphic*>(c) ? kGraphic : 0u;
        kind |= dynamic_cast<ui::Image*>(c) ? kImage : 0u;
        kind |= dynamic_cast<ui::Text*>(c) ? kText : 0u;
        kind |= dynamic_cast<ui::CanvasGroup*>(c) ? kGroup : 0u;
        kind |= dynamic_cast<ui::RectClip*>(c) ? kClip : 0u;
        kind |= dynamic_cast<ui::Shadow*>(c) ? kShadow : 0u;
        kind |= dynamic_cast<ui::Outline*>(c) ? kOutline : 0u;
        kind |= dynamic_cast<IScreenOverlay*>(c) ? kOverlay : 0u;
        it->second = kind;
    }
    return it->second;
}

// Draws a node and then its children, so children lie on top. The state is copied at each level:
// what a node adds reaches its subtree but not its siblings.
void Renderer::DrawCanvasTree(Node* node, const DrawState& parent) {
    if (!node->ActiveSelf()) {
        return;
    }
    DrawState state = parent;
    state.matrix = parent.matrix * node->LocalToParent();
    uint32_t kinds = 0;
    for (const auto& component : node->Components()) {
        const uint32_t kind = KindOf(*component);
        kinds |= kind;
        if ((kind & kGroup) && !component->IsDestroyPending()) {
            const auto* group = static_cast<const ui::CanvasGroup*>(component.get());
            if (group->Enabled()) {
                // Fades multiply on the way down: 0.5 above and 0.4 here give 0.2. A group that
                // ignores its parents restarts at its own 0.4.
                state.alpha = group->ignoreParentGroups ? group->alpha : state.alpha * group->alpha;
            }
        }
    }
    if (state.alpha <= 0.0f) {
        return;  // fully faded: nothing below can show
    }
    // This is the clip from above. The node's own clip is added further down and cuts only its
    // children.
    ApplyClip(state.hasClip ? &state.clip : nullptr);
    // The walk has come to the cover: drawing starts with this node. Up to here only matrices,
    // fades and clips were worked out.
    if (skipUntil_ == node) {
        skipUntil_ = nullptr;
    }
    if (!skipUntil_ && (kinds & kGraphic)) {
        for (const auto& component : node->Components()) {
            if (!(KindOf(*component) & kGraphic)) {
                continue;
            }
            auto* graphic = static_cast<ui::Graphic*>(component.get());
            if (graphic->IsActiveAndEnabled()) {
                DrawGraphicWithEffects(*graphic, state);
            }
        }
    }
    const ui::RectClip* clip = nullptr;
    if (kinds & kClip) {
        for (const auto& component : node->Components()) {
            if ((KindOf(*component) & kClip) && !component->IsDestroyPending()) {
                clip = static_cast<const ui::RectClip*>(component.get());
                // The first clip that is not being destroyed decides for the node; others on it
                // are not looked at.
                break;
            }
        }
    }
    if (clip && clip->Enabled()) {
        Rect bounds = ScreenBounds(state.matrix, node->GetRect());
        // Intersecting means that a nested clip can only shrink the visible area. A turned clip
        // cuts to its bounding box.
        state.clip = state.hasClip ? state.clip.Intersect(bounds) : bounds;
        state.hasClip = true;
    }
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        DrawCanvasTree(node->Child(i), state);
    }
}

// Draws the shadow and outline copies first and the graphic last, so it lies on top of its own
// effects. A graphic that is neither image nor text draws nothing.
void Renderer::DrawGraphicWithEffects(ui::Graphic& graphic, const DrawState& state) {
    const uint32_t kind = KindOf(graphic);
    auto draw = [&](Vec2 offset, const Color* color) {
        if (kind & kImage) {
            DrawImage(static_cast<ui::Image&>(graphic), state, offset, color);
        } else if (kind & kText) {
            DrawText(static_cast<ui::Text&>(graphic), state, offset, color);
        }
    };
    for (const auto& component : graphic.GetNode()->Components()) {
        const uint32_t effectKind = KindOf(*component);
        if (!(effectKind & kShadow) || component->IsDestroyPending()) {
            continue;
        }
        const auto* effect = static_cast<const ui::Shadow*>(component.get());
        if (!effect->IsActiveAndEnabled()) {
            continue;
        }
        Color c = effect->effectColor;
        if (effect->useGraphicAlpha) {
            // The shadow fades with what casts it: effect alpha 0.5 and graphic alpha 0.8, with an
            // opaque tint, give 0.4. The groups' fade is applied later, in the draw itself.
            c.a *= graphic.color.a * graphic.TintColor().a;
        }
        Vec2 d = effect->effectDistance;
        // An outline also has the shadow bit and is one copy towards each corner: distance (1, -1)
        // draws at (1, -1), (1, 1), (-1, -1) and (-1, 1).
        if (effectKind & kOutline) {
            for (Vec2 o : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}}) {
                draw(o, &c);
            }
        } else {
            draw(d, &c);
        }
    }
    draw({0, 0}, nullptr);
}

// True only if this image alone fills every output pixel with opaque colour. A wrong yes would
// leave old pixels in the frame, since the clear is then skipped, while a wrong no only costs
// time; so each doubtful case answers false.
bool Renderer::CoversOutput(ui::Image& image, const DrawState& state) {
    if (!ownCopies_ || !surface_ || state.hasClip || !image.sprite || !image.sprite->GetTexture()) {
        return false;
    }
    Color c = image.color * image.TintColor();
    c.a *= state.alpha * image.DrawAlpha();
    // Compared as the byte that will be drawn, not as a float.
    if (ToByte(c.a) != 255) {
        return false;
    }
    const Affine& m = state.matrix;
    const Rect nodeRect = image.GetNode()->GetRect();
    // Cheap first: most images are far smaller than the output.
    if (std::abs(m.ApplyVector({nodeRect.width, 0}).x) < static_cast<float>(surface_->w) ||
        std::abs(m.ApplyVector({0, nodeRect.height}).y) < static_cast<float>(surface_->h)) {
        return false;
    }
    std::array<ui::Image::Patch, 9> patches;
    // Only a picture drawn in one piece is considered, so one edge test is enough.
    if (image.Patches(nodeRect, patches) != 1) {
        return false;
    }
    const Rect& r = patches[0].draw;
    const Vec2 ex = m.ApplyVector({r.width, 0});
    const Vec2 ey = m.ApplyVector({0, r.height});
    // Turned, sheared or mirrored images are refused, because the pixel test below holds only for
    // an upright rectangle.
    if (std::abs(ex.y) >= 0.001f || std::abs(ey.x) >= 0.001f || ex.x <= 0 || ey.y <= 0) {
        return false;
    }
    // The whole pixels the draw fills (as DrawQuad hands them to SDL) hold the output.
    const Vec2 p0 = m.Apply(r.Min());
    const float top = static_cast<float>(surface_->h) - (p0.y + ey.y);
    const int x = static_cast<int>(p0.x);
    const int y = static_cast<int>(top);
    // Position and size are cut to whole pixels separately. On an output 800 wide, a left edge of
    // -2 and a width of 801.5 reach -2 + 801 = 799, one pixel short, so the image does not cover.
    if (x > 0 || y > 0 || x + static_cast<int>(ex.x) < surface_->w ||
        y + static_cast<int>(ey.y) < surface_->h) {
        return false;
    }
    // Asked last, as it may have to fetch the picture's traits.
    const TextureEntry* info = UploadEntry(*image.sprite->GetTexture());
    return info && info->opaque;
}

// Tests last frame's cover against this frame's tree and returns its node if everything before it
// can still be skipped. It works out the image's state along one path, without walking the tree.
// It reuses walk_, which Render has finished with by then.
Node* Renderer::StillCovering() {
    ui::Image* image = cover_.Get();
    if (!image || !image->IsActiveAndEnabled() || !image->GetNode()->ActiveInHierarchy()) {
        return nullptr;
    }
    // The state DrawCanvasTree would reach the image with: from the canvas it is drawn under
    // (the topmost drawn one above it) down to its node.
    std::vector<Node*>& path = walk_;
    path.clear();
    Node* root = nullptr;
    for (Node* n = image->GetNode(); n; n = n->Parent()) {
        path.push_back(n);
        if (ui::Canvas* c = n->CanvasComponent(); c && c->IsActiveAndEnabled()) {
            // Overwritten on the way up, so the topmost live canvas remains.
            root = n;
        }
    }
    // The canvas must be one that this frame draws, or the walk would never come to the image.
    if (!root || std::find_if(canvases_.begin(), canvases_.end(), [root](ui::Canvas* c) {
                     return c->GetNode() == root;
                 }) == canvases_.end()) {
        return nullptr;
    }
    // Nodes above the canvas are dropped, because drawing starts at the canvas with an identity
    // matrix.
    while (path.back() != root) {
        path.pop_back();
    }
    DrawState state;
    // The path was gathered from the image upwards, so it is read backwards to multiply from the
    // canvas down.
    for (size_t i = path.size(); i-- > 0;) {
        Node* n = path[i];
        state.matrix = state.matrix * n->LocalToParent();
        for (auto* group : n->GetComponents<ui::CanvasGroup>()) {
            if (group->Enabled()) {
                state.alpha = group->ignoreParentGroups ? group->alpha : state.alpha * group->alpha;
            }
        }
        // The image's own clip is left out, as it cuts only children. For clips above, the
        // rectangle is not needed: CoversOutput refuses any clipped image.
        if (i > 0) {
            if (auto* clip = n->GetComponent<ui::RectClip>(); clip && clip->Enabled()) {
                state.hasClip = true;
            }
        }
    }
    return CoversOutput(*image, state) ? image->GetNode() : nullptr;
}

// Splits the image into patches and hands each to DrawQuad. The shadow passes call it too, with an
// offset and a colour of their own.
void Renderer::DrawImage(ui::Image& image, const DrawState& state, Vec2 offset,
                         const Color* overrideColor) {
    // Only the plain draw can become the cover, not a shadow copy. A later covering image replaces
    // an earlier one, so the last one drawn is kept.
    if (offset.x == 0.0f && offset.y == 0.0f && !overrideColor && CoversOutput(image, state)) {
        coverNext_ = Ref<ui::Image>(&image);
        if (planning_) {
            // Nothing drawn so far will show.
            wanted_.clear();
            wantedBytes_ = 0;
        }
    }
    Rect rect = image.GetNode()->GetRect();
    rect.x += offset.x;
    rect.y += offset.y;
    std::array<ui::Image::Patch, 9> patches;
    // Sliced pictures come in whole screen pixels where they can, so their patches meet exactly.
    const Affine identity;
    const Affine* toScreen = &identity;
    int count = image.ScreenPatches(rect, state.matrix, patches);
    // A negative count means that no whole-pixel patches can be had. The patches are then in the
    // node's space and need the state's matrix, while those from ScreenPatches are on the screen
    // already.
    if (count < 0) {
        count = image.Patches(rect, patches);
        toScreen = &state.matrix;
    }
    Color c = overrideColor ? *overrideColor : image.color * image.TintColor();
    c.a *= state.alpha * image.DrawAlpha();
    // An image without a picture is a flat quad drawn with the white texture and coloured by c.
    SDL_Texture* texture = white_;
    const TextureEntry* info = nullptr;
    const Sprite* sprite =
        image.sprite && image.sprite->GetTexture() ? image.sprite.get() : nullptr;
    if (sprite) {
        info = UploadEntry(*sprite->GetTexture());
        texture = nullptr;  // the picture's, made when SDL draws it
        if (!info) {
            return;
        }
    }
    for (int i = 0; i < count; ++i) {
        const Rect& drawRect = patches[static_cast<size_t>(i)].draw;
        const Rect& uv = patches[static_cast<size_t>(i)].uv;
        int src[4];
        const int* srcPtr = nullptr;
        if (sprite) {
            const Rect& pr = sprite->PixelRect();
            float texH = static_cast<float>(sprite->GetTexture()->Height());
            float sx = pr.x + uv.x * pr.width;
            float sw = uv.width * pr.width;
            // uv is a fraction of the sprite's rectangle, counted from the bottom. For a sprite at
            // y 10 and 40 high in a texture 100 high, uv.y 0.5 and height 0.5 give sy 30 and sh
            // 20, so the top row is 100 - 50 = 50.
            float sy = pr.y + uv.y * pr.height;
            float sh = uv.height * pr.height;
            if (sw <= 0.0f || sh <= 0.0f) {
                continue;
            }
            src[0] = static_cast<int>(std::lround(sx));
            src[1] = static_cast<int>(std::lround(texH - (sy + sh)));
            // A patch thinner than half a pixel would round to nothing; it still takes one source
            // pixel.
            src[2] = std::max(1, static_cast<int>(std::lround(sw)));
            src[3] = std::max(1, static_cast<int>(std::lround(sh)));
            srcPtr = src;
        }
        DrawQuad(texture, info, srcPtr, drawRect, *toScreen, c, false, false);
    }
}

namespace {

// Lets overlays draw without knowing the renderer: both calls end in one callback, where a null
// texture means a flat fill.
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

// Overlays are drawn after all canvases, with an identity matrix, so their rectangles are screen
// pixels. The missing source rectangle means the whole picture.
void Renderer::DrawOverlays(World& world) {
    Painter painter(Width(), Height(), [this](const Texture* t, const Rect& r, Color c) {
        const TextureEntry* info = t ? UploadEntry(*t) : nullptr;
        // A picture without pixels draws nothing; it must not turn into a flat fill.
        if (t && !info) {
            return;
        }
        DrawQuad(t ? nullptr : white_, info, nullptr, r, Affine{}, c, false, false);
    });
    for (Component* c : world.FindComponents<Component>()) {
        if (!(KindOf(*c) & kOverlay) || !c->IsActiveAndEnabled()) {
            continue;
        }
        if (auto* overlay = dynamic_cast<IScreenOverlay*>(c)) {
            overlay->DrawOverlay(painter);
        }
    }
}

// The byte count is reset together with the copies; left behind, it would eat into the budget for
// good.
void Renderer::DropPreScaled() {
    scaled_.clear();
    preScaledBytes_ = 0;
}

// Runs at the end of each drawn frame and ages three caches at their own pace: scaled copies,
// texts whose owner has gone, and textures.
void Renderer::Prune() {
    const bool pruneAll = stats_.frames % kPreScaledPruneFrames == 0;
    if (pruneAll || oneFrameCopies_) {
        // Sizes drawn in one frame only and not since (a tween), and sizes not drawn lately:
        // the picture changed, moved on, or is hidden.
        oneFrameCopies_ = false;
        for (auto it = scaled_.begin(); it != scaled_.end();) {
            const ScaledEntry& e = it->second;
            // A copy drawn in frame 10 only is kept in frames 10 and 11 and goes in frame 12,
            // where 11 < 12 holds.
            const bool once = e.firstFrame == e.lastFrame && e.lastFrame + 1 < stats_.frames;
            // While a copy is too young to judge, the flag stays up so that the next frame looks
            // again.
            oneFrameCopies_ = oneFrameCopies_ || (e.firstFrame == e.lastFrame && !once);
            if (once || (pruneAll && stats_.frames - e.lastFrame >= kPreScaledPruneFrames)) {
                preScaledBytes_ -= it->second.pixels.size();
                it = scaled_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second->alive.expired()) {
            it->second->Release();
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    // Textures are looked at every 120 frames, so one last drawn in frame 0 passes at 600, where
    // 600 is not above the limit, and is released at 720.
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

// Shows the frame and forgets which parts were waiting. With no window there is nothing to show;
// with an SDL renderer SDL swaps its buffers; in memory the changed rectangles, or everything, are
// copied to the window's surface.
void Renderer::Present() {
    if (!window_) {
        showAll_ = false;
        unshown_.clear();
        return;
    }
    if (!surface_) {
        // Has to be read before presenting, because the back buffer's content is undefined
        // afterwards.
        if (keepShown_) {
            KeepShown();
        }
        SDL_RenderPresent(renderer_);
        return;
    }
    // SDL may hold draws back in a batch; they must be in the surface before its pixels are read
    // directly.
    SDL_RenderFlush(renderer_);
    if (SDL_Surface* target = SDL_GetWindowSurface(window_)) {
        // A new window surface holds nothing of the frames before.
        const bool all = showAll_ || target->pixels != shownTarget_ || target->w != surface_->w ||
                         target->h != surface_->h || unshown_.size() > 64;
        const SDL_Rect whole{0, 0, surface_->w, surface_->h};
        const SDL_Rect* rects = all ? &whole : unshown_.data();
        const int count = all ? 1 : static_cast<int>(unshown_.size());
        // A window in the frame's own layout (B, G, R and an alpha or unused byte) takes the
        // rows as they are; SDL's blit would convert pixel by pixel to the same colours.
        const Uint32 format = target->format->format;
        if ((format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) &&
            target->w == surface_->w && target->h == surface_->h && !SDL_MUSTLOCK(target)) {
            const auto* from = static_cast<const uint8_t*>(surface_->pixels);
            auto* to = static_cast<uint8_t*>(target->pixels);
            for (int i = 0; i < count; ++i) {
                const SDL_Rect& r = rects[i];
                const size_t row = static_cast<size_t>(r.w) * 4;
                // Row by row, because the two surfaces may pad their rows differently. Nothing is
                // clipped here, so the rectangles have to lie inside the surface.
                for (int y = r.y; y < r.y + r.h; ++y) {
                    std::memcpy(to + static_cast<ptrdiff_t>(y) * target->pitch + r.x * 4,
                                from + static_cast<ptrdiff_t>(y) * surface_->pitch + r.x * 4, row);
                }
            }
        } else {
            for (int i = 0; i < count; ++i) {
                // A copy, since SDL_BlitSurface writes the clipped rectangle back into its
                // destination argument.
                SDL_Rect at = rects[i];
                SDL_BlitSurface(surface_, &rects[i], target, &at);
            }
        }
        if (all) {
            SDL_UpdateWindowSurface(window_);
        } else if (count > 0) {
            // Only the rectangles that changed go to the window.
            SDL_UpdateWindowSurfaceRects(window_, rects, count);
        }
        // A different pixel address next time shows that SDL has made a new window surface, which
        // then needs the whole frame.
        shownTarget_ = target->pixels;
    }
    showAll_ = false;
    unshown_.clear();
}

// Copies the current output into a new RGBA surface. The caller owns it and must free it; null
// means that making or reading it failed.
SDL_Surface* Renderer::ReadBack() const {
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, Width(), Height(), 32, SDL_PIXELFORMAT_RGBA32);
    if (shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                     shot->pitch) != 0) {
        platform::LogError("[Renderer] Reading the frame back failed: {}", SDL_GetError());
        SDL_FreeSurface(shot);
        return nullptr;
    }
    return shot;
}

// Replaces the copy that SavePng uses once the frame has been presented. If reading fails, shown_
// is null.
void Renderer::KeepShown() {
    if (shown_) {
        SDL_FreeSurface(shown_);
    }
    shown_ = ReadBack();
}

// Takes the first source that fits: the window's surface, the memory surface, the copy kept at the
// last Present, and at last a fresh read of the output. Returns false if there is no picture or
// writing it fails.
bool Renderer::SavePng(const std::filesystem::path& file) const {
    if (surface_ && window_) {
        // What reached the window (only the rectangles that changed are copied to it).
        SDL_Surface* shown = SDL_GetWindowSurface(window_);
        SDL_Surface* shot =
            shown ? SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        const bool ok = shot && IMG_SavePNG(shot, file.string().c_str()) == 0;
        // Reached with a null shot as well, which SDL_FreeSurface accepts.
        SDL_FreeSurface(shot);
        return ok;
    }
    if (surface_) {
        return IMG_SavePNG(surface_, file.string().c_str()) == 0;
    }
    if (shown_) {
        return IMG_SavePNG(shown_, file.string().c_str()) == 0;
    }
    SDL_Surface* shot = ReadBack();
    if (!shot) {
        return false;
    }
    const bool ok = IMG_SavePNG(shot, file.string().c_str()) == 0;
    SDL_FreeSurface(shot);
    return ok;
}

// Counts y from the top, as SDL does. The bytes start at zero, so a point outside the output reads
// as transparent black.
Color Renderer::ReadPixel(int x, int y) const {
    uint8_t rgba[4] = {0, 0, 0, 0};
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, rgba, 4);
    return Color::FromBytes(rgba[0], rgba[1], rgba[2], rgba[3]);
}

}  // namespace engine::render

#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {
class Component;
class Node;
class Texture;
class World;
namespace ui {
class Canvas;
class Graphic;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace engine::render {

// Which of SDL's renderers draws a window. Software: the frame is drawn in memory and copied to
// the window. Accelerated: SDL's GPU renderer (OpenGL or OpenGL ES 2), also when the machine
// rasterises it on the CPU. Auto: the GPU renderer when a real GPU is behind it, else software;
// KELPMOOR_RENDERER=software or =accelerated (or =gpu) decides instead.
enum class RendererKind { Auto, Software, Accelerated };

struct RenderStats {
    // Text pieces rasterised (a frame in which nothing changed adds none).
    uint64_t textRasterisations = 0;
    uint64_t textureUploads = 0;
    uint64_t drawCalls = 0;
    // Pixels of translucent fills blended in memory (offscreen), the bulk of a software frame.
    uint64_t blendedPixels = 0;
    // New texts left for a later frame by the new-text budget.
    uint64_t textsDeferred = 0;
    // Scaled pictures drawn from a copy kept at the drawn size, and such copies made.
    uint64_t preScaledDraws = 0;
    uint64_t preScaledBuilds = 0;
    // Frames whose draws were looked through first so that their new copies were scaled
    // together on several threads, and the copies made that way.
    uint64_t plannedFrames = 0;
    uint64_t plannedBuilds = 0;
    uint64_t frames = 0;
    // Frames not drawn because they would have drawn what the output already shows.
    uint64_t unchangedFrames = 0;
    // Frames drawn only where they changed, and the pixels those frames drew.
    uint64_t partialFrames = 0;
    uint64_t partialPixels = 0;
};

// Draws a world with SDL2's renderer: the camera's clear colour, scene sprites by draw order,
// then canvases by sorting order with their UI in tree order, clipped. Works on a window or on
// an offscreen surface (software renderer) for headless runs and screenshots.
class Renderer {
  public:
    // A software renderer drawing into memory; needs no display.
    static std::unique_ptr<Renderer> CreateOffscreen(int width, int height);
    static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window, bool vsync,
                                                     RendererKind kind = RendererKind::Auto);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Output size in pixels.
    int Width() const;
    int Height() const;
    // Offscreen only: a new size (the contents are lost).
    bool ResizeOffscreen(int width, int height);
    // A window drawn in memory follows the window's size (call after a resize).
    void SyncWindowSize();
    // True when the window has no GPU behind it (then the frame is drawn in memory and copied
    // to the window).
    static bool DrawsInSoftware(SDL_Renderer* renderer);
    // Software or Accelerated, as KELPMOOR_RENDERER asks; Auto when it is unset (or unknown).
    static RendererKind KindFromEnvironment();
    // True when SDL's GPU renderer draws (not the frame in memory).
    bool Accelerated() const { return window_ && !surface_; }
    // "software", or SDL's GPU renderer by name with the GL renderer string ("opengl,
    // llvmpipe (...)").
    std::string Describe() const;

    // Draws the frame. With SetSkipUnchanged on, a frame whose draws would be those of the
    // last frame drawn is not drawn again: then false (the output still holds it; nothing to
    // present).
    bool Render(World& world);
    // Shows the frame on the window (offscreen: nothing to do).
    void Present();
    // Off by default. On, each frame is first looked through for what it would draw (every
    // picture, fill and text with its pixel rectangle, colour and clip) and not drawn when that
    // is what the output already holds: a still screen costs the look alone.
    // Drawing in memory, a frame that changed is then drawn only inside the rectangles where
    // its draws differ from the last frame's, and only those reach the window.
    void SetSkipUnchanged(bool on) {
        skipUnchanged_ = on;
        Invalidate();
    }
    // With SetSkipUnchanged on: off draws every changed frame whole (on by default).
    void SetDrawChangedOnly(bool on) {
        changedOnly_ = on;
        Invalidate();
    }
    // Calm (nobody touched the window for a while): drawing only what changed, a draw over a
    // sixteenth of the output or more whose only change is a colour step of at most 3 levels a
    // channel may wait up to 15 frames (a second at the calm pace), so that such steps (the sky
    // through the day) are drawn together in one frame. Off, every change is drawn at once.
    void SetCalm(bool calm) { calm_ = calm; }
    // The next frame is drawn whatever it holds (the window's contents were lost).
    void Invalidate() {
        lastSignature_.reset();
        recordsValid_ = false;
        showAll_ = true;
    }
    // Writes what was drawn last as a PNG: for a window drawn in memory, what reached the
    // window; on the GPU renderer with SetKeepShown on, the frame last presented (after a
    // present the GPU's drawing buffer holds nothing defined).
    bool SavePng(const std::filesystem::path& file) const;
    // GPU renderer: each Present first reads the frame back, for SavePng (a full-frame read,
    // so only for the frame a screenshot is wanted of). In memory the output is kept anyway.
    void SetKeepShown(bool on) { keepShown_ = on; }
    // RGBA of one output pixel (top-left origin); for tests.
    Color ReadPixel(int x, int y) const;

    // Once a frame has spent this long laying out and rasterising texts it never drew before,
    // further new texts wait for the next frame (each frame still draws at least one). 0, the
    // default, draws everything at once.
    void SetNewTextBudget(double seconds) { newTextBudget_ = seconds; }

    // Offscreen, axis-aligned pictures are copied and blended into the output here rather than
    // by SDL (with its bytes), and one drawn scaled at the same size in two frames is kept at
    // that size and then copied unscaled; on by default. Off leaves every picture to SDL.
    void SetOwnCopies(bool on) { ownCopies_ = on; }
    // A frame that would make many copies at once (the first of a scene, the first after a
    // full-screen panel went away) is looked through first and its copies are scaled on several
    // threads; on by default. Off, each copy is made as the frame draws it.
    void SetPlanFrames(bool on) { planFrames_ = on; }
    // Bytes held by the pre-scaled copies.
    size_t PreScaledBytes() const { return preScaledBytes_; }

    const RenderStats& Stats() const { return stats_; }
    SDL_Renderer* Sdl() const { return renderer_; }

  private:
    Renderer() = default;
    struct TextureEntry;
    struct TextEntry;
    struct DrawState;
    struct ScaledKey;
    struct ScaledEntry;
    struct TextPixels;
    struct ScaleJob;
    struct DrawRecord;

    // What was learnt about a picture's pixels (null if it has none).
    const TextureEntry* UploadEntry(const Texture& texture);
    // SDL's texture of a picture, made (or remade for new pixels) when first needed.
    SDL_Texture* SdlTexture(const TextureEntry& info);
    // What a component is to the walk (the kinds below), found once per class: a cast that
    // fails walks the class's bases comparing names, and the walk asks of every component.
    uint32_t KindOf(Component& component);
    void DrawSprites(World& world);
    void DrawCanvasTree(Node* node, const DrawState& parent);
    void DrawImage(ui::Image& image, const DrawState& state, Vec2 offset,
                   const Color* overrideColor);
    void DrawText(ui::Text& text, const DrawState& state, Vec2 offset, const Color* overrideColor);
    void DrawGraphicWithEffects(ui::Graphic& graphic, const DrawState& state);
    // Draws a texture (or a region of it) over a rectangle of local space mapped by m. `info`
    // (optional) tells whether the picture is one flat colour or fully opaque.
    // `text` (optional): the texture's own pixels, kept for a piece of text.
    void DrawQuad(SDL_Texture* texture, const TextureEntry* info, const int* srcRect,
                  const Rect& local, const Affine& m, Color color, bool flipX, bool snap,
                  const TextPixels* text = nullptr);
    // A quad of one colour: a fill when axis-aligned, else two untextured triangles.
    void FillQuad(Vec2 p0, Vec2 ex, Vec2 ey, bool axisAligned, const uint8_t rgba[4]);
    // Translucent fills of whole-pixel rectangles, clipped.
    void BlendFillRects(const SDL_Rect* rects, int count, const uint8_t rgba[4]);
    void ApplyClip(const Rect* clip);
    // While only changed rectangles are drawn: the one drawn into (null: none).
    void SetLimit(const SDL_Rect* limit);
    void SyncSdlClip();
    // The output's pixels a draw may touch: within the UI clip, and (DrawArea) the limit.
    bool UiArea(SDL_Rect& area) const;
    bool DrawArea(SDL_Rect& area) const;
    // The quad as DrawQuad takes it, drawn now (within the limit, if any).
    void DrawQuadNow(SDL_Texture* texture, const TextureEntry* info, const int* src, Vec2 p0,
                     Vec2 ex, Vec2 ey, bool flipX, bool snap, const uint8_t mod[4],
                     const TextPixels* text);
    // The output pixels a quad may touch, within the UI clip (false: none), and whether SDL
    // would sample it afresh for a clip that cuts it.
    bool QuadBounds(SDL_Texture* texture, const TextureEntry* info, const int* src, Vec2 p0,
                    Vec2 ex, Vec2 ey, bool axisAligned, bool flipX, bool snap, SDL_Rect& bounds,
                    bool& whole) const;
    // From last frame's draws and this frame's: the disjoint rectangles to draw again, false
    // when the frame is better drawn whole.
    bool FindChangedRects();
    void AddChanged(SDL_Rect r);
    // Whether this colour step of a large draw may wait (see SetCalm).
    bool HoldsColour(const DrawRecord& before, const DrawRecord& now) const;
    void DrawOverlays(World& world);
    // Offscreen: an image drawn opaque over the whole output, unclipped, in this state (then
    // nothing drawn before it shows).
    bool CoversOutput(ui::Image& image, const DrawState& state);
    // The node of last frame's covering image when it still covers the output as this frame
    // would draw it, else null.
    Node* StillCovering();
    // The picture's copy at w x h pixels when one is kept (or now made), else null. While
    // planning: notes a copy the frame will want and returns null.
    const ScaledEntry* PreScaled(const TextureEntry& info, const SDL_Rect& src, int w, int h);
    // Whether this frame's draws are worth looking through before drawing: the first frame of
    // a scene, or the first after a full-screen panel went away, scales many pictures at once.
    bool WantsPlan(World& world);
    // Walks the frame without drawing, noting the copies it will want and the image it draws
    // over the whole output (returned, or null), then makes those copies on several threads.
    Node* PlanFrame(World& world);
    void Want(const ScaledKey& key, const Texture& source, const SDL_Rect& cut);
    void MakeWantedCopies();
    // Scales every job, here and on the pool's threads; a large copy is cut into bands of rows
    // that they share, so that one picture filling the screen is not scaled by one thread.
    static void ScaleJobs(std::vector<ScaleJob>& jobs);
    // Offscreen: an axis-aligned picture drawn into dst (SDL's top-left pixels) copied or
    // blended straight into the output, from the picture or its kept copy at the drawn size,
    // with the bytes SDL would give. False when SDL must draw it.
    bool CopyInMemory(const TextureEntry* info, const SDL_Rect* src, const SDL_FRect& dst,
                      const uint8_t mod[4]);
    // RGBA pixels (w x h, rows from the top) copied unscaled into dst, clipped; false (and
    // nothing drawn) when dst is not w x h in whole pixels.
    bool BlitPixels(const uint8_t* pixels, int pitch, int w, int h, const SDL_FRect& dst,
                    const uint8_t mod[4], bool blend);
    void Prune();
    void DropPreScaled();
    // The output as RGBA rows from the top, or null.
    SDL_Surface* ReadBack() const;
    void KeepShown();
    // What the frame would draw, as one number; set signChanged_ for what cannot be signed.
    uint64_t SignFrame(World& world);
    void Sign(uint64_t value) { signature_ = (signature_ ^ value) * 0x100000001b3ull; }
    void SignQuad(SDL_Texture* texture, const TextureEntry* info, const int* src, Vec2 p0, Vec2 ex,
                  Vec2 ey, bool axisAligned, const uint8_t mod[4], bool flipX, bool snap,
                  const TextPixels* text);
    // Draws the frame signed last inside the changed rectangles: its records in order, each
    // into the rectangles it reaches.
    void DrawChanged();

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* white_ = nullptr;
    // GPU renderer: the frame last presented, read back while keepShown_.
    bool keepShown_ = false;
    SDL_Surface* shown_ = nullptr;
    std::map<uint64_t, std::unique_ptr<TextureEntry>> textures_;
    std::map<uint64_t, std::unique_ptr<TextEntry>> texts_;
    std::map<ScaledKey, ScaledEntry> scaled_;
    size_t preScaledBytes_ = 0;
    bool oneFrameCopies_ = false;  // copies made in the last frame, not yet drawn again
    // While planning: nothing is drawn, and copies the frame wants are noted.
    bool planning_ = false;
    bool planFrames_ = true;
    // While signing: nothing is drawn, and every draw folds into signature_.
    bool signing_ = false;
    bool signChanged_ = false;
    bool skipUnchanged_ = false;
    bool changedOnly_ = true;
    // This frame's draws as signed, and those of the last frame drawn (valid: they are what
    // the output holds).
    std::vector<DrawRecord> records_;
    std::vector<DrawRecord> lastRecords_;
    bool recordsValid_ = false;
    // While drawing only changed rectangles: those rectangles (disjoint).
    bool partial_ = false;
    Ref<ui::Image> signedCover_;  // the image the signed frame draws over the whole output
    std::vector<SDL_Rect> changed_;
    bool limitOn_ = false;
    int limit_[4] = {0, 0, 0, 0};
    // What the window has not been shown yet: everything, or these rectangles.
    bool calm_ = false;
    int holdAge_ = 0;  // frames compared since colour steps were last all drawn
    bool showAll_ = true;
    std::vector<SDL_Rect> unshown_;
    const void* shownTarget_ = nullptr;
    uint64_t textSerial_ = 0;
    uint64_t signText_ = 0;  // while signing a text's pieces: its rasterisation
    uint64_t signature_ = 0;
    std::optional<uint64_t> lastSignature_;
    std::vector<ScaleJob> wanted_;
    size_t wantedBytes_ = 0;
    uint64_t seenSceneLoads_ = ~uint64_t{0};
    bool ownCopies_ = true;
    RenderStats stats_;
    double newTextBudget_ = 0.0;
    double newTextSeconds_ = 0.0;
    int newTextsThisFrame_ = 0;
    bool clipOn_ = false;
    Rect clip_;
    int clipPixels_[4] = {0, 0, 0, 0};  // x, y, w, h from the top-left, while clipOn_
    // Rows of a translucent turned quad, kept between draws to avoid allocating.
    std::vector<SDL_Rect> spans_;
    // Pixels converted to the output's layout before an upload.
    std::vector<uint8_t> converted_;
    std::vector<ui::Canvas*> canvases_;
    // The last image of a frame drawn over the whole output, and while a frame skips what
    // lies under it, its node (drawing resumes there).
    Ref<ui::Image> cover_;
    Ref<ui::Image> coverNext_;
    bool covered_ = false;  // last frame had a cover (which may since have been destroyed)
    Node* skipUntil_ = nullptr;
    std::vector<Node*> walk_;
    std::unordered_map<const std::type_info*, uint32_t> kinds_;
};

}  // namespace engine::render

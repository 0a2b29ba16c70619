#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/render/BlendCopy.h"
#include "engine/render/Renderer.h"
#include "engine/sprites/Camera.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// Pictures the renderer copies into the output itself, scaled ones from copies kept at their
// drawn size, must give the very bytes SDL's own scaling and blitting give: the same scene is
// drawn by a renderer that does so and by one that leaves it to SDL, and every byte is compared.

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::render;

constexpr int kW = 240;
constexpr int kH = 400;

// The game draws with the linear filter (set before any texture is made); restored after.
class LinearFilter {
  public:
    LinearFilter() {
        const char* was = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
        had_ = was != nullptr;
        was_ = was ? was : "";
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    }
    ~LinearFilter() { SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, had_ ? was_.c_str() : nullptr); }
    LinearFilter(const LinearFilter&) = delete;
    LinearFilter& operator=(const LinearFilter&) = delete;

  private:
    bool had_ = false;
    std::string was_;
};

std::shared_ptr<Texture> Gradient(int w, int h, bool opaque, int seed) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = opaque ? 255 : (x * 255 / std::max(w - 1, 1) + seed * 40) % 256;
            t->SetPixel(x, y,
                        Color::FromBytes(static_cast<uint8_t>((x * 37 + seed * 11) % 256),
                                         static_cast<uint8_t>((y * 53 + seed * 7) % 256),
                                         static_cast<uint8_t>((x * y + seed) % 256),
                                         static_cast<uint8_t>(a)));
        }
    }
    t->Apply();
    return t;
}

struct Placed {
    const char* name;
    int picture;
    Vec2 position;  // units, 100 px each
    Vec2 scale;
    Color tint;
    bool flipX;
};

// Up and down, opaque and translucent, tinted and faded, across the screen's edges, mirrored
// (drawn by SDL), cut from a larger picture, and unscaled; and texts over them.
const Placed kSprites[] = {
    {"Sky", 0, {0.0f, 1.2f}, {24.3f, 9.1f}, Color(1, 1, 1, 1), false},
    {"SkyTinted", 0, {-0.3f, 0.2f}, {9.77f, 4.33f}, Color(0.8f, 0.9f, 0.7f, 1), false},
    {"SkyFaded", 0, {0.4f, -0.6f}, {11.1f, 6.03f}, Color(1, 1, 1, 0.55f), false},
    {"Ship", 1, {0.13f, -0.2f}, {0.61f, 0.47f}, Color(1, 1, 1, 1), false},
    {"ShipTinted", 1, {-0.9f, -1.4f}, {0.83f, 0.79f}, Color(0.6f, 0.8f, 1.0f, 0.7f), false},
    {"ShipEdge", 1, {1.05f, 1.6f}, {0.77f, 0.55f}, Color(1, 1, 1, 1), false},
    {"ShipMirrored", 1, {-0.7f, 1.1f}, {0.5f, 0.5f}, Color(1, 1, 1, 1), true},
    {"Cut", 2, {0.6f, -1.5f}, {2.35f, 1.7f}, Color(1, 1, 1, 0.9f), false},
    {"Unscaled", 3, {-0.505f, 0.5f}, {1.0f, 1.0f}, Color(1, 1, 1, 1), false},
    {"UnscaledTinted", 3, {0.7f, -0.9f}, {1.0f, 1.0f}, Color(0.9f, 0.5f, 0.2f, 0.8f), false},
    {"UnscaledOpaque", 4, {-1.1f, -1.85f}, {1.0f, 1.0f}, Color(1, 1, 1, 1), false},
};

struct Scene {
    UiFixture f{kW, kH};
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<std::shared_ptr<Sprite>> pictures;
    std::vector<Node*> nodes;
    ui::Image* clippedInside = nullptr;
    ui::Image* clippedAcross = nullptr;

    Scene() {
        auto* camera = f.world.CreateNode("Camera")->AddComponent<sprites::Camera>();
        camera->backgroundColor = Color::FromBytes(10, 20, 30);
        camera->orthographicSize = 2.0f;  // 100 px per unit
        textures = {Gradient(10, 10, true, 1), Gradient(100, 76, false, 2),
                    Gradient(64, 48, false, 3)};
        pictures = {
            Sprite::FromTexture(textures[0], 10.0f), Sprite::FromTexture(textures[1], 76.0f),
            std::make_shared<Sprite>(textures[2], Rect(8, 6, 30, 22), Vec2{0.5f, 0.5f}, 22.0f),
            // A pixel per screen pixel.
            Sprite::FromTexture(textures[1], 100.0f), Sprite::FromTexture(textures[0], 100.0f)};
        int order = 0;
        for (const Placed& p : kSprites) {
            Node* n = f.world.CreateNode(p.name);
            n->SetLocalPosition({p.position.x, p.position.y, 0});
            n->SetLocalScale({p.scale.x, p.scale.y, 1});
            auto* r = n->AddComponent<sprites::SpriteRenderer>();
            r->sprite = pictures[static_cast<size_t>(p.picture)];
            r->color = p.tint;
            r->flipX = p.flipX;
            r->sortingOrder = order++;
            nodes.push_back(n);
        }
        // A clipped window: one picture wholly inside it, one cut by it.
        Node* window = f.Panel("Window", nullptr, {0.1f, 0.1f}, {0.9f, 0.45f});
        window->AddComponent<ui::RectClip>();
        clippedInside =
            f.Panel("Inside", window, {0.1f, 0.1f}, {0.6f, 0.7f})->AddComponent<ui::Image>();
        clippedInside->sprite = pictures[1];
        clippedAcross =
            f.Panel("Across", window, {0.5f, -0.3f}, {1.3f, 0.8f})->AddComponent<ui::Image>();
        clippedAcross->sprite = pictures[1];
        clippedAcross->color = Color(1, 0.9f, 0.8f, 0.8f);
        auto* faded =
            f.Panel("Faded", nullptr, {0.05f, 0.6f}, {0.7f, 0.95f})->AddComponent<ui::Image>();
        faded->sprite = pictures[0];
        faded->GetNode()->AddComponent<ui::CanvasGroup>()->alpha = 0.6f;
        // Texts: tinted, faded, plain white (left to SDL), and one cut by the clip.
        struct Label {
            const char* text;
            Vec2 min, max;
            Color color;
            Node* parent;
        };
        for (const Label& l : {Label{"雾港 <b>孤灯</b>",
                                     {0.0f, 0.8f},
                                     {1.0f, 1.0f},
                                     Color(0.9f, 0.6f, 0.2f, 1.0f),
                                     nullptr},
                               Label{"Kelpmoor 42",
                                     {0.0f, 0.5f},
                                     {1.0f, 0.7f},
                                     Color(0.3f, 1.0f, 0.8f, 0.55f),
                                     nullptr},
                               Label{"白色", {0.2f, 0.3f}, {1.0f, 0.5f}, Color::White(), nullptr},
                               Label{"<color=#FF8040FF>剪</color>切",
                                     {-0.2f, 0.0f},
                                     {0.6f, 0.5f},
                                     Color::White(),
                                     window}}) {
            auto* t = f.Panel(l.text, l.parent, l.min, l.max)->AddComponent<ui::Text>();
            t->text = l.text;
            t->fontSize = 90;
            t->color = l.color;
        }
    }
};

std::vector<uint8_t> Frame(World& world, Renderer& renderer) {
    world.BeginFrame(0.016f);
    renderer.Render(world);
    world.EndFrame();
    std::vector<uint8_t> bytes(static_cast<size_t>(kW * kH * 4));
    SDL_RenderReadPixels(renderer.Sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, bytes.data(), kW * 4);
    return bytes;
}

std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int differing = 0;
    std::string first;
    for (size_t i = 0; i < a.size(); i += 4) {
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3]) {
            if (differing++ == 0) {
                const size_t p = i / 4;
                first = "pixel (" + std::to_string(p % kW) + ", " + std::to_string(p / kW) + ")";
            }
        }
    }
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ, first " + first;
}

// Draws the scene with and without kept copies and compares each frame's bytes.
struct Pair {
    Scene scene;
    std::unique_ptr<Renderer> direct = Renderer::CreateOffscreen(kW, kH);
    std::unique_ptr<Renderer> kept = Renderer::CreateOffscreen(kW, kH);

    Pair() { direct->SetOwnCopies(false); }
    std::string Compare() {
        std::vector<uint8_t> want = Frame(scene.f.world, *direct);
        return FirstDifference(Frame(scene.f.world, *kept), want);
    }
};

// Every alpha over varied colours, modulated or not, blended or not, in the vector body (with
// runs of clear and solid pixels) and the tail of a row, against SDL's own blit of an RGBA picture
// onto the output's pixels.
TEST(BlendCopy, MatchesSdlsBlitterForEveryAlpha) {
    constexpr int kWidth = 256 * 4 + 3;
    struct Mod {
        uint8_t rgba[4];
        bool blend;
    };
    const Mod mods[] = {
        {{255, 255, 255, 255}, false}, {{255, 255, 255, 255}, true}, {{200, 17, 255, 255}, true},
        {{255, 255, 255, 130}, true},  {{90, 250, 3, 255}, false},   {{255, 255, 255, 7}, false},
        {{0, 128, 255, 1}, true},      {{255, 255, 255, 0}, true},   {{33, 66, 99, 254}, true},
    };
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kWidth, 1, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kWidth, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(src && dst);
    auto* from = static_cast<uint8_t*>(src->pixels);
    auto* to = static_cast<uint8_t*>(dst->pixels);
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    for (const Mod& m : mods) {
        SCOPED_TRACE(std::to_string(m.rgba[0]) + "," + std::to_string(m.rgba[1]) + "," +
                     std::to_string(m.rgba[2]) + "," + std::to_string(m.rgba[3]) +
                     (m.blend ? " blended" : " copied"));
        for (int round = 0; round < 4; ++round) {
            std::vector<uint8_t> before(static_cast<size_t>(kWidth * 4));
            for (int i = 0; i < kWidth; ++i) {
                for (int c = 0; c < 3; ++c) {
                    from[i * 4 + c] = next();
                }
                // Every alpha, then runs of clear and solid pixels across four-pixel blocks.
                from[i * 4 + 3] = static_cast<uint8_t>(i < 512 ? (i + round * 85) % 256
                                                       : ((i + round) / 6) % 2 == 0 ? 0
                                                                                    : 255);
                for (int c = 0; c < 4; ++c) {
                    before[static_cast<size_t>(i * 4 + c)] = next();
                }
            }
            std::copy(before.begin(), before.end(), to);
            SDL_SetSurfaceBlendMode(src, m.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetSurfaceColorMod(src, m.rgba[0], m.rgba[1], m.rgba[2]);
            SDL_SetSurfaceAlphaMod(src, m.rgba[3]);
            ASSERT_EQ(SDL_BlitSurface(src, nullptr, dst, nullptr), 0);
            std::vector<uint8_t> want(to, to + kWidth * 4);
            std::vector<uint8_t> got = before;
            BlendCopy(m.rgba, m.blend).Row(got.data(), from, kWidth);
            int differing = 0;
            for (int i = 0; i < kWidth * 4; i += 4) {
                if (!std::equal(got.begin() + i, got.begin() + i + 4, want.begin() + i) &&
                    differing++ == 0) {
                    ADD_FAILURE() << "pixel " << i / 4 << ": source alpha " << int{from[i + 3]};
                }
            }
            EXPECT_EQ(differing, 0);
        }
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

TEST(RenderPreScaled, KeptCopiesGiveTheBytesOfSdlsScaling) {
    LinearFilter linear;
    Pair p;
    EXPECT_EQ(p.Compare(), "");
    // Copies are made as the pictures are first drawn.
    const uint64_t builds = p.kept->Stats().preScaledBuilds;
    EXPECT_GE(builds, 8u);
    EXPECT_GE(p.kept->Stats().preScaledDraws, builds);
    EXPECT_EQ(p.Compare(), "");
    EXPECT_GE(p.kept->Stats().preScaledDraws, 2 * builds);
    EXPECT_GT(p.kept->PreScaledBytes(), 0u);
    // Later frames draw from the copies without making new ones.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.Compare(), "");
    }
    EXPECT_EQ(p.kept->Stats().preScaledBuilds, builds);
    EXPECT_EQ(p.direct->Stats().preScaledDraws, 0u);
}

TEST(RenderPreScaled, ANewSizeOrANewPictureIsNotDrawnFromAStaleCopy) {
    LinearFilter linear;
    Pair p;
    p.Compare();
    p.Compare();
    const uint64_t builds = p.kept->Stats().preScaledBuilds;
    struct Change {
        const char* what;
        std::function<void(Scene&)> apply;
        bool newCopy;  // the changed draw is kept again from its second frame
    };
    const Change changes[] = {
        {"a sprite drawn larger",
         [](Scene& s) {
             s.nodes[3]->SetLocalScale({0.72f, 0.5f, 1});
         },
         true},
        {"a sprite drawn smaller",
         [](Scene& s) {
             s.nodes[0]->SetLocalScale({20.1f, 8.8f, 1});
         },
         true},
        {"a picture repainted",
         [](Scene& s) {
             Texture& t = *s.textures[1];
             for (int x = 0; x < t.Width(); ++x) {
                 t.SetPixel(x, 40, Color(1, 0, 1, 1));
             }
             t.Apply();
         },
         true},
        {"an opaque picture turned translucent",
         [](Scene& s) {
             s.textures[0]->Fill(Color::FromBytes(200, 40, 90, 120));
             s.textures[0]->SetPixel(3, 3, Color::FromBytes(10, 250, 90, 200));
             s.textures[0]->Apply();
         },
         true},
        {"a tint changed", [](Scene& s) { s.clippedInside->color = Color(0.2f, 1, 0.4f, 0.5f); },
         false},
    };
    uint64_t last = builds;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(p.scene);
        EXPECT_EQ(p.Compare(), "");
        // The changed draw gets its copy at once, and keeps it.
        const uint64_t made = p.kept->Stats().preScaledBuilds;
        if (c.newCopy) {
            EXPECT_GT(made, last);
        } else {
            EXPECT_EQ(made, last);
        }
        EXPECT_EQ(p.Compare(), "");
        EXPECT_EQ(p.kept->Stats().preScaledBuilds, made);
        last = made;
    }
    // Copies no longer drawn are let go.
    const size_t held = p.kept->PreScaledBytes();
    for (int i = 0; i < 130; ++i) {
        p.Compare();
    }
    EXPECT_LT(p.kept->PreScaledBytes(), held);
    EXPECT_EQ(p.Compare(), "");
}

TEST(RenderPreScaled, SizesDrawnInOneFrameOnlyAreLetGoAtOnce) {
    LinearFilter linear;
    Pair p;
    EXPECT_EQ(p.Compare(), "");
    EXPECT_EQ(p.Compare(), "");
    const size_t steady = p.kept->PreScaledBytes();
    // A picture changing its size a little every frame, as in a tween: a copy each frame,
    // each of about the same size.
    p.scene.nodes[3]->SetLocalScale({0.9f, 0.47f, 1});
    EXPECT_EQ(p.Compare(), "");
    const size_t one = p.kept->PreScaledBytes() - steady;
    ASSERT_GT(one, 0u);
    for (int i = 1; i < 40; ++i) {
        p.scene.nodes[3]->SetLocalScale({0.9f + 0.01f * static_cast<float>(i), 0.47f, 1});
        EXPECT_EQ(p.Compare(), "");
    }
    // The steady copies, the ship's first size (drawn in several frames, let go later) and
    // the last few tween sizes; not forty.
    EXPECT_LT(p.kept->PreScaledBytes(), steady + 6 * one);
    const size_t during = p.kept->PreScaledBytes();
    // Once the size stays, only its copy is left of the tween.
    p.Compare();
    p.Compare();
    p.Compare();
    EXPECT_LT(p.kept->PreScaledBytes(), during);
    EXPECT_EQ(p.Compare(), "");
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::render;

// A full-screen opaque panel hides what is drawn before it: those draws are skipped, and the
// frame is the same byte for byte, also in the frame where the panel stops covering.
TEST(RenderCover, WhatAnOpaqueFullScreenPanelHidesIsNotDrawn) {
    LinearFilter linear;
    Pair p;
    // Over the scene: a panel with an opaque picture, and a label and a badge above it.
    auto panelPicture = Gradient(30, 50, true, 5);
    // A little past the screen's edges: a panel of exactly its size may fall short of the last
    // pixel by a rounding, and then covers nothing.
    auto* panel = p.scene.f.Panel("Panel", nullptr, {0, 0}, {1, 1}, {-2, -2}, {2, 2})
                      ->AddComponent<ui::Image>();
    panel->sprite = Sprite::FromTexture(panelPicture, 100.0f);
    auto* badge =
        p.scene.f.Panel("Badge", nullptr, {0.3f, 0.3f}, {0.6f, 0.5f})->AddComponent<ui::Image>();
    badge->sprite = p.scene.pictures[1];
    badge->color = Color(1, 0.8f, 0.6f, 0.9f);
    EXPECT_EQ(p.Compare(), "");
    const uint64_t fullDraws = p.direct->Stats().drawCalls;
    // Only the panel and what lies above it are drawn, from the first frame on: a scene new to
    // the renderer is looked through before it is drawn.
    const uint64_t coveredDraws = p.kept->Stats().drawCalls;
    EXPECT_LT(coveredDraws, fullDraws / 2);
    EXPECT_EQ(p.Compare(), "");
    EXPECT_EQ(p.kept->Stats().drawCalls, 2 * coveredDraws);
    EXPECT_EQ(p.direct->Stats().drawCalls, 2 * fullDraws);

    struct Change {
        const char* what;
        std::function<void()> apply;
        bool covers;
    };
    const Change changes[] = {
        {"the panel faded a little", [&] { panel->color = Color(1, 1, 1, 0.99f); }, false},
        {"back to opaque", [&] { panel->color = Color::White(); }, true},
        {"the panel a pixel short of the edge",
         [&] {
             panel->GetNode()->SetOffsets({-2, -2}, {2, -6.0f});
         },
         false},
        {"back over the edge",
         [&] {
             panel->GetNode()->SetOffsets({-2, -2}, {2, 2});
         },
         true},
        {"its picture made translucent",
         [&] {
             panelPicture->SetPixel(3, 3, Color(1, 0, 0, 0.5f));
             panelPicture->Apply();
         },
         false},
        {"opaque again",
         [&] {
             panelPicture->SetPixel(3, 3, Color(1, 0, 0, 1));
             panelPicture->Apply();
         },
         true},
        {"a fade group above it",
         [&] { panel->GetNode()->AddComponent<ui::CanvasGroup>()->alpha = 0.5f; }, false},
        {"the panel hidden", [&] { panel->GetNode()->SetActive(false); }, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_EQ(p.Compare(), "");
        // The frame after a change skips again only if the panel still covers.
        const uint64_t before = p.kept->Stats().drawCalls;
        EXPECT_EQ(p.Compare(), "");
        const uint64_t drawn = p.kept->Stats().drawCalls - before;
        if (c.covers) {
            EXPECT_EQ(drawn, coveredDraws);
        } else {
            EXPECT_GE(drawn, fullDraws - 1);
        }
    }
}

// The first frame of a scene, and the first after a full-screen panel goes away, want many new
// copies at once: they are scaled together before the frame draws, which then draws from them
// with the bytes SDL's own scaling gives.
TEST(RenderPlan, NewCopiesAreScaledTogetherBeforeTheFrameDraws) {
    LinearFilter linear;
    Pair p;
    EXPECT_EQ(p.Compare(), "");
    const RenderStats& stats = p.kept->Stats();
    EXPECT_EQ(stats.plannedFrames, 1u);
    EXPECT_GE(stats.plannedBuilds, 8u);
    // None was left to be made while drawing.
    EXPECT_EQ(stats.preScaledBuilds, stats.plannedBuilds);
    EXPECT_EQ(p.Compare(), "");
    EXPECT_EQ(stats.plannedFrames, 1u);
    // Made while drawing instead, the same copies give the same frame.
    auto unplanned = Renderer::CreateOffscreen(kW, kH);
    unplanned->SetPlanFrames(false);
    const std::vector<uint8_t> drawnAsItGoes = Frame(p.scene.f.world, *unplanned);
    EXPECT_EQ(FirstDifference(drawnAsItGoes, Frame(p.scene.f.world, *p.kept)), "");
    EXPECT_EQ(unplanned->Stats().plannedFrames, 0u);
    EXPECT_EQ(unplanned->Stats().preScaledBuilds, stats.plannedBuilds);

    auto* panel = p.scene.f.Panel("Panel", nullptr, {0, 0}, {1, 1}, {-2, -2}, {2, 2})
                      ->AddComponent<ui::Image>();
    panel->sprite = Sprite::FromTexture(Gradient(30, 50, true, 5), 100.0f);
    EXPECT_EQ(p.Compare(), "");
    EXPECT_EQ(p.Compare(), "");
    // Changed while hidden: nothing is scaled for what does not show.
    const uint64_t hidden = stats.preScaledBuilds;
    p.scene.nodes[0]->SetLocalScale({21.7f, 8.3f, 1});
    p.scene.nodes[3]->SetLocalScale({0.93f, 0.71f, 1});
    EXPECT_EQ(p.Compare(), "");
    EXPECT_EQ(stats.preScaledBuilds, hidden);

    const uint64_t plannedFrames = stats.plannedFrames;
    const uint64_t planned = stats.plannedBuilds;
    panel->GetNode()->SetActive(false);
    EXPECT_EQ(p.Compare(), "");
    EXPECT_EQ(stats.plannedFrames, plannedFrames + 1);
    EXPECT_EQ(stats.plannedBuilds, planned + 2);
    EXPECT_EQ(stats.preScaledBuilds, hidden + 2);
    // Later frames look nothing through.
    EXPECT_EQ(p.Compare(), "");
    EXPECT_EQ(stats.plannedFrames, plannedFrames + 1);
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::render;

// A window without a GPU shows the frame drawn in memory: the window's pixels after Present
// are the frame's colours.
TEST(RenderWindow, APresentedFrameIsWhatTheWindowShows) {
    const char* was = SDL_getenv("SDL_VIDEODRIVER");
    const std::string previous = was ? was : "";
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("present", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        std::unique_ptr<Renderer> renderer = Renderer::CreateForWindow(window, false);
        ASSERT_NE(renderer, nullptr);
        LinearFilter linear;
        Scene scene;
        Frame(scene.f.world, *renderer);
        renderer->Present();
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->w, kW);
        int differing = 0;
        for (int y = 0; y < kH; y += 3) {
            for (int x = 0; x < kW; x += 3) {
                const auto* row = static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch;
                Uint32 pixel = 0;
                std::memcpy(&pixel, row + x * shown->format->BytesPerPixel,
                            shown->format->BytesPerPixel);
                Uint8 r = 0, g = 0, b = 0;
                SDL_GetRGB(pixel, shown->format, &r, &g, &b);
                const Color want = renderer->ReadPixel(x, y);
                differing += r != ToByte(want.r) || g != ToByte(want.g) || b != ToByte(want.b);
            }
        }
        EXPECT_EQ(differing, 0) << SDL_GetPixelFormatName(shown->format->format);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (was) {
        SDL_setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
    } else {
        SDL_setenv("SDL_VIDEODRIVER", "", 1);
    }
}

}  // namespace
}  // namespace kelpmoor::testing

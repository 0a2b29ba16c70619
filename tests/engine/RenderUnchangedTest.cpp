#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/render/Renderer.h"
#include "engine/sprites/Camera.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// A renderer that skips frames which would draw what its output already holds must never leave
// a stale picture: after every change below, its output is compared byte for byte with a
// renderer drawing every frame, and the change is expected to have been drawn or skipped.

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::render;

constexpr int kW = 200;
constexpr int kH = 400;

std::vector<uint8_t> Output(const Renderer& r) {
    std::vector<uint8_t> pixels(static_cast<size_t>(kW) * kH * 4);
    SDL_RenderReadPixels(r.Sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kW * 4);
    return pixels;
}

struct Scene {
    UiFixture f{kW, kH};
    std::unique_ptr<Renderer> skipping = Renderer::CreateOffscreen(kW, kH);
    std::unique_ptr<Renderer> every = Renderer::CreateOffscreen(kW, kH);
    sprites::SpriteRenderer* boat = nullptr;
    ui::Image* panel = nullptr;
    ui::Text* label = nullptr;
    ui::CanvasGroup* group = nullptr;

    Scene() {
        skipping->SetSkipUnchanged(true);
        auto* camera = f.world.CreateNode("Camera")->AddComponent<sprites::Camera>();
        camera->backgroundColor = Color::FromBytes(10, 40, 70);
        camera->orthographicSize = 2.0f;  // 100 px per unit
        auto picture = std::make_shared<Texture>(6, 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                picture->SetPixel(x, y,
                                  Color::FromBytes(static_cast<uint8_t>(40 * x),
                                                   static_cast<uint8_t>(60 * y), 200, 230));
            }
        }
        picture->Apply();
        Node* n = f.world.CreateNode("Boat");
        n->SetLocalPosition({0.2f, 0.3f, 0});
        n->SetLocalScale({1.3f, 0.7f, 1});
        boat = n->AddComponent<sprites::SpriteRenderer>();
        boat->sprite = Sprite::FromTexture(picture, 6.0f);
        Node* p = f.Panel("Panel", nullptr, {0.1f, 0.1f}, {0.6f, 0.3f});
        group = p->AddComponent<ui::CanvasGroup>();
        panel = p->AddComponent<ui::Image>();
        panel->color = Color(0.9f, 0.8f, 0.2f, 0.6f);
        Node* t = f.Panel("Label", nullptr, {0.0f, 0.7f}, {1.0f, 0.9f});
        label = t->AddComponent<ui::Text>();
        label->text = "Tide 12";
        label->fontSize = 90;
    }

    // Runs a frame through both renderers; whether the skipping one drew it.
    bool Frame() {
        f.world.BeginFrame(0.016f);
        const bool drawn = skipping->Render(f.world);
        every->Render(f.world);
        f.world.EndFrame();
        return drawn;
    }
};

struct Change {
    const char* what;
    std::function<void(Scene&)> apply;
    bool drawn;
};

TEST(RenderUnchanged, AFrameIsSkippedOnlyWhenItsPixelsWouldBeTheSame) {
    const Change kChanges[] = {
        {"nothing", [](Scene&) {}, false},
        {"a sprite moved within its pixel",
         [](Scene& s) {
             s.boat->GetNode()->SetLocalPosition({0.2001f, 0.3001f, 0});
         },
         false},
        {"a sprite moved by a pixel",
         [](Scene& s) {
             s.boat->GetNode()->SetLocalPosition({0.21f, 0.3001f, 0});
         },
         true},
        {"a sprite tinted", [](Scene& s) { s.boat->color = Color(1, 0.5f, 0.5f, 1); }, true},
        {"a panel's colour", [](Scene& s) { s.panel->color = Color(0.2f, 0.8f, 0.2f, 0.6f); },
         true},
        {"a fade", [](Scene& s) { s.group->alpha = 0.5f; }, true},
        {"a text", [](Scene& s) { s.label->text = "Tide 13"; }, true},
        // A changed text is rasterised as its frame is looked through: the next is signed as
        // that frame drew it.
        {"the frame after a new text", [](Scene&) {}, false},
        {"a text set to what it shows", [](Scene& s) { s.label->text = "Tide 13"; }, false},
        {"a node hidden", [](Scene& s) { s.panel->GetNode()->SetActive(false); }, true},
        {"the camera's clear colour",
         [](Scene& s) { s.f.world.MainCamera()->backgroundColor = Color::FromBytes(0, 0, 0); },
         true},
        {"the output invalidated", [](Scene& s) { s.skipping->Invalidate(); }, true},
        {"nothing again", [](Scene&) {}, false},
    };
    Scene s;
    ASSERT_NE(s.skipping, nullptr);
    ASSERT_TRUE(s.Frame());
    // A text's first frame rasterises it; the frame after signs it as drawn.
    s.Frame();
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        change.apply(s);
        EXPECT_EQ(s.Frame(), change.drawn);
        EXPECT_EQ(Output(*s.skipping), Output(*s.every));
    }
    EXPECT_GT(s.skipping->Stats().unchangedFrames, 0u);
    EXPECT_GT(s.skipping->Stats().partialFrames, 0u);
    EXPECT_EQ(s.every->Stats().unchangedFrames, 0u);
    EXPECT_EQ(s.every->Stats().partialFrames, 0u);
}

Color Level(int r, int g, int b, int a) {
    return Color::FromBytes(static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                            static_cast<uint8_t>(b), static_cast<uint8_t>(a));
}

// While calm, the small colour steps of large draws (the light of the hour) wait up to 15
// frames and are then drawn together; every other change is drawn at once, and what waits
// stays within 3 levels of what was asked for.
TEST(RenderUnchanged, WhileCalmSmallColourStepsOfLargeDrawsWaitAndAreDrawnTogether) {
    Scene s;
    ASSERT_NE(s.skipping, nullptr);
    Node* dot = s.f.Panel("Dot", nullptr, {0.45f, 0.45f}, {0.5f, 0.5f});
    auto* small = dot->AddComponent<ui::Image>();
    small->color = Level(200, 60, 60, 255);
    s.panel->color = Level(100, 150, 60, 255);
    s.Frame();
    s.Frame();
    s.skipping->SetCalm(true);
    // Inside the panel's rectangle (0.1..0.6 by 0.1..0.3 of the output, from the bottom).
    const int px = kW * 3 / 10;
    const int py = kH - kH / 5;
    const auto shown = [&] { return ToByte(s.skipping->ReadPixel(px, py).r); };
    ASSERT_EQ(shown(), 100);

    // A step of one level waits, frame after frame, while a small draw's step shows at once.
    s.panel->color = Level(101, 150, 60, 255);
    int waited = 0;
    for (; waited < 20 && shown() == 100; ++waited) {
        small->color = Level(200, 60 + waited, 60, 255);
        s.Frame();
        EXPECT_EQ(ToByte(s.skipping->ReadPixel(kW * 47 / 100, kH * 52 / 100).g), 60 + waited);
        if (shown() == 100) {
            s.panel->color = Level(100 + 1 + waited % 2, 150, 60, 255);  // the sky's wobble
        }
    }
    EXPECT_GE(waited, 2);
    EXPECT_LE(waited, 16);
    EXPECT_EQ(Output(*s.skipping), Output(*s.every)) << "all steps drawn together";

    // A step of more than 3 levels never waits.
    s.panel->color = Level(120, 150, 60, 255);
    s.Frame();
    EXPECT_EQ(shown(), 120);
    EXPECT_EQ(Output(*s.skipping), Output(*s.every));

    // Touched (no longer calm): every step is drawn in its frame.
    s.skipping->SetCalm(false);
    s.panel->color = Level(121, 150, 60, 255);
    s.Frame();
    EXPECT_EQ(shown(), 121);
    EXPECT_EQ(Output(*s.skipping), Output(*s.every));
}

std::shared_ptr<Texture> Picture(int w, int h, uint8_t alpha, int seed) {
    auto picture = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            picture->SetPixel(x, y,
                              Color::FromBytes(static_cast<uint8_t>(seed * 37 + x * 19),
                                               static_cast<uint8_t>(seed * 11 + y * 23),
                                               static_cast<uint8_t>(90 + 13 * ((x + y) % 7)),
                                               (x + y) % 5 == 0 ? 255 : alpha));
        }
    }
    picture->Apply();
    return picture;
}

std::shared_ptr<Texture> Flat(Color colour) {
    auto picture = std::make_shared<Texture>(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            picture->SetPixel(x, y, colour);
        }
    }
    picture->Apply();
    return picture;
}

// Every kind of draw the game makes (pictures copied, scaled, turned and mirrored, in and out
// of a clip, translucent and flat fills, tinted and plain text, a full-screen dim), a few of
// them changed each frame at random: drawn only where they changed, every frame's bytes are
// those of the frame drawn whole.
TEST(RenderUnchanged, DrawingOnlyWhatChangedLeavesTheBytesOfAWholeFrame) {
    Scene s;
    ASSERT_NE(s.skipping, nullptr);
    std::mt19937 random(29);
    const auto uniform = [&random](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    std::vector<Node*> movers;
    for (int i = 0; i < 14; ++i) {
        Node* n = s.f.world.CreateNode("Sprite" + std::to_string(i));
        auto* sprite = n->AddComponent<sprites::SpriteRenderer>();
        const bool flat = i % 7 == 3;
        sprite->sprite =
            Sprite::FromTexture(flat ? Flat(Color::FromBytes(200, 90, 30, 180))
                                     : Picture(5 + i * 3, 4 + i * 2, i % 2 ? 255 : 170, i),
                                static_cast<float>(40 + 4 * i));
        sprite->sortingOrder = i % 4;
        sprite->flipX = i % 5 == 1;
        n->SetLocalPosition({uniform(-0.9f, 0.9f), uniform(-1.8f, 1.8f), 0});
        n->SetLocalScale({uniform(0.6f, 2.5f), uniform(0.6f, 2.5f), 1});
        if (i % 6 == 2) {
            n->SetLocalRotation(uniform(-40.0f, 40.0f));
        }
        movers.push_back(n);
    }
    // A clipped list whose pictures are scaled and cut by the clip's edge.
    Node* list = s.f.Panel("List", nullptr, {0.15f, 0.35f}, {0.85f, 0.6f});
    list->AddComponent<ui::RectClip>();
    std::vector<Node*> rows;
    for (int i = 0; i < 4; ++i) {
        Node* row = s.f.Panel("Row" + std::to_string(i), list, {0.0f, 0.0f}, {1.0f, 0.0f},
                              {-30.0f, 0.0f}, {60.0f, 260.0f});
        row->AddComponent<ui::Image>()->sprite =
            Sprite::FromTexture(Picture(7 + i, 5, 200, 20 + i), 100.0f);
        rows.push_back(row);
    }
    Node* dim = s.f.Panel("Dim", nullptr, {0, 0}, {1, 1});
    dim->AddComponent<ui::Image>()->color = Color(0, 0, 0, 0.45f);
    dim->SetActive(false);
    Node* caption = s.f.Panel("Caption", nullptr, {0.05f, 0.8f}, {0.95f, 0.9f});
    auto* text = caption->AddComponent<ui::Text>();
    text->text = "Wood 20";
    text->fontSize = 60;
    text->color = Color(1.0f, 0.9f, 0.6f, 0.9f);
    caption->AddComponent<ui::Outline>()->effectColor = Color(0, 0, 0, 0.7f);

    s.Frame();
    for (int frame = 0; frame < 240; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const int changes = static_cast<int>(random() % 4);
        for (int c = 0; c < changes; ++c) {
            const unsigned what = random() % 9;
            Node* n = movers[random() % movers.size()];
            auto* sprite = n->GetComponent<sprites::SpriteRenderer>();
            if (what <= 2) {
                const Vec3 at = n->LocalPosition();
                n->SetLocalPosition(
                    {at.x + uniform(-0.05f, 0.05f), at.y + uniform(-0.05f, 0.05f), 0});
            } else if (what == 3) {
                sprite->color = Color(1, 1, 1, uniform(0.0f, 1.0f));
            } else if (what == 4) {
                n->SetLocalRotation(n->LocalRotation() + uniform(-8.0f, 8.0f));
            } else if (what == 5) {
                n->SetActive(!n->ActiveSelf());
            } else if (what == 6) {
                Node* row = rows[random() % rows.size()];
                row->SetOffsets({-30.0f, uniform(-40.0f, 120.0f)},
                                {60.0f, uniform(150.0f, 300.0f)});
            } else if (what == 7) {
                text->text = "Wood " + std::to_string(random() % 40);
            } else if (frame % 40 < 20) {
                dim->SetActive(!dim->ActiveSelf());
            }
        }
        s.Frame();
        ASSERT_EQ(Output(*s.skipping), Output(*s.every));
    }
    const RenderStats& stats = s.skipping->Stats();
    EXPECT_GT(stats.partialFrames, 60u);
    EXPECT_GT(stats.unchangedFrames, 10u);
    // Drawn where it changed: far fewer pixels than whole frames would have drawn.
    EXPECT_LT(stats.partialPixels, stats.partialFrames * kW * kH / 2);
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::render;

// Pixels of the window that differ from the frame the renderer holds.
int WindowDiffers(SDL_Window* window, const Renderer& renderer) {
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown || shown->w != kW || shown->h != kH) {
        return -1;
    }
    const std::vector<uint8_t> frame = Output(renderer);
    int differing = 0;
    for (int y = 0; y < kH; ++y) {
        const auto* row = static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch;
        for (int x = 0; x < kW; ++x) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + x * shown->format->BytesPerPixel,
                        shown->format->BytesPerPixel);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(pixel, shown->format, &r, &g, &b);
            const uint8_t* want = &frame[(static_cast<size_t>(y) * kW + x) * 4];
            differing += r != want[0] || g != want[1] || b != want[2];
        }
    }
    return differing;
}

// Only the changed rectangles are copied to the window, also when a drawn frame was not shown
// (the window then takes the changes of both frames at the next present).
TEST(RenderUnchanged, TheWindowShowsEveryFrameDrawnOnlyWhereItChanged) {
    const char* was = SDL_getenv("SDL_VIDEODRIVER");
    const std::string previous = was ? was : "";
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("changed", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        std::unique_ptr<Renderer> renderer = Renderer::CreateForWindow(window, false);
        ASSERT_NE(renderer, nullptr);
        renderer->SetSkipUnchanged(true);
        Scene s;
        Node* boat = s.boat->GetNode();
        const auto frame = [&](bool present) {
            s.f.world.BeginFrame(0.016f);
            const bool drawn = renderer->Render(s.f.world);
            if (drawn && present) {
                renderer->Present();
            }
            s.f.world.EndFrame();
            return drawn;
        };
        frame(true);
        frame(true);
        EXPECT_EQ(WindowDiffers(window, *renderer), 0) << "first frames";
        for (int i = 1; i <= 12; ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            boat->SetLocalPosition({0.2f + 0.05f * static_cast<float>(i), 0.3f, 0});
            if (i % 4 == 0) {
                s.panel->color = Color(0.1f * static_cast<float>(i % 10), 0.8f, 0.2f, 0.6f);
            }
            // Every third frame is drawn and held back, as a frame waiting on deferred texts.
            const bool present = i % 3 != 0;
            EXPECT_TRUE(frame(present));
            if (present) {
                EXPECT_EQ(WindowDiffers(window, *renderer), 0);
            }
        }
        EXPECT_GT(renderer->Stats().partialFrames, 8u);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
}

}  // namespace
}  // namespace kelpmoor::testing

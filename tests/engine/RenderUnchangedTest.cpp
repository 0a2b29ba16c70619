#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/render/Renderer.h"
#include "engine/sprites/Camera.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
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
        // The new text's frame could not sign it before rasterising it: the next is drawn.
        {"the frame after a new text", [](Scene&) {}, true},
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
    EXPECT_EQ(s.every->Stats().unchangedFrames, 0u);
}

}  // namespace
}  // namespace kelpmoor::testing

// A block-out sea scene of 150 tinted sprites at 540 × 1170 on the software renderer: opaque
// and translucent, axis-aligned and turned, overlapping, drawn from one flat white picture (the
// fast path) and from the same picture with one texel marked (the stretched-picture path); and
// authored pictures at a phone's full resolution, scaled as the main scene scales them.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/sprites/Camera.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteRenderer.h"

namespace {

using namespace engine;

struct SeaScene {
    World world;
    std::unique_ptr<render::Renderer> renderer;

    explicit SeaScene(bool flatPicture) {
        world.GetScreen().SetSize(540, 1170);
        renderer = render::Renderer::CreateOffscreen(540, 1170);
        auto* camera = world.CreateNode("Camera")->AddComponent<sprites::Camera>();
        camera->orthographicSize = 5.85f;  // 100 px per unit
        auto texture = std::make_shared<Texture>(8, 8, "white");
        texture->Fill(Color::White());
        if (!flatPicture) {
            texture->SetPixel(0, 0, Color(1, 1, 1, 254.0f / 255.0f));
            texture->Apply();
        }
        auto square = Sprite::FromTexture(texture, 8.0f);
        // A fixed sequence, so every run draws the same scene.
        uint32_t seed = 12345;
        auto next = [&seed](float lo, float hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
        };
        auto place = [&](Vec2 at, Vec2 size, float turn, Color tint, int order) {
            Node* n = world.CreateNode("Part");
            n->SetLocalPosition({at.x, at.y, 0});
            n->SetLocalScale({size.x, size.y, 1});
            n->SetLocalRotation(turn);
            auto* r = n->AddComponent<sprites::SpriteRenderer>();
            r->sprite = square;
            r->color = tint;
            r->sortingOrder = order;
        };
        place({0, 0}, {6, 12}, 0, Color(0.46f, 0.59f, 0.74f, 1), -100);  // sky over all
        place({0, 1}, {6, 3}, 0, Color(0.28f, 0.38f, 0.53f, 0.59f), -99);
        place({0, -3}, {6, 6}, 0, Color(0.1f, 0.3f, 0.4f, 1), -98);  // sea
        for (int i = 0; i < 147; ++i) {
            bool turned = i % 5 < 3;
            bool translucent = i % 7 < 3;
            place({next(-2.5f, 2.5f), next(-5, 3)}, {next(0.1f, 2.5f), next(0.05f, 1.2f)},
                  turned ? next(-60, 60) : 0.0f,
                  Color(next(0, 1), next(0, 1), next(0, 1), translucent ? next(0.3f, 0.8f) : 1.0f),
                  i);
        }
    }
};

void BM_SeaSceneFrame(benchmark::State& state) {
    SeaScene scene(state.range(0) != 0);
    for (auto _ : state) {
        scene.world.BeginFrame(1.0f / 60.0f);
        scene.renderer->Render(scene.world);
        scene.world.EndFrame();
        benchmark::DoNotOptimize(scene.renderer->Stats().drawCalls);
    }
    state.SetLabel(state.range(0) != 0 ? "flat picture" : "marked picture");
}
BENCHMARK(BM_SeaSceneFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

using namespace engine;

// Authored pictures as the main scene draws them at 1080 × 2340: a sky gradient stretched
// across the screen, a tinted translucent band, the base picture scaled down, clouds faded and
// tinted text-sized strips, each a picture with soft alpha edges. Arg 1: the renderer copies and
// blends them itself from copies kept at their drawn size; 0: SDL scales and blits every one.
struct PictureScene {
    World world;
    std::unique_ptr<render::Renderer> renderer;
    std::vector<std::shared_ptr<Sprite>> pictures;

    explicit PictureScene(bool ownCopies) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // as the game draws
        world.GetScreen().SetSize(1080, 2340);
        renderer = render::Renderer::CreateOffscreen(1080, 2340);
        renderer->SetOwnCopies(ownCopies);
        auto* camera = world.CreateNode("Camera")->AddComponent<sprites::Camera>();
        camera->orthographicSize = 11.7f;  // 100 px per unit
        auto picture = [&](int w, int h, bool opaque) {
            auto t = std::make_shared<Texture>(w, h);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Soft edges: clear at the border, solid inside.
                    const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
                    const float a =
                        opaque ? 1.0f : std::min(1.0f, static_cast<float>(edge) / 12.0f);
                    t->SetPixel(x, y,
                                Color(static_cast<float>(x) / static_cast<float>(w),
                                      static_cast<float>(y) / static_cast<float>(h), 0.5f, a));
                }
            }
            t->Apply();
            pictures.push_back(Sprite::FromTexture(t, 200.0f));
            return pictures.back();
        };
        auto sky = picture(100, 100, true);
        auto base = picture(1000, 760, false);
        auto cloud = picture(400, 160, false);
        auto strip = picture(320, 48, false);
        int order = 0;
        auto place = [&](const std::shared_ptr<Sprite>& s, Vec2 at, Vec2 scale, Color tint) {
            Node* n = world.CreateNode("Picture");
            n->SetLocalPosition({at.x, at.y, 0});
            n->SetLocalScale({scale.x, scale.y, 1});
            auto* r = n->AddComponent<sprites::SpriteRenderer>();
            r->sprite = s;
            r->color = tint;
            r->sortingOrder = order++;
        };
        place(sky, {0, 6}, {21.7f, 8.7f}, Color(0.8f, 0.85f, 1.0f, 1));
        place(sky, {0, 2.5f}, {21.7f, 3.6f}, Color(1, 1, 1, 0.3f));
        place(base, {0, -1}, {1.51f, 1.51f}, Color::White());
        for (int i = 0; i < 6; ++i) {
            place(cloud,
                  {-4.0f + 1.6f * static_cast<float>(i), 8.0f - 0.4f * static_cast<float>(i)},
                  {0.9f - 0.1f * static_cast<float>(i), 0.9f - 0.1f * static_cast<float>(i)},
                  Color(1, 1, 1, 0.5f + 0.08f * static_cast<float>(i)));
        }
        for (int i = 0; i < 12; ++i) {
            place(strip,
                  {-3.0f + 0.5f * static_cast<float>(i % 4), -6.0f - 0.5f * static_cast<float>(i)},
                  {1.5f, 1.5f}, Color(0.9f, 0.7f, 0.4f, 0.6f + 0.03f * static_cast<float>(i)));
        }
    }
};

void BM_AuthoredPicturesFrame(benchmark::State& state) {
    PictureScene scene(state.range(0) != 0);
    for (auto _ : state) {
        scene.world.BeginFrame(1.0f / 60.0f);
        scene.renderer->Render(scene.world);
        scene.world.EndFrame();
        benchmark::DoNotOptimize(scene.renderer->Stats().drawCalls);
    }
    state.SetLabel(state.range(0) != 0 ? "own copies, kept at drawn size" : "SDL's scaled blits");
}
BENCHMARK(BM_AuthoredPicturesFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The first frame of the same scene, when every scaled picture needs its copy: Arg 1 looks the
// frame through first and scales the copies on several threads; 0 makes each as it is drawn.
void BM_AuthoredPicturesFirstFrame(benchmark::State& state) {
    PictureScene scene(true);
    for (auto _ : state) {
        state.PauseTiming();
        scene.renderer = render::Renderer::CreateOffscreen(1080, 2340);
        scene.renderer->SetPlanFrames(state.range(0) != 0);
        state.ResumeTiming();
        scene.world.BeginFrame(1.0f / 60.0f);
        scene.renderer->Render(scene.world);
        scene.world.EndFrame();
        benchmark::DoNotOptimize(scene.renderer->Stats().preScaledBuilds);
    }
    state.SetLabel(state.range(0) != 0 ? "copies scaled together first"
                                       : "copies made while drawing");
}
BENCHMARK(BM_AuthoredPicturesFirstFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

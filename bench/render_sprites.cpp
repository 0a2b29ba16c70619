// A block-out sea scene of 150 tinted sprites at 540 × 1170 on the software renderer: opaque
// and translucent, axis-aligned and turned, overlapping, drawn from one flat white picture (the
// fast path) and from the same picture with one texel marked (the stretched-picture path).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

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

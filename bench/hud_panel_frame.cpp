// The main screen at a phone's resolutions on the software renderer, with and without a panel
// open, against the floor a panel frame stands on: one full-frame translucent blend measured in
// the same run. Each case reports its frames' p50 and p99 and the p50 in blends. The last
// argument is how the frames are drawn: 0 each whole (a headless run, the game's --bench), 1 as
// a window draws them (a still frame skipped, a changed one drawn only where it changed).
//   kelpmoor_hud_panel_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "HudScene.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/config/NewGame.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace {

using namespace kelpmoor;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * values.size()));
    return values[at];
}

double Ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// One translucent fill over the whole output, on the camera's clear.
struct Blend {
    engine::World world;
    std::unique_ptr<engine::render::Renderer> renderer;
    Blend(int w, int h) {
        world.GetScreen().SetSize(w, h);
        renderer = engine::render::Renderer::CreateOffscreen(w, h);
        engine::Node* canvasNode = world.CreateUiNode("Canvas");
        canvasNode->AddComponent<engine::ui::Canvas>();
        engine::Node* dim = world.CreateUiNode("Dim", canvasNode);
        dim->Stretch();
        dim->AddComponent<engine::ui::Image>()->color = engine::Color(0, 0, 0, 0.5f);
    }
    double Frame() {
        const auto t0 = Clock::now();
        world.BeginFrame(kFrame);
        renderer->Render(world);
        world.EndFrame();
        return Ms(t0);
    }
};

struct MainScreen : bench::MidGameHud {
    MainScreen(int w, int h) : MidGameHud(20.0f) {
        Show(w, h);
        Settle();
    }
    void Settle() {
        for (int i = 0; i < 30; ++i) {
            Frame();  // fonts, pictures and first layouts out of the way
        }
    }
    double Frame() {
        const auto t0 = Clock::now();
        MidGameHud::Frame(true, kFrame);
        return Ms(t0);
    }
    // The first active node of that name with a button, pressed.
    bool Press(const std::string& name) {
        for (auto* button : world.FindComponents<engine::ui::Button>()) {
            if (button->GetNode()->Name() == name) {
                button->onClick.Invoke();
                Settle();
                return true;
            }
        }
        return false;
    }
};

// `panel`: the navigation button that opens it, or empty for the scene alone.
void Run(benchmark::State& state, const std::string& panel) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const bool asWindow = state.range(2) != 0;
    MainScreen screen(w, h);
    screen.renderer->SetSkipUnchanged(asWindow);
    if (!panel.empty() && !screen.Press(panel)) {
        state.SkipWithError(("no button " + panel).c_str());
        return;
    }
    Blend blend(w, h);
    const engine::render::RenderStats before = screen.renderer->Stats();
    std::vector<double> frames;
    std::vector<double> blends;
    for (auto _ : state) {
        frames.push_back(screen.Frame());
        blends.push_back(blend.Frame());
    }
    const double floor = Percentile(blends, 0.5);
    state.counters["p50_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["blend_ms"] = floor;
    state.counters["p50_blends"] = floor > 0.0 ? Percentile(frames, 0.5) / floor : 0.0;
    state.counters["p99_blends"] = floor > 0.0 ? Percentile(frames, 0.99) / floor : 0.0;
    const engine::render::RenderStats& drawn = screen.renderer->Stats();
    // Of the frames measured and settled: how many were drawn only where they changed, and
    // how many not at all.
    state.counters["partial"] = static_cast<double>(drawn.partialFrames - before.partialFrames);
    state.counters["skipped"] = static_cast<double>(drawn.unchangedFrames - before.unchangedFrames);
}

void BM_SceneFrame(benchmark::State& state) {
    Run(state, "");
}
void BM_AchievementPanelFrame(benchmark::State& state) {
    Run(state, "Nav_成就");
}

BENCHMARK(BM_SceneFrame)
    ->Args({1080, 2340, 0})
    ->Args({1440, 3200, 0})
    ->Args({1080, 2340, 1})
    ->Args({1440, 3200, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
BENCHMARK(BM_AchievementPanelFrame)
    ->Args({1080, 2340, 0})
    ->Args({1440, 3200, 0})
    ->Args({1080, 2340, 1})
    ->Args({1440, 3200, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace

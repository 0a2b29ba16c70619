// The HUD presenter bound to the authored HUD over the block-out sea scene, on a mid-game state,
// at 540 × 1170 on the software renderer: whole frames (tick, refresh, draw), a refresh when
// nothing changed, and how many texts each frame rasterises.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "HudScene.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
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

struct MidGame : bench::MidGameHud {
    MidGame() : MidGameHud(20.0f) {
        HalfFillStores();
        std::string feedback;
        const auto& jobs = gameplay->GetJobsForFunction("salvage");
        if (!jobs.empty()) {
            gameplay->TryStartJob(jobs.front()->id, feedback);
        }
        Show(540, 1170);
        for (int i = 0; i < 30; ++i) {
            Frame(true);  // fonts, pictures and first layouts out of the way
        }
    }
    void Frame(bool tick) { MidGameHud::Frame(tick, kFrame); }
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void Report(benchmark::State& state, const MidGame& game, const std::vector<double>& ms,
            uint64_t rasterisedBefore) {
    state.counters["median_ms"] = Median(ms);
    state.counters["rasterisedPerFrame"] =
        static_cast<double>(game.renderer->Stats().textRasterisations - rasterisedBefore) /
        static_cast<double>(std::max<size_t>(ms.size(), 1));
}

// The game's frame: the simulation runs a job (gains fly up), the HUD refreshes and draws.
void BM_HudMainSceneFrame(benchmark::State& state) {
    MidGame game;
    std::vector<double> ms;
    const uint64_t before = game.renderer->Stats().textRasterisations;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.Frame(true);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    Report(state, game, ms, before);
}
BENCHMARK(BM_HudMainSceneFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

// Nothing changes between frames: no text may be rasterised again.
void BM_HudFrameNothingChanged(benchmark::State& state) {
    MidGame game;
    std::vector<double> ms;
    const uint64_t before = game.renderer->Stats().textRasterisations;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.Frame(false);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    Report(state, game, ms, before);
}
BENCHMARK(BM_HudFrameNothingChanged)->Unit(benchmark::kMillisecond)->Iterations(600);

// The presenter's own share when nothing changed.
void BM_HudRefreshNothingChanged(benchmark::State& state) {
    MidGame game;
    for (auto _ : state) {
        game.presenter->Refresh();
    }
}
BENCHMARK(BM_HudRefreshNothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

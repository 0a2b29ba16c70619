// The work loop on the authored HUD over the sea scene, at 540 × 1170 on the software renderer:
// the card list rebuilt for the function with the most jobs, and frames with a job running and
// the progress panel open, which must not lay the card list out again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "HudScene.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/config/NewGame.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "kelpmoor/ui/presenters/MainHudAreas.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace {

using namespace kelpmoor;
using Clock = std::chrono::steady_clock;
// Drives the simulation, the HUD presenter and the renderer through hand-stepped frames and times
// the parts separately. WorkLoop sets up one game and its scene; Frame shows the order of a frame,
// which the timed loops repeat inline so they can read the clock between refresh and draw. Both
// benchmarks also check behaviour: they compare the presenter's rebuild count before and after,
// and report an error instead of a plausible time when it is not what they expect.
constexpr float kFrame = 1.0f / 60.0f;

struct WorkLoop : bench::MidGameHud {
    std::string busiest;  // the function with the most jobs

    WorkLoop() {
        HalfFillStores();
        size_t most = 0;
        for (const auto& function : config.Functions()) {
            const size_t n = gameplay->GetJobsForFunction(function.id).size();
            if (n > most && function.id != "explore") {
                most = n;
                busiest = function.id;
            }
        }
        Show(540, 1170);
    }

    void Frame(bool tick) { MidGameHud::Frame(tick, kFrame); }
    void Warm() {
        for (int i = 0; i < 30; ++i) {
            Frame(true);
        }
    }
};

// Takes its own copy to sort. An even count yields the upper of the two middle values: {1, 2, 3,
// 4} gives 3. No samples give 0.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// A frame in which the list changes to the busiest function's cards: they are filled, laid out
// and drawn. Every other frame goes back to a function with one scene and few jobs.
void BM_JobCardListRebuildBusiestFunction(benchmark::State& state) {
    WorkLoop game;
    game.gameplay->TrySelectFunction(game.busiest);
    game.Warm();  // every card the busiest function needs exists from here on
    std::vector<double> refreshMs;
    std::vector<double> frameMs;
    for (auto _ : state) {
        state.PauseTiming();
        game.gameplay->TrySelectFunction("medical");
        game.Frame(false);
        state.ResumeTiming();
        const int rebuilds = game.presenter->Cards().CardListRebuildCount();
        game.gameplay->TrySelectFunction(game.busiest);
        const auto t0 = Clock::now();
        game.clock.AdvanceSeconds(kFrame);
        game.world.BeginFrame(kFrame);
        const auto r0 = Clock::now();
        game.presenter->Refresh();
        const auto r1 = Clock::now();
        game.renderer->Render(game.world);
        game.world.EndFrame();
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        refreshMs.push_back(std::chrono::duration<double, std::milli>(r1 - r0).count());
        if (game.presenter->Cards().CardListRebuildCount() != rebuilds + 1) {
            state.SkipWithError("the list was not laid out again for the new function");
            break;
        }
    }
    state.counters["jobs"] = static_cast<double>(game.presenter->Cards().GetVisibleJobs().size());
    state.counters["frame_median_ms"] = Median(frameMs);
    state.counters["refresh_median_ms"] = Median(refreshMs);
}
BENCHMARK(BM_JobCardListRebuildBusiestFunction)->Unit(benchmark::kMillisecond)->Iterations(200);

// A job runs and the progress panel is open: whole frames, and not one card list rebuild.
void BM_FrameRunningJobProgressPanelOpen(benchmark::State& state) {
    WorkLoop game;
    game.gameplay->TrySelectFunction(game.busiest);
    std::string feedback;
    for (const auto* job : game.gameplay->GetJobsForFunction(game.busiest)) {
        if (game.gameplay->IsJobUnlocked(job) && game.gameplay->TryStartJob(job->id, feedback)) {
            break;
        }
    }
    game.Warm();
    if (!game.presenter->WorkBar().ProgressPanelVisible()) {
        state.SkipWithError("no job runs: the progress panel is closed");
        return;
    }
    const int rebuilds = game.presenter->Cards().CardListRebuildCount();
    std::vector<double> ms;
    std::vector<double> hudMs;
    std::vector<double> drawMs;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.clock.AdvanceSeconds(kFrame);
        game.world.BeginFrame(kFrame);
        game.gameplay->Tick(kFrame);
        const auto r0 = Clock::now();
        game.presenter->Refresh();
        const auto r1 = Clock::now();
        game.renderer->Render(game.world);
        const auto r2 = Clock::now();
        game.world.EndFrame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        hudMs.push_back(std::chrono::duration<double, std::milli>(r1 - r0).count());
        drawMs.push_back(std::chrono::duration<double, std::milli>(r2 - r1).count());
    }
    state.counters["refresh_median_ms"] = Median(hudMs);
    state.counters["draw_median_ms"] = Median(drawMs);
    {
        std::vector<double> sceneOnly;
        game.world.FindNode("HudCanvas")->SetActive(false);
        for (int i = 0; i < 200; ++i) {
            game.world.BeginFrame(kFrame);
            const auto a = Clock::now();
            game.renderer->Render(game.world);
            sceneOnly.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - a).count());
            game.world.EndFrame();
        }
        state.counters["scene_only_draw_ms"] = Median(sceneOnly);
    }
    const int extra = game.presenter->Cards().CardListRebuildCount() - rebuilds;
    if (extra != 0) {
        state.SkipWithError("the card list was laid out again while it did not change");
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["cardListRebuilds"] = extra;
    state.counters["progressRows"] =
        static_cast<double>(game.presenter->WorkBar().ProgressPanelEntries().size());
}
BENCHMARK(BM_FrameRunningJobProgressPanelOpen)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

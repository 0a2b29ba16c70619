// Tick(1/60 s) on a mid-game shelter of the shipped content: a running job, ten resources,
// several buildings. Allocations are counted through a replaced global operator new.
#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/config/NewGame.h"
#include "kelpmoor/runtime/state/GameState.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "platform/Clock.h"
#include "platform/Random.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The replaced operators pair malloc with free themselves; GCC cannot see that through inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<uint64_t> gAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using kelpmoor::runtime::services::ConfigRepository;
using kelpmoor::runtime::services::CreateNewGameState;
using kelpmoor::runtime::state::GameState;
using kelpmoor::runtime::systems::GameplayRuntime;

constexpr float kFrame = 1.0f / 60.0f;

const ConfigRepository& ShippedContent() {
    static const ConfigRepository config = [] {
        ConfigRepository c(KELPMOOR_ASSETS_DIR "/StreamingAssets");
        c.LoadAll();
        return c;
    }();
    return config;
}

// Day 12, base level 8, five buildings, function levels 4, stores half full, one job running.
GameState MidGameState(const ConfigRepository& config) {
    GameState state = CreateNewGameState(config);
    state.baseLevel = 8;
    state.survivalDays = 12;
    state.hp = 180;
    for (const auto& f : config.Functions()) {
        state.functionLevels[f.id] = 4;
    }
    for (const char* b : {"build_shelter", "build_storage", "build_waterstation", "build_planter",
                          "build_workshop"}) {
        state.buildings[b] = true;
    }
    for (const auto& r : config.Resources()) {
        state.resources[r.id] = (r.baseCapacity + 7 * r.capacityPerLevel) / 2;
    }
    state.defenseValue = 40;
    state.activeJobs["salvage"] = {"salvage", "salvage_flotsam", 0.0f, false};
    return state;
}

struct Bench {
    const ConfigRepository& config = ShippedContent();
    GameState state = MidGameState(config);
    platform::ManualClock clock{1767225600};
    platform::SeededRandom random{42};
    GameplayRuntime runtime{config, state, clock, random};
};

// The frame in which nothing completes: the job's progress and the day timer are wound back
// after each call, so every iteration is the same steady-state frame.
void RunSteadyFrames(benchmark::State& st, Bench& b) {
    auto& job = b.state.activeJobs.begin().value();
    b.runtime.Tick(kFrame);  // warm the reusable buffers
    const uint64_t before = gAllocations.load();
    for (auto _ : st) {
        b.runtime.Tick(kFrame);
        job.elapsedSeconds = 0.0f;
        b.state.dayTimer = 0.0f;
        b.state.eventTimer = 60.0f;
        benchmark::ClobberMemory();
    }
    st.counters["allocs/tick"] = benchmark::Counter(
        static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_TickSteadyState(benchmark::State& st) {
    Bench b;
    RunSteadyFrames(st, b);
}
BENCHMARK(BM_TickSteadyState);

// The same frame while the auto-work buff runs (auto-work checks the running job every frame).
void BM_TickSteadyStateAutoWork(benchmark::State& st) {
    Bench b;
    b.state.autoWorkBuffUntilUnixSeconds = b.clock.UnixSeconds() + 1800;
    RunSteadyFrames(st, b);
}
BENCHMARK(BM_TickSteadyStateAutoWork);

// Auto-work with nothing to pick: every store is full, so each frame ranks every job again.
void BM_TickAutoWorkIdle(benchmark::State& st) {
    Bench b;
    b.state.autoWorkBuffUntilUnixSeconds = b.clock.UnixSeconds() + 1800;
    b.state.activeJobs.clear();
    for (const auto& r : b.config.Resources()) {
        b.state.resources[r.id] = b.runtime.GetResourceCapacity(r.id);
    }
    b.runtime.Tick(kFrame);
    const uint64_t before = gAllocations.load();
    for (auto _ : st) {
        b.runtime.Tick(kFrame);
        b.state.dayTimer = 0.0f;
        b.state.eventTimer = 60.0f;
        benchmark::ClobberMemory();
    }
    st.counters["allocs/tick"] = benchmark::Counter(
        static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TickAutoWorkIdle);

// One in-game day of frames at 60 fps, from the same mid-game state each time, auto-work on.
void BM_OneInGameDay(benchmark::State& st) {
    Bench b;
    b.state.autoWorkBuffUntilUnixSeconds = b.clock.UnixSeconds() + 1000000;
    const GameState start = b.state;
    const int frames = static_cast<int>(b.config.GlobalBalance().dayDurationSeconds * 60.0f);
    int32_t daysResolved = 0;
    for (auto _ : st) {
        st.PauseTiming();
        b.state = start;
        st.ResumeTiming();
        for (int i = 0; i < frames; ++i) {
            b.runtime.Tick(kFrame);
        }
        daysResolved += b.state.survivalDays - start.survivalDays;
    }
    st.counters["frames"] = frames;
    st.counters["days"] =
        benchmark::Counter(static_cast<double>(daysResolved), benchmark::Counter::kAvgIterations);
    st.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(frames),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OneInGameDay)->Unit(benchmark::kMillisecond);

}  // namespace

/*
 * Times three service paths in one process: posting and draining dispatcher actions, a scripted
 * rewarded ad, and a preference write to disk. The ad run wires a limiter, a scripted SDK and the
 * ad service to one dispatcher, then plays the SDK's notifications by hand and drains to get the
 * answer. Setup stays outside the timed loops, and a run whose result is wrong reports an error
 * instead of a time.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "kelpmoor/services/ads/RewardedAdUsageLimiter.h"
#include "kelpmoor/services/ads/ScriptedAdMediationSdk.h"
#include "kelpmoor/services/ads/TakuRewardedAdService.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PreferenceStore.h"

namespace {

using namespace kelpmoor::runtime::services;
using platform::MainThreadDispatcher;
using platform::PreferenceStore;

// One frame's worth of posted work: post N actions, drain them.
void BM_DispatcherPostAndDrain(benchmark::State& state) {
    MainThreadDispatcher dispatcher;
    int64_t ran = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i) {
            dispatcher.Post([&ran] { ++ran; });
        }
        dispatcher.Drain();
    }
    benchmark::DoNotOptimize(ran);
    // Makes the reported rate per action, not per iteration: 10 iterations at argument 64 count as
    // 640 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DispatcherPostAndDrain)->Arg(1)->Arg(64);

// A whole rewarded video: request, reward and close notifications, the answer at the next drain.
void BM_RewardedShowRoundTrip(benchmark::State& state) {
    platform::SetConsoleLogEnabled(false);
    MainThreadDispatcher dispatcher([] { return 0.0; });
    PreferenceStore store("");
    platform::ManualClock clock;
    RewardedAdUsageLimiter limiter(store, clock);
    ScriptedAdMediationSdk sdk;
    TakuRewardedAdService service(
        sdk, limiter, game::ads::TakuAdSettings{"a", SecretString("k"), "p"}, &dispatcher);
    // Initialisation is announced and drained, and the ad marked ready, before the first timed
    // request.
    sdk.FireInitSuccess();
    dispatcher.Drain();
    sdk.SetReady(true);
    int64_t rewarded = 0;
    for (auto _ : state) {
        clock.AdvanceSeconds(86400);  // a fresh day: the limiter always allows
        // The bool adds 0 or 1, so the total can be checked against the iteration count after the
        // loop.
        service.ShowRewardedAd(RewardAdPlacement::EnergyBuff, [&](bool r) { rewarded += r; });
        sdk.FireReward("p");
        sdk.FireClosed("p", false);
        dispatcher.Drain();
        sdk.ClearCalls();
    }
    platform::SetConsoleLogEnabled(true);
    if (rewarded != static_cast<int64_t>(state.iterations())) {
        state.SkipWithError("a request was not rewarded");
    }
}
BENCHMARK(BM_RewardedShowRoundTrip);

// The durable write every limiter reservation makes.
void BM_PreferenceStoreFlush(benchmark::State& state) {
    // The process id keeps simultaneous runs out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kelpmoor-bench-prefs-" + std::to_string(::getpid()));
    {
        PreferenceStore store(folder);
        for (int i = 0; i < 16; ++i) {
            store.SetInt("key." + std::to_string(i), i);
        }
        store.SetString(RewardedAdUsageLimiter::DayKey, "20260101");
        for (auto _ : state) {
            store.SetInt(RewardedAdUsageLimiter::CountKey,
                         static_cast<int32_t>(state.iterations()));
            if (!store.Flush()) {
                // SkipWithError does not leave the loop by itself, so the break must follow.
                state.SkipWithError("flush failed");
                break;
            }
        }
    }
    // The store's scope has closed, so its destructor runs before the folder is deleted.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PreferenceStoreFlush)->Unit(benchmark::kMicrosecond);

}  // namespace

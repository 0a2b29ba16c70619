#include "tools/cli/BalanceCommand.h"
#include "tools/cli/ContentLoader.h"
#include "tools/cli/ScriptSession.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

// Whole balance runs, content loading included; the figure to watch is days per second.
void BM_BalanceAttentive(benchmark::State& state) {
    kelpmoor::tools::BalanceOptions options;
    options.contentFolder = kelpmoor::tools::DefaultContentFolder();
    options.days = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        std::ostringstream out;
        benchmark::DoNotOptimize(kelpmoor::tools::RunBalance(options, out));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BalanceAttentive)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// One in-game day of 1/60-s frames driven through the script reader, with every event printed.
void BM_ScriptRunOneDay(benchmark::State& state) {
    for (auto _ : state) {
        std::ostringstream out;
        kelpmoor::tools::RunOptions options;
        kelpmoor::tools::ScriptSession session(options, out);
        session.ExecuteLine("new", 1);
        session.ExecuteLine("start salvage_driftwood", 2);
        session.ExecuteLine("run 120", 3);
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_ScriptRunOneDay)->Unit(benchmark::kMillisecond);

}  // namespace

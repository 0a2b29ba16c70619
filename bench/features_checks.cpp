// Costs of the feature rules on the shipped content: the achievement and quest checks that
// follow every job cycle, a pirate battle, and a whole exploration run from entry to its end.
#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/config/NewGame.h"
#include "kelpmoor/runtime/state/GameState.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "platform/Clock.h"
#include "platform/Random.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kelpmoor::runtime::services::ConfigRepository;
using kelpmoor::runtime::services::CreateNewGameState;
using kelpmoor::runtime::state::GameState;
using kelpmoor::runtime::systems::GameplayRuntime;

// Runs the gameplay rules directly, without any UI, against content that is loaded on the first
// call and kept until the process ends. Each benchmark builds its own Shelter on that shared,
// read-only content, so none sees another's changes. Within one benchmark the shelter lives
// through all iterations, so what a call changes is still there for the next one unless the loop
// resets it.
const ConfigRepository& Content() {
    static const ConfigRepository* config = [] {
        auto* c = new ConfigRepository(std::string(KELPMOOR_ASSETS_DIR) + "/StreamingAssets");
        c->LoadAll();
        return c;
    }();
    return *config;
}

// A mid-game shelter: every building built, explore level 10, base level 12.
struct Shelter {
    GameState state;
    platform::ManualClock clock;
    // The fixed seed gives every new shelter the same random sequence.
    platform::SeededRandom random{7};
    // Works on the state above, which the benchmarks also write and read directly. Declared last,
    // it is destroyed before the objects it was given.
    std::unique_ptr<GameplayRuntime> runtime;

    Shelter() {
        const ConfigRepository& config = Content();
        state = CreateNewGameState(config);
        for (const auto& b : config.Buildings()) {
            state.buildings[b.id] = true;
        }
        state.functionLevels["explore"] = 10;
        state.baseLevel = 12;
        state.survivalDays = 40;
        runtime = std::make_unique<GameplayRuntime>(config, state, clock, random);
        runtime->FillAllResourcesToCapacity();
    }
};

void BM_CheckAchievements(benchmark::State& st) {
    Shelter s;
    for (auto _ : st) {
        s.runtime->CheckAchievements();
    }
}
BENCHMARK(BM_CheckAchievements);

void BM_TryAutoCompleteQuest(benchmark::State& st) {
    Shelter s;
    std::string feedback;
    for (auto _ : st) {
        benchmark::DoNotOptimize(s.runtime->TryAutoCompleteQuest(feedback));
    }
}
BENCHMARK(BM_TryAutoCompleteQuest);

void BM_ProcessPirateAttack(benchmark::State& st) {
    Shelter s;
    for (auto _ : st) {
        // Written before each battle, so a wave or defence value changed by the last one does not
        // carry over.
        s.state.pirateWave = 3;
        s.state.defenseValue = 100000;
        s.runtime->ProcessPirateAttack();
    }
}
BENCHMARK(BM_ProcessPirateAttack);

// Enter the first dungeon and choose rooms until the run ends, resolving its events.
void BM_ExplorationRun(benchmark::State& st) {
    Shelter s;
    std::string feedback;
    // Needs at least one unlocked dungeon, since front() on an empty list is undefined.
    const std::string dungeon = s.runtime->GetUnlockedDungeons().front()->id;
    int64_t choices = 0;
    for (auto _ : st) {
        // Stocks and health are restored inside the loop so that a run does not start worn down by
        // the one before.
        s.runtime->FillAllResourcesToCapacity();
        s.state.hp = s.state.maxHp;
        s.runtime->TryStartExploration(dungeon, feedback);
        while (s.state.exploration.active) {
            // A waiting event is settled before the next room is chosen; both kinds of step count
            // as a choice.
            if (s.runtime->HasPendingEvent()) {
                s.runtime->TryResolveCurrentEvent(s.runtime->GetBestCurrentEventOptionIndex(),
                                                  feedback);
            } else {
                s.runtime->TryChooseExplorationRoom(0, feedback);
            }
            ++choices;
        }
        // The run can end with an event still open. It is closed here, uncounted, so the next run
        // does not begin with it.
        if (s.state.currentEvent.has_value()) {
            s.runtime->TryResolveCurrentEvent(0, feedback);
        }
    }
    st.counters["choices/run"] =
        benchmark::Counter(static_cast<double>(choices) / static_cast<double>(st.iterations()));
}
BENCHMARK(BM_ExplorationRun);

}  // namespace

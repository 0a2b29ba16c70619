// Costs of the autosave path on a mid-game state of the shipped content: the signature built
// every two seconds, the save itself (with and without flushing to the device) and the load.
#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/config/NewGame.h"
#include "kelpmoor/runtime/save/SaveRepository.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <benchmark/benchmark.h>
#include <chrono>

#include <filesystem>
#include <random>

namespace {

using kelpmoor::runtime::services::ConfigRepository;
using kelpmoor::runtime::services::CreateNewGameState;
using kelpmoor::runtime::services::SaveFileOps;
using kelpmoor::runtime::services::SaveRepository;
using kelpmoor::runtime::state::GameState;

// Measures the save repository with one large, repeatable game state, built by MidGameState from
// content that is loaded once and shared. The benchmarks that touch the disk each make a temporary
// folder, build the repository on it, work in the timed loop and then delete the folder. The file
// operations passed to the repository decide whether a save waits for the device. A failed save or
// load marks the benchmark as failed, so its time is not taken for a good one.
const ConfigRepository& Content() {
    static const ConfigRepository config = [] {
        ConfigRepository c(std::string(KELPMOOR_ASSETS_DIR) + "/StreamingAssets");
        c.LoadAll();
        return c;
    }();
    return config;
}

// Day 45 of a game that has seen most of the content: every resource half full, half of the
// buildings and achievements, a full log, a running job, an expedition and an event waiting.
GameState MidGameState() {
    // The references taken below point into this shared content, which outlives the state being
    // built.
    const ConfigRepository& config = Content();
    GameState s = CreateNewGameState(config);
    s.baseLevel = 12;
    s.baseExp = 2710;
    s.survivalDays = 45;
    s.population = 6;
    s.dayTimer = 37.25f;
    s.eventTimer = 12.5f;
    for (const auto& r : config.Resources()) {
        // The 11 is base level 12 minus one. With a base capacity of 100 and 20 per level, the
        // full store is 320 and this gives 50 + 110 = 160.
        s.resources[r.id] = r.baseCapacity / 2 + 11 * r.capacityPerLevel / 2;
    }
    for (size_t i = 0; i < config.Functions().size(); ++i) {
        const std::string& id = config.Functions()[i].id;
        // Levels cycle through 3 to 7 while experience keeps growing: the function at index 7 gets
        // level 5 and 119 experience.
        s.functionLevels[id] = 3 + static_cast<int32_t>(i % 5);
        s.functionExp[id] = 17 * static_cast<int32_t>(i);
    }
    for (size_t i = 0; i < config.Buildings().size(); ++i) {
        // Odd entries are stored as false instead of being left out, so the map holds every
        // building.
        s.buildings[config.Buildings()[i].id] = i % 2 == 0;
    }
    for (size_t i = 0; i < config.Achievements().size(); ++i) {
        s.achievements[config.Achievements()[i].id] = i % 2 == 0;
    }
    for (const auto& p : config.Privileges()) {
        s.privileges[p.id] = true;
    }
    for (const auto& e : config.RandomEvents()) {
        // One counter for each event, and below for each dungeon, so the counter map grows with
        // the content.
        s.counters["event_seen_" + e.id] = 1;
    }
    for (const auto& d : config.ExplorationDungeons()) {
        s.counters["dungeon_cleared_" + d.id] = 1;
    }
    s.counters["salvage_jobs"] = 412;
    s.counters["total_resources_collected"] = 48211;
    s.counters["total_actions_performed"] = 1630;
    // The content must hold at least one job, dungeon and random event, as front() is taken from
    // each list.
    const auto& job = config.Jobs().front();
    // Keyed by the job's function, the same id that the entry itself carries.
    s.activeJobs[job.functionId] = {job.functionId, job.id, 1.75f, true};
    s.exploration.active = true;
    s.exploration.dungeonId = config.ExplorationDungeons().front().id;
    s.exploration.dungeonName = config.ExplorationDungeons().front().name;
    s.exploration.currentFloor = 3;
    s.exploration.maxFloors = 6;
    // Needs at least three rooms in the content. The braces fill the fields by position, so a
    // change to the room state's field order has to be followed here.
    for (int i = 0; i < 3; ++i) {
        const auto& room = config.ExplorationRooms()[static_cast<size_t>(i)];
        s.exploration.rooms.push_back({room.roomType,
                                       room.id,
                                       room.name,
                                       room.icon,
                                       room.description,
                                       "wood",
                                       4,
                                       -3,
                                       {{"wood", 6}, {"rope", 2}}});
    }
    s.exploration.collectedRewards = {{"wood", 14}, {"metal", 3}, {"cloth", 2}};
    s.exploration.usedEventIds = {"a", "b"};
    const auto& event = config.RandomEvents().front();
    s.currentEvent = kelpmoor::runtime::state::ActiveEventState{
        event.id, event.title, event.description, "global", false, {}};
    for (const auto& option : event.options) {
        s.currentEvent->options.push_back({option.label,
                                           option.description,
                                           option.icon,
                                           option.resourceId,
                                           option.resourceAmount,
                                           option.hpDelta,
                                           {{"food", 3}},
                                           {{"wood", 2}}});
    }
    s.pirateResult = {false, 2, 140, 150, true, 0, 60, 120, {{"metal", 10}}, {}};
    s.defenseValue = 140;
    s.pirateNextDay = 50;
    s.pirateWave = 2;
    s.questIndex = 18;
    // A fixed time and not one read from a clock, so the state is the same on every run.
    s.outputBuffUntilUnixSeconds = 1767225600 + 900;
    s.outputBuffAdCount = 6;
    s.expBuffAdCount = 6;
    s.introSeen = true;
    s.guideStep = 9;
    // Eighty lines of multi-byte text, which make up a good part of what is serialised.
    for (int i = 0; i < 80; ++i) {
        s.logs.push_back("第 " + std::to_string(i) + " 天：开始工作 打捞浮木，获得 木材x6 塑料x2");
    }
    return s;
}

// The real file system without flushing to the device: what the save costs apart from the
// storage's own latency.
class NoSyncFileOps : public SaveFileOps {
  public:
    // Returning 0 reports success, so the save carries on as if the data had been flushed.
    // Operations not overridden here keep their real behaviour.
    int Fsync(int) override { return 0; }
    int SyncFolder(const std::string&) override { return 0; }
};

// The two random numbers in the name keep runs at the same time, or leftovers of an aborted one,
// from sharing a folder. The caller removes it.
std::string BenchFolder() {
    std::random_device rd;
    const auto path = std::filesystem::temp_directory_path() /
                      ("kelpmoor-bench-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path);
    return path.string();
}

void BM_BuildStateSignature(benchmark::State& bench) {
    platform::ManualClock clock;
    // Only the signature is built here, nothing is saved or loaded, so the folder need not exist.
    const SaveRepository repo("/unused", clock);
    const GameState state = MidGameState();
    size_t bytes = 0;
    for (auto _ : bench) {
        std::string signature = repo.BuildStateSignature(state);
        // The state never changes, so the size from the last iteration stands for all of them.
        bytes = signature.size();
        benchmark::DoNotOptimize(signature);
    }
    bench.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildStateSignature)->Unit(benchmark::kMicrosecond);

// The folder and the state are prepared outside the loop, which leaves only Save in the timing.
// Every iteration after the first saves over an existing save.
void SaveBenchmark(benchmark::State& bench, std::shared_ptr<SaveFileOps> ops) {
    platform::ManualClock clock;
    const std::string folder = BenchFolder();
    const SaveRepository repo(folder, clock, std::move(ops));
    const GameState state = MidGameState();
    for (auto _ : bench) {
        if (!repo.Save(state)) {
            bench.SkipWithError("save failed");
            // Leaves the loop but not the function, so the folder is still removed.
            break;
        }
    }
    std::filesystem::remove_all(folder);
}

void BM_SaveWithoutFsync(benchmark::State& bench) {
    SaveBenchmark(bench, std::make_shared<NoSyncFileOps>());
}
BENCHMARK(BM_SaveWithoutFsync)->Unit(benchmark::kMicrosecond);

void BM_SaveWithFsync(benchmark::State& bench) {
    // The base class is used as it is, so this differs from the run above only in the two flush
    // calls.
    SaveBenchmark(bench, std::make_shared<SaveFileOps>());
}
BENCHMARK(BM_SaveWithFsync)->Unit(benchmark::kMicrosecond);

// What an autosave costs the frame: the signature check and the save text, built on the main
// thread, and the hand-over to the writer, which writes (with fsync) on its own thread. The
// writer drops texts it has not started, so the disk never sets the pace here.
void BM_AutosaveMainThread(benchmark::State& bench) {
    platform::ManualClock clock;
    const std::string folder = BenchFolder();
    // No file operations are passed, so the repository uses its default ones.
    const SaveRepository repo(folder, clock);
    const GameState state = MidGameState();
    for (auto _ : bench) {
        std::string signature = repo.BuildStateSignature(state);
        benchmark::DoNotOptimize(signature);
        // Only the hand-over is timed; the result of the write is not known yet and is asked for
        // after the loop.
        repo.SaveInBackground(state);
    }
    // After the timed loop: the writer's last text, then its verdict.
    repo.WaitForBackgroundSaves(std::chrono::seconds(30));
    // Asked after the wait, because a write still under way has no result to report.
    if (!repo.ReportBackgroundSaveFailures()) {
        bench.SkipWithError("a background save failed");
    }
    // The wait above also matters here: removing the folder while the writer is busy would pull it
    // away under an open save.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AutosaveMainThread)->Unit(benchmark::kMicrosecond);

void BM_TryLoad(benchmark::State& bench) {
    platform::ManualClock clock;
    const std::string folder = BenchFolder();
    const SaveRepository repo(folder, clock, std::make_shared<NoSyncFileOps>());
    // One save serves all iterations. If it fails, the first load finds nothing and reports the
    // error.
    repo.Save(MidGameState());
    for (auto _ : bench) {
        // Declared inside the loop so each load starts from an empty optional; freeing the loaded
        // state is therefore part of the measured time.
        std::optional<GameState> state;
        if (!repo.TryLoad(Content(), state)) {
            bench.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(state);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TryLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

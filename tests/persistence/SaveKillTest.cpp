#include "SaveFixture.h"
#include "kelpmoor/runtime/save/SaveJson.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

namespace kelpmoor::testing {
namespace {

using platform::ManualClock;

// Saves generation after generation until killed, reporting each one whose Save returned.
[[noreturn]] void SaveForever(const SaveRepository& repo, GameState state, int32_t first,
                              int reportFd) {
    alarm(20);  // never outlive a parent that failed to kill us
    for (int32_t generation = first;; ++generation) {
        state.guideStep = generation;
        if (repo.Save(state)) {
            (void)!write(reportFd, &generation, sizeof generation);
        }
    }
}

TEST(SaveKillTest, SaveJsonSurvivesAThousandKillsMidSave) {
    constexpr int kKills = 1000;
    TempDir dir;
    ConfigRepository config{SmallContent()};
    ManualClock clock{kNowUnix};
    const SaveRepository repo(dir.Str(), clock);
    GameState state = MidGame(config);
    state.logs.assign(80, "一行足够长的日志，让每次写入都跨越多个页面。" + std::string(200, '.'));
    state.guideStep = 0;
    ASSERT_TRUE(repo.Save(state));

    // Kills land anywhere in the first few saves of each child: 0-3 ms natively, longer where
    // a save itself is slower (under emulation one takes several milliseconds, and a fixed
    // window would kill every child before its first save returns).
    const auto started = std::chrono::steady_clock::now();
    constexpr int kTimedSaves = 5;
    for (int i = 0; i < kTimedSaves; ++i) {
        ASSERT_TRUE(repo.Save(state));
    }
    const long saveNs = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                              std::chrono::steady_clock::now() - started)
                                              .count() /
                                          kTimedSaves);
    std::mt19937 rng(20260101);
    std::uniform_int_distribution<long> delayNs(0, std::max(3'000'000L, 4 * saveNs));
    int32_t onDisk = 0;
    int reportedSaves = 0;
    int killsDuringWrite = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveForever(repo, state, onDisk + 1, fds[1]);
        }
        close(fds[1]);
        const timespec delay{0, delayNs(rng)};
        nanosleep(&delay, nullptr);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early";

        int32_t lastReturned = onDisk;
        int32_t reported = 0;
        while (read(fds[0], &reported, sizeof reported) == sizeof reported) {
            ASSERT_EQ(reported, lastReturned + 1) << "generations are reported in order";
            lastReturned = reported;
            ++reportedSaves;
        }
        close(fds[0]);
        if (std::filesystem::exists(dir.Path() / "save.json.tmp")) {
            ++killsDuringWrite;
        }

        SaveData data;
        const std::string text = ReadFile(dir.Path() / "save.json");
        ASSERT_NO_THROW(ASSERT_TRUE(runtime::services::ReadSaveJson(text, data)))
            << "kill " << kill << " left a damaged save.json";
        // The newest returned save, or the one after it when the kill came between the rename
        // and the report.
        ASSERT_GE(data.guideStep, lastReturned) << "kill " << kill << " lost a returned save";
        ASSERT_LE(data.guideStep, lastReturned + 1) << "kill " << kill;
        onDisk = data.guideStep;
    }
    std::optional<GameState> loaded;
    ASSERT_TRUE(repo.TryLoad(config, loaded));
    EXPECT_EQ(loaded->guideStep, onDisk);
    EXPECT_GT(reportedSaves, 0) << "no save ever completed between kills";
    RecordProperty("reported_saves", reportedSaves);
    RecordProperty("kills_during_write", killsDuringWrite);
    std::cout << kKills << " kills, " << reportedSaves << " saves returned, " << killsDuringWrite
              << " kills left a temporary file behind\n";
}

}  // namespace
}  // namespace kelpmoor::testing

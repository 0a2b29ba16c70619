// Saves written off the calling thread: handed over without waiting for the disk, on disk after
// the wait that pause and quit make, the newest state kept on a slow disk, and failures reported
// on the caller's thread.
#include "SaveFixture.h"
#include "kelpmoor/runtime/save/SaveJson.h"
#include "platform/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

namespace kelpmoor::testing {
namespace {

using platform::LogCapture;
using platform::ManualClock;
using runtime::services::SaveFileOps;

// A disk whose writes wait at a gate the test opens, or fail while `failing` is set.
class GatedFileOps : public SaveFileOps {
  public:
    ssize_t Write(int fd, const void* data, size_t size) override {
        {
            // The lock is held only inside this block, so the real write below runs without the
            // mutex and other calls on the gate are not kept waiting for the disk.
            std::unique_lock lock(mutex_);
            // The write is counted and announced before it waits at the gate, so WaitForAWrite can
            // return while this very write is still stuck.
            ++writesStarted_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_; });
        }
        // Checked after the gate, so a closed gate holds back even a write that is due to fail.
        if (failing) {
            errno = ENOSPC;
            return -1;
        }
        return SaveFileOps::Write(fd, data, size);
    }
    void Open() {
        std::lock_guard lock(mutex_);
        // Nothing sets this back to false, so one Open lets the waiting write and every later one
        // through.
        open_ = true;
        changed_.notify_all();
    }
    void WaitForAWrite() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return writesStarted_ > 0; });
    }
    // Atomic because the test sets it on its own thread while Write may read it on the writer's.
    std::atomic<bool> failing{false};

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int writesStarted_ = 0;
};

// Parses the file itself instead of asking the repository, so the tests compare what reached the
// disk with what was handed over.
int32_t GuideStepOnDisk(const TempDir& dir) {
    SaveData data;
    runtime::services::ReadSaveJson(ReadFile(dir.Path() / "save.json"), data);
    return data.guideStep;
}

class SaveWriterTest : public ::testing::Test {
  protected:
    TempDir dir;
    ConfigRepository config{SmallContent()};
    ManualClock clock{kNowUnix};
};

TEST_F(SaveWriterTest, AHandedOverSaveIsOnDiskAfterTheWait) {
    const SaveRepository repo(dir.Str(), clock);
    GameState state = MidGame(config);
    state.guideStep = 41;
    repo.SaveInBackground(state);
    // A true result means the background work ended in time, not that it succeeded: the failure
    // test below gets true for a save that failed. Success is therefore checked separately on the
    // next line.
    ASSERT_TRUE(repo.WaitForBackgroundSaves(SaveRepository::BackgroundSaveWait));
    EXPECT_TRUE(repo.ReportBackgroundSaveFailures());
    EXPECT_EQ(GuideStepOnDisk(dir), 41);
}

TEST_F(SaveWriterTest, ASlowDiskNeverHoldsTheCallerAndTheNewestStateIsWritten) {
    auto ops = std::make_shared<GatedFileOps>();
    const SaveRepository repo(dir.Str(), clock, ops);
    GameState state = MidGame(config);
    state.guideStep = 1;
    repo.SaveInBackground(state);
    ops->WaitForAWrite();  // the writer is now stuck on the disk
    // Every later hand-over returns while the disk is stuck; were one to wait for the disk,
    // this would never finish.
    auto frames = std::async(std::launch::async, [&] {
        for (int32_t step = 2; step <= 50; ++step) {
            state.guideStep = step;
            repo.SaveInBackground(state);
        }
    });
    ASSERT_EQ(frames.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "a hand-over waited for the disk";
    // The gate is still closed, so this wait has to give up after 50 ms and say so.
    EXPECT_FALSE(repo.WaitForBackgroundSaves(std::chrono::milliseconds(50)));
    ops->Open();
    ASSERT_TRUE(repo.WaitForBackgroundSaves(std::chrono::seconds(10)));
    EXPECT_EQ(GuideStepOnDisk(dir), 50) << "the newest state is the one on disk";
}

TEST_F(SaveWriterTest, AFailureIsReportedOnTheCallersThreadAndTheNextSaveRetries) {
    auto ops = std::make_shared<GatedFileOps>();
    // Opened up front because nothing later in this test opens the gate, and a write would wait at
    // it forever.
    ops->Open();
    const SaveRepository repo(dir.Str(), clock, ops);
    GameState state = MidGame(config);
    state.guideStep = 7;
    // Puts step 7 on disk as the known good file that the failed save of step 8 must leave alone.
    ASSERT_TRUE(repo.Save(state));

    ops->failing = true;
    state.guideStep = 8;
    LogCapture log;
    repo.SaveInBackground(state);
    ASSERT_TRUE(repo.WaitForBackgroundSaves(std::chrono::seconds(10)));
    EXPECT_EQ(log.Count("写入本地存档失败: "), 0u) << "nothing is logged off the caller's thread";
    // The log count goes from 0 to 1 across this call, which shows that the report itself writes
    // the line, on the thread that asks.
    EXPECT_FALSE(repo.ReportBackgroundSaveFailures());
    EXPECT_EQ(log.Count("写入本地存档失败: "), 1u);
    EXPECT_TRUE(log.Contains("No space left on device")) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(GuideStepOnDisk(dir), 7) << "the previous file stays";

    ops->failing = false;
    // Hands over the same step 8 again. The true report afterwards shows that the earlier failure
    // was used up when reported and does not stick.
    repo.SaveInBackground(state);
    ASSERT_TRUE(repo.WaitForBackgroundSaves(std::chrono::seconds(10)));
    EXPECT_TRUE(repo.ReportBackgroundSaveFailures());
    EXPECT_EQ(GuideStepOnDisk(dir), 8);
}

TEST_F(SaveWriterTest, TheLastSaveHandedOverIsOnDiskWhenTheRepositoryGoes) {
    auto ops = std::make_shared<GatedFileOps>();
    {
        const SaveRepository repo(dir.Str(), clock, ops);
        GameState state = MidGame(config);
        state.guideStep = 99;
        repo.SaveInBackground(state);
        ops->WaitForAWrite();
        // The thread holds its own reference to ops, so the gate stays alive whichever side
        // finishes first. The 100 ms delay is there so that the repository starts to go while its
        // write is still stuck.
        std::thread([ops] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ops->Open();
        }).detach();
    }
    // No wait was called, so step 99 can be here only if destroying the repository let the pending
    // write finish.
    EXPECT_EQ(GuideStepOnDisk(dir), 99);
}

}  // namespace
}  // namespace kelpmoor::testing

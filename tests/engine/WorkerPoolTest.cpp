/*
 * Runs WorkerPool with real threads to check lane order, shutdown, submission from many threads
 * and the core count. A Gate parks pool threads inside tasks, so a test can fill the queues while
 * nothing is taken from them. What the tasks wrote is compared only after Shutdown has returned,
 * since by then the queued tasks have run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/core/WorkerPool.h"

namespace kelpmoor::testing {
namespace {

using engine::WorkerPool;
using Lane = WorkerPool::Lane;

// Holds a pool's threads until opened.
class Gate {
  public:
    void Wait() {
        std::unique_lock lock(m_);
        // Both kinds of waiter share one condition variable, so notify_all wakes them all and each
        // rechecks its own condition; notify_one could wake only a thread that still has to wait.
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    void WaitForWaiters(int n) {
        std::unique_lock lock(m_);
        changed_.wait(lock, [&] { return waiting_ >= n; });
    }
    void Open() {
        std::lock_guard lock(m_);
        open_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex m_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

TEST(WorkerPool, TakesTheMostUrgentLaneFirstInOrderWithinALane) {
    WorkerPool pool(1);
    Gate gate;
    std::mutex m;
    std::string order;
    const auto note = [&](char c) {
        return [&, c] {
            std::lock_guard lock(m);
            order += c;
        };
    };
    // The only thread is held here until all five tasks are queued; otherwise an early one could
    // run before a more urgent one arrives. Frame gives d, Ahead gives b then e, Background gives
    // a then c.
    ASSERT_TRUE(pool.Submit(Lane::Frame, [&] { gate.Wait(); }));
    gate.WaitForWaiters(1);
    ASSERT_TRUE(pool.Submit(Lane::Background, note('a')));
    ASSERT_TRUE(pool.Submit(Lane::Ahead, note('b')));
    ASSERT_TRUE(pool.Submit(Lane::Background, note('c')));
    ASSERT_TRUE(pool.Submit(Lane::Frame, note('d')));
    ASSERT_TRUE(pool.Submit(Lane::Ahead, note('e')));
    gate.Open();
    pool.Shutdown();
    EXPECT_EQ(order, "dbeac");
}

TEST(WorkerPool, ShutdownRunsWhatIsQueuedRefusesMoreAndEndsItsThreads) {
    WorkerPool pool(3);
    EXPECT_EQ(pool.Running(), 0u);  // no thread before the first task
    Gate gate;
    std::atomic<int> ran{0};
    std::atomic<int> refused{0};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(pool.Submit(Lane::Ahead, [&] { gate.Wait(); }));
    }
    gate.WaitForWaiters(3);
    EXPECT_EQ(pool.Running(), 3u);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(pool.Submit(Lane::Background, [&] {
            ++ran;
            // A task queueing more while the pool shuts down is told to do it itself.
            if (!pool.Submit(Lane::Background, [&] { ++ran; })) {
                ++refused;
            }
        }));
    }
    // Shutdown waits for the held threads, so it needs a thread of its own while this one goes on
    // submitting.
    std::thread closer([&] { pool.Shutdown(); });
    // Taken until the pool starts shutting down (and run before it ends), refused from then on.
    int taken = 0;
    while (pool.Submit(Lane::Ahead, [&] { ++ran; })) {
        ++taken;
        std::this_thread::yield();
    }
    // Opened only after a refusal, so the 20 queued tasks start once shutdown has begun and each
    // inner Submit is refused.
    gate.Open();
    closer.join();
    EXPECT_EQ(pool.Running(), 0u);
    EXPECT_EQ(ran.load(), 20 + taken);
    EXPECT_EQ(refused.load(), 20);
    // Asked again, it starts again.
    std::atomic<bool> again{false};
    ASSERT_TRUE(pool.Submit(Lane::Frame, [&] { again = true; }));
    pool.Shutdown();
    EXPECT_TRUE(again.load());
}

TEST(WorkerPool, EveryTaskFromManyThreadsRunsOnce) {
    WorkerPool pool(4);
    constexpr int kThreads = 6;
    constexpr int kEach = 500;
    std::vector<std::atomic<int>> runs(kThreads * kEach);
    std::vector<std::thread> submitters;
    for (int t = 0; t < kThreads; ++t) {
        submitters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const Lane lane = static_cast<Lane>(i % 3);
                // Each task gets a slot of its own, computed when it is made: t = 2 and i = 5 give
                // 1005.
                EXPECT_TRUE(pool.Submit(lane, [&runs, at = t * kEach + i] { ++runs[at]; }));
            }
        });
    }
    for (std::thread& t : submitters) {
        t.join();
    }
    pool.Shutdown();
    for (size_t i = 0; i < runs.size(); ++i) {
        ASSERT_EQ(runs[i].load(), 1) << "task " << i;
    }
}

#if defined(__linux__)
TEST(WorkerPool, CountsTheCoresTheProcessMayRunOn) {
    cpu_set_t was;
    CPU_ZERO(&was);
    ASSERT_EQ(sched_getaffinity(0, sizeof was, &was), 0);
    int first = 0;
    while (!CPU_ISSET(first, &was)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned narrowed = WorkerPool::UsableCores();
    // Restored before the expectations, so a wrong count can't leave later tests on one core.
    ASSERT_EQ(sched_setaffinity(0, sizeof was, &was), 0);
    EXPECT_EQ(narrowed, 1u);
    EXPECT_EQ(WorkerPool::UsableCores(), static_cast<unsigned>(CPU_COUNT(&was)));
}
#endif

}  // namespace
}  // namespace kelpmoor::testing

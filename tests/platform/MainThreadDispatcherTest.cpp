/*
 * Checks a queue that takes actions from any thread and runs them when Drain is called on the main
 * thread. Immediate and delayed actions share the same drain, which returns how many it ran. Time
 * comes from a function the test supplies, so delays are tested without sleeping.
 */
#include "platform/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"

namespace kelpmoor::testing {
namespace {

using platform::LogCapture;
using platform::MainThreadDispatcher;

TEST(MainThreadDispatcher, RunsPostedActionsInOrderAndLeavesLaterPostsForTheNextDrain) {
    MainThreadDispatcher dispatcher;
    std::vector<std::string> ran;
    dispatcher.Post([&] { ran.push_back("a"); });
    dispatcher.Post([&] {
        ran.push_back("b");
        dispatcher.Post([&] { ran.push_back("posted while draining"); });
    });
    // An empty action is dropped when posted: four top-level posts were made, yet the drain below
    // counts 3.
    dispatcher.Post(nullptr);
    dispatcher.Post([&] { ran.push_back("c"); });

    EXPECT_EQ(dispatcher.Drain(), 3u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    // The action posted by "b" during the drain is still queued. Were it run in the same drain, an
    // action that reposts itself would never let Drain return.
    EXPECT_EQ(dispatcher.PendingCount(), 1u);

    EXPECT_EQ(dispatcher.Drain(), 1u);
    EXPECT_EQ(ran.back(), "posted while draining");
    EXPECT_EQ(dispatcher.Drain(), 0u);
}

TEST(MainThreadDispatcher, ActionsPostedFromOtherThreadsRunOnTheMainThreadInEachThreadsOrder) {
    MainThreadDispatcher dispatcher;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::vector<int>> seen(kThreads);
    bool allOnMain = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // t and i are copied because the action runs in Drain, long after the loop that
                // made it has ended. The vectors need no lock, as they are touched only by that
                // drain, after the joins.
                dispatcher.Post([&, t, i] {
                    allOnMain = allOnMain && dispatcher.IsMainThread();
                    seen[t].push_back(i);
                });
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_EQ(dispatcher.Drain(), static_cast<size_t>(kThreads * kPerThread));
    EXPECT_TRUE(allOnMain);
    // Order is checked within each thread only, since the way the four threads interleave is not
    // fixed.
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) {
            EXPECT_EQ(seen[t][i], i) << "thread " << t;
        }
    }
}

TEST(MainThreadDispatcher, IsMainThreadIsFalseOnOtherThreads) {
    MainThreadDispatcher dispatcher;
    // Starts as true so that the false below must have come from the worker.
    bool onWorker = true;
    std::thread([&] { onWorker = dispatcher.IsMainThread(); }).join();
    EXPECT_FALSE(onWorker);
    EXPECT_TRUE(dispatcher.IsMainThread());
}

TEST(MainThreadDispatcher, DelayedActionsRunAtTheFirstDrainAtOrAfterTheirTimeEarliestFirst) {
    double now = 100.0;
    MainThreadDispatcher dispatcher([&] { return now; });
    std::vector<std::string> ran;
    dispatcher.PostDelayed(5.0, [&] { ran.push_back("five"); });
    dispatcher.PostDelayed(2.0, [&] { ran.push_back("two"); });
    dispatcher.PostDelayed(2.0, [&] { ran.push_back("two again"); });
    // A negative delay is due at once, yet it runs after "posted", which was queued later: a drain
    // runs the immediate actions before the delayed ones.
    dispatcher.PostDelayed(-1.0, [&] { ran.push_back("now"); });
    dispatcher.Post([&] { ran.push_back("posted"); });

    struct Step {
        double time;
        std::vector<std::string> expected;
    };
    // The lists are cumulative. With a start at 100, a delay of 2 is not due at 101.999 but is at
    // exactly 102, and equal times keep their posting order. "five" is due at 105, so it waits
    // through 104 and runs at the next drain, at 110.
    const std::vector<Step> steps = {
        {100.0, {"posted", "now"}},
        {101.999, {"posted", "now"}},
        {102.0, {"posted", "now", "two", "two again"}},
        {104.0, {"posted", "now", "two", "two again"}},
        {110.0, {"posted", "now", "two", "two again", "five"}},
    };
    for (const Step& step : steps) {
        now = step.time;
        dispatcher.Drain();
        EXPECT_EQ(ran, step.expected) << "at " << step.time;
    }
    EXPECT_EQ(dispatcher.PendingCount(), 0u);
}

TEST(MainThreadDispatcher, AThrowingActionIsLoggedAndTheRestStillRun) {
    LogCapture capture;
    MainThreadDispatcher dispatcher;
    int ran = 0;
    dispatcher.Post([&] { ++ran; });
    dispatcher.Post([] { throw std::runtime_error("boom"); });
    dispatcher.Post([&] { ++ran; });
    // The action that threw is counted too, so the drain gives 3 while ran reaches only 2.
    EXPECT_EQ(dispatcher.Drain(), 3u);
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(capture.Contains("[MainThreadDispatcher] Posted action failed: boom"));
}

TEST(MainThreadDispatcher, CurrentIsClearedWhenThatDispatcherGoes) {
    // Starts from no current dispatcher, so that one left by another test cannot affect the
    // result.
    MainThreadDispatcher::SetCurrent(nullptr);
    {
        MainThreadDispatcher dispatcher;
        MainThreadDispatcher::SetCurrent(&dispatcher);
        EXPECT_EQ(MainThreadDispatcher::Current(), &dispatcher);
    }
    EXPECT_EQ(MainThreadDispatcher::Current(), nullptr);
}

}  // namespace

}  // namespace kelpmoor::testing

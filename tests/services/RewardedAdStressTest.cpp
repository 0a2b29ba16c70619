/*
 * Puts the rewarded ad service under random load: ten thousand requests, with SDK notifications
 * that are duplicated, reversed, delayed or missing. The test thread asks, moves the two fixture
 * times and drains the dispatcher, while two delivery threads fire the notifications at the
 * scripted SDK. A request counts as shown when ShowAd was called and as refused otherwise.
 * Refusals must be answered inside the call and shown videos later on the main thread, exactly
 * once in both cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "AdServiceFixture.h"
#include "platform/Random.h"

namespace kelpmoor::testing {
namespace {

using kelpmoor::runtime::services::RewardAdPlacement;
using kelpmoor::runtime::services::ScriptedAdMediationSdk;
using kelpmoor::testing::AdServiceFixture;
using kelpmoor::testing::Answer;
using kelpmoor::testing::kPlacementId;

// A thread that delivers SDK notifications in the order it is handed them.
class DeliveryThread {
  public:
    DeliveryThread() : thread_([this] { Run(); }) {}
    // Work still queued is delivered before the join returns, since Run leaves its loop only when
    // the queue is empty.
    ~DeliveryThread() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Push(std::function<void()> work) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
        }
        wake_.notify_all();
    }

    // An empty queue is not enough, because the last item may have been taken out and still be
    // running; busy_ covers that gap.
    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The wait ends with an empty queue only when stopping_ is set, so this is the way
            // out, and it comes after the remaining work.
            if (queue_.empty()) {
                return;
            }
            auto work = std::move(queue_.front());
            queue_.pop_front();
            // Set under the same lock that removed the item, so WaitIdle cannot see an empty queue
            // and an idle thread in between.
            busy_ = true;
            // The work runs unlocked, so Push does not have to wait for a notification to finish.
            lock.unlock();
            work();
            lock.lock();
            busy_ = false;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    // Declared last so that the mutex, conditions, queue and flags exist before the thread starts
    // to use them.
    std::thread thread_;
};

using Notification = std::function<void(ScriptedAdMediationSdk&)>;

// The notifications of one shown video, before duplication and reordering.
std::vector<Notification> NotificationsFor(platform::SeededRandom& rng) {
    const std::string id = kPlacementId;
    const bool flag = rng.NextInt(0, 2) == 1;
    Notification reward = [id](ScriptedAdMediationSdk& s) { s.FireReward(id); };
    Notification end = [id](ScriptedAdMediationSdk& s) { s.FirePlayEnd(id); };
    Notification close = [id, flag](ScriptedAdMediationSdk& s) { s.FireClosed(id, flag); };
    Notification fail = [id](ScriptedAdMediationSdk& s) { s.FirePlayFail(id, "9", "x"); };
    // The upper bound is excluded, so kind is 0 to 99 and the limits below read as percentages: 40
    // reward and close, 20 close alone, 15 failure, 10 reward, end and close, 5 close and failure,
    // 10 nothing.
    const int kind = rng.NextInt(0, 100);
    if (kind < 40) {
        return {reward, close};
    }
    if (kind < 60) {
        return {close};
    }
    if (kind < 75) {
        return {fail};
    }
    if (kind < 85) {
        return {reward, end, close};
    }
    if (kind < 90) {
        return {close, fail};
    }
    return {};  // never closes: the show time-out answers it
}

TEST(RewardedAdStress, TenThousandRequestsWithUnrulyNotificationsAreEachAnsweredOnce) {
    platform::SetConsoleLogEnabled(false);
    AdServiceFixture f;
    f.CreateReady();
    platform::SeededRandom rng(20261222);
    // Declared after the fixture, so both threads are joined before the SDK their work refers to
    // is destroyed.
    DeliveryThread workers[2];
    std::vector<std::pair<int, Notification>> late;  // delivered some requests later

    constexpr int kRequests = 10000;
    std::vector<std::shared_ptr<Answer>> answers;
    std::vector<bool> shown;
    answers.reserve(kRequests);
    int synchronousRefusals = 0;

    for (int i = 0; i < kRequests; ++i) {
        // One step in ten is 10 seconds, which falls inside the 60-second cooldown after a play;
        // 61 seconds clears it.
        f.clock.AdvanceSeconds(rng.NextInt(0, 10) == 0 ? 10 : 61);
        // At about a minute per request one day would hold well over a thousand requests, nearly
        // all refused by the limit of fifteen. Jumping a day every twenty keeps videos showing
        // while the limit can still be reached.
        if (i % 20 == 19) {
            f.clock.AdvanceSeconds(86400);
        }
        f.sdk.SetReady(rng.NextInt(0, 10) != 0);
        // Makes the ShowAd count below belong to this request alone.
        f.sdk.ClearCalls();

        answers.push_back(f.Ask(static_cast<RewardAdPlacement>(rng.NextInt(0, 9))));
        const bool wasShown = f.sdk.CallCount("ShowAd") == 1;
        shown.push_back(wasShown);
        if (!wasShown) {
            ASSERT_EQ(answers.back()->calls, 1) << "request " << i << " was refused silently";
            ASSERT_TRUE(answers.back()->insideCall) << "request " << i;
            ++synchronousRefusals;
        }

        if (wasShown) {
            std::vector<Notification> notes = NotificationsFor(rng);
            std::vector<Notification> sent;
            for (auto& n : notes) {
                sent.push_back(n);
                if (rng.NextInt(0, 5) == 0) {
                    sent.push_back(n);  // the listener and the event both report it
                }
            }
            if (rng.NextInt(0, 5) == 0) {
                // Puts a close ahead of its reward, or a failure ahead of its close.
                std::reverse(sent.begin(), sent.end());
            }
            for (auto& n : sent) {
                if (rng.NextInt(0, 10) == 0) {
                    // Due 1 to 49 requests later, so it may arrive while another video is showing.
                    // The placement id is the same for all, so the reward value of an answer is
                    // not predictable and is not checked.
                    late.emplace_back(i + rng.NextInt(1, 50), n);
                } else {
                    // The notification is copied into the work because the loop variable may be
                    // gone when the thread runs it.
                    workers[rng.NextInt(0, 2)].Push([&f, n] { n(f.sdk); });
                }
            }
        }
        for (auto it = late.begin(); it != late.end();) {
            if (it->first <= i) {
                workers[rng.NextInt(0, 2)].Push([&f, n = it->second] { n(f.sdk); });
                it = late.erase(it);
            } else {
                ++it;
            }
        }

        // About half the time the drain below sees everything delivered; otherwise it runs while
        // notifications are still coming in.
        if (rng.NextInt(0, 2) == 0) {
            workers[0].WaitIdle();
            workers[1].WaitIdle();
        }
        // This time drives the show time-out of 180 seconds, so one step in fifty expires a video
        // that is still open.
        f.now += rng.NextInt(0, 50) == 0 ? 181.0 : 0.02;
        f.dispatcher.Drain();
    }

    for (auto& [when, n] : late) {
        workers[0].Push([&f, n = n] { n(f.sdk); });
    }
    workers[0].WaitIdle();
    workers[1].WaitIdle();
    // Well past the time-out, so videos that never got a close are answered too. The second drain
    // covers work posted during the first.
    f.now += 1000.0;
    f.dispatcher.Drain();
    f.dispatcher.Drain();
    platform::SetConsoleLogEnabled(true);

    int shownCount = 0;
    for (int i = 0; i < kRequests; ++i) {
        ASSERT_EQ(answers[i]->calls, 1) << "request " << i;
        ASSERT_FALSE(answers[i]->offMainThread) << "request " << i;
        if (shown[i]) {
            ++shownCount;
            ASSERT_FALSE(answers[i]->insideCall) << "request " << i;
        }
    }
    RecordProperty("shown", shownCount);
    RecordProperty("refused", synchronousRefusals);
    EXPECT_FALSE(f.service->IsShowingRewarded());
    EXPECT_EQ(shownCount + synchronousRefusals, kRequests);
    // Enough of each kind that the run means something.
    EXPECT_GT(shownCount, 1000);
    EXPECT_GT(synchronousRefusals, 1000);
}

}  // namespace

}  // namespace kelpmoor::testing

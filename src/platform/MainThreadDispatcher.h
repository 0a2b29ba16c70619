#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace platform {

// The main-thread dispatch context. Any thread may post work; the frame loop drains it once per
// frame on the main thread, in the order it was posted. SDK callbacks that arrive on their own
// threads use this to reach game code, which is never locked.
class MainThreadDispatcher {
  public:
    using Action = std::function<void()>;
    // Monotonic seconds; delayed actions are measured on it. Defaults to the steady clock so a
    // change of the wall clock never fires or holds back a time-out.
    using TimeSource = std::function<double()>;

    // The constructing thread becomes the main thread.
    explicit MainThreadDispatcher(TimeSource timeSource = {});
    ~MainThreadDispatcher();
    MainThreadDispatcher(const MainThreadDispatcher&) = delete;
    MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

    // Thread-safe. Null actions are ignored.
    void Post(Action action);
    // Thread-safe. Runs at the first drain at or after `seconds` from now (negative means now).
    void PostDelayed(double seconds, Action action);

    // Main thread only. Runs every action posted before the call, then every delayed action that
    // is due, earliest first. Work posted while draining waits for the next drain, so a frame
    // always ends. An action that throws is logged; the remaining actions still run.
    // Returns the number of actions run.
    size_t Drain();

    bool IsMainThread() const;
    // Posted actions plus delayed actions not yet run.
    size_t PendingCount() const;
    double Now() const;

    // The process-wide context that services capture when they are created without one.
    static MainThreadDispatcher* Current();
    static void SetCurrent(MainThreadDispatcher* dispatcher);

  private:
    struct Delayed {
        double due;
        uint64_t sequence;
        Action action;
        // Min-heap order: earliest due first, then first posted.
        bool operator>(const Delayed& other) const {
            return due != other.due ? due > other.due : sequence > other.sequence;
        }
    };

    TimeSource timeSource_;
    std::thread::id mainThread_;
    mutable std::mutex mutex_;
    std::vector<Action> queue_;
    std::priority_queue<Delayed, std::vector<Delayed>, std::greater<Delayed>> delayed_;
    uint64_t nextSequence_ = 0;
};

}  // namespace platform

#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// The engine's background threads, one budget for all of them: pictures decoded ahead and
// later, the renderer's scaled copies and the freeing of what was let go draw from one pool
// sized to the cores this process may run on, so that they never outnumber the cores. Tasks
// are taken most urgent lane first, in order within a lane.
class WorkerPool {
  public:
    enum class Lane {
        Frame,       // the frame in progress waits for it
        Ahead,       // wanted soon (pictures decoded ahead)
        Background,  // whenever a thread is idle (late decoding, freeing)
    };

    // The process's pool: one thread fewer than the usable cores (the main thread keeps its
    // own), at least two, at most seven.
    static WorkerPool& Shared();
    // The cores this process may run on (its affinity, which taskset or the system narrows).
    static unsigned UsableCores();

    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned Threads() const { return threads_; }
    // Queues a task; the threads start with the first one. False while the pool is shutting
    // down or when no thread can start: the caller does the work itself.
    bool Submit(Lane lane, std::function<void()> task);
    // Runs what is queued, then ends the threads; nothing runs on them afterwards until the
    // next Submit starts them again. Tasks submitted while it waits are refused.
    void Shutdown();
    // Threads running now (for tests).
    size_t Running() const;

  private:
    void Work();

    const unsigned threads_;
    mutable std::mutex m_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> lanes_[3];
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

}  // namespace engine

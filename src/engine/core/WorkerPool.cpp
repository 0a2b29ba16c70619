/*
 * Runs queued tasks on threads that start with the first submission. One mutex guards the lanes,
 * the thread list and the stopping flag. Submitting wakes one worker; shutting down lets the
 * workers drain the lanes, joins them and leaves the pool ready to start again.
 */
#include "engine/core/WorkerPool.h"

#include <algorithm>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif

namespace engine {

unsigned WorkerPool::UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return static_cast<unsigned>(count);
        }
    }
#endif
    // hardware_concurrency may return 0; a minimum of 1 also keeps the unsigned subtraction in
    // Shared from wrapping.
    return std::max(1u, std::thread::hardware_concurrency());
}

WorkerPool& WorkerPool::Shared() {
    // While pictures decode ahead the main thread mostly waits (the gate screen is up), so
    // two cores get two threads.
    static WorkerPool pool(std::clamp(UsableCores() - 1, 2u, 7u));
    return pool;
}

WorkerPool::WorkerPool(unsigned threads) : threads_(std::max(1u, threads)) {}

WorkerPool::~WorkerPool() {
    Shutdown();
}

bool WorkerPool::Submit(Lane lane, std::function<void()> task) {
    std::unique_lock lock(m_);
    if (stopping_) {
        return false;
    }
    if (workers_.empty()) {
        // New workers block on m_ until this call unlocks it, with the task already queued.
        for (unsigned i = 0; i < threads_; ++i) {
            try {
                workers_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;  // fewer threads, or none
            }
        }
        if (workers_.empty()) {
            return false;
        }
    }
    lanes_[static_cast<int>(lane)].push_back(std::move(task));
    lock.unlock();
    wake_.notify_one();
    return true;
}

void WorkerPool::Shutdown() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_);
        if (stopping_ || workers_.empty()) {
            return;
        }
        stopping_ = true;
        // The joins happen without m_, which workers need in order to finish. Must not be reached
        // from a task, which would join its own thread.
        workers.swap(workers_);
    }
    wake_.notify_all();
    for (std::thread& t : workers) {
        t.join();
    }
    std::lock_guard lock(m_);
    stopping_ = false;
}

size_t WorkerPool::Running() const {
    std::lock_guard lock(m_);
    return workers_.size();
}

void WorkerPool::Work() {
    std::unique_lock lock(m_);
    for (;;) {
        // Scanned afresh after each task, so a Frame task queued meanwhile goes ahead of waiting
        // Background ones.
        auto lane = std::find_if(std::begin(lanes_), std::end(lanes_),
                                 [](const auto& tasks) { return !tasks.empty(); });
        if (lane == std::end(lanes_)) {
            if (stopping_) {
                return;  // everything queued has run
            }
            wake_.wait(lock);
            continue;
        }
        std::function<void()> task = std::move(lane->front());
        lane->pop_front();
        lock.unlock();
        // m_ is free here, so other workers proceed and the task itself may call Submit. An
        // exception escaping it would terminate the process.
        task();
        lock.lock();
    }
}

}  // namespace engine

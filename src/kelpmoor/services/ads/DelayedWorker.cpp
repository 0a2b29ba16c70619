/*
 * Runs posted actions on one thread from a queue ordered by due time, with the sequence number
 * settling ties in posting order. The mutex guards the queue and the stop flag, and each change to
 * them wakes the thread to look again.
 */
#include "kelpmoor/services/ads/DelayedWorker.h"

#include <algorithm>
#include <exception>

#include "platform/Log.h"

namespace kelpmoor::runtime::services {

DelayedWorker::DelayedWorker() : thread_([this] { Run(); }) {}

DelayedWorker::~DelayedWorker() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the worker cannot miss it between testing the flag and starting
        // to wait.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DelayedWorker::Post(double delaySeconds, std::function<void()> action) {
    if (!action) {
        return;
    }
    const auto delay = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(0.0, delaySeconds)));
    {
        std::lock_guard lock(mutex_);
        items_.push(
            Item{std::chrono::steady_clock::now() + delay, nextSequence_++, std::move(action)});
    }
    wake_.notify_all();
}

void DelayedWorker::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (items_.empty()) {
            wake_.wait(lock);
            continue;
        }
        // Copied because waiting releases the lock, and a Post may then replace the top item.
        const auto due = items_.top().due;
        if (std::chrono::steady_clock::now() < due) {
            wake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> action = items_.top().action;
        items_.pop();
        // Runs the action unlocked, so that it can call Post itself without deadlock.
        lock.unlock();
        try {
            action();
        } catch (const std::exception& e) {
            platform::LogError("[DelayedWorker] Background action failed: {}", e.what());
        }
        lock.lock();
    }
}

}  // namespace kelpmoor::runtime::services

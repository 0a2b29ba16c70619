/*
 * Carries work from any thread to the one that drains it. Post appends to a vector and PostDelayed
 * fills a heap ordered by due time and then posting order, both under one mutex. Drain moves
 * whatever is ready into local lists and runs it with the mutex released, so an action can post
 * again without deadlock.
 */
#include "platform/MainThreadDispatcher.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>

#include "platform/Log.h"

namespace platform {

namespace {

std::atomic<MainThreadDispatcher*> g_current{nullptr};

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Stops exceptions here, so one failing action cannot end the drain loop.
void RunGuarded(const MainThreadDispatcher::Action& action) {
    try {
        action();
    } catch (const std::exception& e) {
        LogError("[MainThreadDispatcher] Posted action failed: {}", e.what());
    } catch (...) {
        LogError("[MainThreadDispatcher] Posted action failed with an unknown error.");
    }
}

}  // namespace

MainThreadDispatcher::MainThreadDispatcher(TimeSource timeSource)
    : timeSource_(timeSource ? std::move(timeSource) : TimeSource(&SteadySeconds)),
      mainThread_(std::this_thread::get_id()) {}

MainThreadDispatcher::~MainThreadDispatcher() {
    MainThreadDispatcher* self = this;
    // Clears the current pointer only if it still names this object; a dispatcher made current
    // later stays in place.
    g_current.compare_exchange_strong(self, nullptr);
}

void MainThreadDispatcher::Post(Action action) {
    if (!action) {
        return;
    }
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
}

void MainThreadDispatcher::PostDelayed(double seconds, Action action) {
    if (!action) {
        return;
    }
    // The due time is fixed when posting. At time 10, a delay of 0.5 is due at 10.5 and a delay of
    // -2 at 10.
    const double due = Now() + std::max(0.0, seconds);
    std::lock_guard lock(mutex_);
    delayed_.push(Delayed{due, nextSequence_++, std::move(action)});
}

size_t MainThreadDispatcher::Drain() {
    std::vector<Action> batch;
    std::vector<Delayed> due;
    // One clock reading serves the whole drain, so actions that fall due while others run wait for
    // the next one.
    const double now = Now();
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
        while (!delayed_.empty() && delayed_.top().due <= now) {
            // The heap gives only const access to its top, so the entry is copied before the pop.
            due.push_back(delayed_.top());
            delayed_.pop();
        }
    }
    for (const Action& action : batch) {
        RunGuarded(action);
    }
    for (const Delayed& d : due) {
        RunGuarded(d.action);
    }
    // Actions that threw are counted too.
    return batch.size() + due.size();
}

bool MainThreadDispatcher::IsMainThread() const {
    return std::this_thread::get_id() == mainThread_;
}

size_t MainThreadDispatcher::PendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + delayed_.size();
}

double MainThreadDispatcher::Now() const {
    return timeSource_();
}

MainThreadDispatcher* MainThreadDispatcher::Current() {
    return g_current.load();
}

void MainThreadDispatcher::SetCurrent(MainThreadDispatcher* dispatcher) {
    g_current.store(dispatcher);
}

}  // namespace platform

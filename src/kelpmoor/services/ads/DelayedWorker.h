#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace kelpmoor::runtime::services {

// One background thread that runs actions after a delay, earliest first. The local SDK
// stand-ins answer from it, as a real SDK answers from its own threads. Destruction drops what
// has not run yet and joins the thread.
class DelayedWorker {
  public:
    DelayedWorker();
    ~DelayedWorker();
    DelayedWorker(const DelayedWorker&) = delete;
    DelayedWorker& operator=(const DelayedWorker&) = delete;

    void Post(double delaySeconds, std::function<void()> action);
    bool IsWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

  private:
    struct Item {
        std::chrono::steady_clock::time_point due;
        uint64_t sequence;
        std::function<void()> action;
        bool operator>(const Item& other) const {
            return due != other.due ? due > other.due : sequence > other.sequence;
        }
    };

    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> items_;
    uint64_t nextSequence_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kelpmoor::runtime::services

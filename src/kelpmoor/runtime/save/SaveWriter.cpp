/*
 * Passes save texts from the calling thread to a detached writer thread through a single slot.
 * Submit fills or overwrites the slot; Run empties it, writes with the mutex released and then
 * signals whoever waits in WaitUntilIdle or the destructor. Failure messages gather in the shared
 * block until TakeFailures collects them.
 */
#include "kelpmoor/runtime/save/SaveWriter.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace kelpmoor::runtime::services {

// Everything the thread touches, kept alive by the thread itself so that a writer left behind
// at shutdown never reaches into a destroyed object.
struct SaveWriter::Shared {
    explicit Shared(WriteFunction w) : write(std::move(w)) {}

    WriteFunction write;
    std::mutex mutex;
    std::condition_variable wake;     // a text is waiting, or stop
    std::condition_variable settled;  // a write ended
    std::optional<std::string> waiting;
    bool busy = false;
    bool stop = false;
    bool finished = false;
    std::vector<std::string> failures;
};

SaveWriter::SaveWriter(WriteFunction write) : shared_(std::make_shared<Shared>(std::move(write))) {
    std::thread(Run, shared_).detach();
}

SaveWriter::~SaveWriter() {
    std::unique_lock lock(shared_->mutex);
    shared_->stop = true;
    shared_->wake.notify_all();
    // Run sets `finished` only once the slot is empty, so this waits for the last text too, not
    // just for the write in hand.
    shared_->settled.wait_for(lock, ShutdownWait, [&] { return shared_->finished; });
}

void SaveWriter::Run(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->stop || shared->waiting.has_value(); });
        // The slot decides, not `stop`: a text still waiting at shutdown is written before the
        // loop ends.
        if (!shared->waiting) {
            break;  // stopped with nothing left
        }
        std::string text = std::move(*shared->waiting);
        shared->waiting.reset();
        // Set under the same lock that empties the slot; otherwise WaitUntilIdle could see an
        // empty slot and report idle before the write.
        shared->busy = true;
        lock.unlock();
        std::string failure;
        try {
            shared->write(text);
        } catch (const std::exception& e) {
            failure = e.what();
            // An empty message stands for success below, so an exception without text needs a
            // replacement to be counted.
            if (failure.empty()) {
                failure = "unknown error";
            }
        }
        lock.lock();
        shared->busy = false;
        if (!failure.empty()) {
            shared->failures.push_back(std::move(failure));
        }
        shared->settled.notify_all();
    }
    shared->finished = true;
    shared->settled.notify_all();
}

void SaveWriter::Submit(std::string text) {
    std::lock_guard lock(shared_->mutex);
    shared_->waiting = std::move(text);
    shared_->wake.notify_one();
}

bool SaveWriter::WaitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(shared_->mutex);
    return shared_->settled.wait_for(
        lock, timeout, [&] { return !shared_->busy && !shared_->waiting.has_value(); });
}

std::vector<std::string> SaveWriter::TakeFailures() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->failures, {});
}

}  // namespace kelpmoor::runtime::services

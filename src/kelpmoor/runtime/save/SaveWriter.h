#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelpmoor::runtime::services {

// One background thread that writes save texts handed to it, so the frame that hands one over
// never waits for the disk. A text handed over while an earlier one still waits replaces it:
// only the newest state matters. Failures are kept for the caller's thread to report.
class SaveWriter {
  public:
    // Writes one text; throws (any std::exception) when it could not.
    using WriteFunction = std::function<void(const std::string& text)>;

    explicit SaveWriter(WriteFunction write);
    // Finishes the text in hand and any waiting one, waiting at most `ShutdownWait`; a writer
    // still stuck on the disk after that is left to finish on its own.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    static constexpr std::chrono::milliseconds ShutdownWait{5000};

    void Submit(std::string text);
    // Waits until every text handed over has been written or has failed, at most `timeout`.
    // True when nothing is left.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);
    // The messages of the writes that failed since the last call, oldest first.
    std::vector<std::string> TakeFailures();

  private:
    struct Shared;
    static void Run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
};

}  // namespace kelpmoor::runtime::services

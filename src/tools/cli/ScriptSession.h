#pragma once

#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/save/SaveRepository.h"
#include "kelpmoor/runtime/state/GameState.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "platform/Clock.h"
#include "platform/DataFolderLock.h"
#include "platform/Random.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelpmoor::tools {

struct RunOptions {
    std::string contentFolder;
    // Empty: a fresh temporary folder that is removed when the session ends.
    std::string dataFolder;
    uint64_t seed = 1;
    int64_t clockUnixSeconds = 1767225600;
};

// A wrong command, argument or situation; printed as "error <line>: <reason>".
class CommandError : public std::runtime_error {
  public:
    explicit CommandError(const std::string& message)
        : std::runtime_error(message), message_(message) {}
    // The message with every byte, NULs included.
    const std::string& Message() const { return message_; }

  private:
    std::string message_;
};

using CommandArgs = std::vector<std::string>;

// One headless game driven line by line: a virtual clock that only moves when a command moves
// it, a scripted random source, the save folder, and at most one game (state and runtime).
// Everything the runtime reports is printed as it happens, one item per line.
class ScriptSession {
  public:
    using GameplayRuntime = runtime::systems::GameplayRuntime;
    using GameState = runtime::state::GameState;

    ScriptSession(RunOptions options, std::ostream& out);
    ~ScriptSession();
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    // Runs one script line (blank lines and '#' comments do nothing). Errors are printed, never
    // thrown.
    void ExecuteLine(std::string_view line, int lineNumber);
    size_t ErrorCount() const { return errorCount_; }

    // ---- Used by the commands ----
    void Print(std::string_view item);
    void PrintResult(bool success, const std::string& feedback);
    const runtime::services::ConfigRepository& Config();
    runtime::services::SaveRepository& Saves();
    bool HasGame() const { return runtime_ != nullptr; }
    GameplayRuntime& Runtime();
    GameState& State();
    platform::ScriptedRandom& Random() { return random_; }
    // Moves the virtual clock by `seconds` without losing sub-tick remainders over many frames.
    void AdvanceClock(double seconds);
    void SetClock(int64_t unixSeconds);
    // Replaces the current game; the runtime is built over the new state at once.
    void StartGame(GameState state);
    void StartNewGame();

  private:
    void EnsureDataFolder();

    RunOptions options_;
    std::ostream& out_;
    size_t errorCount_ = 0;
    platform::ManualClock clock_;
    double clockSeconds_ = 0.0;
    platform::ScriptedRandom random_;
    std::unique_ptr<runtime::services::ConfigRepository> config_;
    std::string configError_;
    std::filesystem::path dataFolder_;
    bool ownsDataFolder_ = false;
    std::unique_ptr<runtime::services::SaveRepository> saves_;
    // Held while the session uses the data folder; another game or driver on it is refused.
    platform::DataFolderLock folderLock_;
    std::unique_ptr<GameState> state_;
    std::unique_ptr<GameplayRuntime> runtime_;
    struct Subscriptions;
    std::unique_ptr<Subscriptions> subscriptions_;
};

// Reads commands from `in` until its end. Returns the exit status: 2 when any line failed,
// else 0.
int RunScript(const RunOptions& options, std::istream& in, std::ostream& out);

}  // namespace kelpmoor::tools

/*
 * Runs a script of text commands against one game and prints results, runtime events and errors as
 * text. RunScript feeds lines to ExecuteLine, which splits a line, looks up the command, checks it
 * and runs it; the command then calls back into the session. Content, data folder and save
 * repository are set up at first use. StartGame builds state, runtime and subscriptions in that
 * order, and they are torn down in reverse because each refers to the one before. An exception
 * thrown on the way becomes an error line and raises the count that decides the exit status.
 */
#include "tools/cli/ScriptSession.h"

#include "kelpmoor/runtime/config/NewGame.h"
#include "tools/cli/ContentLoader.h"
#include "tools/cli/ExitCodes.h"
#include "tools/cli/OutputText.h"
#include "tools/cli/ScriptCommands.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace kelpmoor::tools {

using runtime::services::ConfigRepository;
using runtime::services::CreateNewGameState;
using runtime::services::SaveRepository;
using runtime::systems::GameplayRuntime;
using runtime::systems::ResourceGainNotice;

// The header only declares this type, so the session's constructor and destructor must stay in
// this file, where the unique_ptr that holds it sees the full definition.
struct ScriptSession::Subscriptions {
    runtime::systems::Signal<const std::string&>::Subscription feedback;
    runtime::systems::Signal<const std::string&>::Subscription built;
    runtime::systems::Signal<const ResourceGainNotice&>::Subscription gained;
    runtime::systems::Signal<const GameplayRuntime::RewardEntryList&>::Subscription granted;
    runtime::systems::Signal<const data::AchievementDefinition&>::Subscription achievement;
};

namespace {

// Splits at runs of spaces and tabs and never yields an empty word, which ExecuteLine relies on
// when it reads the first character of the first word. There is no quoting: `say "a b"` gives
// three words.
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.emplace_back(line.substr(start, i - start));
        }
    }
    return words;
}

}  // namespace

// The clock and the random source read options_, not the moved-from parameter, so options_ must
// stay declared before them in the class.
ScriptSession::ScriptSession(RunOptions options, std::ostream& out)
    : options_(std::move(options)),
      out_(out),
      clock_(options_.clockUnixSeconds),
      random_(options_.seed) {
    if (options_.contentFolder.empty()) {
        options_.contentFolder = DefaultContentFolder();
    }
}

ScriptSession::~ScriptSession() {
    // The runtime refers to the state, and the subscriptions to the runtime's signals.
    subscriptions_.reset();
    runtime_.reset();
    state_.reset();
    saves_.reset();
    // Only a temporary folder made by this session is deleted; a folder named in the options
    // stays. The error code overload keeps a failed removal from throwing out of the destructor.
    if (ownsDataFolder_) {
        std::error_code ec;
        std::filesystem::remove_all(dataFolder_, ec);
    }
}

void ScriptSession::Print(std::string_view item) {
    out_ << EscapeLine(item) << '\n';
}

void ScriptSession::PrintResult(bool success, const std::string& feedback) {
    Print(std::string("result ") + (success ? "true " : "false ") + feedback);
}

// Loads the content at the first call and hands out the same repository afterwards, so the
// reference stays valid as long as the session.
const ConfigRepository& ScriptSession::Config() {
    if (config_ == nullptr) {
        // A content folder that fails once fails the same way again; the message is kept so
        // every command that needs the content reports it.
        if (configError_.empty()) {
            config_ = LoadContent(options_.contentFolder, configError_);
        }
        if (config_ == nullptr) {
            throw CommandError(configError_);
        }
    }
    return *config_;
}

void ScriptSession::EnsureDataFolder() {
    if (!dataFolder_.empty()) {
        return;
    }
    std::error_code ec;
    // A folder given by the caller may already exist, and ownsDataFolder_ stays false for it.
    if (!options_.dataFolder.empty()) {
        dataFolder_ = options_.dataFolder;
        std::filesystem::create_directories(dataFolder_, ec);
        return;
    }
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path(ec);
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("kelpmoor-cli-" + std::to_string(rd()) + std::to_string(rd()));
        // create_directory returns true only when it made the folder. A name that is already taken
        // leads to another try, so the session never adopts, and later deletes, a folder that
        // someone else made.
        if (std::filesystem::create_directory(candidate, ec)) {
            dataFolder_ = std::move(candidate);
            ownsDataFolder_ = true;
            return;
        }
    }
    throw CommandError("no temporary data folder could be created");
}

SaveRepository& ScriptSession::Saves() {
    if (saves_ == nullptr) {
        EnsureDataFolder();
        // Like the game, a session saves only into a folder no one else is saving into; it
        // asks again at the next command that needs the folder.
        std::string error;
        // dataFolder_ stays set when the lock is refused while saves_ stays null, so the next call
        // tries the same folder again.
        if (!folderLock_.Acquire(dataFolder_, error)) {
            throw CommandError(error + "; this session does not save there");
        }
        saves_ = std::make_unique<SaveRepository>(dataFolder_.string(), clock_);
    }
    return *saves_;
}

GameplayRuntime& ScriptSession::Runtime() {
    if (runtime_ == nullptr) {
        throw CommandError("no game: start one with \"new\" or \"load\"");
    }
    return *runtime_;
}

ScriptSession::GameState& ScriptSession::State() {
    return Runtime().State();
}

void ScriptSession::AdvanceClock(double seconds) {
    // ManualClock truncates each step to whole ticks; stepping by the difference of the rounded
    // totals keeps a long run of 1/60-s frames exactly on time. The totals are clamped to the
    // tick range so that rounding them can never overflow; the clock itself saturates.
    const double ticksPerSecond = static_cast<double>(platform::kTicksPerSecond);
    constexpr double kTickLimit = 9.0e18;
    // Rounds a running total, not a single step. If a second had 1000 ticks, three 1/60-s frames
    // would give totals of 17, 33 and 50, so steps of 17, 16 and 17; rounding each frame alone
    // would give 51.
    auto rounded = [&](double total) {
        return std::llround(std::clamp(total * ticksPerSecond, -kTickLimit, kTickLimit));
    };
    const auto before = rounded(clockSeconds_);
    clockSeconds_ = std::min(clockSeconds_ + seconds, kTickLimit / ticksPerSecond);
    const auto after = rounded(clockSeconds_);
    if (after != before) {
        // For a forward step, the extra half tick keeps the division from landing just under a
        // whole tick, which the truncating clock would count as one tick less.
        clock_.AdvanceSeconds((static_cast<double>(after - before) + 0.5) / ticksPerSecond);
    } else if (seconds > 0.0 && clockSeconds_ >= kTickLimit / ticksPerSecond) {
        // Past what the totals can count: the step still moves the (saturating) clock.
        clock_.AdvanceSeconds(seconds);
    }
}

void ScriptSession::SetClock(int64_t unixSeconds) {
    clock_.SetUnixSeconds(unixSeconds);
    // The total counts from the last time that was set, so a leftover fraction of a tick does not
    // carry over.
    clockSeconds_ = 0.0;
}

void ScriptSession::StartGame(GameState state) {
    subscriptions_.reset();
    runtime_.reset();
    // The state lives on the heap so that its address survives the later move into state_; the
    // runtime keeps referring to it.
    auto newState = std::make_unique<GameState>(std::move(state));
    // Construction may throw for broken content; the previous game is gone either way.
    state_.reset();
    auto runtime = std::make_unique<GameplayRuntime>(Config(), *newState, clock_, random_);
    // Handlers are attached after construction, so anything the runtime reports while it is being
    // built is not printed. They capture the session, which therefore must outlive them.
    auto subs = std::make_unique<Subscriptions>();
    subs->feedback = runtime->FeedbackIssued.Subscribe(
        [this](const std::string& message) { Print("feedback " + message); });
    subs->built = runtime->BuildingCompleted.Subscribe(
        [this](const std::string& buildingId) { Print("built " + buildingId); });
    subs->gained = runtime->ResourceGained.Subscribe([this](const ResourceGainNotice& notice) {
        // A gain without an anchor prints "-", which keeps the number of fields fixed, as in
        // "gained wood 5 -".
        Print("gained " + notice.ResourceId() + " " + std::to_string(notice.Amount()) + " " +
              (notice.SourceAnchorId().empty() ? std::string("-") : notice.SourceAnchorId()));
    });
    // Puts all rewards of one grant on a single line, as in "granted wood:2,stone:1".
    subs->granted = runtime->ExplorationRewardsGranted.Subscribe([this](const auto& entries) {
        std::string line = "granted ";
        for (size_t i = 0; i < entries.size(); ++i) {
            if (i > 0) {
                line += ',';
            }
            line += entries[i].resourceId + ":" + std::to_string(entries[i].amount);
        }
        Print(line);
    });
    subs->achievement = runtime->AchievementUnlocked.Subscribe(
        [this](const data::AchievementDefinition& a) { Print("achievement " + a.id); });
    // The members are set only once everything above has succeeded. If a step throws, HasGame()
    // stays false and the locals are destroyed in the right order: subscriptions, runtime, state.
    state_ = std::move(newState);
    runtime_ = std::move(runtime);
    subscriptions_ = std::move(subs);
}

void ScriptSession::StartNewGame() {
    // The content is loaded before StartGame drops anything, so a content folder that fails to
    // load leaves the current game running.
    StartGame(CreateNewGameState(Config()));
}

void ScriptSession::ExecuteLine(std::string_view line, int lineNumber) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    const auto words = SplitWords(line);
    // Only a first word starting with '#' makes a comment; a '#' further along is an ordinary
    // argument.
    if (words.empty() || words.front().front() == '#') {
        return;
    }
    try {
        const auto& commands = ScriptCommands();
        const auto it = commands.find(words.front());
        if (it == commands.end()) {
            throw CommandError("unknown command \"" + words.front() + "\"");
        }
        const ScriptCommand& command = it->second;
        const CommandArgs args(words.begin() + 1, words.end());
        // The argument count is checked before the need for a game, so a malformed call reports
        // its usage even when no game exists.
        if (args.size() < command.minArgs || args.size() > command.maxArgs) {
            throw CommandError("usage: " + std::string(command.usage));
        }
        if (command.needsGame && !HasGame()) {
            throw CommandError("no game: start one with \"new\" or \"load\"");
        }
        command.run(*this, args);
    } catch (const CommandError& e) {
        // The whole message: words of the script may hold NUL bytes, where what() would stop.
        ++errorCount_;
        Print("error " + std::to_string(lineNumber) + ": " + e.Message());
    } catch (const std::exception& e) {
        ++errorCount_;
        Print("error " + std::to_string(lineNumber) + ": " + e.what());
    }
    // Flushed after each command, so a program that drives the session through a pipe sees the
    // whole answer before it sends the next line.
    out_.flush();
}

int RunScript(const RunOptions& options, std::istream& in, std::ostream& out) {
    ScriptSession session(options, out);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error matches the line in the
        // script. A failed line does not stop the ones after it.
        ++lineNumber;
        session.ExecuteLine(line, lineNumber);
    }
    return session.ErrorCount() > 0 ? kExitFailure : kExitOk;
}

}  // namespace kelpmoor::tools

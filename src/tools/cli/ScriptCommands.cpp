/*
 * Turns the text commands of a script into calls on a ScriptSession. A handler gets the session
 * and the split arguments, converts text to numbers where it needs them, then works on the
 * runtime, the saves, the clock or the random source. A refusal by the game is printed as a
 * result, while bad input or a failed write leaves as CommandError. Handlers index their arguments
 * without counting them, so the limits in the table at the end must be applied before a handler
 * runs. No game state is kept here; it all lives in the session.
 */
#include "tools/cli/ScriptCommands.h"

#include "tools/cli/OutputText.h"
#include "tools/cli/QueryTable.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kelpmoor::tools {

namespace {

using SaveRepositoryType = runtime::services::SaveRepository;

// `what` opens the error message, so callers pass a noun phrase: "the room index" with the text x
// gives: the room index must be an integer: "x". Only the format is checked; a caller that needs a
// range must test it itself.
int32_t IntArg(const std::string& text, const char* what) {
    int32_t value = 0;
    if (!ParseInt32(text, value)) {
        throw CommandError(std::string(what) + " must be an integer: \"" + text + "\"");
    }
    return value;
}

// Longer frames are refused: a day timer in 32-bit floats stops counting down once a frame is
// so long that subtracting one day no longer changes it.
constexpr double kMaxFrameSeconds = 1e7;
// A clock step only moves the wall clock; the limit keeps it inside the 64-bit tick range.
constexpr double kMaxClockStepSeconds = 1e11;
// Longest run in frames: a run of the longest duration at 60 frames a second fits.
constexpr int64_t kMaxRunFrames = 1000000000;

// Zero passes, so a caller that divides by the result must refuse it itself, as CmdRun does with
// its frame length. The default limit is meant for frames; CmdClock passes its own larger one.
double SecondsArg(const std::string& text, const char* what, double max = kMaxFrameSeconds) {
    double value = 0;
    if (!ParseDouble(text, value) || value < 0) {
        throw CommandError(std::string(what) + " must be a number of seconds, 0 or more: \"" +
                           text + "\"");
    }
    // The limit itself is still accepted. The cast makes the message show it as a plain whole
    // number, such as 10000000.
    if (value > max) {
        throw CommandError(fmt::format("{} must be at most {} seconds: \"{}\"", what,
                                       static_cast<int64_t>(max), text));
    }
    return value;
}

// The clock moves first, so anything that reads it during the runtime's tick sees the time at the
// end of the frame. The clock gets the full double; only the runtime's share is narrowed to float,
// so that rounding does not build up in the clock.
void Tick(ScriptSession& s, double seconds) {
    s.AdvanceClock(seconds);
    s.Runtime().Tick(static_cast<float>(seconds));
}

void CmdNew(ScriptSession& s, const CommandArgs&) {
    s.StartNewGame();
    s.Print("ok");
}

void CmdLoad(ScriptSession& s, const CommandArgs&) {
    const auto& config = s.Config();
    std::optional<ScriptSession::GameState> loaded;
    // Either a false return or an empty optional counts as "nothing loaded", which also makes the
    // dereference below valid. This is printed as an ordinary result, not thrown as an error.
    if (!s.Saves().TryLoad(config, loaded) || !loaded.has_value()) {
        // The current game, if any, goes on untouched, as a failed load changes nothing.
        s.Print("result false");
        return;
    }
    s.StartGame(std::move(*loaded));
    s.Print("ok");
}

// Unlike a failed load, a failed save is an error and not a "result false" line.
void CmdSave(ScriptSession& s, const CommandArgs&) {
    if (!s.Saves().Save(s.State())) {
        throw CommandError("the save could not be written to " + s.Saves().GetSavePath());
    }
    s.Print("ok");
}

// Works on the saved data only: a game already running in the session is not replaced and later
// commands go on acting on it.
void CmdDelete(ScriptSession& s, const CommandArgs&) {
    s.Saves().DeleteSave();
    s.Print("ok");
}

// The current game as a save code, printed and written to the data folder's "save-code.txt".
void CmdExport(ScriptSession& s, const CommandArgs&) {
    const std::string code = s.Saves().ExportSaveCode(s.State());
    // The export file lies beside the save, in the folder that holds the save path.
    const std::filesystem::path file =
        std::filesystem::path(s.Saves().GetSavePath()).parent_path() /
        SaveRepositoryType::ExportFileName;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << code << "\n";
    // Closing flushes what is still buffered, so a write that fails late shows in the stream
    // before the test below. A file that never opened is caught by the same test, and the code is
    // printed only once the file is complete.
    out.close();
    if (!out) {
        throw CommandError("the code could not be written to " + file.string());
    }
    s.Print("code " + code);
}

// A save code from FILE: checked through before anything changes, then the save (the current
// one kept aside) and the game.
void CmdImport(ScriptSession& s, const CommandArgs& args) {
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        throw CommandError("cannot read " + args[0]);
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The bytes are taken as they are, including the newline that CmdExport writes
    // after the code.
    std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<ScriptSession::GameState> game;
    std::string text;
    std::string error;
    // One check yields both halves of the import: `text` is what goes into the save, `game` is the
    // state that is started afterwards.
    if (!s.Saves().CheckSaveCode(s.Config(), code, game, text, error)) {
        throw CommandError("not imported: " + error);
    }
    // The save is written before the game is replaced, so a refused write throws while the running
    // game is still in place.
    if (!s.Saves().ImportSaveText(text, error)) {
        throw CommandError("not imported: " + error);
    }
    // Read before the move below, which leaves the contents of `game` unspecified.
    const int32_t level = game->baseLevel;
    const int32_t day = game->survivalDays;
    s.StartGame(std::move(*game));
    s.Print(fmt::format("ok base level {}, day {}", level, day));
}

// One single frame however long it is, where CmdRun splits its duration. A length of 0 is accepted
// and still ticks the runtime once.
void CmdTick(ScriptSession& s, const CommandArgs& args) {
    Tick(s, SecondsArg(args[0], "the frame length"));
}

// Plays a duration as many equal frames. For example "run 1 0.3" has a ratio of 3.33, so it ticks
// three frames of 0.3 and then one of about 0.1.
void CmdRun(ScriptSession& s, const CommandArgs& args) {
    const double total = SecondsArg(args[0], "the duration");
    double frame = 1.0 / 60.0;
    if (args.size() > 1) {
        frame = SecondsArg(args[1], "the frame length");
        // SecondsArg lets 0 through, but the division below needs a positive frame.
        if (!(frame > 0)) {
            throw CommandError("the frame length must be greater than 0");
        }
    }
    // Whole frames first, then one shorter frame for what is left, so the clock ends exactly
    // `total` seconds later. The tolerance keeps 1 / (1/60) from becoming 59 frames plus a
    // sliver.
    const double ratio = total / frame;
    // Checked in floating point, before any conversion: a tiny frame may ask for more frames
    // than an integer holds.
    if (!(std::floor(ratio + 1e-9) <= static_cast<double>(kMaxRunFrames))) {
        // For example "run 1 1e-10" asks for about 10000000000 frames and ends here before any
        // frame has run.
        throw CommandError(fmt::format("the run would take {:.0f} frames; at most {} are allowed",
                                       std::floor(ratio + 1e-9), kMaxRunFrames));
    }
    auto frames = static_cast<int64_t>(std::floor(ratio + 1e-9));
    const double rest = total - static_cast<double>(frames) * frame;
    for (int64_t i = 0; i < frames; ++i) {
        Tick(s, frame);
    }
    // Rounding can leave a tiny rest, even a negative one, when the frames already fill the
    // duration. Less than a millionth of a frame is dropped, so "run 1" makes 60 ticks and no
    // 61st.
    if (rest > frame * 1e-6) {
        Tick(s, rest);
    }
}

// Moves the clock without ticking the runtime. The first character picks the form: "+0.5" steps
// forward and may have a fraction, "=" sets an absolute time in whole seconds. A lone sign fails
// the size tests and ends in the usage error.
void CmdClock(ScriptSession& s, const CommandArgs& args) {
    const std::string& arg = args[0];
    if (arg.size() > 1 && arg[0] == '+') {
        s.AdvanceClock(SecondsArg(arg.substr(1), "the clock step", kMaxClockStepSeconds));
        return;
    }
    if (arg.size() > 1 && arg[0] == '=') {
        int64_t unixSeconds = 0;
        if (!ParseInt64(arg.substr(1), unixSeconds)) {
            throw CommandError("the clock time must be whole Unix seconds: \"" + arg + "\"");
        }
        s.SetClock(unixSeconds);
        return;
    }
    throw CommandError("usage: clock +SECONDS | clock =UNIX");
}

void CmdRng(ScriptSession& s, const CommandArgs& args) {
    // Values are collected here first: with "rng 0.2 1.5" the second one throws while 0.2 is still
    // only in this vector.
    std::vector<double> units;
    for (const auto& a : args) {
        double u = 0;
        if (!ParseDouble(a, u) || u < 0 || u >= 1) {
            throw CommandError("random values must lie in [0, 1): \"" + a + "\"");
        }
        units.push_back(u);
    }
    // All or nothing: a bad value queues none of the line.
    for (double u : units) {
        s.Random().Push(u);
    }
}

// The pattern of most game commands: the runtime returns whether the action worked and fills
// `feedback`, and both are printed. A refused action is therefore a result, not a script error.
void CmdStart(ScriptSession& s, const CommandArgs& args) {
    std::string feedback;
    const bool ok = s.Runtime().TryStartJob(args[0], feedback);
    s.PrintResult(ok, feedback);
}

void CmdStop(ScriptSession& s, const CommandArgs& args) {
    std::string feedback;
    const bool ok = s.Runtime().TryStopJob(args[0], feedback);
    s.PrintResult(ok, feedback);
}

// This call has no feedback argument, so the result is printed with an empty one.
void CmdSelect(ScriptSession& s, const CommandArgs& args) {
    s.PrintResult(s.Runtime().TrySelectFunction(args[0]), "");
}

void CmdFill(ScriptSession& s, const CommandArgs& args) {
    std::string feedback;
    const bool ok = s.Runtime().TryFillAllResourcesForJob(args[0], feedback);
    s.PrintResult(ok, feedback);
}

// The index goes on to the runtime as given; only text that is no integer is refused here.
void CmdEvent(ScriptSession& s, const CommandArgs& args) {
    const int32_t index = IntArg(args[0], "the option index");
    std::string feedback;
    const bool ok = s.Runtime().TryResolveCurrentEvent(index, feedback);
    s.PrintResult(ok, feedback);
}

void CmdExplore(ScriptSession& s, const CommandArgs& args) {
    std::string feedback;
    const bool ok = s.Runtime().TryStartExploration(args[0], feedback);
    s.PrintResult(ok, feedback);
}

void CmdRoom(ScriptSession& s, const CommandArgs& args) {
    const int32_t index = IntArg(args[0], "the room index");
    std::string feedback;
    const bool ok = s.Runtime().TryChooseExplorationRoom(index, feedback);
    s.PrintResult(ok, feedback);
}

// Prints no result line of its own; the output is whatever the session prints of the runtime's
// reports.
void CmdRetreat(ScriptSession& s, const CommandArgs&) {
    s.Runtime().RetreatExploration();
}

void CmdQuest(ScriptSession& s, const CommandArgs&) {
    std::string feedback;
    const bool ok = s.Runtime().TryClaimCurrentQuest(feedback);
    s.PrintResult(ok, feedback);
}

void CmdOffline(ScriptSession& s, const CommandArgs& args) {
    const int32_t multiplier = IntArg(args[0], "the multiplier");
    std::string feedback;
    const bool ok = s.Runtime().TryClaimOfflineReward(multiplier, feedback);
    s.PrintResult(ok, feedback);
}

void CmdPrivilege(ScriptSession& s, const CommandArgs& args) {
    std::string feedback;
    const bool ok = s.Runtime().TryActivatePrivilege(args[0], feedback);
    s.PrintResult(ok, feedback);
}

void CmdPirateAck(ScriptSession& s, const CommandArgs&) {
    s.Runtime().ResolvePirateResultAcknowledged();
}

void CmdPirateReverse(ScriptSession& s, const CommandArgs&) {
    std::string feedback;
    const bool ok = s.Runtime().TryConvertPirateDefeatToVictoryByAd(feedback);
    s.PrintResult(ok, feedback);
}

void CmdRebirth(ScriptSession& s, const CommandArgs&) {
    std::string feedback;
    const bool ok = s.Runtime().TryRebirthAfterFailure(feedback);
    s.PrintResult(ok, feedback);
}

void CmdDamage(ScriptSession& s, const CommandArgs& args) {
    const int32_t amount = IntArg(args[0], "the damage");
    std::string feedback;
    s.Runtime().ApplyDebugDamage(amount, feedback);
}

void CmdBuff(ScriptSession& s, const CommandArgs& args) {
    auto& runtime = s.Runtime();
    // All three buffs last equally long, and the length is the runtime's own constant, so scripts
    // follow a change to it.
    const int64_t seconds = runtime::systems::GameplayRuntime::EnergyBuffSeconds;
    if (args[0] == "auto") {
        runtime.ActivateAutoWorkBuffSeconds(seconds);
    } else if (args[0] == "output") {
        runtime.ActivateOutputBuffSeconds(seconds);
    } else if (args[0] == "exp") {
        runtime.ActivateExpBuffSeconds(seconds);
    } else {
        throw CommandError("usage: buff auto|output|exp");
    }
}

// Without arguments it lists the query names on one line. Otherwise the first argument is the name
// and the rest belong to the query: "query a b" runs `a` with the single argument `b`.
void CmdQuery(ScriptSession& s, const CommandArgs& args) {
    if (args.empty()) {
        std::string names;
        for (const std::string& name : QueryNames()) {
            names += (names.empty() ? "" : " ") + name;
        }
        s.Print("value " + names);
        return;
    }
    s.Print("value " + RunQuery(s, args[0], CommandArgs(args.begin() + 1, args.end())));
}

void CmdState(ScriptSession& s, const CommandArgs&) {
    s.Print("state " + s.Saves().BuildStateSignature(s.State()));
}

// -1 converts to the largest size_t, so no argument count exceeds it. It stands as maxArgs for
// commands with an open-ended list.
constexpr size_t kMany = static_cast<size_t>(-1);

}  // namespace

// Each row gives the least and the most arguments, whether a game is needed, the usage text and
// the handler. The limits must cover every index the handler reads unchecked, and a handler that
// calls Runtime() or State() directly needs true in the third place. The map is built on the first
// call and shared by reference afterwards.
const std::map<std::string, ScriptCommand>& ScriptCommands() {
    static const std::map<std::string, ScriptCommand> commands = {
        {"new", {0, 0, false, "new", CmdNew}},
        {"load", {0, 0, false, "load", CmdLoad}},
        {"save", {0, 0, true, "save", CmdSave}},
        {"delete", {0, 0, false, "delete", CmdDelete}},
        {"export", {0, 0, true, "export", CmdExport}},
        {"import", {1, 1, false, "import FILE", CmdImport}},
        {"tick", {1, 1, true, "tick SECONDS", CmdTick}},
        {"run", {1, 2, true, "run SECONDS [FRAME_SECONDS]", CmdRun}},
        {"clock", {1, 1, false, "clock +SECONDS | clock =UNIX", CmdClock}},
        {"rng", {1, kMany, false, "rng U1 [U2 ...]", CmdRng}},
        {"start", {1, 1, true, "start JOB", CmdStart}},
        {"stop", {1, 1, true, "stop JOB", CmdStop}},
        {"select", {1, 1, true, "select FUNCTION", CmdSelect}},
        {"fill", {1, 1, true, "fill JOB", CmdFill}},
        {"event", {1, 1, true, "event OPTION_INDEX", CmdEvent}},
        {"explore", {1, 1, true, "explore DUNGEON", CmdExplore}},
        {"room", {1, 1, true, "room ROOM_INDEX", CmdRoom}},
        {"retreat", {0, 0, true, "retreat", CmdRetreat}},
        {"quest", {0, 0, true, "quest", CmdQuest}},
        {"offline", {1, 1, true, "offline MULTIPLIER", CmdOffline}},
        {"privilege", {1, 1, true, "privilege ID", CmdPrivilege}},
        {"pirate-ack", {0, 0, true, "pirate-ack", CmdPirateAck}},
        {"pirate-reverse", {0, 0, true, "pirate-reverse", CmdPirateReverse}},
        {"rebirth", {0, 0, true, "rebirth", CmdRebirth}},
        {"damage", {1, 1, true, "damage AMOUNT", CmdDamage}},
        {"buff", {1, 1, true, "buff auto|output|exp", CmdBuff}},
        // Static queries answer without a game; the query itself decides.
        {"query", {0, kMany, false, "query [NAME [ARG ...]]", CmdQuery}},
        {"state", {0, 0, true, "state", CmdState}},
    };
    return commands;
}

}  // namespace kelpmoor::tools

/*
 * Turns the argument vector into one of three jobs: running a script, checking content or playing
 * balance games. RunCli declares the options with CLI11, each bound to a local variable that
 * already holds its default, then parses once and hands the filled options to RunScript,
 * RunValidate or RunBalance, whose result becomes the exit status. Parsing must come before any
 * look at a subcommand, since it both fills the locals and marks which subcommand was given. Help
 * and usage errors leave parsing as exceptions and are mapped to the tool's own exit codes.
 */
#include "tools/cli/CliApp.h"

#include "tools/cli/BalanceCommand.h"
#include "tools/cli/ContentLoader.h"
#include "tools/cli/ExitCodes.h"
#include "tools/cli/OutputText.h"
#include "tools/cli/QueryTable.h"
#include "tools/cli/ScriptSession.h"
#include "tools/cli/ValidateCommand.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <sstream>
#include <string>

namespace kelpmoor::tools {

namespace {

// Shown in both the general help and the help of `run`. The figures are written out by hand, so a
// change to the constants in ExitCodes.h has to be repeated here.
constexpr const char* kExitStatusHelp =
    "Exit status: 0 when everything worked, 1 when the work failed (a script line, content that "
    "does not load or does not pass the check, a file that cannot be written), 2 for bad usage "
    "(an unknown command or option, a value out of range, a script that cannot be read).";

std::string RunFooter() {
    // Only the query names further down are generated; this command list is fixed text, so a
    // command that is added or renamed must be edited here as well.
    std::string text = R"(Commands, one per line ('#' starts a comment):
  new | load | save | delete   a new game; the saved one; write it; remove the save file
  tick S          one frame of S seconds: each job completes at most six work cycles in it
  run S [DT]      S seconds played in frames of DT seconds (default 1/60), the last frame
                  shorter when DT does not divide S
  clock +S | clock =UNIX       move the wall clock only, without a frame
  rng U1 [U2 ...]              the next random draws, each in [0, 1)
  start JOB | stop JOB | select FUNCTION | fill JOB
  event I | explore DUNGEON | room I | retreat
  quest | privilege ID | pirate-ack | pirate-reverse | rebirth | damage N
  offline M       claim the pending offline reward M times over (below 2 counts as 1;
                  2 is the rewarded video's double)
  buff auto|output|exp         start a timed energy buff
  query NAME [ARG ...]         one read-only value of the game; "query" alone lists the names
  state           the game as its save file would hold it
Queries:
)";
    // Starts with one space, and each name brings another in front of it, so the names stand two
    // columns in.
    std::string line = " ";
    for (const std::string& name : QueryNames()) {
        // Wraps at 96 columns, counting the space before the name. With 80 characters on the line,
        // a name of 15 gives 96 and still fits, while one of 16 gives 97 and starts a new line.
        if (line.size() + 1 + name.size() > 96) {
            text += line + "\n";
            line = " ";
        }
        line += " " + name;
    }
    // The loop writes a line out only when the next name overflows it, so the last one is still
    // pending here and would be lost without this step.
    text += line + "\n";
    text +=
        R"(Output, one item per line: feedback, gained, built, achievement, granted, result, value,
state, ok, error <line>: <reason>. Line breaks print as \n and backslashes as \\.
)";
    return text + kExitStatusHelp;
}

}  // namespace

// CLI11 keeps references to the variables passed to add_option, so the option locals must stay in
// scope until parse() has run. A default assigned before parsing survives when its option is
// absent.
int RunCli(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
    CLI::App app{"kelpmoor-cli: drive the game headless, check content, simulate balance"};
    // Demands exactly one subcommand. The end of this function relies on it: once "run" and
    // "validate" are ruled out, only "balance" can be left.
    app.require_subcommand(1);
    app.footer(std::string("The script commands: kelpmoor-cli run --help.\n") + kExitStatusHelp);

    RunOptions run;
    run.contentFolder = DefaultContentFolder();
    // The same "-" that a user can type, so `run` without a script argument reads from `in`.
    std::string script = "-";
    auto* runCmd = app.add_subcommand("run", "Run commands from a script file or - (stdin)");
    runCmd->add_option("--config", run.contentFolder, "Streaming-assets folder with config/");
    runCmd->add_option("--data", run.dataFolder, "Persistent-data folder holding save.json");
    runCmd->add_option("--seed", run.seed, "Seed of the random source");
    runCmd->add_option("--clock", run.clockUnixSeconds, "Starting Unix time of the clock");
    runCmd->add_option("script", script, "Script file, or - for standard input");
    runCmd->footer(RunFooter());

    std::string validateFolder = DefaultContentFolder();
    auto* validateCmd = app.add_subcommand("validate", "Load the content and check it");
    validateCmd->add_option("--config", validateFolder, "Streaming-assets folder with config/");

    BalanceOptions balance;
    balance.contentFolder = DefaultContentFolder();
    auto* balanceCmd = app.add_subcommand("balance", "Play automatically and report progress");
    balanceCmd->add_option("--config", balance.contentFolder,
                           "Streaming-assets folder with config/");
    // Both ends of the range are allowed. The check runs during parsing, so 0 or 100001 ends as a
    // usage error and never reaches RunBalance.
    balanceCmd->add_option("--days", balance.days, "In-game days to play")
        ->check(CLI::Range(1, 100000));
    balanceCmd->add_option("--seed", balance.seed, "Seed of the random source (the first seed)");
    balanceCmd
        ->add_option("--seeds", balance.seeds,
                     "Games to play, with consecutive seeds; the summary gives medians and "
                     "[ranges]")
        ->check(CLI::Range(1, 1000));
    // The match is exact, including case: "Idle" is refused. This list decides which policies are
    // accepted, while the footer below only describes them, so a new policy has to be added to
    // both.
    balanceCmd->add_option("--policy", balance.policy, "attentive, player or idle")
        ->check(CLI::IsMember({"attentive", "player", "idle"}));
    balanceCmd->add_option("--csv", balance.csvPath, "Also write the daily rows to this file");
    balanceCmd
        ->add_option("--idle-from", balance.idleFromDay,
                     "Play as the policy says up to this day, then leave the game alone")
        ->check(CLI::Range(1, 100000));
    balanceCmd->footer(R"(Policies (who plays; decisions once per second of game time):
  attentive  a careful player without advertisements (a rebirth after a fall excepted): keeps
             food and water above two days' need, heals below half HP (and up to 80 % when an
             expedition is due), builds every building as soon as it is affordable, works for
             the current quest (a function level with that function's best job, the one giving
             most base experience per second), gathers the material the next building lacks
             (when no open job makes it, or the building itself waits for a level, it levels
             the function that would, with that function's quickest job), adds defence in the
             four days before a wave that would break through, explores the richest open
             dungeon every other day with at least 80 % HP; once everything is built it refills
             a store below 10 % of capacity and spends one above 90 % (on work that grows the
             base and fills no other nearly full store), else works what grows the base fastest.
  player     the attentive player who also watches advertisements: activates each privilege
             once its base level is reached and keeps one 30-minute energy buff running,
             output and experience in turn.
  idle       starts the first job it can and only acknowledges pirate results; stays down
             after a fall.
--idle-from DAY: from the first moment on DAY (or later) without an expedition under way, the
player puts the phone down with the app open: the running job goes on while it can, nothing
else is touched, and a fall ends the run. The summary says how many days the base stood.
Output: one row per day (resources, then each one's share of capacity in %), then summary
lines: level days, buildings, privileges, dungeons, achievements, waves (defence against
strength), share of work time per job, stores full or empty, exploration outcomes, the
longest gap between new goals, and the target table, each row met or missed. With --seeds
above 1 the rows are left out and every figure is a median with its [range].)");

    // CLI11 reports a request for help by throwing too, so this handler serves both `--help` and
    // real mistakes.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        std::ostringstream usage;
        std::ostringstream problem;
        // exit() writes help to its first stream and error messages to its second, which keeps
        // help on `out` and complaints on `err`. Its return value is zero for help and nonzero for
        // a parse error.
        const int code = app.exit(e, usage, problem);
        out << usage.str();
        err << problem.str();
        // CLI11's own codes are no contract: help is success, anything else bad usage.
        return code == 0 ? kExitOk : kExitUsage;
    }

    // A subcommand converts to true when it was named on the command line.
    if (*runCmd) {
        if (script == "-") {
            return RunScript(run, in, out);
        }
        // Binary mode passes the bytes on unchanged, so on Windows a carriage return before a line
        // break is still there when the script is read.
        std::ifstream file(script, std::ios::binary);
        if (!file) {
            // Follows the `error <line>: <reason>` form of script output, with 0 because no script
            // line has been read yet. Escaping keeps the item on one line and doubles backslashes,
            // so the path a\b prints as a\\b.
            out << "error 0: " << EscapeLine("cannot read the script \"" + script + "\"") << '\n';
            return kExitUsage;
        }
        return RunScript(run, file, out);
    }
    if (*validateCmd) {
        return RunValidate(validateFolder, out);
    }
    return RunBalance(balance, out);
}

}  // namespace kelpmoor::tools

#include "tools/cli/CliApp.h"

#include "tools/cli/BalanceCommand.h"
#include "tools/cli/ContentLoader.h"
#include "tools/cli/OutputText.h"
#include "tools/cli/ScriptSession.h"
#include "tools/cli/ValidateCommand.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <sstream>

namespace kelpmoor::tools {

int RunCli(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
    CLI::App app{"kelpmoor-cli: drive the game headless, check content, simulate balance"};
    app.require_subcommand(1);

    RunOptions run;
    run.contentFolder = DefaultContentFolder();
    std::string script = "-";
    auto* runCmd = app.add_subcommand("run", "Run commands from a script file or - (stdin)");
    runCmd->add_option("--config", run.contentFolder, "Streaming-assets folder with config/");
    runCmd->add_option("--data", run.dataFolder, "Persistent-data folder holding save.json");
    runCmd->add_option("--seed", run.seed, "Seed of the random source");
    runCmd->add_option("--clock", run.clockUnixSeconds, "Starting Unix time of the clock");
    runCmd->add_option("script", script, "Script file, or - for standard input");
    runCmd->footer(R"(Commands, one per line ('#' starts a comment):
  new | load | save | delete
  tick S | run S [DT] | clock +S | clock =UNIX | rng U1 [U2 ...]
  start JOB | stop JOB | select FUNCTION | fill JOB
  event I | explore DUNGEON | room I | retreat
  quest | offline M | privilege ID | pirate-ack | pirate-reverse | rebirth | damage N
  buff auto|output|exp | query NAME [ARG ...] | state
Output, one item per line: feedback, gained, built, achievement, granted, result, value,
state, ok, error <line>: <reason>. Line breaks print as \n and backslashes as \\.
Exit status 2 when any line failed, else 0.)");

    std::string validateFolder = DefaultContentFolder();
    auto* validateCmd = app.add_subcommand("validate", "Load the content and check it");
    validateCmd->add_option("--config", validateFolder, "Streaming-assets folder with config/");

    BalanceOptions balance;
    balance.contentFolder = DefaultContentFolder();
    auto* balanceCmd = app.add_subcommand("balance", "Play automatically and report progress");
    balanceCmd->add_option("--config", balance.contentFolder,
                           "Streaming-assets folder with config/");
    balanceCmd->add_option("--days", balance.days, "In-game days to play")
        ->check(CLI::Range(1, 100000));
    balanceCmd->add_option("--seed", balance.seed, "Seed of the random source");
    balanceCmd->add_option("--policy", balance.policy, "attentive or idle")
        ->check(CLI::IsMember({"attentive", "idle"}));
    balanceCmd->add_option("--csv", balance.csvPath, "Also write the daily rows to this file");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        std::ostringstream usage;
        std::ostringstream problem;
        const int code = app.exit(e, usage, problem);
        out << usage.str();
        err << problem.str();
        return code == 0 ? 0 : 2;
    }

    if (*runCmd) {
        if (script == "-") {
            return RunScript(run, in, out);
        }
        std::ifstream file(script, std::ios::binary);
        if (!file) {
            out << "error 0: " << EscapeLine("cannot read the script \"" + script + "\"") << '\n';
            return 2;
        }
        return RunScript(run, file, out);
    }
    if (*validateCmd) {
        return RunValidate(validateFolder, out);
    }
    return RunBalance(balance, out);
}

}  // namespace kelpmoor::tools

/*
 * Runs the command-line program as a child process and checks what a caller sees: the lines it
 * prints, its exit status and the files it leaves. Many of the tests write a small content set
 * into a TempDir, pass that folder with --config and compare the lines RunCli returns; the others
 * run on the program's default content. Scripts reach the run command as a file or through a
 * here-document on standard input. State passes from one process to the next only through the
 * folder given with --data, and the test of two drivers opens its own pipes because both have to
 * run at once.
 */
#include "CliFixture.h"
#include "CliProcess.h"
#include "kelpmoor/runtime/save/SaveJson.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tools/cli/QueryTable.h"

namespace kelpmoor::testing {
namespace {

using kelpmoor::testing::ReadFile;
using kelpmoor::testing::RunCli;
using kelpmoor::testing::ShellQuote;
using kelpmoor::testing::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(CliExecutable, ValidateReportsCleanContentWithItsRecordCounts) {
    TempDir content;
    kelpmoor::testing::WriteFixtureContent(content);
    const auto result = RunCli("validate --config " + ShellQuote(content.Str()));
    EXPECT_EQ(result.exitStatus, 0);
    // The whole line is matched, zero counts included, so adding a record to the fixture content
    // means changing its count here.
    EXPECT_THAT(result.lines,
                ElementsAre("ok resources=3 functions=3 scenes=1 jobs=3 buildings=1 "
                            "random_events=2 quests=1 achievements=1 privileges=1 "
                            "exploration_dungeons=1 exploration_rooms=0 exploration_events=0"));
}

TEST(CliExecutable, ValidateAcceptsTheConfigFolderItself) {
    TempDir content;
    kelpmoor::testing::WriteFixtureContent(content);
    // The path points at the config folder instead of its parent. Both forms have to find the same
    // files, and the counts are left to the test above.
    const auto result =
        RunCli("validate --config " + ShellQuote((content.Path() / "config").string()));
    EXPECT_EQ(result.exitStatus, 0);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_THAT(result.lines[0], StartsWith("ok "));
}

TEST(CliExecutable, ValidateNamesEachProblemAndExitsWithOne) {
    TempDir content;
    kelpmoor::testing::WriteFixtureContent(content);
    // Replaces the fixture's scenes with one whose functionId, "fish", names no known function.
    // The file still loads, so the failure comes from the content check and not from the parser.
    content.Write("config/scenes.json",
                  R"({"items": [{"id": "shore", "functionId": "fish", "name": "浅滩"}]})");
    const auto result = RunCli("validate --config " + ShellQuote(content.Str()));
    EXPECT_EQ(result.exitStatus, 1);
    ASSERT_FALSE(result.lines.empty());
    // Other records may be reported because of the same change, so the number of lines is left
    // open and each one only has to be a problem line.
    for (const auto& line : result.lines) {
        EXPECT_THAT(line, StartsWith("problem "));
    }
    // A problem line gives the file, the record's id and the path of the field inside the record,
    // in that order.
    EXPECT_THAT(result.lines[0], StartsWith("problem scenes.json shore /functionId: "));
}

TEST(CliExecutable, ValidateExitsWithOneWhenTheContentDoesNotLoad) {
    TempDir content;
    kelpmoor::testing::WriteFixtureContent(content);
    content.Write("config/quests.json", "{ not json");
    const auto result = RunCli("validate --config " + ShellQuote(content.Str()));
    EXPECT_EQ(result.exitStatus, 1);
    // Content that can't be parsed ends the check early: a single "error: " line that names the
    // file, and no "problem" lines.
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_THAT(result.lines[0], StartsWith("error: "));
    EXPECT_THAT(result.lines[0], HasSubstr("quests.json"));
}

TEST(CliExecutable, TheShippedContentPassesTheContentCheck) {
    // Without --config the program uses its default content. Only the start of the line is
    // checked, so that content can grow without breaking this test.
    const auto result = RunCli("validate");
    EXPECT_EQ(result.exitStatus, 0);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_THAT(result.lines[0], StartsWith("ok resources="));
}

TEST(CliExecutable, RunReadsStandardInputAndExitsWithOneAfterAnyError) {
    TempDir content;
    kelpmoor::testing::WriteFixtureContent(content);
    const std::string config = " --config " + ShellQuote(content.Str());
    // The "-" makes standard input the script. Quoting 'EOF' keeps the shell from expanding
    // anything in the script text.
    const auto clean = RunCli("run" + config + " - <<'EOF'\nnew\nquery GetResourceValue food\nEOF");
    EXPECT_EQ(clean.exitStatus, 0);
    EXPECT_THAT(clean.lines, ElementsAre("ok", "value 10"));

    // The bad second line doesn't stop the run: "state" still answers on the third. The status
    // stays 1 even though the last command worked.
    const auto failing = RunCli("run" + config + " - <<'EOF'\nnew\nfly away\nstate\nEOF");
    EXPECT_EQ(failing.exitStatus, 1);
    ASSERT_EQ(failing.lines.size(), 3u);
    EXPECT_EQ(failing.lines[1], "error 2: unknown command \"fly\"");
    EXPECT_THAT(failing.lines[2], StartsWith("state {\"version\":2,"));
}

TEST(CliExecutable, RunWithAMissingScriptIsBadUsage) {
    const auto result = RunCli("run /nonexistent/path.script");
    EXPECT_EQ(result.exitStatus, 2);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_THAT(result.lines[0], StartsWith("error 0: "));
}

TEST(CliExecutable, RunKeepsTheSaveInTheDataFolderBetweenRuns) {
    TempDir content;
    kelpmoor::testing::WriteFixtureContent(content);
    TempDir data;
    const std::string options =
        " --config " + ShellQuote(content.Str()) + " --data " + ShellQuote(data.Str());
    // One work cycle takes 2 seconds and yields 2 wood, so the save holds wood 2, the number the
    // second process has to read back.
    const auto first =
        RunCli("run" + options + " - <<'EOF'\nnew\nstart collect_wood\ntick 2\nsave\nEOF");
    EXPECT_EQ(first.exitStatus, 0);
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "save.json"));
    const auto second =
        RunCli("run" + options + " - <<'EOF'\nload\nquery GetResourceValue wood\nEOF");
    EXPECT_EQ(second.exitStatus, 0);
    EXPECT_THAT(second.lines, ElementsAre("ok", "value 2"));
}

// Two drivers saving in a loop into one data folder: the folder's lock lets one of them save
// at a time (the other says so on every save), and save.json is never torn or empty.
TEST(CliExecutable, TwoDriversSavingIntoOneFolderNeverTearTheSave) {
    TempDir content;
    kelpmoor::testing::WriteFixtureContent(content);
    TempDir data;
    // The running job adds wood as the ticks pass, so successive saves differ in content. Three
    // hundred rounds keep both drivers saving long enough to overlap.
    std::string script = "new\nstart collect_wood\n";
    for (int i = 0; i < 300; ++i) {
        script += "tick 1\nsave\n";
    }
    content.Write("loop.txt", script);
    // The launcher is a command to put in front of the executable. It may be empty, and then no
    // leading space is added.
    const std::string launcher = KELPMOOR_CLI_LAUNCHER;
    const std::string command = (launcher.empty() ? "" : launcher + " ") +
                                ShellQuote(KELPMOOR_CLI_EXECUTABLE) + " run --config " +
                                ShellQuote(content.Str()) + " --data " + ShellQuote(data.Str()) +
                                " " + ShellQuote((content.Path() / "loop.txt").string());
    // Both processes are started before either is waited for, which is what makes their saves
    // compete.
    FILE* first = popen(command.c_str(), "r");
    FILE* second = popen(command.c_str(), "r");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::vector<std::string> outputs(2);
    // Reads the first pipe to its end and then the second. If the second driver fills its pipe it
    // pauses until its turn, and the first doesn't depend on it, so both finish. A separate thread
    // lets the reader below start meanwhile.
    std::thread drain([&] {
        for (int k = 0; k < 2; ++k) {
            std::array<char, 4096> buffer{};
            size_t n = 0;
            while ((n = fread(buffer.data(), 1, buffer.size(), k == 0 ? first : second)) > 0) {
                outputs[k].append(buffer.data(), n);
            }
        }
    });
    std::atomic<bool> running{true};
    int reads = 0;
    int torn = 0;
    std::thread reader([&] {
        while (running) {
            std::error_code ec;
            // Before the first save there is no file, and that must not count as a torn one. The
            // error_code overload matters because an exception leaving a thread's function would
            // end the whole test program.
            if (!std::filesystem::exists(data.Path() / "save.json", ec)) {
                continue;
            }
            const std::string text = kelpmoor::testing::ReadFile(data.Path() / "save.json");
            // Counted so that the test can't pass without having read a single save; see the check
            // that reads is above 0.
            ++reads;
            kelpmoor::runtime::services::SaveData parsed;
            // A damaged save can show up as a false return or as an exception, and both count as
            // torn.
            try {
                if (!kelpmoor::runtime::services::ReadSaveJson(text, parsed)) {
                    ++torn;
                }
            } catch (const std::exception&) {
                ++torn;
            }
        }
    });
    // The drain thread must be done with the streams before pclose closes them. pclose then waits
    // for each process to exit.
    drain.join();
    const int firstStatus = pclose(first);
    const int secondStatus = pclose(second);
    // Cleared only after both drivers have exited, so the reader watches throughout their saving.
    // torn and reads are plain ints and may be read here only after the join.
    running = false;
    reader.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 0);
    int refused = 0;
    for (const auto& out : outputs) {
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            // Tested first, so that a refused save isn't held to the rule below that no line may
            // start with "error".
            if (line.find("is in use by another Kelpmoor") != std::string::npos) {
                ++refused;
            } else {
                EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;
            }
        }
    }
    // Unless one finished before the other started, the second was refused.
    EXPECT_TRUE(refused > 0 || (WEXITSTATUS(firstStatus) == 0 && WEXITSTATUS(secondStatus) == 0));
}

TEST(CliExecutable, TheSeedDecidesDrawsThatNoQueuedValueCovers) {
    TempDir content;
    kelpmoor::testing::WriteFixtureContent(content);
    // Twenty events, each picked by the seeded generator; the same seed repeats them.
    std::string script = "new\n";
    // Each round lets 91 seconds pass so that an event comes up, then answers it with option 0.
    for (int i = 0; i < 20; ++i) {
        script += "tick 91\nevent 0\n";
    }
    // The script ends in a line break, which puts the closing EOF on a line of its own as the
    // shell requires.
    auto run = [&](const char* seed) {
        return RunCli("run --config " + ShellQuote(content.Str()) + " --seed " + seed +
                      " - <<'EOF'\n" + script + "EOF");
    };
    const auto a = run("7");
    const auto b = run("7");
    const auto c = run("8");
    EXPECT_EQ(a.exitStatus, 0);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_NE(a.lines, c.lines);
}

TEST(CliExecutable, TheDemoScriptOfScriptsPlayRunsCleanly) {
    const auto result = RunCli("run " + ShellQuote(KELPMOOR_DEMO_SCRIPT));
    EXPECT_EQ(result.exitStatus, 0);
    ASSERT_FALSE(result.lines.empty());
    // Only the first and last lines are fixed, so the middle of the demo script can change as long
    // as no command fails.
    EXPECT_EQ(result.lines.front(), "ok");
    EXPECT_THAT(result.lines.back(), StartsWith("state {"));
}

TEST(CliExecutable, BalancePrintsOneRowPerDayAndASummary) {
    TempDir out;
    const auto csv = out.Path() / "rows.csv";
    // Three days give a header, rows for days 2, 3 and 4 (each named by the day reached), then the
    // summary from index 4 on. Without --policy the attentive one plays.
    const auto result = RunCli("balance --days 3 --seed 5 --csv " + ShellQuote(csv.string()));
    EXPECT_EQ(result.exitStatus, 0);
    ASSERT_GE(result.lines.size(), 4u);
    EXPECT_THAT(result.lines[0], StartsWith("day level hp population defense wood "));
    EXPECT_THAT(result.lines[1], StartsWith("2 "));
    EXPECT_THAT(result.lines[3], StartsWith("4 "));
    EXPECT_THAT(result.lines[4], StartsWith("summary policy attentive seed 5 days 3 of 3"));
    const std::string text = ReadFile(csv);
    EXPECT_THAT(text, StartsWith("day,level,hp,population,defense,wood,"));
    // The CSV file holds the header and three rows, but no summary lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    // The same seed plays the same game.
    const auto again = RunCli("balance --days 3 --seed 5");
    // This run leaves out --csv, so equal lines also show that writing the file doesn't change
    // what is printed.
    EXPECT_EQ(again.lines, result.lines);
}

TEST(CliExecutable, BalanceIdlePolicyEndsWhenTheSurvivorFalls) {
    // One food job (the first by name) and nothing else: the water runs out after the safe day,
    // and each day without it costs 80 HP.
    TempDir content;
    kelpmoor::testing::WriteFixtureContent(content);
    const auto result =
        RunCli("balance --days 60 --policy idle --config " + ShellQuote(content.Str()));
    EXPECT_EQ(result.exitStatus, 0);
    // Header, four rows, then 34 summary lines (no pirate wave comes this early).
    ASSERT_EQ(result.lines.size(), 39u);
    // HP goes from 100 to 20 on day 4, and the next loss of 80 stops at 0 on day 5.
    EXPECT_THAT(result.lines[3], StartsWith("4 1 20/100 1 0 "));
    EXPECT_THAT(result.lines[4], StartsWith("5 1 0/100 1 0 "));
    // The game ends after 4 of the 60 days asked for. That is a result, not a failure, so the exit
    // status is still 0.
    EXPECT_EQ(result.lines[5], "summary policy idle seed 1 days 4 of 60");
    EXPECT_EQ(result.lines[7], "summary falls 1 (stayed down on day 5)");
    EXPECT_EQ(result.lines[10], "summary jobs-never-used collect_wood");
    EXPECT_EQ(result.lines[11], "summary buildings-never-built hut");
}

TEST(CliExecutable, BalanceAttentivePolicyKeepsTheSurvivorFedAndBuilds) {
    // The inline content plus a water job: enough to live on, a hut to build, a dungeon.
    TempDir content;
    kelpmoor::testing::WriteFixtureContent(content);
    // Replaces the fixture's jobs. The hut costs 4 wood, two cycles of collect_wood at 2 each, and
    // its job has no scene. In the raw string a\\b is JSON for a single backslash.
    content.Write("config/jobs.json", R"({"items": [
        {"id": "collect_wood", "functionId": "salvage", "sceneId": "shore", "name": "打捞木头",
         "intervalSeconds": 2, "unlockLevel": 1, "output": [{"resourceId": "wood", "amount": 2}],
         "baseExpReward": 1},
        {"id": "odd_job", "functionId": "salvage", "sceneId": "shore", "name": "a\\b",
         "intervalSeconds": 6, "unlockLevel": 1, "output": [{"resourceId": "food", "amount": 1}]},
        {"id": "collect_rain", "functionId": "salvage", "sceneId": "shore", "name": "接雨水",
         "intervalSeconds": 2, "unlockLevel": 1, "output": [{"resourceId": "water", "amount": 2}]},
        {"id": "build_hut", "functionId": "expand", "name": "建造小屋", "intervalSeconds": 2,
         "unlockLevel": 1, "input": [{"resourceId": "wood", "amount": 4}], "baseExpReward": 5,
         "isConstruction": true}]})");
    const auto result = RunCli("balance --days 10 --config " + ShellQuote(content.Str()));
    EXPECT_EQ(result.exitStatus, 0);
    // Returns the rest of the first line that starts with the prefix. An absent line yields
    // "(missing)", so a failed comparison shows what went wrong.
    auto summary = [&](const std::string& prefix) {
        for (const auto& line : result.lines) {
            if (line.rfind(prefix, 0) == 0) {
                return line.substr(prefix.size());
            }
        }
        return std::string("(missing)");
    };
    EXPECT_EQ(summary("summary policy attentive seed 1 days "), "10 of 10");
    EXPECT_EQ(summary("summary falls "), "0");
    // A "-" stands for an empty list: no building was left unbuilt and, below, no job unused.
    EXPECT_EQ(summary("summary buildings-never-built "), "-");
    EXPECT_EQ(summary("summary jobs-never-used "), "-");
    EXPECT_THAT(summary("summary expeditions completed "), ::testing::Not(StartsWith("0 ")));
}

// 0 ok, 1 the work failed, 2 bad usage; CLI11's own codes (105, 106, 109...) never show.
TEST(CliExecutable, BadUsageExitsWithTwoAndHelpWithZero) {
    struct Case {
        const char* arguments;
        int exitStatus;
    };
    // Covers an unknown policy, a number out of range, a word that is no number, an unknown
    // option, an unknown command, no command at all and one argument too many.
    for (const Case& c :
         {Case{"balance --policy lazy", 2}, Case{"balance --days 0", 2},
          Case{"balance --days x", 2}, Case{"validate --bogus", 2}, Case{"fly", 2}, Case{"", 2},
          Case{"run a.script b.script", 2}, Case{"--help", 0}, Case{"run --help", 0}}) {
        SCOPED_TRACE(c.arguments);
        // The usage messages on standard error are dropped, as only the status matters here.
        const auto result = RunCli(std::string(c.arguments) + " 2>/dev/null");
        EXPECT_EQ(result.exitStatus, c.exitStatus);
    }
}

TEST(CliExecutable, HelpExplainsTheScriptCommandsAndListsTheQueries) {
    const auto run = RunCli("run --help");
    ASSERT_EQ(run.exitStatus, 0);
    std::string text;
    for (const auto& line : run.lines) {
        // The lines are joined again so that the query list, which spans several of them, can be
        // cut out as one piece.
        text += line + "\n";
    }
    EXPECT_THAT(text, HasSubstr("tick S          one frame of S seconds: each job completes at "
                                "most six work cycles in it"));
    EXPECT_THAT(text, HasSubstr("run S [DT]      S seconds played in frames of DT seconds"));
    EXPECT_THAT(text, HasSubstr("offline M       claim the pending offline reward M times over"));
    // Every query name, as a word of the list that follows "Queries:".
    const size_t list = text.find("Queries:\n");
    ASSERT_NE(list, std::string::npos);
    // The 9 skips "Queries:" and its line break, and the list ends where "Output," begins.
    // Splitting on white space makes the wrapping of the list irrelevant.
    std::istringstream words(text.substr(list + 9, text.find("Output,", list) - list - 9));
    std::set<std::string> listed{std::istream_iterator<std::string>(words), {}};
    for (const std::string& name : kelpmoor::tools::QueryNames()) {
        EXPECT_EQ(listed.count(name), 1u) << name;
    }
    // The loop shows that no name is missing from the help; equal sizes show that the help lists
    // no name the table lacks.
    EXPECT_EQ(listed.size(), kelpmoor::tools::QueryNames().size());
    EXPECT_THAT(text, HasSubstr("Exit status: 0 when everything worked, 1 when the work failed"));
    const auto top = RunCli("--help");
    ASSERT_EQ(top.exitStatus, 0);
    // The top-level help has to point to the run command's own help, where the script commands are
    // explained.
    EXPECT_THAT(top.lines, ::testing::Contains(HasSubstr("kelpmoor-cli run --help")));
}

}  // namespace

}  // namespace kelpmoor::testing

/*
 * Starts the built game as a separate process and judges it from outside: by its exit status, its
 * console text and the files it leaves in a temporary data folder. RunGame goes through a shell
 * and returns a RunResult; the signal test forks instead, because it needs the process id.
 * Switches of the form "@FRAME" fix when taps, app events, clock jumps and UI dumps happen, so a
 * test reads as a timeline of frames. The dumps and saves are then loaded with ReadJson and
 * searched by node path. The exit statuses checked are 0 for a run that worked, 1 for one that
 * failed and 2 for arguments or tapped nodes that were refused.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/config/NewGame.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "platform/Clock.h"
#include "platform/DataFolderLock.h"
#include "platform/Random.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

namespace fs = std::filesystem;

// The build passes its output folder in as a macro, so the tests run the executable of their own
// build tree and not an installed one.
const fs::path kGame = fs::path(KELPMOOR_BINARY_DIR) / "src/app/kelpmoor";

// exitCode stays -1 when the shell could not be started or was itself ended by a signal, which no
// expected status equals.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Both strings are pasted unquoted into a shell command: the shell splits them at spaces, so a
// path in them must contain neither spaces nor shell characters. The environment takes NAME=value
// words for env; left empty, env just runs the game with the inherited environment.
RunResult RunGame(const std::string& arguments, const std::string& environment = "") {
    RunResult result;
    // popen reads standard output alone, so standard error is merged into it; otherwise messages
    // written there would be missing from result.output.
    const std::string command =
        "env " + environment + " " + kGame.string() + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    // Read up to end of file before pclose: closing the pipe earlier would lose output and could
    // end a game that is still writing with SIGPIPE.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        result.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512 and
    // WEXITSTATUS turns it back into 2. If the shell stays as the game's parent, a game killed by
    // a signal shows up as 128 plus the signal number.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Skipping in SetUp keeps the test body from running, so a build without the game reports skipped
// tests instead of a failure in each of them.
class HeadlessRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kGame)) {
            GTEST_SKIP() << "the game executable is not built: " << kGame;
        }
    }
};

TEST_F(HeadlessRun, PassesTheGateEntersTheMainSceneAndSavesOnTheWayOut) {
    TempDir data;
    const fs::path shot = data.Path() / "main.png";
    // The start-up summary is a developer note: on the console only at the debug level.
    const RunResult run = RunGame("--headless --frames 40 --data " + data.Str() + " --screenshot " +
                                      shot.string() + " --tap 270,600@30",
                                  "KELPMOOR_LOG=debug");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Kelpmoor 骨架已启动"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(data.Path() / "save.json"));
    ASSERT_TRUE(fs::exists(shot));
    // A lower bound on the size rules out an empty or barely started image file; the picture
    // itself is not compared.
    EXPECT_GT(fs::file_size(shot), 1000u);
}

TEST_F(HeadlessRun, TheConsoleCarriesNoDeveloperNotes) {
    TempDir data;
    const RunResult run = RunGame("--headless --frames 40 --tap 270,600@30 --data " + data.Str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Without this check a run stuck before the main scene would pass, since the notes looked for
    // below would have had no chance to be printed.
    ASSERT_TRUE(fs::exists(data.Path() / "save.json")) << "the main scene was not reached";
    for (const char* note :
         {"Kelpmoor 骨架已启动", "Main HUD 原型已构建", "[IntroStory] Show intro"}) {
        EXPECT_EQ(run.output.find(note), std::string::npos) << note << "\n" << run.output;
    }
}

// A second game on a data folder that a running game holds says so and exits before it reads
// or writes anything there.
TEST_F(HeadlessRun, ASecondGameOnTheSameDataFolderSaysSoAndExits) {
    TempDir data;
    std::string error;
    // This process plays the part of the running game: it takes the lock before the child starts
    // and holds it until Release.
    platform::DataFolderLock running;
    ASSERT_TRUE(running.Acquire(data.Path(), error)) << error;
    const RunResult run = RunGame("--headless --frames 40 --tap 270,600@30 --data " + data.Str());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("is in use by another Kelpmoor; close it first"), std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(data.Path() / "save.json"));

    // The same command on the same folder now has to succeed, which shows that the lock alone
    // caused the refusal and not the arguments or the folder.
    running.Release();
    const RunResult alone = RunGame("--headless --frames 40 --tap 270,600@30 --data " + data.Str());
    EXPECT_EQ(alone.exitCode, 0) << alone.output;
    EXPECT_TRUE(fs::exists(data.Path() / "save.json"));
}

TEST_F(HeadlessRun, AFailedStartUpExitsNonZeroWithTheReason) {
    TempDir data;
    // An empty folder given as the streaming assets makes the content load fail, and the reason
    // printed must name a file that could not be had.
    TempDir noContent;
    const RunResult run = RunGame("--headless --frames 10 --no-gate --streaming-assets " +
                                  noContent.Str() + " --data " + data.Str());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("kelpmoor: start-up failed: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("resources.json"), std::string::npos) << run.output;
}

TEST_F(HeadlessRun, ARefusedGateStaysOnTheGateScreen) {
    TempDir data;
    // A refused player is not a failed run: the game plays out its 30 frames on the gate and exits
    // 0. With the main scene not loaded there is no save either.
    const RunResult run =
        RunGame("--headless --frames 30 --compliance-code 1100 --data " + data.Str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[TapTap] Player did not pass login/compliance gate; main scene will "
                              "not load."),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Kelpmoor 骨架已启动"), std::string::npos);
    EXPECT_FALSE(fs::exists(data.Path() / "save.json"));
}

// Each case checks the status and a piece of the message, so a refusal for some other reason does
// not pass. Frames count from 1, which makes "@0" an error, and a dump at frame 4 of a 3-frame run
// is refused as well.
TEST_F(HeadlessRun, BadArgumentsAreRefusedWithTheirForm) {
    struct Case {
        const char* arguments;
        const char* message;
    };
    for (const Case& c :
         {Case{"--headless --tap 10,20", "--tap expects X,Y@FRAME"},
          Case{"--headless --tap 10,20@0", "--tap expects X,Y@FRAME"},
          Case{"--headless --size 540", "--size expects WxH"}, Case{"--bench", "need --headless"},
          // CLI11's own refusals exit 2 as well, not with its codes.
          Case{"--headless --frames 0", "--frames"}, Case{"--bogus", "--bogus"},
          Case{"--author nothing", "--author"},
          Case{"--prefab Prefabs/Samples/LayoutShowcase --bogus", "--bogus"},
          Case{"--dump-ui ui.json", "need --headless"},
          Case{"--headless --dump-ui ui.json@0", "--dump-ui expects FILE"},
          Case{"--headless --frames 3 --dump-ui ui.json@4", "after the last frame"},
          Case{"--headless --tap-node TopBar", "--tap-node expects PATH@FRAME"},
          Case{"--headless --tap-node @3", "--tap-node expects PATH@FRAME"},
          Case{"--headless --safe-area top", "--safe-area expects"},
          Case{"--headless --safe-area 0,0,-5,10", "--safe-area expects"},
          Case{"--renderer gpu", "--renderer"},
          Case{"--headless --renderer accelerated", "--renderer accelerated needs a window"},
          Case{"--screenshot shot.png --renderer software", "need --headless or --frames"}}) {
        const RunResult run = RunGame(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                 << run.output;
    }
}

TEST_F(HeadlessRun, HelpExitsWithZeroAndStatesTheExitStatus) {
    // The second form checks that help is still given when the arguments also select the prefab
    // mode.
    for (const char* arguments : {"--help", "--prefab X --help"}) {
        const RunResult run = RunGame(arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.output;
        EXPECT_NE(run.output.find("Exit status: 0 when the run worked, 1 when it failed"),
                  std::string::npos)
            << arguments << "\n"
            << run.output;
    }
}

// With exceptions switched off, an absent or malformed file gives a discarded value. Test
// is_discarded() where that can happen, because looking up a key in a discarded value throws.
nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// Returns the first match in dump order, active or not, or null. The pointer leads into the dump,
// so the dump must outlive it: do not pass a temporary. The suffix may begin inside a name: "Text"
// would also match a path ending in "HpText".
const nlohmann::json* NodeEndingWith(const nlohmann::json& dump, const std::string& suffix) {
    for (const nlohmann::json& node : dump["nodes"]) {
        const std::string path = node["path"];
        // The length test has to come first: for a shorter path the unsigned subtraction would
        // wrap round and compare would throw std::out_of_range.
        if (path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return &node;
        }
    }
    return nullptr;
}

TEST_F(HeadlessRun, DumpUiListsTheNodesOfTheChosenFramesAndOfTheLast) {
    TempDir data;
    const fs::path gate = data.Path() / "gate.json";
    const fs::path last = data.Path() / "last.json";
    // A dump file with "@1" is written at that frame; one without a frame is written at the last,
    // here frame 40.
    const RunResult run =
        RunGame("--headless --frames 40 --size 540x1170 --safe-area notch --data " + data.Str() +
                " --dump-ui " + gate.string() + "@1 --dump-ui " + last.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json atGate = ReadJson(gate);
    const nlohmann::json atEnd = ReadJson(last);
    ASSERT_FALSE(atGate.is_discarded());
    ASSERT_FALSE(atEnd.is_discarded());
    EXPECT_EQ(atEnd["size"], nlohmann::json::array({540, 1170}));

    // Frame 1 shows the gate's title; by frame 40 the main scene's HUD is up.
    const nlohmann::json* title = NodeEndingWith(atGate, "StartupGateCanvas/Title");
    // The failure message is cut to 2000 characters because a whole dump is long.
    ASSERT_NE(title, nullptr) << atGate.dump(1).substr(0, 2000);
    EXPECT_EQ((*title)["text"], "雾港孤灯");
    EXPECT_TRUE((*title)["active"]);
    // The search ignores the active flag, so null means that the gate's title is gone from the
    // tree and not merely hidden.
    EXPECT_EQ(NodeEndingWith(atEnd, "StartupGateCanvas/Title"), nullptr);
    const nlohmann::json* topBar = NodeEndingWith(atEnd, "MainHudOverlayPrototype/TopBar");
    ASSERT_NE(topBar, nullptr);
    EXPECT_TRUE((*topBar)["active"]);
    // The top bar runs along the top edge of the screen, inside it.
    const nlohmann::json& r = (*topBar)["rect"];
    // The size is asserted before the indexing below, since reading a const json array past its
    // end is undefined behaviour.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_GE(r[0].get<double>(), 0.0);
    EXPECT_GE(r[1].get<double>(), 0.0);
    EXPECT_LT(r[1].get<double>(), 200.0);
    EXPECT_GT(r[2].get<double>(), 400.0);
    // The rectangle is x, y, width, height, so the right edge is r[0] + r[2]: x 20 with width 500
    // ends at 520 and fits the 540 wide screen, x 50 would end at 550 and fail.
    EXPECT_LE(r[0].get<double>() + r[2].get<double>(), 540.0);
    const nlohmann::json* hp = NodeEndingWith(atEnd, "HpBar/HpText");
    ASSERT_NE(hp, nullptr);
    EXPECT_TRUE(hp->contains("text"));
}

// The chips of a new game show its starting stock against the real capacities.
TEST_F(HeadlessRun, DumpUiShowsTheAmountsOfANewGameInTheChips) {
    TempDir data;
    const fs::path dump = data.Path() / "hud.json";
    const RunResult run =
        RunGame("--headless --frames 40 --data " + data.Str() + " --dump-ui " + dump.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json ui = ReadJson(dump);
    ASSERT_FALSE(ui.is_discarded());

    // The expected texts are worked out here from the same content files, so a change to the
    // starting stock or the capacities needs no change in this test.
    runtime::services::ConfigRepository config(std::string(KELPMOOR_ASSETS_DIR) +
                                               "/StreamingAssets");
    config.LoadAll();
    auto state = runtime::services::CreateNewGameState(config);
    platform::ManualClock clock;
    platform::SeededRandom random(1);
    runtime::systems::GameplayRuntime gameplay(config, state, clock, random);
    // The json variable called ui does not get in the way: a name in front of :: is looked up
    // among namespaces and types, not variables.
    const auto& ids = ui::presenters::MainHudPresenter::TopResourceIds;
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        // Chip numbers follow the order of TopResourceIds: the resource at index 0 belongs to
        // ResourceChip_0. Reordering that list without the chips fails here.
        const nlohmann::json* text =
            NodeEndingWith(ui, "TopBar/ResourceChip_" + std::to_string(i) + "/Text");
        ASSERT_NE(text, nullptr);
        // Name, a space, then stock and capacity around a slash: 木材 with 24 of 295 reads "木材
        // 24/295".
        const std::string expected = gameplay.GetResourceName(ids[i]) + " " +
                                     std::to_string(gameplay.GetResourceValue(ids[i])) + "/" +
                                     std::to_string(gameplay.GetResourceCapacity(ids[i]));
        EXPECT_EQ((*text)["text"], expected);
    }
    const nlohmann::json* hp = NodeEndingWith(ui, "HpBar/HpText");
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ((*hp)["text"],
              "HP " + std::to_string(state.hp) + " / " + std::to_string(state.maxHp));
}

TEST_F(HeadlessRun, TapNodeNeedsAnActiveNodeAndNamesTheMissingPath) {
    TempDir data;
    const RunResult found = RunGame("--headless --frames 40 --data " + data.Str() +
                                    " --tap-node HUD_UpperArea/EnergyBotton@39");
    EXPECT_EQ(found.exitCode, 0) << found.output;
    // Whether the node exists is known only once the run reaches frame 39, yet the status is 2, as
    // for a badly formed argument.
    const RunResult missing = RunGame("--headless --frames 40 --data " + data.Str() +
                                      " --tap-node HUD_UpperArea/NoSuchButton@39");
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
    EXPECT_NE(missing.output.find("'HUD_UpperArea/NoSuchButton'"), std::string::npos)
        << missing.output;
    // The main scene is not up at frame 1: its nodes cannot be tapped yet.
    const RunResult early = RunGame("--headless --frames 40 --data " + data.Str() +
                                    " --tap-node HUD_UpperArea/EnergyBotton@1");
    EXPECT_EQ(early.exitCode, 2) << early.output;
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

// A save larger than the file size limit fails like a full disk: the game is not killed by
// SIGXFSZ, it says the save failed, and a run whose save on the way out failed exits 1.
TEST_F(HeadlessRun, ASaveOverTheFileSizeLimitFailsAndTheRunExitsOne) {
    TempDir data;
    // ulimit is a shell builtin, so this run needs its own sh and cannot go through RunGame. exec
    // then puts the game in that shell's place with the limit in force. In POSIX blocks of 512
    // bytes, 2 allows files of 1024 bytes; the console output goes to a pipe, which the limit does
    // not touch.
    const std::string command = "sh -c 'ulimit -f 2; exec " + kGame.string() +
                                " --headless --no-gate --frames 200 --data " + data.Str() +
                                "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status) << "\n" << output;
    // This also catches a game killed by the signal when an outer shell reports it as an ordinary
    // exit: SIGXFSZ is 25 on common Linux systems and would show as 153.
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("写入本地存档失败: "), std::string::npos) << output;
    EXPECT_NE(output.find("could not be saved on the way out"), std::string::npos) << output;
}

// Each of the stop signals ends a headless run as a closed window does: saved, exit 0.
TEST_F(HeadlessRun, StopSignalsSaveAndEndTheRun) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir data;
        const fs::path save = data.Path() / "save.json";
        // fork rather than popen, because the signal must go to the game's own process id, which
        // popen does not give.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            // The argument list is variadic, so the null that ends it is cast to a char pointer; a
            // plain 0 could be passed with the wrong size.
            execl(kGame.c_str(), kGame.c_str(), "--headless", "--no-gate", "--frames", "100000000",
                  "--data", data.Str().c_str(), static_cast<char*>(nullptr));
            // Reached only if execl failed. _exit ends the child without running the test's
            // destructors or exit handlers and without flushing stdio buffers copied from the
            // parent.
            _exit(127);
        }
        // A run of this length never ends on its own: whatever fails below, it is ended here.
        struct Reaper {
            pid_t pid;
            // Runs on every way out of the loop body, including the return inside a failed ASSERT.
            // waitpid gives 0 while the child still runs; once it has been reaped the call gives
            // -1, so a process id that may have been reused is not killed. Being declared after
            // the data folder, this is destroyed first, and the game is gone before its folder
            // object is.
            ~Reaper() {
                if (waitpid(pid, nullptr, WNOHANG) == 0) {
                    kill(pid, SIGKILL);
                    waitpid(pid, nullptr, 0);
                }
            }
        } reaper{child};
        // Into the main scene (it autosaves on its first frame), then the signal.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(save) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(fs::exists(save));
        // The first autosave is taken away so that a save found at the end must have been written
        // after this point.
        fs::remove(save);
        ASSERT_EQ(kill(child, signal), 0);
        int status = 0;
        pid_t done = 0;
        const auto stopBy = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // waitpid returns 0 while the game runs, its id once it has ended and -1 on an error;
        // either of the last two ends the wait.
        while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < stopBy) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Still 0 after twenty seconds means the signal did not stop the game. It is killed and
        // reaped here, and FAIL then leaves the test.
        if (done == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the run went on after the signal";
        }
        // A signal left to its default action would end the process by that signal, which
        // WIFEXITED tells apart from a proper exit.
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(fs::exists(save)) << "saved on the way out";
    }
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

// Unlike NodeEndingWith this passes over inactive nodes and nodes without text, and goes on to the
// next match. It returns a copy, so a temporary dump may be passed.
std::string TextOf(const nlohmann::json& dump, const std::string& suffix) {
    for (const auto& node : dump["nodes"]) {
        const std::string path = node["path"];
        // The check for "text" guards the read below: looking up a missing key in a const json
        // object is undefined behaviour.
        if (node["active"] && path.ends_with(suffix) && node.contains("text")) {
            return node["text"];
        }
    }
    return "<none>";
}

// A phone's day: the game goes to the background, two hours pass, it comes back. The time away
// is offered as the offline reward, as a load would, and only once.
TEST_F(HeadlessRun, BackAfterTwoHoursInTheBackgroundOffersTheOfflineRewardOnce) {
    TempDir data;
    const fs::path dump = data.Path() / "ui.json";
    // Shared by both runs on this folder. The tap that skips the intro is added to the first run
    // alone, because a tap on a node that is not active ends the run with 2.
    const std::string play = "--headless --no-gate --frames 400 --data " + data.Str() +
                             " --dump-ui " + dump.string() +
                             " --app-event background@200 --clock-jump 7200@250"
                             " --app-event foreground@300";
    const RunResult run = RunGame(play + " --tap-node HUD_IntroStoryPanel/SkipButton@60");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json ui = ReadJson(dump);
    EXPECT_EQ(TextOf(ui, "OfflineRewardPanel/Dialog/DurationText"), "离线时长：2小时0分钟");
    const nlohmann::json save = ReadJson(data.Path() / "save.json");
    ASSERT_TRUE(save["offlineReward"]["pending"]) << save["offlineReward"];
    const int credited = save["offlineReward"]["elapsedSeconds"];
    // The jump alone gives 7200 seconds; the margin of ten leaves room for time that passes beside
    // it. Anything up to 7209 still reads as 2 hours 0 minutes in the dialog.
    EXPECT_GE(credited, 7200);
    EXPECT_LT(credited, 7210);

    // Loading that game again later counts no second reward over the same time, and a second
    // pause while the first reward waits adds none either.
    const RunResult again = RunGame(play);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(ReadJson(data.Path() / "save.json")["offlineReward"]["elapsedSeconds"], credited);
}

TEST_F(HeadlessRun, AShortTimeInTheBackgroundEarnsNothingAndTerminateSaves) {
    TempDir data;
    const RunResult run =
        RunGame("--headless --no-gate --frames 400 --data " + data.Str() +
                " --tap-node HUD_IntroStoryPanel/SkipButton@60 --app-event background@200"
                " --clock-jump 200@250 --app-event foreground@300 --app-event terminate@320");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json save = ReadJson(data.Path() / "save.json");
    EXPECT_FALSE(save["offlineReward"]["pending"]);
    // The intro is skipped at frame 60, so a true value shows that the file was written after that
    // and is not an earlier save of the new game.
    EXPECT_TRUE(save["introSeen"]) << "saved at terminate, after the intro";
}

// Takes the whole path, not a suffix. A node missing from the dump counts as inactive, so a panel
// that is hidden and one that is not in the tree give the same answer.
bool IsActive(const nlohmann::json& dump, const std::string& path) {
    for (const auto& node : dump["nodes"]) {
        if (node["path"] == path) {
            return node["active"];
        }
    }
    return false;
}

// The phone's back key: it closes the open panel first, then on the main screen asks, and a
// second press within three seconds saves and quits as closing the window does.
TEST_F(HeadlessRun, TheBackKeyClosesThePanelThenAsksThenSavesAndQuits) {
    TempDir data;
    const fs::path open = data.Path() / "open.json";
    const fs::path closed = data.Path() / "closed.json";
    const fs::path asked = data.Path() / "asked.json";
    const std::string start = "--headless --no-gate --frames 400 --data " + data.Str() +
                              " --tap-node HUD_IntroStoryPanel/SkipButton@60";
    // The timeline: settings open at 80, the key at 100 closes them, the one at 120 asks, the one
    // at 150 quits. The last two are 30 frames apart, half a second at 60 frames a second. Each
    // dump falls between two key presses, so it shows the effect of the earlier one.
    const RunResult run = RunGame(start + " --tap-node Nav_设置@80 --dump-ui " + open.string() +
                                  "@99 --app-event back@100 --dump-ui " + closed.string() +
                                  "@110 --app-event back@120 --dump-ui " + asked.string() +
                                  "@130 --app-event back@150");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(IsActive(ReadJson(open), "HudCanvas/HUD_settingsPanel"));
    const nlohmann::json afterFirst = ReadJson(closed);
    EXPECT_FALSE(IsActive(afterFirst, "HudCanvas/HUD_settingsPanel"));
    EXPECT_EQ(TextOf(afterFirst, "StatusBar/StatusText").find("返回键"), std::string::npos)
        << "closing the panel does not ask to quit";
    EXPECT_EQ(TextOf(ReadJson(asked), "StatusBar/StatusText"), "提示: 再按一次返回键保存并退出");
    const nlohmann::json save = ReadJson(data.Path() / "save.json");
    EXPECT_TRUE(save["introSeen"]);
    // Played from the skip at frame 60 to the quit at 150: 1.5 s of the day, not the 5.7 s a
    // run to frame 400 would give.
    EXPECT_LT(save["dayTimer"].get<double>(), 2.0) << "quit at the second press";

    // A second press after the three seconds only asks again.
    TempDir late;
    // From 120 to 320 are 200 frames, about 3.3 seconds, just past the three allowed.
    const RunResult slow = RunGame("--headless --no-gate --frames 400 --data " + late.Str() +
                                   " --tap-node HUD_IntroStoryPanel/SkipButton@60"
                                   " --app-event back@120 --app-event back@320");
    ASSERT_EQ(slow.exitCode, 0) << slow.output;
    // From the skip at 60 to frame 400 are 340 frames, about 5.7 seconds of the day. A quit at
    // frame 320 would have left about 4.3, below the bound of 5.
    EXPECT_GT(ReadJson(late.Path() / "save.json")["dayTimer"].get<double>(), 5.0)
        << "played to the last frame";
}

TEST_F(HeadlessRun, BadLifecycleSwitchesAreUsageErrors) {
    // In turn: an unknown event, an event without a frame, a frame below 1, a jump that is not a
    // number and a jump at frame 0.
    for (const char* bad : {"--app-event sleep@10", "--app-event background", "--app-event back@0",
                            "--clock-jump x@3", "--clock-jump 5@0"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(RunGame(std::string("--headless --frames 5 ") + bad).exitCode, 2);
    }
    // The event is well formed here; what makes it an error is the absent --headless.
    EXPECT_EQ(RunGame("--app-event background@3").exitCode, 2) << "needs --headless";
}

}  // namespace
}  // namespace kelpmoor::testing

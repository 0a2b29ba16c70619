#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kGame = fs::path(KELPMOOR_BINARY_DIR) / "src/app/kelpmoor";

struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult RunGame(const std::string& arguments, const std::string& environment = "") {
    RunResult result;
    const std::string command =
        "env " + environment + " " + kGame.string() + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        result.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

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
    EXPECT_GT(fs::file_size(shot), 1000u);
}

TEST_F(HeadlessRun, TheConsoleCarriesNoDeveloperNotes) {
    TempDir data;
    const RunResult run = RunGame("--headless --frames 40 --tap 270,600@30 --data " + data.Str());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(fs::exists(data.Path() / "save.json")) << "the main scene was not reached";
    for (const char* note :
         {"Kelpmoor 骨架已启动", "Main HUD 原型已构建", "[IntroStory] Show intro"}) {
        EXPECT_EQ(run.output.find(note), std::string::npos) << note << "\n" << run.output;
    }
}

TEST_F(HeadlessRun, AFailedStartUpExitsNonZeroWithTheReason) {
    TempDir data;
    TempDir noContent;
    const RunResult run = RunGame("--headless --frames 10 --no-gate --streaming-assets " +
                                  noContent.Str() + " --data " + data.Str());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("kelpmoor: start-up failed: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("resources.json"), std::string::npos) << run.output;
}

TEST_F(HeadlessRun, ARefusedGateStaysOnTheGateScreen) {
    TempDir data;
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
          Case{"--prefab Prefabs/Samples/LayoutShowcase --bogus", "--bogus"}}) {
        const RunResult run = RunGame(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                 << run.output;
    }
}

TEST_F(HeadlessRun, HelpExitsWithZeroAndStatesTheExitStatus) {
    for (const char* arguments : {"--help", "--prefab X --help"}) {
        const RunResult run = RunGame(arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.output;
        EXPECT_NE(run.output.find("Exit status: 0 when the run worked, 1 when it failed"),
                  std::string::npos)
            << arguments << "\n"
            << run.output;
    }
}

}  // namespace
}  // namespace kelpmoor::testing

// The work loop played through the game executable as a player would, by tapping nodes:
// a job's cycle fills the resource chip, then a dungeon is entered and played floor by floor
// to its way out. Every run replays the same seed from a fresh save, one more choice each time.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "HeadlessGame.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

namespace fs = std::filesystem;

using Node = DumpedNode;

// Runs the game headless from a new game with the taps given; the UI of its last frame.
std::vector<Node> Play(int frames, const std::vector<std::string>& taps, std::string& output) {
    TempDir data;
    return PlayHeadless(data.Path(), frames, taps, output);
}

const Node* Find(const std::vector<Node>& nodes, const std::string& suffix) {
    for (const Node& node : nodes) {
        if (node.active && node.path.size() >= suffix.size() &&
            node.path.compare(node.path.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return &node;
        }
    }
    return nullptr;
}

int WoodInChip(const std::vector<Node>& nodes) {
    const Node* chip = Find(nodes, "TopBar/ResourceChip_0/Text");
    if (!chip) {
        return -1;
    }
    // "木材 20/120"
    const size_t space = chip->text.rfind(' ');
    return std::stoi(chip->text.substr(space + 1));
}

class HeadlessWorkLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kGameExecutable)) {
            GTEST_SKIP() << "the game executable is not built: " << kGameExecutable;
        }
    }
};

TEST_F(HeadlessWorkLoop, AJobFillsTheChipThenADungeonIsPlayedToItsWayOut) {
    std::string output;
    // Frames of 0.05 s. Past the new game's intro, salvage, then its first card; a few seconds
    // later one cycle has paid.
    std::vector<std::string> taps = {"HUD_IntroStoryPanel/SkipButton@2",
                                     "LeftNavigation/Nav_打捞@5", "Content/Card_0@10"};
    const auto before = Play(9, taps, output);
    ASSERT_FALSE(before.empty()) << output;
    const int woodBefore = WoodInChip(before);
    ASSERT_GE(woodBefore, 0);
    const auto working = Play(20, taps, output);
    ASSERT_NE(Find(working, "workBar/workText"), nullptr) << "no job running";
    EXPECT_EQ(Find(working, "Content/Card_0/Footer")->text, "进行中");
    const auto paid = Play(140, taps, output);
    EXPECT_GT(WoodInChip(paid), woodBefore);

    // Explore: the first dungeon card starts a run.
    taps.push_back("LeftNavigation/Nav_探索@141");
    taps.push_back("dungeonListContent/dungeonCard_0@145");
    int frame = 150;
    auto ui = Play(frame, taps, output);
    ASSERT_NE(Find(ui, "explorationRunRoot/currentFloorText"), nullptr) << output;
    EXPECT_EQ(Find(ui, "explorationRunRoot/currentFloorText")->text.rfind("第 1/", 0), 0u);

    // Floor by floor: the way out when it is offered, else any room but an event (its
    // panel is not part of this HUD yet).
    bool tookTheWayOut = false;
    std::vector<std::string> floors;
    for (int step = 0; step < 12 && !tookTheWayOut; ++step) {
        const Node* floorText = Find(ui, "explorationRunRoot/currentFloorText");
        if (!floorText) {
            break;
        }
        floors.push_back(floorText->text);
        int choice = -1;
        for (int i = 0; i < 4; ++i) {
            const Node* icon = Find(ui, fmt::format("roomCard_{}/roomTypeIcon", i));
            if (!icon) {
                continue;
            }
            if (icon->sprite == "room_exit" || icon->sprite == "room_final") {
                choice = i;
                tookTheWayOut = true;
                break;
            }
            if (choice < 0 && icon->sprite != "room_event") {
                choice = i;
            }
        }
        ASSERT_GE(choice, 0) << "no room to choose on " << floorText->text;
        taps.push_back(fmt::format("roomListContent/roomCard_{}@{}", choice, frame + 1));
        frame += 8;
        ui = Play(frame, taps, output);
        ASSERT_FALSE(ui.empty()) << output;
    }
    EXPECT_TRUE(tookTheWayOut) << ::testing::PrintToString(floors);
    EXPECT_GE(floors.size(), 2u);
    // Home again: the dungeon list is back and the run's face is gone.
    EXPECT_NE(Find(ui, "dungeonListContent/dungeonCard_0/dungeonNameText"), nullptr);
    EXPECT_EQ(Find(ui, "explorationRunRoot/currentFloorText"), nullptr);
}

}  // namespace
}  // namespace kelpmoor::testing

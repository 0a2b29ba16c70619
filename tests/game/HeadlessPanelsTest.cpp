// The HUD's video flows played through the game executable by tapping nodes, over the desktop's
// local ad layer: the video is the full-screen overlay, whose countdown runs on the frame clock.
// Each run starts from a save prepared by a first run (its settings panel saves the game) and
// edited to the case.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "HeadlessGame.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

namespace fs = std::filesystem;

// Frames of 0.05 s before the first video is asked for: after the local ad layer's start-up
// (a few real milliseconds in headless runs) and well before the first random event covers
// the HUD.
constexpr int kReady = 100;

using UiNode = DumpedNode;

std::vector<UiNode> Play(const fs::path& data, int frames, const std::vector<std::string>& taps,
                         std::string& output) {
    return PlayHeadless(data, frames, taps, output);
}

const UiNode* Find(const std::vector<UiNode>& nodes, const std::string& suffix) {
    for (const UiNode& node : nodes) {
        if (node.active && node.path.size() >= suffix.size() &&
            node.path.compare(node.path.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return &node;
        }
    }
    return nullptr;
}

std::string TextOf(const std::vector<UiNode>& nodes, const std::string& suffix) {
    const UiNode* node = Find(nodes, suffix);
    return node ? node->text : "<no active " + suffix + ">";
}

class HeadlessPanels : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kGameExecutable)) {
            GTEST_SKIP() << "the game executable is not built: " << kGameExecutable;
        }
    }

    // A save written by the game itself, then edited.
    void PrepareSave(const std::function<void(nlohmann::json&)>& edit) {
        std::string output;
        Play(data.Path(), 12,
             {"HUD_IntroStoryPanel/SkipButton@2", "Nav_设置@5",
              "HUD_settingsPanel/Dialog/saveBtn@8"},
             output);
        const fs::path file = data.Path() / "save.json";
        ASSERT_TRUE(fs::exists(file)) << output;
        nlohmann::json save;
        {
            std::ifstream in(file);
            save = nlohmann::json::parse(in);
        }
        // No pirate wave and no event during these runs: their panels would cover the panels
        // under test.
        save["pirateNextDay"] = 9999;
        save["eventTimer"] = 1.0e6;
        edit(save);
        std::ofstream(file) << save.dump();
    }
    void CopyData(const TempDir& to) const {
        fs::copy_file(data.Path() / "save.json", to.Path() / "save.json",
                      fs::copy_options::overwrite_existing);
    }

    TempDir data;
};

TEST_F(HeadlessPanels, AnOfflineRewardIsClaimedThreeTimesOverAfterAWatchedVideo) {
    PrepareSave([](nlohmann::json& save) {
        // Ten hours away: the reward is the capped three hours', whenever the run starts.
        save["savedAtTicks"] = save["savedAtTicks"].get<int64_t>() - 36000LL * 10'000'000LL;
    });
    std::string output;
    TempDir first;
    CopyData(first);
    const auto before = Play(first.Path(), 5, {}, output);
    ASSERT_FALSE(before.empty()) << output;
    ASSERT_NE(Find(before, "OfflineRewardPanel/Dialog"), nullptr) << "no offline reward shown";
    // Tools: a store far from full, so three times the reward fits.
    std::string amount;
    for (const UiNode& node : before) {
        if (node.active && node.text == "工具" && node.path.ends_with("/NameText")) {
            amount = TextOf(before, node.path.substr(0, node.path.size() - 8) + "AmountText");
        }
    }
    ASSERT_EQ(amount.rfind('+', 0), 0u) << amount;
    const int tools = std::stoi(amount.substr(1));
    const std::string chipBefore = TextOf(before, "TopBar/ResourceChip_9/Text");  // "工具 0/30"
    const int stock = std::stoi(chipBefore.substr(chipBefore.find(' ') + 1));

    // Closed early: no reward, the panel stays with its reason.
    TempDir early;
    CopyData(early);
    auto ui = Play(early.Path(), kReady + 40,
                   {fmt::format("TripleRewardButton@{}", kReady),
                    fmt::format("LocalAdOverlay/Cover/CloseButton@{}", kReady + 10)},
                   output);
    ASSERT_FALSE(ui.empty()) << output;
    EXPECT_NE(Find(ui, "OfflineRewardPanel/Dialog"), nullptr);
    EXPECT_EQ(TextOf(ui, "TripleRewardButton/Text"), "看广告三倍奖励");
    EXPECT_NE(TextOf(ui, "StatusBar/StatusText").find("广告未完成，无法 x3 领取离线奖励。"),
              std::string::npos)
        << TextOf(ui, "StatusBar/StatusText");

    // Watched: the overlay counts down three seconds, then the reward is paid three times.
    TempDir watched;
    CopyData(watched);
    ui = Play(watched.Path(), kReady + 20, {fmt::format("TripleRewardButton@{}", kReady)}, output);
    ASSERT_NE(Find(ui, "LocalAdOverlay/Cover"), nullptr) << output;
    EXPECT_EQ(TextOf(ui, "TripleRewardButton/Text"), "广告播放中…");
    ui = Play(watched.Path(), kReady + 100, {fmt::format("TripleRewardButton@{}", kReady)}, output);
    EXPECT_EQ(Find(ui, "LocalAdOverlay/Cover"), nullptr);
    EXPECT_EQ(Find(ui, "OfflineRewardPanel/Dialog"), nullptr);
    const std::string chip = TextOf(ui, "TopBar/ResourceChip_9/Text");
    EXPECT_EQ(chip.rfind("工具 " + std::to_string(stock + 3 * tools) + "/", 0), 0u)
        << chip << " from " << chipBefore << " and " << amount;
}

TEST_F(HeadlessPanels, AFallenShelterIsRevivedByAVideoAndABuffIsBought) {
    PrepareSave([](nlohmann::json& save) {
        save["dead"] = true;
        save["hp"] = 0;
    });
    std::string output;
    auto ui = Play(data.Path(), 5, {}, output);
    ASSERT_NE(Find(ui, "FailedPanel/Dialog"), nullptr) << output;
    TempDir run;
    CopyData(run);
    ui = Play(run.Path(), kReady + 110,
              {fmt::format("ReviveAdButton@{}", kReady),
               // The limiter's cooldown is a minute of the frame clock.
               fmt::format("EnergyBotton@{}", kReady + 100),
               fmt::format("adsCard_1/adsBottom@{}", kReady + 102)},
              output);
    ASSERT_FALSE(ui.empty()) << output;
    EXPECT_EQ(Find(ui, "FailedPanel/Dialog"), nullptr) << "still fallen";
    // Right after a video the next one is refused (cooldown, or no video loaded yet).
    EXPECT_EQ(TextOf(ui, "adsCard_1/statusText"), "状态：未激活");
    EXPECT_EQ(TextOf(ui, "StatusBar/StatusText").rfind("提示: ", 0), 0u)
        << TextOf(ui, "StatusBar/StatusText");

    // A buff bought on a standing shelter, a minute of the frame clock after start-up.
    TempDir buff;
    CopyData(buff);
    {
        nlohmann::json save;
        {
            std::ifstream in(buff.Path() / "save.json");
            save = nlohmann::json::parse(in);
        }
        save["dead"] = false;
        save["hp"] = 100;
        std::ofstream(buff.Path() / "save.json") << save.dump();
    }
    ui = Play(
        buff.Path(), kReady + 100,
        {fmt::format("EnergyBotton@{}", kReady), fmt::format("adsCard_1/adsBottom@{}", kReady + 2)},
        output);
    ASSERT_FALSE(ui.empty()) << output;
    EXPECT_EQ(TextOf(ui, "adsCard_1/statusText"), "状态：已激活");
    EXPECT_EQ(TextOf(ui, "adsCard_1/timeStatusText").rfind("剩余时间：", 0), 0u);
}

}  // namespace
}  // namespace kelpmoor::testing

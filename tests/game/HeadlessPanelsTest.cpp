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
#include <map>
#include <optional>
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

    // A save written by the game itself, then edited. No pirate wave and no event during these
    // runs: their panels would cover the panels under test.
    void PrepareSave(const std::function<void(nlohmann::json&)>& edit) {
        std::string output;
        ASSERT_TRUE(testing::PrepareSave(data.Path(), edit, output)) << output;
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

// One save played on through every video flow of the HUD, as a player would: the offline reward
// claimed three times over, a dangerous dive that fells the shelter and a revive, a job whose
// materials are missing filled by video, a privilege activated and a buff bought. The frames
// are a quarter second, so the limiter's minute between videos passes in 240 frames.
TEST_F(HeadlessPanels, OneRunClaimsFillsFallsRevivesActivatesAPrivilegeAndBuysABuff) {
    PrepareSave([](nlohmann::json& save) {
        // A short time away: the reward is small, so the shelter still lacks wood afterwards.
        save["savedAtTicks"] = save["savedAtTicks"].get<int64_t>() - 900LL * 10'000'000LL;
        save["baseLevel"] = 8;
        save["hp"] = 2;
        for (auto& level : save["functionLevels"]) {
            if (level["key"] == "salvage") {
                level["value"] = 8;
            }
        }
        // The beacon opens the deep-sea salvage scene.
        save["buildings"] = nlohmann::json::array({{{"key", "build_beacon"}, {"value", true}}});
        for (auto& resource : save["resources"]) {
            if (resource["key"] == "wood" || resource["key"] == "plastic" ||
                resource["key"] == "rope") {
                resource["value"] = 0;
            }
        }
    });
    HeadlessRun run;
    run.dt = 0.25f;
    run.frames = 1230;
    run.taps = {"TripleRewardButton@100",
                // The dive's danger, on 2 HP, fells the shelter when the dive ends.
                "SceneTab_2@350", "Card_0@352", "ReviveAdButton@400",
                // Building the shelter needs 40 wood.
                "Nav_扩建@660", "Card_0@662", "HUD_ResourceShortagePanel/Dialog/FillButton@664",
                "Nav_特权@930", "privilegeCard01/ActivateButton@932",
                "PrivilegePanel/Dialog/closeButton@960", "EnergyBotton@1200",
                "adsCard_1/adsBottom@1202"};
    run.dumpFrames = {5, 106, 130, 360, 390, 430, 663, 700, 934, 958, 1204, 1230};
    std::map<int, std::vector<UiNode>> ui;
    std::string output;
    ASSERT_TRUE(PlayHeadlessRun(data.Path(), run, ui, output)) << output;
    const auto chip = [&](int frame) { return TextOf(ui[frame], "TopBar/ResourceChip_0/Text"); };
    const auto stock = [&](int frame) {
        const std::string text = chip(frame);  // "木材 24/295"
        return std::stoi(text.substr(text.find(' ') + 1));
    };
    const auto shown = [&](int frame, const std::string& suffix) {
        return Find(ui[frame], suffix) != nullptr;
    };

    // The offline reward, its wood, and the video for three times as much.
    ASSERT_TRUE(shown(5, "OfflineRewardPanel/Dialog")) << "no offline reward";
    // A quarter of an hour is far from the cap: no mark of it.
    EXPECT_EQ(TextOf(ui[5], "OfflineRewardPanel/Dialog/CapText"), "");
    std::string wood;
    for (const UiNode& node : ui[5]) {
        if (node.active && node.text == "木材" && node.path.ends_with("/NameText")) {
            wood = TextOf(ui[5], node.path.substr(0, node.path.size() - 8) + "AmountText");
        }
    }
    ASSERT_EQ(wood.rfind('+', 0), 0u) << wood;
    const int reward = std::stoi(wood.substr(1));
    EXPECT_EQ(stock(5), 0);
    EXPECT_TRUE(shown(106, "LocalAdOverlay/Cover"));
    EXPECT_EQ(TextOf(ui[106], "TripleRewardButton/Text"), "广告播放中…");
    EXPECT_FALSE(shown(130, "OfflineRewardPanel/Dialog"));
    EXPECT_EQ(stock(130), 3 * reward) << chip(130);
    ASSERT_LT(3 * reward, 40) << "the reward covers the shelter's wood";

    // The dive runs, the shelter falls, a watched video revives it.
    EXPECT_EQ(TextOf(ui[360], "Card_0/Header"), "深海打捞");
    EXPECT_TRUE(shown(390, "FailedPanel/Dialog"));
    EXPECT_EQ(TextOf(ui[390], "HpBar/HpText").rfind("HP 0 /", 0), 0u)
        << TextOf(ui[390], "HpBar/HpText");
    EXPECT_FALSE(shown(430, "FailedPanel/Dialog"));
    EXPECT_EQ(TextOf(ui[430], "HpBar/HpText").rfind("HP 0 /", 0), std::string::npos);

    // The shelter's card without its wood offers the fill; the video fills every store and
    // starts the build, which is done by the next look.
    EXPECT_TRUE(shown(663, "HUD_ResourceShortagePanel/Dialog"));
    EXPECT_EQ(TextOf(ui[663], "Card_0/Header"), "建造庇护所");
    EXPECT_FALSE(shown(700, "HUD_ResourceShortagePanel/Dialog"));
    EXPECT_GT(stock(700), 3 * reward) << chip(700);
    std::string built = "<no shelter card>";
    for (const UiNode& node : ui[700]) {
        if (node.active && node.path.ends_with("/Header") && node.text == "建造庇护所") {
            built = TextOf(ui[700], node.path.substr(0, node.path.size() - 6) + "Footer");
        }
    }
    EXPECT_EQ(built, "已建成");

    // A privilege unlocked at level 3, activated by video.
    EXPECT_TRUE(shown(934, "LocalAdOverlay/Cover"));
    EXPECT_EQ(TextOf(ui[934], "privilegeCard01/ActivateButton/Text"), "广告播放中…");
    const std::string count = TextOf(ui[934], "PrivilegePanel/Dialog/CountText");
    EXPECT_EQ(count.rfind("0/", 0), 0u) << count;
    EXPECT_EQ(TextOf(ui[958], "privilegeCard01/StatusText"), "已激活");
    EXPECT_EQ(TextOf(ui[958], "PrivilegePanel/Dialog/CountText"), "1" + count.substr(1));
    EXPECT_TRUE(count.ends_with("已激活 | 基地Lv.8")) << count;

    // The output buff, bought by video.
    EXPECT_TRUE(shown(1204, "LocalAdOverlay/Cover"));
    EXPECT_EQ(TextOf(ui[1204], "adsCard_1/statusText"), "状态：未激活");
    EXPECT_EQ(TextOf(ui[1230], "adsCard_1/statusText"), "状态：已激活");
    EXPECT_EQ(TextOf(ui[1230], "adsCard_1/timeStatusText").rfind("剩余时间：", 0), 0u);
}

TEST_F(HeadlessPanels, APrivilegeVideoClosedEarlyActivatesNothingAndTheNextIsRefusedWithWhy) {
    PrepareSave([](nlohmann::json& save) { save["baseLevel"] = 3; });
    HeadlessRun run;
    run.frames = kReady + 30;
    run.taps = {fmt::format("Nav_特权@{}", kReady - 2),
                fmt::format("privilegeCard01/ActivateButton@{}", kReady),
                fmt::format("LocalAdOverlay/Cover/CloseButton@{}", kReady + 10),
                // Inside the limiter's minute.
                fmt::format("privilegeCard01/ActivateButton@{}", kReady + 20)};
    run.dumpFrames = {kReady + 5, kReady + 15, kReady + 25};
    std::map<int, std::vector<UiNode>> ui;
    std::string output;
    ASSERT_TRUE(PlayHeadlessRun(data.Path(), run, ui, output)) << output;
    const auto& playing = ui[kReady + 5];
    EXPECT_NE(Find(playing, "LocalAdOverlay/Cover"), nullptr);
    EXPECT_EQ(TextOf(playing, "privilegeCard01/ActivateButton/Text"), "广告播放中…");

    const auto& closed = ui[kReady + 15];
    EXPECT_EQ(Find(closed, "LocalAdOverlay/Cover"), nullptr);
    EXPECT_EQ(TextOf(closed, "StatusBar/StatusText"), "提示: 广告未完成，特权未激活。");
    EXPECT_EQ(TextOf(closed, "privilegeCard01/ActivateButton/Text"), "解锁");
    EXPECT_EQ(Find(closed, "privilegeCard01/StatusText"), nullptr);

    const auto& refused = ui[kReady + 25];
    EXPECT_EQ(Find(refused, "LocalAdOverlay/Cover"), nullptr);
    const std::string status = TextOf(refused, "StatusBar/StatusText");
    EXPECT_EQ(status.rfind("提示: 广告冷却中", 0), 0u) << status;
    const std::string tip = TextOf(refused, "HUD_TipPopup/PopupRoot/MessageText");
    EXPECT_NE(tip.find("广告冷却中"), std::string::npos) << tip;
    EXPECT_EQ(TextOf(refused, "privilegeCard01/ActivateButton/Text"), "解锁");
    EXPECT_EQ(Find(refused, "privilegeCard01/StatusText"), nullptr);
}

// The volumes live in the preferences file of the data folder: set in one run of the game, they
// are what the panel shows in the next.
TEST_F(HeadlessPanels, VolumesSetInTheSettingsPanelSurviveARestartOfTheGame) {
    PrepareSave([](nlohmann::json&) {});
    const auto open = [&](bool keepPreferences, std::vector<std::string> pixelTaps,
                          std::vector<UiNode>& ui) {
        HeadlessRun run;
        run.frames = 12;
        run.keepPreferences = keepPreferences;
        run.taps = {"Nav_设置@5", "HUD_settingsPanel/Dialog/closeButton@11"};
        run.pixelTaps = std::move(pixelTaps);
        run.dumpFrames = {10};
        std::map<int, std::vector<UiNode>> dumps;
        std::string output;
        ASSERT_TRUE(PlayHeadlessRun(data.Path(), run, dumps, output)) << output;
        ui = dumps[10];
    };
    std::vector<UiNode> ui;
    open(true, {}, ui);
    ASSERT_EQ(TextOf(ui, "musicCard/musicText"), "55%");
    ASSERT_EQ(TextOf(ui, "sfxCard/sfxText"), "75%");
    // Taps a fifth and nine tenths of the way along the sliders' handle travel.
    const auto along = [&](const std::string& slider, float fraction) {
        const UiNode* area = Find(ui, slider + "/Handle Slide Area");
        EXPECT_NE(area, nullptr) << slider;
        if (!area) {
            return std::string("0,0@7");
        }
        const auto& r = area->rect;
        return fmt::format("{},{}", static_cast<int>(r[0] + fraction * r[2]),
                           static_cast<int>(r[1] + r[3] / 2));
    };
    const std::string music = along("musicCard/musicSlider", 0.2f) + "@7";
    const std::string sfx = along("sfxCard/sfxSlider", 0.9f) + "@8";

    open(true, {music, sfx}, ui);
    const std::string musicSet = TextOf(ui, "musicCard/musicText");
    const std::string sfxSet = TextOf(ui, "sfxCard/sfxText");
    EXPECT_NE(musicSet, "55%");
    EXPECT_NE(sfxSet, "75%");
    ASSERT_TRUE(fs::exists(data.Path() / "preferences.json"));

    // The next start of the game reads them back.
    open(true, {}, ui);
    EXPECT_EQ(TextOf(ui, "musicCard/musicText"), musicSet);
    EXPECT_EQ(TextOf(ui, "sfxCard/sfxText"), sfxSet);
    // Without the flag a headless run keeps its preferences in memory: the defaults again.
    open(false, {}, ui);
    EXPECT_EQ(TextOf(ui, "musicCard/musicText"), "55%");
    EXPECT_EQ(TextOf(ui, "sfxCard/sfxText"), "75%");
}

// A game carried between two data folders through the settings panel: exported in one (the
// code goes to "save-code.txt"), imported in the other by two taps, the first of which shows what
// the code holds and changes nothing.
TEST_F(HeadlessPanels, ASaveCodeCarriesTheGameToAnotherDataFolderThroughTheSettingsPanel) {
    PrepareSave([](nlohmann::json& save) {
        save["baseLevel"] = 3;
        save["survivalDays"] = 13;
    });
    const auto play = [](const fs::path& folder, int frames, std::vector<std::string> taps,
                         std::vector<int> dumpFrames, std::map<int, std::vector<UiNode>>& dumps) {
        HeadlessRun run;
        run.frames = frames;
        run.taps = std::move(taps);
        run.taps.insert(run.taps.begin(), "Nav_设置@5");
        run.dumpFrames = std::move(dumpFrames);
        std::string output;
        ASSERT_TRUE(PlayHeadlessRun(folder, run, dumps, output)) << output;
    };
    const auto saved = [](const fs::path& folder) {
        std::ifstream in(folder / "save.json");
        const nlohmann::json save = nlohmann::json::parse(in, nullptr, false);
        return fmt::format("{}/{}", save.value("baseLevel", -1), save.value("survivalDays", -1));
    };
    const auto keptAside = [](const fs::path& folder) {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            count += entry.path().filename().string().starts_with("save.json.before-import-");
        }
        return count;
    };

    std::map<int, std::vector<UiNode>> dumps;
    play(data.Path(), 10, {"HUD_settingsPanel/Dialog/exportBtn@8"}, {9}, dumps);
    EXPECT_EQ(TextOf(dumps[9], "StatusBar/StatusText"),
              "提示: 存档码已写入数据文件夹的「save-code.txt」");
    std::string code;
    {
        std::ifstream in(data.Path() / "save-code.txt");
        std::getline(in, code);
    }
    ASSERT_EQ(code.rfind("KELPMOOR-SAVE-1:", 0), 0u) << code;

    // Codes that must change nothing, each with the reason the player reads.
    std::string damaged = code;
    damaged[damaged.size() / 2] = damaged[damaged.size() / 2] == 'A' ? 'B' : 'A';
    struct Bad {
        const char* name;
        std::optional<std::string> file;
        const char* says;
    };
    const std::vector<Bad> bad = {
        {"no file", std::nullopt,
         "提示: 未找到存档码：请先复制存档码，或把「save-code.txt」放进数据文件夹"},
        {"not a code", std::string("hello"), "提示: 导入失败：这不是存档码"},
        {"another version", "KELPMOOR-SAVE-9:" + code.substr(16),
         "提示: 导入失败：存档码来自另一版本的游戏"},
        {"cut short", code.substr(0, code.size() - 20), "提示: 导入失败：存档码不完整"},
        {"one character changed", damaged, nullptr},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.name);
        TempDir other;
        std::string output;
        ASSERT_TRUE(testing::PrepareSave(
            other.Path(), [](nlohmann::json&) {}, output))
            << output;
        if (c.file) {
            std::ofstream(other.Path() / "save-code.txt") << *c.file << "\n";
        }
        play(other.Path(), 14,
             {"HUD_settingsPanel/Dialog/importBtn@8", "HUD_settingsPanel/Dialog/importBtn@10"},
             {9, 14}, dumps);
        const std::string said = TextOf(dumps[9], "StatusBar/StatusText");
        if (c.says) {
            EXPECT_EQ(said, c.says);
        } else {
            EXPECT_EQ(said.rfind("提示: 导入失败：存档码", 0), 0u) << said;
        }
        EXPECT_EQ(TextOf(dumps[14], "dayTimePanel/dayTimeText"), "第1天");
        EXPECT_EQ(saved(other.Path()), "1/1");
        EXPECT_EQ(keptAside(other.Path()), 0);
    }

    TempDir other;
    std::string output;
    ASSERT_TRUE(testing::PrepareSave(
        other.Path(), [](nlohmann::json&) {}, output))
        << output;
    fs::copy_file(data.Path() / "save-code.txt", other.Path() / "save-code.txt");
    // One tap: what the code holds, and the button waits for the second; nothing has changed.
    play(other.Path(), 12, {"HUD_settingsPanel/Dialog/importBtn@8"}, {9, 12}, dumps);
    EXPECT_EQ(TextOf(dumps[9], "StatusBar/StatusText"),
              "提示: 存档码：基地等级3，第13天。再点一次「导入存档」替换当前游戏");
    EXPECT_EQ(TextOf(dumps[9], "importBtn/importText"), "确认导入");
    EXPECT_EQ(TextOf(dumps[12], "dayTimePanel/dayTimeText"), "第1天");
    EXPECT_EQ(saved(other.Path()), "1/1");
    EXPECT_EQ(keptAside(other.Path()), 0);
    // A second tap after the wait is a first tap again.
    play(other.Path(), 12 + 120,
         {"HUD_settingsPanel/Dialog/importBtn@8", "HUD_settingsPanel/Dialog/importBtn@120"},
         {119, 121}, dumps);
    EXPECT_EQ(TextOf(dumps[119], "importBtn/importText"), "导入存档");
    EXPECT_EQ(TextOf(dumps[121], "importBtn/importText"), "确认导入");
    EXPECT_EQ(saved(other.Path()), "1/1");
    EXPECT_EQ(keptAside(other.Path()), 0);

    // Two taps: the imported game is the one played, the old save kept aside.
    play(other.Path(), 30,
         {"HUD_settingsPanel/Dialog/importBtn@8", "HUD_settingsPanel/Dialog/importBtn@12"}, {30},
         dumps);
    EXPECT_EQ(TextOf(dumps[30], "dayTimePanel/dayTimeText"), "第13天");
    EXPECT_EQ(TextOf(dumps[30], "FunctionBadge/FunctionText").ends_with("Lv.3"), true)
        << TextOf(dumps[30], "FunctionBadge/FunctionText");
    EXPECT_EQ(saved(other.Path()), "3/13");
    EXPECT_EQ(keptAside(other.Path()), 1);
}

}  // namespace
}  // namespace kelpmoor::testing

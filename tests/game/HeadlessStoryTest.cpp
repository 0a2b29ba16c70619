// A game played through the executable as a player would, by tapping nodes and reading the UI
// it dumps: a new game told its story and then met by its first random event, chosen by touch;
// and a pirate wave arriving on a prepared save, the ship sailing in while the result waits,
// then the battle panel, a won wave confirmed and a lost one reversed by a video.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "HeadlessGame.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

namespace fs = std::filesystem;

// The story text without its rich-text tags.
std::string Plain(const std::string& text) {
    return std::regex_replace(text, std::regex("<[^>]*>"), "");
}

// The top bar's stock of every resource by its icon: "塑料 10/100" under an icon "res_plastic".
std::map<std::string, int> StockByIcon(const DumpedUi& ui) {
    std::map<std::string, int> stock;
    for (int i = 0; i < 10; ++i) {
        const DumpedNode* icon = FindActive(ui, fmt::format("TopBar/ResourceChip_{}/Image", i));
        const std::string text = ActiveText(ui, fmt::format("TopBar/ResourceChip_{}/Text", i));
        const size_t space = text.rfind(' ');
        if (icon && space != std::string::npos) {
            stock[icon->sprite] = std::stoi(text.substr(space + 1));
        }
    }
    return stock;
}

int CapacityOf(const DumpedUi& ui, const std::string& iconName) {
    for (int i = 0; i < 10; ++i) {
        const DumpedNode* icon = FindActive(ui, fmt::format("TopBar/ResourceChip_{}/Image", i));
        if (icon && icon->sprite == iconName) {
            const std::string text = ActiveText(ui, fmt::format("TopBar/ResourceChip_{}/Text", i));
            return std::stoi(text.substr(text.rfind('/') + 1));
        }
    }
    return -1;
}

struct Chip {
    std::string icon;
    std::string text;
};

// The visible chips under `parent`: nodes named `prefix`N, each with an icon (the node itself
// for an empty `iconSuffix`) and a text below it.
std::vector<Chip> ChipsUnder(const DumpedUi& ui, const std::string& parent,
                             const std::string& prefix, const std::string& iconSuffix,
                             const std::string& textSuffix) {
    std::vector<Chip> chips;
    for (const DumpedNode& node : ui) {
        const size_t slash = node.path.rfind('/');
        if (!node.active || node.path.find(parent) == std::string::npos ||
            node.path.compare(slash + 1, prefix.size(), prefix) != 0) {
            continue;
        }
        const DumpedNode* icon =
            iconSuffix.empty() ? &node : FindActive(ui, node.path + iconSuffix);
        chips.push_back({icon ? icon->sprite : "", ActiveText(ui, node.path + textSuffix)});
    }
    return chips;
}

class HeadlessStory : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kGameExecutable)) {
            GTEST_SKIP() << "the game executable is not built: " << kGameExecutable;
        }
    }
};

TEST_F(HeadlessStory, ANewGameIsToldItsStoryThenMeetsAnEventAndChoosesByTouch) {
    // Frames of 0.05 s. The story is typed out in under half a minute; the first event comes a
    // minute of play after the story is left, and waits for a choice.
    constexpr int kEarly = 4;
    constexpr int kTyping = 40;
    constexpr int kTypedOut = 600;
    constexpr int kPlaying = kTypedOut + 10;
    constexpr int kEventWaits = kTypedOut + 1250;
    TempDir data;
    std::string output;
    const auto dumps =
        PlayHeadlessDumps(data.Path(), kEventWaits + 5,
                          {fmt::format("HUD_IntroStoryPanel/ContinueButton@{}", kTypedOut + 1),
                           fmt::format("eventOptionListContent/eventOption02@{}", kEventWaits + 1)},
                          {kEarly, kTyping, kTypedOut, kPlaying, kEventWaits}, output);
    ASSERT_EQ(dumps.size(), 6u) << output;
    const DumpedUi& early = dumps[0];
    const DumpedUi& typing = dumps[1];
    const DumpedUi& typedOut = dumps[2];
    const DumpedUi& playing = dumps[3];
    const DumpedUi& event = dumps[4];
    const DumpedUi& chosen = dumps[5];

    // The story types itself out; only then may it be left by its button.
    ASSERT_NE(FindActive(early, "HUD_IntroStoryPanel/SkipButton"), nullptr) << "no story shown";
    EXPECT_EQ(FindActive(early, "HUD_IntroStoryPanel/ContinueButton"), nullptr);
    std::string partial = Plain(ActiveText(typing, "HUD_IntroStoryPanel/StoryText"));
    while (!partial.empty() && partial.back() == '\n') {
        partial.pop_back();  // a line being typed is closed as it goes
    }
    const std::string whole = Plain(ActiveText(typedOut, "HUD_IntroStoryPanel/StoryText"));
    EXPECT_FALSE(partial.empty());
    EXPECT_LT(partial.size(), whole.size());
    EXPECT_EQ(whole.substr(0, partial.size()), partial);
    EXPECT_NE(whole.find("这片海洋，将是你最后的避难所。"), std::string::npos) << whole;
    EXPECT_EQ(FindActive(typing, "HUD_IntroStoryPanel/ContinueButton"), nullptr);
    EXPECT_EQ(ActiveText(typedOut, "HUD_IntroStoryPanel/ContinueButton/Text"), "踏上求生之旅");
    // The day waits for the story: still its first moments when the story is left.
    EXPECT_EQ(FindActive(playing, "HUD_IntroStoryPanel/StoryText"), nullptr);
    EXPECT_EQ(ActiveText(playing, "dayTimePanel/dayTimeText"), "第1天");

    // The event: a title, its cards, and on the second card the gains it promises.
    EXPECT_FALSE(ActiveText(event, "panelBackground/eventTitleText").empty());
    EXPECT_NE(FindActive(event, "eventOptionListContent/eventOption01/optionTitleText"), nullptr);
    ASSERT_NE(FindActive(event, "eventOptionListContent/eventOption02/optionTitleText"), nullptr);
    std::vector<Chip> effects =
        ChipsUnder(event, "/eventOption02/", "rewardItem", "/resourceIcon", "/resourceAmountText");
    for (const Chip& chip : ChipsUnder(event, "/eventOption02/", "penaltyItem", "/resourceIcon",
                                       "/resourceAmountText")) {
        effects.push_back(chip);
    }
    const auto before = StockByIcon(event);
    const auto after = StockByIcon(chosen);
    int checked = 0;
    for (const Chip& chip : effects) {
        SCOPED_TRACE(chip.icon + " " + chip.text);
        if (!before.contains(chip.icon)) {
            continue;  // the HP chip
        }
        ++checked;
        const int amount = std::stoi(chip.text);  // "+8" or "-3"
        const int expected =
            std::clamp(before.at(chip.icon) + amount, 0, CapacityOf(event, chip.icon));
        EXPECT_EQ(after.at(chip.icon), expected);
    }
    EXPECT_GT(checked, 0) << "the second card changes no resource";
    // Chosen: the panel is gone.
    EXPECT_EQ(FindActive(chosen, "panelBackground/eventTitleText"), nullptr);
}

class HeadlessPirates : public HeadlessStory {
  protected:
    // A prepared save whose 19th day ends `seconds` into the run with the first wave due, the
    // shelter's defence at `defense`.
    void PrepareWave(float seconds, int defense) {
        std::ifstream in(fs::path(KELPMOOR_ASSETS_DIR) /
                         "StreamingAssets/config/balance_global.json");
        const auto balance = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(balance.is_object());
        const double day = balance.value("dayDurationSeconds", 0.0);
        ASSERT_GT(day, seconds);
        std::string output;
        ASSERT_TRUE(PrepareSave(
            data.Path(),
            [&](nlohmann::json& save) {
                save["survivalDays"] = 19;
                save["pirateNextDay"] = 20;
                save["pirateWave"] = 0;
                save["dayTimer"] = day - seconds;
                save["defenseValue"] = defense;
                for (auto& entry : save["resources"]) {
                    entry["value"] = 20;
                }
            },
            output))
            << output;
    }
    TempDir data;
};

TEST_F(HeadlessPirates, AWonWaveSailsInIsShownWithItsLootAndIsConfirmed) {
    // The wave is resolved half a second in; the ship then takes 3.5 s to arrive.
    PrepareWave(0.5f, 100000);
    constexpr int kBefore = 5;
    constexpr int kSailing = 30;
    constexpr int kNearlyThere = 70;
    constexpr int kArrived = 100;
    std::string output;
    const auto dumps =
        PlayHeadlessDumps(data.Path(), kArrived + 5,
                          {fmt::format("PiratePanel/Dialog/ConfirmButton@{}", kArrived + 1)},
                          {kBefore, kSailing, kNearlyThere, kArrived}, output);
    ASSERT_EQ(dumps.size(), 5u) << output;
    const DumpedUi& before = dumps[0];
    const DumpedUi& arrived = dumps[3];
    const DumpedUi& confirmed = dumps[4];

    EXPECT_EQ(ActiveText(before, "PirateStatusChip/CountdownText"), "1天后");
    EXPECT_EQ(FindActive(before, "PirateApproachShip"), nullptr);
    // Sailing in: the ship is on the sea, the result is held back, the chip says it is pending.
    for (const DumpedUi* held : {&dumps[1], &dumps[2]}) {
        EXPECT_NE(FindActive(*held, "PirateApproachShip"), nullptr);
        EXPECT_EQ(FindActive(*held, "PiratePanel/Dialog"), nullptr);
        EXPECT_EQ(ActiveText(*held, "PirateStatusChip/CountdownText"), "结算中");
    }

    // Arrived: the ship is gone and the battle panel shows the victory and its loot.
    EXPECT_EQ(FindActive(arrived, "PirateApproachShip"), nullptr);
    ASSERT_NE(FindActive(arrived, "PiratePanel/Dialog"), nullptr) << "the result was not shown";
    EXPECT_EQ(ActiveText(arrived, "Dialog/winTitleText"), "胜利！");
    EXPECT_EQ(FindActive(arrived, "Dialog/lossTitleText"), nullptr);
    EXPECT_EQ(ActiveText(arrived, "Dialog/SummaryText"),
              "成功击退第 1 波海盗！避难所安然无恙，缴获了战利品！");
    EXPECT_EQ(ActiveText(arrived, "rewardstatic/RewardHeaderText"), "战利品：");
    EXPECT_EQ(FindActive(arrived, "Dialog/AdReverseButton"), nullptr);
    const auto loot =
        ChipsUnder(arrived, "/ResourceViewport/Content/", "resChip_", "", "/resCountText");
    ASSERT_GE(loot.size(), 3u);
    const auto stockBefore = StockByIcon(before);
    const auto stockAfter = StockByIcon(arrived);
    int checked = 0;
    for (const Chip& chip : loot) {
        SCOPED_TRACE(chip.text);
        // Each chip shows its resource's icon, and its amount reached the store (food and water
        // also pay for the day that ended with the wave, so they are left out).
        ASSERT_TRUE(stockBefore.contains(chip.icon)) << "icon '" << chip.icon << "'";
        if (chip.icon == "res_food" || chip.icon == "res_water") {
            continue;
        }
        ++checked;
        const int amount = std::stoi(chip.text.substr(chip.text.find('+') + 1));
        EXPECT_EQ(stockAfter.at(chip.icon),
                  std::min(stockBefore.at(chip.icon) + amount, CapacityOf(arrived, chip.icon)));
    }
    EXPECT_GT(checked, 0);

    // Confirmed: the panel closes and the chip counts down to the next wave.
    EXPECT_EQ(FindActive(confirmed, "PiratePanel/Dialog"), nullptr);
    EXPECT_EQ(ActiveText(confirmed, "PirateStatusChip/CountdownText"), "10天后");
}

// The amounts of the gain popups in sight ("+12").
std::vector<std::string> GainPopups(const DumpedUi& ui) {
    std::vector<std::string> amounts;
    for (const DumpedNode& node : ui) {
        if (node.active && node.path.ends_with("/ResourceGainPopup/AmountText")) {
            amounts.push_back(node.text);
        }
    }
    return amounts;
}

// A wave in order, frame by frame: the ship sails in while nothing else of the battle shows,
// the panel opens once the ship is there, and the loot rises only after the panel is closed.
TEST_F(HeadlessPirates, TheShipArrivesThenThePanelOpensThenTheLootRises) {
    PrepareWave(0.5f, 100000);
    constexpr int kStep = 4;
    constexpr int kShown = 100;
    constexpr int kRising = kShown + 4;
    std::vector<int> frames;
    for (int frame = kStep; frame <= kShown; frame += kStep) {
        frames.push_back(frame);
    }
    frames.push_back(kRising);
    std::string output;
    const auto dumps = PlayHeadlessDumps(
        data.Path(), kRising, {fmt::format("PiratePanel/Dialog/ConfirmButton@{}", kShown + 1)},
        frames, output);
    ASSERT_EQ(dumps.size(), frames.size() + 1) << output;
    int sailing = 0;
    int shown = 0;
    std::vector<std::string> loot;
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(frames[i]));
        const DumpedUi& ui = dumps[i];
        const bool ship = FindActive(ui, "PirateApproachShip") != nullptr;
        const bool panel = FindActive(ui, "PiratePanel/Dialog") != nullptr;
        EXPECT_FALSE(ship && panel) << "the panel opened before the ship arrived";
        EXPECT_TRUE(GainPopups(ui).empty()) << "loot rose before its panel was closed";
        // Nor do the battle's feedback and the toasts of what it unlocked.
        EXPECT_EQ(ActiveText(ui, "StatusBar/StatusText").find("海盗来袭"), std::string::npos)
            << ActiveText(ui, "StatusBar/StatusText");
        EXPECT_EQ(FindActive(ui, "HUD_TipPopup/PopupRoot/MessageText"), nullptr)
            << ActiveText(ui, "HUD_TipPopup/PopupRoot/MessageText");
        const DumpedNode* toast = FindActive(ui, "HUD_AchievementToast/ToastRoot/DetailText");
        EXPECT_TRUE(toast == nullptr || toast->text.empty()) << toast->text;
        sailing += ship ? 1 : 0;
        if (panel) {
            EXPECT_GT(sailing, 0) << "the panel opened without the ship sailing in";
            ++shown;
            loot.clear();
            for (const Chip& chip :
                 ChipsUnder(ui, "/ResourceViewport/Content/", "resChip_", "", "/resCountText")) {
                loot.push_back(chip.text.substr(chip.text.find('+')));
            }
        }
    }
    // 3.5 s of sailing is about 70 frames.
    EXPECT_GE(sailing, 15);
    ASSERT_GT(shown, 0) << "the result was not shown";
    ASSERT_FALSE(loot.empty());
    const std::vector<std::string> rising = GainPopups(dumps[frames.size() - 1]);
    EXPECT_FALSE(rising.empty()) << "no loot rose after the panel was closed";
    for (const std::string& amount : rising) {
        EXPECT_NE(std::find(loot.begin(), loot.end(), amount), loot.end()) << amount;
    }
    // With the loot come the battle's message, on the status line and as the tip, and the toast.
    const DumpedUi& after = dumps[frames.size() - 1];
    const std::string line = ActiveText(after, "StatusBar/StatusText");
    EXPECT_TRUE(line.starts_with("提示: 第1波海盗来袭，成功守住防线，奖励 ")) << line;
    EXPECT_EQ("提示: " + ActiveText(after, "HUD_TipPopup/PopupRoot/MessageText"), line);
    EXPECT_FALSE(ActiveText(after, "HUD_AchievementToast/ToastRoot/DetailText").empty());
}

TEST_F(HeadlessPirates, ALostWaveIsReversedByAWatchedVideo) {
    // Resolved after the local ad layer has started (a hundred frames), shown 3.5 s later.
    PrepareWave(6.0f, 0);
    constexpr int kShown = 220;
    constexpr int kWatching = kShown + 10;
    constexpr int kWatched = kShown + 100;
    std::string output;
    const auto dumps =
        PlayHeadlessDumps(data.Path(), kWatched + 5,
                          {fmt::format("PiratePanel/Dialog/AdReverseButton@{}", kShown + 1),
                           fmt::format("PiratePanel/Dialog/ConfirmButton@{}", kWatched + 1)},
                          {kShown, kWatching, kWatched}, output);
    ASSERT_EQ(dumps.size(), 4u) << output;
    const DumpedUi& shown = dumps[0];
    const DumpedUi& watching = dumps[1];
    const DumpedUi& watched = dumps[2];

    ASSERT_NE(FindActive(shown, "PiratePanel/Dialog"), nullptr) << "the result was not shown";
    EXPECT_EQ(ActiveText(shown, "Dialog/lossTitleText"), "失败！");
    EXPECT_EQ(ActiveText(shown, "rewardstatic/RewardHeaderText"), "损失：");
    EXPECT_EQ(ActiveText(shown, "Dialog/AdReverseButton/AdReverseButtonText"), "观看广告逆转");
    EXPECT_NE(FindActive(shown, "Dialog/FailConfirmButton"), nullptr);
    EXPECT_EQ(FindActive(shown, "Dialog/ConfirmButton"), nullptr);
    const auto losses =
        ChipsUnder(shown, "/ResourceViewport/Content/", "resChip_", "", "/resCountText");
    ASSERT_FALSE(losses.empty());
    for (const Chip& chip : losses) {
        EXPECT_EQ(chip.icon.rfind("res_", 0), 0u) << chip.text;
        EXPECT_NE(chip.text.find('-'), std::string::npos) << chip.text;
    }

    EXPECT_NE(FindActive(watching, "LocalAdOverlay/Cover"), nullptr) << "no video played";
    // Watched: the defeat is turned into a victory, shown in the same panel.
    EXPECT_EQ(FindActive(watched, "LocalAdOverlay/Cover"), nullptr);
    EXPECT_EQ(ActiveText(watched, "Dialog/winTitleText"), "胜利！");
    EXPECT_EQ(FindActive(watched, "Dialog/AdReverseButton"), nullptr);
    EXPECT_NE(FindActive(watched, "Dialog/ConfirmButton"), nullptr);
    EXPECT_EQ(FindActive(dumps[3], "PiratePanel/Dialog"), nullptr);
}

bool Overlap(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

// The sun crosses the day and the moon the night in the sky the HUD leaves open, on a 9:16 phone
// and on taller ones: one run from the morning to the next morning in steps of 0.25 s, the UI
// dumped every 3 s of the 120-second day. While its part of the day lasts, each is never behind
// the status line or the pirate chip below it, spends most of it with its centre between the
// side button column and as wide a margin on the left and its disc above the sea, and climbs into
// the upper part of the screen; at dawn and dusk the setting one is clear of the rising one.
TEST_F(HeadlessStory, TheSunAndTheMoonCrossTheSkyClearOfTheHud) {
    std::ifstream in(fs::path(KELPMOOR_ASSETS_DIR) / "StreamingAssets/config/balance_global.json");
    const auto balance = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(balance.is_object());
    const double day = balance.value("dayDurationSeconds", 0.0);
    ASSERT_NEAR(day, 120.0, 1e-9) << "the run's steps are set for a 120-second day";
    constexpr double kStart = 0.135;
    constexpr float kDt = 0.25f;
    constexpr int kEvery = 12;
    struct Body {
        const char* path;
        // The part of the day it is checked in, as fractions of a day on the run's clock.
        double from;
        double to;
    };
    // Sunrise to sunset; dusk to the morning after.
    const std::array<Body, 2> bodies = {{{"Sky/Sun", 0.18, 0.82}, {"Sky/Moon", 0.66, 1.36}}};
    for (const char* size : {"720x1280", "1080x2340", "540x1170"}) {
        SCOPED_TRACE(size);
        TempDir data;
        std::string output;
        ASSERT_TRUE(PrepareSave(
            data.Path(),
            [day](nlohmann::json& save) {
                save["dayTimer"] = kStart * day;
                save["pirateNextDay"] = save.value("survivalDays", 1) + 3;
            },
            output))
            << output;
        HeadlessRun run;
        run.size = size;
        run.dt = kDt;
        run.frames = 588;
        for (int frame = kEvery; frame <= run.frames; frame += kEvery) {
            run.dumpFrames.push_back(frame);
        }
        std::map<int, DumpedUi> dumps;
        ASSERT_TRUE(PlayHeadlessRun(data.Path(), run, dumps, output)) << output;
        const int width = std::stoi(size);
        const int height = std::stoi(std::string(size).substr(std::string(size).find('x') + 1));
        const std::array<float, 4> screen = {0.0f, 0.0f, static_cast<float>(width),
                                             static_cast<float>(height)};
        const auto dayAt = [&](int frame) { return kStart + frame * kDt / day; };
        const auto up = [](const Body& b, double a) { return a >= b.from && a <= b.to; };
        for (const Body& body : bodies) {
            SCOPED_TRACE(body.path);
            int checked = 0;
            int onScreen = 0;
            int inOpenSky = 0;
            float highest = static_cast<float>(height);
            for (const auto& [frame, ui] : dumps) {
                if (!up(body, dayAt(frame))) {
                    continue;
                }
                SCOPED_TRACE(fmt::format("frame {}", frame));
                const DumpedNode* seen = FindActive(ui, body.path);
                const DumpedNode* chip = FindActive(ui, "PirateStatusChip");
                const DumpedNode* status = FindActive(ui, "MainHudOverlayPrototype/StatusBar");
                const DumpedNode* right = FindActive(ui, "MainHudOverlayPrototype/specialBottom");
                const DumpedNode* sea = FindActive(ui, "Sea/Wave_SeaBody");
                ASSERT_NE(seen, nullptr);
                ASSERT_NE(chip, nullptr);
                ASSERT_NE(status, nullptr);
                ASSERT_NE(right, nullptr);
                ASSERT_NE(sea, nullptr);
                ++checked;
                const std::array<float, 4>& r = seen->rect;
                if (!Overlap(r, screen)) {
                    continue;
                }
                ++onScreen;
                highest = std::min(highest, r[1]);
                EXPECT_FALSE(Overlap(r, chip->rect))
                    << "at " << r[0] << "," << r[1] << " size " << r[2] << "; chip at "
                    << chip->rect[0] << "," << chip->rect[1] << " size " << chip->rect[2] << "x"
                    << chip->rect[3];
                EXPECT_FALSE(Overlap(r, status->rect)) << "at " << r[0] << "," << r[1];
                const float x = r[0] + 0.5f * r[2];
                const float y = r[1] + 0.5f * r[3];
                // Open sky: between the button column and as wide a margin on the left, where it
                // rises out of the sea or sinks into it.
                const float margin = static_cast<float>(width) - right->rect[0];
                if (x > margin && x < right->rect[0] && y > status->rect[1] + status->rect[3]) {
                    ++inOpenSky;
                    // The disc, the middle half of the picture, stays above the sea.
                    EXPECT_LE(y + 0.25f * r[3], sea->rect[1]) << "at " << r[0] << "," << r[1];
                }
            }
            ASSERT_GT(checked, 0);
            // Seen through its part of the day, not moved out of sight or behind the buttons.
            EXPECT_GE(onScreen, 20);
            EXPECT_GT(2 * inOpenSky, checked) << inOpenSky << " of " << checked << " in the open";
            EXPECT_LT(highest, 0.4f * static_cast<float>(height));
        }
        // Where the two share the sky, at dawn and dusk, neither passes over the other.
        for (const auto& [frame, ui] : dumps) {
            const double a = dayAt(frame);
            // This day's sun or the next morning's, with the night's moon.
            const bool both = (up(bodies[0], a) || up(bodies[0], a - 1.0)) && up(bodies[1], a);
            const DumpedNode* sun = FindActive(ui, bodies[0].path);
            const DumpedNode* moon = FindActive(ui, bodies[1].path);
            if (both && sun && moon) {
                SCOPED_TRACE(fmt::format("frame {}", frame));
                EXPECT_FALSE(Overlap(sun->rect, moon->rect))
                    << "sun at " << sun->rect[0] << "," << sun->rect[1] << ", moon at "
                    << moon->rect[0] << "," << moon->rect[1];
            }
        }
    }
}

}  // namespace
}  // namespace kelpmoor::testing

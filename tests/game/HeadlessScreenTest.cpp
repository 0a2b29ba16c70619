// The screen as a player sees it on phones of several sizes: room for the actions and text
// large enough to read, checked from outside through the UI listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "HeadlessGame.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

struct Phone {
    const char* size;
    const char* safeArea;
};

const std::array<Phone, 4> kPhones = {{
    {"540x1170", ""},
    {"540x1170", "notch"},
    {"720x1280", ""},
    {"1440x3200", ""},
}};

// The HUD canvas scale: reference 1080 × 2340, width and height weighed equally.
float CanvasScale(const std::string& size) {
    const float w = std::stof(size);
    const float h = std::stof(size.substr(size.find('x') + 1));
    return std::sqrt((w / 1080.0f) * (h / 2340.0f));
}

bool Inside(const std::array<float, 4>& inner, const std::array<float, 4>& outer) {
    const float eps = 0.5f;
    return inner[0] + eps >= outer[0] && inner[1] + eps >= outer[1] &&
           inner[0] + inner[2] <= outer[0] + outer[2] + eps &&
           inner[1] + inner[3] <= outer[1] + outer[3] + eps;
}

std::string Describe(const std::array<float, 4>& r) {
    return fmt::format("[{}, {}, {}, {}]", r[0], r[1], r[2], r[3]);
}

// Every text shown is at least 28 px at 1080 × 2340, in proportion on other screens.
void ExpectReadable(const DumpedUi& ui, const std::string& size) {
    const float floor = 28.0f * CanvasScale(size);
    int texts = 0;
    for (const DumpedNode& node : ui) {
        if (!node.active || node.text.empty() || node.rect[2] <= 0.0f) {
            continue;
        }
        ++texts;
        EXPECT_GE(node.fontPx + 0.5f, floor) << node.path << " \"" << node.text << "\"";
    }
    EXPECT_GT(texts, 20);
}

// A new game at each size: the first job runs; the list shows three whole cards and the quest
// box its count while work cycles come and go; from another function a tap
// on the quest box goes back to the quest's; then the explore function, a dungeon entered, and
// the floor's three rooms whole, the third tapped.
TEST(HeadlessScreen, ThreeWholeCardsThreeRoomsAndReadableTextOnEveryPhone) {
    for (const Phone& phone : kPhones) {
        SCOPED_TRACE(fmt::format("{} {}", phone.size, phone.safeArea));
        TempDir data;
        HeadlessRun run;
        run.size = phone.size;
        run.safeArea = phone.safeArea;
        run.frames = 140;
        run.dumpFrames = {20, 70, 84, 140};
        run.taps = {"HUD_IntroStoryPanel/SkipButton@2", "Content/Card_0@10",
                    "LeftNavigation/Nav_捕鱼@72",       "HUD_UpperArea/QuestPanel@80",
                    "LeftNavigation/Nav_探索@100",      "dungeonListContent/dungeonCard_0@104",
                    "roomListContent/roomCard_2@118"};
        std::map<int, DumpedUi> dumps;
        std::string output;
        ASSERT_TRUE(PlayHeadlessRun(data.Path(), run, dumps, output)) << output;

        const DumpedUi& work = dumps[20];
        const DumpedNode* viewport = FindActive(work, "BottomCards/Viewport");
        ASSERT_NE(viewport, nullptr) << output;
        for (int i = 0; i < 3; ++i) {
            const DumpedNode* card = FindActive(work, fmt::format("Viewport/Content/Card_{}", i));
            ASSERT_NE(card, nullptr) << i;
            EXPECT_TRUE(Inside(card->rect, viewport->rect))
                << card->path << " " << Describe(card->rect) << " in " << Describe(viewport->rect);
        }
        EXPECT_EQ(ActiveText(work, "Card_0/Footer"), "进行中");
        EXPECT_EQ(ActiveText(work, "QuestPanel/QuestProgressText"), "0/5");
        EXPECT_EQ(ActiveText(work, "QuestPanel/QuestGoText"), "前往 ›");
        ExpectReadable(work, phone.size);

        // Cycles have completed: their gains tell of them, not the status line; the count
        // follows.
        const DumpedUi& later = dumps[70];
        EXPECT_EQ(ActiveText(later, "StatusBar/StatusText").find(" 完成:"), std::string::npos)
            << ActiveText(later, "StatusBar/StatusText");
        const std::string count = ActiveText(later, "QuestPanel/QuestProgressText");
        EXPECT_TRUE(count.ends_with("/5") && count != "0/5") << count;
        const DumpedNode* fill = FindActive(later, "QuestProgressBar/Fill");
        ASSERT_NE(fill, nullptr);

        // Back from fishing through the quest box: the salvage cards again.
        EXPECT_EQ(ActiveText(dumps[84], "Card_0/Header"), ActiveText(work, "Card_0/Header"));

        // The floor after the tap on the third room is the second.
        const DumpedUi& explore = dumps[140];
        EXPECT_EQ(ActiveText(explore, "explorationRunRoot/currentFloorText").rfind("第 2/", 0), 0u)
            << ActiveText(explore, "explorationRunRoot/currentFloorText");
        const DumpedNode* rooms = FindActive(explore, "explorationRunRoot/roomScrollView");
        ASSERT_NE(rooms, nullptr);
        for (int i = 0; i < 3; ++i) {
            const DumpedNode* room = FindActive(explore, fmt::format("roomCard_{}", i));
            ASSERT_NE(room, nullptr) << i;
            EXPECT_TRUE(Inside(room->rect, rooms->rect))
                << room->path << " " << Describe(room->rect) << " in " << Describe(rooms->rect);
        }
        ExpectReadable(explore, phone.size);
    }
}

bool Overlap(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

// On a phone with a notch the HUD keeps to the safe area, but the intro's picture and its shade
// reach every edge of the screen (no band of the scene above or below); its buttons stay clear
// of the notch and the gesture bar.
TEST(HeadlessScreen, TheIntrosPictureReachesEveryEdgeBesideTheNotch) {
    for (const char* size : {"1080x2340", "720x1280"}) {
        SCOPED_TRACE(size);
        TempDir data;
        HeadlessRun run;
        run.size = size;
        run.safeArea = "notch";
        run.frames = 8;
        std::map<int, DumpedUi> dumps;
        std::string output;
        ASSERT_TRUE(PlayHeadlessRun(data.Path(), run, dumps, output)) << output;
        const DumpedUi& ui = dumps[8];
        const DumpedNode* hud = FindActive(ui, "MainHudOverlayPrototype");
        ASSERT_NE(hud, nullptr);
        const float w = std::stof(size);
        const float h = std::stof(std::string(size).substr(std::string(size).find('x') + 1));
        const std::array<float, 4> screen{0, 0, w, h};
        ASSERT_FALSE(Inside(screen, hud->rect)) << "the preset left no band beside the HUD";
        for (const char* part :
             {"HUD_IntroStoryPanel/StoryBackground", "HUD_IntroStoryPanel/StoryReadabilityShade"}) {
            const DumpedNode* node = FindActive(ui, part);
            ASSERT_NE(node, nullptr) << part;
            EXPECT_TRUE(Inside(screen, node->rect)) << part << " " << Describe(node->rect);
        }
        const DumpedNode* skip = FindActive(ui, "HUD_IntroStoryPanel/SkipButton");
        ASSERT_NE(skip, nullptr);
        EXPECT_TRUE(Inside(skip->rect, hud->rect)) << Describe(skip->rect);
    }
}

// Every building built, at each phone size: the shelter's base picture and each building stand
// whole in the band between the HUD's status line and its action area, clear of the button
// column (the crane's arm and the base picture's clear margin may reach behind it).
TEST(HeadlessScreen, TheWholeBaseStandsBetweenTheStatusLineAndTheActionArea) {
    TempDir prepared;
    std::string output;
    ASSERT_TRUE(PrepareSave(
        prepared.Path(),
        [](nlohmann::json& save) {
            save["baseLevel"] = 45;
            save["hp"] = 1000000;
            nlohmann::json built = nlohmann::json::array();
            for (const char* id :
                 {"build_shelter", "build_storage", "build_waterstation", "build_planter",
                  "build_workshop", "build_infirmary", "build_beacon", "build_radar"}) {
                built.push_back({{"key", id}, {"value", true}});
            }
            save["buildings"] = built;
        },
        output))
        << output;
    const char* buildings[] = {"Greenhouse",   "Shelter",  "Medical", "Storage",
                               "Waterstation", "Workshop", "Radar",   "Crane"};
    for (const Phone& phone : kPhones) {
        SCOPED_TRACE(fmt::format("{} {}", phone.size, phone.safeArea));
        TempDir data;
        std::filesystem::copy_file(prepared.Path() / "save.json", data.Path() / "save.json");
        HeadlessRun run;
        run.size = phone.size;
        run.safeArea = phone.safeArea;
        run.frames = 6;
        std::map<int, DumpedUi> dumps;
        ASSERT_TRUE(PlayHeadlessRun(data.Path(), run, dumps, output)) << output;
        const DumpedUi& ui = dumps[6];
        const DumpedNode* status = FindActive(ui, "MainHudOverlayPrototype/StatusBar");
        const DumpedNode* ground = FindActive(ui, "MainHudOverlayPrototype/ActionGround");
        const DumpedNode* column = FindActive(ui, "MainHudOverlayPrototype/specialBottom");
        ASSERT_TRUE(status && ground && column);
        const float top = status->rect[1] + status->rect[3];
        const float bottom = ground->rect[1];
        std::vector<std::pair<std::string, const DumpedNode*>> parts;
        parts.emplace_back("BaseVisual", FindActive(ui, "ArtShowcaseRoot/BaseVisual"));
        for (const char* name : buildings) {
            parts.emplace_back(name, FindActive(ui, fmt::format("Buildings/{}/Body", name)));
        }
        for (const auto& [name, node] : parts) {
            ASSERT_NE(node, nullptr) << name;
            const auto& r = node->rect;
            EXPECT_GE(r[1], top) << name << " " << Describe(r) << " under the status line";
            EXPECT_LE(r[1] + r[3], bottom) << name << " " << Describe(r) << " under the cards";
            EXPECT_GE(r[0], 0.0f) << name << " " << Describe(r);
            if (name != "Crane" && name != "BaseVisual") {
                EXPECT_FALSE(Overlap(r, column->rect)) << name << " " << Describe(r);
            }
        }
    }
}

// Back after ten hours, the offline reward claimed, on three phones: the panel says the absence
// reached its cap; the gains rise as a stack whose entries never overlap one another, all on
// screen, none over the top bar's numbers, the status line, the pirate chip or the tip; their
// icons fly to the top bar.
TEST(HeadlessScreen, AnOfflineClaimsGainsStackWithoutOverlapping) {
    for (const char* size : {"720x1280", "1080x2340", "1440x3200"}) {
        SCOPED_TRACE(size);
        TempDir data;
        std::string output;
        ASSERT_TRUE(PrepareSave(
            data.Path(),
            [](nlohmann::json& save) {
                save["savedAtTicks"] = save["savedAtTicks"].get<int64_t>() - 36000LL * 10'000'000LL;
            },
            output))
            << output;
        HeadlessRun run;
        run.size = size;
        run.frames = 26;
        run.dumpFrames = {4, 7, 10, 14, 17, 19, 20, 21, 22, 26};
        run.taps = {"OfflineRewardPanel/Dialog/ClaimRewardButton@5"};
        std::map<int, DumpedUi> dumps;
        ASSERT_TRUE(PlayHeadlessRun(data.Path(), run, dumps, output)) << output;
        ASSERT_NE(FindActive(dumps[4], "OfflineRewardPanel/Dialog"), nullptr)
            << "no offline reward";
        // Ten hours count as the three the reward counts at most, and the panel says so.
        EXPECT_EQ(ActiveText(dumps[4], "OfflineRewardPanel/Dialog/CapText"), "已达上限");
        EXPECT_EQ(FindActive(dumps[7], "OfflineRewardPanel/Dialog"), nullptr);
        const DumpedNode* top = FindActive(dumps[7], "MainHudOverlayPrototype/TopBar");
        ASSERT_NE(top, nullptr);
        size_t most = 0;
        bool flewHome = false;
        for (const auto& [frame, ui] : dumps) {
            if (frame < 7) {
                continue;
            }
            SCOPED_TRACE(frame);
            std::vector<const DumpedNode*> popups;
            std::vector<const DumpedNode*> keepClear;
            for (const DumpedNode& node : ui) {
                if (!node.active) {
                    continue;
                }
                if (node.path.ends_with("ResourceGainPopupRoot/ResourceGainPopup")) {
                    popups.push_back(&node);
                } else if (node.path.ends_with("ResourceGainPopupRoot/GainFlyer")) {
                    flewHome = flewHome || Overlap(node.rect, top->rect);
                } else if (node.path.ends_with("MainHudOverlayPrototype/StatusBar") ||
                           node.path.ends_with("MainHudOverlayPrototype/PirateStatusChip") ||
                           node.path.ends_with("HUD_TipPopup/PopupRoot") ||
                           node.path.ends_with("TopBar/HpBar") ||
                           node.path.ends_with("TopBar/dayTimePanel") ||
                           (node.path.find("TopBar/ResourceChip_") != std::string::npos &&
                            node.path.ends_with("/Text"))) {
                    keepClear.push_back(&node);
                }
            }
            EXPECT_GE(keepClear.size(), 14u);
            most = std::max(most, popups.size());
            for (size_t i = 0; i < popups.size(); ++i) {
                const auto& r = popups[i]->rect;
                EXPECT_GE(r[0], 0.0f);
                EXPECT_GE(r[1], 0.0f);
                EXPECT_LE(r[0] + r[2], std::stof(size));
                for (const DumpedNode* clear : keepClear) {
                    EXPECT_FALSE(Overlap(r, clear->rect))
                        << Describe(r) << " over " << clear->path << " " << Describe(clear->rect);
                }
                for (size_t j = i + 1; j < popups.size(); ++j) {
                    EXPECT_FALSE(Overlap(r, popups[j]->rect))
                        << Describe(r) << " and " << Describe(popups[j]->rect);
                }
            }
        }
        EXPECT_GE(most, 6u) << "the claim raised too few gains to stack";
        EXPECT_TRUE(flewHome) << "no gain reached the top bar";
    }
}

// The pointer of the first-play guide frames a node: its rectangle holds the node's.
void ExpectPointerAt(const DumpedUi& ui, const std::string& target) {
    const DumpedNode* pointer = FindActive(ui, "MainHudOverlayPrototype/GuidePointer");
    const DumpedNode* node = FindActive(ui, target);
    ASSERT_NE(pointer, nullptr) << "no pointer at " << target;
    ASSERT_NE(node, nullptr) << target;
    EXPECT_TRUE(Inside(node->rect, pointer->rect))
        << target << " " << Describe(node->rect) << " outside " << Describe(pointer->rect);
}

int SavedGuideStep(const std::filesystem::path& data) {
    std::ifstream in(data / "save.json");
    const auto save = nlohmann::json::parse(in, nullptr, false);
    return save.is_object() ? save.value("guideStep", -1) : -1;
}

// From a new game to the guide's end: the first card, building, the first expedition, each
// taken by a tap through the pointer (the first quest completes itself, so its claim step
// passes); the step is saved, so a restart goes on
// where it was, and after the end the pointer is never seen again.
TEST(HeadlessScreen, TheFirstPlayGuideLeadsANewPlayerToItsEndAndStaysDone) {
    TempDir data;
    std::string output;
    const auto saveAt = [&](int frame) {
        return std::vector<std::string>{
            fmt::format("Nav_设置@{}", frame),
            fmt::format("HUD_settingsPanel/Dialog/saveBtn@{}", frame + 4)};
    };
    HeadlessRun first;
    first.frames = 462;
    first.dumpFrames = {6, 12, 440, 446, 452, 457};
    first.taps = {"HUD_IntroStoryPanel/SkipButton@2", "Content/Card_0@8",
                  "LeftNavigation/Nav_扩建@448"};
    for (const std::string& tap : saveAt(454)) {
        first.taps.push_back(tap);
    }
    std::map<int, DumpedUi> dumps;
    ASSERT_TRUE(PlayHeadlessRun(data.Path(), first, dumps, output)) << output;
    ExpectPointerAt(dumps[6], "BottomCards/Viewport/Content/Card_0");
    // The tap went through the pointer: the job runs; the quest is not ready to claim yet.
    EXPECT_EQ(ActiveText(dumps[12], "Card_0/Footer"), "进行中");
    EXPECT_EQ(FindActive(dumps[12], "GuidePointer"), nullptr);
    // The first quest counts jobs and completes itself once they are done: the claim step is
    // passed over and the guide turns to building.
    EXPECT_EQ(ActiveText(dumps[440], "QuestPanel/QuestProgressText").ends_with("/5"), false);
    ExpectPointerAt(dumps[440], "LeftNavigation/Nav_扩建");
    ExpectPointerAt(dumps[446], "LeftNavigation/Nav_扩建");
    ExpectPointerAt(dumps[452], "BottomCards/Viewport/Content/Card_0");
    // Over an open panel the pointer waits.
    ASSERT_NE(FindActive(dumps[457], "HUD_settingsPanel/Dialog"), nullptr);
    EXPECT_EQ(FindActive(dumps[457], "GuidePointer"), nullptr);
    EXPECT_EQ(SavedGuideStep(data.Path()), 2);

    // Something built since: the guide goes on to the first expedition after a restart.
    ASSERT_TRUE(PrepareSave(
        data.Path(),
        [](nlohmann::json& s) {
            s["buildings"] = nlohmann::json::array({{{"key", "build_shelter"}, {"value", true}}});
        },
        output));
    // PrepareSave runs the game itself first: the step it saved is kept.
    HeadlessRun second;
    second.frames = 30;
    second.dumpFrames = {4, 10, 18};
    second.taps = {"LeftNavigation/Nav_探索@6", "dungeonListContent/dungeonCard_0@12"};
    for (const std::string& tap : saveAt(20)) {
        second.taps.push_back(tap);
    }
    ASSERT_TRUE(PlayHeadlessRun(data.Path(), second, dumps, output)) << output;
    ExpectPointerAt(dumps[4], "LeftNavigation/Nav_探索");
    ExpectPointerAt(dumps[10], "dungeonListContent/dungeonCard_0");
    EXPECT_EQ(FindActive(dumps[18], "GuidePointer"), nullptr);
    EXPECT_NE(FindActive(dumps[18], "explorationRunRoot/currentFloorText"), nullptr);
    EXPECT_EQ(SavedGuideStep(data.Path()), 4);

    // Past its end: never seen again, wherever the player goes.
    HeadlessRun third;
    third.frames = 12;
    third.dumpFrames = {4, 12};
    third.taps = {"LeftNavigation/Nav_打捞@6"};
    ASSERT_TRUE(PlayHeadlessRun(data.Path(), third, dumps, output)) << output;
    for (const int frame : {4, 12}) {
        for (const DumpedNode& node : dumps[frame]) {
            EXPECT_FALSE(node.active && node.path.ends_with("GuidePointer")) << frame;
        }
    }
}

// With loot collected, "放弃" asks first: the first tap leaves the run as it is and says what a
// second tap costs; the second, soon after, leaves; one after the question has lapsed asks again.
TEST(HeadlessScreen, GivingUpARunWithLootAsksFirst) {
    TempDir data;
    HeadlessRun run;
    run.frames = 120;
    run.dumpFrames = {22, 26, 32, 110, 120};
    run.taps = {"HUD_IntroStoryPanel/SkipButton@2",    "LeftNavigation/Nav_探索@6",
                "dungeonListContent/dungeonCard_0@10", "roomListContent/roomCard_1@20",
                "explorationRunRoot/retreatButton@24", "explorationRunRoot/retreatButton@28",
                "dungeonListContent/dungeonCard_0@40", "roomListContent/roomCard_1@50",
                "explorationRunRoot/retreatButton@54", "explorationRunRoot/retreatButton@115"};
    std::map<int, DumpedUi> dumps;
    std::string output;
    ASSERT_TRUE(PlayHeadlessRun(data.Path(), run, dumps, output)) << output;
    ASSERT_NE(ActiveText(dumps[22], "collectedRewardLabelText"), "已收集：暂无");
    EXPECT_NE(FindActive(dumps[26], "explorationRunRoot/currentFloorText"), nullptr);
    EXPECT_NE(ActiveText(dumps[26], "StatusBar/StatusText").find("再点一次「放弃」"),
              std::string::npos)
        << ActiveText(dumps[26], "StatusBar/StatusText");
    EXPECT_EQ(FindActive(dumps[32], "explorationRunRoot/currentFloorText"), nullptr);
    EXPECT_NE(FindActive(dumps[32], "dungeonListContent/dungeonCard_0"), nullptr);
    // 3 s later the question has lapsed: the tap asks again.
    EXPECT_NE(FindActive(dumps[110], "explorationRunRoot/currentFloorText"), nullptr);
    EXPECT_NE(FindActive(dumps[120], "explorationRunRoot/currentFloorText"), nullptr);
}

}  // namespace
}  // namespace kelpmoor::testing

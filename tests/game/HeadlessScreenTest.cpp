// The screen as a player sees it on phones of several sizes: room for the actions and text
// large enough to read, checked from outside through the UI listing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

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

// A new game at each size: the first job runs; the list shows three whole cards; then the
// explore function, a dungeon entered, and the floor's three rooms whole, the third tapped.
TEST(HeadlessScreen, ThreeWholeCardsThreeRoomsAndReadableTextOnEveryPhone) {
    for (const Phone& phone : kPhones) {
        SCOPED_TRACE(fmt::format("{} {}", phone.size, phone.safeArea));
        TempDir data;
        HeadlessRun run;
        run.size = phone.size;
        run.safeArea = phone.safeArea;
        run.frames = 60;
        run.dumpFrames = {20, 60};
        run.taps = {"HUD_IntroStoryPanel/SkipButton@2", "Content/Card_0@10",
                    "LeftNavigation/Nav_探索@22", "dungeonListContent/dungeonCard_0@26",
                    "roomListContent/roomCard_2@40"};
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
        ExpectReadable(work, phone.size);

        // The floor after the tap on the third room is the second.
        const DumpedUi& explore = dumps[60];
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

}  // namespace
}  // namespace kelpmoor::testing

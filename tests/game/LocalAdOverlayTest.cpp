/*
 * Checks the titles of the local video overlay and its single answer per showing. TitleFor is
 * tested on its own with the scene ids the ad service gives for its placements, then with strings
 * it must not recognise. The last test creates the overlay in a world and drives it by hand
 * through ShowLocalVideo and Close, with no frame stepped.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "kelpmoor/game/LocalAdOverlay.h"
#include "kelpmoor/services/ads/TakuRewardedAdService.h"
#include "platform/Log.h"

namespace kelpmoor::testing {
namespace {

using core::LocalAdOverlay;
using runtime::services::RewardAdPlacement;
using runtime::services::TakuRewardedAdService;

// Finds traces of a raw scene id in a title. Bytes of Chinese text lie outside these ranges, so a
// properly translated title passes.
bool HasAsciiLetterOrUnderscore(const std::string& s) {
    for (char c : s) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') {
            return true;
        }
    }
    return false;
}

TEST(LocalAdOverlay, EveryPlacementGetsAReadableTitleOfItsOwn) {
    const RewardAdPlacement placements[] = {
        RewardAdPlacement::EnergyBuff,        RewardAdPlacement::Rebirth,
        RewardAdPlacement::PirateReverse,     RewardAdPlacement::OfflineTriple,
        RewardAdPlacement::ActivatePrivilege, RewardAdPlacement::RewardDouble,
        RewardAdPlacement::ResourceFill,
    };
    std::set<std::string> titles;
    for (RewardAdPlacement placement : placements) {
        const std::string scene = TakuRewardedAdService::GetSceneForPlacement(placement);
        SCOPED_TRACE(scene);
        const std::string title = LocalAdOverlay::TitleFor(scene);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The size check after it rules out a title that is nothing but the prefix.
        EXPECT_EQ(title.rfind("观看视频 · ", 0), 0u) << title;
        EXPECT_GT(title.size(), std::string("观看视频 · ").size()) << title;
        EXPECT_FALSE(HasAsciiLetterOrUnderscore(title)) << title;
        titles.insert(title);
    }
    EXPECT_EQ(titles.size(), std::size(placements));  // no two purposes read alike
}

TEST(LocalAdOverlay, UnknownScenarioFallsBackToAPlainTitle) {
    // Matching is exact: a known id with a suffix, or in capitals, is as unknown as an empty
    // string. The last entry is not valid UTF-8 and must not upset the lookup either.
    for (const char* scenario : {"", "kelpmoor_not_a_placement", "kelpmoor_energy_buff_x",
                                 "KELPMOOR_ENERGY_BUFF", "\xff\xfe"}) {
        SCOPED_TRACE(scenario);
        EXPECT_EQ(LocalAdOverlay::TitleFor(scenario), "观看视频");
    }
}

TEST(LocalAdOverlay, ShowsTheTitleWhileTheVideoPlaysAndAnswersOnce) {
    platform::LogCapture quiet;
    engine::World world;
    LocalAdOverlay* overlay = LocalAdOverlay::Create(world);
    ASSERT_NE(overlay, nullptr);
    engine::Node* cover = overlay->GetNode()->Find("Cover");
    ASSERT_NE(cover, nullptr);
    auto* title = cover->Find("TitleText")->GetComponent<engine::ui::Text>();
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(cover->ActiveSelf());

    int answers = 0;
    bool watched = true;
    const std::string scene =
        TakuRewardedAdService::GetSceneForPlacement(RewardAdPlacement::ResourceFill);
    overlay->ShowLocalVideo(scene, 3.0, [&](bool ok) {
        ++answers;
        watched = ok;
    });
    EXPECT_TRUE(cover->ActiveSelf());
    EXPECT_TRUE(overlay->IsShowing());
    EXPECT_EQ(title->text, "观看视频 · 补满所有资源");

    overlay->Close();
    // The second Close finds nothing to answer, so answers stays at 1. Closing before the end
    // reports false, which is why watched started as true.
    overlay->Close();
    EXPECT_FALSE(cover->ActiveSelf());
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(watched);

    // The overlay can be used again after closing. An empty scenario must also replace the earlier
    // title, and the new callback brings the shared counter to 2.
    overlay->ShowLocalVideo("", 3.0, [&](bool) { ++answers; });
    EXPECT_EQ(title->text, "观看视频");
    overlay->Close();
    EXPECT_EQ(answers, 2);
}

}  // namespace
}  // namespace kelpmoor::testing

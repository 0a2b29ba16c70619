/*
 * The tests feed messages, resource gains, frames and state changes to LegacyAudioVfxService and
 * read the outcome from a recording output and from the overlay values. AudioFixture wires the
 * service to that output, a preference store and a GameState. Tests prepare missing clips or
 * handlers first and then call Bind(), which loads the clips and starts the music. Later changes
 * to the bound state take effect through Update() or ComputeOverlay(). The runtime binding is
 * tested with a small fake that raises real signals, and a last test covers SilentAudioOutput on
 * its own.
 */
#include "kelpmoor/services/audio/LegacyAudioVfxService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "kelpmoor/runtime/systems/Signal.h"
#include "kelpmoor/services/audio/SilentAudioOutput.h"
#include "platform/Log.h"

namespace kelpmoor::testing {
namespace {

using kelpmoor::runtime::services::LegacyAudioVfxService;
using kelpmoor::runtime::services::SilentAudioOutput;
using kelpmoor::runtime::state::GameState;
using platform::LogCapture;
using platform::PreferenceStore;

// Records what the service asks of the players.
class RecordingAudioOutput final : public kelpmoor::runtime::services::IAudioOutput {
  public:
    // Paths listed here fail to load. The set has to be filled before Bind(), because that is when
    // the clips are loaded.
    std::set<std::string> missing;
    std::vector<std::string> loads;
    std::vector<std::string> music;
    std::vector<std::string> effects;
    // Turns true with the first PlayMusic and stays so, as if each track looped without end.
    bool musicPlaying = false;
    // Valid volumes lie between 0 and 1, so -1 shows that no volume has been set yet.
    float musicVolume = -1.0f;
    float effectsVolume = -1.0f;

    bool LoadClip(const std::string& path) override {
        // Recorded before the lookup, so failed attempts count as loads too.
        loads.push_back(path);
        return missing.count(path) == 0;
    }
    void PlayMusic(const std::string& path) override {
        music.push_back(path);
        musicPlaying = true;
    }
    bool IsMusicPlaying() const override { return musicPlaying; }
    void SetMusicVolume(float v) override { musicVolume = v; }
    void PlayEffect(const std::string& path) override { effects.push_back(path); }
    void SetEffectsVolume(float v) override { effectsVolume = v; }
};

// The store and the output come before the service because its constructor takes both.
struct AudioFixture {
    PreferenceStore prefs{""};
    RecordingAudioOutput output;
    LegacyAudioVfxService service{prefs, output};
    GameState state;
    int bursts = 0;

    AudioFixture() {
        // Full health keeps the low-hp border out of the tests that are not about it.
        state.hp = 100;
        state.maxHp = 100;
        service.SetCelebrationBurstHandler([this] { ++bursts; });
    }
    // The service is given the address of `state`, so tests can change fields afterwards without
    // binding again.
    void Bind() { service.Bind(&state); }
};

TEST(LegacyAudioVfxService, ResourcePathsDropTheExtensionAndUseForwardSlashes) {
    struct Case {
        const char* relative;
        const char* expected;
    };
    // Only the last extension goes: in "a.b/c.d.ogg" the dot in the folder and the first dot of
    // the name stay. An empty name gives the bare root without a trailing slash.
    const std::vector<Case> cases = {
        {"sfx/sfx_collect.ogg", "Audio/sfx/sfx_collect"},
        {"bgm_ocean_shelter.ogg", "Audio/bgm_ocean_shelter"},
        {"sfx\\sfx_event.ogg", "Audio/sfx/sfx_event"},
        {"a.b/c.d.ogg", "Audio/a.b/c.d"},
        {"noext", "Audio/noext"},
        {"", "Audio"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LegacyAudioVfxService::GetAudioResourcePath(c.relative), c.expected)
            << c.relative;
    }
}

TEST(LegacyAudioVfxService, BindingLoadsEveryClipOnceInOrderAndStartsTheOceanTrack) {
    AudioFixture f;
    f.Bind();
    // This has to be an ASSERT, since the lines below index into the list and would read past the
    // end of a short one.
    ASSERT_EQ(f.output.loads.size(), LegacyAudioVfxService::ClipTable.size());
    EXPECT_EQ(f.output.loads.front(), "Audio/bgm_ocean_shelter");
    EXPECT_EQ(f.output.loads[1], "Audio/bgm_explore");
    EXPECT_EQ(f.output.loads.back(), "Audio/sfx/sfx_treasure");
    EXPECT_EQ(f.output.music, std::vector<std::string>{"Audio/bgm_ocean_shelter"});
    EXPECT_FLOAT_EQ(f.output.musicVolume, 0.55f);
    EXPECT_FLOAT_EQ(f.output.effectsVolume, 0.75f);
    // Binding the same state again neither reloads the clips nor restarts the track that is
    // already playing.
    f.Bind();
    EXPECT_EQ(f.output.loads.size(), LegacyAudioVfxService::ClipTable.size());
    EXPECT_EQ(f.output.music.size(), 1u);
}

TEST(LegacyAudioVfxService, AMissingClipIsReportedOnceAndPlaysNothing) {
    LogCapture capture;
    AudioFixture f;
    f.output.missing = {"Audio/sfx/sfx_collect", "Audio/bgm_ocean_shelter"};
    f.Bind();
    EXPECT_TRUE(capture.Contains(
        "[LegacyAudioVfxService] Missing audio clip 'collect'. Expected "
        "Resources/Audio/sfx/sfx_collect or oldgame fallback 'sfx/sfx_collect.ogg'."));
    // Two clips are missing and two warnings are expected, one for each.
    EXPECT_EQ(capture.Count("Missing audio clip"), 2u);
    EXPECT_TRUE(f.output.music.empty());
    // A gain of 5 would play the collect sound if its clip had loaded.
    f.service.HandleResourceGained(5);
    EXPECT_TRUE(f.output.effects.empty());
    // One missing track does not stop the others: the explore clip loaded, so it becomes the first
    // music that is played at all.
    f.state.exploration.active = true;
    f.service.Update(0.1f);
    EXPECT_EQ(f.output.music, std::vector<std::string>{"Audio/bgm_explore"});
}

TEST(LegacyAudioVfxService, VolumesDefaultClampAndApplyAtOnceWithoutFlushing) {
    struct Case {
        float written;
        float stored;
    };
    // Values above 1 become 1 and values below 0 become 0. NaN needs its own case because
    // comparisons with it are false, which lets it slip through a plain clamp; it must end up as
    // 0.
    const std::vector<Case> cases = {
        {1.4f, 1.0f},
        {-0.2f, 0.0f},
        {0.3f, 0.3f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        AudioFixture f;
        EXPECT_FLOAT_EQ(f.service.BgmVolume(), 0.55f);
        EXPECT_FLOAT_EQ(f.service.SfxVolume(), 0.75f);
        f.service.SetBgmVolume(c.written);
        f.service.SetSfxVolume(c.written);
        // The fallback of -1 cannot be a stored value, so a key that was not written fails the
        // check.
        EXPECT_EQ(f.prefs.GetFloat(LegacyAudioVfxService::BgmVolumeKey, -1.0f), c.stored);
        EXPECT_EQ(f.prefs.GetFloat(LegacyAudioVfxService::SfxVolumeKey, -1.0f), c.stored);
        EXPECT_EQ(f.service.BgmVolume(), c.stored);
        // This fixture has not been bound, so the setter itself must pass the new volume on to the
        // output.
        EXPECT_EQ(f.output.musicVolume, c.stored);
        EXPECT_EQ(f.output.effectsVolume, c.stored);
    }
    // A hand-edited store never reaches the players out of range.
    AudioFixture f;
    // Written past the setter on purpose: the clamp has to work on reading as well, turning 7 into
    // 1.
    f.prefs.SetFloat(LegacyAudioVfxService::BgmVolumeKey, 7.0f);
    f.Bind();
    EXPECT_EQ(f.output.musicVolume, 1.0f);
}

TEST(LegacyAudioVfxService, FeedbackRulesFirstMatchWinsAndStormWordsStartTheTint) {
    struct Case {
        const char* message;
        std::vector<std::string> effects;
        int bursts;
        bool storm;
    };
    // Several rows contain the words of more than one rule. The one naming an achievement, pirates
    // and an event plays just the achievement sound, and repelled pirates give the victory sound
    // and not the alarm. The storm check is separate from the sound rules: an achievement message
    // that also mentions a storm gives the sound, the burst and the tint.
    const std::vector<Case> cases = {
        {"解锁成就：初来乍到", {"Audio/sfx/sfx_achievement"}, 1, false},
        {"基地升至 3 级", {"Audio/sfx/sfx_level_up"}, 1, false},
        {"功能升级", {"Audio/sfx/sfx_level_up"}, 1, false},
        {"重生成功", {"Audio/sfx/sfx_revive"}, 0, false},
        {"海盗来袭", {"Audio/sfx/sfx_pirate_alarm"}, 0, false},
        {"击退海盗，防守成功", {"Audio/sfx/sfx_victory"}, 0, false},
        {"海盗战斗胜利", {"Audio/sfx/sfx_victory"}, 0, false},
        {"探索收获：木材", {"Audio/sfx/sfx_treasure"}, 0, false},
        {"发现宝库", {"Audio/sfx/sfx_treasure"}, 0, false},
        {"随机事件：漂流瓶", {"Audio/sfx/sfx_event"}, 0, false},
        {"遭遇鲨鱼", {"Audio/sfx/sfx_event"}, 0, false},
        {"第 3 天总结", {"Audio/sfx/sfx_day_end"}, 0, false},
        {"成就与海盗与事件", {"Audio/sfx/sfx_achievement"}, 1, false},
        {"达成成就，风暴将至", {"Audio/sfx/sfx_achievement"}, 1, true},
        {"暴风雨", {}, 0, true},
        {"前方危险", {}, 0, true},
        {"开始工作 捡拾漂流物", {}, 0, false},
        {"", {}, 0, false},
    };
    for (const Case& c : cases) {
        // A new fixture for each row, so no sound, burst or running storm timer is left from the
        // row before.
        AudioFixture f;
        f.Bind();
        f.service.HandleFeedback(c.message);
        // The whole list is compared, so a second sound from a later rule would fail the row.
        EXPECT_EQ(f.output.effects, c.effects) << c.message;
        EXPECT_EQ(f.bursts, c.bursts) << c.message;
        EXPECT_EQ(f.service.StormTimer() > 0.0f, c.storm) << c.message;
        EXPECT_EQ(f.service.ComputeOverlay().stormTint, c.storm) << c.message;
    }
}

TEST(LegacyAudioVfxService, WithoutABurstHandlerTheSoundStillPlays) {
    AudioFixture f;
    // Replaces the counting handler that the fixture's constructor installed.
    f.service.SetCelebrationBurstHandler(nullptr);
    f.Bind();
    f.service.HandleFeedback("成就");
    EXPECT_EQ(f.output.effects, std::vector<std::string>{"Audio/sfx/sfx_achievement"});
}

TEST(LegacyAudioVfxService, TheStormTintLastsTwoAndAHalfSeconds) {
    AudioFixture f;
    f.Bind();
    f.service.HandleFeedback("风暴");
    EXPECT_FLOAT_EQ(f.service.StormTimer(), 2.5f);
    // 2.5 - 2.0 leaves 0.5, so the tint is still on. The next step takes the timer to exactly 0,
    // where it must be off; these values have exact binary forms, so no rounding blurs the edge.
    f.service.Update(2.0f);
    EXPECT_TRUE(f.service.ComputeOverlay().stormTint);
    f.service.Update(0.5f);
    EXPECT_FALSE(f.service.ComputeOverlay().stormTint);
    // Another storm message restarts it.
    f.service.HandleFeedback("危险");
    EXPECT_FLOAT_EQ(f.service.StormTimer(), 2.5f);
}

TEST(LegacyAudioVfxService, OnlyPositiveResourceGainsPlayTheCollectSound) {
    AudioFixture f;
    f.Bind();
    // 0 and -3 stay silent, while 1 and 25 play one sound each, whatever the size of the gain.
    for (int32_t amount : {0, -3, 1, 25}) {
        f.service.HandleResourceGained(amount);
    }
    EXPECT_EQ(f.output.effects,
              (std::vector<std::string>{"Audio/sfx/sfx_collect", "Audio/sfx/sfx_collect"}));
}

TEST(LegacyAudioVfxService, ExplorationSwitchesTheMusicAndLeavingRestartsTheOceanTrack) {
    AudioFixture f;
    f.Bind();
    f.service.Update(0.016f);
    EXPECT_EQ(f.output.music.size(), 1u);
    f.state.exploration.active = true;
    f.service.Update(0.016f);
    // A second frame in the same mode must not start the track again; the full list checked below
    // holds the explore track once.
    f.service.Update(0.016f);
    EXPECT_TRUE(f.service.IsExploreBgmActive());
    f.state.exploration.active = false;
    f.service.Update(0.016f);
    EXPECT_EQ(f.output.music,
              (std::vector<std::string>{"Audio/bgm_ocean_shelter", "Audio/bgm_explore",
                                        "Audio/bgm_ocean_shelter"}));
    // Unbound, frames change nothing.
    f.service.Bind(nullptr);
    // The flag would start the explore track if the state were still bound. The list stays at the
    // three entries from before.
    f.state.exploration.active = true;
    f.service.Update(0.016f);
    EXPECT_EQ(f.output.music.size(), 3u);
    EXPECT_FALSE(f.service.ComputeOverlay().lowHpBorderThickness);
}

TEST(LegacyAudioVfxService, TheLowHpBorderThickensAsHpFalls) {
    struct Case {
        int32_t hp;
        int32_t maxHp;
        bool dead;
        std::optional<float> thickness;
    };
    // The thickness grows in a straight line from 22 at 20% health to 52 at 0%: at 10% it is 22 +
    // 30 * 0.5 = 37. Exactly 20% still shows the border, 21% does not, and negative hp counts as
    // 0. A dead player or a maximum of 0 gives no border.
    const std::vector<Case> cases = {
        {20, 100, false, 22.0f},        {10, 100, false, 37.0f}, {0, 100, false, 52.0f},
        {21, 100, false, std::nullopt}, {-5, 100, false, 52.0f}, {10, 100, true, std::nullopt},
        {0, 0, false, std::nullopt},    {1, 5, false, 22.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LegacyAudioVfxService::LowHpBorderThickness(c.hp, c.maxHp, c.dead), c.thickness)
            << c.hp << "/" << c.maxHp << (c.dead ? " dead" : "");
        // The same row is checked through a bound service too, to show that the overlay takes hp,
        // maximum and death from the state.
        AudioFixture f;
        f.state.hp = c.hp;
        f.state.maxHp = c.maxHp;
        f.state.dead = c.dead;
        f.Bind();
        EXPECT_EQ(f.service.ComputeOverlay().lowHpBorderThickness, c.thickness) << c.hp;
    }
    // For a screen of 1080 by 2340, strip 0 spans the full width from y = 2303, and strip 3 spans
    // the full height from x = 1043.
    const auto strips = LegacyAudioVfxService::BorderStrips(37.0f, 1080.0f, 2340.0f);
    EXPECT_FLOAT_EQ(strips[0].y, 2340.0f - 37.0f);
    EXPECT_FLOAT_EQ(strips[0].width, 1080.0f);
    EXPECT_FLOAT_EQ(strips[3].x, 1080.0f - 37.0f);
    EXPECT_FLOAT_EQ(strips[3].height, 2340.0f);
}

// Just the shape of the runtime that the service binds to.
struct FakeNotice {
    int32_t amount;
    int32_t Amount() const { return amount; }
};
// BindRuntime accepts this type although it is unrelated to GameplayRuntime, so what counts is
// these member names and signatures. Renaming one here breaks the build of the test.
struct FakeRuntime {
    GameState state;
    kelpmoor::runtime::systems::Signal<const std::string&> FeedbackIssued;
    kelpmoor::runtime::systems::Signal<const FakeNotice&> ResourceGained;
    GameState& State() { return state; }
};

TEST(LegacyAudioVfxService, BindingARuntimeFollowsItsEventsAndRebindingDropsTheOldOnes) {
    PreferenceStore prefs("");
    RecordingAudioOutput output;
    FakeRuntime first;
    FakeRuntime second;
    {
        // The inner scope ends the service's life while both runtimes still exist, so their
        // subscriber lists can be checked afterwards.
        LegacyAudioVfxService service(prefs, output);
        service.BindRuntime(&first);
        first.FeedbackIssued.Raise("第 1 天总结");
        first.ResourceGained.Raise(FakeNotice{3});
        EXPECT_EQ(output.effects,
                  (std::vector<std::string>{"Audio/sfx/sfx_day_end", "Audio/sfx/sfx_collect"}));

        service.BindRuntime(&second);
        EXPECT_FALSE(first.FeedbackIssued.HasSubscribers());
        // The first runtime is no longer followed, so this adds nothing. The next line adds one
        // sound, which takes the total from two to three.
        first.FeedbackIssued.Raise("成就");
        second.ResourceGained.Raise(FakeNotice{1});
        EXPECT_EQ(output.effects.size(), 3u);
        // Rebinding also switches the state that is watched: the music now follows the second
        // runtime.
        second.state.exploration.active = true;
        service.Update(0.1f);
        EXPECT_EQ(output.music.back(), "Audio/bgm_explore");
    }
    // Destroyed: no longer subscribed.
    EXPECT_FALSE(second.FeedbackIssued.HasSubscribers());
    EXPECT_FALSE(second.ResourceGained.HasSubscribers());
}

TEST(SilentAudioOutput, FindsClipsUnderItsResourcesFolderAndRemembersTheMusic) {
    // Without a folder any path counts as found; given a folder, the clip must exist below it.
    SilentAudioOutput anywhere;
    EXPECT_TRUE(anywhere.LoadClip("Audio/whatever"));
    SilentAudioOutput none(std::filesystem::temp_directory_path() / "kelpmoor-no-such-folder");
    EXPECT_FALSE(none.LoadClip("Audio/bgm_ocean_shelter"));
    // No clip was loaded under this path beforehand; PlayMusic just keeps the path and reports
    // music as playing.
    anywhere.PlayMusic("Audio/bgm_explore");
    EXPECT_TRUE(anywhere.IsMusicPlaying());
    EXPECT_EQ(anywhere.Music(), "Audio/bgm_explore");
}

}  // namespace

}  // namespace kelpmoor::testing

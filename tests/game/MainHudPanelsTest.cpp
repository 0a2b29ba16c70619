/*
 * Drives the main HUD of a small test shelter through taps, simulated frames and scripted ad
 * answers, then checks the panels' texts, buttons, visibility and effect on the game state. Apart
 * from three tests of text formatting, each test builds a PanelHud or a struct derived from it,
 * arranges the shelter's data and state, binds the presenter and then taps. A rewarded video takes
 * the same path in the energy, privilege, failure, offline and shortage panels: a tap asks the
 * service, the scripted SDK answers, and the dispatcher delivers the answer when drained.
 * Process-wide context is set by the constructor and cleared by the destructor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/context/ProjectContext.h"
#include "kelpmoor/game/ContextHudActions.h"
#include "kelpmoor/game/GameScenes.h"
#include "kelpmoor/services/ads/RewardedAdUsageLimiter.h"
#include "kelpmoor/services/ads/ScriptedAdMediationSdk.h"
#include "kelpmoor/services/ads/TakuRewardedAdService.h"
#include "kelpmoor/ui/presenters/MainHudAreas.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/views/AchievementUnlockToastView.h"
#include "kelpmoor/ui/views/AudioVfxComponent.h"
#include "kelpmoor/ui/views/OfflineRewardPanelView.h"
#include "kelpmoor/ui/views/PrivilegePanelView.h"
#include "kelpmoor/ui/views/TipPopupView.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PreferenceStore.h"
#include "runtime/RuntimeFixture.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

using engine::Node;
using ui::presenters::EnergyArea;
using ui::presenters::MainHudPresenter;
using ui::presenters::MessagesArea;
using ui::presenters::SettingsArea;
namespace ads = runtime::services;

// One simulated frame at sixty per second, so Frames(60) is one second and Frames(15) a quarter of
// one.
constexpr float kFrame = 1.0f / 60.0f;
// Goes into the service's settings and into the SDK answers fired by FinishVideo, so that both
// sides name the same placement.
const std::string kPlacement = "b7a6f5e4d3c2b1";

// The authored HUD bound to the small test shelter, with the real ad service over the scripted
// SDK (initialised, a video ready) and the process's usage limiter in the project context.
struct PanelHud {
    // The dispatcher's time source. No test here moves it, so the dispatcher sees a constant time;
    // panel timing comes from the steps in Frames and the ad cooldown from `clock`.
    double now = 1000.0;
    // The lambda captures `this` and reads `now` on demand, so `now` must be declared before the
    // dispatcher and the struct must stay where it was built.
    platform::MainThreadDispatcher dispatcher{[this] { return now; }};
    // Filled by the constructor's initialiser list. It has to stay declared above the limiter,
    // whose default initialiser dereferences it; members are built in declaration order, whatever
    // order an initialiser list uses.
    std::shared_ptr<platform::PreferenceStore> store;
    // A clock the tests move by hand: in this file only PassCooldown advances it, so a cooldown
    // never runs out by accident during a slow test run.
    std::shared_ptr<platform::ManualClock> clock =
        std::make_shared<platform::ManualClock>(1767225600 + 12 * 3600);
    // Built over the store and the clock by reference, so both must be declared earlier and exist
    // before it. The service and the project context receive this same limiter, which is how a
    // test can look at its pending message.
    std::shared_ptr<ads::RewardedAdUsageLimiter> limiter =
        std::make_shared<ads::RewardedAdUsageLimiter>(*store, *clock);
    // Stands in for the ad network: it counts the calls made to it and sends an answer when a test
    // fires one. Declared before the service, which is built over it.
    ads::ScriptedAdMediationSdk sdk;
    std::shared_ptr<ads::TakuRewardedAdService> service;
    // Holds the definitions, the mutable state and the runtime. Tests edit `state` after binding
    // too, and the presenter picks the change up at its next Refresh.
    Shelter shelter;
    engine::World world;
    Node* hud = nullptr;
    MainHudPresenter* presenter = nullptr;

    // `preferencesFolder` empty: the preferences stay in memory.
    explicit PanelHud(const std::string& preferencesFolder = "", bool withAudio = false)
        : store(std::make_shared<platform::PreferenceStore>(preferencesFolder)) {
        // Installed before the service is built and initialised, because the ad answers reach the
        // main thread by way of this dispatcher.
        platform::MainThreadDispatcher::SetCurrent(&dispatcher);
        // Drops whatever an earlier test left in the static context, so that the services
        // registered below are the ones found.
        core::ProjectContext::Clear();
        core::PlatformServices platform;
        platform.clock = clock;
        platform.preferences = store;
        platform.adUsageLimiter = limiter;
        core::ProjectContext::SetPlatform(platform);
        // The service gets the same limiter that was registered with the platform above; with two
        // separate limiters, a refusal's reason would be recorded in one and looked for in the
        // other.
        service = std::make_shared<ads::TakuRewardedAdService>(
            sdk, *limiter,
            game::ads::TakuAdSettings{"a1b2c3d4e5f6a7",
                                      ads::SecretString("k0123456789abcdef0123456789abcdef"),
                                      kPlacement},
            &dispatcher);
        // The order matters: initialisation is reported, the drain delivers that report to the
        // service, and only then is a video declared ready. After these steps a tap can show a
        // video without any further set-up.
        sdk.FireInitSuccess();
        dispatcher.Drain();
        sdk.SetReady(true);
        core::ProjectContext::Initialize(nullptr, nullptr, nullptr, service, nullptr, false);

        // The audio component must be in the world before the HUD is loaded and bound. Without it
        // the settings panel opens at its own default volumes.
        if (withAudio) {
            world.CreateNode("Audio")->AddComponent<core::AudioVfxComponent>();
        }
        hud = LoadHud(world);
        presenter = hud->GetComponent<MainHudPresenter>();
    }
    // The context and the current dispatcher are static, while the dispatcher is a member about to
    // be destroyed; leaving either in place would hand the next test pointers into a dead fixture.
    ~PanelHud() {
        core::ProjectContext::Clear();
        platform::MainThreadDispatcher::SetCurrent(nullptr);
    }
    // Builds the runtime from the shelter as it stands, then binds the presenter to it with the
    // real context actions. Kept out of the constructor so that a test can first change
    // definitions or state, such as `dead` or the selected function.
    void Bind() {
        shelter.Build();
        presenter->Bind(shelter.rt(), std::make_shared<core::ContextHudActions>(world));
    }
    // Runs whole frames in a fixed order: queued main-thread work, then the world's step, then the
    // presenter's refresh. A state change made by a test is therefore visible in the panels after
    // a single frame.
    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            dispatcher.Drain();
            world.Step(dt);
            presenter->Refresh();
        }
    }
    // "Name/rest": the first node called Name anywhere in the canvas, then the rest as a path.
    Node* At(const std::string& path) const {
        Node* root = hud->Parent() ? hud->Parent() : hud;
        const size_t slash = path.find('/');
        Node* first = engine::ui::FindWidget(root, path.substr(0, slash));
        if (!first || slash == std::string::npos) {
            return first;
        }
        return first->FindPath(path.substr(slash + 1));
    }
    engine::ui::Text* TextAt(const std::string& path) const {
        Node* node = At(path);
        return node ? node->GetComponent<engine::ui::Text>() : nullptr;
    }
    // A missing node or component yields a marker holding the path, so a failed comparison names
    // what was not found and the test does not crash on a null pointer.
    std::string Text(const std::string& path) const {
        auto* text = TextAt(path);
        return text ? text->text : "<missing " + path + ">";
    }
    engine::ui::Button* ButtonAt(const std::string& path) const {
        Node* node = At(path);
        return node ? node->GetComponent<engine::ui::Button>() : nullptr;
    }
    // Raises the click event itself, without looking at `interactable` or at whether the button is
    // visible. Tests rely on this to show that the handlers refuse a tap by themselves. The ASSERT
    // leaves only this helper: the calling test carries on after a missing button.
    void Tap(const std::string& path) {
        auto* button = ButtonAt(path);
        ASSERT_NE(button, nullptr) << path;
        button->onClick.Invoke();
    }
    std::string Status() const { return Text("StatusBar/StatusText"); }
    // The video plays to its end (earned) or is closed early; the answer arrives on the next
    // drain of the main thread.
    void FinishVideo(bool earned) {
        if (earned) {
            sdk.FireReward(kPlacement);
        }
        sdk.FireClosed(kPlacement, earned);
        dispatcher.Drain();
    }
    // Moves the limiter's clock forward by exactly one cooldown. No frame runs, so the panels are
    // not refreshed by this.
    void PassCooldown() { clock->AdvanceSeconds(ads::RewardedAdUsageLimiter::CooldownSeconds); }
};

// ---------------------------------------------------------------- energy panel

TEST(MainHudEnergy, MultiplierShowsAtMostOneDecimal) {
    for (const auto& [count, text] : std::initializer_list<std::pair<int32_t, const char*>>{
             {0, "x2"}, {3, "x2.3"}, {10, "x3"}, {-4, "x2"}, {15, "x3.5"}, {100, "x12"}}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(EnergyArea::FormatEnergyMultiplier(count), text);
    }
}

TEST(MainHudEnergy, TheEnergyButtonTogglesThePanelAndTheCloseButtonHidesIt) {
    PanelHud app;
    app.Bind();
    Node* panel = app.At("energyPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf());
    app.Tap("EnergyBotton");
    EXPECT_TRUE(panel->ActiveInHierarchy());
    EXPECT_EQ(app.Text("adsCard_0/cardText_0"), "自动工作");
    EXPECT_EQ(app.Text("adsCard_1/cardText_0"), "产出增益");
    EXPECT_EQ(app.Text("adsCard_2/cardText_0"), "经验增益");
    EXPECT_EQ(app.Text("adsCard_1/statusText"), "状态：未激活");
    EXPECT_FALSE(app.At("adsCard_1/timeStatusText")->ActiveSelf());
    // The first card, automatic work, has no multiplier to show, so its text is empty and not
    // "x2".
    EXPECT_EQ(app.Text("adsCard_0/multiplierText"), "");
    EXPECT_EQ(app.Text("adsCard_1/multiplierText"), "当前倍率：x2");
    app.Frames(2);
    EXPECT_TRUE(panel->ActiveSelf());  // stays open across refreshes
    app.Tap("energyPanel/Dialog/closeButton");
    EXPECT_FALSE(panel->ActiveSelf());
    app.Frames(1);
    EXPECT_FALSE(panel->ActiveSelf());
    // Two taps in a row open and close the panel again, which shows that the button toggles and
    // does not merely open.
    app.Tap("EnergyBotton");
    app.Tap("EnergyBotton");
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST(MainHudEnergy, AWatchedVideoStartsOneBuffForHalfAnHourAndASecondTapWaits) {
    PanelHud app;
    app.Bind();
    app.Tap("EnergyBotton");
    app.Tap("adsCard_1/adsBottom");
    EXPECT_TRUE(app.presenter->Energy().IsRewardRequestInFlight());
    EXPECT_EQ(app.Text("EnergyBotton/RewardText"), "加载中");
    for (const char* card : {"adsCard_0", "adsCard_1", "adsCard_2"}) {
        SCOPED_TRACE(card);
        // All three cards lock, not just the tapped one, because the area handles one reward
        // request at a time.
        EXPECT_FALSE(app.ButtonAt(std::string(card) + "/adsBottom")->interactable);
    }
    // Another card while the video plays does nothing.
    app.Tap("adsCard_2/adsBottom");
    EXPECT_EQ(app.sdk.CallCount("ShowAd"), 1u);

    app.FinishVideo(true);
    EXPECT_FALSE(app.presenter->Energy().IsRewardRequestInFlight());
    // No frame has run since the reward arrived, so the full 1800 seconds, half an hour, must
    // still be there. The experience buff staying at 0 shows that only the tapped card was
    // rewarded.
    EXPECT_EQ(app.shelter.rt().GetOutputBuffRemainingSeconds(), 1800);
    EXPECT_EQ(app.shelter.rt().GetExpBuffRemainingSeconds(), 0);
    EXPECT_EQ(app.Text("adsCard_1/statusText"), "状态：已激活");
    EXPECT_TRUE(app.At("adsCard_1/timeStatusText")->ActiveSelf());
    EXPECT_EQ(app.Text("adsCard_1/timeStatusText"),
              "剩余时间：" + MainHudPresenter::GameplayRuntime::FormatEnergyBuffDuration(1800));
    EXPECT_EQ(app.Text("EnergyBotton/RewardText"), "能量UP");
    EXPECT_TRUE(app.ButtonAt("adsCard_2/adsBottom")->interactable);

    // A late second answer of the same video counts for nothing.
    app.FinishVideo(true);
    EXPECT_EQ(app.shelter.rt().GetOutputBuffRemainingSeconds(), 1800);
}

// Three taps in sequence: a video closed early, a refusal during the cooldown which that video
// started, and a success once the cooldown is over. The early close must grant nothing and still
// count towards the cooldown.
TEST(MainHudEnergy, ClosedEarlyOrRefusedVideosShowWhyAndGiveTheButtonsBack) {
    PanelHud app;
    app.Bind();
    app.Tap("EnergyBotton");
    app.Tap("adsCard_0/adsBottom");
    app.FinishVideo(false);
    EXPECT_EQ(app.shelter.rt().GetAutoWorkRemainingSeconds(), 0);
    EXPECT_EQ(app.Status(), "提示: 广告未完成，能量UP未生效。");
    EXPECT_EQ(app.presenter->Messages().TipPopup()->messageText->text,
              MessagesArea::CompactTip("广告未完成，能量UP未生效。"));
    EXPECT_TRUE(app.ButtonAt("adsCard_0/adsBottom")->interactable);
    EXPECT_EQ(app.Text("EnergyBotton/RewardText"), "能量UP");

    // Within the cooldown the limiter refuses at once, and its reason is what is shown.
    app.Tap("adsCard_2/adsBottom");
    EXPECT_FALSE(app.presenter->Energy().IsRewardRequestInFlight());
    EXPECT_EQ(app.sdk.CallCount("ShowAd"), 1u);
    // The status must still be a tip but no longer the text of the first failure, which would mean
    // that the fallback was shown in place of the limiter's reason.
    EXPECT_NE(app.Status(), "提示: 广告未完成，能量UP未生效。");
    EXPECT_NE(app.Status().find("提示: "), std::string::npos);
    // Showing the reason takes it out of the limiter. If it stayed pending, it could turn up later
    // under an unrelated failure.
    EXPECT_FALSE(app.limiter->HasPendingBlockMessage());
    EXPECT_EQ(app.shelter.rt().GetExpBuffRemainingSeconds(), 0);

    app.PassCooldown();
    app.Tap("adsCard_2/adsBottom");
    app.FinishVideo(true);
    EXPECT_EQ(app.shelter.rt().GetExpBuffRemainingSeconds(), 1800);
}

TEST(MainHudEnergy, TheEnergyCaptionStaysInExploreModeWhileAVideoIsPending) {
    PanelHud app;
    // Set before Bind so that the HUD is in explore mode from the start. There the caption keeps
    // its usual text during a pending video, where the earlier test sees a loading text.
    app.shelter.state.selectedFunctionId = "explore";
    app.Bind();
    app.Tap("EnergyBotton");
    app.Tap("adsCard_0/adsBottom");
    ASSERT_TRUE(app.presenter->Energy().IsRewardRequestInFlight());
    // A refresh while the request is open, as it is the refresh that could replace the caption.
    app.Frames(1);
    EXPECT_EQ(app.Text("EnergyBotton/RewardText"), "能量UP");
}

// ---------------------------------------------------------------- utility row and quest box

TEST(MainHudUtility, LogShowsTheNewestEightyFirstAndLeaderboardItsNotice) {
    PanelHud app;
    app.Bind();
    app.shelter.state.logs.clear();
    app.Tap("Nav_日志");
    EXPECT_EQ(app.presenter->Messages().InfoOverlay().title.text->text, "日志");
    // An empty log shows a placeholder and not a blank overlay.
    EXPECT_EQ(app.presenter->Messages().InfoOverlay().body.text->text, "暂无日志");
    for (int i = 0; i < 90; ++i) {
        app.shelter.state.logs.push_back("line " + std::to_string(i));
    }
    // The overlay is already open from the first tap; tapping again fills it with the current log.
    app.Tap("Nav_日志");
    const std::string body = app.presenter->Messages().InfoOverlay().body.text->text;
    EXPECT_EQ(body.rfind("line 89\nline 88\n", 0), 0u) << body.substr(0, 40);
    EXPECT_NE(body.find("\nline 10"), std::string::npos);
    EXPECT_EQ(body.find("line 9\n"), std::string::npos);
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 79);

    app.Tap("Nav_排行");
    EXPECT_EQ(app.presenter->Messages().InfoOverlay().title.text->text, "排行榜");
    EXPECT_EQ(app.presenter->Messages().InfoOverlay().body.text->text.rfind(
                  "生存天数榜   基地等级榜   成就榜\n\n云服务暂未接入。", 0),
              0u);
    EXPECT_EQ(app.Text("Nav_成就/AchievementText"), "成就");
    EXPECT_EQ(app.Text("Nav_设置/SettingsText"), "设置");
}

TEST(MainHudQuest, TheClaimButtonIsBlueAndTappableOnlyWhenTheQuestCanBeClaimed) {
    PanelHud app;
    app.Bind();
    EXPECT_EQ(app.Text("QuestPanel/QuestTitleText"), "当前任务");
    EXPECT_EQ(app.Text("QuestPanel/QuestBodyText"), app.shelter.rt().GetCurrentQuestPanelBody());
    auto* claim = app.ButtonAt("QuestPanel/ClaimButton");
    ASSERT_NE(claim, nullptr);
    // The test does not fix whether the shelter's quest can be claimed. It asks the runtime and
    // expects the matching look, so it holds for either answer.
    const bool ready =
        app.shelter.rt().HasCurrentQuest() && app.shelter.rt().CanClaimCurrentQuest();
    EXPECT_EQ(claim->interactable, ready);
    const auto* image = claim->GetNode()->GetComponent<engine::ui::Image>();
    EXPECT_EQ(image->color, ready ? engine::Color::FromBytes(50, 140, 220, 255)
                                  : engine::Color::FromBytes(80, 80, 100, 160));
    EXPECT_EQ(app.Text("QuestPanel/ClaimButton/Text"),
              app.shelter.rt().GetCurrentQuestButtonText());
    EXPECT_EQ(app.TextAt("QuestPanel/ClaimButton/Text")->color,
              ready ? engine::Color::White() : engine::Color::FromBytes(160, 160, 160, 220));
}

TEST(MainHudAchievements, TheButtonOpensTheListWhichScrollsToTheTopOnEachOpening) {
    PanelHud app;
    // The one definition with a reward text, a suffix and a known category. It goes first in the
    // list because the checks on card 00 read these fields.
    data::AchievementDefinition wood =
        Achievement("wood", "木材大亨", "resource_amount", "wood", 500);
    wood.rewardDescription = "产出+5%";
    wood.progressSuffix = "个";
    wood.category = "collection";
    // More cards than the list shows at once, so it scrolls.
    app.shelter.data.achievements = {wood};
    for (int i = 1; i <= 12; ++i) {
        app.shelter.data.achievements.push_back(
            Achievement("days" + std::to_string(i), "生还", "survival_days", "", 10 * i));
    }
    // Index 1 gets a known category and index 2 an unknown one; index 3 is left as the helper made
    // it. Together with the first entry they cover the four icon cases checked below.
    app.shelter.data.achievements[1].category = "survival";
    app.shelter.data.achievements[2].category = "no such category";
    // The definitions have changed, so the state is reset to match them before Bind builds the
    // runtime from both.
    app.shelter.ResetState();
    app.Bind();
    Node* panel = app.At("AchievementPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf());
    app.Tap("Nav_成就");
    EXPECT_TRUE(panel->ActiveInHierarchy());
    const auto& achievements = app.shelter.rt().AchievementDefinitions();
    ASSERT_FALSE(achievements.empty());
    auto* view = app.presenter->Achievements().View();
    ASSERT_EQ(view->Cards().size(), achievements.size());
    EXPECT_EQ(app.Text("AchievementPanel/Dialog/TitleText"), "成就");
    EXPECT_EQ(app.Text("AchievementPanel/Dialog/SummaryText"),
              "成就 0/" + std::to_string(achievements.size()) + " 已解锁");
    const auto& first = achievements.front();
    EXPECT_EQ(app.Text("AchievementCard_00/TitleText"), first.name);
    EXPECT_EQ(app.Text("AchievementCard_00/RewardText"), "奖励：" + first.rewardDescription);
    // The same limits as the card's progress text: a target is at least 1, and the current value
    // is held between 0 and the target, so an overshoot reads as full and not as more than full.
    const int32_t target = std::max(first.targetValue, 1);
    const int32_t current =
        std::clamp(app.shelter.rt().GetAchievementCurrentValue(&first), 0, target);
    EXPECT_EQ(app.Text("AchievementCard_00/ProgressText"),
              std::to_string(current) + "/" + std::to_string(target) + first.progressSuffix);

    // Each card shows its category's icon; an unknown or missing category the default one.
    for (const auto& [card, icon] : std::initializer_list<std::pair<const char*, const char*>>{
             {"AchievementCard_00", "ach_collection"},
             {"AchievementCard_01", "ach_survival"},
             {"AchievementCard_02", "ach_default"},
             {"AchievementCard_03", "ach_default"}}) {
        SCOPED_TRACE(card);
        const auto* image = app.At(std::string(card) + "/Icon")->GetComponent<engine::ui::Image>();
        ASSERT_NE(image->sprite, nullptr);
        EXPECT_NE(image->sprite->GetTexture(), nullptr);
        EXPECT_EQ(image->sprite->ResourcePath(), std::string("Icons/Achievements/") + icon);
        EXPECT_TRUE(image->Enabled());
    }

    auto* scroll = view->scrollRect.Get();
    app.Frames(2);
    scroll->SetVerticalNormalizedPosition(0.0f);
    // Two refreshes after the scroll, to show that updating an open list leaves the player's
    // position alone. Position 0 is the bottom and 1 the top.
    app.Frames(2);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);  // kept while open
    app.Tap("AchievementPanel/Dialog/closeButton");
    EXPECT_FALSE(panel->ActiveSelf());
    app.Tap("Nav_成就");
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    // The list never shrinks its cards: reopening copies none.
    EXPECT_EQ(view->Cards().size(), achievements.size());
}

// ---------------------------------------------------------------- privilege panel

data::PrivilegeDefinition MakePrivilege(std::string id, std::string name, int32_t unlockLevel) {
    data::PrivilegeDefinition p;
    p.id = std::move(id);
    p.name = std::move(name);
    // Reads the name from the member, since the parameter has already been moved from and its
    // content can no longer be relied on.
    p.description = p.name + "的加成";
    p.unlockLevel = unlockLevel;
    return p;
}

// Three privileges on a base of level 3: "raft" (level 0, so level 1) and "hands" are unlocked,
// "license" needs level 10.
struct PrivilegeHud : PanelHud {
    PrivilegeHud() {
        // Each privilege carries a single kind of bonus, which gives each card an icon of its own.
        // An unlock level of 0 is shown and treated as level 1.
        auto raft = MakePrivilege("priv_raft", "结实木筏", 0);
        raft.hpBonus = 20;
        auto hands = MakePrivilege("priv_hands", "熟练双手", 3);
        hands.outputBonus = 0.05f;
        auto license = MakePrivilege("priv_license", "打捞执照", 10);
        license.salvageBonus = 0.15f;
        shelter.data.privileges = {raft, hands, license};
        shelter.ResetState();
        // Set after ResetState, so that the reset cannot put the level back.
        shelter.state.baseLevel = 3;
    }
    bool Active(const char* id) { return shelter.rt().IsPrivilegeActive(std::string(id)); }
    // Visible means that the node and all its parents are active. A missing node also counts as
    // not shown, so a false result alone does not prove that the path exists.
    bool Shown(const std::string& path) const {
        Node* node = At(path);
        return node && node->ActiveInHierarchy();
    }
};

TEST(MainHudPrivileges, TheButtonOpensOneCardPerPrivilegeWithItsStateAndTheCount) {
    PrivilegeHud app;
    // More cards than the list shows at once, so it scrolls.
    for (int i = 4; i <= 9; ++i) {
        app.shelter.data.privileges.push_back(
            MakePrivilege("priv_" + std::to_string(i), "特权" + std::to_string(i), 20 + i));
    }
    app.Bind();
    Node* panel = app.At("PrivilegePanel");
    ASSERT_NE(panel, nullptr);
    auto* view = app.presenter->Privileges().View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsConfigured());
    EXPECT_FALSE(panel->ActiveSelf());
    app.Tap("Nav_特权");
    EXPECT_TRUE(panel->ActiveInHierarchy());
    ASSERT_EQ(view->Cards().size(), 9u);
    EXPECT_EQ(app.Text("PrivilegePanel/Dialog/TitleText"), "基地特权");
    EXPECT_EQ(app.Text("PrivilegePanel/Dialog/CountText"), "0/9已激活 | 基地Lv.3");

    struct Case {
        const char* card;
        const char* name;
        bool locked;
        const char* unlockText;
        const char* icon;
    };
    for (const Case& c : {Case{"privilegeCard01", "结实木筏", false, "Lv.1解锁", "priv_hp"},
                          Case{"privilegeCard02", "熟练双手", false, "Lv.3解锁", "priv_output"},
                          Case{"privilegeCard03", "打捞执照", true, "Lv.10解锁", "priv_salvage"}}) {
        SCOPED_TRACE(c.card);
        const std::string card = c.card;
        EXPECT_EQ(app.Text(card + "/NameText"), c.name);
        EXPECT_EQ(app.Text(card + "/BonusText"), std::string(c.name) + "的加成");
        EXPECT_EQ(app.Shown(card + "/UnlockLevelText"), c.locked);
        // The unlock text is filled in even on unlocked cards, where the node is hidden, so it can
        // be compared for all three.
        EXPECT_EQ(app.Text(card + "/UnlockLevelText"), c.unlockText);
        EXPECT_EQ(app.Shown(card + "/ActivateButton"), !c.locked);
        EXPECT_EQ(app.Text(card + "/ActivateButton/Text"), "解锁");
        EXPECT_FALSE(app.Shown(card + "/StatusText"));
        EXPECT_FALSE(app.Shown(card + "/Checkmark"));
        const auto& icon = app.At(card + "/Icon")->GetComponent<engine::ui::Image>()->sprite;
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->ResourcePath(), std::string("Icons/Privileges/") + c.icon);
    }

    // Nothing changed: the next refreshes bind no card again; reopening always does.
    const int32_t binds = view->BindCount();
    app.Frames(3);
    EXPECT_EQ(view->BindCount(), binds);
    // Raising the level to 10 unlocks the third privilege, a change the next refresh must notice
    // and answer with exactly one more pass.
    app.shelter.state.baseLevel = 10;
    app.Frames(1);
    EXPECT_EQ(view->BindCount(), binds + 1);
    EXPECT_TRUE(app.Shown("privilegeCard03/ActivateButton"));
    EXPECT_EQ(app.Text("PrivilegePanel/Dialog/CountText"), "0/9已激活 | 基地Lv.10");

    auto* scroll = view->privilegeScrollView.Get();
    scroll->SetVerticalNormalizedPosition(0.0f);
    app.Frames(2);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);  // kept while open
    app.Tap("PrivilegePanel/Dialog/closeButton");
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(app.presenter->Privileges().IsVisible());
    app.Frames(1);
    EXPECT_FALSE(panel->ActiveSelf());
    app.Tap("Nav_特权");
    // One pass for the level change and one for the reopening. Closing the panel and refreshing it
    // while hidden added none.
    EXPECT_EQ(view->BindCount(), binds + 2);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    EXPECT_EQ(view->Cards().size(), 9u);
}

TEST(MainHudPrivileges, OneBonusKindPicksItsIconNoneOrSeveralTheDefault) {
    PrivilegeHud app;
    app.Bind();
    const auto* view = app.presenter->Privileges().View();
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* name;
        // Sets the bonuses of a fresh privilege. The generic lambdas below are turned into this
        // type, so their `auto&` is always a PrivilegeDefinition.
        std::function<void(data::PrivilegeDefinition&)> set;
        const char* icon;
    };
    const std::vector<Case> cases = {
        {"none", [](auto&) {}, "priv_default"},
        {"output", [](auto& p) { p.outputBonus = 0.05f; }, "priv_output"},
        {"defense", [](auto& p) { p.defenseBonus = 0.1f; }, "priv_defense"},
        {"salvage", [](auto& p) { p.salvageBonus = 0.1f; }, "priv_salvage"},
        {"build speed", [](auto& p) { p.buildSpeedBonus = 0.1f; }, "priv_build_speed"},
        {"explore", [](auto& p) { p.exploreBonus = 0.1f; }, "priv_explore"},
        {"food", [](auto& p) { p.foodSaveBonus = 0.1f; }, "priv_food_save"},
        {"exp", [](auto& p) { p.expBonus = 0.1f; }, "priv_exp"},
        {"hp", [](auto& p) { p.hpBonus = 20; }, "priv_hp"},
        {"output and defense",
         [](auto& p) {
             p.outputBonus = 0.05f;
             p.defenseBonus = 0.1f;
         },
         "priv_default"},
        {"a negative bonus counts for nothing", [](auto& p) { p.expBonus = -0.1f; },
         "priv_default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data::PrivilegeDefinition privilege = MakePrivilege("p", "p", 1);
        c.set(privilege);
        const auto icon = view->ResolveIcon(&privilege);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->ResourcePath(), std::string("Icons/Privileges/") + c.icon);
    }
    // No privilege at all gives the very same default sprite and not a null one.
    EXPECT_EQ(view->ResolveIcon(nullptr), view->defaultIcon);
}

TEST(MainHudPrivileges, AWatchedVideoActivatesThePrivilegeOnceAndOtherTapsWait) {
    PrivilegeHud app;
    app.Bind();
    app.Tap("Nav_特权");
    app.Tap("privilegeCard02/ActivateButton");
    EXPECT_TRUE(app.presenter->Privileges().IsAdRequestInFlight());
    EXPECT_EQ(app.sdk.CallCount("ShowAd"), 1u);
    // The view is told which privilege waits: only its button is locked.
    EXPECT_EQ(app.Text("privilegeCard02/ActivateButton/Text"), "广告播放中…");
    EXPECT_FALSE(app.ButtonAt("privilegeCard02/ActivateButton")->interactable);
    EXPECT_EQ(app.Text("privilegeCard01/ActivateButton/Text"), "解锁");
    EXPECT_TRUE(app.ButtonAt("privilegeCard01/ActivateButton")->interactable);
    // Another privilege while the video plays, or the waiting one again: nothing.
    app.Tap("privilegeCard01/ActivateButton");
    app.Tap("privilegeCard02/ActivateButton");
    app.Frames(2);
    EXPECT_EQ(app.sdk.CallCount("ShowAd"), 1u);

    app.FinishVideo(true);
    EXPECT_FALSE(app.presenter->Privileges().IsAdRequestInFlight());
    EXPECT_TRUE(app.Active("priv_hands"));
    EXPECT_FALSE(app.Active("priv_raft"));
    EXPECT_EQ(app.Text("PrivilegePanel/Dialog/CountText"), "1/3已激活 | 基地Lv.3");
    EXPECT_TRUE(app.Shown("privilegeCard02/StatusText"));
    EXPECT_EQ(app.Text("privilegeCard02/StatusText"), "已激活");
    EXPECT_TRUE(app.Shown("privilegeCard02/Checkmark"));
    EXPECT_FALSE(app.Shown("privilegeCard02/ActivateButton"));
    // The other card is back to its normal caption and was not activated along with the tapped
    // one.
    EXPECT_EQ(app.Text("privilegeCard01/ActivateButton/Text"), "解锁");
    EXPECT_EQ(app.Status(), "提示: 特权激活: 熟练双手 - 熟练双手的加成");

    // The same video answering a second time counts for nothing.
    app.FinishVideo(true);
    EXPECT_FALSE(app.Active("priv_raft"));
    EXPECT_EQ(app.Text("PrivilegePanel/Dialog/CountText"), "1/3已激活 | 基地Lv.3");

    // An active privilege's card has no button; its activation does nothing.
    app.PassCooldown();
    app.Tap("privilegeCard01/ActivateButton");
    app.FinishVideo(true);
    EXPECT_TRUE(app.Active("priv_raft"));
    EXPECT_EQ(app.Text("PrivilegePanel/Dialog/CountText"), "2/3已激活 | 基地Lv.3");
    EXPECT_EQ(app.sdk.CallCount("ShowAd"), 2u);
}

TEST(MainHudPrivileges, ClosedEarlyOrRefusedTheCardStaysToTryAgainWithTheReason) {
    PrivilegeHud app;
    app.Bind();
    app.Tap("Nav_特权");
    app.Tap("privilegeCard01/ActivateButton");
    app.FinishVideo(false);
    EXPECT_FALSE(app.Active("priv_raft"));
    EXPECT_EQ(app.Status(), "提示: 广告未完成，特权未激活。");
    EXPECT_EQ(app.presenter->Messages().TipPopup()->messageText->text,
              MessagesArea::CompactTip("广告未完成，特权未激活。"));
    EXPECT_EQ(app.Text("privilegeCard01/ActivateButton/Text"), "解锁");
    EXPECT_TRUE(app.ButtonAt("privilegeCard01/ActivateButton")->interactable);

    // Inside the cooldown the limiter refuses at once; its reason reaches the tip popup.
    app.Tap("privilegeCard01/ActivateButton");
    EXPECT_FALSE(app.presenter->Privileges().IsAdRequestInFlight());
    EXPECT_EQ(app.sdk.CallCount("ShowAd"), 1u);
    // Only the beginning is compared, so the rest of the limiter's message is free to vary. The
    // tip popup below is searched for the same words because its text is a compacted form.
    EXPECT_EQ(app.Status().rfind("提示: 广告冷却中", 0), 0u) << app.Status();
    EXPECT_NE(app.presenter->Messages().TipPopup()->messageText->text.find("广告冷却中"),
              std::string::npos)
        << app.presenter->Messages().TipPopup()->messageText->text;
    EXPECT_FALSE(app.limiter->HasPendingBlockMessage());
    EXPECT_FALSE(app.Active("priv_raft"));
    EXPECT_TRUE(app.ButtonAt("privilegeCard01/ActivateButton")->interactable);
    EXPECT_EQ(app.Text("privilegeCard01/ActivateButton/Text"), "解锁");
}

// A screen rectangle in pixels: x, y (up), width, height.
engine::Rect OnScreen(const Node& node) {
    engine::Vec2 c[4];
    node.WorldCorners(c);
    return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::abs(c[2].x - c[0].x),
            std::abs(c[2].y - c[0].y)};
}

// Strict comparisons, so rectangles that only share an edge do not overlap: one spanning x 0 to 10
// and one spanning 10 to 20 are apart.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// An achievement unlocked while the privilege panel is open waits: nothing draws over the
// cards' "解锁"; the refusal's tip shows below the panel's box. Closed, the toast slides in.
TEST(MainHudPrivileges, NothingDrawsOverThePanelAndTheToastComesAfterIt) {
    PrivilegeHud app;
    app.Bind();
    app.Tap("Nav_特权");
    app.Frames(1);
    data::AchievementDefinition first;
    first.id = "ach_first";
    first.name = "初来乍到";
    // Raised directly on the runtime's event, so the shelter needs no achievement of this kind and
    // no progress towards one.
    app.shelter.rt().AchievementUnlocked.Raise(first);
    app.Tap("privilegeCard01/ActivateButton");
    app.FinishVideo(false);
    // Half a second, long enough for a toast that did not wait to have started, while the tip is
    // still on screen to be measured.
    app.Frames(30);
    auto* toast = app.presenter->Messages().AchievementToast();
    ASSERT_NE(toast, nullptr);
    EXPECT_FALSE(toast->IsPlaying());
    EXPECT_FLOAT_EQ(toast->canvasGroup->alpha, 0.0f);
    // Held in the queue and not dropped: it is the same toast that plays after the panel closes.
    EXPECT_EQ(toast->PendingCount(), 1u);
    auto* tip = app.presenter->Messages().TipPopup();
    ASSERT_TRUE(tip->IsAnimating());
    EXPECT_EQ(tip->messageText->text, MessagesArea::CompactTip("广告未完成，特权未激活。"));
    const engine::Rect box = OnScreen(*app.At("PrivilegePanel/Dialog"));
    const engine::Rect tipRect = OnScreen(*tip->popupRoot);
    EXPECT_FALSE(Overlap(tipRect, box));
    // The tip has to fit between the panel's box and the bottom edge of the screen, so it may not
    // slip below zero.
    EXPECT_GE(tipRect.y, 0.0f);
    EXPECT_FALSE(Overlap(tipRect, OnScreen(*app.At("privilegeCard01/ActivateButton"))));

    app.Tap("PrivilegePanel/Dialog/closeButton");
    // Within a quarter of a second the toast has left the queue and reached full opacity.
    app.Frames(15);
    EXPECT_TRUE(toast->IsPlaying());
    EXPECT_FLOAT_EQ(toast->canvasGroup->alpha, 1.0f);
    EXPECT_EQ(toast->detailText->text, "初来乍到");
    EXPECT_EQ(toast->PendingCount(), 0u);
}

// The button was drawn at level 3 and is tapped at level 2 before any refresh. The runtime's check
// must come before the ad request; otherwise a video would be watched for a privilege that cannot
// be given.
TEST(MainHudPrivileges, ACardLeftOverFromAHigherBaseLevelIsRefusedByTheRuntime) {
    PrivilegeHud app;
    app.Bind();
    app.Tap("Nav_特权");
    auto* button = app.ButtonAt("privilegeCard02/ActivateButton");
    ASSERT_TRUE(button->interactable);
    // The base lost its level since the card was drawn: the tap asks the runtime, not a video.
    app.shelter.state.baseLevel = 2;
    button->onClick.Invoke();
    EXPECT_EQ(app.sdk.CallCount("ShowAd"), 0u);
    EXPECT_FALSE(app.presenter->Privileges().IsAdRequestInFlight());
    EXPECT_FALSE(app.Active("priv_hands"));
    EXPECT_EQ(app.Status(), "提示: 基地 Lv.3 解锁该特权");
    // The next refresh brings the card in line with the lower level: the button goes and the
    // unlock text returns.
    app.Frames(1);
    EXPECT_FALSE(app.Shown("privilegeCard02/ActivateButton"));
    EXPECT_TRUE(app.Shown("privilegeCard02/UnlockLevelText"));
}

// ---------------------------------------------------------------- settings panel

TEST(MainHudSettings, VolumePercentRoundsHalvesToEven) {
    for (const auto& [volume, text] :
         std::initializer_list<std::pair<float, const char*>>{{0.555f, "56%"},
                                                              {0.125f, "12%"},
                                                              {0.999f, "100%"},
                                                              {0.004f, "0%"},
                                                              {1.7f, "100%"},
                                                              {-0.2f, "0%"},
                                                              {0.55f, "55%"},
                                                              {0.75f, "75%"}}) {
        SCOPED_TRACE(volume);
        EXPECT_EQ(SettingsArea::FormatVolumePercent(volume), text);
    }
}

TEST(MainHudSettings, OpensAtTheDefaultVolumesAndConfirmsASaveForTwoRealSeconds) {
    PanelHud app;
    app.Bind();
    Node* panel = app.At("HUD_settingsPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf());
    app.Tap("Nav_设置");
    EXPECT_TRUE(panel->ActiveInHierarchy());
    // No audio service in this world: the sliders open at 55% and 75%.
    EXPECT_EQ(app.Text("musicText"), "55%");
    EXPECT_EQ(app.Text("sfxText"), "75%");
    auto* music = app.At("musicCard/musicSlider")->GetComponent<engine::ui::Slider>();
    music->SetValue(0.3f);
    EXPECT_EQ(app.Text("musicText"), "30%");

    app.Tap("HUD_settingsPanel/Dialog/saveBtn");
    EXPECT_EQ(app.Text("saveBtn/saveText"), "保存成功");
    // One second passes and the save is repeated. The 90 frames after it end 2.5 seconds after the
    // first save but only 1.5 after the second, so the confirmation must still show; 40 more
    // frames bring it to about 2.2 seconds and past its end.
    app.Frames(60);
    app.Tap("HUD_settingsPanel/Dialog/saveBtn");  // a second save restarts the two seconds
    app.Frames(90);
    EXPECT_EQ(app.Text("saveBtn/saveText"), "保存成功");
    app.Frames(40);
    EXPECT_EQ(app.Text("saveBtn/saveText"), "保存当前游戏进度");

    // Closing the panel ends the confirmation at once. No frame runs before the label is checked,
    // so this does not depend on the timer.
    app.Tap("HUD_settingsPanel/Dialog/saveBtn");
    app.Tap("HUD_settingsPanel/Dialog/closeButton");
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(app.Text("saveBtn/saveText"), "保存当前游戏进度");
    EXPECT_FALSE(app.presenter->Settings().IsVisible());
}

// A save that did not reach the disk is never confirmed as one that did.
TEST(MainHudSettings, ASaveThatFailsSaysSoOnTheSaveButton) {
    // Replaces the context actions so that the test decides whether a save works. The other
    // overrides do nothing or return an empty answer, as this test does not reach for ads,
    // leaderboard or restart.
    struct Actions final : core::HudAppActions {
        bool saveWorks = false;
        // Shows that one tap makes one attempt and that a failure is not retried unasked.
        int saves = 0;
        void Restart() override {}
        bool SaveNow(const runtime::state::GameState*) override {
            ++saves;
            return saveWorks;
        }
        std::shared_ptr<runtime::services::IRewardedAdService> RewardedAds() override {
            return nullptr;
        }
        std::string AdBlockMessage(const std::string& fallback) override { return fallback; }
        runtime::services::ILeaderboardService* Leaderboard() override { return nullptr; }
        void FlushPreferences() override {}
    };
    PanelHud app;
    // The steps of PanelHud::Bind written out, because that method always binds the context
    // actions and this test needs its own.
    app.shelter.Build();
    auto actions = std::make_shared<Actions>();
    app.presenter->Bind(app.shelter.rt(), actions);
    app.Tap("Nav_设置");
    app.Tap("HUD_settingsPanel/Dialog/saveBtn");
    EXPECT_EQ(actions->saves, 1);
    EXPECT_EQ(app.Text("saveBtn/saveText"), "保存失败");
    // A later save that works must replace the failure text, so the button does not stay stuck on
    // the old result.
    actions->saveWorks = true;
    app.Tap("HUD_settingsPanel/Dialog/saveBtn");
    EXPECT_EQ(app.Text("saveBtn/saveText"), "保存成功");
}

TEST(MainHudSettings, VolumesSetInThePanelSurviveARestart) {
    TempDir folder;
    {
        // The inner scope is needed: this HUD's destructor clears the static context and
        // dispatcher, so it has to run before the second HUD sets its own. The two share nothing
        // but the preferences folder.
        PanelHud app(folder.Str(), true);
        app.Bind();
        app.Tap("Nav_设置");
        EXPECT_EQ(app.Text("musicText"), "55%");  // the audio service's defaults
        EXPECT_EQ(app.Text("sfxText"), "75%");
        app.At("musicCard/musicSlider")->GetComponent<engine::ui::Slider>()->SetValue(0.3f);
        app.At("sfxCard/sfxSlider")->GetComponent<engine::ui::Slider>()->SetValue(0.9f);
        EXPECT_EQ(app.Text("sfxText"), "90%");
        app.Tap("HUD_settingsPanel/Dialog/closeButton");
    }
    // A new process: the store read again from its file, a new audio service over it.
    PanelHud app(folder.Str(), true);
    app.Bind();
    app.Tap("Nav_设置");
    EXPECT_EQ(app.Text("musicText"), "30%");
    EXPECT_EQ(app.Text("sfxText"), "90%");
    EXPECT_FLOAT_EQ(app.At("musicCard/musicSlider")->GetComponent<engine::ui::Slider>()->Value(),
                    0.3f);
}

// ---------------------------------------------------------------- failure panel

TEST(MainHudFailure, AFallenShelterShowsItsRunAndAWatchedVideoRevivesIt) {
    PanelHud app;
    app.Bind();
    Node* panel = app.At("FailedPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf());
    // A revive tap while alive does nothing.
    app.Tap("FailedPanel/Dialog/ReviveAdButton");
    EXPECT_EQ(app.sdk.CallCount("ShowAd"), 0u);

    // Death is set straight in the state. The panel appears through the next refresh, not through
    // an event.
    app.shelter.state.dead = true;
    app.shelter.state.survivalDays = 6;
    app.Frames(1);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    EXPECT_EQ(app.Text("FailedPanel/Dialog/TitleText"), "你倒下了");
    EXPECT_EQ(app.Text("SurvivalDaysRow/ValueText"), "6天");
    // A base level below 1 is shown as 1.
    EXPECT_EQ(app.Text("ShelterRow/ValueText"),
              app.shelter.rt().GetBaseDisplayName() + " Lv." +
                  std::to_string(std::max(app.shelter.state.baseLevel, 1)));
    EXPECT_EQ(app.Text("ReviveAdButton/Text"), "看广告复活");

    app.Tap("FailedPanel/Dialog/ReviveAdButton");
    EXPECT_TRUE(app.presenter->Failure().IsRebirthRequestInFlight());
    EXPECT_EQ(app.Text("ReviveAdButton/Text"), "广告加载中…");
    // Restarting is locked while the revive video runs, so its answer cannot arrive in a newly
    // started game.
    EXPECT_FALSE(app.ButtonAt("FailedPanel/Dialog/RestartButton")->interactable);
    app.Tap("FailedPanel/Dialog/ReviveAdButton");
    EXPECT_EQ(app.sdk.CallCount("ShowAd"), 1u);

    app.FinishVideo(true);
    EXPECT_FALSE(app.shelter.state.dead);
    EXPECT_FALSE(panel->ActiveSelf());
    app.FinishVideo(true);  // answered twice: still one revive, nothing else happens
    EXPECT_FALSE(app.shelter.state.dead);
}

TEST(MainHudFailure, AnUnfinishedOrRefusedVideoLeavesThePanelUsable) {
    PanelHud app;
    // Already dead when the presenter is bound: the panel must be open straight after Bind,
    // without waiting for a frame.
    app.shelter.state.dead = true;
    app.Bind();
    Node* panel = app.At("FailedPanel");
    ASSERT_TRUE(panel->ActiveInHierarchy());
    app.Tap("FailedPanel/Dialog/ReviveAdButton");
    app.FinishVideo(false);
    EXPECT_TRUE(app.shelter.state.dead);
    EXPECT_EQ(app.Status(), "提示: 广告未完成，复活失败。");
    EXPECT_EQ(app.Text("ReviveAdButton/Text"), "看广告复活");
    EXPECT_TRUE(app.ButtonAt("FailedPanel/Dialog/ReviveAdButton")->interactable);

    // Inside the cooldown: refused at once with the limiter's reason, not the fallback.
    app.Tap("FailedPanel/Dialog/ReviveAdButton");
    EXPECT_FALSE(app.presenter->Failure().IsRebirthRequestInFlight());
    EXPECT_NE(app.Status(), "提示: 广告未完成，复活失败。");
    EXPECT_TRUE(app.shelter.state.dead);
    EXPECT_TRUE(panel->ActiveSelf());
}

TEST(MainHudFailure, APendingPirateResultComesFirst) {
    PanelHud app;
    app.shelter.state.dead = true;
    app.Bind();
    ASSERT_TRUE(app.At("FailedPanel")->ActiveSelf());
    // Added while the failure panel is already open, so the refresh has to hide it again and not
    // just hold back its opening.
    app.shelter.state.pirateResult.pending = true;
    ASSERT_TRUE(app.shelter.rt().HasPendingPirateResult());
    app.Frames(1);
    EXPECT_FALSE(app.At("FailedPanel")->ActiveSelf());
}

// ---------------------------------------------------------------- offline reward

TEST(MainHudOffline, DurationsCountWholeMinutes) {
    using ui::views::OfflineRewardPanelView;
    for (const auto& [seconds, text] :
         std::initializer_list<std::pair<int32_t, const char*>>{{59, "0分钟"},
                                                                {60, "1分钟"},
                                                                {3599, "59分钟"},
                                                                {7260, "2小时1分钟"},
                                                                {10800, "3小时0分钟"},
                                                                {-5, "0分钟"}}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(OfflineRewardPanelView::FormatDuration(seconds), text);
    }
}

// A shelter returning after 7260 seconds with a reward waiting. The state is prepared in the
// constructor, before Bind, so the panel is open as soon as the HUD is bound. Wood and metal start
// at zero so that their later values equal what was claimed; the zero amount of food tests an
// empty tile.
struct OfflineHud : PanelHud {
    OfflineHud() {
        shelter.state.offlineReward.pending = true;
        shelter.state.offlineReward.elapsedSeconds = 7260;
        shelter.state.offlineReward.rewards = {{"wood", 30}, {"food", 0}, {"metal", 5}};
        shelter.state.resources["wood"] = 0;
        shelter.state.resources["metal"] = 0;
    }
};

TEST(MainHudOffline, APendingRewardShowsItsTilesAndAPlainClaimTakesItOnce) {
    OfflineHud app;
    app.Bind();
    Node* panel = app.At("OfflineRewardPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    EXPECT_EQ(app.Text("OfflineRewardPanel/Dialog/DurationText"), "离线时长：2小时1分钟");
    // Three tiles for three entries, the empty one included: it is hidden but keeps its place, so
    // metal stays on the third tile.
    ASSERT_EQ(app.presenter->Offline().View()->RewardItems().size(), 3u);
    EXPECT_TRUE(app.At("offlineRewardItem01")->ActiveSelf());
    EXPECT_EQ(app.Text("offlineRewardItem01/AmountText"), "+30");
    EXPECT_EQ(app.Text("offlineRewardItem01/NameText"), app.shelter.rt().GetResourceName("wood"));
    EXPECT_FALSE(app.At("offlineRewardItem02")->ActiveSelf());  // nothing of it: a gap
    EXPECT_EQ(app.Text("offlineRewardItem03/AmountText"), "+5");

    app.Tap("OfflineRewardPanel/Dialog/ClaimRewardButton");
    EXPECT_EQ(app.shelter.rt().GetResourceValue("wood"), 30);
    EXPECT_FALSE(panel->ActiveSelf());
    // A second claim through the hidden panel's button. The reward is no longer pending, so wood
    // must stay at 30.
    app.Tap("OfflineRewardPanel/Dialog/ClaimRewardButton");
    EXPECT_EQ(app.shelter.rt().GetResourceValue("wood"), 30);
}

TEST(MainHudOffline, AWatchedVideoClaimsThreeTimesAndClaimWaitsForIt) {
    OfflineHud app;
    app.Bind();
    app.Tap("OfflineRewardPanel/Dialog/TripleRewardButton");
    EXPECT_EQ(app.Text("TripleRewardButton/Text"), "广告播放中…");
    EXPECT_FALSE(app.ButtonAt("OfflineRewardPanel/Dialog/ClaimRewardButton")->interactable);
    // Claiming now would take the plain reward and leave nothing for the video to triple, so the
    // handler ignores the tap.
    app.Tap("OfflineRewardPanel/Dialog/ClaimRewardButton");
    EXPECT_EQ(app.shelter.rt().GetResourceValue("wood"), 0);
    app.FinishVideo(true);
    // Three times the 30 wood and 5 metal that were waiting.
    EXPECT_EQ(app.shelter.rt().GetResourceValue("wood"), 90);
    EXPECT_EQ(app.shelter.rt().GetResourceValue("metal"), 15);
    EXPECT_FALSE(app.At("OfflineRewardPanel")->ActiveSelf());
    app.FinishVideo(true);  // answered twice
    EXPECT_EQ(app.shelter.rt().GetResourceValue("wood"), 90);
}

TEST(MainHudOffline, ClosedEarlyOrRefusedTheRewardStaysToClaim) {
    OfflineHud app;
    app.Bind();
    app.Tap("OfflineRewardPanel/Dialog/TripleRewardButton");
    app.FinishVideo(false);
    EXPECT_EQ(app.Status(), "提示: 广告未完成，无法 x3 领取离线奖励。");
    EXPECT_EQ(app.Text("TripleRewardButton/Text"), "看广告三倍奖励");
    EXPECT_TRUE(app.At("OfflineRewardPanel")->ActiveSelf());
    app.Tap("OfflineRewardPanel/Dialog/TripleRewardButton");  // inside the cooldown
    EXPECT_NE(app.Status(), "提示: 广告未完成，无法 x3 领取离线奖励。");
    // The refusal gives the plain claim back. Nothing has been taken yet, so the whole reward is
    // still there for it.
    EXPECT_TRUE(app.ButtonAt("OfflineRewardPanel/Dialog/ClaimRewardButton")->interactable);
    EXPECT_EQ(app.shelter.rt().GetResourceValue("wood"), 0);
}

// ---------------------------------------------------------------- resource shortage

TEST(MainHudShortage, AWatchedVideoFillsTheStoresAndStartsTheJob) {
    PanelHud app;
    app.Bind();
    // Without a shortage the dialog would have no reason to open, so the rest of the test depends
    // on this.
    ASSERT_TRUE(app.shelter.rt().HasMissingResourcesForJob("build_raft"));
    app.presenter->Shortage().ShowResourceShortagePanel("build_raft");
    Node* panel = app.At("HUD_ResourceShortagePanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->ActiveInHierarchy());
    app.Tap("HUD_ResourceShortagePanel/Dialog/FillButton");
    EXPECT_EQ(app.Text("FillButton/Text"), "广告播放中...");
    app.Tap("HUD_ResourceShortagePanel/Dialog/CancelButton");  // ignored while the video plays
    EXPECT_TRUE(panel->ActiveSelf());
    app.FinishVideo(true);
    EXPECT_FALSE(panel->ActiveSelf());
    runtime::state::JobRuntimeState* run = nullptr;
    // The job starts without another tap: the reward fills the stores and then begins the job the
    // dialog was opened for. Only the return value matters here; `run` is just the required output
    // argument.
    EXPECT_TRUE(app.shelter.rt().TryGetActiveJob("build_raft", run));
    // A duplicate answer must not bring the closed dialog back.
    app.FinishVideo(true);
    EXPECT_FALSE(app.presenter->Shortage().IsVisible());
}

TEST(MainHudShortage, AnUnfinishedVideoKeepsTheDialogAndCancelClosesIt) {
    PanelHud app;
    app.Bind();
    app.presenter->Shortage().ShowResourceShortagePanel("");  // no job: nothing
    EXPECT_FALSE(app.presenter->Shortage().IsVisible());
    app.presenter->Shortage().ShowResourceShortagePanel("build_raft");
    app.Tap("HUD_ResourceShortagePanel/Dialog/FillButton");
    app.FinishVideo(false);
    EXPECT_EQ(app.Status(), "提示: 广告未完成，资源未补满。");
    EXPECT_TRUE(app.At("HUD_ResourceShortagePanel")->ActiveSelf());
    // The shortage still exists, so a refresh must leave the dialog open for another try.
    app.Frames(1);
    EXPECT_TRUE(app.At("HUD_ResourceShortagePanel")->ActiveSelf());
    app.Tap("HUD_ResourceShortagePanel/Dialog/CancelButton");
    EXPECT_FALSE(app.At("HUD_ResourceShortagePanel")->ActiveSelf());
    // The shortage ending by itself closes an open dialog.
    app.presenter->Shortage().ShowResourceShortagePanel("build_raft");
    // Fills the stores directly on the runtime, without any video. The next refresh finds nothing
    // missing for the job and closes the dialog.
    app.shelter.rt().FillAllResourcesToCapacity();
    app.Frames(1);
    EXPECT_FALSE(app.At("HUD_ResourceShortagePanel")->ActiveSelf());
}

}  // namespace
}  // namespace kelpmoor::testing

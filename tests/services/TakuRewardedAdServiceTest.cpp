/*
 * Tests the Taku rewarded ad service against a scripted SDK, a manual limiter clock and a
 * dispatcher that is drained by hand. A request is either refused, with false given inside the
 * call, or reserves a play and shows a video. The SDK's notifications may come from another
 * thread; they are logged and update the show state at once, while the answer is posted and
 * reaches the caller at the next drain. The fixture keeps two times apart: f.clock for the limiter
 * and f.now for the show time-out. Other tests cover SDK exceptions, redaction of the app key and
 * destruction of the service during a show.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "AdServiceFixture.h"
#include "kelpmoor/services/ads/AdCodeConfig.h"

namespace kelpmoor::testing {
namespace {

using kelpmoor::runtime::services::RewardAdPlacement;
using kelpmoor::runtime::services::RewardedAdUsageLimiter;
using kelpmoor::runtime::services::ScriptedAdMediationSdk;
using kelpmoor::runtime::services::SecretString;
using kelpmoor::runtime::services::TakuRewardedAdService;
using kelpmoor::testing::AdServiceFixture;
using kelpmoor::testing::Answer;
using kelpmoor::testing::kAppId;
using kelpmoor::testing::kAppKey;
using kelpmoor::testing::kPlacementId;
using platform::LogCapture;

const std::string kTag = "[TakuRewardedAdService] ";

// The join makes the work complete before the next line of the test, so a different thread is used
// without any race on the order of events.
void OnOtherThread(const std::function<void()>& work) {
    std::thread(work).join();
}

void ExpectNoLineContainsTheKey(const LogCapture& capture) {
    for (const std::string& line : capture.Lines()) {
        EXPECT_EQ(line.find(kAppKey), std::string::npos) << line;
    }
}

TEST(TakuRewardedAdService, ConstructionRegistersAndStartsInitialisingThenPreloadsOnSuccess) {
    LogCapture capture;
    AdServiceFixture f;
    f.Create();
    // The order matters: the listener is in place before InitSdk is called, so no notification
    // that follows from it can be missed.
    EXPECT_EQ(f.sdk.Calls(),
              (std::vector<std::string>{"SetRewardedVideoListener", "SetLogDebug(true)",
                                        "InitSdk(" + kAppId + ")"}));
    EXPECT_EQ(f.sdk.LastAppKey(), kAppKey);
    EXPECT_TRUE(f.service->IsInitializing());
    EXPECT_TRUE(capture.Contains(kTag + "Initializing SDK. appId=" + kAppId));

    // The SDK reports from its own thread; nothing changes until the main thread drains.
    OnOtherThread([&] { f.sdk.FireInitSuccess(); });
    EXPECT_FALSE(f.service->IsInitialized());
    f.dispatcher.Drain();
    EXPECT_TRUE(f.service->IsInitialized());
    EXPECT_FALSE(f.service->IsInitializing());
    EXPECT_TRUE(capture.Contains(kTag + "SDK init success."));
    // The preload belongs to the posted success work, so it happens in the drain and not on the
    // SDK's thread.
    EXPECT_EQ(f.sdk.CallCount("LoadVideoAd"), 1u);
    EXPECT_TRUE(capture.Contains(kTag + "Load rewarded. placement=" + kPlacementId));
    EXPECT_EQ(f.service->RewardedPlacementId(), kPlacementId);

    // Initialising again while ready does nothing.
    f.service->Initialize();
    EXPECT_EQ(f.sdk.CallCount("InitSdk"), 1u);
    ExpectNoLineContainsTheKey(capture);
}

TEST(TakuRewardedAdService, MissingSettingsAreReportedAndRequestsAreRefused) {
    struct Case {
        const char* name;
        std::string appId;
        std::string appKey;
        std::string placementId;
        std::vector<std::string> expectedWarnings;
        size_t expectedInitCalls;
    };
    // Without an app id or key the SDK is not started at all. Without a placement id it is
    // started, and the request is then refused for lack of a placement.
    const std::vector<Case> cases = {
        {"no app id", "", kAppKey, kPlacementId, {kTag + "Missing Taku app id or app key."}, 0},
        {"no app key", kAppId, "", kPlacementId, {kTag + "Missing Taku app id or app key."}, 0},
        {"no placement id", kAppId, kAppKey, "", {kTag + "Missing rewarded placement id."}, 1},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        AdServiceFixture f;
        f.settings = {c.appId, SecretString(c.appKey), c.placementId};
        f.Create();
        f.sdk.FireInitSuccess();
        f.dispatcher.Drain();
        // A video is reported ready so that the missing setting is the one reason left for a
        // refusal.
        f.sdk.SetReady(true);
        auto answer = f.Ask();
        EXPECT_EQ(answer->calls, 1) << c.name;
        EXPECT_FALSE(answer->rewarded) << c.name;
        EXPECT_TRUE(answer->insideCall) << c.name;
        for (const auto& w : c.expectedWarnings) {
            EXPECT_TRUE(capture.Contains(w)) << c.name << ": " << w;
        }
        EXPECT_EQ(f.sdk.CallCount("InitSdk"), c.expectedInitCalls) << c.name;
        EXPECT_EQ(f.sdk.CallCount("ShowAd"), 0u) << c.name;
        // A request refused for its settings must not use up one of the day's plays.
        EXPECT_EQ(f.store.GetInt(RewardedAdUsageLimiter::CountKey), 0) << c.name;
    }
}

TEST(TakuRewardedAdService, RefusedRequestsAreAnsweredFalseInsideTheCall) {
    struct Case {
        const char* name;
        std::function<void(AdServiceFixture&)> arrange;
        std::string expectedWarning;
        size_t expectedLoads;  // LoadVideoAd calls made by the request itself
    };
    // Every refusal but those of the limiter also asks for a load, so that a later request may
    // find a video. The limiter rows expect none.
    const std::vector<Case> cases = {
        {"not initialised yet", [](AdServiceFixture& f) { f.Create(); },
         kTag + "SDK is not initialized yet.", 1},
        {"no video ready",
         [](AdServiceFixture& f) {
             f.CreateReady();
             f.sdk.SetReady(false);
         },
         kTag + "Rewarded ad is not ready, loading now. placement=" + kPlacementId, 1},
        {"ready check throws",
         [](AdServiceFixture& f) {
             f.CreateReady();
             f.sdk.ThrowOn("HasAdReady", "bridge gone");
         },
         kTag + "Ready check exception: bridge gone", 1},
        {"limiter in cooldown",
         [](AdServiceFixture& f) {
             f.CreateReady();
             // The play is reserved on the limiter itself, without a show; ten seconds later 50 of
             // the 60 seconds remain, which is the number in the expected text.
             std::string message;
             ASSERT_TRUE(f.limiter.TryReservePlay(message));
             f.clock.AdvanceSeconds(10);
         },
         kTag + "Reward blocked. scene=kelpmoor_energy_buff message=广告冷却中，还需50秒", 0},
        {"limiter out of plays",
         [](AdServiceFixture& f) {
             f.CreateReady();
             f.store.SetString(RewardedAdUsageLimiter::DayKey, "20260101");
             f.store.SetInt(RewardedAdUsageLimiter::CountKey, 15);
         },
         kTag + "Reward blocked. scene=kelpmoor_energy_buff message=今日广告次数已用完", 0},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        AdServiceFixture f;
        c.arrange(f);
        // Taken after the arrangement, because some rows have already changed it: the cooldown row
        // to 1, the exhausted row to 15.
        const int countBefore = f.store.GetInt(RewardedAdUsageLimiter::CountKey);
        // The set-up may have preloaded already, so the request's own loads are counted as a
        // difference.
        const size_t loadsBefore = f.sdk.CallCount("LoadVideoAd");
        auto answer = f.Ask();
        EXPECT_EQ(answer->calls, 1) << c.name;
        EXPECT_FALSE(answer->rewarded) << c.name;
        EXPECT_TRUE(answer->insideCall) << c.name;
        EXPECT_TRUE(capture.Contains(c.expectedWarning)) << c.name;
        EXPECT_EQ(f.sdk.CallCount("LoadVideoAd") - loadsBefore, c.expectedLoads) << c.name;
        EXPECT_EQ(f.sdk.CallCount("ShowAd"), 0u) << c.name;
        EXPECT_EQ(f.store.GetInt(RewardedAdUsageLimiter::CountKey), countBefore) << c.name;
        EXPECT_FALSE(f.service->IsShowingRewarded()) << c.name;
        // Shows that no second answer was posted in addition to the one given inside the call.
        f.dispatcher.Drain();
        EXPECT_EQ(answer->calls, 1) << c.name;
    }
}

TEST(TakuRewardedAdService, ALimiterRefusalLeavesItsMessageForTheCaller) {
    AdServiceFixture f;
    f.CreateReady();
    std::string message;
    ASSERT_TRUE(f.limiter.TryReservePlay(message));
    f.clock.AdvanceSeconds(10);
    auto answer = f.Ask(RewardAdPlacement::Rebirth);
    ASSERT_EQ(answer->calls, 1);
    // The limiter's reason is returned in place of the text passed here, which the caller would
    // otherwise show for an unfinished video.
    EXPECT_EQ(f.limiter.ConsumeLastBlockMessage("广告未完成，复活失败。"), "广告冷却中，还需50秒");

    // The next request clears a message nobody took.
    f.sdk.SetReady(false);
    f.Ask();
    EXPECT_EQ(f.limiter.ConsumeLastBlockMessage("广告未完成，复活失败。"),
              "广告未完成，复活失败。");
}

// One shown video: the notifications the SDK delivers (from another thread) and the answer.
struct ShowCase {
    const char* name;
    std::function<void(ScriptedAdMediationSdk&)> deliver;
    // The value the waiting request must receive once the dispatcher is drained.
    bool expectedReward;
    std::string expectedLine;
};

TEST(TakuRewardedAdService, AShownVideoIsAnsweredOnceOnTheMainThreadByItsNotifications) {
    // The reward is granted by either the reward event or the flag on the close. Playing to the
    // end is logged but does not count, and a play failure gives false even after a reward event.
    const std::vector<ShowCase> cases = {
        {"reward then close without flag",
         [](ScriptedAdMediationSdk& s) {
             s.FireReward(kPlacementId, std::string("info"));
             s.FireClosed(kPlacementId, false, std::string("info"));
         },
         true,
         kTag + "Rewarded closed: placement=" + kPlacementId +
             ", callback=info isReward=False rewardEvent=True playEnd=False finalReward=True"},
        {"close with flag and no reward",
         [](ScriptedAdMediationSdk& s) { s.FireClosed(kPlacementId, true); }, true,
         kTag + "Rewarded closed: placement=" + kPlacementId +
             ", callback=null isReward=True rewardEvent=False playEnd=False finalReward=True"},
        {"closed early",
         [](ScriptedAdMediationSdk& s) {
             s.FirePlayStart(kPlacementId);
             s.FireClosed(kPlacementId, false);
         },
         false,
         kTag + "Rewarded closed: placement=" + kPlacementId +
             ", callback=null isReward=False rewardEvent=False playEnd=False finalReward=False"},
        {"played to the end but no reward",
         [](ScriptedAdMediationSdk& s) {
             s.FirePlayEnd(kPlacementId);
             s.FireClosed(kPlacementId, false);
         },
         false,
         kTag + "Rewarded closed: placement=" + kPlacementId +
             ", callback=null isReward=False rewardEvent=False playEnd=True finalReward=False"},
        {"play fail after a reward",
         [](ScriptedAdMediationSdk& s) {
             s.FireReward(kPlacementId);
             s.FirePlayFail(kPlacementId, "4001", "decoder");
         },
         false, kTag + "Rewarded play failed: " + kPlacementId + " code=4001 message=decoder"},
    };
    for (const ShowCase& c : cases) {
        LogCapture capture;
        AdServiceFixture f;
        f.CreateReady();
        const size_t loadsBefore = f.sdk.CallCount("LoadVideoAd");
        auto answer = f.Ask(RewardAdPlacement::OfflineTriple);
        // No answer yet means that the video is showing; a refusal would have answered by now.
        EXPECT_EQ(answer->calls, 0) << c.name;
        EXPECT_TRUE(f.service->IsShowingRewarded()) << c.name;
        EXPECT_EQ(f.sdk.CallCount("EntryScenario(" + kPlacementId + ",kelpmoor_offline_triple)"),
                  1u)
            << c.name;
        EXPECT_TRUE(capture.Contains(kTag + "Show rewarded. placement=" + kPlacementId +
                                     " scene=kelpmoor_offline_triple"))
            << c.name;
        // The play is counted when the video is shown, whatever its outcome turns out to be.
        EXPECT_EQ(f.store.GetInt(RewardedAdUsageLimiter::CountKey), 1) << c.name;

        OnOtherThread([&] { c.deliver(f.sdk); });
        EXPECT_EQ(answer->calls, 0) << c.name << ": answered before the main thread drained";
        // The show state is cleared on the delivering thread, before the answer itself is given in
        // the drain.
        EXPECT_FALSE(f.service->IsShowingRewarded()) << c.name;
        f.dispatcher.Drain();
        EXPECT_EQ(answer->calls, 1) << c.name;
        EXPECT_EQ(answer->rewarded, c.expectedReward) << c.name;
        EXPECT_FALSE(answer->offMainThread) << c.name;
        // The caller can rely on its request having returned before the answer to a shown video
        // arrives.
        EXPECT_FALSE(answer->insideCall) << c.name;
        EXPECT_TRUE(capture.Contains(c.expectedLine)) << c.name;
        // The next video is preloaded after every close or failure.
        EXPECT_EQ(f.sdk.CallCount("LoadVideoAd") - loadsBefore, 1u) << c.name;
        EXPECT_FALSE(f.limiter.HasPendingBlockMessage()) << c.name;
    }
}

TEST(TakuRewardedAdService, DuplicatedCloseOrFailAnswersOnceAndPreloadsAgain) {
    struct Case {
        const char* name;
        std::function<void(ScriptedAdMediationSdk&)> deliver;
        bool expectedReward;
        size_t expectedLoads;
    };
    // The first close or failure decides the answer, so a failure after a rewarded close does not
    // take the reward back. Each of the two notifications still preloads, which makes two loads.
    const std::vector<Case> cases = {
        {"close twice",
         [](ScriptedAdMediationSdk& s) {
             s.FireReward(kPlacementId);
             s.FireClosed(kPlacementId, false);
             s.FireClosed(kPlacementId, false);
         },
         true, 2},
        {"fail twice",
         [](ScriptedAdMediationSdk& s) {
             s.FirePlayFail(kPlacementId, "1", "x");
             s.FirePlayFail(kPlacementId, "1", "x");
         },
         false, 2},
        {"close then fail",
         [](ScriptedAdMediationSdk& s) {
             s.FireClosed(kPlacementId, true);
             s.FirePlayFail(kPlacementId, "1", "x");
         },
         true, 2},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        AdServiceFixture f;
        f.CreateReady();
        const size_t loadsBefore = f.sdk.CallCount("LoadVideoAd");
        auto answer = f.Ask();
        // Both notifications are delivered before the drain, so the second one arrives while the
        // first answer is still waiting to run.
        OnOtherThread([&] { c.deliver(f.sdk); });
        f.dispatcher.Drain();
        EXPECT_EQ(answer->calls, 1) << c.name;
        EXPECT_EQ(answer->rewarded, c.expectedReward) << c.name;
        EXPECT_EQ(f.sdk.CallCount("LoadVideoAd") - loadsBefore, c.expectedLoads) << c.name;
    }
    // The second close of a pair reports the reset reward flag.
    LogCapture capture;
    AdServiceFixture f;
    f.CreateReady();
    f.Ask();
    // No drain is needed in this part, because the log line of a close is written during its
    // delivery.
    f.sdk.FireReward(kPlacementId);
    f.sdk.FireClosed(kPlacementId, false);
    f.sdk.FireClosed(kPlacementId, false);
    const auto lines = capture.Lines();
    std::vector<std::string> closes;
    for (const auto& line : lines) {
        if (line.find("Rewarded closed:") != std::string::npos) {
            // Keeps the tail of the line from finalReward on. The first close uses up the reward
            // event, so the second has neither event nor flag and logs False.
            closes.push_back(line.substr(line.find("finalReward=")));
        }
    }
    EXPECT_EQ(closes, (std::vector<std::string>{"finalReward=True", "finalReward=False"}));
}

TEST(TakuRewardedAdService, ARequestWhileAVideoIsShowingIsRefusedAndTheFirstStillGetsItsAnswer) {
    LogCapture capture;
    AdServiceFixture f;
    f.CreateReady();
    auto first = f.Ask();
    // With the cooldown over, the limiter would allow the second request, so the refusal must come
    // from the video still showing.
    f.PassCooldown();
    auto second = f.Ask(RewardAdPlacement::Rebirth);
    EXPECT_EQ(second->calls, 1);
    EXPECT_FALSE(second->rewarded);
    EXPECT_TRUE(second->insideCall);
    EXPECT_TRUE(capture.Contains(kTag + "Rewarded ad is already showing."));
    EXPECT_EQ(f.sdk.CallCount("ShowAd"), 1u);
    // The second request is turned away before a play is reserved for it.
    EXPECT_EQ(f.store.GetInt(RewardedAdUsageLimiter::CountKey), 1);

    OnOtherThread([&] { f.sdk.FireClosed(kPlacementId, true); });
    f.dispatcher.Drain();
    EXPECT_EQ(first->calls, 1);
    EXPECT_TRUE(first->rewarded);
    // The close belongs to the first request; the refused one must not be answered again.
    EXPECT_EQ(second->calls, 1);
}

TEST(TakuRewardedAdService, ARequestBeforeInitialisationIsRefusedAndALaterOneSucceeds) {
    LogCapture capture;
    AdServiceFixture f;
    f.Create();
    auto early = f.Ask();
    EXPECT_EQ(early->calls, 1);
    EXPECT_FALSE(early->rewarded);
    EXPECT_TRUE(capture.Contains(kTag + "SDK is not initialized yet."));
    // The request finds initialisation running and must not start it a second time.
    EXPECT_EQ(f.sdk.CallCount("InitSdk"), 1u) << "initialisation already under way";

    OnOtherThread([&] { f.sdk.FireInitSuccess(); });
    f.dispatcher.Drain();
    f.sdk.SetReady(true);  // the preload finished
    // No cooldown has to pass here, since the early refusal did not reserve a play.
    auto later = f.Ask();
    EXPECT_EQ(later->calls, 0);
    EXPECT_EQ(f.sdk.CallCount("ShowAd"), 1u);
    f.sdk.FireClosed(kPlacementId, true);
    f.dispatcher.Drain();
    EXPECT_EQ(later->calls, 1);
    EXPECT_TRUE(later->rewarded);
}

TEST(TakuRewardedAdService, AfterAnInitialisationFailureTheNextRequestStartsItAgainAndIsRefused) {
    LogCapture capture;
    AdServiceFixture f;
    f.Create();
    // A failure clears the initialising state in the drain, and that is what allows a new attempt.
    OnOtherThread([&] { f.sdk.FireInitFail("network down"); });
    f.dispatcher.Drain();
    EXPECT_TRUE(capture.Contains(kTag + "SDK init failed: network down"));
    EXPECT_FALSE(f.service->IsInitialized());
    EXPECT_FALSE(f.service->IsInitializing());

    auto answer = f.Ask();
    // Restarting takes until the SDK reports back, so this request is refused and does not wait
    // for the result.
    EXPECT_EQ(answer->calls, 1);
    EXPECT_FALSE(answer->rewarded);
    EXPECT_EQ(f.sdk.CallCount("InitSdk"), 2u);
    EXPECT_TRUE(f.service->IsInitializing());
    // Registration happened once: the listener stays attached.
    EXPECT_EQ(f.sdk.CallCount("SetRewardedVideoListener"), 1u);
}

TEST(TakuRewardedAdService, SdkExceptionsAreCaughtLoggedAndRetriedOnTheNextRequest) {
    struct Case {
        const char* call;
        std::string expectedWarning;
        size_t expectedRegistrations;  // after construction and one request
        bool initializingAfterRequest;
    };
    // A throw from InitSdk or SetLogDebug ends the attempt, and the request's retry throws again,
    // so the service is not left initialising. A failed registration is repeated, hence two calls,
    // while initialisation goes on. The load that throws is the one the refused request asks for.
    const std::vector<Case> cases = {
        {"InitSdk", kTag + "SDK init exception: boom", 1, false},
        {"SetLogDebug", kTag + "SDK init exception: boom", 1, false},
        {"SetRewardedVideoListener", kTag + "Register listener exception: boom", 2, true},
        {"LoadVideoAd", kTag + "Load rewarded exception: boom", 1, true},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        AdServiceFixture f;
        // Set before the service is created, because registration and initialisation already run
        // in its constructor.
        f.sdk.ThrowOn(c.call, "boom");
        f.Create();
        if (std::string(c.call) == "SetRewardedVideoListener") {
            // Initialisation went on regardless; make it fail so the next request retries.
            f.sdk.FireInitFail("x");
            f.dispatcher.Drain();
        }
        auto answer = f.Ask();
        EXPECT_EQ(answer->calls, 1) << c.call;
        EXPECT_FALSE(answer->rewarded) << c.call;
        EXPECT_TRUE(capture.Contains(c.expectedWarning)) << c.call;
        EXPECT_EQ(f.sdk.CallCount("SetRewardedVideoListener"), c.expectedRegistrations) << c.call;
        EXPECT_EQ(f.service->IsInitializing(), c.initializingAfterRequest) << c.call;
    }
}

TEST(TakuRewardedAdService, AThrownValueThatIsNoExceptionIsCaughtToo) {
    LogCapture capture;
    AdServiceFixture f;
    // Throws a value that is not a std::exception, so there is no text to log and the warning says
    // unknown error.
    f.sdk.ThrowNonStandardOn("InitSdk");
    f.Create();
    EXPECT_TRUE(capture.Contains(kTag + "SDK init exception: unknown error"));
    // The failed attempt left the service idle, so once the SDK stops throwing, Initialize can
    // start over.
    f.sdk.ClearThrows();
    f.service->Initialize();
    f.sdk.FireInitSuccess();
    f.dispatcher.Drain();
    f.sdk.SetReady(true);
    f.sdk.ThrowNonStandardOn("ShowAd");
    auto answer = f.Ask();
    // The failed show is answered through the dispatcher, so the answer is there only after this
    // drain.
    f.dispatcher.Drain();
    EXPECT_TRUE(capture.Contains(kTag + "Show rewarded exception: unknown error"));
    EXPECT_EQ(answer->calls, 1);
    EXPECT_FALSE(answer->rewarded);
}

TEST(TakuRewardedAdService, AThrowingShowIsAnsweredLaterOnTheMainThreadAndReloads) {
    // Both SDK calls belong to showing a video, and a throw from either must end the same way.
    for (const char* call : {"EntryScenario", "ShowAd"}) {
        LogCapture capture;
        AdServiceFixture f;
        f.CreateReady();
        f.sdk.ThrowOn(call, "activity gone");
        const size_t loadsBefore = f.sdk.CallCount("LoadVideoAd");
        auto answer = f.Ask();
        // By this point the request has passed the refusal checks, so its answer is posted like
        // that of a shown video and not given inside the call.
        EXPECT_EQ(answer->calls, 0) << call;
        EXPECT_TRUE(capture.Contains(kTag + "Show rewarded exception: activity gone")) << call;
        // Cleared at once; if it stayed set, later requests would be refused as already showing.
        EXPECT_FALSE(f.service->IsShowingRewarded()) << call;
        EXPECT_EQ(f.sdk.CallCount("LoadVideoAd") - loadsBefore, 1u) << call;
        f.dispatcher.Drain();
        EXPECT_EQ(answer->calls, 1) << call;
        EXPECT_FALSE(answer->rewarded) << call;
        // The play was reserved before the show was attempted.
        EXPECT_EQ(f.store.GetInt(RewardedAdUsageLimiter::CountKey), 1) << call;
    }
}

TEST(TakuRewardedAdService, EveryPlacementReportsItsScenario) {
    struct Case {
        int32_t value;
        const char* scene;
    };
    // Values 0 to 6 have scenes of their own. Others, below or above that range, fall back to the
    // reward double scene, as 7, 99 and -1 show.
    const std::vector<Case> cases = {
        {0, "kelpmoor_energy_buff"},        {1, "kelpmoor_rebirth"},
        {2, "kelpmoor_pirate_reverse"},     {3, "kelpmoor_offline_triple"},
        {4, "kelpmoor_activate_privilege"}, {5, "kelpmoor_reward_double"},
        {6, "kelpmoor_resource_fill"},      {7, "kelpmoor_reward_double"},
        {99, "kelpmoor_reward_double"},     {-1, "kelpmoor_reward_double"},
    };
    for (const Case& c : cases) {
        const auto placement = static_cast<RewardAdPlacement>(c.value);
        EXPECT_EQ(TakuRewardedAdService::GetSceneForPlacement(placement), c.scene) << c.value;
        // A new fixture per row avoids both the cooldown and the open video of the row before.
        AdServiceFixture f;
        f.CreateReady();
        f.Ask(placement);
        EXPECT_EQ(
            f.sdk.CallCount(std::string("EntryScenario(") + kPlacementId + "," + c.scene + ")"), 1u)
            << c.value;
    }
    AdServiceFixture f;
    f.CreateReady();
    // A null callback must be accepted by the shortcuts too, even when the close later answers the
    // request.
    f.service->ShowRebirthAd(nullptr);
    f.sdk.FireClosed(kPlacementId, true);
    f.dispatcher.Drain();
    // The close ended the first show and this passes its cooldown; without both, the second
    // shortcut would be refused and its scenario not reported.
    f.PassCooldown();
    f.service->ShowRewardDoubleAd(nullptr);
    EXPECT_EQ(f.sdk.CallCount("EntryScenario(" + kPlacementId + ",kelpmoor_rebirth)"), 1u);
    EXPECT_EQ(f.sdk.CallCount("EntryScenario(" + kPlacementId + ",kelpmoor_reward_double)"), 1u);
}

TEST(TakuRewardedAdService, AVideoThatNeverClosesIsAnsweredFalseAfterTheShowTimeout) {
    LogCapture capture;
    AdServiceFixture f;
    f.CreateReady();
    const size_t loadsBefore = f.sdk.CallCount("LoadVideoAd");
    auto answer = f.Ask();
    const double timeout = game::ads::AdCodeConfig::ShowTimeoutSeconds;
    // Fixes the limit the steps below are built on: 179.5 seconds must change nothing, and exactly
    // 180 must end the show.
    EXPECT_EQ(timeout, 180.0);

    f.now += timeout - 0.5;
    // The time-out is noticed when the dispatcher is drained, so moving the time alone has no
    // effect.
    f.dispatcher.Drain();
    EXPECT_EQ(answer->calls, 0);
    EXPECT_TRUE(f.service->IsShowingRewarded());

    f.now += 0.5;
    f.dispatcher.Drain();
    EXPECT_EQ(answer->calls, 1);
    EXPECT_FALSE(answer->rewarded);
    EXPECT_FALSE(answer->offMainThread);
    EXPECT_FALSE(f.service->IsShowingRewarded());
    EXPECT_TRUE(capture.Contains(
        kTag + "Rewarded show timed out after 180 seconds. placement=" + kPlacementId));
    // A time-out preloads the next video, just as a close or a failure does.
    EXPECT_EQ(f.sdk.CallCount("LoadVideoAd") - loadsBefore, 1u);

    // A late close is a harmless duplicate; the next request can show again.
    OnOtherThread([&] { f.sdk.FireClosed(kPlacementId, true); });
    f.dispatcher.Drain();
    EXPECT_EQ(answer->calls, 1);
    // The show time-out moved f.now but not the limiter's clock, so the cooldown of the reserved
    // play has to be passed separately.
    f.PassCooldown();
    auto next = f.Ask();
    EXPECT_EQ(next->calls, 0);
    EXPECT_EQ(f.sdk.CallCount("ShowAd"), 2u);
}

TEST(TakuRewardedAdService, TheTimeoutOfAnEarlierShowDoesNotEndALaterOne) {
    AdServiceFixture f;
    f.CreateReady();
    auto first = f.Ask();
    // Closing at 100 seconds leaves the first show's time-out, due at 180, still ahead when the
    // second video starts.
    f.now += 100;
    f.sdk.FireClosed(kPlacementId, true);
    f.dispatcher.Drain();
    ASSERT_EQ(first->calls, 1);
    f.PassCooldown();
    auto second = f.Ask();
    f.now += 100;  // 200 s after the first show, 100 s after the second
    f.dispatcher.Drain();
    EXPECT_EQ(second->calls, 0);
    EXPECT_TRUE(f.service->IsShowingRewarded());
    // Now 280 seconds in all and 180 since the second show began, so its own time-out is due.
    f.now += 80;
    f.dispatcher.Drain();
    EXPECT_EQ(second->calls, 1);
}

TEST(TakuRewardedAdService, TheAppKeyNeverReachesTheLogEvenWhenTheSdkEchoesIt) {
    LogCapture capture;
    AdServiceFixture f;
    // The SDK puts the key into its own error text, so the service has to redact text it did not
    // write.
    f.sdk.ThrowOn("InitSdk", "bad key " + kAppKey);
    f.Create();
    f.sdk.ClearThrows();
    // The throw left initialisation stopped, so this request starts it again and gives the failure
    // below an attempt to end.
    f.Ask();  // restarts initialisation
    f.sdk.FireInitFail("rejected appKey=" + kAppKey);
    f.dispatcher.Drain();
    f.Ask();
    f.sdk.FireInitSuccess();
    f.dispatcher.Drain();
    f.sdk.SetReady(true);
    // Opens a video, so that the play failure further down arrives for a request that is really
    // waiting.
    f.Ask();
    // These three are called on the listener directly, with the key placed in the message they
    // log.
    f.sdk.DeliverVideo([](auto& l) {
        l.onRewardedVideoAdLoadFail(kPlacementId, "1", "key " + kAppKey);
        l.failToLoadADSource(kPlacementId, std::string("{}"), "2", kAppKey);
        l.failBiddingADSource(kPlacementId, std::nullopt, "3", kAppKey);
    });
    f.sdk.FirePlayFail(kPlacementId, "9", "echo " + kAppKey);
    f.dispatcher.Drain();

    EXPECT_TRUE(capture.Contains(kTag + "SDK init exception: bad key ***"));
    EXPECT_TRUE(capture.Contains(kTag + "SDK init failed: rejected appKey=***"));
    // Redaction applies to the log alone: the SDK still receives the real key.
    EXPECT_EQ(f.sdk.LastAppKey(), kAppKey);
    ExpectNoLineContainsTheKey(capture);
}

TEST(TakuRewardedAdService, EveryNotificationWritesItsLogLine) {
    LogCapture capture;
    AdServiceFixture f;
    f.CreateReady();
    // Drops the lines written during set-up, because the comparison below covers the whole log.
    capture.Clear();
    const std::string id = kPlacementId;
    const std::string F = "placement=" + id + ", callback={\"a\":1}";
    // Close and play failure are left out because those two answer the request and preload; the
    // ones here only log or set a flag.
    f.sdk.DeliverVideo([&](auto& l) {
        const kelpmoor::runtime::services::AdCallbackInfo info = std::string("{\"a\":1}");
        l.onRewardedVideoAdLoaded(id);
        l.onRewardedVideoAdPlayStart(id, info);
        l.onRewardedVideoAdPlayClicked(id, info);
        l.startLoadingADSource(id, info);
        l.finishLoadingADSource(id, info);
        l.failToLoadADSource(id, info, "7", "m");
        l.startBiddingADSource(id, info);
        // Missing callback info is logged as null, while present info is written out unchanged.
        l.finishBiddingADSource(id, std::nullopt);
        l.failBiddingADSource(id, info, "8", "n");
        l.onRewardedVideoAdLoadFail(id, "5", "no fill");
        l.onRewardedVideoAdPlayEnd(id, info);
        l.onReward(id, std::nullopt);
    });
    const std::vector<std::string> expected = {
        kTag + "Rewarded loaded: " + id,
        kTag + "Rewarded play start: " + F,
        kTag + "Rewarded clicked: " + F,
        kTag + "Source load start: " + F,
        kTag + "Source load finish: " + F,
        kTag + "Source load failed: " + F + " code=7 message=m",
        kTag + "Source bidding start: " + F,
        kTag + "Source bidding finish: placement=" + id + ", callback=null",
        kTag + "Source bidding failed: " + F + " code=8 message=n",
        kTag + "Rewarded load failed: " + id + " code=5 message=no fill",
        kTag + "Rewarded play end: " + F,
        kTag + "Reward granted: placement=" + id + ", callback=null",
    };
    // Comparing the full list checks the order too, and that no notification writes a second line.
    EXPECT_EQ(capture.Lines(), expected);
    // None of them schedules anything.
    EXPECT_EQ(f.dispatcher.PendingCount(), 0u);
}

TEST(TakuRewardedAdService, ARequestStillWaitingWhenTheServiceGoesIsAnsweredFalse) {
    AdServiceFixture f;
    f.CreateReady();
    auto answer = f.Ask();
    // Destroying the service posts the outstanding answer instead of calling back from the
    // destructor, so a caller is not left waiting and is still answered on the main thread.
    f.service.reset();
    EXPECT_EQ(answer->calls, 0);
    // The posted answer runs after the service is gone, so it cannot depend on it.
    f.dispatcher.Drain();
    EXPECT_EQ(answer->calls, 1);
    EXPECT_FALSE(answer->rewarded);
    // Late notifications find no listener.
    f.sdk.FireClosed(kPlacementId, true);
    f.dispatcher.Drain();
    EXPECT_EQ(answer->calls, 1);
}

TEST(TakuRewardedAdService, WithoutAMainContextPostedWorkRunsOnTheDeliveringThread) {
    AdServiceFixture f;
    // Replaces the service with one that has no dispatcher to post to, so work that would be
    // posted runs in place.
    f.service = std::make_unique<TakuRewardedAdService>(f.sdk, f.limiter, f.settings, nullptr);
    f.sdk.FireInitSuccess();
    // No drain is needed: the success was handled inside FireInitSuccess.
    EXPECT_TRUE(f.service->IsInitialized());
    f.sdk.SetReady(true);
    auto answer = f.Ask();
    OnOtherThread([&] { f.sdk.FireClosed(kPlacementId, true); });
    // The answer was given during the close, and the join inside the helper ensures it is visible
    // here.
    EXPECT_EQ(answer->calls, 1);
    EXPECT_TRUE(answer->rewarded);
    // The price of running without a dispatcher: the callback runs on the SDK's thread, so the
    // caller must be ready for that.
    EXPECT_TRUE(answer->offMainThread);
}

}  // namespace

}  // namespace kelpmoor::testing

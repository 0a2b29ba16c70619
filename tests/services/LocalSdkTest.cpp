/*
 * The tests run the local ad and login SDKs behind the same services the game uses, from the
 * request to the final answer. A service hands its answers to a MainThreadDispatcher, and they
 * reach the test's callbacks when the test thread drains it. Most tests therefore start an action
 * and pump until a captured optional holds a value. One test routes the SDK's notifications
 * through a second dispatcher and counts drains, which takes thread timing out of the picture. The
 * last one runs login and ads together over one store.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "AdServiceFixture.h"
#include "kelpmoor/services/ads/LocalAdMediationSdk.h"
#include "kelpmoor/services/auth/LocalLoginComplianceSdk.h"
#include "kelpmoor/services/auth/TapTapAuthComplianceService.h"

namespace kelpmoor::testing {
namespace {

using platform::MainThreadDispatcher;
using platform::PreferenceStore;
using namespace kelpmoor::runtime::services;

// Drains until the condition holds. The local SDKs answer from their own threads, so this waits
// on them; the generous limit only stops a broken build from hanging.
bool PumpUntil(MainThreadDispatcher& dispatcher, const std::function<bool()>& done) {
    // The steady clock is used because a change of the system time cannot stretch or cut the
    // limit.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit) {
        // Draining comes before the check because the callbacks run inside Drain(), on this
        // thread; the condition can then see their results at once.
        dispatcher.Drain();
        if (done()) {
            return true;
        }
        // Gives the SDK threads time to run instead of spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A timeout is reported and not thrown, so callers either assert on the result or check the
    // awaited value afterwards.
    return false;
}

// Members are built in the order they are declared, so the limiter, the SDK and the dispatcher
// exist before the service that uses them, and the service is destroyed before them.
struct LocalAdFixture {
    MainThreadDispatcher dispatcher;
    PreferenceStore store{""};
    platform::ManualClock clock;
    RewardedAdUsageLimiter limiter{store, clock};
    LocalAdMediationSdk sdk;
    // No secret configured: the local defaults stand in.
    TakuRewardedAdService service{sdk, limiter, ServiceSettings{}.WithLocalAdDefaults().ads,
                                  &dispatcher};

    explicit LocalAdFixture(LocalAdOptions options) : sdk(options) {}

    // Both conditions are needed: the service must have finished its setup and the SDK must hold a
    // video for the service's placement.
    bool WaitReady() {
        return PumpUntil(dispatcher, [this] {
            return service.IsInitialized() && sdk.HasAdReady(service.GetRewardedPlacementId());
        });
    }
    // Returns an empty optional when no answer came in time, which tests can tell apart from an
    // answer of false.
    std::optional<bool> ShowAndWait(const std::function<void()>& whilePlaying = {}) {
        std::optional<bool> answer;
        service.ShowRewardedAd(RewardAdPlacement::ResourceFill, [&](bool r) { answer = r; });
        if (whilePlaying) {
            // The action may finish or inspect the video, so it has to wait until playback has
            // begun.
            PumpUntil(dispatcher, [this] { return sdk.IsVideoPlaying(); });
            whilePlaying();
        }
        PumpUntil(dispatcher, [&] { return answer.has_value(); });
        return answer;
    }
};

TEST(LocalAdMediationSdk, AWatchedVideoEarnsTheRewardWithoutAnyAccount) {
    // With the fourth value true the video runs to its reward by itself. The tests that pass false
    // end it themselves with FinishVideo.
    LocalAdFixture f(LocalAdOptions{0.0, 0.0, 0.0, true, {}});
    ASSERT_TRUE(f.WaitReady());
    EXPECT_EQ(f.ShowAndWait(), std::optional<bool>(true));
    // The next video is preloaded after the close.
    EXPECT_TRUE(f.WaitReady());
}

TEST(LocalAdMediationSdk, AnOverlayThatClosesEarlyEarnsNothing) {
    LocalAdFixture f(LocalAdOptions{0.0, 0.0, 0.0, false, {}});
    ASSERT_TRUE(f.WaitReady());
    std::string scenario;
    const auto answer = f.ShowAndWait([&] {
        // Read before FinishVideo, while there still is a playing video to ask about.
        scenario = f.sdk.PlayingScenario();
        f.sdk.FinishVideo(false);
    });
    EXPECT_EQ(answer, std::optional<bool>(false));
    EXPECT_EQ(scenario, "kelpmoor_resource_fill");
    EXPECT_FALSE(f.sdk.IsVideoPlaying());
}

// Handed a poster, the SDK answers only through it: nothing arrives while only time passes, and
// each step of a video's life takes a fixed number of drains, however the threads are scheduled.
TEST(LocalAdMediationSdk, APosterCarriesEveryNotificationSoAnswersArriveByDrainsNotByTime) {
    // Declared before the fixture so that it outlives the SDK that posts into it.
    MainThreadDispatcher sdkSide;
    LocalAdOptions options{0.0, 0.0, 0.0, false, {}};
    // Notifications are queued on sdkSide and stay there until this test drains it.
    options.post = [&sdkSide](double seconds, std::function<void()> action) {
        sdkSide.PostDelayed(seconds, std::move(action));
    };
    LocalAdFixture f(options);
    // Each round drains the SDK side first and the game side second, so a notification can pass
    // through both in one round. The result is the number of the round that met the condition, or
    // -1 after 20 rounds.
    const auto drainUntil = [&](const std::function<bool()>& done) {
        for (int drains = 1; drains <= 20; ++drains) {
            sdkSide.Drain();
            f.dispatcher.Drain();
            if (done()) {
                return drains;
            }
        }
        return -1;
    };
    const auto ready = [&] {
        return f.service.IsInitialized() && f.sdk.HasAdReady(f.service.GetRewardedPlacementId());
    };
    // Only the game side is drained here. The start-up notification is still waiting in sdkSide,
    // so no amount of sleeping can finish the setup.
    f.dispatcher.Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(f.service.IsInitialized());
    const int toReady = drainUntil(ready);
    EXPECT_GT(toReady, 0);

    std::optional<bool> answer;
    f.service.ShowRewardedAd(RewardAdPlacement::ResourceFill, [&](bool r) { answer = r; });
    EXPECT_GT(drainUntil([&] { return f.sdk.IsVideoPlaying(); }), 0);
    f.sdk.FinishVideo(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // The same check for the end of a video: the close is queued on the SDK side, so draining the
    // game side alone brings no answer.
    f.dispatcher.Drain();
    EXPECT_FALSE(answer.has_value());
    const int toAnswer = drainUntil([&] { return answer.has_value(); });
    EXPECT_GT(toAnswer, 0);
    EXPECT_EQ(answer, std::optional<bool>(false));

    // A second game doing the same sees every step after the same number of drains.
    MainThreadDispatcher again;
    // The copy keeps the other settings, but its poster must be replaced, or both games would
    // share one queue.
    LocalAdOptions same = options;
    same.post = [&again](double seconds, std::function<void()> action) {
        again.PostDelayed(seconds, std::move(action));
    };
    LocalAdFixture g(same);
    int drains = 0;
    // The check comes before each round, so `drains` counts completed rounds and compares directly
    // with the result of drainUntil. If the second game needed 4 rounds, this ends with 4.
    while (drains < 20 &&
           !(g.service.IsInitialized() && g.sdk.HasAdReady(g.service.GetRewardedPlacementId()))) {
        again.Drain();
        g.dispatcher.Drain();
        ++drains;
    }
    EXPECT_EQ(drains, toReady);
}

TEST(LocalAdMediationSdk, ShowingWithoutAReadyVideoReportsAPlayFailure) {
    LocalAdOptions options{0.0, 0.0, 0.0, true, {}};
    LocalAdMediationSdk sdk(options);
    struct Listener final : IRewardedVideoListener {
        // Atomic because the notification can arrive on a thread of the SDK while the test thread
        // reads the count.
        std::atomic<int> fails{0};
        void onRewardedVideoAdLoaded(const std::string&) override {}
        void onRewardedVideoAdLoadFail(const std::string&, const std::string&,
                                       const std::string&) override {}
        void onRewardedVideoAdPlayStart(const std::string&, const AdCallbackInfo&) override {}
        void onRewardedVideoAdPlayEnd(const std::string&, const AdCallbackInfo&) override {}
        void onRewardedVideoAdPlayFail(const std::string&, const std::string&,
                                       const std::string&) override {
            ++fails;
        }
        void onRewardedVideoAdPlayClosed(const std::string&, bool, const AdCallbackInfo&) override {
        }
        void onRewardedVideoAdPlayClicked(const std::string&, const AdCallbackInfo&) override {}
        void onReward(const std::string&, const AdCallbackInfo&) override {}
        void startLoadingADSource(const std::string&, const AdCallbackInfo&) override {}
        void finishLoadingADSource(const std::string&, const AdCallbackInfo&) override {}
        void failToLoadADSource(const std::string&, const AdCallbackInfo&, const std::string&,
                                const std::string&) override {}
        void startBiddingADSource(const std::string&, const AdCallbackInfo&) override {}
        void finishBiddingADSource(const std::string&, const AdCallbackInfo&) override {}
        void failBiddingADSource(const std::string&, const AdCallbackInfo&, const std::string&,
                                 const std::string&) override {}
    } listener;
    sdk.SetRewardedVideoListener(&listener);
    // No load was requested for this placement, so there is no video to play.
    sdk.ShowAd("p", {});
    // Nothing is posted to this dispatcher; it is here because PumpUntil needs one for its waiting
    // loop.
    MainThreadDispatcher dispatcher;
    EXPECT_TRUE(PumpUntil(dispatcher, [&] { return listener.fails.load() == 1; }));
    // The listener is declared after the SDK and so is destroyed first; detaching it keeps the SDK
    // from calling an object that is gone.
    sdk.RemoveListeners();
}

struct LocalGateRun {
    std::vector<std::string> statuses;
    std::optional<LoginGateResult> result;
};

// Each call builds a new SDK and service, like a restart of the game. What carries over between
// two calls is the store.
LocalGateRun RunLocalGate(PreferenceStore& store, int32_t code) {
    MainThreadDispatcher dispatcher;
    LocalLoginComplianceSdk sdk(store, LocalLoginOptions{0.0, code});
    TapTapAuthComplianceService service(sdk, TapTapSettings{}, &dispatcher);
    LocalGateRun run;
    service.LoginAndCheckComplianceAsync([&](const std::string& s) { run.statuses.push_back(s); },
                                         [&](const LoginGateResult& r) { run.result = r; });
    PumpUntil(dispatcher, [&] { return run.result.has_value(); });
    return run;
}

TEST(LocalLoginComplianceSdk, SignsInALocalPlayerAndAnswersWithTheConfiguredCode) {
    struct Case {
        int32_t code;
        bool canEnter;
        bool staysSignedIn;
    };
    // Code 500 lets the player in. 1050 and 1030 refuse entry but keep the sign-in, while 1001 and
    // 9002 refuse and also remove it from the store.
    const std::vector<Case> cases = {
        {500, true, true},    {1050, false, true},  {1030, false, true},
        {1001, false, false}, {9002, false, false},
    };
    for (const Case& c : cases) {
        PreferenceStore store("");
        const LocalGateRun first = RunLocalGate(store, c.code);
        // The lines below dereference the result, so a run that timed out must stop here.
        ASSERT_TRUE(first.result) << c.code;
        EXPECT_EQ(first.result->canEnterGame, c.canEnter) << c.code;
        // A refusal is a normal answer, so it comes without an error.
        EXPECT_FALSE(first.result->error) << c.code;
        // at() throws when there are fewer than four statuses, which fails the test instead of
        // reading past the end.
        EXPECT_EQ(first.statuses.at(3), "TapTap 登录完成，正在进入实名校验...") << c.code;
        EXPECT_EQ(store.HasKey(LocalLoginComplianceSdk::OpenIdKey), c.staysSignedIn) << c.code;

        // The next start finds the player already signed in, unless the code signed them out.
        const LocalGateRun second = RunLocalGate(store, 500);
        ASSERT_TRUE(second.result) << c.code;
        EXPECT_TRUE(second.result->canEnterGame) << c.code;
        EXPECT_EQ(second.statuses.at(2), c.staysSignedIn ? "TapTap 账号已登录，正在进入实名校验..."
                                                         : "正在打开 TapTap 登录...")
            << c.code;
    }
}

TEST(LocalSdks, TheDesktopSetRunsTheGateAndAVideoOverOneStoreWithoutAnySecret) {
    MainThreadDispatcher dispatcher;
    PreferenceStore store("");
    platform::ManualClock clock;
    const ServiceSettings settings = ServiceSettings{}.WithLocalAdDefaults();
    RewardedAdUsageLimiter limiter(store, clock);
    LocalAdMediationSdk adSdk(LocalAdOptions{0.0, 0.0, 0.0, true, {}});
    LocalLoginComplianceSdk loginSdk(store, LocalLoginOptions{0.0, 500});
    TakuRewardedAdService rewardedAds(adSdk, limiter, settings.ads, &dispatcher);

    std::optional<LoginGateResult> gate;
    auto login =
        std::make_unique<TapTapAuthComplianceService>(loginSdk, settings.login, &dispatcher);
    // The status callback may be null; the result still arrives.
    login->LoginAndCheckComplianceAsync(nullptr, [&](const LoginGateResult& r) { gate = r; });
    ASSERT_TRUE(PumpUntil(dispatcher, [&] { return gate.has_value(); }));
    EXPECT_TRUE(gate->canEnterGame);

    ASSERT_TRUE(PumpUntil(dispatcher, [&] {
        return rewardedAds.IsInitialized() &&
               adSdk.HasAdReady(rewardedAds.GetRewardedPlacementId());
    }));
    std::optional<bool> rewarded;
    IRewardedAdService& ads = rewardedAds;
    ads.ShowRewardedAd(RewardAdPlacement::EnergyBuff, [&](bool r) { rewarded = r; });
    ASSERT_TRUE(PumpUntil(dispatcher, [&] { return rewarded.has_value(); }));
    EXPECT_TRUE(*rewarded);
    // Getting the fallback text back means the limiter had no block message waiting, so the video
    // was not refused.
    EXPECT_EQ(limiter.ConsumeLastBlockMessage("fallback"), "fallback");
    // The ad count and the login key sit side by side in the one store, so neither part wiped the
    // other's data.
    EXPECT_EQ(store.GetInt(RewardedAdUsageLimiter::CountKey), 1);
    EXPECT_TRUE(store.HasKey(LocalLoginComplianceSdk::OpenIdKey));
}

}  // namespace

}  // namespace kelpmoor::testing

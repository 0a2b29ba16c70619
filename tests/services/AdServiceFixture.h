#pragma once

#include <memory>
#include <string>

#include "kelpmoor/services/ads/RewardedAdUsageLimiter.h"
#include "kelpmoor/services/ads/ScriptedAdMediationSdk.h"
#include "kelpmoor/services/ads/TakuRewardedAdService.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PreferenceStore.h"

namespace kelpmoor::testing {

namespace services = kelpmoor::runtime::services;

// Made-up identifiers in the shapes of the real ones.
inline const std::string kAppId = "a1b2c3d4e5f6a7";
inline const std::string kAppKey = "k0123456789abcdef0123456789abcdef";
inline const std::string kPlacementId = "b7a6f5e4d3c2b1";

// One answer of the ad service, as its caller sees it.
struct Answer {
    int calls = 0;
    bool rewarded = false;
    bool offMainThread = false;
    bool insideCall = false;
};

// A service over the scripted SDK, a memory-only store, a fixed clock and a dispatcher on a
// hand-moved time source.
struct AdServiceFixture {
    double now = 1000.0;
    platform::MainThreadDispatcher dispatcher{[this] { return now; }};
    platform::PreferenceStore store{""};
    platform::ManualClock clock{1767225600 + 12 * 3600};
    services::RewardedAdUsageLimiter limiter{store, clock};
    services::ScriptedAdMediationSdk sdk;
    game::ads::TakuAdSettings settings{kAppId, services::SecretString(kAppKey), kPlacementId};
    std::unique_ptr<services::TakuRewardedAdService> service;

    void Create() {
        service =
            std::make_unique<services::TakuRewardedAdService>(sdk, limiter, settings, &dispatcher);
    }
    // Created, initialised and with a video ready.
    void CreateReady() {
        Create();
        sdk.FireInitSuccess();
        dispatcher.Drain();
        sdk.SetReady(true);
    }

    std::shared_ptr<Answer> Ask(
        services::RewardAdPlacement placement = services::RewardAdPlacement::EnergyBuff) {
        auto answer = std::make_shared<Answer>();
        auto inCall = std::make_shared<bool>(true);
        service->ShowRewardedAd(placement, [this, answer, inCall](bool rewarded) {
            ++answer->calls;
            answer->rewarded = rewarded;
            answer->insideCall = *inCall;
            answer->offMainThread = answer->offMainThread || !dispatcher.IsMainThread();
        });
        *inCall = false;
        return answer;
    }

    // Lets the next play pass the limiter's cooldown.
    void PassCooldown() { clock.AdvanceSeconds(services::RewardedAdUsageLimiter::CooldownSeconds); }
};

}  // namespace kelpmoor::testing

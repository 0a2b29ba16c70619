#pragma once

#include <memory>

#include "engine/platform/Clock.h"
#include "engine/platform/MainThreadDispatcher.h"
#include "engine/platform/PreferenceStore.h"
#include "kelpmoor/runtime/services/ads/LocalAdMediationSdk.h"
#include "kelpmoor/runtime/services/ads/RewardedAdUsageLimiter.h"
#include "kelpmoor/runtime/services/ads/ServiceSettings.h"
#include "kelpmoor/runtime/services/ads/TakuRewardedAdService.h"
#include "kelpmoor/runtime/services/auth/LocalLoginComplianceSdk.h"
#include "kelpmoor/runtime/services/auth/TapTapAuthComplianceService.h"
#include "kelpmoor/runtime/services/leaderboard/PlaceholderLeaderboardService.h"

namespace kelpmoor::runtime::services {

// The services of the desktop game: the production ad and login services over the local SDK
// stand-ins, which need no account or secret. Members are declared so that each service goes
// before the SDK it listens to.
class DesktopServices {
  public:
    DesktopServices(engine::platform::PreferenceStore& preferences,
                    const engine::platform::IClock& clock,
                    engine::platform::MainThreadDispatcher* mainContext,
                    const ServiceSettings& settings, LocalAdOptions adOptions = {},
                    double loginDelaySeconds = 0.3);

    RewardedAdUsageLimiter& Limiter() { return limiter_; }
    LocalAdMediationSdk& AdSdk() { return adSdk_; }
    TakuRewardedAdService& RewardedAds() { return rewardedAds_; }
    PlaceholderLeaderboardService& Leaderboard() { return leaderboard_; }
    // One gate run: start-up creates the service, runs it once and drops it.
    std::unique_ptr<TapTapAuthComplianceService> CreateLoginService();

  private:
    engine::platform::MainThreadDispatcher* mainContext_;
    ServiceSettings settings_;
    RewardedAdUsageLimiter limiter_;
    LocalAdMediationSdk adSdk_;
    LocalLoginComplianceSdk loginSdk_;
    TakuRewardedAdService rewardedAds_;
    PlaceholderLeaderboardService leaderboard_;
};

}  // namespace kelpmoor::runtime::services

/*
 * Assembles the desktop set of platform services: clock, random source, preferences, ad limiter
 * and three factories. CreateDesktop builds the shared objects at once, while the ad, leaderboard
 * and login services are made when their factory is called. Each factory call makes a new service;
 * ad services share one usage limiter and login services one preference store.
 */
#include "kelpmoor/core/PlatformServices.h"

#include <chrono>

#include "kelpmoor/runtime/services/ads/LocalAdMediationSdk.h"
#include "kelpmoor/runtime/services/ads/RewardedAdUsageLimiter.h"
#include "kelpmoor/runtime/services/ads/ServiceSettings.h"
#include "kelpmoor/runtime/services/ads/TakuRewardedAdService.h"
#include "kelpmoor/runtime/services/auth/LocalLoginComplianceSdk.h"
#include "kelpmoor/runtime/services/auth/TapTapAuthComplianceService.h"
#include "kelpmoor/runtime/services/leaderboard/PlaceholderLeaderboardService.h"

namespace kelpmoor::core {

namespace services = runtime::services;
namespace platform = engine::platform;

namespace {

// Each service together with the stand-in SDK it talks to; the SDK is declared first so that it
// outlives the service.
struct LocalAdBundle {
    LocalAdBundle(std::shared_ptr<services::RewardedAdUsageLimiter> usageLimiter,
                  game::ads::TakuAdSettings settings)
        : limiter(std::move(usageLimiter)), service(sdk, *limiter, std::move(settings)) {}
    // Declared before service, whose constructor dereferences it.
    std::shared_ptr<services::RewardedAdUsageLimiter> limiter;
    services::LocalAdMediationSdk sdk;
    services::TakuRewardedAdService service;
};

struct LocalLoginBundle {
    // Members are built in declaration order, which this list relies on: sdk reads
    // localComplianceCode from settings before service moves settings away.
    LocalLoginBundle(std::shared_ptr<platform::PreferenceStore> store,
                     services::TapTapSettings settings)
        : preferences(std::move(store)),
          sdk(*preferences, services::LocalLoginOptions{0.3, settings.localComplianceCode}),
          service(sdk, std::move(settings)) {}
    std::shared_ptr<platform::PreferenceStore> preferences;
    services::LocalLoginComplianceSdk sdk;
    services::TapTapAuthComplianceService service;
};

}  // namespace

PlatformServices PlatformServices::CreateDesktop(std::string streamingAssetsPath,
                                                 std::string persistentDataPath) {
    PlatformServices p;
    p.streamingAssetsPath = std::move(streamingAssetsPath);
    p.persistentDataPath = std::move(persistentDataPath);
    p.clock = std::make_shared<platform::SystemClock>();
    p.random = std::make_shared<platform::SeededRandom>(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    p.preferences = std::make_shared<platform::PreferenceStore>(p.persistentDataPath);
    // Dereferences the store and the clock, so both must be set before this line.
    p.adUsageLimiter = std::make_shared<services::RewardedAdUsageLimiter>(*p.preferences, *p.clock);

    const services::ServiceSettings settings =
        services::ServiceSettings::LoadFromEnvironment().WithLocalAdDefaults();
    // The factories capture these pointers by value and not p, which is a local: they go on
    // working in whatever copy the caller holds.
    auto limiter = p.adUsageLimiter;
    auto preferences = p.preferences;
    p.createRewardedAdService = [limiter, ads = settings.ads] {
        auto bundle = std::make_shared<LocalAdBundle>(limiter, ads);
        // Points at the service but shares ownership of the whole bundle, so the SDK and limiter
        // live as long as the caller keeps the service.
        return std::shared_ptr<services::IRewardedAdService>(bundle, &bundle->service);
    };
    p.createLeaderboardService = [] {
        return std::make_shared<services::PlaceholderLeaderboardService>();
    };
    p.createAuthComplianceService = [preferences, login = settings.login] {
        auto bundle = std::make_shared<LocalLoginBundle>(preferences, login);
        return std::shared_ptr<services::TapTapAuthComplianceService>(bundle, &bundle->service);
    };
    return p;
}

}  // namespace kelpmoor::core

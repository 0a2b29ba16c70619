/*
 * Builds the desktop set of platform services from the caller's options. The paths, clock and
 * preferences are settled first, because the usage limiter and the service makers are built on
 * them. Service settings are loaded from the environment, and the options then override parts of
 * them. The ad and login makers each put a service and its SDK in one heap bundle and return a
 * pointer to the service that shares ownership of the whole bundle, so the SDK lives as long as
 * someone holds the service.
 */
#include "kelpmoor/context/PlatformServices.h"

#include <chrono>

#include "kelpmoor/services/ads/LocalAdMediationSdk.h"
#include "kelpmoor/services/ads/RewardedAdUsageLimiter.h"
#include "kelpmoor/services/ads/ServiceSettings.h"
#include "kelpmoor/services/ads/TakuRewardedAdService.h"
#include "kelpmoor/services/auth/LocalLoginComplianceSdk.h"
#include "kelpmoor/services/auth/TapTapAuthComplianceService.h"
#include "kelpmoor/services/leaderboard/PlaceholderLeaderboardService.h"
#include "platform/MainThreadDispatcher.h"

namespace kelpmoor::core {

namespace services = runtime::services;
namespace platform = platform;

namespace {

// Each service together with the stand-in SDK it talks to; the SDK is declared first so that it
// outlives the service.
struct LocalAdBundle {
    LocalAdBundle(std::shared_ptr<services::RewardedAdUsageLimiter> usageLimiter,
                  game::ads::TakuAdSettings settings, services::LocalAdOptions options)
        : limiter(std::move(usageLimiter)),
          sdk(options),
          service(sdk, *limiter, std::move(settings)) {}
    std::shared_ptr<services::RewardedAdUsageLimiter> limiter;
    services::LocalAdMediationSdk sdk;
    services::TakuRewardedAdService service;
};

struct LocalLoginBundle {
    // Members are built in the order they are declared, so sdk reads the compliance code before
    // settings is moved into service. Service must also stay last because it is built on sdk.
    LocalLoginBundle(std::shared_ptr<platform::PreferenceStore> store,
                     services::TapTapSettings settings, double delaySeconds)
        : preferences(std::move(store)),
          sdk(*preferences,
              services::LocalLoginOptions{delaySeconds, settings.localComplianceCode}),
          service(sdk, std::move(settings)) {}
    std::shared_ptr<platform::PreferenceStore> preferences;
    services::LocalLoginComplianceSdk sdk;
    services::TapTapAuthComplianceService service;
};

}  // namespace

PlatformServices PlatformServices::CreateDesktop(DesktopOptions options) {
    PlatformServices p;
    p.streamingAssetsPath = std::move(options.streamingAssetsPath);
    p.persistentDataPath = std::move(options.persistentDataPath);
    p.clock = options.clock ? options.clock : std::make_shared<platform::SystemClock>();
    // The seed is the steady clock's tick count, so a run that must be repeatable has to pass its
    // own source.
    p.random = options.random ? options.random
                              : std::make_shared<platform::SeededRandom>(static_cast<uint64_t>(
                                    std::chrono::steady_clock::now().time_since_epoch().count()));
    // Takes the path from p, since the one in options has already been moved out.
    p.preferences = options.preferences
                        ? options.preferences
                        : std::make_shared<platform::PreferenceStore>(p.persistentDataPath);
    p.adUsageLimiter = std::make_shared<services::RewardedAdUsageLimiter>(*p.preferences, *p.clock);

    services::ServiceSettings settings =
        services::ServiceSettings::LoadFromEnvironment().WithLocalAdDefaults();
    if (options.localComplianceCode) {
        settings.login.localComplianceCode = *options.localComplianceCode;
    }
    const double loginDelay = options.localLoginDelaySeconds;
    auto limiter = p.adUsageLimiter;
    auto preferences = p.preferences;
    services::LocalAdOptions adOptions;
    // Zero counts as a chosen delay; a negative value, such as the default -1.0, leaves both SDK
    // times as they were. With 0.05, starting and loading are each set to 0.05 seconds.
    if (options.localAdDelaySeconds >= 0.0) {
        adOptions.initDelaySeconds = options.localAdDelaySeconds;
        adOptions.loadDelaySeconds = options.localAdDelaySeconds;
    }
    if (options.localAdOnMainThread) {
        adOptions.post = [](double seconds, std::function<void()> action) {
            // Looked up at each post: the dispatcher may be gone before the services are.
            if (platform::MainThreadDispatcher* main = platform::MainThreadDispatcher::Current()) {
                main->PostDelayed(seconds, std::move(action));
            }
        };
    }
    // Captures are copies, because the maker runs after this function has returned. Each call
    // copies the ad settings again, so a later call still finds them whole.
    p.createRewardedAdService = [limiter, ads = settings.ads, adOptions] {
        auto bundle = std::make_shared<LocalAdBundle>(limiter, ads, adOptions);
        return std::shared_ptr<services::IRewardedAdService>(bundle, &bundle->service);
    };
    p.createLeaderboardService = [] {
        return std::make_shared<services::PlaceholderLeaderboardService>();
    };
    p.createAuthComplianceService = [preferences, login = settings.login, loginDelay] {
        auto bundle = std::make_shared<LocalLoginBundle>(preferences, login, loginDelay);
        return std::shared_ptr<services::TapTapAuthComplianceService>(bundle, &bundle->service);
    };
    return p;
}

}  // namespace kelpmoor::core

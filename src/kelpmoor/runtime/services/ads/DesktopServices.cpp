/*
 * Builds the desktop services over local SDK objects, with one usage limiter and one settings
 * object. The ad service is initialised after the SDK, limiter and settings passed to it.
 */
#include "kelpmoor/runtime/services/ads/DesktopServices.h"

namespace kelpmoor::runtime::services {

DesktopServices::DesktopServices(engine::platform::PreferenceStore& preferences,
                                 const engine::platform::IClock& clock,
                                 engine::platform::MainThreadDispatcher* mainContext,
                                 const ServiceSettings& settings, LocalAdOptions adOptions,
                                 double loginDelaySeconds)
    : mainContext_(mainContext),
      settings_(settings.WithLocalAdDefaults()),
      limiter_(preferences, clock),
      adSdk_(adOptions),
      loginSdk_(preferences,
                LocalLoginOptions{loginDelaySeconds, settings.login.localComplianceCode}),
      rewardedAds_(adSdk_, limiter_, settings_.ads, mainContext) {}

// Each call makes a new service, owned by the caller, over the same loginSdk_ and settings.
std::unique_ptr<TapTapAuthComplianceService> DesktopServices::CreateLoginService() {
    return std::make_unique<TapTapAuthComplianceService>(loginSdk_, settings_.login, mainContext_);
}

}  // namespace kelpmoor::runtime::services

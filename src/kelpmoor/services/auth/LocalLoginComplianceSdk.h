#pragma once

#include <cstdint>
#include <mutex>

#include "kelpmoor/services/ads/DelayedWorker.h"
#include "kelpmoor/services/auth/ILoginComplianceSdk.h"
#include "platform/PreferenceStore.h"

namespace kelpmoor::runtime::services {

struct LocalLoginOptions {
    double delaySeconds = 0.3;
    // The compliance answer; set it to any code to try that path on the desktop.
    int32_t complianceCode = 500;
};

// The desktop stand-in for the platform's login and compliance SDK. It needs no client token:
// login signs in a local player whose open id is kept in the preference store, and the
// compliance check answers after a short delay with the configured code. Answers come from its
// own worker thread.
class LocalLoginComplianceSdk final : public ILoginComplianceSdk {
  public:
    static constexpr const char* OpenIdKey = "kelpmoor_local_taptap_open_id";

    LocalLoginComplianceSdk(platform::PreferenceStore& store, LocalLoginOptions options = {});

    void Init(const TapTapSdkOptions& options) override;
    void RegisterComplianceCallback(ComplianceCallback callback) override;
    void GetCurrentTapAccount(std::function<void(AccountQueryResult)> done) override;
    void LoginWithScopes(const std::vector<std::string>& scopes,
                         std::function<void(LoginResult)> done) override;
    void Logout() override;
    void ComplianceStartup(const std::string& openId) override;

  private:
    platform::PreferenceStore& store_;
    const LocalLoginOptions options_;
    std::mutex mutex_;
    ComplianceCallback compliance_;
    // Declared last: stopped first, before the state its actions use.
    DelayedWorker worker_;
};

}  // namespace kelpmoor::runtime::services

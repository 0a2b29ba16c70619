#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kelpmoor/services/ads/SecretString.h"

namespace kelpmoor::runtime::services {

struct TapAccount {
    std::string openId;
    std::string name;
};

enum class TapRegion { MainlandChina, Global };

struct TapTapComplianceOption {
    bool showSwitchAccount = true;
    bool useAgeRange = false;
};

struct TapTapSdkOptions {
    std::string clientId;
    SecretString clientToken;
    TapRegion region = TapRegion::MainlandChina;
    int32_t screenOrientation = 0;
    bool enableLog = false;
    TapTapComplianceOption compliance;
};

// The cached account, none, or the error that reading it raised.
struct AccountQueryResult {
    std::optional<TapAccount> account;
    std::optional<std::string> error;
};

struct LoginResult {
    enum class Status { Success, Canceled, Failed };
    Status status = Status::Failed;
    // Success may still come without an account.
    std::optional<TapAccount> account;
    std::string error;
};

// What the game needs of the platform's login and compliance SDK. Completions and the
// compliance callback may arrive on any thread. Any call may throw a std::exception.
class ILoginComplianceSdk {
  public:
    using ComplianceCallback = std::function<void(int32_t code, const std::string& message)>;

    virtual ~ILoginComplianceSdk() = default;

    virtual void Init(const TapTapSdkOptions& options) = 0;
    // Every compliance result arrives here.
    virtual void RegisterComplianceCallback(ComplianceCallback callback) = 0;
    virtual void GetCurrentTapAccount(std::function<void(AccountQueryResult)> done) = 0;
    // Shows the platform's login; ends in success, cancellation or failure.
    virtual void LoginWithScopes(const std::vector<std::string>& scopes,
                                 std::function<void(LoginResult)> done) = 0;
    virtual void Logout() = 0;
    // Starts the compliance flow, which ends in a compliance callback.
    virtual void ComplianceStartup(const std::string& openId) = 0;
};

}  // namespace kelpmoor::runtime::services

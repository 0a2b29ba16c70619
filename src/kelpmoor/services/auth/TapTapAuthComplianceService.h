#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kelpmoor/services/ads/ServiceSettings.h"
#include "kelpmoor/services/auth/ILoginComplianceSdk.h"
#include "platform/MainThreadDispatcher.h"

namespace kelpmoor::runtime::services {

// How the gate ended: whether the player may enter, or the error that failed the whole
// operation (start-up treats that as a failed start).
struct LoginGateResult {
    bool canEnterGame = false;
    std::optional<std::string> error;
};

// Signs the player in and runs the platform's real-name and play-time compliance check, as one
// asynchronous operation started on the main thread. Every continuation, status line and the
// result run on the main thread, whatever thread the SDK answers on.
class TapTapAuthComplianceService {
  public:
    static constexpr int32_t ComplianceLoginSuccess = 500;
    static constexpr int32_t ComplianceExited = 1000;
    static constexpr int32_t ComplianceSwitchAccount = 1001;
    static constexpr int32_t CompliancePeriodRestrict = 1030;
    static constexpr int32_t ComplianceDurationLimit = 1050;
    static constexpr int32_t ComplianceAgeLimit = 1100;
    static constexpr int32_t ComplianceInvalidClientOrNetworkError = 1200;
    static constexpr int32_t ComplianceRealNameStop = 9002;
    static constexpr double ComplianceTimeoutSeconds = 90.0;
    static constexpr const char* LoginScope = "basic_info";

    using StatusCallback = std::function<void(const std::string&)>;
    using ResultCallback = std::function<void(const LoginGateResult&)>;

    // A null main context runs continuations wherever the SDK answers; the compliance time-out
    // then does not apply.
    TapTapAuthComplianceService(
        ILoginComplianceSdk& sdk, TapTapSettings settings,
        platform::MainThreadDispatcher* mainContext = platform::MainThreadDispatcher::Current());
    // An operation still running is answered with an error: nothing else could answer it.
    ~TapTapAuthComplianceService();
    TapTapAuthComplianceService(const TapTapAuthComplianceService&) = delete;
    TapTapAuthComplianceService& operator=(const TapTapAuthComplianceService&) = delete;

    // `onFinished` is called once, on the main thread, never inside this call (unless there is
    // no main context). Either callback may be empty.
    void LoginAndCheckComplianceAsync(StatusCallback onStatusChanged, ResultCallback onFinished);

    const std::optional<TapAccount>& CurrentAccount() const { return currentAccount_; }
    bool IsInitialized() const { return initialized_; }

    // SDK options as the service passes them.
    TapTapSdkOptions MakeSdkOptions() const;

  private:
    struct Operation;
    struct ComplianceWait;
    using AccountContinuation = std::function<void(std::optional<TapAccount>)>;

    void InitializeSdk();
    void GetOrLoginTapAccountAsync(const std::shared_ptr<Operation>& op, AccountContinuation next);
    void LoginAsync(const std::shared_ptr<Operation>& op, AccountContinuation next);
    void StartComplianceAsync(const std::shared_ptr<Operation>& op, const std::string& openId);
    void HandleComplianceCallback(int32_t code, const std::string& message);
    void CompleteCompliance(bool canEnterGame);
    void LogoutTapAccount();
    void ReportStatus(const std::string& message);
    void Finish(const std::shared_ptr<Operation>& op, LoginGateResult result);
    // Wraps an SDK completion: it runs once, on the main thread, and only while the service
    // exists.
    template <typename Arg>
    std::function<void(Arg)> OnMain(std::function<void(Arg)> continuation);
    void Post(std::function<void()> action);
    std::string Redact(std::string text) const {
        return RedactSecret(std::move(text), settings_.clientToken);
    }

    ILoginComplianceSdk& sdk_;
    const TapTapSettings settings_;
    platform::MainThreadDispatcher* const mainContext_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();

    StatusCallback statusChanged_;
    bool initialized_ = false;
    std::optional<TapAccount> currentAccount_;
    std::shared_ptr<ComplianceWait> complianceCompletionSource_;
    std::vector<std::weak_ptr<Operation>> operations_;
};

}  // namespace kelpmoor::runtime::services

#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kelpmoor/services/auth/ILoginComplianceSdk.h"

namespace kelpmoor::runtime::services {

// A login and compliance SDK driven by tests: it records calls, throws from the calls it is told
// to, keeps every completion until the test answers it (on the test's chosen thread) and fires
// compliance results on demand. Thread-safe.
class ScriptedLoginComplianceSdk final : public ILoginComplianceSdk {
  public:
    void Init(const TapTapSdkOptions& options) override;
    void RegisterComplianceCallback(ComplianceCallback callback) override;
    void GetCurrentTapAccount(std::function<void(AccountQueryResult)> done) override;
    void LoginWithScopes(const std::vector<std::string>& scopes,
                         std::function<void(LoginResult)> done) override;
    void Logout() override;
    void ComplianceStartup(const std::string& openId) override;

    void ThrowOn(const std::string& call, const std::string& message);

    // Answer the oldest pending request; false when none is pending.
    bool AnswerAccountQuery(AccountQueryResult result);
    bool AnswerLogin(LoginResult result);
    void FireCompliance(int32_t code, const std::string& message);

    size_t PendingAccountQueries() const;
    size_t PendingLogins() const;
    std::vector<std::string> Calls() const;
    size_t CallCount(const std::string& call) const;
    TapTapSdkOptions LastOptions() const;

  private:
    void Record(const std::string& call, const std::string& text);

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::map<std::string, std::string> throws_;
    TapTapSdkOptions lastOptions_;
    ComplianceCallback compliance_;
    std::vector<std::function<void(AccountQueryResult)>> accountQueries_;
    std::vector<std::function<void(LoginResult)>> logins_;
};

}  // namespace kelpmoor::runtime::services

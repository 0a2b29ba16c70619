/*
 * Each SDK call passes first through Record, which logs it and throws if a failure was scripted
 * for that name; only when Record returns does the method store its options, callback or
 * completion. A test then feeds results to the stored completions, oldest first, or fires the
 * compliance callback. One mutex guards all of this state. It is released before any stored
 * callback runs, so a callback may call back into this object.
 */
#include "kelpmoor/services/auth/ScriptedLoginComplianceSdk.h"

#include <algorithm>
#include <stdexcept>

namespace kelpmoor::runtime::services {

// `call` is the bare name that throws_ is keyed by, while `text` also carries the arguments. The
// text is logged before the lookup, so a call that throws still shows up in Calls. The entry stays
// in throws_, so later calls of that name throw too.
void ScriptedLoginComplianceSdk::Record(const std::string& call, const std::string& text) {
    std::string message;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(text);
        auto it = throws_.find(call);
        if (it == throws_.end()) {
            return;
        }
        message = it->second;
    }
    throw std::runtime_error(message);
}

void ScriptedLoginComplianceSdk::Init(const TapTapSdkOptions& options) {
    Record("Init", "Init(" + options.clientId + ")");
    // Taken only after Record has returned, because Record locks the same non-recursive mutex.
    std::lock_guard lock(mutex_);
    lastOptions_ = options;
}

void ScriptedLoginComplianceSdk::RegisterComplianceCallback(ComplianceCallback callback) {
    Record("RegisterComplianceCallback", "RegisterComplianceCallback");
    std::lock_guard lock(mutex_);
    compliance_ = std::move(callback);
}

void ScriptedLoginComplianceSdk::GetCurrentTapAccount(
    std::function<void(AccountQueryResult)> done) {
    // A scripted throw leaves here, so `done` is then not queued and the pending count stays as it
    // was.
    Record("GetCurrentTapAccount", "GetCurrentTapAccount");
    std::lock_guard lock(mutex_);
    accountQueries_.push_back(std::move(done));
}

void ScriptedLoginComplianceSdk::LoginWithScopes(const std::vector<std::string>& scopes,
                                                 std::function<void(LoginResult)> done) {
    std::string joined;
    for (const auto& s : scopes) {
        joined += (joined.empty() ? "" : ",") + s;
    }
    Record("LoginWithScopes", "LoginWithScopes(" + joined + ")");
    std::lock_guard lock(mutex_);
    logins_.push_back(std::move(done));
}

void ScriptedLoginComplianceSdk::Logout() {
    Record("Logout", "Logout");
}

void ScriptedLoginComplianceSdk::ComplianceStartup(const std::string& openId) {
    Record("ComplianceStartup", "ComplianceStartup(" + openId + ")");
}

void ScriptedLoginComplianceSdk::ThrowOn(const std::string& call, const std::string& message) {
    std::lock_guard lock(mutex_);
    throws_[call] = message;
}

bool ScriptedLoginComplianceSdk::AnswerAccountQuery(AccountQueryResult result) {
    std::function<void(AccountQueryResult)> done;
    {
        std::lock_guard lock(mutex_);
        if (accountQueries_.empty()) {
            return false;
        }
        // Moved out under the lock but run after it is released: `done` may issue the next
        // request, which would deadlock if the mutex were still held.
        done = std::move(accountQueries_.front());
        accountQueries_.erase(accountQueries_.begin());
    }
    done(std::move(result));
    return true;
}

bool ScriptedLoginComplianceSdk::AnswerLogin(LoginResult result) {
    std::function<void(LoginResult)> done;
    {
        std::lock_guard lock(mutex_);
        if (logins_.empty()) {
            return false;
        }
        done = std::move(logins_.front());
        logins_.erase(logins_.begin());
    }
    done(std::move(result));
    return true;
}

void ScriptedLoginComplianceSdk::FireCompliance(int32_t code, const std::string& message) {
    ComplianceCallback callback;
    {
        std::lock_guard lock(mutex_);
        // Copied rather than moved, so the same registration can be fired again.
        callback = compliance_;
    }
    if (callback) {
        callback(code, message);
    }
}

size_t ScriptedLoginComplianceSdk::PendingAccountQueries() const {
    std::lock_guard lock(mutex_);
    return accountQueries_.size();
}

size_t ScriptedLoginComplianceSdk::PendingLogins() const {
    std::lock_guard lock(mutex_);
    return logins_.size();
}

std::vector<std::string> ScriptedLoginComplianceSdk::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

size_t ScriptedLoginComplianceSdk::CallCount(const std::string& call) const {
    std::lock_guard lock(mutex_);
    // A logged text counts when it is the name itself or the name followed by '('.
    // "LoginWithScopes" thus matches "LoginWithScopes(basic_info)", but "Login" does not, since
    // the next character is 'W'.
    return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(), [&](const auto& c) {
        return c.compare(0, call.size(), call) == 0 &&
               (c.size() == call.size() || c[call.size()] == '(');
    }));
}

TapTapSdkOptions ScriptedLoginComplianceSdk::LastOptions() const {
    std::lock_guard lock(mutex_);
    return lastOptions_;
}

}  // namespace kelpmoor::runtime::services

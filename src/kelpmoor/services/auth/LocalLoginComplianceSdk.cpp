/*
 * Imitates the login and compliance flow by posting delayed answers to the worker, while Logout
 * acts at once on the caller's thread. The open id in the store is the whole session: login
 * creates it if absent, the account query reports it and Logout deletes it.
 */
#include "kelpmoor/services/auth/LocalLoginComplianceSdk.h"

#include <fmt/format.h>

#include <random>

namespace kelpmoor::runtime::services {

namespace {

std::string NewOpenId() {
    std::random_device device;
    // Two draws fill the 64-bit seed, the first in the upper half; the cast must come before the
    // shift, which would overflow a 32-bit value.
    std::mt19937_64 engine((static_cast<uint64_t>(device()) << 32) ^ device());
    return fmt::format("local-{:016x}", engine());
}

}  // namespace

LocalLoginComplianceSdk::LocalLoginComplianceSdk(platform::PreferenceStore& store,
                                                 LocalLoginOptions options)
    : store_(store), options_(options) {}

void LocalLoginComplianceSdk::Init(const TapTapSdkOptions&) {}

void LocalLoginComplianceSdk::RegisterComplianceCallback(ComplianceCallback callback) {
    std::lock_guard lock(mutex_);
    compliance_ = std::move(callback);
}

void LocalLoginComplianceSdk::GetCurrentTapAccount(std::function<void(AccountQueryResult)> done) {
    worker_.Post(options_.delaySeconds, [this, done = std::move(done)] {
        AccountQueryResult result;
        const std::string openId = store_.GetString(OpenIdKey);
        // Without a stored id the result carries neither account nor error, meaning nobody is
        // signed in.
        if (!openId.empty()) {
            result.account = TapAccount{openId, "本地玩家"};
        }
        done(result);
    });
}

void LocalLoginComplianceSdk::LoginWithScopes(const std::vector<std::string>&,
                                              std::function<void(LoginResult)> done) {
    worker_.Post(options_.delaySeconds, [this, done = std::move(done)] {
        std::string openId = store_.GetString(OpenIdKey);
        // An existing id is reused, so repeated logins give the same player until Logout.
        if (openId.empty()) {
            openId = NewOpenId();
            store_.SetString(OpenIdKey, openId);
            store_.Flush();
        }
        done(LoginResult{LoginResult::Status::Success, TapAccount{openId, "本地玩家"}, {}});
    });
}

void LocalLoginComplianceSdk::Logout() {
    store_.DeleteKey(OpenIdKey);
    store_.Flush();
}

void LocalLoginComplianceSdk::ComplianceStartup(const std::string&) {
    worker_.Post(options_.delaySeconds, [this] {
        ComplianceCallback callback;
        {
            std::lock_guard lock(mutex_);
            // Copied under the lock but called after its release, so the callback may register
            // another one without deadlocking.
            callback = compliance_;
        }
        if (callback) {
            callback(options_.complianceCode,
                     fmt::format("local compliance result {}", options_.complianceCode));
        }
    });
}

}  // namespace kelpmoor::runtime::services

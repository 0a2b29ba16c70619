/*
 * A login run initializes the SDK, asks for a cached account, opens the interactive login if there
 * is no usable one, and then starts the compliance check, each step handing over to the next
 * through a continuation. SDK answers go through the dispatcher and hold a weak reference to
 * alive_, so those that arrive after destruction are dropped. The compliance callback does not say
 * which run it belongs to; complianceCompletionSource_ supplies that link. Runs end in Finish,
 * where the first result wins.
 */
#include "kelpmoor/services/auth/TapTapAuthComplianceService.h"

#include <atomic>

#include "kelpmoor/services/ads/SdkCall.h"
#include "platform/Log.h"

namespace kelpmoor::runtime::services {

using platform::LogError;
using platform::LogInfo;
using platform::LogWarning;

// State of one login run, kept alive by the continuations and the wait that hold it. The service's
// own list has only weak references, so it does not prolong a run.
struct TapTapAuthComplianceService::Operation {
    ResultCallback onFinished;
    bool finished = false;
};

// Ties a compliance check to its run. `decided` is set by whichever comes first: a handled result
// code, the time-out or a failed start. The others then find it set and do nothing.
struct TapTapAuthComplianceService::ComplianceWait {
    std::shared_ptr<Operation> operation;
    bool decided = false;
};

TapTapAuthComplianceService::TapTapAuthComplianceService(
    ILoginComplianceSdk& sdk, TapTapSettings settings, platform::MainThreadDispatcher* mainContext)
    : sdk_(sdk), settings_(std::move(settings)), mainContext_(mainContext) {}

// Finish ignores runs that have already been answered, so only open ones get this error.
TapTapAuthComplianceService::~TapTapAuthComplianceService() {
    for (const auto& weak : operations_) {
        if (auto op = weak.lock()) {
            Finish(op, LoginGateResult{false, std::string("The login service was destroyed before "
                                                          "the gate finished.")});
        }
    }
}

// The client id and token come from the settings and the rest is fixed here, with SDK logging on
// only in builds without NDEBUG.
TapTapSdkOptions TapTapAuthComplianceService::MakeSdkOptions() const {
    TapTapSdkOptions options;
    options.clientId = settings_.clientId;
    options.clientToken = settings_.clientToken;
    options.region = TapRegion::MainlandChina;
    options.screenOrientation = 0;
#ifdef NDEBUG
    options.enableLog = false;
#else
    options.enableLog = true;
#endif
    options.compliance.showSwitchAccount = true;
    options.compliance.useAgeRange = false;
    return options;
}

void TapTapAuthComplianceService::Post(std::function<void()> action) {
    auto guarded = [alive = std::weak_ptr<char>(alive_), action = std::move(action)] {
        if (!alive.expired()) {
            action();
        }
    };
    if (mainContext_ == nullptr) {
        guarded();
        return;
    }
    mainContext_->Post(std::move(guarded));
}

template <typename Arg>
std::function<void(Arg)> TapTapAuthComplianceService::OnMain(
    std::function<void(Arg)> continuation) {
    // Copies of the returned function share this flag. The first caller's exchange yields false
    // and goes on; a second one gets true and returns. It is atomic because the answers may come
    // from different threads.
    auto used = std::make_shared<std::atomic<bool>>(false);
    auto shared = std::make_shared<std::function<void(Arg)>>(std::move(continuation));
    // Only the dispatcher and the token are touched on the SDK's thread.
    return
        [dispatcher = mainContext_, alive = std::weak_ptr<char>(alive_), used, shared](Arg value) {
            if (used->exchange(true)) {
                return;  // an SDK that answers twice
            }
            // The token is tested when the task runs, not when it is posted, because the service
            // may be destroyed while the task is waiting in the queue.
            auto run = [alive, shared, value = std::move(value)]() mutable {
                if (!alive.expired()) {
                    (*shared)(std::move(value));
                }
            };
            if (dispatcher == nullptr) {
                run();
            } else {
                dispatcher->Post(std::move(run));
            }
        };
}

void TapTapAuthComplianceService::ReportStatus(const std::string& message) {
    // Calling an empty std::function would throw, and callers may pass no status callback.
    if (statusChanged_) {
        statusChanged_(message);
    }
}

void TapTapAuthComplianceService::Finish(const std::shared_ptr<Operation>& op,
                                         LoginGateResult result) {
    if (op->finished) {
        return;
    }
    // Set before delivery, so a second Finish for the same run is ignored even while the first
    // result is still queued.
    op->finished = true;
    if (!op->onFinished) {
        return;
    }
    // The closure holds the callback and the result but not `this`, so a result queued by the
    // destructor can still be delivered once the service is gone.
    auto callback = op->onFinished;
    // Not inside LoginAndCheckComplianceAsync itself: the caller always sees a later answer.
    auto deliver = [callback = std::move(callback), result = std::move(result)] {
        callback(result);
    };
    if (mainContext_ == nullptr) {
        deliver();
    } else {
        mainContext_->Post(std::move(deliver));
    }
}

void TapTapAuthComplianceService::LoginAndCheckComplianceAsync(StatusCallback onStatusChanged,
                                                               ResultCallback onFinished) {
    auto op = std::make_shared<Operation>();
    op->onFinished = std::move(onFinished);
    // Ended runs are dropped before the new one is added, which keeps the list from growing with
    // each login.
    std::erase_if(operations_, [](const auto& weak) {
        auto live = weak.lock();
        return !live || live->finished;
    });
    operations_.push_back(op);
    // There is one status callback for the whole service, so from here on status lines go to the
    // newest caller.
    statusChanged_ = std::move(onStatusChanged);
    ReportStatus("正在初始化 TapTap...");
    // An exception during set-up ends the run with an error. initialized_ is then still false, so
    // the next login tries the set-up again.
    if (auto error = CatchSdkError([this] { InitializeSdk(); })) {
        Finish(op, LoginGateResult{false, Redact(*error)});
        return;
    }
    GetOrLoginTapAccountAsync(op, [this, op](std::optional<TapAccount> account) {
        // Stored even when empty, so a failed login also clears the account left by an earlier
        // run.
        currentAccount_ = account;
        if (!account || account->openId.empty()) {
            ReportStatus("TapTap 登录未完成，请检查网络后重试");
            LogWarning("[TapTap] TapTap account is empty; compliance check cannot start.");
            // No error is set: a login that was canceled or failed is a refusal, not a failed
            // operation.
            Finish(op, LoginGateResult{false, std::nullopt});
            return;
        }
        StartComplianceAsync(op, account->openId);
    });
}

void TapTapAuthComplianceService::InitializeSdk() {
    if (initialized_) {
        return;
    }
    sdk_.Init(MakeSdkOptions());
    // Not wrapped by OnMain, which would let only the first answer through: this callback is
    // registered once and serves every later compliance check.
    sdk_.RegisterComplianceCallback([dispatcher = mainContext_, alive = std::weak_ptr<char>(alive_),
                                     this](int32_t code, const std::string& message) {
        auto run = [alive, this, code, message] {
            if (!alive.expired()) {
                HandleComplianceCallback(code, message);
            }
        };
        if (dispatcher == nullptr) {
            run();
        } else {
            dispatcher->Post(std::move(run));
        }
    });
    // Set last, so if either SDK call throws, both are repeated on the next attempt.
    initialized_ = true;
}

void TapTapAuthComplianceService::GetOrLoginTapAccountAsync(const std::shared_ptr<Operation>& op,
                                                            AccountContinuation next) {
    ReportStatus("正在读取 TapTap 账号...");
    // A failed query is only logged and then treated like a missing account: both fall through to
    // the interactive login.
    auto onCached = [this, op, next](AccountQueryResult result) {
        if (result.error) {
            LogWarning("[TapTap] Failed to read cached TapTap account: " + Redact(*result.error));
        } else if (result.account && !result.account->openId.empty()) {
            ReportStatus("TapTap 账号已登录，正在进入实名校验...");
            LogInfo("[TapTap] Found cached TapTap account.");
            next(result.account);
            return;
        }
        LoginAsync(op, next);
    };
    auto continuation = OnMain<AccountQueryResult>(onCached);
    // A throw is fed into the same continuation as an error result. If the SDK had already
    // answered before throwing, the once-only flag discards this second answer.
    if (auto error = CatchSdkError([&] { sdk_.GetCurrentTapAccount(continuation); })) {
        continuation(AccountQueryResult{std::nullopt, *error});
    }
}

void TapTapAuthComplianceService::LoginAsync(const std::shared_ptr<Operation>&,
                                             AccountContinuation next) {
    ReportStatus("正在打开 TapTap 登录...");
    auto onLogin = [this, next](LoginResult result) {
        switch (result.status) {
            case LoginResult::Status::Success:
                ReportStatus("TapTap 登录完成，正在进入实名校验...");
                LogInfo("[TapTap] Login success. openId=" +
                        (result.account ? result.account->openId : std::string()));
                // The account may be missing even on success; the continuation from
                // LoginAndCheckComplianceAsync tests for that and refuses entry.
                next(result.account);
                return;
            case LoginResult::Status::Canceled:
                ReportStatus("TapTap 登录已取消");
                LogWarning("[TapTap] Login canceled by user.");
                next(std::nullopt);
                return;
            case LoginResult::Status::Failed:
                // Leaves the switch for the shared failure path below.
                break;
        }
        ReportStatus("TapTap 登录失败，请稍后重试");
        LogError("[TapTap] Login failed: " + Redact(result.error));
        next(std::nullopt);
    };
    auto continuation = OnMain<LoginResult>(onLogin);
    if (auto error = CatchSdkError([&] { sdk_.LoginWithScopes({LoginScope}, continuation); })) {
        continuation(LoginResult{LoginResult::Status::Failed, std::nullopt, *error});
    }
}

void TapTapAuthComplianceService::StartComplianceAsync(const std::shared_ptr<Operation>& op,
                                                       const std::string& openId) {
    ReportStatus("正在进行实名认证与防沉迷校验...");
    auto wait = std::make_shared<ComplianceWait>();
    wait->operation = op;
    // Published before the SDK is called, because without a dispatcher the compliance callback can
    // run inside ComplianceStartup and must find the wait.
    complianceCompletionSource_ = wait;
    if (auto error = CatchSdkError([&] { sdk_.ComplianceStartup(openId); })) {
        // Not one of the handled outcomes: the whole operation fails.
        wait->decided = true;
        Finish(op, LoginGateResult{false, Redact(*error)});
        return;
    }
    if (mainContext_ == nullptr) {
        return;
    }
    // The timer is not canceled when a result arrives. After 90 seconds it does nothing if the
    // service or the wait is gone or the gate is already decided.
    mainContext_->PostDelayed(ComplianceTimeoutSeconds, [this, alive = std::weak_ptr<char>(alive_),
                                                         weakWait = std::weak_ptr(wait)] {
        auto w = weakWait.lock();
        if (alive.expired() || !w || w->decided) {
            return;
        }
        w->decided = true;
        ReportStatus("防沉迷校验超时，请检查网络后重试");
        LogWarning("[TapTap] Compliance check timed out.");
        Finish(w->operation, LoginGateResult{false, std::nullopt});
    });
}

void TapTapAuthComplianceService::HandleComplianceCallback(int32_t code,
                                                           const std::string& message) {
    LogInfo("[TapTap] Compliance callback. code={}, message={}", code, Redact(message));
    if (!complianceCompletionSource_ || complianceCompletionSource_->decided) {
        // A late or repeated result: the gate has answered and must not be re-decided, nor the
        // player signed out behind its back.
        return;
    }
    // Only 500 lets the player in. 1000, 1001 and 9002 also sign the account out, while 1030,
    // 1050, 1100 and 1200 refuse entry and keep it signed in. Code 1030, for example, reports its
    // status line and ends the run with canEnterGame false and no error.
    switch (code) {
        case ComplianceLoginSuccess:
            ReportStatus("认证通过，正在进入避难所...");
            CompleteCompliance(true);
            return;
        case ComplianceExited:
        case ComplianceSwitchAccount:
        case ComplianceRealNameStop:
            ReportStatus("认证已取消，请重新登录");
            // Signing out comes before the answer, so a caller that retries from its result
            // callback does so after the SDK was told to log out.
            LogoutTapAccount();
            CompleteCompliance(false);
            return;
        case CompliancePeriodRestrict:
            ReportStatus("当前时段暂时无法进入游戏");
            CompleteCompliance(false);
            return;
        case ComplianceDurationLimit:
            ReportStatus("今日可玩时长已用完");
            CompleteCompliance(false);
            return;
        case ComplianceAgeLimit:
            ReportStatus("当前账号未满足适龄要求");
            CompleteCompliance(false);
            return;
        case ComplianceInvalidClientOrNetworkError:
            ReportStatus("网络异常或应用配置有误，请稍后重试");
            CompleteCompliance(false);
            return;
        default:
            return;  // not an answer: the wait goes on until the time-out
    }
}

void TapTapAuthComplianceService::CompleteCompliance(bool canEnterGame) {
    auto wait = complianceCompletionSource_;
    if (!wait || wait->decided) {
        return;
    }
    // Marked before Finish, so a repeated code or the pending timer cannot decide this check
    // again.
    wait->decided = true;
    Finish(wait->operation, LoginGateResult{canEnterGame, std::nullopt});
}

void TapTapAuthComplianceService::LogoutTapAccount() {
    // A failed sign-out is only logged; the refusal that follows it must still reach the caller.
    if (auto error = CatchSdkError([this] { sdk_.Logout(); })) {
        LogWarning("[TapTap] Logout failed: " + Redact(*error));
    }
}

}  // namespace kelpmoor::runtime::services

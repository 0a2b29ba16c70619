/*
 * Drives the TapTap login and compliance gate against a scripted SDK and a clock the tests set by
 * hand, then checks the status texts, the final answer, the SDK calls and the log. A gate reads
 * the cached account, falls back to a login if that gives nothing usable, then starts the
 * compliance check and waits for a code. SDK answers arrive on another thread and take effect only
 * when the dispatcher is drained, so a test must start the gate, feed an answer, drain, and only
 * then look. The final answer needs a further drain after the step that decides it.
 */
#include "kelpmoor/services/auth/TapTapAuthComplianceService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include "kelpmoor/services/auth/ScriptedLoginComplianceSdk.h"
#include "platform/Log.h"

namespace kelpmoor::testing {
namespace {

using platform::LogCapture;
using platform::MainThreadDispatcher;
using namespace kelpmoor::runtime::services;

const std::string kClientId = "abcdefghij01234567";
const std::string kClientToken = "TokenTokenTokenToken0123456789abcdefABCD";
const TapAccount kAccount{"open-id-1", "player"};

// These texts are compared in full and in order with what the service reports, so changing a
// wording in the service means changing it here as well.
const std::string kInit = "正在初始化 TapTap...";
const std::string kReading = "正在读取 TapTap 账号...";
const std::string kCached = "TapTap 账号已登录，正在进入实名校验...";
const std::string kOpening = "正在打开 TapTap 登录...";
const std::string kLoggedIn = "TapTap 登录完成，正在进入实名校验...";
const std::string kCanceled = "TapTap 登录已取消";
const std::string kLoginFailed = "TapTap 登录失败，请稍后重试";
const std::string kNoAccount = "TapTap 登录未完成，请检查网络后重试";
const std::string kChecking = "正在进行实名认证与防沉迷校验...";
const std::string kTimeout = "防沉迷校验超时，请检查网络后重试";

// The join means the work has finished before this returns. A drain that follows therefore finds
// whatever the work posted, and the test needs no locks or waiting.
void OnOtherThread(const std::function<void()>& work) {
    std::thread(work).join();
}

// Members are initialised in declaration order, so the clock, dispatcher and SDK must stay above
// the service that is built from them. The dispatcher's clock and the callbacks made in Start hold
// the address of this object, so it must not be copied or moved.
struct GateFixture {
    // Time in seconds. It moves only when a test adds to it, and a drain then acts on the new
    // value.
    double now = 0.0;
    MainThreadDispatcher dispatcher{[this] { return now; }};
    ScriptedLoginComplianceSdk sdk;
    TapTapAuthComplianceService service{sdk, TapTapSettings{kClientId, SecretString(kClientToken)},
                                        &dispatcher};
    std::vector<std::string> statuses;
    std::vector<LoginGateResult> results;
    // Both flags latch: one callback on the wrong thread, or one answer given too early, keeps
    // them true for the rest of the test.
    bool offMainThread = false;
    bool answeredInsideCall = false;

    void Start() {
        // Shared with the result callback, which runs after Start has returned and its locals are
        // gone. It reads true only while the service call is still on the stack.
        auto inside = std::make_shared<bool>(true);
        service.LoginAndCheckComplianceAsync(
            [this](const std::string& s) {
                offMainThread = offMainThread || !dispatcher.IsMainThread();
                statuses.push_back(s);
            },
            [this, inside](const LoginGateResult& r) {
                offMainThread = offMainThread || !dispatcher.IsMainThread();
                answeredInsideCall = answeredInsideCall || *inside;
                results.push_back(r);
            });
        *inside = false;
    }
    // Every SDK answer comes from another thread and reaches the service at the next drain.
    void AnswerCached(std::optional<TapAccount> account) {
        // Fails unless the service has a query waiting for an answer. A failed ASSERT leaves only
        // the lambda, so the drain below still runs.
        OnOtherThread([&] { ASSERT_TRUE(sdk.AnswerAccountQuery({account, std::nullopt})); });
        dispatcher.Drain();
    }
    void AnswerLogin(LoginResult result) {
        OnOtherThread([&] { ASSERT_TRUE(sdk.AnswerLogin(result)); });
        dispatcher.Drain();
    }
    // The first drain hands the code to the service, the second delivers the answer that the code
    // leads to. Unlike the other helpers it doesn't insist that anyone is listening, so tests can
    // also fire a code after the gate has finished.
    void Compliance(int32_t code) {
        OnOtherThread([&] { sdk.FireCompliance(code, "msg"); });
        dispatcher.Drain();
        dispatcher.Drain();
    }
    // Leaves the gate waiting for a compliance code, with four statuses reported: kInit, kReading,
    // kCached and kChecking.
    void ReachCompliance() {
        Start();
        AnswerCached(kAccount);
    }
};

TEST(TapTapAuthComplianceService, ASignedInPlayerGoesStraightToTheComplianceCheck) {
    LogCapture capture;
    GateFixture f;
    f.Start();
    EXPECT_EQ(f.statuses, (std::vector<std::string>{kInit, kReading}));
    f.AnswerCached(kAccount);
    EXPECT_EQ(f.sdk.CallCount("LoginWithScopes"), 0u);
    // Naming the argument also checks that the open id of the cached account is the one handed to
    // the SDK.
    EXPECT_EQ(f.sdk.CallCount("ComplianceStartup(open-id-1)"), 1u);
    ASSERT_TRUE(f.service.CurrentAccount());
    EXPECT_EQ(f.service.CurrentAccount()->openId, "open-id-1");
    // Having an account is not enough to enter; the answer waits for the compliance code.
    EXPECT_TRUE(f.results.empty());
    f.Compliance(500);
    EXPECT_EQ(f.statuses, (std::vector<std::string>{kInit, kReading, kCached, kChecking,
                                                    "认证通过，正在进入避难所..."}));
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_TRUE(f.results[0].canEnterGame);
    EXPECT_FALSE(f.results[0].error);
    EXPECT_FALSE(f.offMainThread);
    EXPECT_FALSE(f.answeredInsideCall);
    EXPECT_TRUE(capture.Contains("[TapTap] Found cached TapTap account."));
    EXPECT_TRUE(capture.Contains("[TapTap] Compliance callback. code=500, message=msg"));
}

// Codes 1000, 1001 and 9002 share one status and also sign the player out. The other refusals,
// such as 1030, leave the player signed in, so Logout is expected zero times.
TEST(TapTapAuthComplianceService, EachComplianceCodeGivesItsStatusAndAnswer) {
    struct Case {
        int32_t code;
        std::string status;
        bool canEnter;
        size_t logouts;
    };
    const std::vector<Case> cases = {
        {500, "认证通过，正在进入避难所...", true, 0},
        {1000, "认证已取消，请重新登录", false, 1},
        {1001, "认证已取消，请重新登录", false, 1},
        {9002, "认证已取消，请重新登录", false, 1},
        {1030, "当前时段暂时无法进入游戏", false, 0},
        {1050, "今日可玩时长已用完", false, 0},
        {1100, "当前账号未满足适龄要求", false, 0},
        {1200, "网络异常或应用配置有误，请稍后重试", false, 0},
    };
    for (const Case& c : cases) {
        // A new fixture for each code keeps call counts, statuses and results from carrying over
        // between rows.
        GateFixture f;
        f.ReachCompliance();
        f.Compliance(c.code);
        ASSERT_EQ(f.results.size(), 1u) << c.code;
        EXPECT_EQ(f.results[0].canEnterGame, c.canEnter) << c.code;
        EXPECT_EQ(f.statuses.back(), c.status) << c.code;
        EXPECT_EQ(f.sdk.CallCount("Logout"), c.logouts) << c.code;
    }
}

// Three rows show that an absent account, an account with an empty open id and a failed cache read
// all lead to the login. The other three show that a login ending without an account stops before
// the compliance check, even when its status is Success.
TEST(TapTapAuthComplianceService, LoginOutcomesWhenNoAccountIsCached) {
    struct Case {
        const char* name;
        AccountQueryResult cached;
        LoginResult login;
        std::vector<std::string> expectedStatuses;
        std::string expectedLog;
        bool reachesCompliance;
    };
    const std::vector<Case> cases = {
        {"login succeeds",
         {std::nullopt, std::nullopt},
         {LoginResult::Status::Success, kAccount, {}},
         {kInit, kReading, kOpening, kLoggedIn, kChecking},
         "[TapTap] Login success. openId=open-id-1",
         true},
        {"cached account without open id",
         {TapAccount{"", "x"}, std::nullopt},
         {LoginResult::Status::Success, kAccount, {}},
         {kInit, kReading, kOpening, kLoggedIn, kChecking},
         "[TapTap] Login success. openId=open-id-1",
         true},
        {"reading the cache fails",
         {std::nullopt, std::string("disk")},
         {LoginResult::Status::Success, kAccount, {}},
         {kInit, kReading, kOpening, kLoggedIn, kChecking},
         "[TapTap] Failed to read cached TapTap account: disk",
         true},
        {"login cancelled",
         {std::nullopt, std::nullopt},
         {LoginResult::Status::Canceled, std::nullopt, {}},
         {kInit, kReading, kOpening, kCanceled, kNoAccount},
         "[TapTap] Login canceled by user.",
         false},
        {"login fails",
         {std::nullopt, std::nullopt},
         {LoginResult::Status::Failed, std::nullopt, "network unreachable"},
         {kInit, kReading, kOpening, kLoginFailed, kNoAccount},
         "[TapTap] Login failed: network unreachable",
         false},
        {"login succeeds without an account",
         {std::nullopt, std::nullopt},
         {LoginResult::Status::Success, std::nullopt, {}},
         {kInit, kReading, kOpening, kLoggedIn, kNoAccount},
         "[TapTap] TapTap account is empty; compliance check cannot start.",
         false},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        GateFixture f;
        f.Start();
        // Answers the query directly because AnswerCached can't pass on an error text, which the
        // "reading the cache fails" row needs.
        OnOtherThread([&] { ASSERT_TRUE(f.sdk.AnswerAccountQuery(c.cached)); });
        f.dispatcher.Drain();
        EXPECT_EQ(f.sdk.CallCount("LoginWithScopes(basic_info)"), 1u) << c.name;
        f.AnswerLogin(c.login);
        // AnswerLogin drains once; this second drain delivers the refusal in the rows that end
        // here.
        f.dispatcher.Drain();
        EXPECT_EQ(f.statuses, c.expectedStatuses) << c.name;
        EXPECT_TRUE(capture.Contains(c.expectedLog)) << c.name;
        EXPECT_EQ(f.sdk.CallCount("ComplianceStartup"), c.reachesCompliance ? 1u : 0u) << c.name;
        if (c.reachesCompliance) {
            // No code has been fired, so a gate that reached the check must still be open.
            EXPECT_TRUE(f.results.empty()) << c.name;
        } else {
            ASSERT_EQ(f.results.size(), 1u) << c.name;
            EXPECT_FALSE(f.results[0].canEnterGame) << c.name;
            // A cancelled or failed login is an ordinary refusal. The error field stays empty,
            // unlike when an SDK step throws.
            EXPECT_FALSE(f.results[0].error) << c.name;
        }
        EXPECT_FALSE(f.offMainThread) << c.name;
    }
}

TEST(TapTapAuthComplianceService, AnUnlistedCodeChangesNothingAndTheWaitTimesOutAfter90Seconds) {
    LogCapture capture;
    GateFixture f;
    f.ReachCompliance();
    const size_t statusesBefore = f.statuses.size();
    // 1095 is logged but adds no status and gives no answer, so the gate goes on waiting.
    f.Compliance(1095);
    EXPECT_EQ(f.statuses.size(), statusesBefore);
    EXPECT_TRUE(f.results.empty());
    EXPECT_TRUE(capture.Contains("[TapTap] Compliance callback. code=1095, message=msg"));

    // The wait began at 0, so 89.9 is still inside the limit and the next 0.1 brings the clock to
    // 90, where the gate gives up.
    f.now += 89.9;
    f.dispatcher.Drain();
    EXPECT_TRUE(f.results.empty());
    f.now += 0.1;
    f.dispatcher.Drain();
    f.dispatcher.Drain();
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_FALSE(f.results[0].canEnterGame);
    EXPECT_EQ(f.statuses.back(), kTimeout);
    EXPECT_TRUE(capture.Contains("[TapTap] Compliance check timed out."));

    // A result after the time-out is ignored.
    f.Compliance(500);
    EXPECT_EQ(f.results.size(), 1u);
    EXPECT_EQ(f.statuses.back(), kTimeout);
}

TEST(TapTapAuthComplianceService, ASecondCallbackAfterTheAnswerHasNoEffect) {
    GateFixture f;
    f.ReachCompliance();
    f.Compliance(500);
    // A copy, so that any status added by the later codes shows up as a difference.
    const auto statuses = f.statuses;
    f.Compliance(1001);
    f.Compliance(1050);
    EXPECT_EQ(f.statuses, statuses);
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_TRUE(f.results[0].canEnterGame);
    // Code 1001 would normally sign the player out, so a zero count shows that the late code was
    // dropped before that step.
    EXPECT_EQ(f.sdk.CallCount("Logout"), 0u);
    // The answer before the time-out wins; the time-out itself then does nothing.
    f.now += 100;
    f.dispatcher.Drain();
    EXPECT_EQ(f.results.size(), 1u);
    EXPECT_EQ(f.statuses, statuses);
}

// An exception from one of these calls ends the gate with its text as the error. The status count
// shows how far it got: Init and RegisterComplianceCallback throw after kInit alone,
// ComplianceStartup only after kInit, kReading, kCached and kChecking.
TEST(TapTapAuthComplianceService, SdkErrorsOutsideTheHandledStepsFailTheOperation) {
    struct Case {
        const char* call;
        size_t expectedStatuses;
    };
    const std::vector<Case> cases = {
        {"Init", 1},
        {"RegisterComplianceCallback", 1},
        {"ComplianceStartup", 4},
    };
    for (const Case& c : cases) {
        GateFixture f;
        f.sdk.ThrowOn(c.call, std::string("broken ") + c.call);
        f.Start();
        // Only the ComplianceStartup row gets as far as asking for the account. In the other two
        // no query is pending, and AnswerCached would fail.
        if (f.sdk.PendingAccountQueries() > 0) {
            f.AnswerCached(kAccount);
        }
        EXPECT_TRUE(f.results.empty()) << c.call << ": answered inside the call";
        f.dispatcher.Drain();
        ASSERT_EQ(f.results.size(), 1u) << c.call;
        EXPECT_FALSE(f.results[0].canEnterGame) << c.call;
        EXPECT_EQ(f.results[0].error, std::string("broken ") + c.call) << c.call;
        EXPECT_EQ(f.statuses.size(), c.expectedStatuses) << c.call;
        EXPECT_FALSE(f.answeredInsideCall) << c.call;
    }
}

// A throw from the account query leads on to the login, and a throw from the login ends in the
// same statuses as a Failed result.
TEST(TapTapAuthComplianceService, ThrowingAccountCallsAreHandledLikeTheirFailures) {
    LogCapture capture;
    GateFixture f;
    f.sdk.ThrowOn("GetCurrentTapAccount", "no cache");
    f.sdk.ThrowOn("LoginWithScopes", "no login");
    f.Start();
    // Both calls throw, so there is no SDK answer to feed in; draining alone carries the gate to
    // its end.
    for (int i = 0; i < 3; ++i) {
        f.dispatcher.Drain();
    }
    EXPECT_EQ(f.statuses,
              (std::vector<std::string>{kInit, kReading, kOpening, kLoginFailed, kNoAccount}));
    EXPECT_TRUE(capture.Contains("[TapTap] Failed to read cached TapTap account: no cache"));
    EXPECT_TRUE(capture.Contains("[TapTap] Login failed: no login"));
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_FALSE(f.results[0].canEnterGame);
}

// Code 1001 triggers the sign-out, which throws here. The exception must not replace or hold back
// the refusal.
TEST(TapTapAuthComplianceService, AFailedSignOutIsLoggedAndTheAnswerIsStillFalse) {
    LogCapture capture;
    GateFixture f;
    f.sdk.ThrowOn("Logout", "not signed in");
    f.ReachCompliance();
    f.Compliance(1001);
    EXPECT_TRUE(capture.Contains("[TapTap] Logout failed: not signed in"));
    ASSERT_EQ(f.results.size(), 1u);
    EXPECT_FALSE(f.results[0].canEnterGame);
}

// Answers every request twice, from another thread.
class EchoingSdk final : public ILoginComplianceSdk {
  public:
    void Init(const TapTapSdkOptions&) override { ++inits; }
    void RegisterComplianceCallback(ComplianceCallback callback) override {
        compliance = std::move(callback);
    }
    void GetCurrentTapAccount(std::function<void(AccountQueryResult)> done) override {
        // Both answers are given before this call returns, so the service hears them while it is
        // still inside its own request.
        OnOtherThread([&] {
            done({kAccount, std::nullopt});
            // Differs from the first answer on purpose: if it were heard, the failed read would
            // send the gate to the login and raise the login count.
            done({std::nullopt, std::string("second")});
        });
    }
    void LoginWithScopes(const std::vector<std::string>&,
                         std::function<void(LoginResult)>) override {
        // Never answers, because the cached account should make a login unnecessary.
        ++logins;
    }
    void Logout() override { ++logouts; }
    void ComplianceStartup(const std::string&) override {
        ++startups;
        OnOtherThread([&] {
            // Needs the callback to have been registered first. The 500 lets the player in; the
            // 1001 after it would refuse entry and sign out if it were heard.
            compliance(500, "a");
            compliance(1001, "b");
        });
    }

    ComplianceCallback compliance;
    int inits = 0;
    int logins = 0;
    int logouts = 0;
    int startups = 0;
};

TEST(TapTapAuthComplianceService, AnSdkThatAnswersTwiceIsHeardOnce) {
    MainThreadDispatcher dispatcher;
    EchoingSdk sdk;
    TapTapAuthComplianceService service(sdk, TapTapSettings{}, &dispatcher);
    std::vector<std::string> statuses;
    std::vector<bool> results;
    // The second run checks that ignoring repeated answers in the first doesn't make the same
    // service deaf to the answers of a new gate.
    for (int run = 0; run < 2; ++run) {
        service.LoginAndCheckComplianceAsync(
            [&](const std::string& s) { statuses.push_back(s); },
            [&](const LoginGateResult& r) { results.push_back(r.canEnterGame); });
        // Enough drains to take a run from the account answer to its result before the next one
        // starts.
        for (int i = 0; i < 4; ++i) {
            dispatcher.Drain();
        }
    }
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(sdk.inits, 1) << "the SDK is initialised once per service";
    EXPECT_EQ(sdk.logins, 0);
    EXPECT_EQ(sdk.startups, 2);
    EXPECT_EQ(sdk.logouts, 0);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), kCached), 2);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), std::string("认证已取消，请重新登录")),
              0);
}

// The inner scope destroys the service while its account query is unanswered. The SDK, dispatcher
// and results live outside it, so the late answer and the posted result still have somewhere to
// go.
TEST(TapTapAuthComplianceService, AGateStillRunningWhenTheServiceGoesIsAnsweredWithAnError) {
    MainThreadDispatcher dispatcher;
    ScriptedLoginComplianceSdk sdk;
    std::vector<LoginGateResult> results;
    {
        TapTapAuthComplianceService service(sdk, TapTapSettings{}, &dispatcher);
        service.LoginAndCheckComplianceAsync(
            nullptr, [&](const LoginGateResult& r) { results.push_back(r); });
    }
    // The SDK's late answer finds nobody.
    sdk.AnswerAccountQuery({kAccount, std::nullopt});
    dispatcher.Drain();
    dispatcher.Drain();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].canEnterGame);
    // The error tells an abandoned gate apart from a player who was refused.
    EXPECT_TRUE(results[0].error);
}

TEST(TapTapAuthComplianceService, OptionsCarryTheSettingsAndTheTokenIsNeverLogged) {
    LogCapture capture;
    GateFixture f;
    f.Start();
    const TapTapSdkOptions options = f.sdk.LastOptions();
    EXPECT_EQ(options.clientId, kClientId);
    EXPECT_EQ(options.clientToken.Reveal(), kClientToken);
    EXPECT_EQ(options.region, TapRegion::MainlandChina);
    EXPECT_EQ(options.screenOrientation, 0);
    EXPECT_TRUE(options.compliance.showSwitchAccount);
    EXPECT_FALSE(options.compliance.useAgeRange);

    // The SDK's own error texts carry the token here, once through the cache read and once through
    // the login, since both failures are logged.
    OnOtherThread([&] { f.sdk.AnswerAccountQuery({std::nullopt, "bad token " + kClientToken}); });
    f.dispatcher.Drain();
    f.AnswerLogin({LoginResult::Status::Failed, std::nullopt, "token=" + kClientToken});
    f.dispatcher.Drain();
    // Without any captured lines the loop below would pass without checking anything.
    ASSERT_FALSE(capture.Lines().empty());
    for (const auto& line : capture.Lines()) {
        EXPECT_EQ(line.find(kClientToken), std::string::npos) << line;
    }
    for (const auto& status : f.statuses) {
        EXPECT_EQ(status.find(kClientToken), std::string::npos) << status;
    }
    // Only the token is masked and the text around it stays, so "token=" followed by the token is
    // logged as "token=***".
    EXPECT_TRUE(capture.Contains("[TapTap] Login failed: token=***"));
}

}  // namespace

}  // namespace kelpmoor::testing

/*
 * Runs rewarded videos through an ad SDK and gives each request a single true or false answer.
 * Initialize registers this object as listener and starts the SDK, initSuccess loads the first
 * video, and ShowRewardedAd checks its conditions before storing the callback and starting a show.
 * SDK notifications then end the show, answer the callback and load the next video, with a timer
 * as a backstop. The show state is shared between threads under mutex_, which is released before
 * the SDK or a callback is called.
 */
#include "kelpmoor/services/ads/TakuRewardedAdService.h"

#include "kelpmoor/services/ads/AdCodeConfig.h"
#include "kelpmoor/services/ads/SdkCall.h"
#include "platform/Log.h"

namespace kelpmoor::runtime::services {

using platform::LogInfo;
using platform::LogWarning;

namespace {

constexpr std::string_view kTag = "[TakuRewardedAdService] ";

const char* B(bool value) {
    return value ? "True" : "False";
}

std::string Line(std::string_view text) {
    std::string line(kTag);
    line += text;
    return line;
}

}  // namespace

// The SDK, the limiter and the dispatcher are held by reference or pointer, so they must outlive
// the service. Initialize hands this object to the SDK, so notifications may arrive before the
// constructor returns.
TakuRewardedAdService::TakuRewardedAdService(IAdMediationSdk& sdk, RewardedAdUsageLimiter& limiter,
                                             game::ads::TakuAdSettings settings,
                                             platform::MainThreadDispatcher* mainContext)
    : sdk_(sdk), limiter_(limiter), settings_(std::move(settings)), mainContext_(mainContext) {
    Initialize();
}

TakuRewardedAdService::~TakuRewardedAdService() {
    // Detached before the pending answer is taken, so the SDK is told to stop calling this object
    // first.
    sdk_.RemoveListeners();
    // A request still waiting for its video is owed an answer; nothing can deliver it now.
    RewardedAdCallback pending;
    {
        std::lock_guard lock(mutex_);
        pending = std::move(rewardedCompleted_);
        // A moved-from std::function has an unspecified value, so it is cleared explicitly to mean
        // that no answer is owed.
        rewardedCompleted_ = nullptr;
    }
    if (pending) {
        // Posted without the lifetime guard, which would drop the answer once the service is gone.
        // The action owns the callback and does not touch this object.
        ExecuteOnMainThread([pending = std::move(pending)] { pending(false); });
    }
}

std::string TakuRewardedAdService::GetSceneForPlacement(RewardAdPlacement placement) {
    switch (placement) {
        case RewardAdPlacement::EnergyBuff:
            return "kelpmoor_energy_buff";
        case RewardAdPlacement::Rebirth:
            return RebirthScene;
        case RewardAdPlacement::PirateReverse:
            return "kelpmoor_pirate_reverse";
        case RewardAdPlacement::OfflineTriple:
            return "kelpmoor_offline_triple";
        case RewardAdPlacement::ActivatePrivilege:
            return "kelpmoor_activate_privilege";
        case RewardAdPlacement::RewardDouble:
            return RewardDoubleScene;
        case RewardAdPlacement::ResourceFill:
            return "kelpmoor_resource_fill";
    }
    // Reached only for a value outside the enumerators, for example one cast from an integer.
    return RewardDoubleScene;
}

// An absent callback info is printed as the word null, as in "placement=p1, callback=null".
std::string TakuRewardedAdService::FormatCallback(const std::string& placementId,
                                                  const AdCallbackInfo& info) {
    return "placement=" + placementId + ", callback=" + (info ? *info : std::string("null"));
}

bool TakuRewardedAdService::IsInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

bool TakuRewardedAdService::IsInitializing() const {
    std::lock_guard lock(mutex_);
    return initializing_;
}

bool TakuRewardedAdService::IsShowingRewarded() const {
    std::lock_guard lock(mutex_);
    return showingRewarded_;
}

std::string TakuRewardedAdService::RewardedPlacementId() const {
    std::lock_guard lock(mutex_);
    return rewardedPlacementId_;
}

// Without a dispatcher the action runs at once on the calling thread, which may be an SDK thread.
// Callers release mutex_ first, since the action may lock it or call back into the service.
void TakuRewardedAdService::ExecuteOnMainThread(std::function<void()> action) {
    if (mainContext_ == nullptr) {
        action();
        return;
    }
    mainContext_->Post(std::move(action));
}

// For actions that use this object: the weak pointer expires with alive_, so an action still
// queued after destruction does nothing. The check protects the action only if the service is
// destroyed on the thread that runs the queue.
void TakuRewardedAdService::ExecuteOnMainThreadGuarded(std::function<void()> action) {
    ExecuteOnMainThread([alive = std::weak_ptr<char>(alive_), action = std::move(action)] {
        if (!alive.expired()) {
            action();
        }
    });
}

// Called by the constructor and again by each ShowRewardedAd that finds no show running, so a
// failed start is retried on the next request. It does nothing while a start is in progress or
// after one has succeeded.
void TakuRewardedAdService::Initialize() {
    {
        std::lock_guard lock(mutex_);
        if (initialized_ || initializing_) {
            return;
        }
    }
    if (settings_.appId.empty() || settings_.appKey.empty()) {
        LogWarning(Line("Missing Taku app id or app key."));
        return;
    }
    // The video listener goes in before the SDK starts, so early notifications have a receiver. A
    // failed registration is logged and does not stop the start.
    RegisterRewardedCallbacks();
    {
        std::lock_guard lock(mutex_);
        // Set before InitSdk, because the SDK may report its result inside that call. Without a
        // dispatcher initSuccess would then run inline, and setting the flag afterwards would
        // leave it stuck at true.
        initializing_ = true;
    }
    if (auto error = CatchSdkError([this] {
            sdk_.SetLogDebug(game::ads::AdCodeConfig::VerboseLog);
            sdk_.InitSdk(settings_.appId, settings_.appKey.Reveal(), this);
            LogInfo(Line("Initializing SDK. appId=" + settings_.appId));
        })) {
        {
            std::lock_guard lock(mutex_);
            // No result notification can be counted on after a throw, so the flag is cleared here
            // to let a later Initialize try again.
            initializing_ = false;
        }
        LogWarning(Line("SDK init exception: " + Redact(*error)));
    }
}

void TakuRewardedAdService::RegisterRewardedCallbacks() {
    {
        std::lock_guard lock(mutex_);
        if (callbacksRegistered_) {
            return;
        }
    }
    if (auto error = CatchSdkError([this] { sdk_.SetRewardedVideoListener(this); })) {
        // Left clear so that the next initialisation attempt registers again.
        LogWarning(Line("Register listener exception: " + Redact(*error)));
        return;
    }
    std::lock_guard lock(mutex_);
    callbacksRegistered_ = true;
}

// The state changes when the main thread runs the action, not when the SDK reports. Until then
// ShowRewardedAd still refuses requests as not initialized.
void TakuRewardedAdService::initSuccess() {
    ExecuteOnMainThreadGuarded([this] {
        {
            std::lock_guard lock(mutex_);
            initialized_ = true;
            initializing_ = false;
        }
        LogInfo(Line("SDK init success."));
        LoadRewarded(settings_.rewardedPlacementId);
    });
}

void TakuRewardedAdService::initFail(const std::string& message) {
    ExecuteOnMainThreadGuarded([this, message] {
        {
            std::lock_guard lock(mutex_);
            // With both flags clear, the next ShowRewardedAd starts the SDK again.
            initialized_ = false;
            initializing_ = false;
        }
        LogWarning(Line("SDK init failed: " + Redact(message)));
    });
}

// Only requests a load; the outcome comes later through onRewardedVideoAdLoaded or
// onRewardedVideoAdLoadFail. SDK errors are logged here, so callers need no handling of their own.
void TakuRewardedAdService::LoadRewarded(const std::string& placementId) {
    if (placementId.empty()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Remembered even if the load then throws, so the placement can be read back through
        // RewardedPlacementId.
        rewardedPlacementId_ = placementId;
    }
    if (auto error = CatchSdkError([&] { sdk_.LoadVideoAd(placementId, EmptyStringPairs()); })) {
        LogWarning(Line("Load rewarded exception: " + Redact(*error)));
        return;
    }
    LogInfo(Line("Load rewarded. placement=" + placementId));
}

// A refusal calls onCompleted(false) before this method returns. Once a show is accepted, the
// callback moves into rewardedCompleted_, and whichever comes first of close, play failure, a
// thrown error, the timeout or destruction takes it out and answers.
void TakuRewardedAdService::ShowRewardedAd(RewardAdPlacement placement,
                                           RewardedAdCallback onCompleted) {
    const std::string scene = GetSceneForPlacement(placement);
    const std::string& placementId = settings_.rewardedPlacementId;
    // Holds the callback by reference and tolerates an empty one. It must not be used after
    // onCompleted has been moved into rewardedCompleted_ below.
    auto refuse = [&onCompleted] {
        if (onCompleted) {
            onCompleted(false);
        }
    };

    // Cleared before the checks, so a limit message left from an earlier request is not shown for
    // a refusal with another cause.
    limiter_.ClearLastBlockMessage();
    if (IsShowingRewarded()) {
        LogWarning(Line("Rewarded ad is already showing."));
        refuse();
        return;
    }
    // The SDK may finish starting inside this call when there is no dispatcher, so the initialized
    // check has to come after it.
    Initialize();
    if (placementId.empty()) {
        LogWarning(Line("Missing rewarded placement id."));
        refuse();
        return;
    }
    if (!IsInitialized()) {
        LogWarning(Line("SDK is not initialized yet."));
        LoadRewarded(placementId);
        refuse();
        return;
    }
    bool ready = false;
    // A throw leaves ready false, so it takes the same path as a missing video: load one and
    // refuse.
    if (auto error = CatchSdkError([&] { ready = sdk_.HasAdReady(placementId); })) {
        LogWarning(Line("Ready check exception: " + Redact(*error)));
    }
    if (!ready) {
        LogWarning(Line("Rewarded ad is not ready, loading now. placement=" + placementId));
        LoadRewarded(placementId);
        refuse();
        return;
    }
    std::string blockMessage;
    // The last check, because success already counts a play and starts the cooldown. Doing it
    // before the ready check would use up plays when no video could be shown.
    if (!limiter_.TryReservePlay(blockMessage)) {
        LogWarning(Line("Reward blocked. scene=" + scene + " message=" + blockMessage));
        refuse();
        return;
    }

    uint64_t serial = 0;
    {
        // The state is in place before ShowAd, because the SDK may report failure or close inside
        // that call and those handlers need the callback.
        std::lock_guard lock(mutex_);
        showingRewarded_ = true;
        rewardedPlacementId_ = placementId;
        rewardedCompleted_ = std::move(onCompleted);
        // A reward flag left by a notification that came after an earlier close must not pay for
        // this show.
        rewardedGranted_ = false;
        rewardedPlayedToEnd_ = false;
        serial = ++showSerial_;
    }
    // Without a dispatcher there is no timer, and the show lasts until the SDK reports or throws.
    if (mainContext_ != nullptr) {
        // An SDK that never reports close or failure must not refuse every later video.
        mainContext_->PostDelayed(game::ads::AdCodeConfig::ShowTimeoutSeconds,
                                  [alive = std::weak_ptr<char>(alive_), this, serial] {
                                      if (!alive.expired()) {
                                          OnShowTimedOut(serial);
                                      }
                                  });
    }
    LogInfo(Line("Show rewarded. placement=" + placementId + " scene=" + scene));
    if (auto error = CatchSdkError([&] {
            sdk_.EntryScenario(placementId, scene);
            sdk_.ShowAd(placementId, EmptyStringPairs());
        })) {
        LogWarning(Line("Show rewarded exception: " + Redact(*error)));
        // The SDK accepted no show that it can be relied on to close, so the request is answered
        // here and showingRewarded_ is released. If a notification has already answered, the
        // callback is empty and no second answer goes out.
        CompleteRewarded(false);
        LoadRewarded(placementId);
    }
}

// Takes the callback and resets the show state in one locked step, so two racing calls cannot both
// answer. The callback runs after the lock is released, as it may request another video straight
// away.
void TakuRewardedAdService::CompleteRewarded(bool rewarded) {
    RewardedAdCallback callback;
    {
        std::lock_guard lock(mutex_);
        callback = std::move(rewardedCompleted_);
        rewardedCompleted_ = nullptr;
        showingRewarded_ = false;
        rewardedGranted_ = false;
        rewardedPlayedToEnd_ = false;
    }
    if (callback) {
        // Not guarded by alive_, because the caller is owed its answer even if the service is
        // destroyed while the action is queued.
        ExecuteOnMainThread([callback = std::move(callback), rewarded] { callback(rewarded); });
    }
}

void TakuRewardedAdService::OnShowTimedOut(uint64_t showSerial) {
    RewardedAdCallback callback;
    std::string placementId;
    {
        std::lock_guard lock(mutex_);
        // Ignores a timer whose show has already ended. If show 1 closes and show 2 starts,
        // showSerial_ is 2, so the timer carrying 1 returns here and leaves the newer show alone.
        if (!showingRewarded_ || showSerial != showSerial_) {
            return;
        }
        callback = std::move(rewardedCompleted_);
        rewardedCompleted_ = nullptr;
        showingRewarded_ = false;
        rewardedGranted_ = false;
        rewardedPlayedToEnd_ = false;
        // Copied under the lock, because LoadRewarded writes the field and the callback below may
        // start another show.
        placementId = rewardedPlacementId_;
    }
    LogWarning(Line(fmt::format("Rewarded show timed out after {} seconds. placement={}",
                                game::ads::AdCodeConfig::ShowTimeoutSeconds, placementId)));
    if (callback) {
        // Called directly, since the timer already runs through the dispatcher.
        callback(false);
    }
    LoadRewarded(placementId);
}

void TakuRewardedAdService::onRewardedVideoAdLoaded(const std::string& placementId) {
    LogInfo(Line("Rewarded loaded: " + placementId));
}

// Only logs, with no immediate retry. The next ShowRewardedAd that finds no video ready asks for
// another load.
void TakuRewardedAdService::onRewardedVideoAdLoadFail(const std::string& placementId,
                                                      const std::string& code,
                                                      const std::string& message) {
    LogWarning(Line("Rewarded load failed: " + placementId + " code=" + code +
                    " message=" + Redact(message)));
}

void TakuRewardedAdService::onRewardedVideoAdPlayStart(const std::string& placementId,
                                                       const AdCallbackInfo& info) {
    LogInfo(Line("Rewarded play start: " + FormatCallback(placementId, info)));
}

void TakuRewardedAdService::onRewardedVideoAdPlayEnd(const std::string& placementId,
                                                     const AdCallbackInfo& info) {
    {
        std::lock_guard lock(mutex_);
        // Used only in the log line at close. Playing to the end does not earn the reward by
        // itself.
        rewardedPlayedToEnd_ = true;
    }
    LogInfo(Line("Rewarded play end: " + FormatCallback(placementId, info)));
}

void TakuRewardedAdService::onRewardedVideoAdPlayFail(const std::string& placementId,
                                                      const std::string& code,
                                                      const std::string& message) {
    LogWarning(Line("Rewarded play failed: " + placementId + " code=" + code +
                    " message=" + Redact(message)));
    // The answer is handed over before the reload is queued, and the reload is guarded because it
    // uses this object.
    CompleteRewarded(false);
    ExecuteOnMainThreadGuarded([this, placementId] { LoadRewarded(placementId); });
}

void TakuRewardedAdService::onRewardedVideoAdPlayClosed(const std::string& placementId,
                                                        bool isReward, const AdCallbackInfo& info) {
    RewardedAdCallback callback;
    bool granted = false;
    bool playedToEnd = false;
    {
        // Reading the flags and taking the answer in one step: a reward arriving on another
        // thread meanwhile cannot be lost between them.
        std::lock_guard lock(mutex_);
        granted = rewardedGranted_;
        playedToEnd = rewardedPlayedToEnd_;
        callback = std::move(rewardedCompleted_);
        rewardedCompleted_ = nullptr;
        showingRewarded_ = false;
        rewardedGranted_ = false;
        rewardedPlayedToEnd_ = false;
    }
    // Either signal is enough, since the reward may come as its own event or as the close
    // argument. With isReward false and an earlier onReward the result is true; with only a play
    // end it is false.
    const bool finalReward = isReward || granted;
    LogInfo(Line("Rewarded closed: " + FormatCallback(placementId, info) +
                 " isReward=" + B(isReward) + " rewardEvent=" + B(granted) +
                 " playEnd=" + B(playedToEnd) + " finalReward=" + B(finalReward)));
    if (callback) {
        // The action carries just the callback and the result, so it can still answer after the
        // service is destroyed.
        ExecuteOnMainThread(
            [callback = std::move(callback), finalReward] { callback(finalReward); });
    }
    ExecuteOnMainThreadGuarded([this, placementId] { LoadRewarded(placementId); });
}

void TakuRewardedAdService::onRewardedVideoAdPlayClicked(const std::string& placementId,
                                                         const AdCallbackInfo& info) {
    LogInfo(Line("Rewarded clicked: " + FormatCallback(placementId, info)));
}

// Records the reward without answering; onRewardedVideoAdPlayClosed reads the flag and gives the
// answer, so the game resumes only once the video is closed.
void TakuRewardedAdService::onReward(const std::string& placementId, const AdCallbackInfo& info) {
    {
        std::lock_guard lock(mutex_);
        rewardedGranted_ = true;
    }
    LogInfo(Line("Reward granted: " + FormatCallback(placementId, info)));
}

// This and the other source notifications below only log. They leave the show state alone and
// request no load, because one source's result does not decide the outcome for the placement.
void TakuRewardedAdService::startLoadingADSource(const std::string& placementId,
                                                 const AdCallbackInfo& info) {
    LogInfo(Line("Source load start: " + FormatCallback(placementId, info)));
}

void TakuRewardedAdService::finishLoadingADSource(const std::string& placementId,
                                                  const AdCallbackInfo& info) {
    LogInfo(Line("Source load finish: " + FormatCallback(placementId, info)));
}

void TakuRewardedAdService::failToLoadADSource(const std::string& placementId,
                                               const AdCallbackInfo& info, const std::string& code,
                                               const std::string& message) {
    LogWarning(Line("Source load failed: " + FormatCallback(placementId, info) + " code=" + code +
                    " message=" + Redact(message)));
}

void TakuRewardedAdService::startBiddingADSource(const std::string& placementId,
                                                 const AdCallbackInfo& info) {
    LogInfo(Line("Source bidding start: " + FormatCallback(placementId, info)));
}

void TakuRewardedAdService::finishBiddingADSource(const std::string& placementId,
                                                  const AdCallbackInfo& info) {
    LogInfo(Line("Source bidding finish: " + FormatCallback(placementId, info)));
}

void TakuRewardedAdService::failBiddingADSource(const std::string& placementId,
                                                const AdCallbackInfo& info, const std::string& code,
                                                const std::string& message) {
    LogWarning(Line("Source bidding failed: " + FormatCallback(placementId, info) +
                    " code=" + code + " message=" + Redact(message)));
}

}  // namespace kelpmoor::runtime::services

/*
 * Stands in for the ad SDK with behaviour that a test scripts in advance. The SDK calls other than
 * RemoveListeners go through Record, which logs the call and then throws if the test has armed
 * that name, so a failing call still shows in the log. Listeners are held by hub_, and the Fire
 * methods push notifications through it on the calling thread. The lock mutex_ covers the log, the
 * armed errors, the ready flag and the app key, and it is released before hub_ is used.
 */
#include "kelpmoor/services/ads/ScriptedAdMediationSdk.h"

#include <algorithm>
#include <stdexcept>

namespace kelpmoor::runtime::services {

// The call name selects the armed error, while the text with its arguments is what goes into the
// log. An armed name keeps throwing on each call until ClearThrows.
void ScriptedAdMediationSdk::Record(const std::string& call, const std::string& text) {
    std::string message;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(text);
        // Checked before the ordinary errors, so a name armed both ways throws the int.
        if (nonStandardThrows_.count(call) > 0) {
            throw 42;
        }
        auto it = throws_.find(call);
        if (it == throws_.end()) {
            return;
        }
        // Copied out under the lock, because another thread may clear or replace the entry before
        // the exception is built.
        message = it->second;
    }
    throw std::runtime_error(message);
}

void ScriptedAdMediationSdk::SetLogDebug(bool enabled) {
    Record("SetLogDebug", std::string("SetLogDebug(") + (enabled ? "true" : "false") + ")");
}

void ScriptedAdMediationSdk::InitSdk(const std::string& appId, const std::string& appKey,
                                     IAdInitListener* listener) {
    {
        std::lock_guard lock(mutex_);
        // Stored before Record, so LastAppKey returns the key even when InitSdk is armed to throw;
        // the log text leaves the key out.
        lastAppKey_ = appKey;
    }
    Record("InitSdk", "InitSdk(" + appId + ")");
    // Reached only if Record did not throw, so a failed InitSdk does not install its listener.
    hub_.SetInitListener(listener);
}

void ScriptedAdMediationSdk::SetRewardedVideoListener(IRewardedVideoListener* listener) {
    Record("SetRewardedVideoListener", "SetRewardedVideoListener");
    hub_.SetVideoListener(listener);
}

// Neither logged nor able to throw through ThrowOn, unlike the other SDK calls.
void ScriptedAdMediationSdk::RemoveListeners() {
    hub_.RemoveListeners();
}

void ScriptedAdMediationSdk::LoadVideoAd(const std::string& placementId, const AdStringPairs&) {
    Record("LoadVideoAd", "LoadVideoAd(" + placementId + ")");
}

bool ScriptedAdMediationSdk::HasAdReady(const std::string& placementId) {
    // Record takes mutex_ itself and std::mutex is not recursive, so the lock for ready_ must come
    // after it. An armed error replaces the answer altogether.
    Record("HasAdReady", "HasAdReady(" + placementId + ")");
    std::lock_guard lock(mutex_);
    return ready_;
}

void ScriptedAdMediationSdk::EntryScenario(const std::string& placementId,
                                           const std::string& scenarioId) {
    Record("EntryScenario", "EntryScenario(" + placementId + "," + scenarioId + ")");
}

void ScriptedAdMediationSdk::ShowAd(const std::string& placementId, const AdStringPairs&) {
    Record("ShowAd", "ShowAd(" + placementId + ")");
}

void ScriptedAdMediationSdk::SetReady(bool ready) {
    std::lock_guard lock(mutex_);
    ready_ = ready;
}

void ScriptedAdMediationSdk::ThrowOn(const std::string& call, const std::string& message) {
    std::lock_guard lock(mutex_);
    throws_[call] = message;
}

void ScriptedAdMediationSdk::ThrowNonStandardOn(const std::string& call) {
    std::lock_guard lock(mutex_);
    nonStandardThrows_.insert(call);
}

void ScriptedAdMediationSdk::ClearThrows() {
    std::lock_guard lock(mutex_);
    throws_.clear();
    nonStandardThrows_.clear();
}

std::vector<std::string> ScriptedAdMediationSdk::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

size_t ScriptedAdMediationSdk::CallCount(const std::string& call) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(), [&](const auto& c) {
        // The name must be followed by the end of the text or by a bracket, so that a shared
        // prefix does not count. "ShowAd" matches "ShowAd(p1)", but "Load" does not match
        // "LoadVideoAd(p1)" because the next character is "V".
        return c.compare(0, call.size(), call) == 0 &&
               (c.size() == call.size() || c[call.size()] == '(');
    }));
}

void ScriptedAdMediationSdk::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

std::string ScriptedAdMediationSdk::LastAppKey() const {
    std::lock_guard lock(mutex_);
    return lastAppKey_;
}

void ScriptedAdMediationSdk::FireInitSuccess() {
    hub_.DeliverInit([](IAdInitListener& l) { l.initSuccess(); });
}

void ScriptedAdMediationSdk::FireInitFail(const std::string& message) {
    hub_.DeliverInit([&](IAdInitListener& l) { l.initFail(message); });
}

void ScriptedAdMediationSdk::FireReward(const std::string& placementId,
                                        const AdCallbackInfo& info) {
    hub_.DeliverVideo([&](IRewardedVideoListener& l) { l.onReward(placementId, info); });
}

void ScriptedAdMediationSdk::FirePlayStart(const std::string& placementId,
                                           const AdCallbackInfo& info) {
    hub_.DeliverVideo(
        [&](IRewardedVideoListener& l) { l.onRewardedVideoAdPlayStart(placementId, info); });
}

void ScriptedAdMediationSdk::FirePlayEnd(const std::string& placementId,
                                         const AdCallbackInfo& info) {
    hub_.DeliverVideo(
        [&](IRewardedVideoListener& l) { l.onRewardedVideoAdPlayEnd(placementId, info); });
}

void ScriptedAdMediationSdk::FireClosed(const std::string& placementId, bool isReward,
                                        const AdCallbackInfo& info) {
    hub_.DeliverVideo([&](IRewardedVideoListener& l) {
        l.onRewardedVideoAdPlayClosed(placementId, isReward, info);
    });
}

void ScriptedAdMediationSdk::FirePlayFail(const std::string& placementId, const std::string& code,
                                          const std::string& message) {
    hub_.DeliverVideo([&](IRewardedVideoListener& l) {
        l.onRewardedVideoAdPlayFail(placementId, code, message);
    });
}

void ScriptedAdMediationSdk::DeliverVideo(
    const std::function<void(IRewardedVideoListener&)>& deliver) {
    hub_.DeliverVideo(deliver);
}

}  // namespace kelpmoor::runtime::services

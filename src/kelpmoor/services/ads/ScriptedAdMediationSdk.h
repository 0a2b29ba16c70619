#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kelpmoor/services/ads/AdListenerHub.h"
#include "kelpmoor/services/ads/IAdMediationSdk.h"

namespace kelpmoor::runtime::services {

// An ad SDK driven by tests: it records every call, answers the ready check as told, throws
// from the calls it is told to, and delivers notifications only when a test fires them, on the
// test's chosen thread. Thread-safe.
class ScriptedAdMediationSdk final : public IAdMediationSdk {
  public:
    void SetLogDebug(bool enabled) override;
    void InitSdk(const std::string& appId, const std::string& appKey,
                 IAdInitListener* listener) override;
    void SetRewardedVideoListener(IRewardedVideoListener* listener) override;
    void RemoveListeners() override;
    void LoadVideoAd(const std::string& placementId, const AdStringPairs& pairs) override;
    bool HasAdReady(const std::string& placementId) override;
    void EntryScenario(const std::string& placementId, const std::string& scenarioId) override;
    void ShowAd(const std::string& placementId, const AdStringPairs& pairs) override;

    // Call names are the method names ("InitSdk", "ShowAd", ...).
    void SetReady(bool ready);
    void ThrowOn(const std::string& call, const std::string& message);
    // Throws a value that is not a std::exception, as foreign bridges sometimes do.
    void ThrowNonStandardOn(const std::string& call);
    void ClearThrows();

    // Every call as "Name(arguments)", without the app key.
    std::vector<std::string> Calls() const;
    size_t CallCount(const std::string& call) const;
    void ClearCalls();
    std::string LastAppKey() const;

    void FireInitSuccess();
    void FireInitFail(const std::string& message);
    void FireReward(const std::string& placementId, const AdCallbackInfo& info = std::nullopt);
    void FirePlayStart(const std::string& placementId, const AdCallbackInfo& info = std::nullopt);
    void FirePlayEnd(const std::string& placementId, const AdCallbackInfo& info = std::nullopt);
    void FireClosed(const std::string& placementId, bool isReward,
                    const AdCallbackInfo& info = std::nullopt);
    void FirePlayFail(const std::string& placementId, const std::string& code,
                      const std::string& message);
    // Any notification, on the calling thread.
    void DeliverVideo(const std::function<void(IRewardedVideoListener&)>& deliver);

  private:
    void Record(const std::string& call, const std::string& text);

    mutable std::mutex mutex_;
    AdListenerHub hub_;
    std::vector<std::string> calls_;
    std::map<std::string, std::string> throws_;
    std::set<std::string> nonStandardThrows_;
    std::string lastAppKey_;
    bool ready_ = false;
};

}  // namespace kelpmoor::runtime::services

#pragma once

#include <map>
#include <optional>
#include <string>

namespace kelpmoor::runtime::services {

// The text form of the SDK's callback information; nullopt when the SDK gave none.
using AdCallbackInfo = std::optional<std::string>;
// Extra parameters the SDK takes on load and show.
using AdStringPairs = std::map<std::string, std::string>;

class IAdInitListener {
  public:
    virtual ~IAdInitListener() = default;
    virtual void initSuccess() = 0;
    virtual void initFail(const std::string& message) = 0;
};

// The rewarded-video notifications. They may arrive on any thread, possibly inside the SDK call
// that caused them, and one notification may arrive twice.
class IRewardedVideoListener {
  public:
    virtual ~IRewardedVideoListener() = default;
    virtual void onRewardedVideoAdLoaded(const std::string& placementId) = 0;
    virtual void onRewardedVideoAdLoadFail(const std::string& placementId, const std::string& code,
                                           const std::string& message) = 0;
    virtual void onRewardedVideoAdPlayStart(const std::string& placementId,
                                            const AdCallbackInfo& info) = 0;
    virtual void onRewardedVideoAdPlayEnd(const std::string& placementId,
                                          const AdCallbackInfo& info) = 0;
    virtual void onRewardedVideoAdPlayFail(const std::string& placementId, const std::string& code,
                                           const std::string& message) = 0;
    virtual void onRewardedVideoAdPlayClosed(const std::string& placementId, bool isReward,
                                             const AdCallbackInfo& info) = 0;
    virtual void onRewardedVideoAdPlayClicked(const std::string& placementId,
                                              const AdCallbackInfo& info) = 0;
    virtual void onReward(const std::string& placementId, const AdCallbackInfo& info) = 0;
    virtual void startLoadingADSource(const std::string& placementId,
                                      const AdCallbackInfo& info) = 0;
    virtual void finishLoadingADSource(const std::string& placementId,
                                       const AdCallbackInfo& info) = 0;
    virtual void failToLoadADSource(const std::string& placementId, const AdCallbackInfo& info,
                                    const std::string& code, const std::string& message) = 0;
    virtual void startBiddingADSource(const std::string& placementId,
                                      const AdCallbackInfo& info) = 0;
    virtual void finishBiddingADSource(const std::string& placementId,
                                       const AdCallbackInfo& info) = 0;
    virtual void failBiddingADSource(const std::string& placementId, const AdCallbackInfo& info,
                                     const std::string& code, const std::string& message) = 0;
};

// What the game needs of an ad mediation SDK for rewarded videos. Any call may throw a
// std::exception to say the request was not accepted.
class IAdMediationSdk {
  public:
    virtual ~IAdMediationSdk() = default;

    virtual void SetLogDebug(bool enabled) = 0;
    // Exactly one later initSuccess or initFail on the listener.
    virtual void InitSdk(const std::string& appId, const std::string& appKey,
                         IAdInitListener* listener) = 0;
    virtual void SetRewardedVideoListener(IRewardedVideoListener* listener) = 0;
    // Forgets both listeners. When it returns no listener call is running and none will follow,
    // so the listeners may be destroyed.
    virtual void RemoveListeners() = 0;

    // Starts loading a video in the background.
    virtual void LoadVideoAd(const std::string& placementId, const AdStringPairs& pairs) = 0;
    // True when a loaded video can be shown now.
    virtual bool HasAdReady(const std::string& placementId) = 0;
    // Reporting only.
    virtual void EntryScenario(const std::string& placementId, const std::string& scenarioId) = 0;
    // Shows the video; later exactly one of close or play-fail follows, a reward possibly
    // before the close.
    virtual void ShowAd(const std::string& placementId, const AdStringPairs& pairs) = 0;
};

}  // namespace kelpmoor::runtime::services

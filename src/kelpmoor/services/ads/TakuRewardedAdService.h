#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "kelpmoor/services/ads/IAdMediationSdk.h"
#include "kelpmoor/services/ads/IRewardedAdService.h"
#include "kelpmoor/services/ads/RewardedAdUsageLimiter.h"
#include "kelpmoor/services/ads/ServiceSettings.h"
#include "platform/MainThreadDispatcher.h"

namespace kelpmoor::runtime::services {

// Shows rewarded videos through the ad mediation SDK and answers every request exactly once.
// Used from the main thread; SDK notifications may come on any thread. Their bookkeeping is
// done where they arrive (under a lock), while the caller's answer, the reload after a video
// and the effects of initialisation are posted to the main thread.
class TakuRewardedAdService final : public IRewardedAdService,
                                    public IAdInitListener,
                                    public IRewardedVideoListener {
  public:
    static constexpr const char* RebirthScene = "kelpmoor_rebirth";
    static constexpr const char* RewardDoubleScene = "kelpmoor_reward_double";

    // Starts initialising the SDK at once. A null main context runs posted work immediately on
    // the calling thread; the show time-out then does not apply.
    TakuRewardedAdService(
        IAdMediationSdk& sdk, RewardedAdUsageLimiter& limiter, game::ads::TakuAdSettings settings,
        platform::MainThreadDispatcher* mainContext = platform::MainThreadDispatcher::Current());
    ~TakuRewardedAdService() override;
    TakuRewardedAdService(const TakuRewardedAdService&) = delete;
    TakuRewardedAdService& operator=(const TakuRewardedAdService&) = delete;

    void ShowRewardedAd(RewardAdPlacement placement, RewardedAdCallback onCompleted) override;

    static std::string GetSceneForPlacement(RewardAdPlacement placement);
    static AdStringPairs EmptyStringPairs() { return {}; }
    static std::string FormatCallback(const std::string& placementId, const AdCallbackInfo& info);

    const std::string& GetAppId() const { return settings_.appId; }
    const SecretString& GetAppKey() const { return settings_.appKey; }
    const std::string& GetRewardedPlacementId() const { return settings_.rewardedPlacementId; }

    void Initialize();

    bool IsInitialized() const;
    bool IsInitializing() const;
    bool IsShowingRewarded() const;
    std::string RewardedPlacementId() const;

    // IAdInitListener
    void initSuccess() override;
    void initFail(const std::string& message) override;

    // IRewardedVideoListener
    void onRewardedVideoAdLoaded(const std::string& placementId) override;
    void onRewardedVideoAdLoadFail(const std::string& placementId, const std::string& code,
                                   const std::string& message) override;
    void onRewardedVideoAdPlayStart(const std::string& placementId,
                                    const AdCallbackInfo& info) override;
    void onRewardedVideoAdPlayEnd(const std::string& placementId,
                                  const AdCallbackInfo& info) override;
    void onRewardedVideoAdPlayFail(const std::string& placementId, const std::string& code,
                                   const std::string& message) override;
    void onRewardedVideoAdPlayClosed(const std::string& placementId, bool isReward,
                                     const AdCallbackInfo& info) override;
    void onRewardedVideoAdPlayClicked(const std::string& placementId,
                                      const AdCallbackInfo& info) override;
    void onReward(const std::string& placementId, const AdCallbackInfo& info) override;
    void startLoadingADSource(const std::string& placementId, const AdCallbackInfo& info) override;
    void finishLoadingADSource(const std::string& placementId, const AdCallbackInfo& info) override;
    void failToLoadADSource(const std::string& placementId, const AdCallbackInfo& info,
                            const std::string& code, const std::string& message) override;
    void startBiddingADSource(const std::string& placementId, const AdCallbackInfo& info) override;
    void finishBiddingADSource(const std::string& placementId, const AdCallbackInfo& info) override;
    void failBiddingADSource(const std::string& placementId, const AdCallbackInfo& info,
                             const std::string& code, const std::string& message) override;

  private:
    void RegisterRewardedCallbacks();
    void LoadRewarded(const std::string& placementId);
    void CompleteRewarded(bool rewarded);
    void ExecuteOnMainThread(std::function<void()> action);
    // Posts work that touches the service; it is dropped if the service is gone by then.
    void ExecuteOnMainThreadGuarded(std::function<void()> action);
    void OnShowTimedOut(uint64_t showSerial);
    std::string Redact(std::string text) const {
        return RedactSecret(std::move(text), settings_.appKey);
    }

    IAdMediationSdk& sdk_;
    RewardedAdUsageLimiter& limiter_;
    const game::ads::TakuAdSettings settings_;
    platform::MainThreadDispatcher* const mainContext_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();

    mutable std::mutex mutex_;
    RewardedAdCallback rewardedCompleted_;
    bool callbacksRegistered_ = false;
    bool initialized_ = false;
    bool initializing_ = false;
    bool showingRewarded_ = false;
    bool rewardedGranted_ = false;
    bool rewardedPlayedToEnd_ = false;
    std::string rewardedPlacementId_;
    uint64_t showSerial_ = 0;
};

}  // namespace kelpmoor::runtime::services

#pragma once

#include <functional>

#include "kelpmoor/services/ads/RewardAdPlacement.h"

namespace kelpmoor::runtime::services {

// Called exactly once per request with whether the player earned the reward. May be empty.
using RewardedAdCallback = std::function<void(bool rewarded)>;

// The one way any feature asks for a rewarded video. A request refused before a video is shown
// is answered inside the call, on the caller's thread; a request whose video was shown is
// answered later on the main thread. The service grants nothing itself.
class IRewardedAdService {
  public:
    virtual ~IRewardedAdService() = default;

    virtual void ShowRewardedAd(RewardAdPlacement placement, RewardedAdCallback onCompleted) = 0;

    void ShowRebirthAd(RewardedAdCallback onCompleted) {
        ShowRewardedAd(RewardAdPlacement::Rebirth, std::move(onCompleted));
    }
    void ShowRewardDoubleAd(RewardedAdCallback onCompleted) {
        ShowRewardedAd(RewardAdPlacement::RewardDouble, std::move(onCompleted));
    }
};

}  // namespace kelpmoor::runtime::services

#pragma once

#include "kelpmoor/services/ads/IRewardedAdService.h"
#include "kelpmoor/services/ads/RewardedAdUsageLimiter.h"

namespace kelpmoor::runtime::services {

// Denies every request at once. It never touches an SDK or the limiter's counters; it only
// drops the limiter's pending message so callers show their own fallback text.
class PlaceholderRewardedAdService final : public IRewardedAdService {
  public:
    explicit PlaceholderRewardedAdService(RewardedAdUsageLimiter* limiter = nullptr)
        : limiter_(limiter) {}

    void ShowRewardedAd(RewardAdPlacement placement, RewardedAdCallback onCompleted) override;

  private:
    RewardedAdUsageLimiter* limiter_;
};

}  // namespace kelpmoor::runtime::services

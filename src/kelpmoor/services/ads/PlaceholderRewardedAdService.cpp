/*
 * Answers each request with false before returning, after logging a warning; the limiter and the
 * callback are both optional.
 */
#include "kelpmoor/services/ads/PlaceholderRewardedAdService.h"

#include "platform/Log.h"

namespace kelpmoor::runtime::services {

void PlaceholderRewardedAdService::ShowRewardedAd(RewardAdPlacement placement,
                                                  RewardedAdCallback onCompleted) {
    if (limiter_ != nullptr) {
        limiter_->ClearLastBlockMessage();
    }
    platform::LogWarning(
        "[PlaceholderRewardedAdService] Reward denied outside Editor. "
        "placement={}",
        RewardAdPlacementName(placement));
    // Calling an empty std::function would throw.
    if (onCompleted) {
        onCompleted(false);
    }
}

}  // namespace kelpmoor::runtime::services

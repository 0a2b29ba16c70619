#pragma once

#include <functional>
#include <shared_mutex>

#include "kelpmoor/services/ads/IAdMediationSdk.h"

namespace kelpmoor::runtime::services {

// Keeps an SDK's two listeners and delivers to them so that RemoveListeners can promise that no
// delivery is running once it returns.
class AdListenerHub {
  public:
    void SetInitListener(IAdInitListener* listener);
    void SetVideoListener(IRewardedVideoListener* listener);
    // Waits for deliveries in progress. Must not be called from inside a delivery.
    void RemoveListeners();

    // Calls `deliver` with the listener, if any, on the calling thread.
    void DeliverInit(const std::function<void(IAdInitListener&)>& deliver);
    void DeliverVideo(const std::function<void(IRewardedVideoListener&)>& deliver);

  private:
    mutable std::shared_mutex mutex_;
    IAdInitListener* init_ = nullptr;
    IRewardedVideoListener* video_ = nullptr;
};

}  // namespace kelpmoor::runtime::services

#include "kelpmoor/services/ads/AdListenerHub.h"

#include <mutex>

namespace kelpmoor::runtime::services {

namespace {
// The hub delivering on this thread, so that a delivery that causes another one (a listener
// calling back into the SDK) does not take the shared lock twice.
thread_local const AdListenerHub* t_delivering = nullptr;

template <typename Listener, typename Fn>
void DeliverTo(const AdListenerHub* hub, std::shared_mutex& mutex, Listener* const& listener,
               const Fn& deliver) {
    if (t_delivering == hub) {
        if (listener != nullptr) {
            deliver(*listener);
        }
        return;
    }
    std::shared_lock lock(mutex);
    if (listener == nullptr) {
        return;
    }
    const AdListenerHub* outer = t_delivering;
    t_delivering = hub;
    try {
        deliver(*listener);
    } catch (...) {
        t_delivering = outer;
        throw;
    }
    t_delivering = outer;
}
}  // namespace

void AdListenerHub::SetInitListener(IAdInitListener* listener) {
    std::unique_lock lock(mutex_);
    init_ = listener;
}

void AdListenerHub::SetVideoListener(IRewardedVideoListener* listener) {
    std::unique_lock lock(mutex_);
    video_ = listener;
}

void AdListenerHub::RemoveListeners() {
    std::unique_lock lock(mutex_);
    init_ = nullptr;
    video_ = nullptr;
}

void AdListenerHub::DeliverInit(const std::function<void(IAdInitListener&)>& deliver) {
    DeliverTo(this, mutex_, init_, deliver);
}

void AdListenerHub::DeliverVideo(const std::function<void(IRewardedVideoListener&)>& deliver) {
    DeliverTo(this, mutex_, video_, deliver);
}

}  // namespace kelpmoor::runtime::services

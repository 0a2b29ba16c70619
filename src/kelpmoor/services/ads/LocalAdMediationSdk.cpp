/*
 * Simulates initialising, loading and showing rewarded videos, and reports each outcome through
 * posted actions. Initialisation sets a flag, a completed load marks a placement as ready, and a
 * show uses up that mark and starts a numbered play. Finish ends that play once, whichever of the
 * timer, the presenter or FinishVideo gets there first. State changes under mutex_, which is
 * released before a listener is called, so listeners may call back into this object.
 */
#include "kelpmoor/services/ads/LocalAdMediationSdk.h"

namespace kelpmoor::runtime::services {

namespace {
const AdCallbackInfo kLocalInfo = std::string("{\"network\":\"local\"}");
}

namespace {

// Separate from the per-object mutex_ because every instance in the process shares this one
// pointer.
std::mutex presenterMutex;
ILocalAdVideoPresenter* videoPresenter = nullptr;

}  // namespace

void LocalAdMediationSdk::SetVideoPresenter(ILocalAdVideoPresenter* presenter) {
    std::lock_guard lock(presenterMutex);
    videoPresenter = presenter;
}

LocalAdMediationSdk::LocalAdMediationSdk(LocalAdOptions options) : options_(options) {}

LocalAdMediationSdk::~LocalAdMediationSdk() {
    // Expires first, so that actions held by an outside poster no longer start. An action the
    // worker still runs before it is joined finds no listener.
    alive_.reset();
    hub_.RemoveListeners();
}

void LocalAdMediationSdk::SetLogDebug(bool) {}

void LocalAdMediationSdk::InitSdk(const std::string&, const std::string&,
                                  IAdInitListener* listener) {
    hub_.SetInitListener(listener);
    Post(options_.initDelaySeconds, [this] {
        {
            std::lock_guard lock(mutex_);
            // Set before the notification, so a listener that reacts to initSuccess already sees
            // an initialised SDK.
            initialized_ = true;
        }
        hub_.DeliverInit([](IAdInitListener& l) { l.initSuccess(); });
    });
}

void LocalAdMediationSdk::SetRewardedVideoListener(IRewardedVideoListener* listener) {
    hub_.SetVideoListener(listener);
}

void LocalAdMediationSdk::RemoveListeners() {
    hub_.RemoveListeners();
}

void LocalAdMediationSdk::LoadVideoAd(const std::string& placementId, const AdStringPairs&) {
    // Initialisation is tested when the delay ends, not when the load is requested. With the
    // default delays, a load requested right after InitSdk succeeds, since 0.8 s is longer than
    // 0.5 s.
    Post(options_.loadDelaySeconds, [this, placementId] {
        bool initialized = false;
        {
            std::lock_guard lock(mutex_);
            initialized = initialized_;
            if (initialized) {
                // A set holds each placement once, so two loads without a show between them still
                // allow only one show.
                ready_.insert(placementId);
            }
        }
        if (!initialized) {
            hub_.DeliverVideo([&](IRewardedVideoListener& l) {
                l.onRewardedVideoAdLoadFail(placementId, "3001", "SDK is not initialized.");
            });
            return;
        }
        hub_.DeliverVideo([&](IRewardedVideoListener& l) {
            l.startLoadingADSource(placementId, kLocalInfo);
            l.finishLoadingADSource(placementId, kLocalInfo);
            l.onRewardedVideoAdLoaded(placementId);
        });
    });
}

bool LocalAdMediationSdk::HasAdReady(const std::string& placementId) {
    std::lock_guard lock(mutex_);
    return initialized_ && ready_.count(placementId) > 0;
}

void LocalAdMediationSdk::EntryScenario(const std::string&, const std::string& scenarioId) {
    std::lock_guard lock(mutex_);
    lastScenario_ = scenarioId;
}

void LocalAdMediationSdk::ShowAd(const std::string& placementId, const AdStringPairs&) {
    uint64_t serial = 0;
    bool canPlay = false;
    {
        std::lock_guard lock(mutex_);
        // The test and the claim share one lock, so two concurrent shows cannot both start. While
        // a video plays, the short circuit skips the erase and keeps the loaded one for later.
        canPlay = !playing_ && ready_.erase(placementId) > 0;
        if (canPlay) {
            playing_ = true;
            serial = ++playSerial_;
            playingPlacement_ = placementId;
            // Copied so that a later EntryScenario does not change what the running video reports.
            playingScenario_ = lastScenario_;
        }
    }
    if (!canPlay) {
        Post(0.0, [this, placementId] {
            hub_.DeliverVideo([&](IRewardedVideoListener& l) {
                l.onRewardedVideoAdPlayFail(placementId, "2001", "No video is ready to show.");
            });
        });
        return;
    }
    // Queued before the presenter is asked or the timer is set, so on the worker thread the start
    // is reported ahead of the close, even if the presenter finishes at once.
    Post(0.0, [this, placementId] {
        hub_.DeliverVideo([&](IRewardedVideoListener& l) {
            l.onRewardedVideoAdPlayStart(placementId, kLocalInfo);
        });
    });
    ILocalAdVideoPresenter* presenter = nullptr;
    std::string scenario;
    {
        std::lock_guard lock(presenterMutex);
        // Only the pointer is read under the lock; the presenter is called after it is released
        // and may therefore set or remove a presenter itself.
        presenter = videoPresenter;
    }
    if (presenter) {
        {
            std::lock_guard lock(mutex_);
            scenario = playingScenario_;
        }
        std::weak_ptr<char> alive = alive_;
        presenter->ShowLocalVideo(
            scenario, options_.videoSeconds, [this, alive, serial](bool watchedToEnd) {
                if (alive.lock()) {
                    Post(0.0, [this, serial, watchedToEnd] { Finish(serial, watchedToEnd); });
                }
            });
        return;
    }
    // With no presenter and this option off, the video stays playing until FinishVideo is called.
    if (options_.autoFinishVideo) {
        Post(options_.videoSeconds, [this, serial] { Finish(serial, true); });
    }
}

bool LocalAdMediationSdk::IsVideoPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

std::string LocalAdMediationSdk::PlayingScenario() const {
    std::lock_guard lock(mutex_);
    return playing_ ? playingScenario_ : std::string();
}

void LocalAdMediationSdk::FinishVideo(bool watchedToEnd) {
    uint64_t serial = 0;
    {
        std::lock_guard lock(mutex_);
        // Ties the request to the latest play, so it cannot end one that starts before the posted
        // action runs.
        serial = playSerial_;
    }
    Post(0.0, [this, serial, watchedToEnd] { Finish(serial, watchedToEnd); });
}

void LocalAdMediationSdk::Post(double delaySeconds, std::function<void()> action) {
    if (!options_.post) {
        worker_.Post(delaySeconds, std::move(action));
        return;
    }
    // The poster may run the action after this SDK is gone.
    options_.post(delaySeconds, [alive = std::weak_ptr<char>(alive_), action = std::move(action)] {
        if (alive.lock()) {
            action();
        }
    });
}

void LocalAdMediationSdk::Finish(uint64_t serial, bool watchedToEnd) {
    std::string placementId;
    {
        std::lock_guard lock(mutex_);
        // Drops repeated and outdated endings. If play 1 was closed early and play 2 has begun,
        // the timer of play 1 arrives with serial 1 against 2 and does nothing.
        if (!playing_ || serial != playSerial_) {
            return;
        }
        // Cleared before the listener hears of the close, so it can start the next show from
        // there. The placement is copied first because that show would overwrite it.
        playing_ = false;
        placementId = playingPlacement_;
    }
    hub_.DeliverVideo([&](IRewardedVideoListener& l) {
        if (watchedToEnd) {
            l.onRewardedVideoAdPlayEnd(placementId, kLocalInfo);
            l.onReward(placementId, kLocalInfo);
        }
        l.onRewardedVideoAdPlayClosed(placementId, watchedToEnd, kLocalInfo);
    });
}

}  // namespace kelpmoor::runtime::services

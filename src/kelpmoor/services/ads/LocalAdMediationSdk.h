#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "kelpmoor/services/ads/AdListenerHub.h"
#include "kelpmoor/services/ads/DelayedWorker.h"
#include "kelpmoor/services/ads/IAdMediationSdk.h"

namespace kelpmoor::runtime::services {

struct LocalAdOptions {
    double initDelaySeconds = 0.5;
    double loadDelaySeconds = 0.8;
    double videoSeconds = 3.0;
    // Without an overlay that ends the video, it ends by itself after videoSeconds.
    bool autoFinishVideo = true;
    // Where notifications come from. Unset: the SDK's own worker thread, as a real SDK's do.
    // Set (fixed-step runs): every notification is handed to it, e.g. to the main thread's
    // dispatcher, so when it arrives does not hang on how the threads are scheduled.
    std::function<void(double delaySeconds, std::function<void()> action)> post;
};

// Shows the simulated video to a person. The game sets one; it is asked on the thread that
// asked for the show (the main thread) and calls `finish` once, on any thread, with whether the
// video was watched to its end.
class ILocalAdVideoPresenter {
  public:
    virtual ~ILocalAdVideoPresenter() = default;
    virtual void ShowLocalVideo(const std::string& scenario, double seconds,
                                std::function<void(bool watchedToEnd)> finish) = 0;
};

// The desktop stand-in for the ad mediation SDK. It needs no account: initialisation succeeds
// after a short delay, a load makes a simulated video ready after a short delay, and a show
// plays it for a few seconds and then reports reward and close. Every notification comes from
// its own worker thread, as a real SDK's would.
class LocalAdMediationSdk final : public IAdMediationSdk {
  public:
    explicit LocalAdMediationSdk(LocalAdOptions options = {});
    ~LocalAdMediationSdk() override;

    void SetLogDebug(bool enabled) override;
    void InitSdk(const std::string& appId, const std::string& appKey,
                 IAdInitListener* listener) override;
    void SetRewardedVideoListener(IRewardedVideoListener* listener) override;
    void RemoveListeners() override;
    void LoadVideoAd(const std::string& placementId, const AdStringPairs& pairs) override;
    bool HasAdReady(const std::string& placementId) override;
    void EntryScenario(const std::string& placementId, const std::string& scenarioId) override;
    void ShowAd(const std::string& placementId, const AdStringPairs& pairs) override;

    // For a full-screen overlay: whether the simulated video is playing, and ending it (watched
    // to the end earns the reward; closing early does not).
    bool IsVideoPlaying() const;
    std::string PlayingScenario() const;
    void FinishVideo(bool watchedToEnd);

    // Process-wide: while a presenter is set, a shown video plays on it until it is finished
    // there, instead of ending by itself. Null removes it.
    static void SetVideoPresenter(ILocalAdVideoPresenter* presenter);

  private:
    void Finish(uint64_t serial, bool watchedToEnd);
    void Post(double delaySeconds, std::function<void()> action);

    LocalAdOptions options_;
    AdListenerHub hub_;
    mutable std::mutex mutex_;
    bool initialized_ = false;
    std::set<std::string> ready_;
    std::string lastScenario_;
    bool playing_ = false;
    uint64_t playSerial_ = 0;
    std::string playingPlacement_;
    std::string playingScenario_;
    // Expires with the SDK, so a presenter's late finish reaches nothing.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    // Declared last: destroyed first, so no queued action outlives the state it uses.
    DelayedWorker worker_;
};

}  // namespace kelpmoor::runtime::services

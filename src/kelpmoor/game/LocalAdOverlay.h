#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "kelpmoor/services/ads/LocalAdMediationSdk.h"

namespace kelpmoor::core {

// The desktop's rewarded video: a full-screen cover above the HUD with a title, a countdown and
// a close button. Watching to the end of the countdown earns the reward; closing early does not.
// It stands in for the video of the local ad SDK while it is in a scene, and answers the SDK
// once per video.
class LocalAdOverlay final : public engine::Component,
                             public runtime::services::ILocalAdVideoPresenter {
  public:
    static constexpr const char* NodeName = "LocalAdOverlay";
    static constexpr int32_t SortingOrder = 1000;

    const char* TypeName() const override { return "LocalAdOverlay"; }
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void ShowLocalVideo(const std::string& scenario, double seconds,
                        std::function<void(bool watchedToEnd)> finish) override;

    bool IsShowing() const { return static_cast<bool>(finish_); }
    void Close() { End(false); }

    // A canvas of its own, above every other, in `world`'s current scene.
    static LocalAdOverlay* Create(engine::World& world);

    // The title a player reads for a video of the given ad scenario: "观看视频" and what the
    // video is for; a scenario the game does not know (or none) shows "观看视频" alone, never the
    // raw id.
    static std::string TitleFor(std::string_view scenario);

  private:
    void Build();
    void End(bool watchedToEnd);
    void ShowCountdown();

    engine::Ref<engine::Node> root_;
    engine::Ref<engine::ui::Text> titleText_;
    engine::Ref<engine::ui::Text> countdownText_;
    std::function<void(bool)> finish_;
    float remaining_ = 0.0f;
    int shownSeconds_ = -1;
};

}  // namespace kelpmoor::core

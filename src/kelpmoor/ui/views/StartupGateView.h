#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "kelpmoor/ui/views/ArtPaths.h"

namespace engine {
class World;
namespace ui {
class Image;
class Text;
class Canvas;
}  // namespace ui
}  // namespace engine

namespace kelpmoor::ui::views {

// The full-screen start-up screen: title, subtitle, the current status line and a progress bar
// that pulses for as long as start-up runs. It never shows real progress; its one button, a
// retry, shows only when start-up offers one.
class StartupGateView final : public engine::Component {
  public:
    static constexpr const char* BackgroundResourcePath = art::IntroStoryBackground.data();
    static constexpr const char* WhiteSquareResourcePath = art::WhiteSquare.data();
    static constexpr engine::Vec2 ReferenceResolution{1080.0f, 2340.0f};
    static constexpr const char* InitialStatus = "正在准备避难所...";

    const char* TypeName() const override { return "StartupGateView"; }
    void Awake() override;
    void Update() override;

    // A new node "StartupGateView" under `parent` (at the top level when null) carrying the
    // view, which builds itself at once.
    static StartupGateView* Create(engine::World& world, engine::Node* parent);

    void SetStatus(const std::string& message);
    std::string Status() const;

    static constexpr const char* RetryCaption = "重试";
    // Shows the retry button under the status line; a tap hides it and calls `onRetry`.
    void ShowRetry(std::function<void()> onRetry);
    void HideRetry();
    bool RetryVisible() const;
    engine::Ref<engine::Node> retryButton;

    // Right anchor of the moving bar after `seconds` of pulsing.
    static float PulseRightAnchor(float seconds);

    engine::Ref<engine::Node> progressFill;
    engine::Ref<engine::ui::Text> statusText;
    float time = 0.0f;

  private:
    void Build();
    void FitBackground();

    bool built_ = false;
    std::function<void()> onRetry_;
    engine::Ref<engine::ui::Canvas> canvas_;
    engine::Ref<engine::Node> background_;
    engine::Ref<engine::Node> subtitle_;
    engine::Ref<engine::Node> statusRoot_;
    int updates_ = 0;
    float backgroundAspect_ = ReferenceResolution.x / ReferenceResolution.y;
    engine::Vec2 fittedCanvasSize_{-1.0f, -1.0f};
};

}  // namespace kelpmoor::ui::views

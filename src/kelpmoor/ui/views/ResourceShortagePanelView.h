#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace kelpmoor::ui::views {

// The dialog offered when a job cannot start for lack of materials: watch a video to fill every
// resource to its cap, or cancel. It shows what it is told and reports the two taps.
class ResourceShortagePanelView final : public engine::Component {
  public:
    static constexpr const char* TitleCaption = "材料不足";
    static constexpr const char* MessageCaption = "看广告可将所有资源补满到上限";
    static constexpr const char* FillCaption = "看广告补满所有资源";
    // Three full stops, unlike the other panels' ellipsis character.
    static constexpr const char* FillInFlightCaption = "广告播放中...";
    static constexpr const char* CancelCaption = "取消";

    const char* TypeName() const override { return "ResourceShortagePanelView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    void SetHandlers(std::function<void()> fillHandler, std::function<void()> cancelHandler);
    void SetVisible(bool visible);
    void Refresh(bool requestInFlight);
    void Invalidate() { lastRequestInFlight_ = false; }
    bool IsConfigured() const;

    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> messageText;
    engine::Ref<engine::ui::Button> fillButton;
    engine::Ref<engine::ui::Text> fillButtonText;
    engine::Ref<engine::ui::Button> cancelButton;
    engine::Ref<engine::ui::Text> cancelButtonText;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

  private:
    void AttachListeners();
    bool TextsCurrent(bool requestInFlight) const;

    std::function<void()> fillRequested_;
    std::function<void()> cancelRequested_;
    bool lastRequestInFlight_ = false;
    bool initialised_ = false;
};

}  // namespace kelpmoor::ui::views

#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace kelpmoor::ui::views {

// A short message that drops in, stays about two seconds and fades away. A new message while
// one shows replaces it and starts over.
class TipPopupView final : public engine::Component {
  public:
    static constexpr const char* PopupRootName = "PopupRoot";
    static constexpr float DropDistance = 28.0f;
    static constexpr float StartScale = 0.96f;
    static constexpr float FadeInSeconds = 0.14f;
    static constexpr float SettleSeconds = 0.18f;
    static constexpr float FadeOutSeconds = 0.18f;
    static constexpr float MinimumVisibleSeconds = 0.5f;

    const char* TypeName() const override { return "TipPopupView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    void Show(const std::string& message);
    // Where the next message rests (the one showing settles there too).
    void SetRestingPosition(engine::Vec2 position);
    // Hidden: no animation, transparent, the node inactive. Shown: the node active.
    void SetVisible(bool visible);
    bool IsConfigured();
    // Seconds the message stays fully shown (at least MinimumVisibleSeconds).
    float HoldSeconds() const;

    engine::Ref<engine::Node> popupRoot;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Text> messageText;
    float visibleSeconds = 2.2f;

    engine::Vec2 VisiblePosition() const { return visiblePosition_; }
    bool IsAnimating() const { return sequence_ && sequence_->IsActive(); }

  private:
    void ResolveReferences();
    void HideNow();
    void StopAnimation();

    engine::tween::TweenPtr sequence_;
    engine::Vec2 visiblePosition_;
    bool hasVisiblePosition_ = false;
    // Set by Show before it activates the node, so that a first activation does not hide it
    // again as a freshly created tip would.
    bool shownOnce_ = false;
};

}  // namespace kelpmoor::ui::views

/*
 * Declares a view that holds no game data beyond a copy of the figures it last drew. The owner
 * sets the two handlers, switches visibility and calls Refresh with the runtime and the state of
 * the pending request. The public references are filled from outside through VisitFields, and
 * nothing is drawn until they are all present.
 */
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace kelpmoor::runtime::systems {
class GameplayRuntime;
}

namespace kelpmoor::ui::views {

// The screen of a fallen shelter: the run's four figures and two ways on, a video to revive or a
// new game. It shows what it is told and reports the two taps.
class FailedPanelView final : public engine::Component {
  public:
    const char* TypeName() const override { return "FailedPanelView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    void SetActionHandlers(std::function<void()> reviveHandler,
                           std::function<void()> restartHandler);
    void SetVisible(bool visible);
    // Call this to force a full rewrite at the next Refresh while the panel stays visible.
    void Invalidate();
    // A pointer, since null is accepted and leaves the screen as it is.
    void Refresh(const runtime::systems::GameplayRuntime* gameplay, bool requestInFlight);
    bool IsConfigured() const;

    engine::Ref<engine::ui::Text> failedTitleText;
    engine::Ref<engine::ui::Text> failedDescriptionText;
    engine::Ref<engine::ui::Text> survivalDaysLabelText;
    engine::Ref<engine::ui::Text> survivalDaysValueText;
    engine::Ref<engine::ui::Text> shelterLabelText;
    engine::Ref<engine::ui::Text> shelterValueText;
    engine::Ref<engine::ui::Text> collectedResourcesLabelText;
    engine::Ref<engine::ui::Text> collectedResourcesValueText;
    engine::Ref<engine::ui::Text> performedActionsLabelText;
    engine::Ref<engine::ui::Text> performedActionsValueText;
    engine::Ref<engine::ui::Button> reviveAdButton;
    engine::Ref<engine::ui::Text> reviveAdButtonText;
    engine::Ref<engine::ui::Button> restartButton;
    engine::Ref<engine::ui::Text> restartButtonText;

  private:
    void AttachListeners();

    std::function<void()> reviveRequested_;
    std::function<void()> restartRequested_;
    // The figures as last drawn, where -1 means not drawn yet.
    int32_t lastSurvivalDays_ = -1;
    int32_t lastBaseLevel_ = -1;
    int32_t lastCollectedResources_ = -1;
    int32_t lastPerformedActions_ = -1;
    bool lastRequestInFlight_ = false;
    // Set by Awake or SetVisible, but not by SetActionHandlers.
    bool initialised_ = false;
};

}  // namespace kelpmoor::ui::views

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/PointerEvents.h"

namespace engine::ui {

// Unrestricted lets the content go anywhere; Clamped keeps the ends inside the viewport;
// Elastic lets a drag pull an end into the viewport against a growing resistance and springs it
// back once the finger lets go, as lists on a phone do.
enum class MovementType { Unrestricted, Elastic, Clamped };

// A clipped viewport over a larger content rectangle, moved by dragging, the mouse wheel and
// inertia. Normalised position 0 = bottom/left, 1 = top/right.
class ScrollRect final : public Component,
                         public input::IDragHandler,
                         public input::IScrollHandler {
  public:
    const char* TypeName() const override { return "ScrollRect"; }
    void VisitFields(FieldVisitor& v) override;
    void Update() override;

    Ref<Node> content;
    // The clipped window; the scroll view's own node when empty.
    Ref<Node> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    bool inertia = true;
    // Fraction of the velocity left after one second.
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    // Elastic only: about the time, in seconds, an overshooting end takes to spring back.
    float elasticity = 0.1f;
    Event<Vec2> onValueChanged;

    Vec2 Velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);

    // Bounds of the content and the viewport, both in the viewport's space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;

    void OnBeginDrag(input::PointerEventData& e) override;
    void OnDrag(input::PointerEventData& e) override;
    void OnEndDrag(input::PointerEventData& e) override;
    void OnScroll(input::PointerEventData& e) override;

  private:
    Node* Viewport() const;
    // Moves the content by a delta in viewport space.
    void MoveContent(Vec2 delta);
    // Offset that brings the content back inside the allowed range.
    Vec2 ClampOffset() const;
    void Clamp();
    // Elastic: how far the content may stand beyond an end for a pull of `overStretch`.
    static float RubberDelta(float overStretch, float viewSize);
    // Elastic: eases an overshooting end back towards the viewport's edge.
    void SpringBack(float dt);
    bool OutOfBounds() const;
    float NormalizedOnAxis(int axis) const;
    void SetNormalizedOnAxis(int axis, float value);

    bool dragging_ = false;
    Vec2 pointerStart_;
    Vec2 contentStart_;
    Vec2 velocity_;
    Vec2 previousPosition_;
    bool hasPrevious_ = false;
    Vec2 lastNotified_{-1, -1};
};

}  // namespace engine::ui

/*
 * Declares a slider whose two public setters both lead into the private Set, and whose pointer
 * handlers for press, drag start and drag can turn a screen point into a value through
 * SetFromPointer. The number lives in value_, while fillRect and handleRect refer to the nodes
 * that show it.
 */
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value in a range, shown by a fill rectangle and a handle; set by tapping or dragging.
class Slider final : public Selectable, public input::IDragHandler {
  public:
    const char* TypeName() const override { return "Slider"; }
    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void Update() override;

    Ref<Node> fillRect;
    Ref<Node> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    float Value() const { return value_; }
    // Same path as SetValueWithoutNotify; the flag alone tells Set whether this change is to be
    // announced.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(input::PointerEventData& e) override;
    void OnBeginDrag(input::PointerEventData& e) override;
    void OnDrag(input::PointerEventData& e) override;
    // Nothing is left to finish when a drag ends.
    void OnEndDrag(input::PointerEventData&) override {}

  private:
    float Clamped(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vec2 screenPoint);

    float value_ = 0.0f;
};

}  // namespace engine::ui

/*
 * Keeps a value within a range and shows it through the anchors of a fill and a handle node.
 * Pointer input is turned into a fraction of the track and passed to SetNormalizedValue; Set
 * limits the value, stores it, moves the visuals and then notifies. Update repeats the visuals in
 * each frame, so a range or direction changed directly in the fields shows without a call.
 */
#include "engine/ui/Slider.h"

#include <array>
#include <cmath>

#include "engine/core/Node.h"

namespace engine::ui {

namespace {
constexpr std::array<const char*, 4> kDirections = {"LeftToRight", "RightToLeft", "BottomToTop",
                                                    "TopToBottom"};
}

void Slider::VisitFields(FieldVisitor& v) {
    VisitSelectableFields(v);
    v.RefField("fillRect", fillRect, &PickRef<Node>);
    v.RefField("handleRect", handleRect, &PickRef<Node>);
    VisitEnum(v, "direction", direction, kDirections);
    v.Field("minValue", minValue);
    v.Field("maxValue", maxValue);
    v.Field("wholeNumbers", wholeNumbers);
    v.Field("value", value_);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Assigned directly, so limiting a loaded value raises no onValueChanged.
    value_ = Clamped(value_);
    UpdateVisuals();
}

void Slider::Update() {
    Selectable::Update();
    UpdateVisuals();
}

float Slider::Clamped(float value) const {
    // std::clamp needs its bounds in order, while minValue may exceed maxValue to flip the scale.
    float lo = std::min(minValue, maxValue);
    float hi = std::max(minValue, maxValue);
    float v = std::clamp(value, lo, hi);
    if (wholeNumbers) {
        v = std::round(v);
    }
    return v;
}

float Slider::NormalizedValue() const {
    if (minValue == maxValue) {
        return 0.0f;
    }
    // Also holds for a flipped range: 7.5 between 10 and 0 gives -2.5 / -10 = 0.25.
    return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(Lerp(minValue, maxValue, Clamp01(normalized)));
}

void Slider::Set(float value, bool notify) {
    float v = Clamped(value);
    // Compares after rounding, so a drag that stays within one whole number notifies nobody.
    if (v == value_) {
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) {
        onValueChanged.Invoke(value_);
    }
}

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    bool reverse =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0
                                                                                               : 1;
    // At n = 0.25 the fill spans anchors 0 to 0.25, or 0.75 to 1 when reversed; the other axis
    // keeps its anchors.
    if (Node* fill = fillRect.Get()) {
        Vec2 lo = fill->AnchorMin();
        Vec2 hi = fill->AnchorMax();
        if (axis == 0) {
            lo.x = reverse ? 1.0f - n : 0.0f;
            hi.x = reverse ? 1.0f : n;
        } else {
            lo.y = reverse ? 1.0f - n : 0.0f;
            hi.y = reverse ? 1.0f : n;
        }
        if (!(lo == fill->AnchorMin()) || !(hi == fill->AnchorMax())) {
            fill->SetAnchors(lo, hi);
        }
    }
    if (Node* handle = handleRect.Get()) {
        Vec2 lo = handle->AnchorMin();
        Vec2 hi = handle->AnchorMax();
        float at = reverse ? 1.0f - n : n;
        if (axis == 0) {
            lo.x = hi.x = at;
        } else {
            lo.y = hi.y = at;
        }
        if (!(lo == handle->AnchorMin()) || !(hi == handle->AnchorMax())) {
            handle->SetAnchors(lo, hi);
        }
    }
}

void Slider::SetFromPointer(Vec2 screenPoint) {
    // The fill's parent is the track the value maps onto; the slider's own rectangle otherwise.
    Node* track = GetNode();
    // The fill itself would not do, as its size changes with the value being set.
    if (Node* fill = fillRect.Get(); fill && fill->Parent()) {
        track = fill->Parent();
    } else if (Node* handle = handleRect.Get(); handle && handle->Parent()) {
        track = handle->Parent();
    }
    Vec2 local = track->LocalToWorld().Inverse().Apply(screenPoint);
    Rect r = track->GetRect();
    bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    // On a track from -100 with width 200, a local x of 50 gives 0.75, or 0.25 after the reversal
    // below. An empty track skips the division.
    float n = horizontal ? (r.width > 0 ? (local.x - r.x) / r.width : 0.0f)
                         : (r.height > 0 ? (local.y - r.y) / r.height : 0.0f);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) {
        n = 1.0f - n;
    }
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(input::PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) {
        SetFromPointer(e.position);
    }
}

void Slider::OnBeginDrag(input::PointerEventData& e) {
    if (IsInteractable()) {
        SetFromPointer(e.position);
    }
}

void Slider::OnDrag(input::PointerEventData& e) {
    // Asked anew at each event, so disabling the slider in mid-drag stops the value there.
    if (IsInteractable()) {
        SetFromPointer(e.position);
    }
}

}  // namespace engine::ui

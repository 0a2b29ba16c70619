/*
 * Turns pointer events and interactability into a control's tint and press size. The event
 * handlers just set flags; Update reads them each frame and moves the tint and the scale a step
 * towards what they ask for, so a change shows at the next Update, not in the handler. OnEnable
 * starts from a settled tint, and OnDisable gives back a borrowed scale. Both animations run on
 * unscaled time.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

namespace {
constexpr std::array<const char*, 2> kTransitions = {"None", "ColorTint"};
}

void Selectable::VisitSelectableFields(FieldVisitor& v) {
    v.Field("interactable", interactable);
    VisitEnum(v, "transition", transition, kTransitions);
    v.Field("normalColor", colors.normalColor);
    v.Field("highlightedColor", colors.highlightedColor);
    v.Field("pressedColor", colors.pressedColor);
    v.Field("selectedColor", colors.selectedColor);
    v.Field("disabledColor", colors.disabledColor);
    v.Field("colorMultiplier", colors.colorMultiplier);
    v.Field("fadeDuration", colors.fadeDuration);
    v.RefField("targetGraphic", targetGraphic, &PickRef<Graphic>);
}

void Selectable::Awake() {
    if (!targetGraphic) {
        targetGraphic = GetNode()->GetComponent<Graphic>();
    }
}

// Clears the pointer flags, since a press or hover from before need not still hold, and sets the
// tint without a fade. The selected flag is kept.
void Selectable::OnEnable() {
    pressed_ = false;
    hovered_ = false;
    ApplyTint(true);
}

void Selectable::OnDisable() {
    // A press cut short by the node going away leaves it at its own size.
    if (pressFactor_ != 1.0f) {
        GetNode()->SetLocalScale(restScale_);
        pressFactor_ = 1.0f;
    }
}

void Selectable::Update() {
    ApplyTint(false);
    ApplyPressScale();
}

void Selectable::ApplyPressScale() {
    if (pressScale == 1.0f && pressFactor_ == 1.0f) {
        return;
    }
    // Losing interactability in mid-press also sends the node back to rest.
    const float target = pressed_ && IsInteractable() ? pressScale : 1.0f;
    if (pressFactor_ == target) {
        return;
    }
    Node* node = GetNode();
    if (pressFactor_ == 1.0f) {
        // Scale is only borrowed from rest: whatever else sizes the node keeps it otherwise.
        restScale_ = node->LocalScale();
    }
    const float dt = GetWorld() ? GetWorld()->GetTime().unscaledDeltaTime : 0.0f;
    // Linear, so the whole way takes PressScaleSeconds whatever the depth: with pressScale 0.94
    // and dt 0.016 the step is 0.06 * 0.016 / 0.08 = 0.012, five steps in all.
    const float step = std::abs(1.0f - pressScale) * dt / PressScaleSeconds;
    // The min and max land exactly on the target, which the equality tests above rely on; reaching
    // exactly 1 is also what lets the next press take a fresh rest scale.
    pressFactor_ = pressFactor_ < target ? std::min(target, pressFactor_ + step)
                                         : std::max(target, pressFactor_ - step);
    node->SetLocalScale({restScale_.x * pressFactor_, restScale_.y * pressFactor_, restScale_.z});
}

// Undoes the shrink by dividing each corner's distance from the pivot by the factor: a corner 47
// away at factor 0.94 was 50 away at rest. The test uses the upright box around the corners, edges
// included. A factor of zero or less cannot be undone and contains nothing.
bool Selectable::ContainsAtRest(Vec2 screenPoint) const {
    const Node* node = GetNode();
    if (!node || pressFactor_ <= 0.0f) {
        return false;
    }
    Vec2 corners[4];
    node->WorldCorners(corners);
    // The press scales about the pivot, which is the local origin.
    const Vec2 pivot = node->LocalToWorld().Apply({0, 0});
    Vec2 lo = pivot + (corners[0] - pivot) * (1.0f / pressFactor_);
    Vec2 hi = lo;
    for (const Vec2& corner : corners) {
        const Vec2 c = pivot + (corner - pivot) * (1.0f / pressFactor_);
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return screenPoint.x >= lo.x && screenPoint.x <= hi.x && screenPoint.y >= lo.y &&
           screenPoint.y <= hi.y;
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::InteractableAt(GetNode());
}

// The order of the tests is the priority: Disabled hides everything, and a held press outranks
// hover, which outranks selection.
SelectionState Selectable::CurrentState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (pressed_) {
        return SelectionState::Pressed;
    }
    if (hovered_) {
        return SelectionState::Highlighted;
    }
    if (selected_) {
        return SelectionState::Selected;
    }
    return SelectionState::Normal;
}

void Selectable::ApplyTint(bool instant) {
    Graphic* graphic = targetGraphic.Get();
    if (!graphic) {
        return;
    }
    if (transition != Transition::ColorTint) {
        // White leaves the graphic's colour as it is when multiplied, so a tint left from
        // ColorTint goes away.
        graphic->SetTintColor(Color::White());
        return;
    }
    Color state;
    switch (CurrentState()) {
        case SelectionState::Normal:
            state = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            state = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            state = colors.pressedColor;
            break;
        case SelectionState::Selected:
            state = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            state = colors.disabledColor;
            break;
    }
    float m = colors.colorMultiplier;
    Color target{state.r * m, state.g * m, state.b * m, state.a * m};
    // Also keeps a zero duration away from the division below. Marking the fade as finished makes
    // later calls hold this colour.
    if (instant || colors.fadeDuration <= 0.0f) {
        fadeFrom_ = fadeTo_ = target;
        fadeElapsed_ = colors.fadeDuration;
        graphic->SetTintColor(target);
        return;
    }
    // A new fade starts from the tint on screen, so a state change halfway through another fade
    // does not jump.
    if (!(target == fadeTo_)) {
        fadeFrom_ = graphic->TintColor();
        fadeTo_ = target;
        fadeElapsed_ = 0.0f;
    }
    if (GetWorld()) {
        fadeElapsed_ += GetWorld()->GetTime().unscaledDeltaTime;
    }
    graphic->SetTintColor(Lerp(fadeFrom_, fadeTo_, Clamp01(fadeElapsed_ / colors.fadeDuration)));
}

void Selectable::OnPointerDown(input::PointerEventData&) {
    if (IsInteractable()) {
        pressed_ = true;
    }
}

// Clears the flag without asking IsInteractable, so a control disabled while held does not stay
// pressed.
void Selectable::OnPointerUp(input::PointerEventData&) {
    pressed_ = false;
}

}  // namespace engine::ui

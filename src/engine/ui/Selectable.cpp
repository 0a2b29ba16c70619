/*
 * Tints a graphic after the control's state, by polling: the pointer handlers only set or clear
 * flags, and Update has ApplyTint work out the state and move the fade along. Turning
 * `interactable` off leaves the flags as they are, since CurrentState merely ranks Disabled above
 * them. OnEnable drops hover and press, which may have ended unseen, and snaps to the colour;
 * selection is kept.
 */
#include "engine/ui/Selectable.h"

#include <array>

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

void Selectable::OnEnable() {
    pressed_ = false;
    hovered_ = false;
    ApplyTint(true);
}

void Selectable::Update() {
    ApplyTint(false);
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::InteractableAt(GetNode());
}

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
        // White leaves the graphic's own colour unchanged, as the tint multiplies it.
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
    // The multiplier scales alpha too, so 0.5 also halves the opacity.
    Color target{state.r * m, state.g * m, state.b * m, state.a * m};
    if (instant || colors.fadeDuration <= 0.0f) {
        // Both ends get the target, so the next Update sees no change and starts no fade.
        fadeFrom_ = fadeTo_ = target;
        fadeElapsed_ = colors.fadeDuration;
        graphic->SetTintColor(target);
        return;
    }
    if (!(target == fadeTo_)) {
        // Starting from the tint now showing lets a fade be interrupted without a jump. Halfway
        // from 1 to 0.7843, for example, a release starts the way back from about 0.89.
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

void Selectable::OnPointerUp(input::PointerEventData&) {
    // Not guarded by IsInteractable: a control disabled during a press must still release, or it
    // would show as pressed once enabled again.
    pressed_ = false;
}

}  // namespace engine::ui

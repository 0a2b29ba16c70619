#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class Transition { None, ColorTint };

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1};
    Color selectedColor{0.9608f, 0.9608f, 0.9608f, 1};
    Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

// Base of the controls: `interactable`, and a target graphic whose colour is multiplied by the
// colour of the control's state, fading over `fadeDuration` (unscaled time).
class Selectable : public Component,
                   public input::IPointerDownHandler,
                   public input::IPointerUpHandler,
                   public input::IPointerHoverHandler {
  public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;
    // While pressed the node shrinks to this fraction of its size, springing back on release
    // (1 keeps it still); each way takes PressScaleSeconds of real time.
    float pressScale = 1.0f;
    static constexpr float PressScaleSeconds = 0.08f;

    void VisitSelectableFields(FieldVisitor& v);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Whether a screen point (bottom-left based) lies on the control as it stands at rest, also
    // while a press has shrunk it: a release near its edge still counts.
    bool ContainsAtRest(Vec2 screenPoint) const;

    // Interactable, and every fade group above allows interaction.
    bool IsInteractable() const;
    SelectionState CurrentState() const;
    // The selected state shows while set (a tab that stays chosen).
    void SetSelected(bool selected) { selected_ = selected; }

    void OnPointerDown(input::PointerEventData& e) override;
    void OnPointerUp(input::PointerEventData& e) override;
    void OnPointerEnter(input::PointerEventData&) override { hovered_ = true; }
    void OnPointerExit(input::PointerEventData&) override { hovered_ = false; }

  protected:
    void ApplyTint(bool instant);
    void ApplyPressScale();
    bool pressed_ = false;
    bool hovered_ = false;

  private:
    bool selected_ = false;
    Color fadeFrom_{1, 1, 1, 1};
    Color fadeTo_{1, 1, 1, 1};
    float fadeElapsed_ = 0.0f;
    // How far the press has shrunk the node (1: at rest, its own scale untouched).
    float pressFactor_ = 1.0f;
    Vec3 restScale_{1, 1, 1};
};

}  // namespace engine::ui

/*
 * Sends pointer clicks and clicks from code through one check before raising onClick.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::OnPointerClick(input::PointerEventData&) {
    Click();
}

void Button::Click() {
    if (IsActiveAndEnabled() && IsInteractable()) {
        onClick.Invoke();
    }
}

}  // namespace engine::ui

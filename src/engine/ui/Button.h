#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button final : public Selectable, public input::IPointerClickHandler {
  public:
    Button() { pressScale = 0.94f; }
    const char* TypeName() const override { return "Button"; }
    void VisitFields(FieldVisitor& v) override {
        VisitSelectableFields(v);
        v.Field("pressScale", pressScale);
    }

    Event<> onClick;

    void OnPointerClick(input::PointerEventData& e) override;
    // A click from code, with the same rules as a tap.
    void Click();
};

}  // namespace engine::ui

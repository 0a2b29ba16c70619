#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Toggle;

// Single choice among its toggles: turning one on turns the others off. Without
// `allowSwitchOff`, the one that is on cannot be turned off by a tap.
class ToggleGroup final : public Component {
  public:
    const char* TypeName() const override { return "ToggleGroup"; }
    void VisitFields(FieldVisitor& v) override { v.Field("allowSwitchOff", allowSwitchOff); }
    void Start() override { EnsureValidState(); }

    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other toggle off (notifying their listeners).
    void NotifyToggleOn(Toggle* toggle, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    // Without switch-off, exactly one toggle ends up on (the first, when none is).
    void EnsureValidState();

  private:
    std::vector<Ref<Toggle>> toggles_;
};

enum class ToggleTransition { None, Fade };

class Toggle final : public Selectable, public input::IPointerClickHandler {
  public:
    Toggle() { pressScale = 0.94f; }
    const char* TypeName() const override { return "Toggle"; }
    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The checkmark, shown while on.
    Ref<Graphic> graphic;
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    Event<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* Group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(input::PointerEventData& e) override;

  private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = true;
    Ref<ToggleGroup> group_;
    Ref<ToggleGroup> registeredWith_;
};

}  // namespace engine::ui

/*
 * Keeps each toggle's on state in step with its checkmark and its group. Every switch goes through
 * Toggle::Set, which asks the group whether turning off is allowed, turns the others off when
 * turning on, and then tells listeners. A toggle is in its group's list only while enabled: group_
 * is the group it is assigned to, registeredWith_ the one whose list it joined.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <array>

#include "engine/core/Node.h"

namespace engine::ui {

namespace {
constexpr std::array<const char*, 2> kTransitions = {"None", "Fade"};
}

// --- ToggleGroup ---

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) {
        toggles_.emplace_back(toggle);
    }
}

// Drops references to destroyed toggles on the same pass.
void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    for (const Ref<Toggle>& ref : toggles_) {
        Toggle* other = ref.Get();
        if (other && other != toggle && other->isOn_) {
            other->Set(false, notify);
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [](const Ref<Toggle>& t) { return t && t->isOn_; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : toggles_) {
        if (t && t->isOn_) {
            out.push_back(t.Get());
        }
    }
    return out;
}

// Lifts the switch-off rule for the loop, as Set would otherwise refuse to turn off the last one
// on.
void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool old = allowSwitchOff;
    allowSwitchOff = true;
    // Walks a copy, because listeners run inside Set and may add or remove toggles.
    for (const Ref<Toggle>& t : std::vector<Ref<Toggle>>(toggles_)) {
        if (t) {
            t->Set(false, notify);
        }
    }
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
        toggles_.front()->Set(true, true);
    }
    // Several on: the earliest registered stays on, even when switch-off is allowed.
    auto on = ActiveToggles();
    if (on.size() > 1) {
        NotifyToggleOn(on.front(), true);
    }
}

// --- Toggle ---

void Toggle::VisitFields(FieldVisitor& v) {
    VisitSelectableFields(v);
    v.Field("isOn", isOn_);
    v.Field("pressScale", pressScale);
    VisitEnum(v, "toggleTransition", toggleTransition, kTransitions);
    v.RefField("graphic", graphic, &PickRef<Graphic>);
    v.RefField("group", group_, &PickRef<ToggleGroup>);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) {
        g->RegisterToggle(this);
        registeredWith_ = g;
        if (isOn_) {
            // Silent, so enabling a screen fires no change events; of several toggles that are on,
            // the last enabled wins.
            g->NotifyToggleOn(this, false);
        }
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = registeredWith_.Get()) {
        g->UnregisterToggle(this);
    }
    registeredWith_ = nullptr;
}

void Toggle::Update() {
    Selectable::Update();
    // Repeated each frame because VisitFields exposes isOn_ directly, and a value written there
    // bypasses Set.
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = registeredWith_.Get()) {
        old->UnregisterToggle(this);
        registeredWith_ = nullptr;
    }
    group_ = group;
    if (group && IsActiveAndEnabled()) {
        group->RegisterToggle(this);
        registeredWith_ = group;
        if (isOn_) {
            group->NotifyToggleOn(this);
        }
    }
}

// Does nothing when the state is unchanged, so listeners hear real changes only. A toggle that is
// not registered has no group to hold it on.
void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) {
        return;
    }
    ToggleGroup* g = registeredWith_.Get();
    if (!on && g && !g->allowSwitchOff && g->IsActiveAndEnabled()) {
        // The chosen one of a single-choice group stays on until another is chosen.
        bool othersOn = false;
        for (Toggle* t : g->ActiveToggles()) {
            othersOn = othersOn || t != this;
        }
        if (!othersOn) {
            return;
        }
    }
    // Must come before the group call: each other toggle may turn off only if it sees another one
    // on. With notify, their listeners therefore hear "off" before this one's hear "on".
    isOn_ = on;
    if (on && g) {
        g->NotifyToggleOn(this, notify);
    }
    ShowGraphic();
    if (notify) {
        onValueChanged.Invoke(isOn_);
    }
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) {
        g->SetDrawAlpha(isOn_ ? 1.0f : 0.0f);
    }
}

void Toggle::OnPointerClick(input::PointerEventData&) {
    if (IsActiveAndEnabled() && IsInteractable()) {
        // Tapping the chosen toggle of a group without switch-off ends in Set's early return.
        SetIsOn(!isOn_);
    }
}

}  // namespace engine::ui

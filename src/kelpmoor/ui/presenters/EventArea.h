#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/views/EventPanelView.h"

namespace engine::ui {
class CanvasGroup;
class Text;
}  // namespace engine::ui

namespace kelpmoor::ui::presenters {

// The pending event in its panel: shown while the runtime has one; an option chosen by touch
// resolves it. What the choice did to HP is told beside the survivor ("HP-5"), since the panel
// closes with the choice and the tip only says the event was settled.
class EventArea {
  public:
    static constexpr const char* HpChangeName = "EventHpChange";
    static constexpr float HpChangeSeconds = 2.0f;

    explicit EventArea(HudContext& hud) : hud_(hud) {}

    void CacheEventPanel();
    void RefreshEventPanel();
    views::EventPanelView* View() const { return eventPanelView_.Get(); }
    // Shows `change` (HP after the choice minus before) beside the survivor's head, rising and
    // fading; 0 shows nothing.
    void ShowHpChange(int32_t change);
    engine::Node* HpChange() const { return hpChange_.Get(); }

  private:
    engine::Node* EnsureHpChange();
    void RefreshHpChange();

    HudContext& hud_;
    engine::Ref<views::EventPanelView> eventPanelView_;
    bool warnedEventPanel_ = false;
    engine::Ref<engine::Node> hpChange_;
    engine::Ref<engine::ui::Text> hpChangeText_;
    engine::Ref<engine::ui::CanvasGroup> hpChangeGroup_;
    engine::Vec2 hpChangeBase_;
    float hpChangeTimer_ = 0.0f;
};

}  // namespace kelpmoor::ui::presenters

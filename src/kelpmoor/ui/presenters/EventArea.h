#pragma once

#include "engine/core/Object.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/views/EventPanelView.h"

namespace kelpmoor::ui::presenters {

// The pending event in its panel: shown while the runtime has one; an option chosen by touch
// resolves it.
class EventArea {
  public:
    explicit EventArea(HudContext& hud) : hud_(hud) {}

    void CacheEventPanel();
    void RefreshEventPanel();
    views::EventPanelView* View() const { return eventPanelView_.Get(); }

  private:
    HudContext& hud_;
    engine::Ref<views::EventPanelView> eventPanelView_;
    bool warnedEventPanel_ = false;
};

}  // namespace kelpmoor::ui::presenters

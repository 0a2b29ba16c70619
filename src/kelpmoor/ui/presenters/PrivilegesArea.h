#pragma once

#include <string>

#include "engine/core/Object.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/views/PrivilegePanelView.h"

namespace kelpmoor::ui::presenters {

// The privilege panel: opened from its button, refreshed every frame while open, scrolled to the
// top each time it opens. An unlocked privilege is activated after a watched video; only one
// privilege video is pending at a time.
class PrivilegesArea {
  public:
    explicit PrivilegesArea(HudContext& hud) : hud_(hud) {}

    void FindPrivilegePanel();
    void OpenPrivilegePanel();
    void RefreshPrivilegePanel();
    views::PrivilegePanelView* View() const { return privilegePanelView_.Get(); }
    bool IsVisible() const { return privilegePanelVisible_; }
    bool IsAdRequestInFlight() const { return privilegeAdRequestInFlight_; }

  private:
    void HandlePrivilegeActivation(const data::PrivilegeDefinition& privilege);

    HudContext& hud_;
    engine::Ref<views::PrivilegePanelView> privilegePanelView_;
    bool privilegePanelVisible_ = false;
    bool privilegeAdRequestInFlight_ = false;
    bool privilegePanelNeedsScrollReset_ = false;
    std::string pendingPrivilegeId_;
    bool warnedPrivilegePanel_ = false;
};

}  // namespace kelpmoor::ui::presenters

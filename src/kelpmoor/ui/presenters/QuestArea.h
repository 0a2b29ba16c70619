#pragma once

#include "engine/core/Object.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/presenters/MainHudWidgets.h"

namespace kelpmoor::ui::presenters {

// The quest box: the current quest, its requirement, its reward and the claim button, which is
// coloured and tappable only when the quest can be claimed.
class QuestArea {
  public:
    explicit QuestArea(HudContext& hud) : hud_(hud) {}

    void CacheQuestPanel();
    void WireClaimButton();
    void RefreshQuestPanel();

  private:
    void HandleQuestClaim();

    HudContext& hud_;
    TextWidget questPanelTitleText_;
    TextWidget questPanelBodyText_;
    TextWidget questPanelRewardText_;
    Ref<engine::ui::Button> questPanelClaimButton_;
    TextWidget questPanelClaimButtonText_;
};

}  // namespace kelpmoor::ui::presenters

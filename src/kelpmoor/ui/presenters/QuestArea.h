#pragma once

#include "engine/core/Object.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/presenters/MainHudWidgets.h"

namespace kelpmoor::ui::presenters {

// The quest box: the current quest, its requirement, its reward and the claim button, which is
// coloured and tappable only when the quest can be claimed; its progress as a count and a bar,
// always in sight; a tap on the box goes to the function the quest is worked in ("前往"), or
// claims it when it is ready.
class QuestArea {
  public:
    explicit QuestArea(HudContext& hud) : hud_(hud) {}

    void CacheQuestPanel();
    void WireClaimButton();
    void RefreshQuestPanel();

  private:
    void HandleQuestClaim();
    void HandleQuestBoxTapped();

    HudContext& hud_;
    TextWidget questPanelTitleText_;
    TextWidget questPanelBodyText_;
    TextWidget questPanelRewardText_;
    Ref<engine::ui::Button> questPanelClaimButton_;
    TextWidget questPanelClaimButtonText_;
    Ref<engine::ui::Button> questBoxButton_;
    TextWidget questProgressText_;
    TextWidget questGoText_;
    Ref<engine::ui::Image> questProgressFill_;
    // Marks a quest waiting for its claim.
    Ref<engine::Node> questBadge_;
};

}  // namespace kelpmoor::ui::presenters

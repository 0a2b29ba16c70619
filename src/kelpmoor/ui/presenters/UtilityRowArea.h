#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/presenters/MainHudWidgets.h"

namespace kelpmoor::ui::presenters {

// The utility row (achievement, privilege, explore, leaderboard, log, settings), the energy
// button's caption and the hidden debug damage button. Its taps open the other areas' panels.
class UtilityRowArea {
  public:
    explicit UtilityRowArea(HudContext& hud) : hud_(hud) {}

    void CacheUtilityButtons();
    void WirePrivilegeButton();
    void WireDamageButton();
    void RefreshUtilityButtons();

  private:
    void HandleLogClicked();
    void HandleLeaderboardClicked();
    void HandleDebugDamage();

    void RefreshAchievementBadge();

    HudContext& hud_;
    Ref<engine::Node> specialButtonsRoot_;
    // Shown while an achievement unlocked since the HUD was bound has not been seen in its
    // panel; the count of unlocked achievements the player has seen (-1: not counted yet).
    Ref<engine::Node> achievementBadge_;
    int32_t seenAchievements_ = -1;
    Ref<engine::ui::Button> rewardButton_;
    Ref<engine::ui::Button> achievementButton_;
    Ref<engine::ui::Button> privilegeButton_;
    Ref<engine::ui::Button> exploreButton_;
    Ref<engine::ui::Button> leaderboardButton_;
    Ref<engine::ui::Button> logButton_;
    Ref<engine::ui::Button> settingsButton_;
    Ref<engine::ui::Button> damageButton_;
    TextWidget rewardText_;
    TextWidget achievementText_;
    TextWidget exploreText_;
    TextWidget leaderboardText_;
    TextWidget logText_;
    TextWidget settingsText_;
};

}  // namespace kelpmoor::ui::presenters

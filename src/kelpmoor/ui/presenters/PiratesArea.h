#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/presenters/MainHudWidgets.h"

namespace kelpmoor::ui::presenters {

// The pirate status chip (countdown, defence, next strength) and the battle result panel, which
// the sea scene may hold back while the ship sails in.
class PiratesArea {
  public:
    explicit PiratesArea(HudContext& hud) : hud_(hud) {}

    void CachePirateWidgets();
    void WireButtons();
    void RefreshPirateStatusChip();
    void RefreshPiratePanel();

    // The sea scene calls these every frame of the ship's approach and after it, so a repeated
    // hold of the wave already held (revealed or not) changes nothing.
    void HoldResult(int32_t wave);
    void RevealResult(int32_t wave);

    // A wave is resolved while the ship is still far out: its loot (gains without a source),
    // its feedback and the achievements it unlocks come at once, as does whatever else the
    // same update raises after it (the day's summary), and so does a reversal's. They are kept
    // here, in the order they came, and handed to the messages once the panel that shows the
    // result is closed. True when the notice was kept.
    bool HoldBattleGain(const runtime::systems::ResourceGainNotice& notice);
    bool HoldBattleFeedback(const std::string& message);
    bool HoldBattleAchievement(const data::AchievementDefinition& achievement);
    size_t HeldBattleGainCount() const;
    size_t HeldBattleNoticeCount() const { return held_.size(); }

    const PiratePanelWidget& Panel() const { return piratePanelWidget_; }
    const PirateStatusWidget& Status() const { return pirateStatus_; }
    int32_t HeldResultWave() const { return heldPirateResultWave_; }
    bool HeldResultRevealed() const { return heldPirateResultRevealed_; }

  private:
    void CachePirateResourceChips(PiratePanelWidget& widget, engine::Node* reward);
    void RefreshPirateResourceChips(const runtime::state::PirateBattleResultState& result);
    void HandlePirateReverse();
    void HandlePirateConfirm();
    void ReleaseBattleNotices();
    // Whether what is raised now belongs to a wave being resolved or reversed.
    bool HoldingBattle();

    HudContext& hud_;
    int32_t heldPirateResultWave_ = -1;
    bool heldPirateResultRevealed_ = true;
    Ref<engine::Node> piratePanel_;
    PirateStatusWidget pirateStatus_;
    Ref<engine::Node> pirateStatusRoot_;
    PiratePanelWidget piratePanelWidget_;
    bool pirateReverseRequestInFlight_ = false;
    std::string pirateResourceScrollKey_;
    using HeldNotice = std::variant<runtime::systems::ResourceGainNotice, std::string,
                                    data::AchievementDefinition>;
    std::vector<HeldNotice> held_;
    bool reversing_ = false;
    // From a wave's resolution to the end of the update that resolved it (the next refresh).
    bool resolvingUpdate_ = false;
};

}  // namespace kelpmoor::ui::presenters

#pragma once

#include <cstdint>
#include <string>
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

    // The loot of a battle comes as gains the moment the wave is resolved, while the ship is
    // still far out. Those gains (and a reversal's) are kept here and handed to the messages
    // once the panel that shows them is closed, so they fly to their chips only then. True when
    // `notice` was kept.
    bool HoldBattleGain(const runtime::systems::ResourceGainNotice& notice);
    size_t HeldBattleGainCount() const { return heldGains_.size(); }

    const PiratePanelWidget& Panel() const { return piratePanelWidget_; }
    const PirateStatusWidget& Status() const { return pirateStatus_; }
    int32_t HeldResultWave() const { return heldPirateResultWave_; }
    bool HeldResultRevealed() const { return heldPirateResultRevealed_; }

  private:
    void CachePirateResourceChips(PiratePanelWidget& widget, engine::Node* reward);
    void RefreshPirateResourceChips(const runtime::state::PirateBattleResultState& result);
    void HandlePirateReverse();
    void HandlePirateConfirm();
    void ReleaseBattleGains();

    HudContext& hud_;
    int32_t heldPirateResultWave_ = -1;
    bool heldPirateResultRevealed_ = true;
    Ref<engine::Node> piratePanel_;
    PirateStatusWidget pirateStatus_;
    Ref<engine::Node> pirateStatusRoot_;
    PiratePanelWidget piratePanelWidget_;
    bool pirateReverseRequestInFlight_ = false;
    std::string pirateResourceScrollKey_;
    std::vector<runtime::systems::ResourceGainNotice> heldGains_;
    bool reversing_ = false;
};

}  // namespace kelpmoor::ui::presenters

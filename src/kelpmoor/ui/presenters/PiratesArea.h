#pragma once

#include <cstdint>
#include <string>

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

    const PiratePanelWidget& Panel() const { return piratePanelWidget_; }
    const PirateStatusWidget& Status() const { return pirateStatus_; }
    int32_t HeldResultWave() const { return heldPirateResultWave_; }
    bool HeldResultRevealed() const { return heldPirateResultRevealed_; }

  private:
    void CachePirateResourceChips(PiratePanelWidget& widget, engine::Node* reward);
    void RefreshPirateResourceChips(const runtime::state::PirateBattleResultState& result);
    void HandlePirateReverse();
    void HandlePirateConfirm();

    HudContext& hud_;
    int32_t heldPirateResultWave_ = -1;
    bool heldPirateResultRevealed_ = true;
    Ref<engine::Node> piratePanel_;
    PirateStatusWidget pirateStatus_;
    Ref<engine::Node> pirateStatusRoot_;
    PiratePanelWidget piratePanelWidget_;
    bool pirateReverseRequestInFlight_ = false;
    std::string pirateResourceScrollKey_;
};

}  // namespace kelpmoor::ui::presenters

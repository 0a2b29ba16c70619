#pragma once

#include <cstdint>
#include <string>

#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/presenters/MainHudWidgets.h"

namespace kelpmoor::ui::presenters {

// The energy buff panel, opened from the energy button: three buffs, each bought with a video,
// with their time left and the shared multiplier.
class EnergyArea {
  public:
    explicit EnergyArea(HudContext& hud) : hud_(hud) {}

    // "x2", "x2.3": 2.0 + 0.1 per shared buff video, at most one decimal.
    static std::string FormatEnergyMultiplier(int32_t sharedAdCount);

    // Closed, with no video pending (every bind).
    void ResetRequests();
    // Finds or copies in the panel, hides it and wires its buttons.
    void WireEnergyPanel();
    void ToggleEnergyPanel();
    void RefreshEnergyPanel();
    void RequestEnergyReward(EnergyRewardType type);

    const EnergyPanelWidget& Panel() const { return energyPanel_; }
    bool IsVisible() const { return energyPanelVisible_; }
    bool IsRewardRequestInFlight() const { return energyRewardRequestInFlight_; }

  private:
    void EnsureEnergyPanel();
    void BindEnergyPanel();
    void RefreshEnergyCard(const EnergyPanelCardWidget& card, int64_t remainingSeconds,
                           int32_t sharedAdCount, bool showMultiplier) const;

    HudContext& hud_;
    EnergyPanelWidget energyPanel_;
    bool energyPanelVisible_ = false;
    bool energyRewardRequestInFlight_ = false;
};

}  // namespace kelpmoor::ui::presenters

// The energy panel: three cards, one per timed buff, each started for half an hour by a
// rewarded video. One flag covers all three cards, so only one buff video is ever pending.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/EnergyArea.h"
#include "kelpmoor/ui/presenters/UtilityRowArea.h"

namespace kelpmoor::ui::presenters {

namespace {

constexpr int64_t kBuffSeconds = 1800;

// Tries the roots in order, testing a root's own name before the nodes below it. FindBelow gives
// one node per root, so when that node is inactive the search moves on to the next root. Null
// means no active match was found.
engine::Node* FindActiveInScenes(engine::World& world, const char* name) {
    for (engine::Node* root : world.Roots()) {
        if (root->Name() == name && root->ActiveInHierarchy()) {
            return root;
        }
        engine::Node* found = engine::ui::FindBelow(root, name);
        if (found && found->ActiveInHierarchy()) {
            return found;
        }
    }
    return nullptr;
}

// If the named node is missing, the card comes back with an empty root, and RefreshEnergyCard
// takes that as the sign to skip it.
EnergyPanelCardWidget CacheCard(engine::Node* panel, const char* name) {
    EnergyPanelCardWidget card;
    engine::Node* root = engine::ui::FindWidget(panel, name);
    if (!root) {
        return card;
    }
    card.root = root;
    card.title.text = engine::ui::FindWidgetComponent<engine::ui::Text>(root, "cardText_0");
    card.status.text = engine::ui::FindWidgetComponent<engine::ui::Text>(root, "statusText");
    card.timeStatus.text =
        engine::ui::FindWidgetComponent<engine::ui::Text>(root, "timeStatusText");
    card.multiplier.text =
        engine::ui::FindWidgetComponent<engine::ui::Text>(root, "multiplierText");
    card.adButton = engine::ui::EnsureTintButton(engine::ui::FindWidget(root, "adsBottom"));
    return card;
}

}  // namespace

std::string EnergyArea::FormatEnergyMultiplier(int32_t sharedAdCount) {
    // A negative count is treated as 0, so the value never falls below 2.0. Three videos give 2.3
    // and "x2.3"; ten give 3.0, which is printed as "3.0" and cut to "x3".
    const double value = 2.0 + 0.1 * static_cast<double>(std::max(sharedAdCount, 0));
    // One decimal at most; "x2.0" drops its zero.
    std::string text = fmt::format("{:.1f}", value);
    // The length test comes first because size() is unsigned: on a shorter string, size() - 2
    // could wrap round to a huge position.
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) {
        text.resize(text.size() - 2);
    }
    return "x" + text;
}

// Does nothing once a root is cached. Otherwise it looks from near to far: direct children of the
// HUD root, nodes deeper below it, active nodes anywhere in the world, and last a new copy from
// the prefab resource. The first hit wins. If all fail, nothing is cached and the next call
// searches again.
void EnergyArea::EnsureEnergyPanel() {
    if (energyPanel_.root) {
        return;
    }
    engine::Node* root = hud_.Root();
    engine::Node* panel = engine::ui::FindChild(root, "energyPanel");
    if (!panel) {
        panel = engine::ui::FindChild(root, "HUD_energyPanel");
    }
    if (!panel) {
        panel = engine::ui::FindBelow(root, "energyPanel");
    }
    if (!panel) {
        panel = engine::ui::FindBelow(root, "HUD_energyPanel");
    }
    if (!panel) {
        // Outside the HUD only an active node is accepted, while the lookups under the HUD root
        // above take their match without testing whether it is active.
        panel = FindActiveInScenes(*hud_.World(), "energyPanel");
    }
    if (!panel) {
        panel = FindActiveInScenes(*hud_.World(), "HUD_energyPanel");
    }
    if (!panel && engine::Resources::FindFile(MainHudTables::EnergyPanelPath, {".json"})) {
        panel = engine::prefab::InstantiateResource(*hud_.World(), MainHudTables::EnergyPanelPath,
                                                    root);
        if (panel) {
            panel->SetName("energyPanel");
            hud_.ApplyUiFont(*panel);
        }
    }
    if (!panel) {
        return;
    }
    // Stored before BindEnergyPanel runs, because that method reads the widgets from energyPanel_.
    // The cached root also makes later calls return early, so the click handlers are not bound
    // again on every refresh.
    energyPanel_.root = panel;
    energyPanel_.closeButton =
        engine::ui::EnsureTintButton(engine::ui::FindWidget(panel, "closeButton"));
    energyPanel_.autoWorkCard = CacheCard(panel, "adsCard_0");
    energyPanel_.outputCard = CacheCard(panel, "adsCard_1");
    energyPanel_.expCard = CacheCard(panel, "adsCard_2");
    BindEnergyPanel();
}

void EnergyArea::BindEnergyPanel() {
    engine::ui::BindClick(energyPanel_.closeButton.Get(), [this] {
        // The flag has to change along with the node: RefreshEnergyPanel sets the node from the
        // flag, so hiding only the node would be undone by the next refresh.
        energyPanelVisible_ = false;
        if (engine::Node* panel = energyPanel_.root.Get()) {
            panel->SetActive(false);
        }
    });
    engine::ui::BindClick(energyPanel_.autoWorkCard.adButton.Get(),
                          [this] { RequestEnergyReward(EnergyRewardType::AutoWork); });
    engine::ui::BindClick(energyPanel_.outputCard.adButton.Get(),
                          [this] { RequestEnergyReward(EnergyRewardType::Output); });
    engine::ui::BindClick(energyPanel_.expCard.adButton.Get(),
                          [this] { RequestEnergyReward(EnergyRewardType::Exp); });
}

void EnergyArea::ToggleEnergyPanel() {
    if (!hud_.gameplay) {
        return;
    }
    EnsureEnergyPanel();
    energyPanelVisible_ = !energyPanelVisible_;
    if (engine::Node* panel = energyPanel_.root.Get()) {
        panel->SetActive(energyPanelVisible_);
        if (energyPanelVisible_) {
            panel->SetAsLastSibling();
        }
    }
    RefreshEnergyPanel();
}

void EnergyArea::RefreshEnergyPanel() {
    EnsureEnergyPanel();
    engine::Node* panel = energyPanel_.root.Get();
    if (!panel || !hud_.gameplay) {
        return;
    }
    // The flag decides visibility, and the node is switched only when it disagrees. The texts
    // below are written even while the panel is hidden.
    if (panel->ActiveSelf() != energyPanelVisible_) {
        panel->SetActive(energyPanelVisible_);
    }
    energyPanel_.autoWorkCard.title.SetText("自动工作");
    energyPanel_.outputCard.title.SetText("产出增益");
    energyPanel_.expCard.title.SetText("经验增益");
    // Read once for all cards, so the output and experience cards show the same multiplier. The
    // auto-work card is given the count too, but passes false and shows none.
    const int32_t shared = hud_.gameplay->GetSharedEnergyBuffAdCount();
    RefreshEnergyCard(energyPanel_.autoWorkCard, hud_.gameplay->GetAutoWorkRemainingSeconds(),
                      shared, false);
    RefreshEnergyCard(energyPanel_.outputCard, hud_.gameplay->GetOutputBuffRemainingSeconds(),
                      shared, true);
    RefreshEnergyCard(energyPanel_.expCard, hud_.gameplay->GetExpBuffRemainingSeconds(), shared,
                      true);
}

void EnergyArea::RefreshEnergyCard(const EnergyPanelCardWidget& card, int64_t remainingSeconds,
                                   int32_t sharedAdCount, bool showMultiplier) const {
    if (!card.root) {
        return;
    }
    // Zero or fewer seconds left counts as not running: the time label is then hidden and its text
    // emptied.
    const bool running = remainingSeconds > 0;
    card.status.SetText(running ? "状态：已激活" : "状态：未激活");
    card.timeStatus.SetVisible(running);
    card.timeStatus.SetText(
        running ? "剩余时间：" +
                      runtime::systems::GameplayRuntime::FormatEnergyBuffDuration(remainingSeconds)
                : "");
    // Depends on the kind of card and not on whether its buff is running, so an inactive output
    // card still shows the current multiplier.
    card.multiplier.SetText(showMultiplier ? "当前倍率：" + FormatEnergyMultiplier(sharedAdCount)
                                           : "");
    if (auto* button = card.adButton.Get()) {
        // A buff that is already running does not lock its button; only a pending video does, and
        // then on every card refreshed here.
        button->interactable = !energyRewardRequestInFlight_;
    }
}

void EnergyArea::RequestEnergyReward(EnergyRewardType type) {
    if (!hud_.gameplay || energyRewardRequestInFlight_) {
        return;
    }
    // Set before the refreshes, since RefreshEnergyCard reads it to lock the buttons. It must also
    // come before the video is requested: if the callback ran inside ShowRewardedAd, setting the
    // flag afterwards would leave it on.
    energyRewardRequestInFlight_ = true;
    RefreshEnergyPanel();
    hud_.utilityRow->RefreshUtilityButtons();
    hud_.ShowRewardedAd(runtime::services::RewardAdPlacement::EnergyBuff, [this, type](bool ok) {
        // Cleared ahead of the early return, so the request does not stay pending when the game
        // has gone by the time the video ends.
        energyRewardRequestInFlight_ = false;
        if (!hud_.gameplay) {
            return;
        }
        if (ok) {
            switch (type) {
                case EnergyRewardType::Exp:
                    hud_.gameplay->ActivateExpBuffSeconds(kBuffSeconds);
                    break;
                case EnergyRewardType::Output:
                    hud_.gameplay->ActivateOutputBuffSeconds(kBuffSeconds);
                    break;
                case EnergyRewardType::AutoWork:
                    hud_.gameplay->ActivateAutoWorkBuffSeconds(kBuffSeconds);
                    break;
            }
            hud_.Refresh();
            return;
        }
        hud_.Feedback(hud_.AdBlockMessage("广告未完成，能量UP未生效。"));
        // No buff was started on this path, so it redraws just the two areas that were redrawn
        // when the request began, now with the flag cleared.
        RefreshEnergyPanel();
        hud_.utilityRow->RefreshUtilityButtons();
    });
}

void EnergyArea::ResetRequests() {
    // Only the flags change here; the node itself is hidden by WireEnergyPanel or by the next
    // RefreshEnergyPanel.
    energyPanelVisible_ = false;
    energyRewardRequestInFlight_ = false;
}

void EnergyArea::WireEnergyPanel() {
    EnsureEnergyPanel();
    if (engine::Node* panel = energyPanel_.root.Get()) {
        // Hides the node without touching energyPanelVisible_. The flag must already be false, as
        // ResetRequests leaves it, or the next refresh would show the panel again.
        panel->SetActive(false);
    }
}

}  // namespace kelpmoor::ui::presenters

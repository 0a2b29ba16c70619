// The energy panel: three cards, one per timed buff, each started for half an hour by a
// rewarded video. One flag covers all three cards, so only one buff video is ever pending.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"

namespace kelpmoor::ui::presenters {

namespace {

constexpr int64_t kBuffSeconds = 1800;

// Tests each root and then the first match below it. If that match is inactive, the search moves
// on to the next root. Returns null when no active node has the name.
engine::Node* FindActiveInScenes(engine::World& world, const char* name) {
    for (engine::Node* root : world.Roots()) {
        if (root->Name() == name && root->ActiveInHierarchy()) {
            return root;
        }
        engine::Node* found = MainHudPresenter::FindDescendantBreadthFirst(root, name);
        if (found && found->ActiveInHierarchy()) {
            return found;
        }
    }
    return nullptr;
}

// A missing card comes back with an empty root, which RefreshEnergyCard takes as the sign to skip
// it.
EnergyPanelCardWidget CacheCard(engine::Node* panel, const char* name) {
    EnergyPanelCardWidget card;
    engine::Node* root = MainHudPresenter::FindWidget(panel, name);
    if (!root) {
        return card;
    }
    card.root = root;
    card.title.text = MainHudPresenter::FindWidgetComponent<engine::ui::Text>(root, "cardText_0");
    card.status.text = MainHudPresenter::FindWidgetComponent<engine::ui::Text>(root, "statusText");
    card.timeStatus.text =
        MainHudPresenter::FindWidgetComponent<engine::ui::Text>(root, "timeStatusText");
    card.multiplier.text =
        MainHudPresenter::FindWidgetComponent<engine::ui::Text>(root, "multiplierText");
    card.adButton = MainHudPresenter::EnsureButton(MainHudPresenter::FindWidget(root, "adsBottom"));
    return card;
}

}  // namespace

// Each shared ad adds 0.1 to a base of 2, and a negative count is treated as 0. A count of 3 gives
// 2.3 and "x2.3"; a count of 10 gives "3.0", which is cut to "x3". No upper limit is applied here.
std::string MainHudPresenter::FormatEnergyMultiplier(int32_t sharedAdCount) {
    const double value = 2.0 + 0.1 * static_cast<double>(std::max(sharedAdCount, 0));
    // One decimal at most; "x2.0" drops its zero.
    std::string text = fmt::format("{:.1f}", value);
    // The length test keeps size() - 2 from wrapping around and leaves at least one digit.
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) {
        text.resize(text.size() - 2);
    }
    return "x" + text;
}

void MainHudPresenter::EnsureEnergyPanel() {
    // RefreshEnergyPanel calls this each time, so a cached panel must return early. As long as
    // none is found, every call searches again.
    if (energyPanel_.root) {
        return;
    }
    engine::Node* root = GetNode();
    // The search widens step by step: direct children, then all descendants, then active nodes
    // under any root of the world, trying both names at each step. The asset is instantiated only
    // when all of these fail.
    engine::Node* panel = FindChild(root, "energyPanel");
    if (!panel) {
        panel = FindChild(root, "HUD_energyPanel");
    }
    if (!panel) {
        panel = FindDescendantBreadthFirst(root, "energyPanel");
    }
    if (!panel) {
        panel = FindDescendantBreadthFirst(root, "HUD_energyPanel");
    }
    if (!panel) {
        panel = FindActiveInScenes(*GetWorld(), "energyPanel");
    }
    if (!panel) {
        panel = FindActiveInScenes(*GetWorld(), "HUD_energyPanel");
    }
    if (!panel && engine::Resources::FindFile(EnergyPanelPath, {".json"})) {
        panel = engine::prefab::InstantiateResource(*GetWorld(), EnergyPanelPath, root);
        if (panel) {
            // The copy takes the first of the two names that the lookups above use.
            panel->SetName("energyPanel");
            ApplyUiFont(*panel);
        }
    }
    if (!panel) {
        return;
    }
    energyPanel_.root = panel;
    energyPanel_.closeButton = EnsureButton(FindWidget(panel, "closeButton"));
    energyPanel_.autoWorkCard = CacheCard(panel, "adsCard_0");
    energyPanel_.outputCard = CacheCard(panel, "adsCard_1");
    energyPanel_.expCard = CacheCard(panel, "adsCard_2");
    // Handlers are attached only when the panel is first cached, since the early return above
    // skips this on later calls.
    BindEnergyPanel();
}

void MainHudPresenter::BindEnergyPanel() {
    BindButton(energyPanel_.closeButton.Get(), [this] {
        // The flag has to change along with the node: if it stayed true, the next
        // RefreshEnergyPanel would activate the panel again.
        energyPanelVisible_ = false;
        if (engine::Node* panel = energyPanel_.root.Get()) {
            panel->SetActive(false);
        }
    });
    BindButton(energyPanel_.autoWorkCard.adButton.Get(),
               [this] { RequestEnergyReward(EnergyRewardType::AutoWork); });
    BindButton(energyPanel_.outputCard.adButton.Get(),
               [this] { RequestEnergyReward(EnergyRewardType::Output); });
    BindButton(energyPanel_.expCard.adButton.Get(),
               [this] { RequestEnergyReward(EnergyRewardType::Exp); });
}

void MainHudPresenter::ToggleEnergyPanel() {
    if (!gameplay_) {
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

void MainHudPresenter::RefreshEnergyPanel() {
    EnsureEnergyPanel();
    engine::Node* panel = energyPanel_.root.Get();
    if (!panel || !gameplay_) {
        return;
    }
    // energyPanelVisible_ decides and the node follows. A panel that was just found or
    // instantiated is brought into line here, so it is hidden while the flag is false.
    if (panel->ActiveSelf() != energyPanelVisible_) {
        panel->SetActive(energyPanelVisible_);
    }
    energyPanel_.autoWorkCard.title.SetText("自动工作");
    energyPanel_.outputCard.title.SetText("产出增益");
    energyPanel_.expCard.title.SetText("经验增益");
    // One ad count serves all the buffs, so the output and experience cards show the same
    // multiplier: with a count of 3, both read x2.3. The auto-work card shows none.
    const int32_t shared = gameplay_->GetSharedEnergyBuffAdCount();
    RefreshEnergyCard(energyPanel_.autoWorkCard, gameplay_->GetAutoWorkRemainingSeconds(), shared,
                      false);
    RefreshEnergyCard(energyPanel_.outputCard, gameplay_->GetOutputBuffRemainingSeconds(), shared,
                      true);
    RefreshEnergyCard(energyPanel_.expCard, gameplay_->GetExpBuffRemainingSeconds(), shared, true);
}

void MainHudPresenter::RefreshEnergyCard(const EnergyPanelCardWidget& card,
                                         int64_t remainingSeconds, int32_t sharedAdCount,
                                         bool showMultiplier) const {
    if (!card.root) {
        return;
    }
    // Zero or less counts as not running, which hides and empties the countdown.
    const bool running = remainingSeconds > 0;
    card.status.SetText(running ? "状态：已激活" : "状态：未激活");
    card.timeStatus.SetVisible(running);
    card.timeStatus.SetText(
        running ? "剩余时间：" + GameplayRuntime::FormatEnergyBuffDuration(remainingSeconds) : "");
    card.multiplier.SetText(showMultiplier ? "当前倍率：" + FormatEnergyMultiplier(sharedAdCount)
                                           : "");
    if (auto* button = card.adButton.Get()) {
        // The flag is shared, so a pending video for one card disables the buttons of all three.
        button->interactable = !energyRewardRequestInFlight_;
    }
}

void MainHudPresenter::RequestEnergyReward(EnergyRewardType type) {
    // The handler guards itself too and does not rely on the buttons being disabled.
    if (!gameplay_ || energyRewardRequestInFlight_) {
        return;
    }
    // Set before ShowRewardedAd, whose callback clears it. Should that callback run inside the
    // call, setting the flag afterwards would leave the cards disabled.
    energyRewardRequestInFlight_ = true;
    RefreshEnergyPanel();
    RefreshUtilityButtons();
    ShowRewardedAd(runtime::services::RewardAdPlacement::EnergyBuff, [this, type](bool ok) {
        // Cleared before any other test, so that success, failure and missing gameplay all allow a
        // new request.
        energyRewardRequestInFlight_ = false;
        if (!gameplay_) {
            return;
        }
        if (ok) {
            // The type captured at the click selects the buff, and each one gets the same 1800
            // seconds.
            switch (type) {
                case EnergyRewardType::Exp:
                    gameplay_->ActivateExpBuffSeconds(kBuffSeconds);
                    break;
                case EnergyRewardType::Output:
                    gameplay_->ActivateOutputBuffSeconds(kBuffSeconds);
                    break;
                case EnergyRewardType::AutoWork:
                    gameplay_->ActivateAutoWorkBuffSeconds(kBuffSeconds);
                    break;
            }
            Refresh();
            return;
        }
        HandleFeedback(ConsumeAdBlockMessage("广告未完成，能量UP未生效。"));
        // The same two refreshes as at the start of the request, now with the flag cleared, so the
        // ad buttons can be pressed again.
        RefreshEnergyPanel();
        RefreshUtilityButtons();
    });
}

}  // namespace kelpmoor::ui::presenters

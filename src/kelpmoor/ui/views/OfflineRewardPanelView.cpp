/*
 * Fills a panel with the rewards of an offline period and forwards taps on its two claim buttons.
 * Refresh first decides whether anything has changed, by comparing the reward's address, a content
 * hash and the request flag with the previous draw. It then writes the texts and binds one tile
 * per reward entry, cloning the template when the pool is too small and hiding tiles it does not
 * need. SetVisible runs Awake if it has not run yet, and clears the remembered state on opening so
 * that the next Refresh draws in full.
 */
#include "kelpmoor/ui/views/OfflineRewardPanelView.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/runtime/save/SaveRepository.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "platform/Log.h"

namespace kelpmoor::ui::views {

namespace {

// Refresh stores this key after a full draw, and Invalidate empties the stored copy, so a mismatch
// alone is enough to force a redraw.
constexpr const char* kModeKey = "offline";

// A hash that is the same on every run and machine (std::hash of a string is neither).
uint32_t TextHash(const std::string& text) {
    uint32_t hash = 0;
    // Reading bytes as unsigned char gives Chinese text the same hash whether plain char is signed
    // or not, and unsigned overflow wraps by definition. "ab" gives 97 * 31 + 98 = 3105.
    for (unsigned char c : text) {
        hash = hash * 31u + c;
    }
    return hash;
}

}  // namespace

// ---------------------------------------------------------------- tile

void OfflineRewardItemView::VisitFields(engine::FieldVisitor& v) {
    v.RefField("resourceIcon", resourceIcon, &engine::PickRef<engine::ui::Image>);
    v.RefField("resourceNameText", resourceNameText, &engine::PickRef<engine::ui::Text>);
    v.RefField("resourceAmountText", resourceAmountText, &engine::PickRef<engine::ui::Text>);
}

void OfflineRewardItemView::Awake() {
    // The sprite is taken once, before Bind can replace it. The flag makes a second Awake
    // harmless, which matters because the panel calls the template's Awake itself.
    if (!defaultTaken_ && resourceIcon) {
        defaultIcon_ = resourceIcon->sprite;
        defaultTaken_ = true;
    }
}

void OfflineRewardItemView::Bind(const std::shared_ptr<engine::Sprite>& icon,
                                 const std::string& resourceName, int32_t amount) {
    SetVisible(true);
    if (resourceIcon) {
        // A null icon leaves the current sprite in place.
        if (icon && resourceIcon->sprite != icon) {
            resourceIcon->sprite = icon;
        }
        resourceIcon->preserveAspect = true;
        resourceIcon->raycastTarget = false;
    }
    if (resourceNameText) {
        resourceNameText->text = resourceName;
        resourceNameText->raycastTarget = false;
    }
    if (resourceAmountText) {
        resourceAmountText->text = fmt::format("+{}", std::max(amount, 0));
        resourceAmountText->raycastTarget = false;
    }
}

void OfflineRewardItemView::SetVisible(bool visible) {
    if (GetNode()->ActiveSelf() != visible) {
        GetNode()->SetActive(visible);
    }
}

// ---------------------------------------------------------------- panel

void OfflineRewardPanelView::VisitFields(engine::FieldVisitor& v) {
    using engine::PickRef;
    v.RefField("offlineRewardTitleText", offlineRewardTitleText, &PickRef<engine::ui::Text>);
    v.RefField("offlineDurationText", offlineDurationText, &PickRef<engine::ui::Text>);
    v.RefField("offlineCapText", offlineCapText, &PickRef<engine::ui::Text>);
    v.RefField("rewardSummaryText", rewardSummaryText, &PickRef<engine::ui::Text>);
    v.RefField("offlineRewardGrid", offlineRewardGrid, &PickRef<engine::Node>);
    v.RefField("offlineRewardItemTemplate", offlineRewardItemTemplate,
               &PickRef<OfflineRewardItemView>);
    v.RefField("tripleRewardButton", tripleRewardButton, &PickRef<engine::ui::Button>);
    v.RefField("tripleRewardButtonText", tripleRewardButtonText, &PickRef<engine::ui::Text>);
    v.RefField("claimRewardButton", claimRewardButton, &PickRef<engine::ui::Button>);
    v.RefField("claimRewardButtonText", claimRewardButtonText, &PickRef<engine::ui::Text>);
}

void OfflineRewardPanelView::Awake() {
    if (initialised_) {
        return;
    }
    initialised_ = true;
    if (offlineRewardItemTemplate) {
        // Called directly so that the template's default icon is recorded before Refresh asks for
        // it, whatever order the components wake in. The template itself then stays hidden and
        // serves only as the source of copies.
        offlineRewardItemTemplate->Awake();
        offlineRewardItemTemplate->SetVisible(false);
    }
    AttachListeners();
}

bool OfflineRewardPanelView::IsConfigured() const {
    // offlineCapText is left out because it is optional; Refresh tests it separately.
    return offlineRewardTitleText && offlineDurationText && rewardSummaryText &&
           offlineRewardGrid && offlineRewardItemTemplate &&
           offlineRewardItemTemplate->IsConfigured() && tripleRewardButton &&
           tripleRewardButtonText && claimRewardButton && claimRewardButtonText;
}

void OfflineRewardPanelView::AttachListeners() {
    engine::Ref<OfflineRewardPanelView> self(this);
    engine::ui::BindClick(claimRewardButton.Get(), [self] {
        if (self && self->claimRequested_) {
            self->claimRequested_();
        }
    });
    engine::ui::BindClick(tripleRewardButton.Get(), [self] {
        if (self && self->tripleClaimRequested_) {
            self->tripleClaimRequested_();
        }
    });
}

void OfflineRewardPanelView::SetClaimHandlers(std::function<void()> claimHandler,
                                              std::function<void()> tripleClaimHandler) {
    claimRequested_ = std::move(claimHandler);
    tripleClaimRequested_ = std::move(tripleClaimHandler);
    AttachListeners();
}

void OfflineRewardPanelView::SetVisible(bool visible) {
    if (!initialised_) {
        Awake();
    }
    engine::Node* node = GetNode();
    // Reordering and invalidating happen only on opening, so repeated calls with true do not cause
    // redraws.
    if (visible && !node->ActiveSelf()) {
        node->SetAsLastSibling();
        Invalidate();
    }
    if (node->ActiveSelf() != visible) {
        node->SetActive(visible);
    }
}

void OfflineRewardPanelView::Invalidate() {
    // Refresh rejects a null reward before comparing, so a null here can never match.
    lastReward_ = nullptr;
    lastModeKey_.clear();
    lastRewardHash_ = 0;
    lastRequestInFlight_ = false;
}

std::string OfflineRewardPanelView::FormatDuration(int32_t seconds) {
    // Leftover seconds are dropped: 7265 gives 7265 / 3600 = 2 hours and 121 % 60 = 1 minute,
    // while 59 gives 0 minutes. Negative input counts as 0.
    const int32_t s = std::max(seconds, 0);
    const int32_t minutes = (s / 60) % 60;
    if (s < 3600) {
        return fmt::format("{}分钟", minutes);
    }
    return fmt::format("{}小时{}分钟", s / 3600, minutes);
}

int32_t OfflineRewardPanelView::Hash(const runtime::state::OfflineRewardState& reward) {
    // Mixes in the entries in order, so swapping two normally changes the result. 60 seconds with
    // 5 of a resource "a" gives 60 * 31 + 97 = 1957, then 1957 * 31 + 5 = 60672.
    uint32_t hash = static_cast<uint32_t>(std::max(reward.elapsedSeconds, 0));
    for (const auto& entry : reward.rewards) {
        hash = hash * 31u + TextHash(entry.resourceId);
        hash = hash * 31u + static_cast<uint32_t>(entry.amount);
    }
    return static_cast<int32_t>(hash);
}

void OfflineRewardPanelView::Refresh(
    const runtime::state::OfflineRewardState* offlineReward,
    const runtime::systems::GameplayRuntime* gameplay,
    const std::map<std::string, std::shared_ptr<engine::Sprite>>& resourceIcons,
    bool requestInFlight) {
    if (!gameplay || !offlineReward || !IsConfigured()) {
        return;
    }
    const int32_t hash = Hash(*offlineReward);
    // The address alone would miss a reward edited in place, and the hash covers that case. Icons
    // and names are not compared, so showing new ones for the same reward takes an Invalidate
    // first.
    if (offlineReward == lastReward_ && hash == lastRewardHash_ &&
        requestInFlight == lastRequestInFlight_ && lastModeKey_ == kModeKey) {
        return;
    }
    offlineRewardTitleText->text = "离线收益";
    offlineDurationText->text = "离线时长：" + FormatDuration(offlineReward->elapsedSeconds);
    // Below the limit the text is emptied, so a notice from an earlier reward does not linger.
    if (auto* cap = offlineCapText.Get()) {
        cap->text = offlineReward->elapsedSeconds >=
                            runtime::services::SaveRepository::OfflineRewardMaxSeconds
                        ? "已达上限"
                        : "";
    }
    rewardSummaryText->text = "本次离线获得";

    int32_t count = static_cast<int32_t>(offlineReward->rewards.size());
    // With 12 entries the first 10 are shown, and the warning is logged once per panel instead of
    // on each redraw.
    if (count > MaximumVisibleRewardCount) {
        if (!warnedRewardOverflow_) {
            warnedRewardOverflow_ = true;
            platform::LogWarning(
                fmt::format("Offline reward panel supports {} entries, but received {}.",
                            MaximumVisibleRewardCount, count));
        }
        count = MaximumVisibleRewardCount;
    }
    // The pool only grows: going from 3 rewards to 5 clones two tiles, and going back to 3 hides
    // them for reuse.
    while (static_cast<int32_t>(rewardItems_.size()) < count) {
        engine::Node* copy =
            GetWorld()->Instantiate(*offlineRewardItemTemplate->GetNode(), offlineRewardGrid.Get());
        copy->SetName(fmt::format("offlineRewardItem{:02}", rewardItems_.size() + 1));
        rewardItems_.emplace_back(copy->GetComponent<OfflineRewardItemView>());
    }
    const auto& defaultIcon = offlineRewardItemTemplate->DefaultIcon();
    for (size_t i = 0; i < rewardItems_.size(); ++i) {
        OfflineRewardItemView* item = rewardItems_[i].Get();
        if (!item) {
            continue;
        }
        // count never exceeds the number of rewards, so passing this test also makes rewards[i] a
        // valid index.
        const bool inRange = static_cast<int32_t>(i) < count;
        if (!inRange) {
            item->SetVisible(false);
            continue;
        }
        const auto& entry = offlineReward->rewards[i];
        // A skipped entry still uses up its slot: if the second of three has amount 0, tiles 1 and
        // 3 are shown.
        if (entry.resourceId.empty() || entry.amount <= 0) {
            item->SetVisible(false);
            continue;
        }
        const auto icon = resourceIcons.find(entry.resourceId);
        // A resource missing from the map and one mapped to null both get the template's icon,
        // which also replaces a sprite left by the tile's previous resource.
        item->Bind(icon != resourceIcons.end() && icon->second ? icon->second : defaultIcon,
                   gameplay->GetResourceName(entry.resourceId), entry.amount);
    }
    tripleRewardButton->GetNode()->SetActive(true);
    // Both claims are locked during a request, so the plain reward cannot be tapped while the
    // video is pending.
    tripleRewardButton->interactable = !requestInFlight;
    tripleRewardButtonText->text = requestInFlight ? "广告播放中…" : "看广告三倍奖励";
    claimRewardButton->GetNode()->SetActive(true);
    claimRewardButton->interactable = !requestInFlight;
    claimRewardButtonText->text = "领取奖励";
    // Recorded only after the widgets are written, so a call that returned early never counts as
    // drawn.
    lastReward_ = offlineReward;
    lastRewardHash_ = hash;
    lastRequestInFlight_ = requestInFlight;
    lastModeKey_ = kModeKey;
}

}  // namespace kelpmoor::ui::views

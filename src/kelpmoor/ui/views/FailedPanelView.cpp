/*
 * Drives a failure screen that shows run statistics and passes button taps to two callbacks. The
 * owner supplies the callbacks through SetActionHandlers, shows the panel with SetVisible and
 * passes in the game state through Refresh. Refresh compares what it is about to show with the
 * last* fields and leaves the widgets alone when nothing differs. Opening the panel resets those
 * fields through Invalidate, so the next Refresh writes the text again. Awake and SetVisible share
 * initialised_, so whichever runs first attaches the listeners.
 */
#include "kelpmoor/ui/views/FailedPanelView.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

namespace kelpmoor::ui::views {

void FailedPanelView::VisitFields(engine::FieldVisitor& v) {
    using engine::PickRef;
    using engine::ui::Button;
    using engine::ui::Text;
    v.RefField("failedTitleText", failedTitleText, &PickRef<Text>);
    v.RefField("failedDescriptionText", failedDescriptionText, &PickRef<Text>);
    v.RefField("survivalDaysLabelText", survivalDaysLabelText, &PickRef<Text>);
    v.RefField("survivalDaysValueText", survivalDaysValueText, &PickRef<Text>);
    v.RefField("shelterLabelText", shelterLabelText, &PickRef<Text>);
    v.RefField("shelterValueText", shelterValueText, &PickRef<Text>);
    v.RefField("collectedResourcesLabelText", collectedResourcesLabelText, &PickRef<Text>);
    v.RefField("collectedResourcesValueText", collectedResourcesValueText, &PickRef<Text>);
    v.RefField("performedActionsLabelText", performedActionsLabelText, &PickRef<Text>);
    v.RefField("performedActionsValueText", performedActionsValueText, &PickRef<Text>);
    v.RefField("reviveAdButton", reviveAdButton, &PickRef<Button>);
    v.RefField("reviveAdButtonText", reviveAdButtonText, &PickRef<Text>);
    v.RefField("restartButton", restartButton, &PickRef<Button>);
    v.RefField("restartButtonText", restartButtonText, &PickRef<Text>);
}

void FailedPanelView::Awake() {
    if (initialised_) {
        return;
    }
    initialised_ = true;
    AttachListeners();
}

bool FailedPanelView::IsConfigured() const {
    return failedTitleText && failedDescriptionText && survivalDaysLabelText &&
           survivalDaysValueText && shelterLabelText && shelterValueText &&
           collectedResourcesLabelText && collectedResourcesValueText &&
           performedActionsLabelText && performedActionsValueText && reviveAdButton &&
           reviveAdButtonText && restartButton && restartButtonText;
}

// Clearing first keeps one listener per button however often the handlers are set.
void FailedPanelView::AttachListeners() {
    // Each listener tests this reference at click time, so a tap does nothing once it no longer
    // resolves. The callbacks are read through self when the tap comes, not copied into the
    // listener, and an empty one is skipped because calling an empty std::function throws.
    engine::Ref<FailedPanelView> self(this);
    engine::ui::BindClick(reviveAdButton.Get(), [self] {
        if (self && self->reviveRequested_) {
            self->reviveRequested_();
        }
    });
    engine::ui::BindClick(restartButton.Get(), [self] {
        if (self && self->restartRequested_) {
            self->restartRequested_();
        }
    });
}

void FailedPanelView::SetActionHandlers(std::function<void()> reviveHandler,
                                        std::function<void()> restartHandler) {
    reviveRequested_ = std::move(reviveHandler);
    restartRequested_ = std::move(restartHandler);
    AttachListeners();
}

void FailedPanelView::SetVisible(bool visible) {
    // Covers a panel that is shown or hidden before its Awake has run; the flag then turns that
    // later Awake into a no-op.
    if (!initialised_) {
        initialised_ = true;
        AttachListeners();
    }
    engine::Node* node = GetNode();
    if (visible) {
        // Only the change from hidden to shown drops the cached values. The move to last sibling
        // is repeated on each call with true, so an open panel comes back above its siblings.
        if (!node->ActiveSelf()) {
            Invalidate();
        }
        node->SetAsLastSibling();
    }
    if (node->ActiveSelf() != visible) {
        node->SetActive(visible);
    }
}

void FailedPanelView::Invalidate() {
    // Refresh clamps the counts to at least 0 and the level to at least 1, so -1 can never match
    // and the next Refresh that gets past its guard must redraw.
    lastSurvivalDays_ = -1;
    lastBaseLevel_ = -1;
    lastCollectedResources_ = -1;
    lastPerformedActions_ = -1;
    lastRequestInFlight_ = false;
}

void FailedPanelView::Refresh(const runtime::systems::GameplayRuntime* gameplay,
                              bool requestInFlight) {
    if (!gameplay || !IsConfigured()) {
        return;
    }
    const auto& state = gameplay->State();
    // Clamping comes before the comparison, so the last* fields hold displayed values: -3 days
    // shows as 0, and a base level of 0 shows as "Lv.1".
    const int32_t days = std::max(state.survivalDays, 0);
    const int32_t level = std::max(state.baseLevel, 1);
    const int32_t collected = std::max(gameplay->TotalCollectedResources(), 0);
    const int32_t actions = std::max(gameplay->TotalPerformedActions(), 0);
    if (days == lastSurvivalDays_ && level == lastBaseLevel_ &&
        collected == lastCollectedResources_ && actions == lastPerformedActions_ &&
        requestInFlight == lastRequestInFlight_) {
        return;
    }
    failedTitleText->text = "你倒下了";
    failedDescriptionText->text = "大海吞没了你的一切……";
    survivalDaysLabelText->text = "存活天数";
    survivalDaysValueText->text = fmt::format("{}天", days);
    shelterLabelText->text = "避难所";
    shelterValueText->text = fmt::format("{} Lv.{}", gameplay->GetBaseDisplayName(), level);
    collectedResourcesLabelText->text = "收集资源";
    collectedResourcesValueText->text = fmt::format("{}个", collected);
    performedActionsLabelText->text = "执行动作";
    performedActionsValueText->text = fmt::format("{}次", actions);
    reviveAdButtonText->text = requestInFlight ? "广告加载中…" : "看广告复活";
    restartButtonText->text = "重新开始";
    // Both buttons are locked while a request runs, so a restart cannot be tapped while the revive
    // request is pending.
    reviveAdButton->interactable = !requestInFlight;
    restartButton->interactable = !requestInFlight;
    lastSurvivalDays_ = days;
    lastBaseLevel_ = level;
    lastCollectedResources_ = collected;
    lastPerformedActions_ = actions;
    lastRequestInFlight_ = requestInFlight;
}

}  // namespace kelpmoor::ui::views

/*
 * Shows the game's pending event and, after a choice, a short-lived label with the HP it cost or
 * gave. CacheEventPanel has to find a configured view first; RefreshEventPanel then shows or hides
 * it and hands it a handler for the chosen option. That handler resolves the event, passes the HP
 * difference to ShowHpChange and refreshes the HUD. The label is built on the first nonzero
 * change, reused afterwards, and moves only when RefreshEventPanel is called.
 */
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/EventArea.h"
#include "kelpmoor/ui/presenters/TopBarArea.h"
#include "kelpmoor/ui/views/EventPanelView.h"
#include "kelpmoor/ui/views/UiBuild.h"

namespace kelpmoor::ui::presenters {

namespace {

namespace build = views::build;

constexpr const char* kEventPanelError =
    "EventPanel requires a configured EventPanelView on the Resources prefab root.";

// Light enough to read over the sea inside their ink outline: a loss in coral red, a heal in
// leaf green.
const engine::Color kHpLossColor = engine::Color::FromBytes(255, 112, 98);
const engine::Color kHpGainColor = engine::Color::FromBytes(132, 226, 120);
const engine::Color kHpChangeOutline = engine::Color::FromBytes(23, 50, 61);
// The climb over the label's whole life, added to its starting height: from 80 towards 140.
constexpr float kHpChangeRise = 60.0f;
// From the middle of the HUD.
constexpr engine::Vec2 kHpChangeAt{-200.0f, 80.0f};

}  // namespace

void EventArea::CacheEventPanel() {
    // Cleared first, so a failed lookup leaves no earlier view behind and RefreshEventPanel stops
    // at its null test.
    eventPanelView_ = nullptr;
    engine::Node* node = engine::ui::FindWidget(hud_.Root(), "EventPanel");
    auto* view = node ? node->GetComponent<views::EventPanelView>() : nullptr;
    if (!view || !view->IsConfigured()) {
        hud_.ReportOnce(warnedEventPanel_, kEventPanelError);
        return;
    }
    view->SetVisible(false);
    eventPanelView_ = view;
}

void EventArea::RefreshEventPanel() {
    // Comes before the early returns because the label outlives the event: it must go on fading
    // when no event is pending or no view was found.
    RefreshHpChange();
    views::EventPanelView* view = eventPanelView_.Get();
    if (!view) {
        return;
    }
    const runtime::state::ActiveEventState* active =
        hud_.gameplay->HasPendingEvent() ? hud_.gameplay->CurrentEvent() : nullptr;
    view->SetVisible(active != nullptr);
    if (!active) {
        return;
    }
    view->Refresh(active, hud_.gameplay, hud_.topBar->ResourceIconSprites(),
                  [this](int32_t optionIndex) {
                      if (!hud_.gameplay) {
                          return;
                      }
                      // Must be read before the event is resolved, as the difference is taken
                      // across that call: 50 before and 45 after gives -5.
                      const int32_t hpBefore = hud_.gameplay->State().hp;
                      std::string message;
                      if (hud_.gameplay->TryResolveCurrentEvent(optionIndex, message)) {
                          ShowHpChange(hud_.gameplay->State().hp - hpBefore);
                      }
                      hud_.Refresh();
                  });
}

engine::Node* EventArea::EnsureHpChange() {
    if (hpChange_) {
        return hpChange_.Get();
    }
    engine::Node* root = hud_.Root();
    if (!root) {
        return nullptr;
    }
    engine::Node* node = build::CreateUiNode(*root, HpChangeName, build::Centered({240, 56}));
    auto* group = node->AddComponent<engine::ui::CanvasGroup>();
    // Told in passing: it never takes a touch meant for what lies under it.
    group->blocksRaycasts = false;
    group->interactable = false;
    build::LabelStyle style;
    style.fontSize = 44;
    style.bold = true;
    style.font = hud_.FindUiFont();
    engine::ui::Text* text =
        build::CreateLabel(*node, "Text", build::Stretched(), std::string(), style);
    text->raycastTarget = false;
    text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    build::AddOutline(*text->GetNode(), kHpChangeOutline, {3.0f, -3.0f});
    // Inactive until ShowHpChange has given it text, colour and position; RefreshHpChange skips an
    // inactive label.
    node->SetActive(false);
    hpChange_ = node;
    hpChangeText_ = text;
    hpChangeGroup_ = group;
    return node;
}

void EventArea::ShowHpChange(int32_t change) {
    if (change == 0) {
        return;
    }
    engine::Node* node = EnsureHpChange();
    engine::Node* root = hud_.Root();
    if (!node || !root) {
        return;
    }
    // The scene's camera keeps the raft in the middle of the screen: this is beside the
    // survivor's head, on open water, and clear of the chips and of where gains rise from.
    hpChangeBase_ = kHpChangeAt;
    // The + in the format keeps the sign on gains as well: 5 becomes "HP+5" and -5 becomes "HP-5".
    hpChangeText_->text = fmt::format("HP{:+}", change);
    hpChangeText_->color = change < 0 ? kHpLossColor : kHpGainColor;
    // A change that arrives while the label is still up replaces the earlier one: text, timer,
    // position and opacity all start afresh.
    hpChangeTimer_ = HpChangeSeconds;
    node->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    node->SetAnchoredPosition(hpChangeBase_);
    hpChangeGroup_->alpha = 1.0f;
    node->SetActive(true);
    node->SetAsLastSibling();
}

// Rises a little and fades out over its last half.
void EventArea::RefreshHpChange() {
    engine::Node* node = hpChange_.Get();
    if (!node || !node->ActiveSelf()) {
        return;
    }
    const engine::World* world = hud_.World();
    // Unscaled time keeps the fade at its own pace when game time is slowed or stopped. Without a
    // world the label stays as it is.
    hpChangeTimer_ -= world ? world->GetTime().unscaledDeltaTime : 0.0f;
    if (hpChangeTimer_ <= 0.0f) {
        node->SetActive(false);
        return;
    }
    // Goes from 0 to 1 over the label's life. With 0.5 of the 2 seconds left, shown is 0.75, the
    // rise is 45 and the opacity 0.5; with more than 1 second left the opacity is clamped to 1.
    const float shown = 1.0f - hpChangeTimer_ / HpChangeSeconds;
    node->SetAnchoredPosition(hpChangeBase_ + engine::Vec2{0.0f, kHpChangeRise * shown});
    hpChangeGroup_->alpha = std::clamp(2.0f * hpChangeTimer_ / HpChangeSeconds, 0.0f, 1.0f);
}

}  // namespace kelpmoor::ui::presenters

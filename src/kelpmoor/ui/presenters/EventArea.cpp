#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectUtility.h"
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

// The HP bar's colours: a loss in the danger red, a heal in the gain green.
const engine::Color kHpLossColor = engine::Color::FromBytes(226, 58, 50);
const engine::Color kHpGainColor = engine::Color::FromBytes(40, 190, 70);
constexpr float kHpChangeRise = 40.0f;
constexpr float kHpChangeGap = 8.0f;

engine::Node* FindHpBar(engine::Node* root) {
    for (const char* path : {"TopBar/HpBar", "TopBar/Hpbar"}) {
        if (engine::Node* bar = root->FindPath(path)) {
            return bar;
        }
    }
    engine::Node* bar = engine::ui::FindBelow(root, "HpBar");
    return bar ? bar : engine::ui::FindBelow(root, "Hpbar");
}

}  // namespace

void EventArea::CacheEventPanel() {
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
    style.fontSize = 40;
    style.bold = true;
    style.font = hud_.FindUiFont();
    engine::ui::Text* text =
        build::CreateLabel(*node, "Text", build::Stretched(), std::string(), style);
    text->raycastTarget = false;
    text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    build::AddOutline(*text->GetNode(), engine::Color(0.09f, 0.2f, 0.24f, 0.9f), {2.0f, -2.0f});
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
    // Just below the HP bar, centred on it; the top of the screen when there is no bar.
    const engine::Rect r = root->GetRect();
    hpChangeBase_ = {0.0f, 0.5f * r.height - 200.0f};
    if (engine::Node* bar = FindHpBar(root)) {
        engine::Vec2 corners[4];
        bar->WorldCorners(corners);
        engine::Vec2 lo;
        engine::Vec2 hi;
        if (engine::ui::ScreenPointToLocalPointInRectangle(*root, corners[0], lo) &&
            engine::ui::ScreenPointToLocalPointInRectangle(*root, corners[2], hi)) {
            const float height = node->SizeDelta().y;
            hpChangeBase_ = engine::Vec2{0.5f * (lo.x + hi.x),
                                         std::min(lo.y, hi.y) - kHpChangeGap - 0.5f * height} -
                            r.Center();
        }
    }
    hpChangeText_->text = fmt::format("HP{:+}", change);
    hpChangeText_->color = change < 0 ? kHpLossColor : kHpGainColor;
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
    hpChangeTimer_ -= world ? world->GetTime().unscaledDeltaTime : 0.0f;
    if (hpChangeTimer_ <= 0.0f) {
        node->SetActive(false);
        return;
    }
    const float shown = 1.0f - hpChangeTimer_ / HpChangeSeconds;
    node->SetAnchoredPosition(hpChangeBase_ + engine::Vec2{0.0f, kHpChangeRise * shown});
    hpChangeGroup_->alpha = std::clamp(2.0f * hpChangeTimer_ / HpChangeSeconds, 0.0f, 1.0f);
}

}  // namespace kelpmoor::ui::presenters

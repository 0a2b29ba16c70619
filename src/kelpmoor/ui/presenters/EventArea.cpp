#include <string>

#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/ui/presenters/EventArea.h"
#include "kelpmoor/ui/presenters/TopBarArea.h"
#include "kelpmoor/ui/views/EventPanelView.h"

namespace kelpmoor::ui::presenters {

namespace {

constexpr const char* kEventPanelError =
    "EventPanel requires a configured EventPanelView on the Resources prefab root.";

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
                      std::string message;
                      hud_.gameplay->TryResolveCurrentEvent(optionIndex, message);
                      hud_.Refresh();
                  });
}

}  // namespace kelpmoor::ui::presenters

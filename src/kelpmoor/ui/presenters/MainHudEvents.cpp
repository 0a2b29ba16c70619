// The pending event in its panel: shown while the runtime has one, an option chosen by touch
// resolves it.
#include <string>

#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/views/EventPanelView.h"

namespace kelpmoor::ui::presenters {

namespace {

// Looks up the event panel among the HUD's widgets and keeps it only when its view is configured;
// each refresh then shows or hides it by what the runtime reports. Choosing an option asks the
// runtime to resolve the event and refreshes the HUD, so the panel never decides its own next
// state.
constexpr const char* kEventPanelError =
    "EventPanel requires a configured EventPanelView on the Resources prefab root.";

}  // namespace

void MainHudPresenter::CacheEventPanel() {
    eventPanelView_ = nullptr;
    engine::Node* node = FindWidget(GetNode(), "EventPanel");
    auto* view = node ? node->GetComponent<views::EventPanelView>() : nullptr;
    if (!view || !view->IsConfigured()) {
        ReportOnce(warnedEventPanel_, kEventPanelError);
        return;
    }
    view->SetVisible(false);
    eventPanelView_ = view;
}

void MainHudPresenter::RefreshEventPanel() {
    views::EventPanelView* view = eventPanelView_.Get();
    if (!view) {
        return;
    }
    const runtime::state::ActiveEventState* active =
        gameplay_->HasPendingEvent() ? gameplay_->CurrentEvent() : nullptr;
    view->SetVisible(active != nullptr);
    if (!active) {
        return;
    }
    view->Refresh(active, gameplay_, resourceIconSprites_, [this](int32_t optionIndex) {
        // The callback outlives this refresh, so the runtime is tested again at the moment of the
        // tap.
        if (!gameplay_) {
            return;
        }
        std::string message;
        gameplay_->TryResolveCurrentEvent(optionIndex, message);
        Refresh();
    });
}

}  // namespace kelpmoor::ui::presenters

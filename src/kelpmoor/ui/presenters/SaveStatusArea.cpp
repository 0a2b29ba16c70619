/*
 * Copies the app's save state into the HUD on each RefreshSaveStatus: a pending notice goes out as
 * feedback, then the marker's active flag is made to match whether saves are failing. The marker
 * node is built by the first failing refresh and afterwards switched on and off through marker_.
 */
#include "kelpmoor/ui/presenters/SaveStatusArea.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/views/UiBuild.h"

namespace kelpmoor::ui::presenters {

namespace build = views::build;

void SaveStatusArea::RefreshSaveStatus() {
    if (!hud_.app) {
        return;
    }
    if (const std::string notice = hud_.app->TakeSaveNotice(); !notice.empty()) {
        hud_.Feedback(notice);
    }
    const bool failing = hud_.app->SavesFailing();
    // While saving works the marker is looked up without being built, so null means there is
    // nothing to hide.
    engine::Node* marker = failing ? EnsureMarker() : marker_.Get();
    if (marker && marker->ActiveSelf() != failing) {
        marker->SetActive(failing);
    }
}

bool SaveStatusArea::MarkerVisible() const {
    engine::Node* marker = marker_.Get();
    return marker && marker->ActiveInHierarchy();
}

// Made the first time it is needed: most games never show it. A thin dark-red strip on the
// top edge that catches no touches.
engine::Node* SaveStatusArea::EnsureMarker() {
    if (engine::Node* marker = marker_.Get()) {
        return marker;
    }
    engine::Node* root = hud_.Root();
    if (!root) {
        return nullptr;
    }
    // Both anchors lie on the parent's top edge, so the strip hangs 30 units down and spans 28% of
    // the width.
    auto* panel = build::CreatePanel(
        *root, MarkerName,
        build::Offset({0.36f, 1.0f}, {0.64f, 1.0f}, {0.0f, -30.0f}, {0.0f, 0.0f}),
        engine::Color::FromBytes(120, 24, 24, 200));
    build::LabelStyle style;
    style.fontSize = 20;
    style.bold = true;
    style.color = engine::Color::FromBytes(255, 232, 214);
    build::CreateLabel(*panel->GetNode(), "Text", build::Stretched(), MarkerText, style);
    marker_ = panel->GetNode();
    return panel->GetNode();
}

}  // namespace kelpmoor::ui::presenters

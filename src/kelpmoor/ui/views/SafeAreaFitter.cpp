/*
 * Turns the screen's safe area into anchors on the component's own node. Awake and OnEnable force
 * a fit, while Update compares the screen with the values stored at the last fit and leaves the
 * layout alone when they match.
 */
#include "kelpmoor/ui/views/SafeAreaFitter.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace kelpmoor::ui::views {

void SafeAreaFitter::VisitFields(engine::FieldVisitor& v) {
    v.Field("applyHorizontal", applyHorizontal);
    v.Field("applyVertical", applyVertical);
}

void SafeAreaFitter::Awake() {
    Apply(true);
}

void SafeAreaFitter::OnEnable() {
    Apply(true);
}

void SafeAreaFitter::Update() {
    Apply(false);
}

void SafeAreaFitter::SafeAnchors(const engine::Screen& screen, bool horizontal, bool vertical,
                                 engine::Vec2& anchorMin, engine::Vec2& anchorMax) {
    const float width = static_cast<float>(screen.width);
    const float height = static_cast<float>(screen.height);
    const engine::Rect& safe = screen.safeArea;
    const float x = horizontal ? safe.x : 0.0f;
    const float w = horizontal ? safe.width : width;
    const float y = vertical ? safe.y : 0.0f;
    const float h = vertical ? safe.height : height;
    anchorMin = {x / width, y / height};
    anchorMax = {(x + w) / width, (y + h) / height};
}

void SafeAreaFitter::Apply(bool force) {
    const engine::Screen& screen = GetWorld()->GetScreen();
    // Returns before anything is stored, so a later frame with a real size still counts as a
    // change.
    if (screen.width <= 0 || screen.height <= 0) {
        return;
    }
    const engine::Vec2 size{static_cast<float>(screen.width), static_cast<float>(screen.height)};
    if (!force && screen.safeArea == lastSafeArea_ && size == lastScreenSize_ &&
        screen.orientation == lastOrientation_) {
        return;
    }
    lastSafeArea_ = screen.safeArea;
    lastScreenSize_ = size;
    lastOrientation_ = screen.orientation;
    engine::RectLayout layout = GetNode()->Layout();
    SafeAnchors(screen, applyHorizontal, applyVertical, layout.anchorMin, layout.anchorMax);
    // With zero offsets the edges lie exactly on the anchors.
    layout.offsetMin = {0, 0};
    layout.offsetMax = {0, 0};
    GetNode()->SetLayout(layout);
    GetNode()->SetAnchoredPosition({0, 0});
}

}  // namespace kelpmoor::ui::views

/*
 * Works out how many screen pixels one canvas unit covers and converts points between the two
 * spaces. The scale is computed afresh from the world's screen on each call, so a resize needs no
 * notification. The node keeps a plain pointer to its canvas, set on attach and cleared when that
 * canvas goes.
 */
#include "engine/ui/Canvas.h"

#include <array>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine::ui {

namespace {
constexpr std::array<const char*, 2> kRenderModes = {"ScreenSpaceOverlay", "ScreenSpaceCamera"};
constexpr std::array<const char*, 2> kScaleModes = {"ConstantPixelSize", "ScaleWithScreenSize"};
}  // namespace

void Canvas::VisitFields(FieldVisitor& v) {
    VisitEnum(v, "renderMode", renderMode, kRenderModes);
    v.Field("sortingOrder", sortingOrder);
    v.Field("planeDistance", planeDistance);
    VisitEnum(v, "scaleMode", scaleMode, kScaleModes);
    v.Field("scaleFactor", scaleFactor);
    v.Field("referenceResolution", referenceResolution);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
}

void Canvas::OnAttach() {
    // The first canvas attached to a node keeps the slot; a later one leaves it alone.
    if (!GetNode()->canvas_) {
        GetNode()->canvas_ = this;
    }
}

// Also when it never woke (destroyed on an inactive node), so the node never keeps a stale
// pointer to it.
Canvas::~Canvas() {
    if (GetNode() && GetNode()->canvas_ == this) {
        GetNode()->canvas_ = nullptr;
    }
}

void Canvas::OnDestroy() {
    if (GetNode()->canvas_ == this) {
        GetNode()->canvas_ = nullptr;
    }
}

float Canvas::ComputeScale(int screenWidth, int screenHeight) const {
    if (scaleMode == ScaleMode::ConstantPixelSize) {
        // CanvasSize divides by the result, so zero and negative factors become 1.
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    }
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenWidth <= 0 ||
        screenHeight <= 0) {
        return 1.0f;
    }
    float m = Clamp01(matchWidthOrHeight);
    float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    // Blending logarithms treats doubling and halving as equal and opposite. For a reference of
    // 800x600, a 1600x300 screen gives 1 and -1; with m at 0.5 the scale is 1, where a plain
    // average of 2 and 0.5 would give 1.25.
    return std::pow(2.0f, (1.0f - m) * logW + m * logH);
}

float Canvas::Scale() const {
    const Screen& s = GetWorld()->GetScreen();
    return ComputeScale(s.width, s.height);
}

Vec2 Canvas::CanvasSize() const {
    const Screen& s = GetWorld()->GetScreen();
    float scale = ComputeScale(s.width, s.height);
    return {static_cast<float>(s.width) / scale, static_cast<float>(s.height) / scale};
}

Affine Canvas::CanvasToScreen() const {
    const Screen& s = GetWorld()->GetScreen();
    float scale = ComputeScale(s.width, s.height);
    Vec2 pivot = GetNode()->Pivot();
    // Scales first, then moves the origin to the pivot: on an 800x600 screen with a centred pivot
    // and scale 2, (10, 0) lands on (420, 300).
    return Affine::Translate(
               {static_cast<float>(s.width) * pivot.x, static_cast<float>(s.height) * pivot.y}) *
           Affine::Scale({scale, scale});
}

Vec2 Canvas::ScreenToCanvas(Vec2 screenPoint) const {
    return CanvasToScreen().Inverse().Apply(screenPoint);
}

}  // namespace engine::ui

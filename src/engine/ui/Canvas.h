#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Root of a UI tree. Its rectangle is the screen divided by the scale; every UI unit below it
// is drawn `scale` pixels large.
class Canvas final : public Component {
  public:
    ~Canvas() override;
    const char* TypeName() const override { return "Canvas"; }
    void VisitFields(FieldVisitor& v) override;
    void OnAttach() override;
    void OnDestroy() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int32_t sortingOrder = 0;
    float planeDistance = 100.0f;
    ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vec2 referenceResolution{800.0f, 600.0f};
    // 0 matches the width, 1 the height.
    float matchWidthOrHeight = 0.0f;

    // Pixels per canvas unit for a screen of the given size.
    float ComputeScale(int screenWidth, int screenHeight) const;
    float Scale() const;
    Vec2 CanvasSize() const;
    // Canvas space (origin at the canvas pivot) → screen pixels (bottom-left origin).
    Affine CanvasToScreen() const;
    // Screen pixels → the canvas space.
    Vec2 ScreenToCanvas(Vec2 screenPoint) const;
};

}  // namespace engine::ui

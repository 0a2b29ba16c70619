#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::sprites {

// Orthographic camera: `orthographicSize` is half the visible height in scene units; the view
// is centred on the node's position. Its clear colour fills the screen before anything else.
class Camera final : public Component {
  public:
    const char* TypeName() const override { return "Camera"; }
    void VisitFields(FieldVisitor& v) override;

    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float orthographicSize = 5.0f;
    bool isMain = true;

    // Screen pixels per scene unit at the current screen size.
    float PixelsPerUnit() const;
    Affine WorldToScreen() const;
    Vec2 WorldToScreenPoint(Vec2 world) const;
    Vec2 ScreenToWorldPoint(Vec2 screen) const;
    // Visible scene rectangle.
    Rect ViewRect() const;
};

}  // namespace engine::sprites

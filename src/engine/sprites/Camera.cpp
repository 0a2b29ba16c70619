/*
 * Converts between scene units and screen pixels for an orthographic view, with point conversions
 * going through WorldToScreen, which is rebuilt from the node's position and the world's screen
 * size on each call.
 */
#include "engine/sprites/Camera.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine::sprites {

void Camera::VisitFields(FieldVisitor& v) {
    v.Field("backgroundColor", backgroundColor);
    v.Field("orthographicSize", orthographicSize);
    v.Field("isMain", isMain);
}

float Camera::PixelsPerUnit() const {
    // Keeps the divisor above zero. At height 1000 and size 5, a unit spans 1000 / 10 = 100
    // pixels.
    float size = orthographicSize > 0.0f ? orthographicSize : 0.0001f;
    return static_cast<float>(GetWorld()->GetScreen().height) / (2.0f * size);
}

Affine Camera::WorldToScreen() const {
    const Screen& s = GetWorld()->GetScreen();
    float ppu = PixelsPerUnit();
    Vec3 p = GetNode()->WorldPosition();
    // The rightmost step applies first: camera to origin, then scale, then origin to screen
    // centre.
    return Affine::Translate(
               {static_cast<float>(s.width) * 0.5f, static_cast<float>(s.height) * 0.5f}) *
           Affine::Scale({ppu, ppu}) * Affine::Translate({-p.x, -p.y});
}

Vec2 Camera::WorldToScreenPoint(Vec2 world) const {
    return WorldToScreen().Apply(world);
}

Vec2 Camera::ScreenToWorldPoint(Vec2 screen) const {
    return WorldToScreen().Inverse().Apply(screen);
}

Rect Camera::ViewRect() const {
    const Screen& s = GetWorld()->GetScreen();
    Vec2 lo = ScreenToWorldPoint({0, 0});
    Vec2 hi = ScreenToWorldPoint({static_cast<float>(s.width), static_cast<float>(s.height)});
    return Rect::FromMinMax(lo, hi);
}

}  // namespace engine::sprites

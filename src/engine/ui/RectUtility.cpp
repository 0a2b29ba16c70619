/*
 * Maps points between scene, screen and node space with one inverse transform at its core: the
 * scene-point conversion goes through the camera first and then reuses the screen-point one.
 */
#include "engine/ui/RectUtility.h"

#include "engine/core/Node.h"
#include "engine/sprites/Camera.h"

namespace engine::ui {

bool ScreenPointToLocalPointInRectangle(const Node& rect, Vec2 screenPoint, Vec2& localPoint) {
    Affine m = rect.LocalToWorld();
    if (m.Determinant() == 0.0f) {
        return false;
    }
    localPoint = m.Inverse().Apply(screenPoint);
    return true;
}

bool RectangleContainsScreenPoint(const Node& rect, Vec2 screenPoint) {
    Vec2 local;
    // The order matters: `local` holds a result only when the conversion succeeded, so a node with
    // a zero determinant contains no point.
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) &&
           rect.GetRect().Contains(local);
}

Vec2 WorldToScreenPoint(const sprites::Camera* camera, Vec2 worldPoint) {
    return camera ? camera->WorldToScreenPoint(worldPoint) : worldPoint;
}

bool WorldToLocalPointInRectangle(const Node& rect, const sprites::Camera* camera, Vec2 worldPoint,
                                  Vec2& localPoint) {
    return ScreenPointToLocalPointInRectangle(rect, WorldToScreenPoint(camera, worldPoint),
                                              localPoint);
}

}  // namespace engine::ui

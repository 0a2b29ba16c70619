#pragma once

#include "engine/core/Math.h"

namespace engine {
class Node;
namespace sprites {
class Camera;
}
}  // namespace engine

namespace engine::ui {

// Conversions between scene, screen and a UI node's own space (its rectangle's space, origin at
// the pivot). Screen points are pixels with a bottom-left origin.

// False when the node's transform cannot be inverted (a zero scale).
bool ScreenPointToLocalPointInRectangle(const Node& rect, Vec2 screenPoint, Vec2& localPoint);
bool RectangleContainsScreenPoint(const Node& rect, Vec2 screenPoint);
// Scene point → screen through a camera; without a camera the point is taken as screen pixels.
Vec2 WorldToScreenPoint(const sprites::Camera* camera, Vec2 worldPoint);
// Where a scene point appears in a UI node's space (e.g. a popup that starts above a sprite).
bool WorldToLocalPointInRectangle(const Node& rect, const sprites::Camera* camera, Vec2 worldPoint,
                                  Vec2& localPoint);

}  // namespace engine::ui

/*
 * Holds what is needed to draw a sprite, works out its scene bounds from the node's transform, and
 * keeps named float values for the drawing to read.
 */
#include "engine/sprites/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine::sprites {

void SpriteRenderer::VisitFields(FieldVisitor& v) {
    v.Field("sprite", sprite);
    v.Field("color", color);
    v.Field("sortingLayer", sortingLayer);
    v.Field("sortingOrder", sortingOrder);
    v.Field("flipX", flipX);
    v.Field("flipY", flipY);
}

Rect SpriteRenderer::Bounds() const {
    if (!sprite) {
        return {};
    }
    Vec2 size = sprite->UnitSize();
    // The pivot lands on the node's origin: a 2 x 1 sprite with a centred pivot spans (-1, -0.5)
    // to (1, 0.5) locally.
    Vec2 min = -sprite->Pivot().Scale(size);
    Affine m = GetNode()->LocalToWorld();
    Vec2 corners[4] = {m.Apply(min), m.Apply({min.x + size.x, min.y}),
                       m.Apply({min.x, min.y + size.y}), m.Apply(min + size)};
    Vec2 lo = corners[0], hi = corners[0];
    // Rotation can make any corner the extreme one, so all four are compared.
    for (const Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return Rect::FromMinMax(lo, hi);
}

void SpriteRenderer::SetMaterialFloat(const std::string& name, float value) {
    // A name is stored once; setting it again overwrites its value in place.
    for (auto& [key, v] : materialFloats_) {
        if (key == name) {
            v = value;
            return;
        }
    }
    materialFloats_.emplace_back(name, value);
}

float SpriteRenderer::GetMaterialFloat(const std::string& name, float fallback) const {
    for (const auto& [key, v] : materialFloats_) {
        if (key == name) {
            return v;
        }
    }
    return fallback;
}

}  // namespace engine::sprites

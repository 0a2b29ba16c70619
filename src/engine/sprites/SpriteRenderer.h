#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/sprites/Sprite.h"

namespace engine::sprites {

// Draws a sprite centred on the node's pivot in scene space, tinted, optionally mirrored.
// Order: draw layer, then order within the layer, then creation.
class SpriteRenderer final : public Component {
  public:
    const char* TypeName() const override { return "SpriteRenderer"; }
    void VisitFields(FieldVisitor& v) override;

    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    int32_t sortingLayer = 0;
    int32_t sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    // World-space bounds of the drawn sprite (empty without a sprite).
    Rect Bounds() const;
    // Material values the drawing may read ("_TimeOfDay" for the sky).
    void SetMaterialFloat(const std::string& name, float value);
    float GetMaterialFloat(const std::string& name, float fallback = 0.0f) const;

  private:
    std::vector<std::pair<std::string, float>> materialFloats_;
};

}  // namespace engine::sprites

#pragma once

#include <memory>

#include "engine/sprites/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical };
// For horizontal fills 0 = from the left, 1 = from the right; vertical: 0 = bottom, 1 = top.
enum class FillOrigin { Left = 0, Right = 1 };

// A tinted picture stretched over the node's rectangle, or a flat colour without a picture.
class Image final : public Graphic {
  public:
    const char* TypeName() const override { return "Image"; }
    void VisitFields(FieldVisitor& v) override;
    bool GetLayoutSizes(int axis, LayoutSizes& out) override;

    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int32_t fillOrigin = 0;
    float fillAmount = 1.0f;
    bool preserveAspect = false;

    // The part of the node rectangle the picture covers (preserveAspect and filling applied),
    // and the matching part of the sprite (fractions 0..1 of its rectangle).
    void DrawGeometry(const Rect& nodeRect, Rect& drawRect, Rect& spriteUv) const;
    // Sets the rectangle size to the sprite's pixel size.
    void SetNativeSize();
};

}  // namespace engine::ui

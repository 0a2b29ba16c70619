#pragma once

#include <array>
#include <memory>

#include "engine/sprites/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class ImageType { Simple, Filled, Sliced };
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
    // Sliced: the picture's edges keep their size and only its middle stretches (panels,
    // buttons). Borders are sprite pixels from each edge; sliceScale is canvas units per sprite
    // pixel (0.5 for pictures drawn at twice the size they are shown). Borders wider than the
    // rectangle shrink in proportion.
    float sliceLeft = 0.0f;
    float sliceBottom = 0.0f;
    float sliceRight = 0.0f;
    float sliceTop = 0.0f;
    float sliceScale = 1.0f;

    // The part of the node rectangle the picture covers (preserveAspect and filling applied),
    // and the matching part of the sprite (fractions 0..1 of its rectangle).
    void DrawGeometry(const Rect& nodeRect, Rect& drawRect, Rect& spriteUv) const;
    // The parts drawn for the node rectangle: nine for a sliced picture (empty ones left out),
    // else the one DrawGeometry gives. Returns how many of `out` are used.
    struct Patch {
        Rect draw;
        Rect uv;
    };
    int Patches(const Rect& nodeRect, std::array<Patch, 9>& out) const;
    // A sliced picture's patches in whole screen pixels, for a node drawn through `toScreen`
    // (canvas units to y-up screen pixels). Each grid line is rounded once and shared by the
    // patches on both sides of it, so at any scale the patches tile the rounded rectangle with
    // no gap and no overlap (rounding each patch on its own leaves seams). Returns -1, filling
    // nothing, when the picture is not sliced, is one patch, or the transform turns or mirrors
    // it: draw the canvas-unit Patches then.
    int ScreenPatches(const Rect& nodeRect, const Affine& toScreen,
                      std::array<Patch, 9>& out) const;
    // Sets the rectangle size to the sprite's pixel size.
    void SetNativeSize();

  private:
    // A sliced picture's grid lines: x and y of the rectangle, u and v of the picture.
    struct Grid {
        std::array<float, 4> xs;
        std::array<float, 4> ys;
        std::array<float, 4> us;
        std::array<float, 4> vs;
    };
    bool SliceGrid(const Rect& nodeRect, Grid& grid) const;
    static int GridPatches(const Grid& grid, std::array<Patch, 9>& out);
};

}  // namespace engine::ui

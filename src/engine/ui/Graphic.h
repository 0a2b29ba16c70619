#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

// Sizes a node offers to layout groups along one axis; negative flexible means "none".
struct LayoutSizes {
    float min = 0.0f;
    float preferred = 0.0f;
    float flexible = -1.0f;
};

// Something that reports layout sizes (texts, images, layout groups, layout elements).
class ILayoutSource {
  public:
    virtual ~ILayoutSource() = default;
    // axis 0 = width, 1 = height. Returns false when it has nothing to say.
    virtual bool GetLayoutSizes(int axis, LayoutSizes& out) = 0;
    // A higher priority overrides lower ones (layout elements use 1).
    virtual int LayoutPriority() const { return 0; }
};

// A drawn UI element with a colour. `raycastTarget` makes it catch touches.
class Graphic : public Component, public ILayoutSource {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    void VisitGraphicFields(FieldVisitor& v);

    // Multiplier set by controls (button colour states) and toggles (checkmark fade); it is
    // not part of the authored colour.
    Color TintColor() const { return tint_; }
    void SetTintColor(Color tint) { tint_ = tint; }
    // Alpha of the drawn result on top of the colour (toggles show or hide checkmarks by it).
    float DrawAlpha() const { return drawAlpha_; }
    void SetDrawAlpha(float alpha) { drawAlpha_ = alpha; }

    // Bumped whenever what it shows changes (texts and images re-rasterise on it).
    uint64_t ContentVersion() const { return contentVersion_; }

  protected:
    void MarkContentChanged() { ++contentVersion_; }

  private:
    Color tint_ = Color::White();
    float drawAlpha_ = 1.0f;
    uint64_t contentVersion_ = 1;
};

}  // namespace engine::ui

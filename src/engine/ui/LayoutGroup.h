#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {
class Node;
}

namespace engine::ui {

struct RectOffset {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

// Overrides the sizes a node offers to layout groups; negative values are unset.
class LayoutElement final : public Component, public ILayoutSource {
  public:
    const char* TypeName() const override { return "LayoutElement"; }
    void VisitFields(FieldVisitor& v) override;
    bool GetLayoutSizes(int axis, LayoutSizes& out) override;
    int LayoutPriority() const override { return layoutPriority; }

    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;
    int32_t layoutPriority = 1;
};

// Places the active children of its node; rebuilt before each frame is drawn.
class LayoutGroup : public Component, public ILayoutSource {
  public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Both axes, widths first.
    virtual void Arrange() {
        ArrangeAxis(0);
        ArrangeAxis(1);
    }
    // Sizes and places the children along one axis (0 = x, 1 = y).
    virtual void ArrangeAxis(int axis) = 0;

  protected:
    void VisitPadding(FieldVisitor& v);
    // Children that take part: active and not ignoring layout.
    std::vector<Node*> LayoutChildren() const;
    // Places a child at (x from the left, y down from the top) of this node's rectangle.
    static void PlaceChild(Node* child, int axis, float position, float size);
};

// One row (horizontal) or column (vertical) of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    void VisitFields(FieldVisitor& v) override;
    bool GetLayoutSizes(int axis, LayoutSizes& out) override;
    void ArrangeAxis(int axis) override;

    float spacing = 0.0f;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    bool vertical_;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    const char* TypeName() const override { return "HorizontalLayoutGroup"; }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    const char* TypeName() const override { return "VerticalLayoutGroup"; }
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Children in cells of `cellSize`, rows from the top left.
class GridLayoutGroup final : public LayoutGroup {
  public:
    const char* TypeName() const override { return "GridLayoutGroup"; }
    void VisitFields(FieldVisitor& v) override;
    bool GetLayoutSizes(int axis, LayoutSizes& out) override;
    void ArrangeAxis(int axis) override;

    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f, 0.0f};
    GridConstraint constraint = GridConstraint::Flexible;
    int32_t constraintCount = 2;

    // Columns and rows for the given child count and the current rectangle.
    void GridShape(int count, int& columns, int& rows) const;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// Makes its node as large as its content asks.
class ContentSizeFitter final : public Component {
  public:
    const char* TypeName() const override { return "ContentSizeFitter"; }
    void VisitFields(FieldVisitor& v) override;

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void Fit() {
        FitAxis(0);
        FitAxis(1);
    }
    void FitAxis(int axis);
};

enum class AspectMode {
    None,
    WidthControlsHeight,
    HeightControlsWidth,
    FitInParent,
    EnvelopeParent
};

// Keeps its node at an aspect ratio (width / height): sizing one side from the other, or
// fitting inside / covering the parent rectangle, centred on it.
class AspectRatioFitter final : public Component {
  public:
    const char* TypeName() const override { return "AspectRatioFitter"; }
    void VisitFields(FieldVisitor& v) override;

    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1.0f;

    void Fit();
};

// What layout groups read from a node: the values of its layout sources, the highest priority
// winning per value.
LayoutSizes GetLayoutSizes(Node* node, int axis);

// Rebuilds fitters and groups of a subtree: first every width, parents before children, then
// every height, so that wrapped texts know their width before anything asks for their height.
void RebuildLayout(Node* root);

}  // namespace engine::ui

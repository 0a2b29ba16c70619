/*
 * Computes the sizes and positions of UI nodes from what their components report. RebuildLayout
 * walks a subtree twice, widths then heights; at each active node the fitters size the node, its
 * groups place the children, and the walk goes down. Groups and ContentSizeFitter learn a node's
 * wishes through the free GetLayoutSizes, which can descend further, since a group is itself a
 * source that measures its children. Results are written into the nodes' rectangles and read back
 * by later steps, so the order of the steps matters.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Node.h"

namespace engine::ui {

namespace {
constexpr std::array<const char*, 9> kAnchors = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                 "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                 "LowerLeft",  "LowerCenter",  "LowerRight"};
constexpr std::array<const char*, 3> kConstraints = {"Flexible", "FixedColumnCount",
                                                     "FixedRowCount"};
constexpr std::array<const char*, 3> kFits = {"Unconstrained", "MinSize", "PreferredSize"};

// Alignment fraction along an axis: x 0/0.5/1 for left/centre/right, y 0/0.5/1 for
// upper/middle/lower (measured downwards).
float AlignmentFraction(TextAnchor anchor, int axis) {
    // Needs the anchors numbered row by row from the upper left, three to a row: value 5 gives 5 %
    // 3 = 2, so 1.0 across, and 5 / 3 = 1, so 0.5 down.
    int i = static_cast<int>(anchor);
    int k = axis == 0 ? i % 3 : i / 3;
    return static_cast<float>(k) * 0.5f;
}
}  // namespace

// --- LayoutElement ---

void LayoutElement::VisitFields(FieldVisitor& v) {
    v.Field("ignoreLayout", ignoreLayout);
    v.Field("minWidth", minWidth);
    v.Field("minHeight", minHeight);
    v.Field("preferredWidth", preferredWidth);
    v.Field("preferredHeight", preferredHeight);
    v.Field("flexibleWidth", flexibleWidth);
    v.Field("flexibleHeight", flexibleHeight);
    v.Field("layoutPriority", layoutPriority);
}

// Hands out unset values as they are, negative, for the caller to skip. A value of 0 counts as set
// and can override another source.
bool LayoutElement::GetLayoutSizes(int axis, LayoutSizes& out) {
    out.min = axis == 0 ? minWidth : minHeight;
    out.preferred = axis == 0 ? preferredWidth : preferredHeight;
    out.flexible = axis == 0 ? flexibleWidth : flexibleHeight;
    return true;
}

// Min, preferred and flexible are contested separately. If an image prefers 80 at priority 0 and
// an element prefers 50 at priority 1, the result is 50, while the element's unset min of -1
// leaves the image's 0 in place.
LayoutSizes GetLayoutSizes(Node* node, int axis) {
    LayoutSizes result{0.0f, 0.0f, 0.0f};
    // Starts below the default priorities 0 and 1, so the first set value replaces the initial 0.
    // A source under -1000 would have no say.
    int minPriority = -1000;
    int prefPriority = -1000;
    int flexPriority = -1000;
    bool anyPreferred = false;
    for (const auto& component : node->Components()) {
        auto* source = dynamic_cast<ILayoutSource*>(component.get());
        if (!source || !component->Enabled()) {
            continue;
        }
        LayoutSizes s;
        if (!source->GetLayoutSizes(axis, s)) {
            continue;
        }
        int p = source->LayoutPriority();
        auto take = [p](float value, float& into, int& priority) {
            // An unset value must not claim its priority either, or it would block sources of
            // lower priority that do have a value.
            if (value < 0.0f) {
                return false;
            }
            if (p > priority) {
                into = value;
                priority = p;
            } else if (p == priority) {
                // At equal priority the larger value wins, so the order of the components makes no
                // difference.
                into = std::max(into, value);
            }
            return true;
        };
        take(s.min, result.min, minPriority);
        anyPreferred = take(s.preferred, result.preferred, prefPriority) || anyPreferred;
        take(s.flexible, result.flexible, flexPriority);
    }
    // Preferred is never below min.
    result.preferred = std::max(result.preferred, result.min);
    (void)anyPreferred;
    return result;
}

// --- LayoutGroup ---

void LayoutGroup::VisitPadding(FieldVisitor& v) {
    v.Field("paddingLeft", padding.left);
    v.Field("paddingRight", padding.right);
    v.Field("paddingTop", padding.top);
    v.Field("paddingBottom", padding.bottom);
    VisitEnum(v, "childAlignment", childAlignment, kAnchors);
}

// Measuring and arranging both take their children from here, so they agree on which ones count.
// The ignoreLayout flag of a disabled LayoutElement has no effect.
std::vector<Node*> LayoutGroup::LayoutChildren() const {
    std::vector<Node*> out;
    for (Node* child : GetNode()->Children()) {
        if (!child->ActiveSelf() || !child->IsUi() || child->IsDestroyPending()) {
            continue;
        }
        auto* element = child->GetComponent<LayoutElement>();
        if (element && element->Enabled() && element->ignoreLayout) {
            continue;
        }
        out.push_back(child);
    }
    return out;
}

// Replaces the anchors and offsets of the given axis and leaves the other axis as it was, which
// lets the width and height passes run separately.
void LayoutGroup::PlaceChild(Node* child, int axis, float position, float size) {
    // Children are anchored to the group's top-left corner; y runs downwards from there.
    RectLayout layout = child->Layout();
    Vec2 pivot = layout.pivot;
    if (axis == 0) {
        layout.anchorMin.x = 0.0f;
        layout.anchorMax.x = 0.0f;
        layout.offsetMin.x = position;
        layout.offsetMax.x = position + size;
    } else {
        layout.anchorMin.y = 1.0f;
        layout.anchorMax.y = 1.0f;
        // Offsets point upwards from the top edge, so the signs flip: position 10 and size 30 give
        // offsets from -40 to -10.
        layout.offsetMin.y = -position - size;
        layout.offsetMax.y = -position;
    }
    (void)pivot;
    child->SetLayout(layout);
}

// --- HorizontalOrVerticalLayoutGroup ---

void HorizontalOrVerticalLayoutGroup::VisitFields(FieldVisitor& v) {
    VisitPadding(v);
    v.Field("spacing", spacing);
    v.Field("childControlWidth", childControlWidth);
    v.Field("childControlHeight", childControlHeight);
    v.Field("childForceExpandWidth", childForceExpandWidth);
    v.Field("childForceExpandHeight", childForceExpandHeight);
}

// Adds the children up along the group's direction and takes the largest across it. For a row of
// two children preferring 40 and 60, with spacing 10 and padding 5 on each side, the preferred
// width is 40 + 60 + 10 + 10 = 120.
bool HorizontalOrVerticalLayoutGroup::GetLayoutSizes(int axis, LayoutSizes& out) {
    // True when the axis is the one the children follow: axis 1 for a column, axis 0 for a row.
    bool along = (axis == 1) == vertical_;
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float pad = axis == 0 ? static_cast<float>(padding.left + padding.right)
                          : static_cast<float>(padding.top + padding.bottom);
    auto children = LayoutChildren();
    float totalMin = 0.0f;
    float totalPref = 0.0f;
    float totalFlex = 0.0f;
    for (Node* child : children) {
        float min, pref, flex;
        if (control) {
            // The qualifier is needed because the member of the same name hides the free function.
            // For a nested group this call measures that group's children in turn.
            LayoutSizes s = ui::GetLayoutSizes(child, axis);
            min = s.min;
            pref = std::max(s.preferred, s.min);
            flex = std::max(s.flexible, 0.0f);
        } else {
            float size = axis == 0 ? child->GetRect().width : child->GetRect().height;
            // A child whose size is not controlled counts with its current rectangle, which it can
            // neither shrink from nor grow beyond.
            min = pref = size;
            flex = 0.0f;
        }
        if (expand) {
            // Forced expansion gives a child at least one share of the spare space; a larger
            // flexible value of its own is kept.
            flex = std::max(flex, 1.0f);
        }
        if (along) {
            totalMin += min;
            totalPref += pref;
            totalFlex += flex;
        } else {
            totalMin = std::max(totalMin, min);
            totalPref = std::max(totalPref, pref);
            totalFlex = std::max(totalFlex, flex);
        }
    }
    if (along && children.size() > 1) {
        float gaps = spacing * static_cast<float>(children.size() - 1);
        totalMin += gaps;
        totalPref += gaps;
    }
    out.min = totalMin + pad;
    out.preferred = totalPref + pad;
    out.flexible = totalFlex;
    return true;
}

// Reads the node's rectangle as it stands, so the node must already have its final size on this
// axis. The items are measured by the same rules as in GetLayoutSizes.
void HorizontalOrVerticalLayoutGroup::ArrangeAxis(int axis) {
    bool along = (axis == 1) == vertical_;
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    Rect rect = GetNode()->GetRect();
    float size = axis == 0 ? rect.width : rect.height;
    float padStart = axis == 0 ? static_cast<float>(padding.left) : static_cast<float>(padding.top);
    float padEnd =
        axis == 0 ? static_cast<float>(padding.right) : static_cast<float>(padding.bottom);
    float available = size - padStart - padEnd;
    float alignment = AlignmentFraction(childAlignment, axis);
    auto children = LayoutChildren();

    struct Item {
        float min, pref, flex;
    };
    std::vector<Item> items;
    items.reserve(children.size());
    for (Node* child : children) {
        Item item;
        if (control) {
            LayoutSizes s = ui::GetLayoutSizes(child, axis);
            item = {s.min, std::max(s.preferred, s.min), std::max(s.flexible, 0.0f)};
        } else {
            float current = axis == 0 ? child->GetRect().width : child->GetRect().height;
            item = {current, current, 0.0f};
        }
        if (expand) {
            item.flex = std::max(item.flex, 1.0f);
        }
        items.push_back(item);
    }

    if (!along) {
        for (size_t i = 0; i < children.size(); ++i) {
            const Item& it = items[i];
            float childSize;
            if (control) {
                // A flexible child may fill the whole width or height, another stops at its
                // preferred size. With 100 available, min 20 and preferred 60, the child gets 60,
                // or 100 if it flexes; with only 10 available it keeps its min of 20 and
                // overflows. The inner max keeps the upper bound from falling below the lower one,
                // which std::clamp requires.
                float cap = it.flex > 0.0f ? available : it.pref;
                childSize = std::clamp(available, it.min, std::max(it.min, cap));
            } else {
                childSize = it.pref;
            }
            float pos = padStart + (available - childSize) * alignment;
            PlaceChild(children[i], axis, pos, childSize);
        }
        return;
    }

    float totalMin = 0.0f, totalPref = 0.0f, totalFlex = 0.0f;
    for (const Item& it : items) {
        totalMin += it.min;
        totalPref += it.pref;
        totalFlex += it.flex;
    }
    float gaps = children.size() > 1 ? spacing * static_cast<float>(children.size() - 1) : 0.0f;
    float space = available - gaps;
    float minMaxLerp = 0.0f;
    if (totalPref > totalMin) {
        // Moves all children from min towards preferred by the same fraction. With totals of 100
        // and 200 and a space of 150 the fraction is 0.5, so a child with min 20 and preferred 60
        // gets 40. Below the total min it stays 0 and the children overflow.
        minMaxLerp = Clamp01((space - totalMin) / (totalPref - totalMin));
    } else if (space >= totalMin) {
        minMaxLerp = 1.0f;
    }
    float flexMultiplier = 0.0f;
    if (space > totalPref && totalFlex > 0.0f) {
        // Only space beyond the preferred total is shared out, by flexible weight: 100 to spare
        // with weights 1 and 3 makes 25 per unit, so the children gain 25 and 75.
        flexMultiplier = (space - totalPref) / totalFlex;
    }
    std::vector<float> slots;
    float used = gaps;
    for (const Item& it : items) {
        float slot = Lerp(it.min, it.pref, minMaxLerp) + it.flex * flexMultiplier;
        slots.push_back(slot);
        used += slot;
    }
    float pos = padStart;
    // Flexible children have already taken up the spare space, so alignment shifts the run only
    // when none flexes. The max keeps overflowing content at the starting padding instead of
    // pulling it back past the edge.
    if (totalFlex <= 0.0f) {
        pos += std::max(0.0f, available - used) * alignment;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        if (control) {
            PlaceChild(children[i], axis, pos, slots[i]);
        } else {
            // The child keeps its size and sits inside its slot by the alignment.
            PlaceChild(children[i], axis, pos + (slots[i] - items[i].pref) * alignment,
                       items[i].pref);
        }
        // Advances by the slot, not by the child's size, so an uncontrolled child in a wide slot
        // does not draw the next one closer.
        pos += slots[i] + spacing;
    }
}

// --- GridLayoutGroup ---

void GridLayoutGroup::VisitFields(FieldVisitor& v) {
    VisitPadding(v);
    v.Field("cellSize", cellSize);
    v.Field("spacing", spacing);
    VisitEnum(v, "constraint", constraint, kConstraints);
    v.Field("constraintCount", constraintCount);
}

// Rounds up to whole lines: 7 children in 3 fixed columns make (7 + 2) / 3 = 3 rows. Counts below
// 1 are treated as 1. An empty grid has no rows, except that a fixed row count is kept and the
// columns become 0 instead.
void GridLayoutGroup::GridShape(int count, int& columns, int& rows) const {
    int n = std::max(count, 0);
    int fixed = std::max(constraintCount, 1);
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = fixed;
        rows = n == 0 ? 0 : (n + columns - 1) / columns;
        return;
    }
    if (constraint == GridConstraint::FixedRowCount) {
        rows = fixed;
        columns = n == 0 ? 0 : (n + rows - 1) / rows;
        return;
    }
    float width = GetNode()->GetRect().width - static_cast<float>(padding.left + padding.right);
    // Since n cells need only n - 1 gaps, one spacing is added to the width before dividing: 320
    // wide with cells of 100 and spacing 10 gives 330 / 110 = 3. The small extra keeps an exact
    // fit from being rounded down to 2.
    int fit = static_cast<int>(std::floor((width + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
    // At least one column is kept even when no cell fits, and there are never more columns than
    // children.
    columns = std::clamp(fit, 1, std::max(n, 1));
    rows = n == 0 ? 0 : (n + columns - 1) / columns;
}

bool GridLayoutGroup::GetLayoutSizes(int axis, LayoutSizes& out) {
    int count = static_cast<int>(LayoutChildren().size());
    int columns = 0, rows = 0;
    GridShape(count, columns, rows);
    if (axis == 0) {
        // Without a constraint the preferred width puts all children in a single row, while the
        // min below uses the columns that fit the current width.
        int c = constraint == GridConstraint::Flexible ? std::max(count, 1) : std::max(columns, 1);
        float pad = static_cast<float>(padding.left + padding.right);
        out.min = pad + cellSize.x * static_cast<float>(std::max(columns, 1)) +
                  spacing.x * static_cast<float>(std::max(columns - 1, 0));
        out.preferred = pad + cellSize.x * static_cast<float>(c) +
                        spacing.x * static_cast<float>(std::max(c - 1, 0));
    } else {
        float pad = static_cast<float>(padding.top + padding.bottom);
        // The row count can depend on the current width, so the height is right only once the
        // width is settled.
        out.min = out.preferred = pad + cellSize.y * static_cast<float>(rows) +
                                  spacing.y * static_cast<float>(std::max(rows - 1, 0));
    }
    out.flexible = -1.0f;
    return true;
}

// Gives each child exactly one cell, whatever sizes it reports. Cells fill row by row under each
// constraint, so 5 children with two fixed rows make 3 columns, filled as 3 and 2.
void GridLayoutGroup::ArrangeAxis(int axis) {
    auto children = LayoutChildren();
    int columns = 0, rows = 0;
    GridShape(static_cast<int>(children.size()), columns, rows);
    // Happens only for an empty grid with a fixed row count.
    if (columns == 0) {
        return;
    }
    Rect rect = GetNode()->GetRect();
    float usedW =
        cellSize.x * static_cast<float>(columns) + spacing.x * static_cast<float>(columns - 1);
    float usedH = cellSize.y * static_cast<float>(rows) +
                  spacing.y * static_cast<float>(std::max(rows - 1, 0));
    float availW = rect.width - static_cast<float>(padding.left + padding.right);
    float availH = rect.height - static_cast<float>(padding.top + padding.bottom);
    // Alignment shifts the block of cells as a whole; a last row that is not full still starts at
    // the first column.
    float startX =
        static_cast<float>(padding.left) + (availW - usedW) * AlignmentFraction(childAlignment, 0);
    float startY =
        static_cast<float>(padding.top) + (availH - usedH) * AlignmentFraction(childAlignment, 1);
    for (size_t i = 0; i < children.size(); ++i) {
        int col = static_cast<int>(i) % columns;
        int row = static_cast<int>(i) / columns;
        if (axis == 0) {
            PlaceChild(children[i], 0, startX + static_cast<float>(col) * (cellSize.x + spacing.x),
                       cellSize.x);
        } else {
            PlaceChild(children[i], 1, startY + static_cast<float>(row) * (cellSize.y + spacing.y),
                       cellSize.y);
        }
    }
}

// --- ContentSizeFitter ---

void ContentSizeFitter::VisitFields(FieldVisitor& v) {
    VisitEnum(v, "horizontalFit", horizontalFit, kFits);
    VisitEnum(v, "verticalFit", verticalFit, kFits);
}

void ContentSizeFitter::FitAxis(int axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) {
        return;
    }
    Node* node = GetNode();
    // Asks the node about itself, so a group or text on the same node supplies the size to adopt.
    LayoutSizes s = ui::GetLayoutSizes(node, axis);
    node->SetSizeWithCurrentAnchors(axis, mode == FitMode::MinSize ? s.min : s.preferred);
}

// --- AspectRatioFitter ---

namespace {
constexpr std::array<const char*, 5> kAspectModes = {
    "None", "WidthControlsHeight", "HeightControlsWidth", "FitInParent", "EnvelopeParent"};
}

void AspectRatioFitter::VisitFields(FieldVisitor& v) {
    VisitEnum(v, "aspectMode", aspectMode, kAspectModes);
    v.Field("aspectRatio", aspectRatio);
}

void AspectRatioFitter::Fit() {
    Node* node = GetNode();
    // Keeps the divisions below away from zero and negative ratios.
    float ratio = std::max(aspectRatio, 0.001f);
    Rect own = node->GetRect();
    switch (aspectMode) {
        case AspectMode::None:
            return;
        case AspectMode::WidthControlsHeight:
            node->SetSizeWithCurrentAnchors(1, own.width / ratio);
            return;
        case AspectMode::HeightControlsWidth:
            node->SetSizeWithCurrentAnchors(0, own.height * ratio);
            return;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            Rect parent = node->ParentRect();
            if (parent.width <= 0.0f || parent.height <= 0.0f) {
                return;
            }
            // For a 300 x 100 parent and a ratio of 2, the parent is the wider shape. Fitting then
            // lets the height lead and gives 200 x 100; enveloping lets the width lead and gives
            // 300 x 150, which covers the parent.
            bool widthLeads = (parent.width / parent.height > ratio) ==
                              (aspectMode == AspectMode::EnvelopeParent);
            Vec2 size = widthLeads ? Vec2{parent.width, parent.width / ratio}
                                   : Vec2{parent.height * ratio, parent.height};
            // Centred on the parent, whatever the authored anchors were.
            RectLayout layout = node->Layout();
            layout.anchorMin = {0.5f, 0.5f};
            layout.anchorMax = {0.5f, 0.5f};
            layout.offsetMin = -size * 0.5f;
            layout.offsetMax = size * 0.5f;
            node->SetLayout(layout);
            return;
        }
    }
}

// --- rebuild ---

namespace {

// Fitters come before groups because ArrangeAxis reads the size they set, and children come last
// because their rectangles depend on that placement. An inactive node ends the walk for its whole
// subtree.
void RebuildAxis(Node* node, int axis) {
    if (!node->ActiveSelf()) {
        return;
    }
    for (const auto& component : node->Components()) {
        if (auto* fitter = dynamic_cast<ContentSizeFitter*>(component.get());
            fitter && fitter->Enabled()) {
            fitter->FitAxis(axis);
        }
    }
    // Aspect fitting sets both sides; run in both passes so children see the final width.
    for (const auto& component : node->Components()) {
        if (auto* aspect = dynamic_cast<AspectRatioFitter*>(component.get());
            aspect && aspect->Enabled()) {
            aspect->Fit();
        }
    }
    for (const auto& component : node->Components()) {
        if (auto* group = dynamic_cast<LayoutGroup*>(component.get()); group && group->Enabled()) {
            group->ArrangeAxis(axis);
        }
    }
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        RebuildAxis(node->Child(i), axis);
    }
}

}  // namespace

// Calls ArrangeAxis through the walk and not Arrange, which would set a node's heights before the
// widths further down are known.
void RebuildLayout(Node* root) {
    if (!root) {
        return;
    }
    RebuildAxis(root, 0);
    RebuildAxis(root, 1);
}

}  // namespace engine::ui

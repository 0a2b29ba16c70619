/*
 * Checks layout results as plain rectangles: a test builds a parent with a layout component, adds
 * children of known sizes, calls RebuildLayoutNow and compares each placement with arithmetic done
 * by hand. Child creates nodes that only state their wishes, and PlacedIn with ExpectPlaced
 * measures from the group's top left corner, the way the groups fill their space. Later tests
 * cover components that size their own node from content, text or an aspect ratio. Changes to a
 * group's settings show up only after another rebuild, so each change is followed by one.
 */
#include <gtest/gtest.h>

#include "EngineTestUtil.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::ui;

// Sizes are wishes passed through a LayoutElement; the group decides the real rectangle. With the
// default flexW of −1 the child asks for no share of the free space, while a value of 1 lets it
// take what is left.
Node* Child(UiFixture& f, Node* parent, const char* name, float prefW, float prefH,
            float flexW = -1) {
    Node* n = f.world.CreateUiNode(name, parent);
    auto* e = n->AddComponent<LayoutElement>();
    e->preferredWidth = prefW;
    e->preferredHeight = prefH;
    e->flexibleWidth = flexW;
    return n;
}

// Canvas-space rectangle relative to the group's top-left corner: (left, top, width, height).
struct Placed {
    float left, top, width, height;
};
// Screen y grows upwards and the layouts count from the top, so top is the distance between the
// two upper edges. The result is in canvas units only because the default fixture has scale 1.
Placed PlacedIn(UiFixture& f, Node* group, Node* child) {
    Rect g = f.ScreenRect(group);
    Rect c = f.ScreenRect(child);
    return {c.x - g.x, (g.y + g.height) - (c.y + c.height), c.width, c.height};
}

void ExpectPlaced(const Placed& p, float left, float top, float w, float h) {
    EXPECT_NEAR(p.left, left, 1e-3);
    EXPECT_NEAR(p.top, top, 1e-3);
    EXPECT_NEAR(p.width, w, 1e-3);
    EXPECT_NEAR(p.height, h, 1e-3);
}

TEST(LayoutGroups, VerticalStacksWithPaddingAndSpacing) {
    UiFixture f;
    Node* list = f.Panel("List", nullptr, {0, 0}, {0, 0}, {0, 0}, {600, 1000});
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom: the inner width is 600 − 10 − 20 = 570 and the first
    // child starts 30 from the top.
    v->padding = {10, 20, 30, 40};
    v->spacing = 8;
    v->childForceExpandHeight = false;
    Node* a = Child(f, list, "A", 100, 110);
    Node* b = Child(f, list, "B", 100, 50);
    Node* hidden = Child(f, list, "Hidden", 100, 500);
    hidden->SetActive(false);
    Node* c = Child(f, list, "C", 100, 70);
    f.world.RebuildLayoutNow();
    ExpectPlaced(PlacedIn(f, list, a), 10, 30, 570, 110);  // width: forced to the full inner width
    // B starts at 30 + 110 + 8 = 148 and C at 148 + 50 + 8 = 206. The hidden child between them
    // adds neither its 500 nor a second gap.
    ExpectPlaced(PlacedIn(f, list, b), 10, 148, 570, 50);
    ExpectPlaced(PlacedIn(f, list, c), 10, 206, 570, 70);  // inactive children take no room

    // Axis 1 is the vertical one. The preferred height adds up both paddings, the three visible
    // children and the two gaps between them, 316 in all.
    LayoutSizes s = GetLayoutSizes(list, 1);
    EXPECT_FLOAT_EQ(s.preferred, 30 + 110 + 8 + 50 + 8 + 70 + 40);
}

// Goes through three ways to use spare width in one row: share it out, leave it on one side, or
// give it to a flexible child. Settings carry over from one stage to the next.
TEST(LayoutGroups, HorizontalExpandsAndAligns) {
    UiFixture f;
    Node* row = f.Panel("Row", nullptr, {0, 0}, {0, 0}, {0, 0}, {1000, 100});
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 20;
    Node* a = Child(f, row, "A", 100, 40);
    Node* b = Child(f, row, "B", 300, 40);
    f.world.RebuildLayoutNow();
    // Free space 1000 - 20 - 400 = 580 is shared by the two expanding children.
    ExpectPlaced(PlacedIn(f, row, a), 0, 0, 390, 100);
    // Each child gets 290 on top of its preferred width, so A is 390 wide and B starts at 390 + 20
    // = 410.
    ExpectPlaced(PlacedIn(f, row, b), 410, 0, 590, 100);

    h->childForceExpandWidth = false;
    h->childForceExpandHeight = false;
    h->childAlignment = TextAnchor::MiddleRight;
    f.world.RebuildLayoutNow();
    // The packed row is 100 + 20 + 300 = 420 wide, so it starts at 1000 − 420 = 580 when pushed
    // right. Vertically the middle is (100 − 40) / 2 = 30.
    ExpectPlaced(PlacedIn(f, row, a), 580, 30, 100, 40);
    ExpectPlaced(PlacedIn(f, row, b), 700, 30, 300, 40);

    // A flexible child takes the rest.
    b->GetComponent<LayoutElement>()->flexibleWidth = 1;
    f.world.RebuildLayoutNow();
    ExpectPlaced(PlacedIn(f, row, a), 0, 30, 100, 40);
    // B gets 1000 − 100 − 20 = 880. No space is left over, so the right alignment no longer moves
    // A.
    ExpectPlaced(PlacedIn(f, row, b), 120, 30, 880, 40);
}

TEST(LayoutGroups, WithoutSizeControlChildrenKeepTheirSize) {
    UiFixture f;
    Node* row = f.Panel("Row", nullptr, {0, 0}, {0, 0}, {0, 0}, {600, 100});
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    // With size control off the group only positions the child, so the 150 × 60 set through its
    // offsets has to survive.
    h->childControlWidth = false;
    h->childControlHeight = false;
    h->childForceExpandWidth = false;
    Node* a = f.Panel("A", row, {0, 0}, {0, 0}, {0, 0}, {150, 60});
    f.world.RebuildLayoutNow();
    ExpectPlaced(PlacedIn(f, row, a), 0, 0, 150, 60);
}

TEST(LayoutGroups, ExpandAlignmentAndPaddingWithoutSizeControl) {
    struct Case {
        const char* name;
        bool forceExpand;
        TextAnchor alignment;
        float leftA, leftB, top;
    };
    // Row 600 × 100 with padding (10, 30, 5, 15): inner 560 × 80; children 100 × 40, spacing 20.
    const std::vector<Case> cases = {
        {"packedUpperLeft", false, TextAnchor::UpperLeft, 10, 130, 5},
        {"packedMiddleCenter", false, TextAnchor::MiddleCenter, 180, 300, 25},
        {"packedLowerRight", false, TextAnchor::LowerRight, 350, 470, 45},
        // Slots of (560 - 20) / 2 = 270; each child sits in its slot by the alignment.
        {"expandedUpperLeft", true, TextAnchor::UpperLeft, 10, 300, 5},
        {"expandedMiddleCenter", true, TextAnchor::MiddleCenter, 95, 385, 25},
        {"expandedLowerRight", true, TextAnchor::LowerRight, 180, 470, 45},
    };
    // Packed children move as one block of 220: centred, that leaves (560 − 220) / 2 = 170 before
    // it, so A is at 10 + 170 = 180. Expanded, the slots start at 10 and 300 and each child is
    // centred alone: 10 + 85 = 95 and 300 + 85 = 385. The tops come from 80 − 40 = 40 of spare
    // height: 5, 25 or 45.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiFixture f;
        Node* row = f.Panel("Row", nullptr, {0, 0}, {0, 0}, {0, 0}, {600, 100});
        auto* h = row->AddComponent<HorizontalLayoutGroup>();
        h->padding = {10, 30, 5, 15};
        h->spacing = 20;
        h->childControlWidth = false;
        h->childControlHeight = false;
        h->childForceExpandWidth = c.forceExpand;
        h->childForceExpandHeight = c.forceExpand;
        h->childAlignment = c.alignment;
        Node* a = f.Panel("A", row, {0, 0}, {0, 0}, {0, 0}, {100, 40});
        // B has the same size as A but centre anchors, so the group must place it correctly
        // whatever anchors it had before.
        Node* b = f.Panel("B", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -20}, {50, 20});
        b->SetPivot({1, 0});  // the pivot does not move what the group places
        f.world.RebuildLayoutNow();
        ExpectPlaced(PlacedIn(f, row, a), c.leftA, c.top, 100, 40);
        ExpectPlaced(PlacedIn(f, row, b), c.leftB, c.top, 100, 40);
    }
}

TEST(LayoutGroups, ControlledChildrenShrinkTowardsTheirMinimum) {
    UiFixture f;
    Node* column = f.Panel("Column", nullptr, {0, 0}, {0, 0}, {0, 0}, {200, 150});
    auto* v = column->AddComponent<VerticalLayoutGroup>();
    v->spacing = 10;
    v->childForceExpandHeight = false;
    Node* a = Child(f, column, "A", 100, 100);
    Node* b = Child(f, column, "B", 100, 100);
    // The minimums are what the children may shrink to when the preferred 200 does not fit into
    // the column.
    a->GetComponent<LayoutElement>()->minHeight = 40;
    b->GetComponent<LayoutElement>()->minHeight = 60;
    f.world.RebuildLayoutNow();
    // 140 of room between min 100 and preferred 200: each child 40 % of the way.
    ExpectPlaced(PlacedIn(f, column, a), 0, 0, 200, 64);
    // A gets 40 + 0.4 × 60 = 64 and B gets 60 + 0.4 × 40 = 76, which together use up the 140. B
    // starts after A and the gap, at 74.
    ExpectPlaced(PlacedIn(f, column, b), 0, 74, 200, 76);
}

TEST(LayoutGroups, GridFillsRowsFromTheTopLeft) {
    UiFixture f;
    Node* grid = f.Panel("Grid", nullptr, {0, 0}, {0, 0}, {0, 0}, {350, 400});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    // The grid gives each cell this size, so the children need no LayoutElement.
    g->cellSize = {100, 80};
    g->spacing = {10, 5};
    std::vector<Node*> cells;
    for (int i = 0; i < 5; ++i) {
        cells.push_back(f.world.CreateUiNode("Cell", grid));
    }
    f.world.RebuildLayoutNow();
    int columns = 0, rows = 0;
    // Returns the shape for a given number of cells through its last two arguments. Three columns
    // take 3 × 100 + 2 × 10 = 320 of the 350; a fourth would need 430.
    g->GridShape(5, columns, rows);
    EXPECT_EQ(columns, 3);  // (350 + 10) / 110
    EXPECT_EQ(rows, 2);
    ExpectPlaced(PlacedIn(f, grid, cells[0]), 0, 0, 100, 80);
    ExpectPlaced(PlacedIn(f, grid, cells[2]), 220, 0, 100, 80);
    // Cell 4 is the second one in the second row: one column step of 110 to the right and one row
    // step of 85 down.
    ExpectPlaced(PlacedIn(f, grid, cells[4]), 110, 85, 100, 80);
    g->constraint = GridConstraint::FixedColumnCount;
    g->constraintCount = 2;
    f.world.RebuildLayoutNow();
    // With two columns the same cell opens the third row, 2 × 85 = 170 down.
    ExpectPlaced(PlacedIn(f, grid, cells[4]), 0, 170, 100, 80);
    EXPECT_FLOAT_EQ(GetLayoutSizes(grid, 1).preferred, 3 * 80 + 2 * 5);
}

TEST(LayoutGroups, ContentSizeFitterGrowsTheContent) {
    UiFixture f;
    Node* view = f.Panel("View", nullptr, {0, 0}, {0, 0}, {0, 0}, {500, 300});
    Node* content = f.Panel("Content", view, {0, 1}, {1, 1});
    // The pivot sits on the top edge so that added height goes downwards and the list keeps its
    // start in view.
    content->SetPivot({0.5f, 1});
    auto* v = content->AddComponent<VerticalLayoutGroup>();
    v->spacing = 10;
    v->padding = {0, 0, 5, 5};
    v->childForceExpandHeight = false;
    auto* fitter = content->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 6; ++i) {
        Child(f, content, "Item", 100, 116);
    }
    f.world.RebuildLayoutNow();
    // Six items, five gaps and both paddings make 756, more than the view's 300: the fitter
    // follows the content and not the parent.
    EXPECT_FLOAT_EQ(content->GetRect().height, 5 + 6 * 116 + 5 * 10 + 5);
    // No horizontal fit is set, so the width still comes from the stretched anchors.
    EXPECT_FLOAT_EQ(content->GetRect().width, 500);
    // The top edge stays put (pivot at the top).
    EXPECT_NEAR(f.ScreenRect(content).Max().y, f.ScreenRect(view).Max().y, 1e-3);
}

TEST(LayoutGroups, TextPreferredSizeDrivesAFitter) {
    UiFixture f;
    Node* chip = f.Panel("Chip", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f});
    auto* text = chip->AddComponent<Text>();
    text->fontSize = 30;
    // The chip starts with zero width. Without wrapping, the preferred width is that of the text
    // itself and does not depend on the current rectangle.
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    text->text = "木材";
    auto* fitter = chip->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = FitMode::PreferredSize;
    fitter->verticalFit = FitMode::PreferredSize;
    f.world.RebuildLayoutNow();
    // Glyph sizes depend on the font, so the checks use ranges and compare against this first
    // measurement instead of exact numbers.
    float shortWidth = chip->GetRect().width;
    float height = chip->GetRect().height;
    EXPECT_GT(shortWidth, 40.0f);  // two full-width characters at size 30
    EXPECT_LT(shortWidth, 80.0f);
    EXPECT_GT(height, 25.0f);
    text->text = "木材 2650";
    f.world.RebuildLayoutNow();
    EXPECT_GT(chip->GetRect().width, shortWidth + 40.0f);
    text->text = "木材\n塑料";
    f.world.RebuildLayoutNow();
    // A line break doubles the height; the margin allows for line spacing that differs a little
    // from the height of a single line.
    EXPECT_NEAR(chip->GetRect().height, 2 * height, 4.0f);
}

// The height of a wrapped text depends on its width, so widths have to be final before heights are
// measured. If that took a second pass, the two rebuilds would give different heights.
TEST(LayoutGroups, WrappedTextsSettleInOneRebuild) {
    UiFixture f;
    Node* view = f.Panel("View", nullptr, {0, 0}, {0, 0}, {0, 0}, {300, 400});
    Node* content = f.Panel("Content", view, {0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    auto* v = content->AddComponent<VerticalLayoutGroup>();
    v->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) {
        Node* item = f.world.CreateUiNode("Item", content);
        auto* text = item->AddComponent<Text>();
        text->fontSize = 30;
        text->text = "成就描述：连续生存十天并且完成所有的日常任务";  // wraps at 300 wide
    }
    f.world.RebuildLayoutNow();
    float first = content->GetRect().height;
    float itemHeight = content->Child(0)->GetRect().height;
    f.world.RebuildLayoutNow();
    EXPECT_FLOAT_EQ(content->GetRect().height, first);
    EXPECT_FLOAT_EQ(content->Child(0)->GetRect().width, 300);
    EXPECT_GT(itemHeight, 60.0f);  // more than one line at width 300
    // No padding or spacing is set, so the content is exactly as tall as its three equal items.
    EXPECT_NEAR(first, 3 * itemHeight, 0.01f);
}

TEST(LayoutGroups, AspectRatioFitterModes) {
    struct Case {
        AspectMode mode;
        Vec2 parent;
        Vec2 expected;
    };
    // The ratio is width over height, about 0.46.
    const float ratio = 1080.0f / 2340.0f;
    const std::vector<Case> cases = {
        {AspectMode::EnvelopeParent, {1080, 1000}, {1080, 2340}},  // wide screen: width leads
        {AspectMode::EnvelopeParent, {540, 2340}, {1080, 2340}},   // narrow screen: height leads
        {AspectMode::FitInParent, {1080, 1000}, {1000 * ratio, 1000}},
        {AspectMode::WidthControlsHeight, {1080, 1000}, {200, 200 / ratio}},
        {AspectMode::HeightControlsWidth, {1080, 1000}, {100 * ratio, 100}},
    };
    // To envelop a 540 × 2340 parent, a width of 540 would give a height of only 1170, so the
    // height leads and the width becomes 1080. Fitting inside 1080 × 1000 is limited by the
    // height, which makes the width about 461.5.
    for (const Case& c : cases) {
        UiFixture f;
        Node* parent = f.Panel("P", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f});
        parent->SetSizeDelta(c.parent);
        Node* picture = f.Panel("Picture", parent, {0.5f, 0.5f}, {0.5f, 0.5f});
        // This starting size matters to the last two modes, which keep one side of it: a width of
        // 200 gives a height of about 433, and a height of 100 gives a width of about 46.
        picture->SetSizeDelta({200, 100});
        auto* fitter = picture->AddComponent<AspectRatioFitter>();
        fitter->aspectMode = c.mode;
        fitter->aspectRatio = ratio;
        f.world.RebuildLayoutNow();
        Rect r = picture->GetRect();
        EXPECT_NEAR(r.width, c.expected.x, 0.01f) << static_cast<int>(c.mode);
        EXPECT_NEAR(r.height, c.expected.y, 0.01f) << static_cast<int>(c.mode);
        // A resized picture has to stay centred on its parent, including when it grows beyond it.
        Vec3 centre = picture->LocalPosition();
        EXPECT_NEAR(centre.x, 0, 0.01f);
        EXPECT_NEAR(centre.y, 0, 0.01f);
    }
}

}  // namespace
}  // namespace kelpmoor::testing

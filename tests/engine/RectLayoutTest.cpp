/*
 * Checks the arithmetic that turns anchors, pivots and offsets into rectangles, and the
 * conversions between screen pixels, canvas units and scene units. Parameterised tests cover the
 * canvas scale and single rectangles; plain tests then change one property at a time and check
 * which others stay fixed. In all of these spaces y grows upwards, and screen pixels start at the
 * bottom-left corner. Expected numbers are worked out by hand, so a change to the fixture's 1080 ×
 * 2340 reference size would alter many of them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestUtil.h"
#include "engine/sprites/Camera.h"
#include "engine/ui/RectUtility.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;

// Absolute tolerance for float rounding, in whatever unit the compared values have.
constexpr float kEps = 1e-3f;

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, kEps);
    EXPECT_NEAR(r.y, y, kEps);
    EXPECT_NEAR(r.width, w, kEps);
    EXPECT_NEAR(r.height, h, kEps);
}

// A match of 0 scales by width alone and 1 by height alone; values between blend the two on a
// logarithmic scale.
struct CanvasScaleCase {
    const char* name;
    int width;
    int height;
    float match;
    float expectedScale;
};

class CanvasScaleTest : public ::testing::TestWithParam<CanvasScaleCase> {};

TEST_P(CanvasScaleTest, ScalesAgainstReferenceResolution) {
    const auto& c = GetParam();
    UiFixture f(c.width, c.height, c.match);
    float scale = f.canvas->Scale();
    EXPECT_NEAR(scale, c.expectedScale, 1e-4f);
    Vec2 size = f.canvas->CanvasSize();
    // Canvas size times scale must give back the screen: in the "half" case 1080 × 0.5 = 540. The
    // tolerance is wider than for the scale because a small error there is multiplied by a size in
    // the thousands.
    EXPECT_NEAR(size.x * scale, static_cast<float>(c.width), 1e-2f);
    EXPECT_NEAR(size.y * scale, static_cast<float>(c.height), 1e-2f);
    // The canvas rectangle covers the screen exactly.
    ExpectRect(f.ScreenRect(f.canvasNode), 0, 0, static_cast<float>(c.width),
               static_cast<float>(c.height));
}

// At a match of 0.5 the blend is the geometric mean of both ratios: for "tablet", the root of
// 1.4222 × 0.8752, about 1.116. The last argument turns each case name into a test name, so names
// must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScaleTest,
    ::testing::Values(CanvasScaleCase{"reference", 1080, 2340, 0.5f, 1.0f},
                      CanvasScaleCase{"half", 540, 1170, 0.5f, 0.5f},
                      CanvasScaleCase{"widthOnly", 720, 2340, 0.0f, 720.0f / 1080.0f},
                      CanvasScaleCase{"heightOnly", 720, 2340, 1.0f, 1.0f},
                      // 2^((1-m)·log2(w/W) + m·log2(h/H)) with w/W = 1, h/H = 0.5, m = 0.55.
                      CanvasScaleCase{"gateMatch", 1080, 1170, 0.55f,
                                      std::pow(2.0f, 0.55f * -1.0f)},
                      CanvasScaleCase{"tablet", 1536, 2048, 0.5f,
                                      std::pow(2.0f, 0.5f * std::log2(1536.0f / 1080.0f) +
                                                         0.5f * std::log2(2048.0f / 2340.0f))}),
    [](const auto& info) { return std::string(info.param.name); });

// The layout lists minimum anchor, maximum anchor, pivot, minimum offset and maximum offset, in
// that order.
struct RectCase {
    const char* name;
    RectLayout layout;
    Rect expectedInParent;  // own rectangle in the parent's space (parent is 1000 × 500 at origin)
    Vec2 expectedAnchoredPosition;
};

class RectMathTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectMathTest, RectangleFromAnchorsPivotAndOffsets) {
    const auto& c = GetParam();
    UiFixture f(1000, 500, 0.0f);
    f.canvas->scaleMode = ui::ScaleMode::ConstantPixelSize;
    Node* parent = f.Panel("Parent", nullptr, {0, 0}, {0, 0}, {0, 0}, {1000, 500});
    // Changing the pivot keeps the anchored position, here (500, 250) for a centred pivot, and so
    // shifts the box. Setting the position to zero afterwards brings the bottom-left corner back
    // to the origin; in the reverse order the new pivot would be placed by the old position.
    parent->SetPivot({0, 0});
    parent->SetAnchoredPosition({0, 0});
    Node* n = f.world.CreateUiNode("N", parent);
    n->SetLayout(c.layout);
    // GetRect() is measured from the node's own pivot and LocalPosition() places that pivot in the
    // parent, so their sum is the rectangle in parent space. For "topCentre" the pivot lies at
    // (500, 460) and the rectangle starts at (-100, -100) from it, giving (400, 360).
    Rect own = n->GetRect();
    Vec3 pivotPoint = n->LocalPosition();
    Rect inParent(pivotPoint.x + own.x, pivotPoint.y + own.y, own.width, own.height);
    // Parent space has its origin at the parent's pivot, which is its bottom-left corner.
    ExpectRect(inParent, c.expectedInParent.x, c.expectedInParent.y, c.expectedInParent.width,
               c.expectedInParent.height);
    EXPECT_NEAR(n->AnchoredPosition().x, c.expectedAnchoredPosition.x, kEps);
    EXPECT_NEAR(n->AnchoredPosition().y, c.expectedAnchoredPosition.y, kEps);
    // The size delta is the difference of the offsets, not the width: "stretchedInset" has -16
    // here although it is 984 wide.
    EXPECT_NEAR(n->SizeDelta().x, c.layout.offsetMax.x - c.layout.offsetMin.x, kEps);
}

// In "anchorBand" the left edge is 0.08 × 1000 + 16 = 96 and the right edge 920 - 16 = 904, so the
// width is 808. Vertically it runs from 357.5 - 56 = 301.5 to 395 - 8 = 387. With a centred pivot
// the anchored position is the mean of the offsets, (0, -32).
INSTANTIATE_TEST_SUITE_P(
    Layouts, RectMathTest,
    ::testing::Values(
        RectCase{
            "stretched", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0, 0, 1000, 500}, {0, 0}},
        RectCase{"stretchedInset",
                 {{0, 0}, {1, 1}, {0.5f, 0.5f}, {8, 6}, {-8, -6}},
                 {8, 6, 984, 488},
                 {0, 0}},
        // Top centre, pivot top centre, position (0, -40), size 200 × 100.
        RectCase{"topCentre",
                 {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {-100, -140}, {100, -40}},
                 {400, 360, 200, 100},
                 {0, -40}},
        RectCase{"anchorBand",
                 {{0.08f, 0.715f}, {0.92f, 0.79f}, {0.5f, 0.5f}, {16, -56}, {-16, -8}},
                 {96, 301.5f, 808, 85.5f},
                 {0, -32}},
        RectCase{"bottomLeftPivotCorner",
                 {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {60, 45}},
                 {10, 20, 50, 25},
                 {10, 20}},
        RectCase{"rightEdgePivot",
                 {{1, 0}, {1, 1}, {1, 0.5f}, {-284, 60}, {-8, -60}},
                 {716, 60, 276, 380},
                 {-8, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RectLayout, SizeDeltaKeepsAnchoredPositionAndPivotPoint) {
    UiFixture f;
    Node* n = f.Panel("N", nullptr, {0.5f, 1}, {0.5f, 1});
    n->SetPivot({0.5f, 1});
    n->SetAnchoredPosition({0, -120});
    n->SetSizeDelta({300, 80});
    Vec3 before = n->LocalPosition();
    // The box grows away from the pivot, which is at the top centre: 250 to each side of x = 0,
    // and 200 down from -120 to -320.
    n->SetSizeDelta({500, 200});
    EXPECT_EQ(n->AnchoredPosition(), (Vec2{0, -120}));
    EXPECT_NEAR(n->LocalPosition().x, before.x, kEps);
    EXPECT_NEAR(n->LocalPosition().y, before.y, kEps);
    EXPECT_EQ(n->OffsetMin(), (Vec2{-250, -320}));
    EXPECT_EQ(n->OffsetMax(), (Vec2{250, -120}));
}

TEST(RectLayout, AnchoredPositionMovesBothOffsets) {
    UiFixture f;
    Node* n = f.Panel("N", nullptr, {0, 0}, {1, 1}, {10, 20}, {-30, -40});
    // The same shift goes to both offsets, so 10 becomes 15 and -30 becomes -25, and their
    // difference, the size delta, is unchanged.
    n->SetAnchoredPosition(n->AnchoredPosition() + Vec2{5, -7});
    EXPECT_EQ(n->OffsetMin(), (Vec2{15, 13}));
    EXPECT_EQ(n->OffsetMax(), (Vec2{-25, -47}));
    EXPECT_EQ(n->SizeDelta(), (Vec2{-40, -60}));
}

TEST(RectLayout, PivotChangeKeepsAnchoredPositionAndSize) {
    UiFixture f;
    Node* n = f.Panel("N", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -50}, {50, 50});
    // The pivot stays at position (0, 0) but is now the bottom-left corner, so the box itself
    // moves by half its size, 50 units right and up.
    n->SetPivot({0, 0});
    EXPECT_EQ(n->AnchoredPosition(), (Vec2{0, 0}));
    EXPECT_EQ(n->SizeDelta(), (Vec2{100, 100}));
    EXPECT_EQ(n->OffsetMin(), (Vec2{0, 0}));
}

TEST(RectLayout, ParentResizeMovesAnchoredChildren) {
    // At the reference size the canvas scale is 1, so screen pixels and canvas units can be
    // compared directly.
    UiFixture f(1080, 2340);
    Node* panel = f.Panel("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, -100}, {200, 100});
    Node* corner = f.Panel("Corner", panel, {1, 1}, {1, 1}, {-50, -30}, {0, 0});
    Rect before = f.ScreenRect(corner);
    // The panel grows by 200 × 100 about its centre, so its top-right corner, to which the child
    // is anchored, moves by 100 and 50.
    panel->SetSizeDelta({600, 300});
    Rect after = f.ScreenRect(corner);
    EXPECT_NEAR(after.x - before.x, 100, kEps);  // right edge moved by half the growth
    EXPECT_NEAR(after.y - before.y, 50, kEps);
    EXPECT_NEAR(after.width, 50, kEps);
}

TEST(RectLayout, RotationAndScaleApplyAboutThePivot) {
    UiFixture f(1080, 2340);
    Node* n = f.Panel("N", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50});
    n->SetLocalScale({2, 2, 1});
    Rect r = f.ScreenRect(n);
    ExpectRect(r, 540 - 200, 1170 - 100, 400, 200);
    // The scale is reset first so that the corner below shows the rotation alone.
    n->SetLocalScale({1, 1, 1});
    n->SetLocalRotation(90);
    Vec2 c[4];
    // The corners keep their local order, so c[0] is still the unrotated bottom-left one, wherever
    // the turn has taken it.
    n->WorldCorners(c);
    // Bottom-left corner (-100, -50) turns to (50, -100) around the centre.
    EXPECT_NEAR(c[0].x, 540 + 50, kEps);
    EXPECT_NEAR(c[0].y, 1170 - 100, kEps);
}

TEST(RectLayout, PointConversionBetweenScreenCanvasAndScene) {
    UiFixture f(540, 1170);  // scale 0.5
    Node* n = f.Panel("N", nullptr, {0, 0}, {0, 0}, {100, 200}, {300, 400});
    // For a UI node this gives screen pixels: canvas (200, 300) times the scale of 0.5 is (100,
    // 150).
    Vec2 screen = n->LocalToWorld().Apply({0, 0});  // the pivot (centre) at canvas (200, 300)
    EXPECT_NEAR(screen.x, 100, kEps);
    EXPECT_NEAR(screen.y, 150, kEps);
    Vec2 canvas = f.canvas->ScreenToCanvas(screen);
    EXPECT_NEAR(canvas.x, 200 - 540, kEps);  // canvas space is centred: width 1080, height 2340
    EXPECT_NEAR(canvas.y, 300 - 1170, kEps);

    Node* cam = f.world.CreateNode("Camera");
    // World point (1, 2) now falls on the screen centre, (270, 585).
    cam->SetLocalPosition({1, 2, -10});
    auto* camera = cam->AddComponent<sprites::Camera>();
    camera->orthographicSize = 5.0f;  // 1170 px / 10 units
    Vec2 p = camera->WorldToScreenPoint({1, 2});
    EXPECT_NEAR(p.x, 270, kEps);
    EXPECT_NEAR(p.y, 585, kEps);
    // One unit right and five up from the camera, at 117 pixels per unit: 270 + 117 across and 585
    // + 585 = 1170, the top edge of the screen.
    Vec2 q = camera->WorldToScreenPoint({2, 7});
    EXPECT_NEAR(q.x, 270 + 117, kEps);
    EXPECT_NEAR(q.y, 1170, kEps);
    Vec2 back = camera->ScreenToWorldPoint(q);
    EXPECT_NEAR(back.x, 2, kEps);
    EXPECT_NEAR(back.y, 7, kEps);
}

TEST(RectLayout, SceneToCanvasForPopupsOverSprites) {
    UiFixture f(540, 1170);  // canvas scale 0.5
    Node* layer = f.Panel("PopupLayer", nullptr, {0, 0}, {1, 1});
    Node* cam = f.world.CreateNode("Camera");
    auto* camera = cam->AddComponent<sprites::Camera>();
    camera->orthographicSize = 5.0f;  // 117 px per unit
    Vec2 local;
    ASSERT_TRUE(ui::WorldToLocalPointInRectangle(*layer, camera, {0, 1}, local));
    // 117 px above the screen centre is 234 canvas units above the layer's centred pivot.
    EXPECT_NEAR(local.x, 0, kEps);
    EXPECT_NEAR(local.y, 234, kEps);
    EXPECT_TRUE(ui::RectangleContainsScreenPoint(*layer, {10, 10}));
    // 100 canvas units are 50 pixels at this scale, so a point at 49 is inside and one at 51
    // outside.
    Node* corner = f.Panel("Corner", layer, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    EXPECT_TRUE(ui::RectangleContainsScreenPoint(*corner, {49, 49}));
    EXPECT_FALSE(ui::RectangleContainsScreenPoint(*corner, {51, 49}));
    // A scale of zero flattens the node and its transform has no inverse, so the conversion must
    // report failure instead of giving a point.
    corner->SetLocalScale({0, 0, 1});
    EXPECT_FALSE(ui::ScreenPointToLocalPointInRectangle(*corner, {1, 1}, local));
}

}  // namespace
}  // namespace kelpmoor::testing

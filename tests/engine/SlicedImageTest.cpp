/*
 * Checks that a nine-slice image keeps its borders at a fixed size, stretches only the middle and
 * leaves no gaps. Some tests draw a small framed picture off screen and read pixels back; others
 * ask the image for its patches and check their geometry without drawing. Patches works in canvas
 * units, while ScreenPatches snaps to whole screen pixels or returns -1 to leave the work to the
 * canvas patches. The last test sends the border settings through a prefab and back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Prefab.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::render;

// One pure channel for each zone, so a pixel read back tells which part of the picture was
// stretched over it.
const Color kCorner(1, 0, 0, 1);
const Color kEdge(0, 1, 0, 1);
const Color kCentre(0, 0, 1, 1);

// 6 × 6 pixels: 2-pixel red corners, green edges, a blue middle.
std::shared_ptr<Sprite> Framed() {
    auto texture = std::make_shared<Texture>(6, 6, "framed");
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 6; ++y) {
            // Pixels 0, 1, 4 and 5 belong to a border and 2 and 3 to the middle. The slice borders
            // of 2 used in the tests depend on this layout.
            const bool edgeX = x < 2 || x > 3;
            const bool edgeY = y < 2 || y > 3;
            texture->SetPixel(x, y, edgeX && edgeY ? kCorner : (edgeX || edgeY ? kEdge : kCentre));
        }
    }
    texture->Apply();
    return Sprite::FromTexture(texture);
}

// Builds the scene and draws its single frame in the constructor, so changing the image afterwards
// does not alter what At reads. The image pointer does not own the component. The fixture is
// declared before the renderer and is therefore destroyed after it.
struct SlicedScene {
    UiFixture f{400, 400};
    std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(400, 400);
    ui::Image* image = nullptr;

    // One canvas unit per pixel; the image spans (100, 100)–(400, 300) from the bottom-left.
    explicit SlicedScene(ui::ImageType type, Vec2 size = {300, 200}) {
        f.canvas->scaleMode = ui::ScaleMode::ConstantPixelSize;
        // Both anchors sit at the bottom-left corner, so the last two arguments act as plain
        // corner positions: a size of 30 × 30 covers 100 to 130 on both axes.
        image = f.Panel("Frame", nullptr, {0, 0}, {0, 0}, {100, 100}, Vec2{100, 100} + size)
                    ->AddComponent<ui::Image>();
        image->sprite = Framed();
        image->type = type;
        // Borders are given in pixels of the picture; sliceScale turns them into canvas units,
        // here 2 × 10.
        image->sliceLeft = image->sliceBottom = image->sliceRight = image->sliceTop = 2;
        image->sliceScale = 10;  // 20-unit borders
        f.world.BeginFrame(0.016f);
        renderer->Render(f.world);
        f.world.EndFrame();
    }
    // Takes y from the bottom, as the canvas does, while ReadPixel counts rows from the top: y =
    // 110 reads row 289.
    Color At(int x, int y) const { return renderer->ReadPixel(x, 399 - y); }
};

// Allows two steps of 8-bit rounding in each channel; alpha is not compared.
void ExpectColor(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 2.0f / 255.0f);
    EXPECT_NEAR(got.g, want.g, 2.0f / 255.0f);
    EXPECT_NEAR(got.b, want.b, 2.0f / 255.0f);
}

TEST(SlicedImage, BordersKeepTheirSizeAndTheMiddleStretches) {
    // The image starts at 100, so a sliced corner ends at 120 and x = 130 is already past it.
    // Drawn simply, the six pixels share 300 × 200 units, the corner reaches x = 200 and about y =
    // 167, and (130, 130) is still red.
    struct Case {
        ui::ImageType type;
        int x;
        int y;
        Color expected;
    };
    // A simple image stretches the 2-pixel corner over 100 units; a sliced one keeps it at 20.
    for (const Case& c : {Case{ui::ImageType::Sliced, 110, 110, kCorner},
                          Case{ui::ImageType::Sliced, 390, 290, kCorner},
                          Case{ui::ImageType::Sliced, 130, 110, kEdge},
                          Case{ui::ImageType::Sliced, 250, 290, kEdge},
                          Case{ui::ImageType::Sliced, 110, 200, kEdge},
                          Case{ui::ImageType::Sliced, 130, 130, kCentre},
                          Case{ui::ImageType::Sliced, 370, 270, kCentre},
                          Case{ui::ImageType::Simple, 130, 110, kCorner},
                          Case{ui::ImageType::Simple, 130, 130, kCorner}}) {
        SCOPED_TRACE(::testing::Message() << (c.type == ui::ImageType::Sliced ? "sliced" : "simple")
                                          << " at " << c.x << "," << c.y);
        SlicedScene s(c.type);
        ExpectColor(s.At(c.x, c.y), c.expected);
    }
}

TEST(SlicedImage, BordersWiderThanTheRectangleShrinkTogether) {
    // 30 units for two 20-unit borders: each becomes 15 and the middle disappears.
    SlicedScene s(ui::ImageType::Sliced, {30, 30});
    // The image covers 100 to 130 and the corners meet at 115, so the sampled points on either
    // side of that line are all red.
    ExpectColor(s.At(107, 107), kCorner);
    ExpectColor(s.At(122, 122), kCorner);
    ExpectColor(s.At(107, 122), kCorner);

    std::array<ui::Image::Patch, 9> patches;
    const int n = s.image->Patches(Rect(0, 0, 30, 30), patches);
    // With the middle column and row at zero size, only the 2 × 2 corners of the nine patches are
    // returned.
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(patches[static_cast<size_t>(i)].draw.width, 15.0f);
        // The shrunken border still takes its full 2 of 6 source pixels: the corner is squeezed,
        // not cropped.
        EXPECT_FLOAT_EQ(patches[static_cast<size_t>(i)].uv.width, 2.0f / 6.0f);
    }
}

TEST(SlicedImage, WithoutAPictureOrBordersItIsOnePatch) {
    ui::Image image;
    image.type = ui::ImageType::Sliced;
    std::array<ui::Image::Patch, 9> patches;
    // No picture: a flat rectangle.
    ASSERT_EQ(image.Patches(Rect(0, 0, 50, 40), patches), 1);
    EXPECT_FLOAT_EQ(patches[0].draw.width, 50.0f);
    // A picture without borders: the middle alone, the whole picture.
    image.sprite = Framed();
    // The borders were never set on this image, so the type alone does not split it.
    ASSERT_EQ(image.Patches(Rect(0, 0, 50, 40), patches), 1);
    EXPECT_FLOAT_EQ(patches[0].uv.width, 1.0f);
    EXPECT_FLOAT_EQ(patches[0].draw.height, 40.0f);
}

// Where the patches land at screen scales that put their edges between pixels, and where the
// rectangle itself starts between pixels.
struct ScaleCase {
    float scale;
    Vec2 origin;  // canvas units
    Vec2 size;
};
// Shared by the geometry test and the drawing test. Each rectangle has to stay well inside a 400 ×
// 400 target once scaled; the widest ends at 1.37 × (37.3 + 211.9), about 341.
const ScaleCase kFractionalScales[] = {
    {1.37f, {37.3f, 41.7f}, {211.9f, 133.3f}}, {0.75f, {10.1f, 20.6f}, {301.3f, 250.7f}},
    {1.5f, {13.25f, 9.75f}, {117.5f, 97.25f}}, {0.6667f, {55.5f, 33.3f}, {177.7f, 143.1f}},
    {2.3f, {5.1f, 7.9f}, {61.3f, 49.9f}},      {1.0f, {3.5f, 4.5f}, {40.3f, 45.6f}},
};

TEST(SlicedImage, ScreenPatchesTileTheRectangleExactlyAtFractionalScales) {
    ui::Image image;
    image.sprite = Framed();
    image.type = ui::ImageType::Sliced;
    image.sliceLeft = image.sliceBottom = image.sliceRight = image.sliceTop = 2;
    image.sliceScale = 10;  // 20-unit borders
    for (const ScaleCase& c : kFractionalScales) {
        SCOPED_TRACE(::testing::Message()
                     << "scale " << c.scale << " at " << c.origin.x << "," << c.origin.y);
        const Affine toScreen = Affine::Translate({0.3f, 0.6f}) * Affine::Scale({c.scale, c.scale});
        const Rect rect(c.origin.x, c.origin.y, c.size.x, c.size.y);
        std::array<ui::Image::Patch, 9> patches;
        // Nine, or six where a middle shorter than half a pixel rounds away.
        const int count = image.ScreenPatches(rect, toScreen, patches);
        // The last case gives six: horizontally the rectangle runs from 3.8 to 44.1, and the inner
        // edges at 23.8 and 24.1 both round to 24, so the middle column vanishes and 2 × 3 patches
        // remain.
        ASSERT_GE(count, 6);
        // Every patch in whole pixels, as the renderer takes them (truncated).
        std::vector<std::array<int, 4>> cells;
        // Start values far beyond any coordinate used here, so the first patch replaces all four.
        int left = 1 << 20, bottom = 1 << 20, right = -(1 << 20), top = -(1 << 20);
        for (int i = 0; i < count; ++i) {
            const ui::Image::Patch& p = patches[static_cast<size_t>(i)];
            // Left, bottom, right and top. Position and size are truncated separately, so
            // fractions would open gaps: x = 23.8 with width 20.4 would end at 43 while a
            // neighbour starting at 44.2 would begin at 44.
            const std::array<int, 4> cell = {
                static_cast<int>(p.draw.x), static_cast<int>(p.draw.y),
                static_cast<int>(p.draw.x) + static_cast<int>(p.draw.width),
                static_cast<int>(p.draw.y) + static_cast<int>(p.draw.height)};
            EXPECT_FLOAT_EQ(p.draw.x, static_cast<float>(cell[0]));
            EXPECT_FLOAT_EQ(p.draw.width, static_cast<float>(cell[2] - cell[0]));
            left = std::min(left, cell[0]);
            bottom = std::min(bottom, cell[1]);
            right = std::max(right, cell[2]);
            top = std::max(top, cell[3]);
            cells.push_back(cell);
        }
        // The covered area is the rectangle on the screen, to within half a pixel...
        const Vec2 min = toScreen.Apply(rect.Min());
        const Vec2 max = toScreen.Apply(rect.Max());
        EXPECT_NEAR(static_cast<float>(left), min.x, 0.5f);
        EXPECT_NEAR(static_cast<float>(bottom), min.y, 0.5f);
        EXPECT_NEAR(static_cast<float>(right), max.x, 0.5f);
        EXPECT_NEAR(static_cast<float>(top), max.y, 0.5f);
        // ...every pixel of it is drawn exactly once...
        int badPixels = 0;
        for (int y = bottom; y < top; ++y) {
            for (int x = left; x < right; ++x) {
                int hits = 0;
                for (const auto& cell : cells) {
                    // Right and top edges are exclusive, so neighbours that share an edge do not
                    // both claim its pixels.
                    hits += x >= cell[0] && x < cell[2] && y >= cell[1] && y < cell[3] ? 1 : 0;
                }
                // No hit is a gap and more than one is an overlap; both count as bad.
                badPixels += hits == 1 ? 0 : 1;
            }
        }
        EXPECT_EQ(badPixels, 0);
        // ...and the corners keep their size to within a pixel.
        EXPECT_NEAR(patches[0].draw.width, 20.0f * c.scale, 1.0f);
        // Relies on the first and last patches being corners. Each of a corner's two edges may
        // move by half a pixel when rounded, hence the tolerance of one.
        EXPECT_NEAR(patches[static_cast<size_t>(count - 1)].draw.height, 20.0f * c.scale, 1.0f);
    }
}

TEST(SlicedImage, ScreenPatchesLeaveTurnedAndSinglePatchPicturesToTheCanvasPatches) {
    ui::Image image;
    image.sprite = Framed();
    image.type = ui::ImageType::Sliced;
    image.sliceLeft = image.sliceBottom = image.sliceRight = image.sliceTop = 2;
    std::array<ui::Image::Patch, 9> patches;
    const Rect rect(0, 0, 50, 40);
    // A return of -1 differs from a count of zero: it means the picture cannot be snapped to the
    // pixel grid this way. A rotation has no upright edges to snap, and the negative scale below
    // mirrors the picture.
    EXPECT_EQ(image.ScreenPatches(rect, Affine::Rotate(30), patches), -1);
    EXPECT_EQ(image.ScreenPatches(rect, Affine::Scale({-1.5f, 1.5f}), patches), -1);
    image.type = ui::ImageType::Simple;
    EXPECT_EQ(image.ScreenPatches(rect, Affine::Scale({1.5f, 1.5f}), patches), -1);
    // Sliced without borders: one patch, drawn as a simple picture is.
    image.type = ui::ImageType::Sliced;
    image.sliceLeft = image.sliceBottom = image.sliceRight = image.sliceTop = 0;
    EXPECT_EQ(image.ScreenPatches(rect, Affine::Scale({1.5f, 1.5f}), patches), -1);
}

TEST(SlicedImage, DrawnAtFractionalScalesItShowsNoSeam) {
    for (const ScaleCase& c : kFractionalScales) {
        SCOPED_TRACE(::testing::Message()
                     << "scale " << c.scale << " at " << c.origin.x << "," << c.origin.y);
        UiFixture f{400, 400};
        f.canvas->scaleMode = ui::ScaleMode::ConstantPixelSize;
        f.canvas->scaleFactor = c.scale;
        Node* node = f.Panel("Frame", nullptr, {0, 0}, {0, 0}, c.origin, c.origin + c.size);
        auto* image = node->AddComponent<ui::Image>();
        image->sprite = Framed();
        image->type = ui::ImageType::Sliced;
        image->sliceLeft = image->sliceBottom = image->sliceRight = image->sliceTop = 2;
        image->sliceScale = 10;
        auto renderer = Renderer::CreateOffscreen(400, 400);
        f.world.BeginFrame(0.016f);
        renderer->Render(f.world);
        f.world.EndFrame();
        // The top right pixel serves as the sample of bare background. The assertion below makes
        // sure the picture ends before that column, since otherwise the comparison would be
        // against the picture itself.
        const Color background = renderer->ReadPixel(399, 0);
        const Rect screen = f.ScreenRect(node);
        ASSERT_LT(screen.x + screen.width, 398.0f);
        // Every pixel whose centre lies inside the rectangle shows the picture.
        int seams = 0;
        for (int y = 0; y < 400; ++y) {
            const float cy = static_cast<float>(y) + 0.5f;  // y up
            // Pixels whose centre is on or outside the edge are skipped, because rounding may
            // leave them to either side.
            if (cy <= screen.y || cy >= screen.y + screen.height) {
                continue;
            }
            for (int x = 0; x < 400; ++x) {
                const float cx = static_cast<float>(x) + 0.5f;
                if (cx <= screen.x || cx >= screen.x + screen.width) {
                    continue;
                }
                const Color got = renderer->ReadPixel(x, 399 - y);
                // A pixel inside the rectangle that equals the background in all three channels
                // was left undrawn between patches.
                seams +=
                    got.r == background.r && got.g == background.g && got.b == background.b ? 1 : 0;
            }
        }
        EXPECT_EQ(seams, 0);
    }
}

TEST(SlicedImage, BordersSurviveAPrefabAndOtherImagesWriteNone) {
    UiFixture f;
    auto* sliced = f.Panel("Sliced", nullptr, {0, 0}, {1, 1})->AddComponent<ui::Image>();
    sliced->type = ui::ImageType::Sliced;
    // Four different values, so that two sides swapped in writing or reading would show.
    sliced->sliceLeft = 3;
    sliced->sliceBottom = 4;
    sliced->sliceRight = 5;
    sliced->sliceTop = 6;
    sliced->sliceScale = 0.5f;
    f.Panel("Plain", nullptr, {0, 0}, {1, 1})->AddComponent<ui::Image>();

    const engine::prefab::Json json = engine::prefab::Write(*f.canvasNode);
    ASSERT_EQ(json["children"].size(), 2u);
    // Children are expected in the order they were created: the sliced image first, then the plain
    // one, whose border fields are left out of the JSON.
    EXPECT_TRUE(json["children"][0]["components"][0].contains("sliceLeft"));
    EXPECT_FALSE(json["children"][1]["components"][0].contains("sliceLeft"));
    Node* copy = engine::prefab::Instantiate(f.world, json, nullptr, "test");
    ASSERT_NE(copy, nullptr);
    // Looks below the copy, because the original "Sliced" node still exists in the same world.
    auto* read = copy->Find("Sliced")->GetComponent<ui::Image>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->type, ui::ImageType::Sliced);
    EXPECT_FLOAT_EQ(read->sliceLeft, 3);
    EXPECT_FLOAT_EQ(read->sliceBottom, 4);
    EXPECT_FLOAT_EQ(read->sliceRight, 5);
    EXPECT_FLOAT_EQ(read->sliceTop, 6);
    EXPECT_FLOAT_EQ(read->sliceScale, 0.5f);
}

}  // namespace
}  // namespace kelpmoor::testing

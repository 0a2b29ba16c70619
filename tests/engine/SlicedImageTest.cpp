#include <gtest/gtest.h>

#include <array>
#include <memory>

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

const Color kCorner(1, 0, 0, 1);
const Color kEdge(0, 1, 0, 1);
const Color kCentre(0, 0, 1, 1);

// 6 × 6 pixels: 2-pixel red corners, green edges, a blue middle.
std::shared_ptr<Sprite> Framed() {
    auto texture = std::make_shared<Texture>(6, 6, "framed");
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 6; ++y) {
            const bool edgeX = x < 2 || x > 3;
            const bool edgeY = y < 2 || y > 3;
            texture->SetPixel(x, y, edgeX && edgeY ? kCorner : (edgeX || edgeY ? kEdge : kCentre));
        }
    }
    texture->Apply();
    return Sprite::FromTexture(texture);
}

struct SlicedScene {
    UiFixture f{400, 400};
    std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(400, 400);
    ui::Image* image = nullptr;

    // One canvas unit per pixel; the image spans (100, 100)–(400, 300) from the bottom-left.
    explicit SlicedScene(ui::ImageType type, Vec2 size = {300, 200}) {
        f.canvas->scaleMode = ui::ScaleMode::ConstantPixelSize;
        image = f.Panel("Frame", nullptr, {0, 0}, {0, 0}, {100, 100}, Vec2{100, 100} + size)
                    ->AddComponent<ui::Image>();
        image->sprite = Framed();
        image->type = type;
        image->sliceLeft = image->sliceBottom = image->sliceRight = image->sliceTop = 2;
        image->sliceScale = 10;  // 20-unit borders
        f.world.BeginFrame(0.016f);
        renderer->Render(f.world);
        f.world.EndFrame();
    }
    Color At(int x, int y) const { return renderer->ReadPixel(x, 399 - y); }
};

void ExpectColor(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 2.0f / 255.0f);
    EXPECT_NEAR(got.g, want.g, 2.0f / 255.0f);
    EXPECT_NEAR(got.b, want.b, 2.0f / 255.0f);
}

TEST(SlicedImage, BordersKeepTheirSizeAndTheMiddleStretches) {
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
    ExpectColor(s.At(107, 107), kCorner);
    ExpectColor(s.At(122, 122), kCorner);
    ExpectColor(s.At(107, 122), kCorner);

    std::array<ui::Image::Patch, 9> patches;
    const int n = s.image->Patches(Rect(0, 0, 30, 30), patches);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
        EXPECT_FLOAT_EQ(patches[static_cast<size_t>(i)].draw.width, 15.0f);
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
    ASSERT_EQ(image.Patches(Rect(0, 0, 50, 40), patches), 1);
    EXPECT_FLOAT_EQ(patches[0].uv.width, 1.0f);
    EXPECT_FLOAT_EQ(patches[0].draw.height, 40.0f);
}

TEST(SlicedImage, BordersSurviveAPrefabAndOtherImagesWriteNone) {
    UiFixture f;
    auto* sliced = f.Panel("Sliced", nullptr, {0, 0}, {1, 1})->AddComponent<ui::Image>();
    sliced->type = ui::ImageType::Sliced;
    sliced->sliceLeft = 3;
    sliced->sliceBottom = 4;
    sliced->sliceRight = 5;
    sliced->sliceTop = 6;
    sliced->sliceScale = 0.5f;
    f.Panel("Plain", nullptr, {0, 0}, {1, 1})->AddComponent<ui::Image>();

    const engine::prefab::Json json = engine::prefab::Write(*f.canvasNode);
    ASSERT_EQ(json["children"].size(), 2u);
    EXPECT_TRUE(json["children"][0]["components"][0].contains("sliceLeft"));
    EXPECT_FALSE(json["children"][1]["components"][0].contains("sliceLeft"));
    Node* copy = engine::prefab::Instantiate(f.world, json, nullptr, "test");
    ASSERT_NE(copy, nullptr);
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

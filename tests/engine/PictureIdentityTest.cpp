/*
 * Checks when two requests for a picture give the same Sprite object, and when two different
 * objects still count as the same picture. Sheet writes a small PNG into a temporary folder and
 * makes that folder the resources root, so Resources loads from a real file. Pointer comparison
 * tests whether a held sprite is shared, while SamePicture compares texture and cut. The last test
 * carries both through a prefab: loading it, writing it out, reading it back and cloning the
 * nodes.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Image.h"
#include "platform/Log.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;

namespace fs = std::filesystem;

// A resources folder with one 64 × 32 picture, "Images/sheet".
struct Sheet {
    // Declared first, so the folder exists before its path is read and is removed only after the
    // destructor body has put the old root back.
    kelpmoor::testing::TempDir dir;
    fs::path root = dir.Path();
    // Read before the constructor changes the root. Otherwise the destructor would restore the
    // temporary folder.
    fs::path previous = Resources::Root();
    Sheet() {
        fs::create_directories(root / "Images");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
        IMG_SavePNG(s, (root / "Images/sheet.png").string().c_str());
        SDL_FreeSurface(s);
        Resources::SetRoot(root);
    }
    ~Sheet() { Resources::SetRoot(previous); }
};

TEST(PictureIdentity, OneSpriteObjectPerPictureCutWhileItIsHeld) {
    Sheet sheet;
    const auto whole = Resources::LoadSprite("Images/sheet");
    ASSERT_NE(whole, nullptr);
    // Comparing shared pointers asks for the same object, not for an equal one. The local variable
    // keeps the first sprite alive between the loads.
    EXPECT_EQ(Resources::LoadSprite("Images/sheet"), whole);
    EXPECT_EQ(Resources::LoadSprite("/Images\\sheet"), whole);  // the same path, written apart

    const auto left = Resources::LoadSprite("Images/sheet", Rect(0, 0, 32, 32));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(Resources::LoadSprite("Images/sheet", Rect(0, 0, 32, 32)), left);
    EXPECT_NE(left, whole);
    EXPECT_TRUE(left->ResourcePath().empty());  // saved as a rectangle, not as the whole file
    EXPECT_EQ(left->Name(), "sheet");

    struct Case {
        const char* name;
        Rect rect;
        Vec2 pivot;
        float pixelsPerUnit;
    };
    // Each case differs from the left cut in one value only, so rectangle, pivot and scale each
    // have to count in telling cuts apart.
    for (const Case& c : {Case{"another rectangle", {32, 0, 32, 32}, {0.5f, 0.5f}, 100.0f},
                          Case{"another pivot", {0, 0, 32, 32}, {0.5f, 0.0f}, 100.0f},
                          Case{"another scale", {0, 0, 32, 32}, {0.5f, 0.5f}, 32.0f}}) {
        SCOPED_TRACE(c.name);
        const auto other = Resources::LoadSprite("Images/sheet", c.rect, c.pivot, c.pixelsPerUnit);
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, left);
        EXPECT_FALSE(SamePicture(other, left));
    }

    // A cut over the whole picture is another object showing the same picture.
    const auto full = Resources::LoadSprite("Images/sheet", Rect(0, 0, 64, 32));
    // The whole-file sprite and the full-size cut are handed out as separate objects, so code
    // asking whether two sprites look alike needs SamePicture, not a pointer comparison.
    EXPECT_NE(full, whole);
    EXPECT_TRUE(SamePicture(full, whole));
}

TEST(PictureIdentity, CutsThatLeaveThePictureAreRefused) {
    Sheet sheet;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Rect rect;
        float pixelsPerUnit;
    };
    // The picture is 64 by 32, so 40 + 32 = 72 passes the right edge and 8 + 32 = 40 the top. The
    // last case has a valid rectangle and is refused for its scale alone.
    for (const Case& c :
         {Case{"past the right edge", {40, 0, 32, 32}, 100.0f},
          Case{"past the top", {0, 8, 32, 32}, 100.0f},
          Case{"negative origin", {-1, 0, 8, 8}, 100.0f}, Case{"empty", {0, 0, 0, 8}, 100.0f},
          Case{"infinite", {0, 0, inf, 8}, 100.0f}, Case{"no scale", {0, 0, 8, 8}, 0.0f}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Resources::LoadSprite("Images/sheet", c.rect, {0.5f, 0.5f}, c.pixelsPerUnit),
                  nullptr);
    }
    // A missing file gives null as well, so a caller cannot tell it from a refused cut by the
    // result.
    EXPECT_EQ(Resources::LoadSprite("Images/absent", Rect(0, 0, 8, 8)), nullptr);
}

TEST(PictureIdentity, SamePictureComparesTextureAndCutNotNames) {
    // Same size and same name, but two texture objects, so nothing except identity or a path can
    // separate or join them.
    auto texture = std::make_shared<Texture>(16, 16, "made");
    auto twin = std::make_shared<Texture>(16, 16, "made");
    const auto a =
        std::make_shared<Sprite>(texture, Rect(0, 0, 8, 8), Vec2{0.5f, 0.5f}, 100.0f, "a");
    const auto b =
        std::make_shared<Sprite>(texture, Rect(0, 0, 8, 8), Vec2{0.5f, 0.5f}, 100.0f, "b");
    // Leaves out pivot and scale. The match with the first sprite at the end of the test depends
    // on the defaults being the values written out there.
    const auto onTwin = std::make_shared<Sprite>(twin, Rect(0, 0, 8, 8));
    EXPECT_TRUE(SamePicture(nullptr, nullptr));
    EXPECT_FALSE(SamePicture(a, nullptr));
    EXPECT_FALSE(SamePicture(nullptr, a));
    EXPECT_TRUE(SamePicture(a, b));
    EXPECT_TRUE(*a == *b);
    // Pictures made at run time are told apart by their texture object...
    EXPECT_FALSE(SamePicture(a, onTwin));
    // ...loaded ones by their path too.
    texture->SetResourcePath("Images/x");
    // The sprites were made before the paths were set, and the answer still changes: the
    // comparison uses the path the texture has now, not one noted when the sprite was built.
    twin->SetResourcePath("Images/x");
    EXPECT_TRUE(SamePicture(a, onTwin));
}

TEST(PictureIdentity, PrefabFieldsNamingTheSamePictureHoldTheSameSprite) {
    Sheet sheet;
    World world;
    // A and B name the whole file. C and D are the same cut, once with pivot and scale left out
    // and once with the defaults written out. E is a valid neighbour, and F reaches 48 + 32 = 80,
    // past the width of 64.
    const prefab::Json json = prefab::Json::parse(R"({
      "name": "Root", "rect": {},
      "children": [
        {"name": "A", "components": [{"type": "Image", "sprite": "Images/sheet"}]},
        {"name": "B", "components": [{"type": "Image", "sprite": "Images/sheet"}]},
        {"name": "C", "components": [{"type": "Image",
          "sprite": {"texture": "Images/sheet", "rect": [0, 0, 32, 32]}}]},
        {"name": "D", "components": [{"type": "Image",
          "sprite": {"texture": "Images/sheet", "rect": [0, 0, 32, 32], "pivot": [0.5, 0.5],
                     "pixelsPerUnit": 100}}]},
        {"name": "E", "components": [{"type": "Image",
          "sprite": {"texture": "Images/sheet", "rect": [32, 0, 32, 32]}}]},
        {"name": "F", "components": [{"type": "Image",
          "sprite": {"texture": "Images/sheet", "rect": [48, 0, 32, 32]}}]}
      ]})");
    // Has to exist before the instantiation, which is what reports the bad cut of F.
    platform::LogCapture log;
    Node* root = prefab::Instantiate(world, json, nullptr, "sheet.json");
    ASSERT_NE(root, nullptr);
    // The lookup result is used unchecked, so pass only names that the prefab contains.
    auto sprite = [&](const char* name) {
        return root->Find(name)->GetComponent<ui::Image>()->sprite;
    };
    ASSERT_NE(sprite("A"), nullptr);
    EXPECT_EQ(sprite("A"), sprite("B"));
    ASSERT_NE(sprite("C"), nullptr);
    EXPECT_EQ(sprite("C"), sprite("D"));
    EXPECT_NE(sprite("C"), sprite("E"));
    // A bad cut costs only its own field: the node and the rest of the prefab are still built, and
    // one message is logged.
    EXPECT_EQ(sprite("F"), nullptr);
    EXPECT_EQ(log.Count("is not inside picture 'Images/sheet' (64 x 32)"), 1u);

    // Written and read again, the cut names the same picture and comes back as the same sprite.
    const prefab::Json written = prefab::Write(*root);
    Node* copy = prefab::Instantiate(world, written, nullptr, "written");
    ASSERT_NE(copy, nullptr);
    // The first tree is still alive and holds its sprites, so the second load can be given those
    // same objects.
    EXPECT_EQ(copy->Find("C")->GetComponent<ui::Image>()->sprite, sprite("C"));
    EXPECT_EQ(copy->Find("A")->GetComponent<ui::Image>()->sprite, sprite("A"));
    // Copies the live nodes without going through JSON, and the clone shares the sprite instead of
    // getting a new one.
    Node* clone = world.Instantiate(*root);
    EXPECT_EQ(clone->Find("E")->GetComponent<ui::Image>()->sprite, sprite("E"));
}

}  // namespace
}  // namespace kelpmoor::testing

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/sprites/Texture.h"
#include "platform/Log.h"
#include "support/TempDir.h"

// Pictures decoded ahead on background threads: a load takes them (the same pixels a decode on
// the spot gives), a prefab's pictures are found in its strings, nothing else is decoded, and
// what nobody loads is let go.

namespace kelpmoor::testing {
namespace {

using namespace engine;
namespace fs = std::filesystem;

struct Folder {
    TempDir dir;
    fs::path root = dir.Path();
    fs::path previous = Resources::Root();
    Folder() {
        fs::create_directories(root / "Scene" / "Sky");
        fs::create_directories(root / "Prefabs");
        Resources::SetRoot(root);
        // Pictures of different sizes and colours, so that a mix-up shows.
        Png("Scene/Sky/sky", 40, 30, 10);
        Png("Scene/Sky/moon", 8, 8, 20);
        Png("Scene/ship", 17, 9, 30);
        Png("Images/alone", 5, 3, 40);
        std::ofstream(root / "Scene" / "broken.png") << "not a picture";
        // A picture named as a value, one as a cut's texture, one twice, and strings that name
        // no picture (a node path, a text, a missing file, one that climbs out).
        std::ofstream(root / "Prefabs" / "Sea.json") << R"({
          "name": "Sea",
          "components": [{"type": "Image", "sprite": "Scene/Sky/sky"}],
          "children": [
            {"name": "Moon", "components": [{"type": "SpriteRenderer",
              "sprite": {"texture": "Scene/Sky/moon", "rect": [0, 0, 8, 8]}}]},
            {"name": "Ship", "target": "Sea/Moon", "label": "海上 Scene/ship",
             "sprites": ["Scene/ship", "Scene/ship", "Scene/missing", "../outside", "Scene/broken"]}
          ]})";
    }
    ~Folder() {
        Resources::DropPrefetched();
        Resources::SetRoot(previous);
    }
    void Png(const std::string& rel, int w, int h, int seed) const {
        fs::create_directories((root / rel).parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        auto* px = static_cast<uint8_t*>(s->pixels);
        for (int i = 0; i < w * h * 4; ++i) {
            px[i] = static_cast<uint8_t>(i * 7 + seed);
        }
        IMG_SavePNG(s, (root / (rel + ".png")).string().c_str());
        SDL_FreeSurface(s);
    }
    // Waits (bounded) until the threads have decoded `count` pictures.
    static bool WaitForDecoded(size_t count) {
        for (int i = 0; i < 1000 && Resources::PrefetchedPictures() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Resources::PrefetchedPictures() == count;
    }
};

TEST(PicturePrefetch, APrefabsPicturesAreDecodedAheadAndTakenByTheirLoads) {
    Folder f;
    Resources::PrefetchPictures({"Prefabs/Sea", "Images/alone", "Images/none"});
    // The prefab's three pictures and the one named directly; no broken or missing one.
    ASSERT_TRUE(Folder::WaitForDecoded(4)) << Resources::PrefetchedPictures();
    struct Case {
        const char* path;
        const char* file;
    };
    for (const Case& c :
         {Case{"Scene/Sky/sky", "Scene/Sky/sky.png"}, Case{"Scene/Sky/moon", "Scene/Sky/moon.png"},
          Case{"Scene/ship", "Scene/ship.png"}, Case{"Images/alone", "Images/alone.png"}}) {
        SCOPED_TRACE(c.path);
        const size_t before = Resources::PrefetchedPictures();
        std::shared_ptr<Texture> got = Resources::LoadTexture(c.path);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(Resources::PrefetchedPictures(), before - 1);  // taken, not decoded again
        std::shared_ptr<Texture> direct = DecodePicture(f.root / c.file, nullptr);
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(got->Width(), direct->Width());
        EXPECT_EQ(got->Height(), direct->Height());
        EXPECT_EQ(got->Pixels(), direct->Pixels());
        EXPECT_EQ(got->ResourcePath(), c.path);
        // Shared as any loaded picture is.
        EXPECT_EQ(Resources::LoadTexture(c.path), got);
    }
    EXPECT_EQ(Resources::PrefetchedPictures(), 0u);
    EXPECT_EQ(Resources::LoadTexture("Scene/broken"), nullptr);
    // The prefab was parsed on the way: its load gives what the file holds.
    std::ifstream in(f.root / "Prefabs" / "Sea.json");
    EXPECT_EQ(Resources::LoadJson("Prefabs/Sea"), nlohmann::ordered_json::parse(in));
}

// Pictures of folders decoded later load at once with their size; their pixels, decoded on a
// thread or by the first use, are those a decode on the spot gives. A prefab's pictures in them
// are not decoded ahead; one named on its own is.
TEST(PictureDecodeLater, APictureLoadsWithItsSizeAndItsPixelsComeLater) {
    Folder f;
    Resources::DecodeLater({"Scene/Sky/"});
    {
        // Cut after its header: the size is known, the pixels do not decode.
        std::ifstream in(f.root / "Scene" / "Sky" / "sky.png", std::ios::binary);
        std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
        bytes.resize(60);
        std::ofstream(f.root / "Scene" / "Sky" / "cut.png", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(f.root / "Scene" / "Sky" / "junk.png") << "not a picture";
    }
    Resources::PrefetchPictures({"Prefabs/Sea", "Scene/Sky/moon"});
    // The prefab's ship and the moon named on its own; not the prefab's sky.
    ASSERT_TRUE(Resources::WaitForDecodingAhead(5.0));
    EXPECT_EQ(Resources::PrefetchedPictures(), 2u);
    EXPECT_FALSE(Resources::DecodingAhead());
    std::shared_ptr<Texture> moon = Resources::LoadTexture("Scene/Sky/moon");
    ASSERT_NE(moon, nullptr);
    EXPECT_FALSE(moon->PixelsPending());

    std::shared_ptr<Texture> want = DecodePicture(f.root / "Scene" / "Sky" / "sky.png", nullptr);
    ASSERT_NE(want, nullptr);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::shared_ptr<Texture> sky = Resources::LoadTexture("Scene/Sky/sky");
        ASSERT_NE(sky, nullptr);
        EXPECT_EQ(sky->Width(), 40);
        EXPECT_EQ(sky->Height(), 30);
        EXPECT_EQ(sky->ResourcePath(), "Scene/Sky/sky");
        EXPECT_EQ(Resources::LoadTexture("Scene/Sky/sky"), sky);
        // Early rounds ask at once, later ones after the thread has had time.
        if (round >= 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(sky->PixelsPending());
        EXPECT_EQ(sky->Pixels(), want->Pixels());
        EXPECT_FALSE(sky->PixelsPending());
        Resources::ClearCache();
    }

    platform::LogCapture log;
    std::shared_ptr<Texture> cut = Resources::LoadTexture("Scene/Sky/cut");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->Width(), 40);
    // Clear at its size, and reported.
    EXPECT_EQ(cut->Pixels(), std::vector<uint8_t>(40 * 30 * 4, 0));
    EXPECT_EQ(cut->GetPixel(3, 3).a, 0.0f);
    EXPECT_EQ(log.Count("does not decode"), 1u);
    // Not a picture at all: judged at once, as anywhere else.
    EXPECT_EQ(Resources::LoadTexture("Scene/Sky/junk"), nullptr);
    Resources::DecodeLater({});
}

// Pictures of folders decoded when asked load with their size and are decoded only once asked
// for (or used); their pixels can be given up and come back the same from the file, with the
// picture's id and version kept, so that drawing sees the same picture.
TEST(PictureDecodeWhenAsked, PixelsComeWhenAskedAndGoWhenGivenUp) {
    Folder f;
    Resources::DecodeWhenAsked({"Scene/Sky"});
    Resources::PrefetchPictures({"Prefabs/Sea"});
    ASSERT_TRUE(Resources::WaitForDecodingAhead(5.0));
    std::shared_ptr<Texture> sky = Resources::LoadTexture("Scene/Sky/sky");
    std::shared_ptr<Texture> moon = Resources::LoadTexture("Scene/Sky/moon");
    std::shared_ptr<Texture> ship = Resources::LoadTexture("Scene/ship");
    ASSERT_TRUE(sky && moon && ship);
    // Not decoded ahead for the prefab, nor by a thread on its own.
    EXPECT_TRUE(sky->PixelsPending());
    EXPECT_FALSE(Resources::PictureHeld("Scene/Sky/sky"));
    EXPECT_FALSE(Resources::PictureHeld("Scene/Sky/moon"));
    EXPECT_TRUE(Resources::PictureHeld("Scene/ship"));
    const size_t shipBytes = 17 * 9 * 4;
    EXPECT_EQ(Resources::PixelBytesHeld(), shipBytes);

    Resources::DecodeSoon({"Scene/Sky/sky", "Scene/missing"});
    EXPECT_TRUE(Resources::PictureHeld("Scene/Sky/sky"));
    EXPECT_FALSE(Resources::PictureHeld("Scene/Sky/moon"));
    std::shared_ptr<Texture> want = DecodePicture(f.root / "Scene" / "Sky" / "sky.png", nullptr);
    ASSERT_NE(want, nullptr);
    EXPECT_EQ(sky->Pixels(), want->Pixels());
    EXPECT_EQ(Resources::PixelBytesHeld(), shipBytes + 40 * 30 * 4);

    const uint64_t id = sky->Id();
    const uint64_t version = sky->Version();
    const Texture::Traits traits = sky->PixelTraits();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Resources::GiveUpPixels("Scene/Sky/sky"));
        EXPECT_TRUE(sky->PixelsPending());
        EXPECT_FALSE(Resources::PictureHeld("Scene/Sky/sky"));
        EXPECT_EQ(Resources::PixelBytesHeld(), shipBytes);
        // What drawing learnt of the pixels holds without decoding them again.
        EXPECT_EQ(sky->PixelTraits().opaque, traits.opaque);
        EXPECT_TRUE(sky->PixelsPending());
        // Asked for again on a thread (the second round) or decoded at their use.
        if (round == 1) {
            Resources::DecodeSoon({"Scene/Sky/sky"});
            EXPECT_TRUE(Resources::PictureHeld("Scene/Sky/sky"));
        }
        EXPECT_EQ(sky->Pixels(), want->Pixels());
        EXPECT_EQ(sky->Id(), id);
        EXPECT_EQ(sky->Version(), version);
        EXPECT_EQ(Resources::LoadTexture("Scene/Sky/sky"), sky);
    }

    // Asked for and no longer wanted before its use: let go as well.
    Resources::DecodeSoon({"Scene/Sky/moon"});
    EXPECT_TRUE(Resources::PictureHeld("Scene/Sky/moon"));
    EXPECT_TRUE(Resources::GiveUpPixels("Scene/Sky/moon"));
    EXPECT_FALSE(Resources::PictureHeld("Scene/Sky/moon"));
    std::shared_ptr<Texture> moonWant =
        DecodePicture(f.root / "Scene" / "Sky" / "moon.png", nullptr);
    ASSERT_NE(moonWant, nullptr);
    EXPECT_EQ(moon->Pixels(), moonWant->Pixels());
    ASSERT_TRUE(Resources::GiveUpPixels("Scene/Sky/moon"));

    // Nothing is given up that could not come back the same or was never asked for: still to
    // come, outside those folders, changed since it was decoded, or no longer loaded.
    EXPECT_FALSE(Resources::GiveUpPixels("Scene/Sky/moon"));
    EXPECT_TRUE(moon->PixelsPending());
    EXPECT_FALSE(Resources::GiveUpPixels("Scene/ship"));
    EXPECT_FALSE(ship->PixelsPending());
    sky->SetPixel(0, 0, engine::Color::Black());
    sky->Apply();
    EXPECT_FALSE(Resources::GiveUpPixels("Scene/Sky/sky"));
    EXPECT_FALSE(sky->PixelsPending());
    EXPECT_EQ(sky->GetPixel(0, 0).a, 1.0f);
    sky.reset();
    EXPECT_FALSE(Resources::GiveUpPixels("Scene/Sky/sky"));
    EXPECT_FALSE(Resources::PictureHeld("Scene/Sky/sky"));
    Resources::DecodeWhenAsked({});
}

TEST(PicturePrefetch, APrefabRewrittenAfterItWasReadAheadIsReadAgain) {
    Folder f;
    Resources::PrefetchPictures({"Prefabs/Sea"});
    ASSERT_TRUE(Folder::WaitForDecoded(3));
    const fs::path file = f.root / "Prefabs" / "Sea.json";
    std::ofstream(file) << R"({"name": "Rewritten"})";
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    auto json = Resources::LoadJson("Prefabs/Sea");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["name"], "Rewritten");
}

TEST(PicturePrefetch, ALoadBeforeTheThreadsGetThereDecodesAtOnce) {
    Folder f;
    // Asked for again and again while the threads may not have reached it: every load gives
    // the picture, whichever side decoded it.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Resources::PrefetchPictures({"Prefabs/Sea", "Images/alone"});
        for (const char* path : {"Images/alone", "Scene/ship", "Scene/Sky/sky"}) {
            std::shared_ptr<Texture> got = Resources::LoadTexture(path);
            ASSERT_NE(got, nullptr) << path;
            EXPECT_EQ(got->ResourcePath(), path);
        }
        Resources::ClearCache();  // drops what is left, waiting for decodes under way
        EXPECT_EQ(Resources::PrefetchedPictures(), 0u);
    }
}

TEST(PicturePrefetch, AHeldPictureIsKeptForItsNextLoadAndWhatNobodyLoadsIsLetGo) {
    Folder f;
    std::shared_ptr<Texture> shown = Resources::LoadTexture("Scene/ship");
    ASSERT_NE(shown, nullptr);
    std::weak_ptr<Texture> watch = shown;
    Resources::PrefetchPictures({"Scene/ship"});
    EXPECT_EQ(Resources::PrefetchedPictures(), 1u);
    shown.reset();  // its holder goes; the picture stays for the next load
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(Resources::LoadTexture("Scene/ship"), watch.lock());
    EXPECT_EQ(Resources::PrefetchedPictures(), 0u);

    Resources::PrefetchPictures({"Prefabs/Sea"});
    ASSERT_TRUE(Folder::WaitForDecoded(3));
    Resources::DropPrefetched();
    EXPECT_EQ(Resources::PrefetchedPictures(), 0u);
    // A folder: the pictures directly in it (not the ones further down, not the broken one).
    Resources::PrefetchPictures({"Scene/"});
    ASSERT_TRUE(Folder::WaitForDecoded(1));
    EXPECT_NE(Resources::LoadTexture("Scene/ship"), nullptr);
    EXPECT_EQ(Resources::PrefetchedPictures(), 0u);
    Resources::PrefetchPictures({"Scene/Sky/"});
    ASSERT_TRUE(Folder::WaitForDecoded(2));
    Resources::DropPrefetched();
    EXPECT_EQ(Resources::PrefetchedPictures(), 0u);
    // Still loadable, decoded on the spot.
    EXPECT_NE(Resources::LoadTexture("Scene/Sky/moon"), nullptr);
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

using namespace engine;
namespace fs = std::filesystem;

// Pictures of the layouts a PNG comes in decode to the RGBA bytes SDL's own conversion of the
// loaded surface gives: with alpha, without, with a palette, with a transparent palette entry.
TEST(DecodePicture, EveryLayoutGivesTheBytesOfSdlsConversion) {
    TempDir dir;
    struct Case {
        const char* name;
        Uint32 format;
        bool colorKey;
    };
    for (const Case& c :
         {Case{"rgba", SDL_PIXELFORMAT_RGBA32, false}, Case{"rgb", SDL_PIXELFORMAT_RGB24, false},
          Case{"palette", SDL_PIXELFORMAT_INDEX8, false},
          Case{"keyed-palette", SDL_PIXELFORMAT_INDEX8, true}}) {
        SCOPED_TRACE(c.name);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 13, 7, 0, c.format);
        ASSERT_NE(s, nullptr);
        if (s->format->palette) {
            SDL_Color colours[4] = {
                {10, 20, 30, 255}, {200, 100, 50, 255}, {0, 255, 0, 255}, {90, 90, 90, 255}};
            SDL_SetPaletteColors(s->format->palette, colours, 0, 4);
        }
        for (int y = 0; y < s->h; ++y) {
            auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w * s->format->BytesPerPixel; ++x) {
                row[x] = static_cast<uint8_t>(s->format->palette ? (x + y) % 4 : x * 19 + y * 7);
            }
        }
        if (c.colorKey) {
            SDL_SetColorKey(s, SDL_TRUE, s->format->palette ? 2 : SDL_MapRGB(s->format, 0, 19, 38));
        }
        const fs::path file = dir.Path() / (std::string(c.name) + ".png");
        ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
        SDL_FreeSurface(s);

        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* want = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(want, nullptr);
        std::shared_ptr<Texture> got = DecodePicture(file, nullptr);
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(got->Width(), want->w);
        ASSERT_EQ(got->Height(), want->h);
        int differing = 0;
        for (int y = 0; y < want->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(want->pixels) + y * want->pitch;
            differing +=
                !std::equal(row, row + want->w * 4,
                            got->Pixels().begin() + static_cast<ptrdiff_t>(y) * want->w * 4);
        }
        EXPECT_EQ(differing, 0);
        SDL_FreeSurface(want);
        SDL_FreeSurface(loaded);
    }
}

}  // namespace
}  // namespace kelpmoor::testing

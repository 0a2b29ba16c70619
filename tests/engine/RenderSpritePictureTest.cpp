#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/BlendFill.h"
#include "engine/render/Renderer.h"
#include "engine/sprites/Camera.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteRenderer.h"

// Sprites of one flat colour take a faster path than pictures; both must show what a sprite is
// meant to show. Each frame is compared pixel by pixel with a picture worked out here from the
// sprites' geometry, skipping only pixels where that picture changes within a pixel (edges).

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::render;

constexpr int kW = 200;
constexpr int kH = 400;

struct Placed {
    const char* name;
    int picture;  // index into the scene's pictures
    Vec2 position;
    Vec2 scale;
    float rotation;
    Color tint;
    bool flipX;
    bool flipY;
};

// Opaque and half-transparent, tinted, rotated, mirrored and overlapping, on both paths.
const Placed kSprites[] = {
    {"Sky", 0, {0.0f, 0.5f}, {3.0f, 2.0f}, 0.0f, Color(0.46f, 0.59f, 0.74f, 1.0f), false, false},
    {"Band", 0, {0.1f, 0.2f}, {2.6f, 0.8f}, 0.0f, Color(0.28f, 0.38f, 0.53f, 0.59f), false, false},
    {"Plank", 1, {-0.2f, -0.3f}, {1.6f, 0.3f}, 17.0f, Color(0.8f, 0.6f, 0.4f, 1.0f), false, true},
    {"Glass", 0, {0.3f, -0.1f}, {0.9f, 0.7f}, -31.0f, Color(0.6f, 0.9f, 0.8f, 0.45f), true, false},
    {"Mist", 2, {-0.3f, 0.4f}, {1.2f, 0.9f}, 52.0f, Color(1.0f, 1.0f, 1.0f, 0.7f), false, false},
    {"Bar", 3, {0.2f, -1.0f}, {1.0f, 1.0f}, 0.0f, Color(1.0f, 1.0f, 1.0f, 1.0f), true, false},
    {"BarTurned",
     3,
     {-0.3f, 1.2f},
     {1.0f, 1.0f},
     123.0f,
     Color(0.5f, 1.0f, 0.5f, 0.8f),
     false,
     true},
    {"Deck", 1, {0.0f, -1.5f}, {2.4f, 0.5f}, -8.0f, Color(1.0f, 1.0f, 1.0f, 1.0f), false, false},
};

struct Scene {
    World world;
    std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(kW, kH);
    sprites::Camera* camera = nullptr;
    std::vector<std::shared_ptr<Sprite>> pictures;
    std::vector<sprites::SpriteRenderer*> drawn;

    // `marked`: one texel of every picture differs slightly, so none is a single flat colour.
    explicit Scene(bool marked) {
        world.GetScreen().SetSize(kW, kH);
        camera = world.CreateNode("Camera")->AddComponent<sprites::Camera>();
        camera->backgroundColor = Color::FromBytes(10, 20, 30);
        camera->orthographicSize = 2.0f;  // 100 px per unit
        auto make = [&](int w, int h, auto pixel) {
            auto t = std::make_shared<Texture>(w, h);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    t->SetPixel(x, y, pixel(x, y));
                }
            }
            if (marked) {
                Color c = t->GetPixel(0, 0);
                t->SetPixel(0, 0, c.WithAlpha(c.a - 1.0f / 255.0f));
            }
            t->Apply();
            pictures.push_back(Sprite::FromTexture(t, static_cast<float>(w)));
        };
        make(8, 8, [](int, int) { return Color::White(); });
        make(4, 4, [](int, int) { return Color::FromBytes(200, 180, 120); });
        make(8, 8, [](int, int) { return Color::FromBytes(255, 255, 255, 160); });
        // Left half red, right half green, a blue top row: shows flips and turns.
        make(10, 10, [](int x, int y) {
            return y == 9 ? Color(0, 0, 1, 1) : x < 5 ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1);
        });
        int order = 0;
        for (const Placed& p : kSprites) {
            Node* n = world.CreateNode(p.name);
            n->SetLocalPosition({p.position.x, p.position.y, 0});
            n->SetLocalScale({p.scale.x, p.scale.y, 1});
            n->SetLocalRotation(p.rotation);
            auto* r = n->AddComponent<sprites::SpriteRenderer>();
            r->sprite = pictures[static_cast<size_t>(p.picture)];
            r->color = p.tint;
            r->flipX = p.flipX;
            r->flipY = p.flipY;
            r->sortingOrder = order++;
            drawn.push_back(r);
        }
    }

    void Frame() {
        world.BeginFrame(0.016f);
        renderer->Render(world);
        world.EndFrame();
    }

    // What the screen should show at a point (pixels, y up): nearest texel of each sprite,
    // tinted and blended over what lies below.
    Color Expected(Vec2 at) const {
        Color out = camera->backgroundColor;
        Affine view = camera->WorldToScreen();
        for (const sprites::SpriteRenderer* r : drawn) {
            const Sprite& sprite = *r->sprite;
            Affine m = view * r->GetNode()->LocalToWorld() *
                       (r->flipY ? Affine::Scale({1, -1}) : Affine{});
            Vec2 local = m.Inverse().Apply(at);
            Vec2 size = sprite.UnitSize();
            float u = local.x / size.x + sprite.Pivot().x;
            float v = local.y / size.y + sprite.Pivot().y;
            if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f) {
                continue;
            }
            if (r->flipX) {
                u = 1.0f - u;
            }
            const Texture& t = *sprite.GetTexture();
            Color texel = t.GetPixel(
                std::min(static_cast<int>(u * static_cast<float>(t.Width())), t.Width() - 1),
                std::min(static_cast<int>(v * static_cast<float>(t.Height())), t.Height() - 1));
            Color src = texel * r->color;
            float a = src.a;
            out = Color(src.r * a + out.r * (1 - a), src.g * a + out.g * (1 - a),
                        src.b * a + out.b * (1 - a), 1.0f);
        }
        return out;
    }
};

float Difference(Color a, Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

struct Comparison {
    int compared = 0;
    int edges = 0;
    int mismatched = 0;
    std::string first;
};

// Pixels whose expected colour is the same a pixel away in every direction must match closely.
Comparison CompareWithExpected(const Scene& s) {
    constexpr float kTolerance = 3.0f / 255.0f;
    Comparison c;
    for (int row = 0; row < kH; ++row) {
        for (int x = 0; x < kW; ++x) {
            Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(kH - row) - 0.5f};
            Color want = s.Expected(centre);
            bool edge = false;
            for (int k = 0; k < 16 && !edge; ++k) {
                float turn = static_cast<float>(k) * 0.3926991f;  // 16 directions
                Vec2 d{1.5f * std::cos(turn), 1.5f * std::sin(turn)};
                edge = Difference(s.Expected(centre + d), want) > kTolerance;
            }
            if (edge) {
                ++c.edges;
                continue;
            }
            ++c.compared;
            Color got = s.renderer->ReadPixel(x, row);
            if (Difference(got, want) > kTolerance) {
                if (c.mismatched++ == 0) {
                    c.first = "pixel (" + std::to_string(x) + ", " + std::to_string(row) + ") is " +
                              std::to_string(ToByte(got.r)) + "," + std::to_string(ToByte(got.g)) +
                              "," + std::to_string(ToByte(got.b)) + ", expected " +
                              std::to_string(ToByte(want.r)) + "," +
                              std::to_string(ToByte(want.g)) + "," + std::to_string(ToByte(want.b));
                }
            }
        }
    }
    return c;
}

TEST(RenderSpritePicture, FlatAndPicturedSpritesShowTheSameScene) {
    for (bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "pictures with one marked texel" : "flat pictures");
        Scene s(marked);
        s.Frame();
        Comparison c = CompareWithExpected(s);
        EXPECT_EQ(c.mismatched, 0) << c.first;
        // Edges are a thin share of the screen; most of it is compared.
        EXPECT_GT(c.compared, kW * kH * 8 / 10);
        // A second frame re-uses the uploads and draws the same.
        s.Frame();
        EXPECT_EQ(CompareWithExpected(s).mismatched, 0);
    }
}

TEST(RenderSpritePicture, FlatAndPicturedSpritesAgreeWithEachOther) {
    Scene flat(false);
    Scene marked(true);
    flat.Frame();
    marked.Frame();
    int differing = 0;
    for (int row = 0; row < kH; ++row) {
        for (int x = 0; x < kW; ++x) {
            if (Difference(flat.renderer->ReadPixel(x, row), marked.renderer->ReadPixel(x, row)) >
                3.0f / 255.0f) {
                ++differing;
            }
        }
    }
    // Only edge pixels may fall differently between a filled and a stretched quad.
    EXPECT_LT(differing, kW * kH / 50);
}

TEST(RenderSpritePicture, ARepaintedPictureIsNoLongerTakenAsFlat) {
    Scene s(false);
    s.Frame();
    // The mist picture turns two-coloured: its right half opaque black.
    std::shared_ptr<Texture> t = s.pictures[2]->GetTexture();
    for (int y = 0; y < t->Height(); ++y) {
        for (int x = t->Width() / 2; x < t->Width(); ++x) {
            t->SetPixel(x, y, Color::Black());
        }
    }
    t->Apply();
    s.Frame();
    Comparison c = CompareWithExpected(s);
    EXPECT_EQ(c.mismatched, 0) << c.first;
    // And back to one colour.
    t->Fill(Color::FromBytes(40, 200, 90, 255));
    s.Frame();
    c = CompareWithExpected(s);
    EXPECT_EQ(c.mismatched, 0) << c.first;
}

// Translucent fills of the offscreen renderer give the very bytes SDL's own blended fill gives,
// at whole and half pixels, stacked over each other and over opaque ones.
TEST(RenderSpritePicture, TranslucentFillsMatchTheSoftwareRendererByteForByte) {
    // Binary fractions, so that the test's sums round as the renderer's do.
    struct Box {
        Vec2 centre;  // units; 100 px each
        Vec2 size;
        uint8_t rgba[4];
    };
    const Box boxes[] = {
        {{0.0f, 0.0f}, {2.0f, 4.0f}, {120, 140, 160, 255}},
        {{-0.25f, 0.5f}, {1.0f, 1.5f}, {250, 10, 90, 128}},
        {{0.125f, 0.375f}, {0.875f, 1.125f}, {30, 200, 250, 77}},
        {{0.3125f, -0.6875f}, {1.28125f, 0.34375f}, {255, 255, 255, 1}},
        {{-0.625f, -0.25f}, {0.5f, 2.5f}, {0, 0, 0, 254}},
        {{0.5f, 1.5f}, {1.5f, 1.5f}, {200, 180, 20, 200}},
        {{0.90625f, -1.8125f}, {0.00390625f, 0.375f}, {90, 90, 255, 150}},  // narrower than a pixel
    };
    World world;
    world.GetScreen().SetSize(kW, kH);
    auto* camera = world.CreateNode("Camera")->AddComponent<sprites::Camera>();
    camera->backgroundColor = Color::FromBytes(10, 20, 30);
    camera->orthographicSize = 2.0f;
    auto white = std::make_shared<Texture>(8, 8);
    white->Fill(Color::White());
    auto square = Sprite::FromTexture(white, 8.0f);
    int order = 0;
    for (const Box& b : boxes) {
        Node* n = world.CreateNode("Box");
        n->SetLocalPosition({b.centre.x, b.centre.y, 0});
        n->SetLocalScale({b.size.x, b.size.y, 1});
        auto* r = n->AddComponent<sprites::SpriteRenderer>();
        r->sprite = square;
        r->color = Color::FromBytes(b.rgba[0], b.rgba[1], b.rgba[2], b.rgba[3]);
        r->sortingOrder = order++;
    }
    auto renderer = Renderer::CreateOffscreen(kW, kH);
    world.BeginFrame(0.016f);
    renderer->Render(world);
    world.EndFrame();

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 10, 20, 30, 255);
    SDL_RenderClear(sdl);
    for (const Box& b : boxes) {
        SDL_FRect r{100.0f * (b.centre.x - b.size.x / 2) + kW / 2,
                    kH / 2 - 100.0f * (b.centre.y + b.size.y / 2), 100.0f * b.size.x,
                    100.0f * b.size.y};
        SDL_SetRenderDrawBlendMode(sdl,
                                   b.rgba[3] == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, b.rgba[0], b.rgba[1], b.rgba[2], b.rgba[3]);
        SDL_RenderFillRectF(sdl, &r);
    }
    SDL_RenderFlush(sdl);
    std::vector<uint8_t> want(static_cast<size_t>(kW * kH * 4));
    SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, want.data(), kW * 4);
    int differing = 0;
    std::string first;
    for (int row = 0; row < kH; ++row) {
        for (int x = 0; x < kW; ++x) {
            Color got = renderer->ReadPixel(x, row);
            const uint8_t* w = &want[static_cast<size_t>((row * kW + x) * 4)];
            if (ToByte(got.r) != w[0] || ToByte(got.g) != w[1] || ToByte(got.b) != w[2] ||
                ToByte(got.a) != w[3]) {
                if (differing++ == 0) {
                    first = "pixel (" + std::to_string(x) + ", " + std::to_string(row) + ")";
                }
            }
        }
    }
    EXPECT_EQ(differing, 0) << first;
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::render;

// Every alpha and colour byte over every destination byte, in the vector body and the tail of a
// row, against the software renderer's own division.
TEST(BlendFill, MatchesTheSoftwareRenderersDivisionForEveryByte) {
    constexpr int kWidth = 259;  // four-pixel blocks and a tail of three
    std::vector<uint8_t> row(kWidth * 4), want(kWidth * 4);
    int differing = 0;
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned c = 0; c < 256; ++c) {
            const uint8_t rgba[4] = {static_cast<uint8_t>(c), static_cast<uint8_t>(255 - c),
                                     static_cast<uint8_t>((c * 7) & 255), static_cast<uint8_t>(a)};
            // Memory order B, G, R, A.
            const unsigned add[4] = {rgba[2] * a / 255, rgba[1] * a / 255, rgba[0] * a / 255, a};
            for (int i = 0; i < kWidth * 4; ++i) {
                row[i] = static_cast<uint8_t>((i * 37 + c) & 255);
                want[i] = static_cast<uint8_t>((255 - a) * row[i] / 255 + add[i % 4]);
            }
            BlendFill(rgba).Row(row.data(), kWidth);
            if (row != want && differing++ < 3) {
                ADD_FAILURE() << "alpha " << a << ", colour " << c;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace kelpmoor::testing

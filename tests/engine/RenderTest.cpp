/*
 * Builds small scenes, draws them into an offscreen picture of 200 × 400 pixels and checks single
 * pixels of the result. A test fills a Scene with nodes, calls Frame to draw it and reads pixels
 * back through At, so a change to a node shows up only after another Frame. Interface images,
 * texts, sprites, particles and overlays all go through the same renderer, and most tests change
 * one property between two frames to show that the second picture follows it. Probe points are
 * chosen a few pixels or more away from shape edges, so rounding at an edge does not decide a
 * result. Tests about sprites or particles first switch off the fixture's canvas node, so that
 * only the camera's view is drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/Camera.h"
#include "engine/sprites/ParticleEmitter.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::render;

namespace fs = std::filesystem;

// A 200 × 400 screen; the canvas scale is 200/1080 ≈ 0.185 with match 0.5 between 200/1080 and
// 400/2340, so tests place things by anchors rather than by canvas units.
struct Scene {
    // Declared before the renderer, so it is destroyed after it: the world is still there while
    // the renderer is torn down.
    UiFixture f{200, 400};
    std::unique_ptr<Renderer> renderer = Renderer::CreateOffscreen(200, 400);

    // One whole frame of 0.016 s. Render has to sit between BeginFrame and EndFrame, because nodes
    // destroyed during a frame are still drawn in it and go away only when it ends.
    void Frame() {
        f.world.BeginFrame(0.016f);
        renderer->Render(f.world);
        f.world.EndFrame();
    }
    // Pixel by screen coordinates with y up.
    Color At(int x, int y) const { return renderer->ReadPixel(x, 399 - y); }
    // The anchors are fractions of the parent's rectangle, so {0.5, 0.5} to {1, 1} under a
    // full-screen parent covers x 100..200 and y 200..400. A null parent puts the panel under the
    // fixture's own canvas. The image has no sprite until a test sets one, and is drawn as a flat
    // rectangle of its colour.
    ui::Image* Panel(const char* name, Node* parent, Vec2 amin, Vec2 amax, Color color) {
        auto* image = f.Panel(name, parent, amin, amax)->AddComponent<ui::Image>();
        image->color = color;
        return image;
    }
};

// Compares red, green and blue but not alpha. The default tolerance of two byte steps absorbs
// rounding to bytes; tests that blend pass three, as each blend may round again. The checks are
// EXPECTs, so one wrong pixel does not stop the rest of a test.
void ExpectColor(Color got, Color want, float tolerance = 2.0f / 255.0f) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

TEST(Render, FlatImagesInTreeOrderWithFadeAndClip) {
    Scene s;
    ASSERT_NE(s.renderer, nullptr);
    s.Panel("Back", nullptr, {0, 0}, {1, 1}, Color(0, 0, 1, 1));
    s.Panel("Left", nullptr, {0, 0}, {0.5f, 1}, Color(1, 0, 0, 1));
    auto* faded = s.Panel("Faded", nullptr, {0.5f, 0.5f}, {1, 1}, Color(1, 1, 1, 1));
    // The fade sits on a group beside the image, not in the image's own colour, so the half white
    // seen later proves that the group's alpha reaches the graphic.
    faded->GetNode()->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
    // The window covers x 0..50 and y 0..100. Its own colour is fully transparent, so the only
    // thing it can add to the picture is the clip on its child.
    ui::Image* clipped = s.Panel("Window", nullptr, {0, 0}, {0.25f, 0.25f}, Color(0, 0, 0, 0));
    clipped->GetNode()->AddComponent<ui::RectClip>();
    s.Panel("Spill", clipped->GetNode(), {0, 0}, {4, 4}, Color(0, 1, 0, 1));  // covers the screen
    s.Frame();
    ExpectColor(s.At(20, 20), Color(0, 1, 0, 1));   // inside the clip
    ExpectColor(s.At(80, 150), Color(1, 0, 0, 1));  // the clip stops the spill
    ExpectColor(s.At(150, 100), Color(0, 0, 1, 1));
    ExpectColor(s.At(150, 300), Color(0.5f, 0.5f, 1, 1), 3.0f / 255.0f);  // half white over blue
}

TEST(Render, FilledImageShowsTheLeftPart) {
    Scene s;
    s.Panel("Track", nullptr, {0, 0}, {1, 1}, Color(0, 0, 0, 1));
    auto* fill = s.Panel("Fill", nullptr, {0, 0}, {1, 1}, Color(1, 1, 1, 1));
    fill->type = ui::ImageType::Filled;
    // A quarter of 200 pixels leaves x 0..50 filled, so the probes at 45 and 55 sit five pixels to
    // either side of the edge. No origin has been set yet: the left one is the default.
    fill->fillAmount = 0.25f;
    s.Frame();
    ExpectColor(s.At(45, 200), Color(1, 1, 1, 1));
    ExpectColor(s.At(55, 200), Color(0, 0, 0, 1));
    // The origin is stored as a plain int, hence the cast. The same quarter now covers x 150..200,
    // which turns the probe at 45 black and the one at 160 white.
    fill->fillOrigin = static_cast<int>(ui::FillOrigin::Right);
    s.Frame();
    ExpectColor(s.At(45, 200), Color(0, 0, 0, 1));
    ExpectColor(s.At(160, 200), Color(1, 1, 1, 1));
}

TEST(Render, CanvasesBySortingOrderAndShadow) {
    Scene s;
    s.Panel("Under", nullptr, {0, 0}, {1, 1}, Color(1, 0, 0, 1));
    Node* overlay = s.f.world.CreateUiNode("Overlay");
    auto* canvas = overlay->AddComponent<ui::Canvas>();
    canvas->sortingOrder = -5;  // below the fixture's canvas at 0
    s.Panel("Over", overlay, {0, 0}, {1, 1}, Color(0, 1, 0, 1));
    s.Frame();
    ExpectColor(s.At(100, 200), Color(1, 0, 0, 1));
    // Only the number changes, not the tree, so the renderer has to take the order of canvases
    // afresh for the new frame.
    canvas->sortingOrder = 5;
    s.Frame();
    ExpectColor(s.At(100, 200), Color(0, 1, 0, 1));

    auto* box = s.Panel("Box", overlay, {0.25f, 0.25f}, {0.5f, 0.5f}, Color(1, 1, 1, 1));
    auto* shadow = box->GetNode()->AddComponent<ui::Shadow>();
    shadow->effectColor = Color(0, 0, 0, 1);
    // The box covers y 100..200 and its shadow y 70..170. That leaves y 85 to the shadow alone and
    // y 60 to the green panel behind both.
    shadow->effectDistance = {0, -30};  // this canvas has a constant scale of 1
    s.Frame();
    ExpectColor(s.At(75, 150), Color(1, 1, 1, 1));  // the box covers its shadow
    ExpectColor(s.At(75, 85), Color(0, 0, 0, 1));
    ExpectColor(s.At(75, 60), Color(0, 1, 0, 1));
}

TEST(Render, TextIsRasterisedOnlyWhenItChanges) {
    Scene s;
    s.Panel("Back", nullptr, {0, 0}, {1, 1}, Color(0, 0, 0, 1));
    Node* label = s.f.Panel("Label", nullptr, {0, 0}, {1, 1});
    auto* text = label->AddComponent<ui::Text>();
    text->text = "<b>雾港</b> <color=#FF0000FF>孤灯</color>";
    // In canvas units: at this canvas scale the letters are roughly 34 to 37 pixels high, so a
    // centred line falls inside the band y 170..229 searched below.
    text->fontSize = 200;
    text->alignment = ui::TextAnchor::MiddleCenter;
    s.Frame();
    // The counter runs on over the renderer's whole life, so the later checks compare it with this
    // value instead of with zero.
    uint64_t first = s.renderer->Stats().textRasterisations;
    ASSERT_GT(first, 0u);
    // Something was drawn in the middle band, and some of it is red.
    bool any = false, red = false;
    // Which pixels the letters cover depends on the font, so a band is searched instead of a fixed
    // point. The limits are loose because the edges of letters blend into the black behind.
    for (int x = 0; x < 200; x += 1) {
        for (int y = 170; y < 230; y += 2) {
            Color c = s.At(x, y);
            any = any || c.r + c.g + c.b > 0.5f;
            red = red || (c.r > 0.6f && c.g < 0.2f);
        }
    }
    EXPECT_TRUE(any);
    EXPECT_TRUE(red);
    s.Frame();
    s.Frame();
    // Two more frames with nothing changed must leave the total as it was, which means the
    // pictures of the text are kept from frame to frame.
    EXPECT_EQ(s.renderer->Stats().textRasterisations, first);
    text->color = Color(0, 1, 0, 0.5f);  // colour alone needs no new pictures
    s.Frame();
    EXPECT_EQ(s.renderer->Stats().textRasterisations, first);
    text->text = "第 2 天";
    s.Frame();
    // Only growth is asked for: how many pictures a text is split into is not fixed by this test.
    EXPECT_GT(s.renderer->Stats().textRasterisations, first);
}

TEST(Render, ANewTextBudgetSpreadsNewTextsOverFramesButNeverDelaysAChange) {
    Scene s;
    // The budget must be set before the first frame, since it applies to texts that have not been
    // drawn yet. With so small a value a single text uses it up, and still one text a frame must
    // get through, or nothing would ever appear.
    s.renderer->SetNewTextBudget(1e-9);  // spent before the first text is drawn
    std::vector<ui::Text*> texts;
    for (int i = 0; i < 5; ++i) {
        Node* label =
            s.f.Panel("Label" + std::to_string(i), nullptr, {0, 0.2f * i}, {1, 0.2f * (i + 1)});
        auto* text = label->AddComponent<ui::Text>();
        text->text = "第 " + std::to_string(i) + " 行";
        text->fontSize = 40;
        texts.push_back(text);
    }
    // One new text a frame once the budget is spent: the others wait their turn.
    uint64_t deferredSoFar = 0;
    for (int frame = 1; frame <= 6; ++frame) {
        s.Frame();
        SCOPED_TRACE(frame);
        // The counter is a running total, so the previous total is taken off to get the number put
        // off in this frame alone.
        const uint64_t deferredNow = s.renderer->Stats().textsDeferred - deferredSoFar;
        // With five texts, frame 1 draws one and puts off 4, frame 2 puts off 3, and frame 5 puts
        // off none. In frame 6 the difference would be -1, hence the clamp to zero before the cast
        // to unsigned.
        EXPECT_EQ(deferredNow, static_cast<uint64_t>(std::max(0, 5 - frame)));
        deferredSoFar = s.renderer->Stats().textsDeferred;
    }
    const uint64_t rasterised = s.renderer->Stats().textRasterisations;
    const uint64_t deferred = s.renderer->Stats().textsDeferred;
    // Changes to texts already drawn all land in the frame they are made.
    for (ui::Text* text : texts) {
        // These texts have been drawn before, so the budget, still as small as ever, must not hold
        // them back. All five change at once, the case where a shared budget would show.
        text->text += "!";
    }
    s.Frame();
    EXPECT_EQ(s.renderer->Stats().textsDeferred, deferred);
    // At least one new picture for each changed text; a text may need more than one.
    EXPECT_GE(s.renderer->Stats().textRasterisations, rasterised + texts.size());
}

TEST(Render, SpritesThroughTheCameraByOrder) {
    Scene s;
    s.f.canvasNode->SetActive(false);
    Node* cam = s.f.world.CreateNode("Camera");
    auto* camera = cam->AddComponent<sprites::Camera>();
    camera->backgroundColor = Color::FromBytes(2, 8, 16);
    camera->orthographicSize = 2.0f;  // 400 px / 4 units = 100 px per unit
    auto white = std::make_shared<Texture>(8, 8, "white");
    white->Fill(Color::White());
    // 8 texels at 8 texels per unit, which is 100 pixels on this screen. A sprite at the origin
    // therefore covers x 50..150 and y 150..250.
    auto square = Sprite::FromTexture(white, 8.0f);  // 1 unit
    auto place = [&](const char* name, Vec3 position, Color color, int order) {
        Node* n = s.f.world.CreateNode(name);
        n->SetLocalPosition(position);
        auto* r = n->AddComponent<sprites::SpriteRenderer>();
        r->sprite = square;
        r->color = color;
        r->sortingOrder = order;
        return r;
    };
    // The sprite with the higher order is created first on purpose. Among equal orders the newest
    // lies on top, so if creation decided here the centre would be blue.
    place("Front", {0, 0, 0}, Color(1, 0, 0, 1), 10);
    place("Back", {0.5f, 0, 0}, Color(0, 0, 1, 1), 5);
    s.Frame();
    ExpectColor(s.At(100, 200), Color(1, 0, 0, 1));         // centre: the higher order wins
    ExpectColor(s.At(190, 200), Color(0, 0, 1, 1));         // only the back one reaches here
    ExpectColor(s.At(10, 10), Color::FromBytes(2, 8, 16));  // clear colour
}

TEST(Render, ScreenshotDecodesBackAsAPicture) {
    Scene s;
    s.Panel("Back", nullptr, {0, 0}, {1, 1}, Color(0, 0.5f, 1, 1));
    s.Frame();
    kelpmoor::testing::TempDir folder;
    const fs::path& dir = folder.Path();
    // The folder has to exist before the picture is saved into it. The name "Images/shot" asked
    // for below, without an extension, is looked up from the root and finds this file.
    fs::create_directories(dir / "Images");
    ASSERT_TRUE(s.renderer->SavePng(dir / "Images" / "shot.png"));
    // The resource root is shared by the whole process. It is put back before the ASSERT on the
    // texture, because a failed ASSERT leaves the test at once and later tests would otherwise
    // search the temporary folder.
    fs::path previous = Resources::Root();
    Resources::SetRoot(dir);
    auto texture = Resources::LoadTexture("Images/shot");
    Resources::SetRoot(previous);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 200);
    EXPECT_EQ(texture->Height(), 400);
    ExpectColor(texture->GetPixel(5, 5), Color(0, 0.5f, 1, 1));
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::render;

// A component that also draws over the finished picture. The tests never register it anywhere:
// adding it to a node is enough for the renderer to call it. The strip it fills is the bottom ten
// rows, as y runs upwards.
class Vignette final : public Component, public IScreenOverlay {
  public:
    const char* TypeName() const override { return "Vignette"; }
    void DrawOverlay(OverlayPainter& painter) override {
        // Counting the calls tells a hook that is not called from one whose drawing is merely
        // hidden, and shows that it runs once a frame.
        ++calls;
        painter.FillRect(Rect(0, 0, static_cast<float>(painter.ScreenWidth()), 10),
                         Color(1, 0, 0, 1));
    }
    int calls = 0;
};

TEST(Render, RotatedTintedAndFlippedSprites) {
    Scene s;
    s.f.canvasNode->SetActive(false);
    auto* camera = s.f.world.CreateNode("Camera")->AddComponent<sprites::Camera>();
    camera->backgroundColor = Color::Black();
    camera->orthographicSize = 2.0f;  // 100 px per unit
    // A 2 × 0.2 unit bar whose left half is red and right half green.
    auto texture = std::make_shared<Texture>(20, 2, "bar");
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 2; ++y) {
            texture->SetPixel(x, y, x < 10 ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1));
        }
    }
    texture->Apply();
    Node* bar = s.f.world.CreateNode("Bar");
    auto* r = bar->AddComponent<sprites::SpriteRenderer>();
    // At 10 texels per unit the bar is 200 × 20 pixels around the centre: x 0..200 and y 190..210,
    // with the change of colour at x 100. Turned by 90 degrees it covers x 90..110 and y 100..300,
    // so (60, 200) and (100, 260) swap between bar and background.
    r->sprite = Sprite::FromTexture(texture, 10.0f);
    s.Frame();
    ExpectColor(s.At(60, 200), Color(1, 0, 0, 1));
    ExpectColor(s.At(140, 200), Color(0, 1, 0, 1));
    ExpectColor(s.At(100, 260), Color::Black());
    bar->SetLocalRotation(90);  // counter-clockwise: the left (red) end points down
    s.Frame();
    ExpectColor(s.At(100, 140), Color(1, 0, 0, 1));
    ExpectColor(s.At(100, 260), Color(0, 1, 0, 1));
    ExpectColor(s.At(60, 200), Color::Black());
    bar->SetLocalRotation(0);
    r->flipX = true;
    // The sprite's colour multiplies the picture's channel by channel. After the flip the green
    // half is on the left, so x 60 shows green 1 × 0.5 and x 140 shows red 1 × 0.5.
    r->color = Color(1, 1, 1, 1) * Color(0.5f, 0.5f, 0.5f, 1);
    s.Frame();
    ExpectColor(s.At(60, 200), Color(0, 0.5f, 0, 1), 3.0f / 255.0f);
    ExpectColor(s.At(140, 200), Color(0.5f, 0, 0, 1), 3.0f / 255.0f);
}

TEST(Render, OverlayPassDrawsLast) {
    Scene s;
    s.Panel("Back", nullptr, {0, 0}, {1, 1}, Color(0, 0, 1, 1));
    auto* overlay = s.f.world.CreateNode("Fx")->AddComponent<Vignette>();
    s.Frame();
    EXPECT_EQ(overlay->calls, 1);
    ExpectColor(s.At(100, 5), Color(1, 0, 0, 1));
    ExpectColor(s.At(100, 50), Color(0, 0, 1, 1));
    // A disabled overlay is skipped, so the count stays at 1. The strip turns blue again because
    // the frame is drawn anew and keeps nothing of the previous one.
    overlay->SetEnabled(false);
    s.Frame();
    EXPECT_EQ(overlay->calls, 1);
    ExpectColor(s.At(100, 5), Color(0, 0, 1, 1));
}

TEST(Render, ParticleBurstFadesAndRemovesItsNode) {
    Scene s;
    s.f.canvasNode->SetActive(false);
    s.f.world.CreateNode("Camera")->AddComponent<sprites::Camera>()->backgroundColor =
        Color::Black();
    Node* burst = s.f.world.CreateNode("LegacyCelebrationBurst");
    auto* emitter = burst->AddComponent<sprites::ParticleEmitter>();
    emitter->size = 0.5f;
    emitter->speed = 0.0001f;  // stays in the middle of the screen
    emitter->destroyWhenDone = true;
    emitter->Emit(200);
    // Asking for 200 particles is not an error: the surplus is dropped.
    EXPECT_EQ(emitter->Particles().size(), 80u);  // capped at maxParticles
    s.Frame();
    EXPECT_GT(s.At(100, 200).r, 0.5f);
    // The node deletes itself inside the loop, after which the plain pointers to it and to its
    // emitter must not be used. The Ref turns false instead, which both ends the loop and is what
    // the test checks.
    Ref<Node> alive(burst);
    // 60 frames of 0.016 s are 0.96 s, enough to outlast the 0.8 s of the particles with a few
    // frames to spare for the removal.
    for (int i = 0; i < 60 && alive; ++i) {
        s.Frame();
    }
    EXPECT_FALSE(alive);  // 0.8 s of particles, then the node removes itself
}

// A particle with a picture draws the picture in its square: a left half left clear shows
// the background, the right half its colour under the particle's tint. Without a picture it is
// a flat square of the tint.
TEST(Render, ParticlesDrawTheirPicture) {
    auto texture = std::make_shared<Texture>(4, 4, "half");
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            texture->SetPixel(x, y, x < 2 ? Color(0, 0, 0, 0) : Color(1, 0, 0, 1));
        }
    }
    texture->Apply();
    for (const bool pictured : {true, false}) {
        SCOPED_TRACE(pictured ? "pictured" : "flat");
        Scene s;
        s.f.canvasNode->SetActive(false);
        s.f.world.CreateNode("Camera")->AddComponent<sprites::Camera>()->backgroundColor =
            Color::Black();
        auto* emitter = s.f.world.CreateNode("Burst")->AddComponent<sprites::ParticleEmitter>();
        // The square covers x 60..140 around the centre. Its left half holds the probe at 80, its
        // right half the one at 120, and x 20 lies outside.
        emitter->size = 2.0f;  // 2 of the camera's 10 units: 80 pixels
        emitter->speed = 0.0001f;
        // One frame is under 0.02 percent of this lifetime, so the fade cannot move the colours
        // measurably; the tiny speed does the same for the position.
        emitter->lifetime = 100.0f;
        // Less than full blue only, so the red half of the picture keeps its colour under the
        // tint, while the flat square shows the tint itself.
        emitter->color = Color(1, 1, 0.5f, 1);
        if (pictured) {
            emitter->sprite = Sprite::FromTexture(texture);
        }
        emitter->Emit(1);
        s.Frame();
        ExpectColor(s.At(80, 200), pictured ? Color(0, 0, 0, 1) : Color(1, 1, 0.5f, 1));
        ExpectColor(s.At(120, 200), pictured ? Color(1, 0, 0, 1) : Color(1, 1, 0.5f, 1));
        ExpectColor(s.At(20, 200), Color(0, 0, 0, 1));  // outside the square
    }
}

// A picture whose columns are red, red, green, blue: a fill shows the left part of the picture
// at the picture's own scale, not the whole picture squeezed into the filled part.
TEST(Render, FilledImageCutsThePictureToo) {
    Scene s;
    s.Panel("Track", nullptr, {0, 0}, {1, 1}, Color(0, 0, 0, 1));
    auto texture = std::make_shared<Texture>(4, 2, "bands");
    const Color bands[4] = {Color(1, 0, 0, 1), Color(1, 0, 0, 1), Color(0, 1, 0, 1),
                            Color(0, 0, 1, 1)};
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 2; ++y) {
            texture->SetPixel(x, y, bands[x]);
        }
    }
    texture->Apply();
    auto* fill = s.Panel("Fill", nullptr, {0, 0}, {1, 1}, Color(1, 1, 1, 1));
    fill->sprite = Sprite::FromTexture(texture);
    fill->type = ui::ImageType::Filled;
    struct Case {
        float amount;
        int x;
        Color expected;
    };
    // Each column of the picture is 50 pixels wide at full scale, and the probes sit at column
    // centres. At fill 0.5 the visible part is x 0..100 and x 75 is still red; squeezed into that
    // part, the picture would show blue there. At 0.75 the visible part ends at x 150, so 125 is
    // green and 175 shows the track.
    for (const Case& c :
         {Case{0.5f, 25, Color(1, 0, 0, 1)}, Case{0.5f, 75, Color(1, 0, 0, 1)},
          Case{0.5f, 125, Color(0, 0, 0, 1)}, Case{0.75f, 125, Color(0, 1, 0, 1)},
          Case{0.75f, 175, Color(0, 0, 0, 1)}, Case{1.0f, 175, Color(0, 0, 1, 1)}}) {
        fill->fillAmount = c.amount;
        s.Frame();
        SCOPED_TRACE(::testing::Message() << "fill " << c.amount << " x " << c.x);
        ExpectColor(s.At(c.x, 200), c.expected);
    }
}

TEST(Render, OutlineDrawsFourCopiesAndPreserveAspectCentres) {
    Scene s;
    Node* overlay = s.f.world.CreateUiNode("Overlay");
    overlay->AddComponent<ui::Canvas>()->sortingOrder = 1;  // constant scale 1: pixels
    s.Panel("Back", overlay, {0, 0}, {1, 1}, Color(0, 1, 0, 1));
    auto* box = s.Panel("Box", overlay, {0.25f, 0.25f}, {0.5f, 0.5f}, Color(1, 1, 1, 1));
    auto* outline = box->GetNode()->AddComponent<ui::Outline>();
    outline->effectColor = Color(0, 0, 0, 1);
    // The four copies are shifted by 20 pixels along both axes at once, towards the corners. The
    // lower left one covers x 30..80 and y 80..180. Each black probe below lies in just one copy,
    // so a single missing copy fails its own probe.
    outline->effectDistance = {20, 20};
    s.Frame();
    // The box spans x 50..100 and y 100..200; its copies reach 20 px beyond every side.
    struct Probe {
        int x, y;
        Color expected;
    };
    for (const Probe& p : {Probe{75, 150, Color(1, 1, 1, 1)}, Probe{35, 85, Color(0, 0, 0, 1)},
                           Probe{115, 85, Color(0, 0, 0, 1)}, Probe{35, 215, Color(0, 0, 0, 1)},
                           Probe{115, 215, Color(0, 0, 0, 1)}, Probe{125, 150, Color(0, 1, 0, 1)},
                           Probe{75, 225, Color(0, 1, 0, 1)}}) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        ExpectColor(s.At(p.x, p.y), p.expected);
    }

    // A square picture in a tall rectangle keeps its aspect, centred.
    outline->SetEnabled(false);
    auto white = std::make_shared<Texture>(4, 4, "white");
    white->Fill(Color::White());
    auto* square = s.Panel("Square", overlay, {0, 0}, {1, 1}, Color(1, 0, 0, 1));
    square->sprite = Sprite::FromTexture(white);
    square->preserveAspect = true;
    s.Frame();
    ExpectColor(s.At(100, 200), Color(1, 0, 0, 1));  // 200 × 200 in the middle: y 100..300
    ExpectColor(s.At(100, 110), Color(1, 0, 0, 1));
    ExpectColor(s.At(100, 90), Color(0, 1, 0, 1));
    ExpectColor(s.At(100, 310), Color(0, 1, 0, 1));
}

TEST(Render, MoveToFrontAndInactiveNodes) {
    Scene s;
    auto* red = s.Panel("Red", nullptr, {0, 0}, {1, 1}, Color(1, 0, 0, 1));
    auto* blue = s.Panel("Blue", nullptr, {0, 0}, {1, 1}, Color(0, 0, 1, 1));
    s.Frame();
    ExpectColor(s.At(100, 200), Color(0, 0, 1, 1));
    // Siblings are drawn in tree order, so the last one lies on top. Moving red to the end changes
    // the picture without touching any colour or canvas order.
    red->GetNode()->SetAsLastSibling();
    s.Frame();
    ExpectColor(s.At(100, 200), Color(1, 0, 0, 1));
    // An inactive node hides its subtree, including children that are active themselves.
    s.Panel("Child", red->GetNode(), {0, 0}, {0.5f, 1}, Color(1, 1, 1, 1));
    // The white child covers x 0..100 and is active itself. If only the red node were skipped, the
    // probe at x 50 would show white instead of blue.
    red->GetNode()->SetActive(false);
    s.Frame();
    ExpectColor(s.At(50, 200), Color(0, 0, 1, 1));
    blue->SetEnabled(false);  // a disabled graphic is not drawn either
    s.Frame();
    // Nothing is left to draw and the scene has no camera to give a background colour, so the
    // screen is cleared to black.
    ExpectColor(s.At(50, 200), Color::Black());
}

TEST(Render, SpritesByLayerThenOrderThenCreation) {
    Scene s;
    s.f.canvasNode->SetActive(false);
    auto* camera = s.f.world.CreateNode("Camera")->AddComponent<sprites::Camera>();
    camera->orthographicSize = 2.0f;
    auto white = std::make_shared<Texture>(8, 8, "white");
    white->Fill(Color::White());
    auto square = Sprite::FromTexture(white, 8.0f);
    std::vector<sprites::SpriteRenderer*> made;
    // All three sprites stay at the origin and cover the same pixels, so the colour at the centre
    // names the one drawn last.
    for (Color c : {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)}) {
        auto* r = s.f.world.CreateNode("S")->AddComponent<sprites::SpriteRenderer>();
        r->sprite = square;
        r->color = c;
        made.push_back(r);
    }
    s.Frame();
    ExpectColor(s.At(100, 200), Color(0, 0, 1, 1));  // same layer and order: the newest on top
    made[0]->sortingOrder = 1;
    s.Frame();
    ExpectColor(s.At(100, 200), Color(1, 0, 0, 1));
    made[1]->sortingLayer = 1;  // a higher layer beats any order
    // The red sprite now has order 100 against the green one's untouched order, so green can win
    // only if layers are compared before orders.
    made[0]->sortingOrder = 100;
    s.Frame();
    ExpectColor(s.At(100, 200), Color(0, 1, 0, 1));
}

TEST(Render, NestedFadeGroupsMultiplyAndNestedClipsIntersect) {
    Scene s;
    s.Panel("Back", nullptr, {0, 0}, {1, 1}, Color(0, 0, 0, 1));
    Node* outer = s.f.Panel("Outer", nullptr, {0, 0}, {1, 1});
    outer->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
    Node* inner = s.f.Panel("Inner", outer, {0, 0}, {1, 1});
    inner->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
    auto* white = s.Panel("White", inner, {0, 0}, {1, 1}, Color(1, 1, 1, 1));
    s.Frame();
    // Groups multiply down the tree: white over black at 0.5 × 0.5 gives 0.25. With the image's
    // own alpha of 0.5 as a third factor the next frame gives 0.125.
    ExpectColor(s.At(100, 200), Color(0.25f, 0.25f, 0.25f, 1), 3.0f / 255.0f);
    white->color.a = 0.5f;  // the graphic's own opacity multiplies too
    s.Frame();
    ExpectColor(s.At(100, 200), Color(0.125f, 0.125f, 0.125f, 1), 3.0f / 255.0f);
    // Takes the faded white away, so that the clip probes below see either green or the black
    // panel.
    outer->SetActive(false);

    Node* left = s.f.Panel("Left", nullptr, {0, 0}, {0.5f, 1});
    left->AddComponent<ui::RectClip>();
    // In pixels this clip is x -100..200 and y 0..200, while the outer one is x 0..100 over the
    // full height. If the inner clip replaced the outer one instead of being cut by it, the probe
    // at (150, 100) would be green.
    Node* bottom = s.f.Panel("Bottom", left, {-1, 0}, {2, 0.5f});  // wider than its clip
    bottom->AddComponent<ui::RectClip>();
    s.Panel("Spill", bottom, {-4, -4}, {4, 4}, Color(0, 1, 0, 1));
    s.Frame();
    ExpectColor(s.At(50, 100), Color(0, 1, 0, 1));
    ExpectColor(s.At(150, 100), Color(0, 0, 0, 1));  // outside the outer clip
    ExpectColor(s.At(50, 300), Color(0, 0, 0, 1));   // outside the inner clip
}

TEST(Render, ACanvasDestroyedThisFrameIsDrawnInPlaceUntilTheEndOfTheFrame) {
    Scene s;
    s.Panel("Back", nullptr, {0, 0}, {1, 1}, Color(0, 0, 1, 1));
    Node* popup = s.f.world.CreateUiNode("Popup");
    popup->AddComponent<ui::Canvas>()->sortingOrder = 10;
    s.Panel("Cover", popup, {0.5f, 0}, {1, 1}, Color(1, 0, 0, 1));
    s.Frame();
    ExpectColor(s.At(150, 200), Color(1, 0, 0, 1));
    ExpectColor(s.At(20, 20), Color(0, 0, 1, 1));
    // The frame is written out instead of calling Frame, because the popup has to be destroyed
    // between BeginFrame and Render.
    s.f.world.BeginFrame(0.016f);
    // Destroying takes effect at the end of the frame, so the node may still be read and drawn
    // until EndFrame, and not after it. The canvas must also keep its size and order until then,
    // or the popup would jump or vanish for one frame.
    popup->Destroy();
    EXPECT_EQ(popup->GetRect().width, 200.0f);  // still the screen's size
    s.renderer->Render(s.f.world);
    ExpectColor(s.At(150, 200), Color(1, 0, 0, 1));
    ExpectColor(s.At(20, 20), Color(0, 0, 1, 1));
    s.f.world.EndFrame();
    s.Frame();
    // One frame later the right half shows the blue panel behind the popup again.
    ExpectColor(s.At(150, 200), Color(0, 0, 1, 1));
}

}  // namespace
}  // namespace kelpmoor::testing

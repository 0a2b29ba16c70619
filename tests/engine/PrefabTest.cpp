/*
 * Checks that a node tree survives the trip to prefab JSON and back, and that damaged input costs
 * log lines and not the whole load. A typical test builds a world through UiFixture, hands JSON to
 * Instantiate or a resource path to InstantiateResource, then inspects the resulting nodes and the
 * lines LogCapture collected. Log wording and line counts are part of what is tested, so changing
 * a message can fail a test here. The resources root is shared between tests: those that write
 * their own files swap it through TempResources, and the others run with whatever root is in
 * force.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "EngineTestUtil.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "platform/Log.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::prefab;

namespace fs = std::filesystem;
using platform::LogCapture;

// Points the resources folder at a fresh temporary folder for one test.
class TempResources {
  public:
    TempResources() {
        fs::create_directories(root_ / "Prefabs");
        fs::create_directories(root_ / "Images");
        // The old root has to be read before SetRoot replaces it. The destructor puts it back, so
        // later tests do not inherit this test's folder.
        previous_ = Resources::Root();
        Resources::SetRoot(root_);
    }
    ~TempResources() { Resources::SetRoot(previous_); }
    const fs::path& Root() const { return root_; }
    void Write(const std::string& rel, const std::string& content) const {
        // Binary mode keeps the bytes exactly as given. The unnamed stream closes at the end of
        // the statement, so the content is on disk before Write returns. An ofstream creates no
        // folders, so rel must lie in one that exists, such as the constructor's Prefabs or
        // Images.
        std::ofstream(root_ / rel, std::ios::binary) << content;
    }

  private:
    // Must stay declared before root_, whose initialiser calls dir_.Path(). Members are destroyed
    // after the destructor's body, so the root is switched back while dir_ still exists.
    kelpmoor::testing::TempDir dir_;
    fs::path root_ = dir_.Path();
    fs::path previous_;
};

// Dialog (CanvasGroup-free panel)
// ├─ Title (Text)
// ├─ Tabs (ToggleGroup, HorizontalLayoutGroup)
// │  ├─ Tab (Image, Toggle → group "Tabs", graphic "Tabs/Tab/Mark")
// │  │  └─ Mark (Image)
// │  └─ Tab (same name on purpose)
// ├─ List (ScrollRect → content "List/Content")
// │  └─ Content
// └─ Close (Image, Button → targetGraphic "Close")
Node* BuildDialog(UiFixture& f) {
    Node* dialog = f.Panel("Dialog", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {-380, -730}, {380, 730});
    dialog->AddComponent<ui::Image>()->color = Color(0.1f, 0.2f, 0.3f, 0.9f);
    auto* title =
        f.Panel("Title", dialog, {0, 1}, {1, 1}, {20, -120}, {-20, -20})->AddComponent<ui::Text>();
    title->text = "<b>成就</b> 0/0 已解锁";
    title->fontSize = 42;
    title->alignment = ui::TextAnchor::MiddleCenter;
    title->resizeTextForBestFit = true;
    Node* tabs = f.Panel("Tabs", dialog, {0, 0.8f}, {1, 0.9f});
    auto* group = tabs->AddComponent<ui::ToggleGroup>();
    auto* layout = tabs->AddComponent<ui::HorizontalLayoutGroup>();
    layout->spacing = 12;
    // Four different numbers, so that two sides swapped in writing or reading would show; the
    // round-trip test expects 7 as the bottom.
    layout->padding = {4, 5, 6, 7};
    for (int i = 0; i < 2; ++i) {
        Node* tab = f.Panel("Tab", tabs, {0, 0}, {0, 0}, {0, 0}, {100, 50});
        tab->AddComponent<ui::Image>();
        Node* mark = f.Panel("Mark", tab, {0, 0}, {1, 0}, {0, 0}, {0, 8});
        auto* toggle = tab->AddComponent<ui::Toggle>();
        toggle->graphic = mark->AddComponent<ui::Image>();
        toggle->SetGroup(group);
        // Only the second tab is on, which gives the two tabs of the same name a state that tells
        // them apart in the copy.
        toggle->SetIsOnWithoutNotify(i == 1);
    }
    Node* list = f.Panel("List", dialog, {0, 0}, {1, 0.8f});
    Node* content = f.Panel("Content", list, {0, 1}, {1, 1});
    auto* scroll = list->AddComponent<ui::ScrollRect>();
    scroll->content = content;
    scroll->vertical = true;
    scroll->horizontal = false;
    scroll->movementType = ui::MovementType::Clamped;
    scroll->scrollSensitivity = 24;
    Node* close = f.Panel("Close", dialog, {1, 1}, {1, 1}, {-80, -80}, {0, 0});
    close->AddComponent<ui::Image>()->color = Color(1, 0.5f, 0, 1);
    close->AddComponent<ui::Button>()->targetGraphic = close->GetComponent<ui::Image>();
    close->SetActive(false);
    return dialog;
}

TEST(Prefab, WriteReadInstantiateResolvesReferencesInsideTheCopy) {
    UiFixture f;
    Node* original = BuildDialog(f);
    Json written = Write(*original);

    LogCapture log;
    Node* copy = Instantiate(f.world, written, f.canvasNode, "test");
    ASSERT_NE(copy, nullptr);
    // The message after << is evaluated only when the check fails, and then there is at least one
    // line, so front() is not called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    // This compares whatever Write puts out, but a field that Write left out would be missing on
    // both sides and still compare equal. The checks below read the live components and do not
    // depend on Write.
    EXPECT_EQ(Write(*copy), written);  // the copy writes back identically

    // Plain fields.
    auto* title = copy->Find("Title")->GetComponent<ui::Text>();
    EXPECT_EQ(title->text, "<b>成就</b> 0/0 已解锁");
    EXPECT_EQ(title->alignment, ui::TextAnchor::MiddleCenter);
    EXPECT_TRUE(title->resizeTextForBestFit);
    auto* layout = copy->Find("Tabs")->GetComponent<ui::HorizontalLayoutGroup>();
    EXPECT_EQ(layout->padding.bottom, 7);
    EXPECT_FLOAT_EQ(layout->spacing, 12);
    EXPECT_EQ(copy->Find("Close")->OffsetMin(), (Vec2{-80, -80}));
    EXPECT_FALSE(copy->Find("Close")->ActiveSelf());

    // References point into the copy, also where sibling names repeat.
    Node* tabs = copy->Find("Tabs");
    // The tabs are fetched by index because a lookup by the name "Tab" cannot tell them apart. If
    // references were resolved by name alone, both toggles would get the same Mark, and the
    // graphic check would fail for one of them.
    for (size_t i = 0; i < 2; ++i) {
        auto* toggle = tabs->Child(i)->GetComponent<ui::Toggle>();
        EXPECT_EQ(toggle->Group(), tabs->GetComponent<ui::ToggleGroup>());
        EXPECT_EQ(toggle->graphic.Get(), tabs->Child(i)->Find("Mark")->GetComponent<ui::Image>());
        EXPECT_EQ(toggle->IsOn(), i == 1);
    }
    EXPECT_EQ(copy->Find("List")->GetComponent<ui::ScrollRect>()->content.Get(),
              copy->Find("List/Content"));
    auto* button = copy->Find("Close")->GetComponent<ui::Button>();
    EXPECT_EQ(button->targetGraphic.Get(), copy->Find("Close")->GetComponent<ui::Image>());
    // The original is still alive in the same world, so a reference left pointing at it would be a
    // valid pointer and would go unnoticed without a comparison by address.
    EXPECT_NE(button->targetGraphic.Get(), original->Find("Close")->GetComponent<ui::Image>());
}

TEST(Prefab, SavedFileLoadsByResourcePath) {
    // Declared before the fixture so that it is destroyed after it: the world is gone before the
    // resources root changes back.
    TempResources res;
    UiFixture f;
    Node* original = BuildDialog(f);
    // Save takes a real file path with its extension, while InstantiateResource below takes a path
    // relative to the resources root, without ".json".
    ASSERT_TRUE(Save(*original, res.Root() / "Prefabs" / "Dialog.json"));
    Node* loaded = InstantiateResource(f.world, "Prefabs/Dialog", f.canvasNode);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Name(), "Dialog");
    EXPECT_EQ(Write(*loaded), Write(*original));
    EXPECT_EQ(InstantiateResource(f.world, "Prefabs/Missing", nullptr), nullptr);
    EXPECT_EQ(InstantiateResource(f.world, "../outside", nullptr), nullptr);
}

TEST(Prefab, BadPartsAreSkippedWithOneLineEach) {
    struct Case {
        const char* name;
        const char* json;
        std::vector<std::string> fragments;  // all in the one log line
    };
    // Each case holds a single bad part, since the loop demands exactly one line. The fragments
    // name the source label, the node or its path, and the offending field or value. The
    // missingPicture case runs with the root in force, which therefore must not contain
    // Images/nothing_here.
    const std::vector<Case> cases = {
        {"unknownComponent",
         R"({"name":"Root","rect":{},"children":[{"name":"Panel","rect":{},"components":[{"type":"Sparkles"},{"type":"Image","color":[1,0,0,1]}]}]})",
         {"bad.json", "Root/Panel", "Sparkles"}},
        {"wrongFieldType",
         R"({"name":"Root","rect":{},"components":[{"type":"Text","fontSize":"big","text":"好"}]})",
         {"bad.json", "'Root'", "fontSize"}},
        {"missingReference",
         R"({"name":"Root","rect":{},"components":[{"type":"ScrollRect","content":"Nowhere/Content"}]})",
         {"bad.json", "'Root'", "content", "Nowhere/Content"}},
        {"wrongEnumName",
         R"({"name":"Root","rect":{},"components":[{"type":"Text","alignment":"Sideways"}]})",
         {"bad.json", "alignment", "Sideways"}},
        {"missingPicture",
         R"({"name":"Root","rect":{},"components":[{"type":"Image","sprite":"Images/nothing_here"}]})",
         {"bad.json", "sprite", "Images/nothing_here"}},
        {"badRect",
         R"({"name":"Root","rect":{"anchorMin":[0]},"components":[]})",
         {"bad.json", "rect.anchorMin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world and a new capture for each case keep one case's lines out of the next one's
        // count.
        UiFixture f;
        LogCapture log;
        Node* root = Instantiate(f.world, Json::parse(c.json), f.canvasNode, "bad.json");
        ASSERT_NE(root, nullptr);
        auto lines = log.Lines();
        // Protects lines[0] below. A failed ASSERT leaves the whole test and not just this round,
        // so the remaining cases do not run after it.
        ASSERT_EQ(lines.size(), 1u);
        for (const auto& fragment : c.fragments) {
            EXPECT_NE(lines[0].find(fragment), std::string::npos)
                << lines[0] << " lacks " << fragment;
        }
    }
}

TEST(Prefab, WhatSurvivesABadPart) {
    UiFixture f;
    LogCapture log;
    Node* root = Instantiate(f.world, Json::parse(R"({"name":"Root","rect":{},"components":[
            {"type":"Text","fontSize":"big","text":"好","color":"#FF0000FF"},
            {"type":"Nope"}],"children":[{"name":"Kid","rect":{"sizeDelta":[30,40]}}]})"),
                             f.canvasNode, "bad.json");
    ASSERT_NE(root, nullptr);
    auto* text = root->GetComponent<ui::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->fontSize, 14);  // the default stays
    EXPECT_EQ(text->text, "好");
    // A colour may also be written as a hex string, with alpha last: FF, 00, 00, FF become 1, 0,
    // 0, 1. It follows the bad fontSize in the JSON, so reading went on past that field.
    EXPECT_EQ(text->color, Color(1, 0, 0, 1));
    EXPECT_EQ(root->Find("Kid")->SizeDelta(), (Vec2{30, 40}));
    // One line for fontSize and one for the unknown type "Nope". Counted before the call below,
    // which may log a line of its own.
    EXPECT_EQ(log.Lines().size(), 2u);
    // A root that is not an object leaves nothing to build, so the result is null; bad parts
    // inside an object root still give a node.
    EXPECT_EQ(Instantiate(f.world, Json::parse("[1, 2]"), nullptr, "list.json"), nullptr);
}

TEST(Prefab, BrokenAndMissingPictures) {
    TempResources res;
    res.Write("Images/broken.png", "this is not a png");
    LogCapture log;
    EXPECT_EQ(Resources::LoadTexture("Images/broken"), nullptr);
    EXPECT_EQ(Resources::LoadTexture("Images/broken"), nullptr);
    EXPECT_EQ(log.Count("does not decode"), 1u);  // reported once
    EXPECT_EQ(Resources::LoadTexture("Images/absent"), nullptr);
    // The total is still the one line from the broken picture: its second load added none, and
    // neither did the absent one.
    EXPECT_EQ(log.Lines().size(), 1u);  // a missing asset is the caller's to report
}

// A small file can declare a huge picture; above 4096 pixels a side it is refused with one
// warning, like a broken one, before its pixels are decoded.
TEST(Prefab, PicturesOverTheSizeCapAreRefused) {
    TempResources res;
    // The ASSERTs inside return from this lambda only, so after a failed write the test goes on to
    // the loads below.
    auto writePng = [&](const char* name, int w, int h) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(IMG_SavePNG(surface, (res.Root() / "Images" / name).string().c_str()), 0);
        SDL_FreeSurface(surface);
    };
    // Each refused picture is one pixel too long on one side and one pixel thick on the other, so
    // the limit must be applied to each side and not to the area. The 4096 picture shows that the
    // limit itself is still allowed.
    writePng("wide.png", 4097, 1);
    writePng("tall.png", 1, 4097);
    writePng("edge.png", 4096, 1);
    LogCapture log;
    EXPECT_EQ(Resources::LoadTexture("Images/wide"), nullptr);
    EXPECT_EQ(Resources::LoadTexture("Images/wide"), nullptr);
    EXPECT_EQ(Resources::LoadTexture("Images/tall"), nullptr);
    EXPECT_EQ(log.Count("over the 4096x4096"), 2u);  // once each
    EXPECT_NE(Resources::LoadTexture("Images/edge"), nullptr);
}

TEST(Prefab, SceneNodesKeepTheirTransform) {
    World world;
    Node* root = world.CreateNode("Scene");
    Node* boat = world.CreateNode("Boat", root);
    // These numbers are exact in binary floating point, so the vectors can be compared with ==
    // further down.
    boat->SetLocalPosition({1.5f, -2, 0.25f});
    boat->SetLocalRotation(-12);
    boat->SetLocalScale({2, 0.5f, 1});
    auto* sprite = boat->AddComponent<sprites::SpriteRenderer>();
    sprite->sortingOrder = 33;
    sprite->flipX = true;
    Node* copy = world.Instantiate(*root);
    Node* copiedBoat = copy->Find("Boat");
    ASSERT_NE(copiedBoat, nullptr);
    // A node made without a rect must not turn into a UI node by being copied.
    EXPECT_FALSE(copiedBoat->IsUi());
    EXPECT_EQ(copiedBoat->LocalPosition(), (Vec3{1.5f, -2, 0.25f}));
    EXPECT_FLOAT_EQ(copiedBoat->LocalRotation(), -12);
    EXPECT_EQ(copiedBoat->LocalScale(), (Vec3{2, 0.5f, 1}));
    EXPECT_EQ(copiedBoat->GetComponent<sprites::SpriteRenderer>()->sortingOrder, 33);
    EXPECT_TRUE(copiedBoat->GetComponent<sprites::SpriteRenderer>()->flipX);
}

// Every engine sample prefab loads without a single complaint (game prefabs name game
// components, so the game's own tests sweep those).
TEST(Prefab, SamplePrefabsLoadCleanly) {
    fs::path prefabs = fs::path(KELPMOOR_ASSETS_DIR) / "Resources" / "Prefabs" / "Samples";
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(prefabs)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        ++count;
        // "Prefabs/Samples/…" relative to the resources folder, without the extension.
        std::string rel = fs::relative(entry.path(), prefabs.parent_path().parent_path())
                              .replace_extension()
                              .generic_string();
        UiFixture f;
        LogCapture log;
        // Nothing here sets the root, so it must already be the Resources folder that rel was
        // computed from.
        Node* root = InstantiateResource(f.world, rel, f.canvasNode);
        EXPECT_NE(root, nullptr) << rel;
        // One frame of about 1/60 second, so that complaints logged while components update count
        // as well as those from loading.
        f.world.Step(0.016f);
        EXPECT_TRUE(log.Lines().empty()) << rel << ": " << log.Lines().front();
    }
    // With no prefab found the loop would check nothing and the test would pass; this makes an
    // empty folder a failure.
    EXPECT_GE(count, 1u);
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::prefab;

// Fields of the wrong JSON type anywhere in the node structure never throw.
TEST(Prefab, MistypedStructureIsSkippedNotThrown) {
    // All of these are valid JSON; only the types or values are wrong. In the last one fontSize is
    // a number, but 1e40 is beyond the largest float, about 3.4e38.
    const char* cases[] = {
        R"({"name": 3, "children": 5})",
        R"({"name": "R", "ui": "yes", "active": 1, "rotation": "x", "scale": "big", "position": {}})",
        R"({"name": "R", "components": [{"type": 7}, 5, {"type": "Image", "sprite": {"texture": 3}}]})",
        R"({"name": "R", "components": [{"type": "Image", "sprite": {"$sprite": "x"}}]})",
        R"({"name": "R", "components": [{"type": "Toggle", "group": {"$external": -1}}]})",
        R"({"name": "R", "components": [{"type": "Text", "text": null, "fontSize": 1e40}]})",
    };
    for (const char* c : cases) {
        UiFixture f;
        platform::LogCapture log;
        // Starts as null so that a throw, which skips the assignment, also fails the null check
        // below.
        Node* root = nullptr;
        EXPECT_NO_THROW(root = Instantiate(f.world, Json::parse(c), f.canvasNode, "typo.json"))
            << c;
        EXPECT_NE(root, nullptr) << c;
        // Asks for at least one line and not an exact count, because several of these cases hold
        // more than one bad field.
        EXPECT_FALSE(log.Lines().empty()) << c;
    }
}

}  // namespace
}  // namespace kelpmoor::testing

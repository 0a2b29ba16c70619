/*
 * Checks the sea scene and HUD assets along their whole path: authoring builders that create node
 * trees, prefab files that store them, and loader components that instantiate them in a World. The
 * loader tests activate a component and then read its instance pointer, covering real assets,
 * made-up ones and missing ones. The builder tests run the block-out code directly, check its
 * parts, and compare fresh trees with the stored JSON. Tests that need their own assets redirect
 * the process-wide resource root, which has to be put back, with its cache emptied, before another
 * test loads anything.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Prefab.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "kelpmoor/authoring/ArtShowcaseSceneBuilder.h"
#include "kelpmoor/authoring/SeaSceneSpritePrototypeBuilder.h"
#include "kelpmoor/game/GameScenes.h"
#include "kelpmoor/ui/views/PrototypePrefabLoader.h"
#include "kelpmoor/ui/views/ScenePrototypeLoader.h"
#include "platform/Log.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

using engine::Node;
using engine::Vec2;
using ui::views::ArtShowcaseSceneBuilder;
using ui::views::PrototypePrefabLoader;
using ui::views::ScenePrototypeLoader;
using ui::views::SeaSceneSpritePrototypeBuilder;
using Rgba = SeaSceneSpritePrototypeBuilder::Rgba;

// Points the resource folder somewhere else for one test.
class ResourceRoot {
  public:
    // The old root is saved by the initialiser list, before the body replaces it. Declare this
    // object after the TempDir it points to and before the World: locals are destroyed in reverse,
    // so the nodes go first, then the root is restored, and the folder goes last.
    explicit ResourceRoot(const std::filesystem::path& root)
        : previous_(engine::Resources::Root()) {
        engine::Resources::SetRoot(root);
        // Clearing is needed on both switches. An asset cached under the old root could otherwise
        // answer a request for the same path under the new one.
        engine::Resources::ClearCache();
    }
    ~ResourceRoot() {
        engine::Resources::SetRoot(previous_);
        engine::Resources::ClearCache();
    }

  private:
    // Held by value, so the saved path stays intact when SetRoot changes the current one.
    std::filesystem::path previous_;
};

// A component added to an inactive node runs when the node is activated, after its settings.
template <typename T, typename Configure>
T* AddConfigured(engine::World& world, const std::string& name, Configure configure,
                 Node* parent = nullptr) {
    // With no parent given, the node is created with a null parent, as a root of the world.
    Node* node = world.CreateNode(name, parent);
    node->SetActive(false);
    T* component = node->AddComponent<T>();
    configure(*component);
    // Activation comes last because the loaders read their settings when they run; setting
    // scenePrefabPath after this line would be too late. The work is finished when the call
    // returns, so callers can read sceneInstance straight away.
    node->SetActive(true);
    return component;
}

// ---------------------------------------------------------------- scene loader

TEST(ScenePrototypeLoader, BlankAndRetiredPathsLoadTheCurrentAsset) {
    // Two blank paths and two retired ones must resolve to the current asset, while an unrelated
    // custom path must come back unchanged. The whitespace case shows that blank covers more than
    // zero length.
    struct Case {
        const char* configured;
        const char* resolved;
    };
    for (const Case& c :
         {Case{"", ScenePrototypeLoader::CurrentScenePrefabPath},
          Case{"  \t", ScenePrototypeLoader::CurrentScenePrefabPath},
          Case{"Prefabs/SceneActors/SeaSceneSpritePrototype",
               ScenePrototypeLoader::CurrentScenePrefabPath},
          Case{"Prefabs/SceneActors/ArtShowcaseRoot", ScenePrototypeLoader::CurrentScenePrefabPath},
          Case{"Prefabs/Custom/Scene", "Prefabs/Custom/Scene"}}) {
        EXPECT_EQ(ScenePrototypeLoader::ResolveScenePrefabPath(c.configured), c.resolved)
            << "'" << c.configured << "'";
    }
}

TEST(ScenePrototypeLoader, InstantiatesTheShippedSceneOnce) {
    engine::World world;
    // The capture has to exist before the loader is activated, since the load and its log output
    // happen inside AddConfigured.
    platform::LogCapture log;
    // The configured path is one of the retired ones, so this load also passes through path
    // resolution.
    auto* loader = AddConfigured<ScenePrototypeLoader>(
        world, "SeaScene",
        [](ScenePrototypeLoader& l) { l.scenePrefabPath = "Prefabs/SceneActors/ArtShowcaseRoot"; });
    Node* scene = loader->sceneInstance.Get();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->Name(), "ArtShowcaseRoot");
    EXPECT_EQ(scene->Parent(), loader->GetNode());
    EXPECT_NE(scene->FindPath("Buildings/Shelter"), nullptr);
    EXPECT_EQ(scene->LocalPosition(), engine::Vec3(0, 0, 0));
    EXPECT_EQ(log.Count("Scene prefab not found"), 0u);
}

// The building pictures are tinted below white by as much as a new building's glow brightens
// them, so neither the glow nor the chosen function's lighter highlight is lost at full white.
TEST(ScenePrototypeLoader, ShippedBuildingsLeaveRoomForTheirGlow) {
    engine::World world;
    // The empty configure step keeps the loader's default path. The generic lambda works because
    // AddConfigured passes the component by reference.
    auto* loader = AddConfigured<ScenePrototypeLoader>(world, "SeaScene", [](auto&) {});
    Node* scene = loader->sceneInstance.Get();
    ASSERT_NE(scene, nullptr);
    Node* buildings = scene->FindPath("Buildings");
    ASSERT_NE(buildings, nullptr);
    // A fixed count keeps the loop below from passing without checking anything if the group were
    // empty.
    ASSERT_EQ(buildings->ChildCount(), 8u);
    for (size_t i = 0; i < buildings->ChildCount(); ++i) {
        Node* body = buildings->Child(i)->FindPath("Body");
        ASSERT_NE(body, nullptr) << buildings->Child(i)->Name();
        const auto* renderer = body->GetComponent<engine::sprites::SpriteRenderer>();
        ASSERT_NE(renderer, nullptr);
        SCOPED_TRACE(buildings->Child(i)->Name());
        for (const float channel : {renderer->color.r, renderer->color.g, renderer->color.b}) {
            // The limit works out at 1 / 1.28 = 0.78125 per channel: a tint of 0.78 reaches 0.9984
            // when brightened, while 0.8 would reach 1.024 and be cut off. The lower bound of 0.7
            // keeps the pictures from being darkened much further than the glow requires.
            EXPECT_LE(channel * 1.28f, 1.0f);
            EXPECT_GE(channel, 0.7f);
        }
    }
}

TEST(ScenePrototypeLoader, KeepsASceneTheParentAlreadyHolds) {
    for (const char* existing :
         {"ArtShowcaseRoot", "SeaSceneSpritePrototype", "SeaScenePrototype"}) {
        // A new world for each name keeps the child of one round from being found in the next.
        engine::World world;
        Node* parent = world.CreateNode("Parent");
        Node* child = world.CreateNode(existing, parent);
        auto* loader = AddConfigured<ScenePrototypeLoader>(
            world, "Loader", [parent](ScenePrototypeLoader& l) { l.parentOverride = parent; });
        // The loader must adopt the very node already there, and a child count of one proves that
        // no second scene was added beside it. Each of the three names has to be recognised.
        EXPECT_EQ(loader->sceneInstance.Get(), child) << existing;
        EXPECT_EQ(parent->ChildCount(), 1u) << existing;
    }
}

TEST(ScenePrototypeLoader, MissingAssetLeavesAnEmptyRootAndOneWarning) {
    engine::World world;
    platform::LogCapture log;
    auto* loader = AddConfigured<ScenePrototypeLoader>(
        world, "SeaScene",
        [](ScenePrototypeLoader& l) { l.scenePrefabPath = "Prefabs/Nowhere/Sea"; });
    Node* scene = loader->sceneInstance.Get();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->Name(), "ArtShowcaseRoot");
    // The fallback carries the same name as a loaded scene, so the missing children are what tell
    // the two apart.
    EXPECT_EQ(scene->ChildCount(), 0u);
    EXPECT_EQ(log.Count("Scene prefab not found at Resources/Prefabs/Nowhere/Sea. Keeping fallback "
                        "empty node."),
              1u);
}

// ---------------------------------------------------------------- HUD loader

constexpr const char* kStretchedRect =
    R"("rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                "offsetMin": [3, 4], "offsetMax": [-5, -6]})";

// Name and font are pasted into the JSON without escaping, so neither may contain quotes or
// backslashes.
std::string TextNode(const std::string& name, const std::string& font) {
    return R"({"name": ")" + name +
           R"(", "rect": {}, "components": [{"type": "Text", "text": "x", "font": ")" + font +
           R"("}], "children": []})";
}

TEST(PrototypePrefabLoader, FindsPanelsByAssetNameRenamesAndHidesThemAndSetsOneFont) {
    TempDir resources;
    // FailedPanel's source node is already nested in this HUD and holds a text, whereas the
    // separate asset of the same name written below has no children. That difference shows later
    // which of the two was kept.
    resources.Write("Prefabs/UI/MainHudOverlayPrototype.json",
                    R"({"name": "MainHudOverlayPrototype", )" + std::string(kStretchedRect) +
                        R"(, "components": [], "children": [
                           {"name": "HUD_FailedPanel", "rect": {}, "components": [],
                            "children": [)" +
                        TextNode("FailText", "Fonts/Other") + R"(]},
                           )" +
                        TextNode("Status", "Fonts/Other") + "]}");
    resources.Write("Prefabs/FunctionalModules/UI/Panels/HUD_FailedPanel.json",
                    R"({"name": "HUD_FailedPanel", "rect": {}, "components": [], "children": []})");
    resources.Write("Prefabs/FunctionalModules/UI/Panels/HUD_PiratePanel.json",
                    R"({"name": "HUD_PiratePanel", "rect": {}, "components": [], "children": [)" +
                        TextNode("PirateText", "Fonts/Other") + "]}");
    ResourceRoot root(resources.Path());

    engine::World world;
    platform::LogCapture log;
    Node* canvas = world.CreateUiNode("HudCanvas");
    world.CreateUiNode("HudOverlayView", canvas);  // a stale HUD, replaced
    // The canvas is already active, so the loader runs inside AddComponent and hudInstance can be
    // read on the next line. The assets, the resource root and the stale child must therefore all
    // be in place before this.
    auto* loader = canvas->AddComponent<PrototypePrefabLoader>();
    Node* hud = loader->hudInstance.Get();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->Name(), "MainHudOverlayPrototype");
    EXPECT_EQ(canvas->ChildCount(), 1u);
    // The asset has offsets of (3, 4) and (-5, -6). With anchors from 0 to 1, resetting both to
    // zero makes the HUD fill its canvas exactly.
    EXPECT_EQ(hud->OffsetMin(), Vec2(0, 0));
    EXPECT_EQ(hud->OffsetMax(), Vec2(0, 0));

    Node* failed = hud->FindDepthFirst("FailedPanel");
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(failed->ActiveSelf());
    EXPECT_EQ(hud->FindDepthFirst("HUD_FailedPanel"), nullptr);
    // FailText exists only in the panel nested in the HUD, so finding it shows that panel was
    // reused and not swapped for the childless asset.
    EXPECT_NE(failed->FindPath("FailText"), nullptr);
    // PiratePanel is absent from the HUD asset, so it has to be loaded from its own file and
    // attached directly under the HUD.
    Node* pirate = hud->FindPath("PiratePanel");
    ASSERT_NE(pirate, nullptr);
    EXPECT_FALSE(pirate->ActiveSelf());
    EXPECT_EQ(hud->FindDepthFirst("ExplorePanel"), nullptr);  // no such asset: skipped silently
    EXPECT_EQ(log.Count("not found"), 0u);

    // No shipped font in this resource folder: every text, hidden ones too, takes the UI font.
    EXPECT_EQ(loader->runtimeFont, "");
    for (auto* text : hud->GetComponentsInChildren<engine::ui::Text>(true)) {
        EXPECT_EQ(text->font, "") << text->GetNode()->Name();
    }
    // FailText, Status and PirateText make three. The count ensures the font loop really visited
    // the texts inside the two hidden panels.
    EXPECT_EQ(hud->GetComponentsInChildren<engine::ui::Text>(true).size(), 3u);
}

TEST(PrototypePrefabLoader, MissingHudAssetLeavesAnEmptyHudOverlayView) {
    TempDir resources;
    ResourceRoot root(resources.Path());
    engine::World world;
    platform::LogCapture log;
    Node* canvas = world.CreateUiNode("HudCanvas");
    auto* loader = canvas->AddComponent<PrototypePrefabLoader>();
    // An empty resource folder must still give a usable node, so code holding hudInstance does not
    // meet null.
    ASSERT_NE(loader->hudInstance.Get(), nullptr);
    EXPECT_EQ(loader->hudInstance->Name(), "HudOverlayView");
    EXPECT_EQ(log.Count("Prefab not found at Resources/Prefabs/UI/MainHudOverlayPrototype. Keeping "
                        "fallback empty node."),
              1u);
}

// ---------------------------------------------------------------- block-out

TEST(SeaSceneSpritePrototypeBuilder, ShadeScalesColourChannelsAndKeepsAlpha) {
    struct Case {
        Rgba in;
        float multiplier;
        Rgba out;
    };
    // Results are cut down, not rounded: 178 * 0.78 = 138.84 gives 138. They are also clamped at
    // both ends: 200 * 2 = 400 gives 255, and a negative multiplier gives 0. Alpha passes through
    // unchanged in all four cases.
    for (const Case& c :
         {Case{{178, 138, 95, 255}, 0.78f, {138, 107, 74, 255}},
          Case{{178, 138, 95, 120}, 0.62f, {110, 85, 58, 120}},
          Case{{200, 10, 0, 7}, 2.0f, {255, 20, 0, 7}}, Case{{9, 9, 9, 9}, -1.0f, {0, 0, 0, 9}}}) {
        const Rgba out = SeaSceneSpritePrototypeBuilder::Shade(c.in, c.multiplier);
        EXPECT_EQ(out.r, c.out.r);
        EXPECT_EQ(out.g, c.out.g);
        EXPECT_EQ(out.b, c.out.b);
        EXPECT_EQ(out.a, c.out.a);
    }
}

TEST(SeaSceneSpritePrototypeBuilder, RunningTwiceLeavesOneBlockOut) {
    engine::World world;
    Node* root = world.CreateNode("ArtShowcaseRoot");
    auto* builder = root->AddComponent<SeaSceneSpritePrototypeBuilder>();
    EXPECT_EQ(root->ChildCount(), 0u);  // nothing happens while the game runs
    builder->RebuildNow();
    // Counts are taken from the first build instead of being written in, so adding parts to the
    // block-out does not break this test; only leftovers from the earlier run do.
    const size_t children = root->ChildCount();
    const size_t sprites =
        root->GetComponentsInChildren<engine::sprites::SpriteRenderer>(true).size();
    builder->RebuildNow();
    EXPECT_EQ(root->ChildCount(), children);
    EXPECT_EQ(root->GetComponentsInChildren<engine::sprites::SpriteRenderer>(true).size(), sprites);
    // A single root means neither rebuild left nodes outside the tree it was given.
    EXPECT_EQ(world.Roots().size(), 1u);
}

TEST(SeaSceneSpritePrototypeBuilder, BuildsTheNamedPartsWithTheirDrawOrders) {
    engine::World world;
    Node* root = world.CreateNode("ArtShowcaseRoot");
    const auto square = SeaSceneSpritePrototypeBuilder::LoadSquareSprite();
    SeaSceneSpritePrototypeBuilder::BuildInto(*root, square);
    // Rotation and position are local to the part's parent. Size is the drawn size in units, not
    // the node's scale.
    struct Part {
        const char* path;
        int order;
        float rotation;
        Vec2 position;
        Vec2 size;
    };
    // Products are kept as formulas to show how a part follows from its deck or its index.
    // PostFront_6 sits at x = 0.62 * 6 - 1.9 = 1.82, and SouthDeck's left wall at x = -0.26 * 3.95
    // = -1.027. The deck's draw orders 38, 39 and 40 put its top over both walls.
    const Part parts[] = {
        {"SkyBase", -60, 0, {0, 2.15f}, {9.2f, 7.8f}},
        {"CloudRight", -56, 8, {2.75f, 2.02f}, {2.2f, 0.5f}},
        {"OceanSwellShadow_4", -47, -8, {3.25f, -0.22f}, {1.55f + 0.42f, 0.14f}},
        {"Wave_5", -46, -9, {3.2f, -0.92f}, {0.54f + 0.18f, 0.035f + 0.024f}},
        {"Shipwreck/MastFront", -32, 3, {0.18f, 0.52f}, {0.06f, 1.05f}},
        {"ShelterCluster/SouthDeck/Top", 40, -28, {0, 0}, {3.95f, 1.95f}},
        {"ShelterCluster/SouthDeck/LeftWall",
         38,
         -28,
         {-0.26f * 3.95f, -0.72f * 0.42f},
         {0.52f * 1.95f, 0.42f}},
        {"ShelterCluster/SouthDeck/RightWall",
         39,
         28,
         {0.24f * 3.95f, -0.74f * 0.42f},
         {0.56f * 1.95f, 0.42f}},
        {"ShelterCluster/PostFront_6", 18, 0, {0.62f * 6 - 1.9f, -1.06f}, {0.08f, 0.56f}},
        {"ShelterCluster/Cargo_7", 95, 0, {0.32f, -0.62f}, {0.26f, 0.18f}},
        {"CabinCluster/MainCabin/LeftShade",
         85,
         -12,
         {-0.52f * 1.18f, -0.04f},
         {0.18f * 1.18f, 0.92f * 0.84f}},
        {"CabinCluster/Dish", 101, 28, {0.78f, 1.76f}, {0.38f, 0.38f}},
        {"CraneBlock/Arm", 88, -26, {0.52f, 0.88f}, {1.46f, 0.14f}},
        {"ShelterCluster/RadarAddon/Dish", 114, 18, {0.14f, 0.28f}, {0.3f, 0.3f}},
        {"Debris_11", 14, -11, {0.58f * 11 - 2.85f, -3.26f - 0.44f}, {0.3f, 0.09f}},
        {"ForegroundRaft/MiniPlatform/Top", 16, -28, {0, 0}, {1.54f, 0.72f}},
    };
    for (const Part& p : parts) {
        Node* node = root->FindPath(p.path);
        ASSERT_NE(node, nullptr) << p.path;
        auto* renderer = node->GetComponent<engine::sprites::SpriteRenderer>();
        ASSERT_NE(renderer, nullptr) << p.path;
        EXPECT_EQ(renderer->sortingOrder, p.order) << p.path;
        EXPECT_FLOAT_EQ(node->LocalRotation(), p.rotation) << p.path;
        EXPECT_NEAR(node->LocalPosition().x, p.position.x, 1e-5f) << p.path;
        EXPECT_NEAR(node->LocalPosition().y, p.position.y, 1e-5f) << p.path;
        // Scale times the sprite's unit size gives the drawn size, so the expected numbers hold
        // whatever the dimensions of the loaded square. With a unit size of 0.5, for example, a
        // width of 9.2 needs a scale of 18.4.
        EXPECT_NEAR(node->LocalScale().x * square->UnitSize().x, p.size.x, 1e-4f) << p.path;
        EXPECT_NEAR(node->LocalScale().y * square->UnitSize().y, p.size.y, 1e-4f) << p.path;
    }
    for (const char* addOn : {"PlanterAddon", "InfirmaryAddon", "BeaconAddon", "StorageAddon",
                              "WaterstationAddon", "WorkshopAddon", "RadarAddon"}) {
        Node* node = root->FindPath(std::string("ShelterCluster/") + addOn);
        ASSERT_NE(node, nullptr) << addOn;
        // Add-ons are built but start hidden, and FindPath still reaches them, which is how the
        // radar dish could be checked above.
        EXPECT_FALSE(node->ActiveSelf()) << addOn;
    }
    for (const char* group : {"GreenhouseBlock", "CabinCluster", "CraneBlock", "ShelterCluster",
                              "ForegroundRaft", "Shipwreck"}) {
        EXPECT_EQ(root->FindPath(group)->Parent(), root) << group;
    }
}

TEST(SeaSceneSpritePrototypeBuilder, WithoutTheShippedSquareMakesOne) {
    TempDir resources;
    // The folder is empty and the cache cleared, so a square loaded by an earlier test cannot
    // stand in for the generated one.
    ResourceRoot root(resources.Path());
    const auto square = SeaSceneSpritePrototypeBuilder::LoadSquareSprite();
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->GetTexture()->Name(), "RuntimeWhiteSquare");
    EXPECT_EQ(square->PixelRect().Size(), Vec2(8, 8));
    EXPECT_EQ(square->Pivot(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(square->PixelsPerUnit(), 100.0f);
    EXPECT_EQ(square->GetTexture()->GetPixel(3, 3), engine::Color::White());
}

// The shipped block-out is what the authoring command writes today.
TEST(SeaSceneSpritePrototypeBuilder, ShippedAssetMatchesAFreshBuild) {
    engine::World world;
    // The root's name is part of the written prefab, so it must be the one the asset was authored
    // with.
    Node* root = world.CreateNode(SeaSceneSpritePrototypeBuilder::BlockOutRootName);
    SeaSceneSpritePrototypeBuilder::BuildInto(*root,
                                              SeaSceneSpritePrototypeBuilder::LoadSquareSprite());
    const auto shipped =
        engine::Resources::LoadJson(SeaSceneSpritePrototypeBuilder::BlockOutPrefabPath);
    ASSERT_TRUE(shipped.has_value()) << "run: kelpmoor --author sea-scene";
    // Comparing the dumped text catches a change to any written value, not just the sample of
    // parts checked above. After an intended change to the builder, the asset has to be authored
    // again.
    EXPECT_EQ(engine::prefab::Write(*root).dump(), shipped->dump())
        << "the block-out changed; run: kelpmoor --author sea-scene";
}

// The shipped sea scene is what its authoring command writes today.
TEST(ArtShowcaseSceneBuilder, ShippedAssetMatchesAFreshBuild) {
    engine::World world;
    Node* holder = world.CreateNode("Authoring");
    // The inactive holder keeps components from running while the scene is built, so their runtime
    // changes do not end up in the output. Switching off the holder instead of the root leaves the
    // root's own active flag as it was created.
    holder->SetActive(false);
    Node* root = world.CreateNode(ArtShowcaseSceneBuilder::RootName, holder);
    ArtShowcaseSceneBuilder::BuildInto(*root);
    // This is the same asset that blank and retired paths resolve to, so the loader tests above
    // use the file compared here.
    const auto shipped = engine::Resources::LoadJson(ScenePrototypeLoader::CurrentScenePrefabPath);
    ASSERT_TRUE(shipped.has_value()) << "run: kelpmoor --author art-scene";
    EXPECT_EQ(engine::prefab::Write(*root).dump(), shipped->dump())
        << "the sea scene changed; run: kelpmoor --author art-scene";
}

}  // namespace
}  // namespace kelpmoor::testing

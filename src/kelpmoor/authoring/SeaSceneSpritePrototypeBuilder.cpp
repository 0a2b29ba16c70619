/*
 * Lays out a sea scene as tinted, stretched and turned copies of one square sprite. RebuildNow
 * fetches the sprite and passes it to BuildInto, which empties the root and runs five layer
 * functions through a shared Blocks helper. What covers what is decided by the sorting order
 * numbers, not by the order of the calls: sky from -60, sea from -50, distant scenery from -40,
 * and the shelter and foreground above zero. The platform and box helpers each use up three
 * neighbouring orders, so parts placed on them need a number beyond that range.
 */
#include "kelpmoor/authoring/SeaSceneSpritePrototypeBuilder.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/sprites/Texture.h"
#include "kelpmoor/ui/views/UiBuild.h"

namespace kelpmoor::ui::views {

using engine::Node;
using engine::Vec2;
using Rgba = SeaSceneSpritePrototypeBuilder::Rgba;

namespace {

// The block-out's building blocks over one square sprite.
class Blocks {
  public:
    // The root must already belong to a world, because the pointer is dereferenced here. Root and
    // world are held by reference, so this helper must not outlive them.
    Blocks(Node& root, std::shared_ptr<engine::Sprite> square)
        : root_(root), world_(*root.GetWorld()), square_(std::move(square)) {}

    Node& Root() { return root_; }

    // Size is given in the parent's units, whatever the sprite's own size. Returns the new node,
    // though its scale makes it a poor parent for further parts.
    Node& Sprite(const std::string& name, Node& parent, Vec2 position, Vec2 size, Rgba color,
                 int order, float rotation = 0.0f) {
        Node* node = world_.CreateNode(name, &parent);
        node->SetLocalPosition({position.x, position.y, 0.0f});
        node->SetLocalRotation(rotation);
        auto* renderer = node->AddComponent<engine::sprites::SpriteRenderer>();
        renderer->sprite = square_;
        renderer->color = engine::Color::FromBytes(color.r, color.g, color.b, color.a);
        renderer->sortingOrder = order;
        // Dividing by the sprite's own size cancels it out: a square 0.08 units wide needs scale 7
        // to become 0.56 wide. Without a sprite the size counts as 1 by 1, so the division still
        // works.
        const Vec2 unit = square_ ? square_->UnitSize() : Vec2{1.0f, 1.0f};
        node->SetLocalScale({size.x / unit.x, size.y / unit.y, 1.0f});
        return *node;
    }

    // A group is never scaled, so parts can hang from it in plain units. Hung from a sprite node,
    // they would be stretched by that node's scale.
    Node& Group(const std::string& name, Node& parent, Vec2 position) {
        Node* node = world_.CreateNode(name, &parent);
        node->SetLocalPosition({position.x, position.y, 0.0f});
        return *node;
    }

    // Takes the orders from order - 1 to order + 1: the left shade lies behind the front and the
    // right shade over it. MainCabin at 86 fills 85 to 87, so its roof at 89 and windows at 90 are
    // clear of it.
    Node& Box(Node& parent, const std::string& name, Vec2 position, Vec2 size, int order,
              Rgba front, Rgba left, Rgba right) {
        Node& group = Group(name, parent, position);
        const float w = size.x;
        const float h = size.y;
        Sprite("Front", group, {0, 0}, size, front, order, 0);
        Sprite("LeftShade", group, {-0.52f * w, -0.04f}, {0.18f * w, 0.92f * h}, left, order - 1,
               -12);
        // The strip is centred just outside the front's edge at 0.5 w and, before turning, covers
        // 0.44 w to 0.60 w. That overlap closes the seam at the corner.
        Sprite("RightShade", group, {0.52f * w, -0.02f}, {0.16f * w, 0.9f * h}, right, order + 1,
               12);
        return group;
    }

    // Takes the three orders ending at the given one: left wall at order - 2, right wall at order
    // - 1, top last so that it covers the walls' upper edges. The greenhouse base at 74 fills 72
    // to 74, and the glass starts at 77.
    Node& IsoPlatform(Node& parent, const std::string& name, Vec2 position, Vec2 topSize,
                      float thickness, int order, Rgba top) {
        Node& group = Group(name, parent, position);
        const float w = topSize.x;
        const float h = topSize.y;
        const float t = thickness;
        Sprite("Top", group, {0, 0}, topSize, top, order, -28);
        // The walls' length comes from the top's height, only their sideways position from its
        // width. For a 1.35 by 0.86 top with thickness 0.18, the left wall is about 0.45 long and
        // sits at x = -0.351.
        Sprite("LeftWall", group, {-0.26f * w, -0.72f * t}, {0.52f * h, t},
               SeaSceneSpritePrototypeBuilder::Shade(top, 0.78f), order - 2, -28);
        Sprite("RightWall", group, {0.24f * w, -0.74f * t}, {0.56f * h, t},
               SeaSceneSpritePrototypeBuilder::Shade(top, 0.62f), order - 1, 28);
        return group;
    }

  private:
    Node& root_;
    engine::World& world_;
    std::shared_ptr<engine::Sprite> square_;
};

// Only SkyBase is opaque. The layers after it are translucent and tint what lies beneath, so their
// orders must stay above -60.
void BuildBackdrop(Blocks& b) {
    Node& root = b.Root();
    b.Sprite("SkyBase", root, {0, 2.15f}, {9.2f, 7.8f}, {118, 151, 188, 255}, -60);
    b.Sprite("StormBand", root, {0, 2.95f}, {9.2f, 2.2f}, {72, 98, 134, 150}, -59);
    b.Sprite("WarmBreak", root, {0, 1.4f}, {6.8f, 1.25f}, {228, 216, 182, 95}, -58);
    b.Sprite("HorizonMist", root, {0, 0.92f}, {8.4f, 0.7f}, {205, 219, 214, 110}, -57);
    b.Sprite("CloudLeft", root, {-2.45f, 2.1f}, {2.4f, 0.58f}, {205, 217, 221, 110}, -56, -6);
    b.Sprite("CloudCenter", root, {0.4f, 2.4f}, {3.2f, 0.7f}, {214, 223, 225, 90}, -56, 4);
    b.Sprite("CloudRight", root, {2.75f, 2.02f}, {2.2f, 0.5f}, {198, 211, 219, 85}, -56, 8);
}

void BuildSeaSurface(Blocks& b) {
    Node& root = b.Root();
    // Reaches up to 2.05 while SkyBase reaches down to -1.75, so there is no gap between sea and
    // sky; in the overlap the sea wins by its higher order.
    b.Sprite("SeaDeep", root, {0, -1.55f}, {9.5f, 7.2f}, {12, 70, 100, 255}, -50);
    b.Sprite("SeaMid", root, {0, -0.85f}, {9.3f, 4.2f}, {24, 113, 142, 150}, -49);
    b.Sprite("SeaHighlight", root, {0.35f, -0.18f}, {7.4f, 1.15f}, {104, 182, 190, 58}, -48);
    static constexpr std::array<Vec2, 5> kSwells = {Vec2{-3.2f, -0.1f}, Vec2{-1.55f, -0.64f},
                                                    Vec2{0.15f, -0.36f}, Vec2{2.05f, -0.78f},
                                                    Vec2{3.25f, -0.22f}};
    // The remainders vary the swells without a table of sizes: number 4 is 1.55 + 0.42 = 1.97
    // wide, 0.14 high and turned by -8. The loop bound has to match the length of kSwells.
    for (int i = 0; i < 5; ++i) {
        const Vec2 size{1.55f + 0.42f * static_cast<float>(i % 3),
                        0.14f + 0.04f * static_cast<float>(i % 2)};
        b.Sprite(fmt::format("OceanSwellShadow_{}", i), root, kSwells[static_cast<size_t>(i)], size,
                 {5, 45, 66, 42}, -47, i % 2 == 1 ? 6.0f : -8.0f);
    }
    static constexpr std::array<Vec2, 7> kWaves = {
        Vec2{-3.45f, -0.42f}, Vec2{-2.15f, -0.86f}, Vec2{-0.75f, -0.26f}, Vec2{0.7f, -0.72f},
        Vec2{1.95f, -0.34f},  Vec2{3.2f, -0.92f},   Vec2{3.75f, -0.48f}};
    // Width repeats every four waves, height and alpha every three, so no two of the seven have
    // the same size. Wave 5 is 0.72 wide and 0.059 high, with alpha 58 + 30 = 88.
    for (int i = 0; i < 7; ++i) {
        const Vec2 size{0.54f + 0.18f * static_cast<float>(i % 4),
                        0.035f + 0.012f * static_cast<float>(i % 3)};
        b.Sprite(fmt::format("Wave_{}", i), root, kWaves[static_cast<size_t>(i)], size,
                 {206, 236, 232, 58 + 15 * (i % 3)}, -46, i % 2 == 1 ? -9.0f : 7.0f);
    }
}

void BuildDistantScenery(Blocks& b) {
    Node& root = b.Root();
    b.Sprite("MountainLeft", root, {-2.55f, 0.88f}, {2.9f, 1.05f}, {92, 120, 138, 115}, -40, 6);
    b.Sprite("MountainCenter", root, {0.05f, 0.96f}, {2.7f, 1.15f}, {101, 131, 145, 110}, -40, -2);
    b.Sprite("MountainRight", root, {2.9f, 0.82f}, {2.6f, 1.0f}, {89, 116, 135, 108}, -40, -7);
    // Hull and masts share a group, so the wreck moves as one; the masts' orders, -33 and -32, put
    // them over the hull at -34.
    Node& wreck = b.Group("Shipwreck", root, {-2.45f, 0.92f});
    b.Sprite("Hull", wreck, {0, 0}, {1.35f, 0.36f}, {90, 86, 78, 180}, -34, -22);
    b.Sprite("MastBack", wreck, {-0.2f, 0.4f}, {0.06f, 0.8f}, {82, 80, 73, 170}, -33, -4);
    b.Sprite("MastFront", wreck, {0.18f, 0.52f}, {0.06f, 1.05f}, {92, 88, 80, 180}, -32, 3);
    b.Sprite("BirdA", root, {-1.1f, 1.98f}, {0.34f, 0.06f}, {240, 243, 239, 215}, -30, 22);
    b.Sprite("BirdB", root, {2.15f, 1.62f}, {0.28f, 0.05f}, {237, 241, 236, 195}, -30, -18);
}

void BuildGreenhouse(Blocks& b, Node& parent) {
    Node& g = b.Group("GreenhouseBlock", parent, {-1.3f, -0.08f});
    b.IsoPlatform(g, "Base", {0, 0}, {1.35f, 0.86f}, 0.18f, 74, {158, 126, 88, 255});
    b.Sprite("GlassBody", g, {0, 0.34f}, {1.08f, 0.68f}, {141, 188, 173, 195}, 77);
    b.Sprite("GlassRoofLeft", g, {-0.18f, 0.74f}, {0.62f, 0.16f}, {202, 228, 219, 160}, 78, -28);
    b.Sprite("GlassRoofRight", g, {0.18f, 0.74f}, {0.62f, 0.16f}, {193, 219, 213, 150}, 78, 28);
    // The planters lie at 79, over the glass at 77 and 78, so the translucent panes do not tint
    // them.
    b.Sprite("PlanterA", g, {-0.24f, 0.22f}, {0.22f, 0.12f}, {94, 142, 78, 255}, 79);
    b.Sprite("PlanterB", g, {0.04f, 0.18f}, {0.24f, 0.14f}, {102, 152, 82, 255}, 79);
    b.Sprite("PlanterC", g, {0.28f, 0.24f}, {0.2f, 0.12f}, {109, 156, 88, 255}, 79);
}

void BuildCabins(Blocks& b, Node& parent) {
    Node& c = b.Group("CabinCluster", parent, {0.38f, 0.48f});
    b.Box(c, "MainCabin", {0, 0.18f}, {1.18f, 0.84f}, 86, {95, 107, 111, 255}, {64, 75, 80, 255},
          {76, 88, 94, 255});
    b.Sprite("MainRoof", c, {0.02f, 0.74f}, {1.32f, 0.18f}, {219, 132, 81, 255}, 89, -8);
    b.Sprite("WindowA", c, {-0.24f, 0.24f}, {0.18f, 0.18f}, {213, 198, 145, 255}, 90);
    b.Sprite("WindowB", c, {0.08f, 0.16f}, {0.16f, 0.16f}, {212, 195, 138, 255}, 90);
    // Fills orders 93 to 95, which puts the upper cabin over the main cabin's roof and windows;
    // its own roof at 96 then covers its shades.
    b.Box(c, "UpperCabin", {0.26f, 0.88f}, {0.76f, 0.55f}, 94, {103, 112, 108, 255},
          {70, 80, 77, 255}, {82, 92, 89, 255});
    b.Sprite("UpperRoof", c, {0.28f, 1.28f}, {0.94f, 0.14f}, {225, 146, 92, 255}, 96, -10);
    b.Sprite("TowerPoleLeft", c, {0.42f, 1.82f}, {0.05f, 0.92f}, {85, 92, 94, 255}, 98);
    b.Sprite("TowerPoleRight", c, {0.62f, 1.88f}, {0.05f, 1.15f}, {85, 92, 94, 255}, 99);
    b.Sprite("DishArm", c, {0.52f, 1.68f}, {0.36f, 0.06f}, {188, 198, 198, 255}, 100, 28);
    b.Sprite("Dish", c, {0.78f, 1.76f}, {0.38f, 0.38f}, {224, 230, 226, 255}, 101, 28);
}

void BuildCrane(Blocks& b, Node& parent) {
    Node& c = b.Group("CraneBlock", parent, {1.82f, 0.34f});
    b.IsoPlatform(c, "Base", {0, 0}, {0.82f, 0.58f}, 0.16f, 82, {162, 128, 89, 255});
    b.Sprite("Pivot", c, {0, 0.42f}, {0.22f, 0.62f}, {203, 152, 52, 255}, 85);
    b.Sprite("Arm", c, {0.52f, 0.88f}, {1.46f, 0.14f}, {214, 167, 59, 255}, 88, -26);
    b.Sprite("Counter", c, {-0.28f, 0.74f}, {0.42f, 0.12f}, {186, 138, 46, 255}, 86, 18);
    // The cable hangs from 0.69 down to -0.01 and the hook reaches up to 0.02, so the two meet.
    // Move one and the other has to follow.
    b.Sprite("Cable", c, {1.02f, 0.34f}, {0.03f, 0.7f}, {92, 83, 71, 255}, 84);
    b.Sprite("Hook", c, {1.02f, -0.04f}, {0.12f, 0.12f}, {113, 93, 66, 255}, 85);
}

// Buildings that appear once built; the scene presenter shows them.
void BuildAddOns(Blocks& b, Node& cluster) {
    // Each add-on is built whole and then switched off at its group, so a single SetActive on the
    // group shows all its parts. No pointers are kept, which leaves the group names as the way to
    // find them. A rebuild hides all seven again.
    const auto hidden = [](Node& group) { group.SetActive(false); };

    Node& planter = b.Group("PlanterAddon", cluster, {-1.92f, 0.32f});
    b.IsoPlatform(planter, "Base", {0, 0}, {0.92f, 0.48f}, 0.14f, 82, {154, 123, 86, 255});
    b.Sprite("PlanterBoxA", planter, {-0.12f, 0.18f}, {0.26f, 0.16f}, {96, 147, 74, 255}, 85);
    b.Sprite("PlanterBoxB", planter, {0.14f, 0.14f}, {0.24f, 0.15f}, {109, 157, 82, 255}, 85);
    hidden(planter);

    Node& infirmary = b.Group("InfirmaryAddon", cluster, {1.78f, 0.92f});
    b.Box(infirmary, "Tent", {0, 0}, {0.72f, 0.48f}, 102, {198, 204, 196, 255},
          {149, 157, 149, 255}, {164, 172, 164, 255});
    // Both bars share order 104 and the same opaque colour, so it makes no difference which is
    // drawn first where they cross.
    b.Sprite("CrossBarH", infirmary, {0, 0.08f}, {0.24f, 0.06f}, {196, 71, 58, 255}, 104);
    b.Sprite("CrossBarV", infirmary, {0, 0.08f}, {0.06f, 0.24f}, {196, 71, 58, 255}, 104);
    hidden(infirmary);

    Node& beacon = b.Group("BeaconAddon", cluster, {0.98f, 1.78f});
    b.Sprite("Pole", beacon, {0, 0}, {0.08f, 1.18f}, {92, 101, 104, 255}, 108);
    b.Sprite("SignalArm", beacon, {0.22f, 0.36f}, {0.42f, 0.06f}, {188, 199, 199, 255}, 109);
    b.Sprite("Lamp", beacon, {0.34f, 0.42f}, {0.14f, 0.14f}, {244, 213, 122, 255}, 110);
    hidden(beacon);

    Node& storage = b.Group("StorageAddon", cluster, {-2.05f, -0.84f});
    b.IsoPlatform(storage, "Base", {0, 0}, {1.14f, 0.56f}, 0.14f, 66, {150, 119, 83, 255});
    b.Sprite("CrateA", storage, {-0.2f, 0.18f}, {0.28f, 0.22f}, {196, 147, 83, 255}, 69);
    b.Sprite("CrateB", storage, {0.08f, 0.16f}, {0.24f, 0.18f}, {117, 142, 164, 255}, 69);
    b.Sprite("CrateC", storage, {0.28f, 0.2f}, {0.26f, 0.2f}, {182, 123, 73, 255}, 69);
    hidden(storage);

    Node& water = b.Group("WaterstationAddon", cluster, {1.98f, -0.34f});
    b.IsoPlatform(water, "Base", {0, 0}, {0.96f, 0.5f}, 0.14f, 84, {155, 123, 88, 255});
    b.Sprite("Tank", water, {-0.08f, 0.26f}, {0.4f, 0.34f}, {120, 154, 175, 255}, 87);
    b.Sprite("Pipe", water, {0.22f, 0.18f}, {0.36f, 0.08f}, {176, 190, 194, 255}, 88);
    b.Sprite("Filter", water, {0.28f, 0.34f}, {0.16f, 0.16f}, {83, 123, 148, 255}, 89);
    hidden(water);

    Node& workshop = b.Group("WorkshopAddon", cluster, {0.94f, -0.12f});
    b.IsoPlatform(workshop, "Base", {0, 0}, {0.92f, 0.5f}, 0.14f, 90, {160, 125, 86, 255});
    b.Sprite("Bench", workshop, {-0.08f, 0.18f}, {0.42f, 0.16f}, {96, 104, 111, 255}, 93);
    b.Sprite("Vise", workshop, {0.18f, 0.3f}, {0.14f, 0.14f}, {196, 154, 67, 255}, 94);
    b.Sprite("ToolRack", workshop, {-0.22f, 0.34f}, {0.16f, 0.3f}, {86, 96, 101, 255}, 94);
    hidden(workshop);

    // Orders 112 to 114 are the highest in the scene, so nothing else built here covers the radar.
    Node& radar = b.Group("RadarAddon", cluster, {1.56f, 1.96f});
    b.Sprite("Pole", radar, {0, 0}, {0.06f, 0.88f}, {90, 98, 104, 255}, 112);
    b.Sprite("Dish", radar, {0.14f, 0.28f}, {0.3f, 0.3f}, {220, 226, 224, 255}, 114, 18);
    b.Sprite("Console", radar, {-0.12f, -0.18f}, {0.24f, 0.16f}, {95, 118, 136, 255}, 113);
    hidden(radar);
}

void BuildShelterCluster(Blocks& b) {
    Node& root = b.Root();
    Node& cluster = b.Group("ShelterCluster", root, {0.02f, -0.62f});
    b.Sprite("PlatformShadow", cluster, {0, -1.28f}, {4.85f, 0.68f}, {7, 39, 55, 120}, 4, -4);
    // The decks climb in order from 40 to 68, so higher decks cover lower ones. West and East, at
    // 48 and 49, interleave their walls, while Center and Roof keep clear of the rest.
    b.IsoPlatform(cluster, "SouthDeck", {0, -0.72f}, {3.95f, 1.95f}, 0.42f, 40,
                  {178, 138, 95, 255});
    b.IsoPlatform(cluster, "WestDeck", {-1.28f, -0.28f}, {2.35f, 1.24f}, 0.34f, 48,
                  {168, 130, 90, 255});
    b.IsoPlatform(cluster, "EastDeck", {1.4f, -0.26f}, {2.48f, 1.18f}, 0.34f, 49,
                  {172, 133, 92, 255});
    b.IsoPlatform(cluster, "CenterDeck", {0.08f, 0.18f}, {2.8f, 1.48f}, 0.4f, 58,
                  {187, 147, 102, 255});
    b.IsoPlatform(cluster, "RoofDeck", {0.32f, 0.92f}, {1.62f, 0.92f}, 0.28f, 68,
                  {199, 157, 112, 255});
    // Seven posts 0.62 apart, from x = -1.9 to 1.82. Order 18 is below the south deck's lowest
    // part at 38, so the deck hides their tops.
    for (int i = 0; i < 7; ++i) {
        b.Sprite(fmt::format("PostFront_{}", i), cluster,
                 {0.62f * static_cast<float>(i) - 1.9f, -1.06f}, {0.08f, 0.56f}, {84, 64, 45, 255},
                 18);
    }
    for (int i = 0; i < 4; ++i) {
        b.Sprite(fmt::format("PostRight_{}", i), cluster,
                 {0.56f * static_cast<float>(i) + 0.3f, -0.88f}, {0.07f, 0.45f}, {84, 64, 45, 255},
                 20);
    }
    // These three hang from the root, not from the cluster, so moving or hiding ShelterCluster
    // leaves them where they are. Their offsets count from the root too: the greenhouse at y =
    // -0.08 is 0.54 above the cluster's origin at -0.62.
    BuildGreenhouse(b, root);
    BuildCabins(b, root);
    BuildCrane(b, root);

    static constexpr std::array<Vec2, 9> kCargo = {
        Vec2{-1.82f, -0.26f}, Vec2{-1.34f, 0.22f}, Vec2{-0.84f, -0.52f},
        Vec2{-0.36f, 0.08f},  Vec2{0.88f, -0.18f}, Vec2{1.28f, 0.22f},
        Vec2{1.58f, -0.52f},  Vec2{0.32f, -0.62f}, Vec2{-0.1f, 0.44f}};
    static constexpr std::array<Rgba, 9> kCargoColors = {
        Rgba{94, 122, 145, 255}, Rgba{215, 131, 74, 255},  Rgba{197, 154, 86, 255},
        Rgba{90, 118, 100, 255}, Rgba{74, 90, 109, 255},   Rgba{212, 146, 65, 255},
        Rgba{200, 124, 64, 255}, Rgba{108, 135, 162, 255}, Rgba{124, 148, 92, 255}};
    // One index reads both tables, so a new piece of cargo needs a position and a colour. Orders
    // cycle through 92 to 95, which settles the overlap between neighbours.
    for (size_t i = 0; i < kCargo.size(); ++i) {
        b.Sprite(fmt::format("Cargo_{}", i), cluster, kCargo[i], {0.26f, 0.18f}, kCargoColors[i],
                 92 + static_cast<int>(i % 4));
    }
    b.Sprite("RailSouth", cluster, {-0.32f, -0.06f}, {2.85f, 0.05f}, {76, 64, 52, 230}, 72, -8);
    b.Sprite("RailWest", cluster, {-1.46f, 0.24f}, {1.16f, 0.05f}, {76, 64, 52, 220}, 73, 25);
    b.Sprite("RailEast", cluster, {1.42f, 0.36f}, {1.24f, 0.05f}, {76, 64, 52, 220}, 73, -26);
    BuildAddOns(b, cluster);
}

// Orders 12 to 18 lie above the platform's shadow at 4 but below all the decks. These props look
// near because they are placed low in the picture, not because they are drawn last.
void BuildForeground(Blocks& b) {
    Node& root = b.Root();
    b.Sprite("WhaleShadow", root, {-1.2f, -4.4f}, {3.7f, 1.18f}, {6, 44, 60, 135}, 12, 6);
    // Twelve pieces run from x = -2.85 to 3.53 in three staggered rows at y = -3.26, -3.48 and
    // -3.70, with width and tilt alternating between neighbours.
    for (int i = 0; i < 12; ++i) {
        const Vec2 position{0.58f * static_cast<float>(i) - 2.85f,
                            -3.26f - 0.22f * static_cast<float>(i % 3)};
        const Vec2 size{0.18f + 0.12f * static_cast<float>(i % 2), 0.09f};
        b.Sprite(fmt::format("Debris_{}", i), root, position, size, {171, 130, 89, 230}, 14,
                 i % 2 == 1 ? -11.0f : 14.0f);
    }
    Node& raft = b.Group("ForegroundRaft", root, {2.18f, -3.88f});
    b.IsoPlatform(raft, "MiniPlatform", {0, 0}, {1.54f, 0.72f}, 0.16f, 16, {176, 137, 95, 255});
    b.Sprite("Barrel", raft, {-0.24f, 0.14f}, {0.22f, 0.28f}, {174, 101, 58, 255}, 18);
    b.Sprite("CrateBlue", raft, {0.14f, 0.12f}, {0.28f, 0.2f}, {100, 129, 157, 255}, 18);
    b.Sprite("CrateGold", raft, {0.44f, 0.16f}, {0.25f, 0.18f}, {201, 156, 73, 255}, 18);
}

}  // namespace

// Scales red, green and blue and leaves alpha alone. Fractions are cut off, not rounded: 178, 138,
// 95 at 0.78 gives 138, 107, 74. Above 1 the channels stop at 255, so bright colours lose their
// hue.
Rgba SeaSceneSpritePrototypeBuilder::Shade(Rgba color, float multiplier) {
    const auto channel = [multiplier](int value) {
        return static_cast<int>(std::clamp(static_cast<float>(value) * multiplier, 0.0f, 255.0f));
    };
    return {channel(color.r), channel(color.g), channel(color.b), color.a};
}

// Each call that falls back makes a new texture, so keep the result instead of calling this per
// sprite.
std::shared_ptr<engine::Sprite> SeaSceneSpritePrototypeBuilder::LoadSquareSprite() {
    if (auto shipped = engine::Resources::LoadSprite(SquareSpritePath)) {
        return shipped;
    }
    auto texture = std::make_shared<engine::Texture>(8, 8, "RuntimeWhiteSquare");
    texture->Fill(engine::Color::White());
    texture->Apply();
    // Eight pixels at 100 per unit make a square of 0.08 units. The layout does not depend on
    // that, since Blocks scales by the sprite's own size.
    return engine::Sprite::FromTexture(texture, PixelsPerUnit, "RuntimeWhiteSquare");
}

void SeaSceneSpritePrototypeBuilder::BuildInto(Node& root,
                                               const std::shared_ptr<engine::Sprite>& square) {
    // The old children must be gone before the new ones arrive, or two sets with the same names
    // would stand side by side. Anything added by hand under the root is lost as well; the root
    // itself stays.
    build::DestroyChildrenImmediate(root);
    Blocks blocks(root, square);
    BuildBackdrop(blocks);
    BuildSeaSurface(blocks);
    BuildDistantScenery(blocks);
    BuildShelterCluster(blocks);
    BuildForeground(blocks);
}

// Loads the sprite afresh and overwrites squareSprite, so one assigned by hand does not survive.
// The component must be on a node, since GetNode is dereferenced.
void SeaSceneSpritePrototypeBuilder::RebuildNow() {
    squareSprite = LoadSquareSprite();
    BuildInto(*GetNode(), squareSprite);
}

}  // namespace kelpmoor::ui::views

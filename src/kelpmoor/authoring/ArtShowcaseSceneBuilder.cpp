#include "kelpmoor/authoring/ArtShowcaseSceneBuilder.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/sprites/SpriteRenderer.h"
#include "engine/sprites/Texture.h"
#include "kelpmoor/ui/presenters/SeaSceneStatePresenter.h"
#include "kelpmoor/ui/views/ArtPaths.h"
#include "kelpmoor/ui/views/DayNightSkyController.h"
#include "kelpmoor/ui/views/GentleFloatGroup.h"
#include "kelpmoor/ui/views/WaveDriftGroup.h"

namespace kelpmoor::ui::views {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::sprites::SpriteRenderer;
using presenters::SeaSceneStatePresenter;

namespace {

// The picture at a path; a missing one becomes a stand-in that still names the path, so that the
// written scene is the same whether or not the pictures were drawn yet.
std::shared_ptr<engine::Sprite> Picture(std::string_view path) {
    if (auto sprite = engine::Resources::LoadSprite(path)) {
        return sprite;
    }
    auto texture = std::make_shared<engine::Texture>(1, 1, std::string(path));
    auto sprite = engine::Sprite::FromTexture(texture);
    sprite->SetResourcePath(std::string(path));
    return sprite;
}

// A listed scene picture by the last part of its path, so that the scene names only pictures
// the art list holds (and the art test checks); empty when the list has no such picture.
template <typename List>
std::string_view Listed(const List& pictures, std::string_view name) {
    for (std::string_view path : pictures) {
        if (path.size() > name.size() && path.ends_with(name) &&
            path[path.size() - name.size() - 1] == '/') {
            return path;
        }
    }
    return {};
}

std::string_view BuildingPicture(std::string_view name) {
    for (const auto& [node, picture] : art::BuildingPictures) {
        const std::string_view key(node);
        if (key.substr(key.find('/') + 1) == name) {
            return picture;
        }
    }
    return {};
}

Color Hex(uint32_t rgb, float alpha = 1.0f) {
    return Color::FromBytes((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff).WithAlpha(alpha);
}

// Palette of the pictures.
constexpr uint32_t Ink = 0x17323d;
constexpr uint32_t Wood = 0xb28a5f;
constexpr uint32_t WoodDark = 0x7a5a3c;
constexpr uint32_t SeaBody = 0x2a809c;
constexpr uint32_t SeaLight = 0x4f9fb1;

class Scene {
  public:
    explicit Scene(Node& root) : root_(root), world_(*root.GetWorld()) {}

    Node& Group(const std::string& name, Node& parent, Vec2 position = {}, float scale = 1.0f) {
        Node* node = world_.CreateNode(name, &parent);
        node->SetLocalPosition({position.x, position.y, 0.0f});
        node->SetLocalScale({scale, scale, 1.0f});
        return *node;
    }

    SpriteRenderer& Sprite(const std::string& name, Node& parent, std::string_view picture,
                           Vec2 position, float scale, int order, Color color = Color::White(),
                           float rotation = 0.0f) {
        Node& node = Group(name, parent, position, scale);
        node.SetLocalRotation(rotation);
        auto* renderer = node.AddComponent<SpriteRenderer>();
        renderer->sprite = Picture(picture);
        renderer->color = color;
        renderer->sortingOrder = order;
        return *renderer;
    }

    // A flat rectangle of the white square, `size` in scene units.
    SpriteRenderer& Block(const std::string& name, Node& parent, Vec2 position, Vec2 size,
                          Color color, int order) {
        SpriteRenderer& renderer =
            Sprite(name, parent, art::WhiteSquare, position, 1.0f, order, color);
        const Vec2 unit = renderer.sprite->UnitSize();
        renderer.GetNode()->SetLocalScale({size.x / unit.x, size.y / unit.y, 1.0f});
        return renderer;
    }

    // A small plank raft under a building, outlined in ink like the pictures.
    void Raft(Node& parent, float width, int order) {
        Block("RaftOutline", parent, {0.0f, -0.47f}, {width + 0.04f, 0.2f}, Hex(Ink), order);
        Block("RaftTop", parent, {0.0f, -0.43f}, {width, 0.08f}, Hex(Wood), order + 1);
        Block("RaftFront", parent, {0.0f, -0.51f}, {width, 0.08f}, Hex(WoodDark), order + 1);
    }

    Node& Root() { return root_; }

  private:
    Node& root_;
    engine::World& world_;
};

struct Placed {
    const char* name;
    Vec2 position;
    int order;
};

}  // namespace

void ArtShowcaseSceneBuilder::BuildInto(Node& root) {
    for (Node* child : root.Children()) {
        child->DestroyImmediate();
    }
    Scene s(root);

    // --- sky: stretched and tinted by the controller, in a smaller frame than its own so the
    // sun's arc stays inside a phone's portrait view.
    Node& sky = s.Group("Sky", root, {0.0f, -0.35f}, 0.62f);
    SpriteRenderer& gradient = s.Sprite(
        "SkyGradient", sky, Listed(art::SkyPictures, "sky_gradient"), {0.0f, 4.0f}, 1.0f, -60);
    // The moon draws above the night shade, which darkens everything else between the HUD's
    // top panels and its job cards (the clear colour is already dark above; a full-screen
    // blend would cost the software renderer a millisecond a frame). The sun, out by day when
    // the shade is all but clear, draws just above the sky instead: its low arc passes behind
    // the clouds, the island and the wreck, and it sinks behind the sea's edge.
    SpriteRenderer& sun =
        s.Sprite("Sun", sky, Listed(art::SkyPictures, "sun"), {0.0f, 3.0f}, 0.9f, -59);
    SpriteRenderer& moon =
        s.Sprite("Moon", sky, Listed(art::SkyPictures, "moon"), {0.0f, 3.0f}, 0.8f, 160);
    SpriteRenderer& glow = s.Sprite("HorizonGlow", sky, Listed(art::SkyPictures, "horizon_glow"),
                                    {0.0f, 0.95f}, 1.0f, -58);
    // It spans the sky's width (a 9:16 phone shows more than a tall one) and reaches down to the
    // HUD's opaque action area on the tallest phone, so no strip of undarkened sea shows.
    SpriteRenderer& shade =
        s.Block("NightShade", root, {0.0f, 0.0f}, {9.7f, 5.6f}, Color::Clear(), 150);
    auto* controller = sky.AddComponent<DayNightSkyController>();
    controller->nightShadeRenderer = &shade;
    controller->targetRenderer = &gradient;
    controller->skyRenderer = &gradient;
    controller->horizonGlowRenderer = &glow;
    controller->sunRenderer = &sun;
    controller->sunTransform = sun.GetNode();
    controller->moonRenderer = &moon;
    controller->moonTransform = moon.GetNode();
    // Sky and glow span the portrait view's width and, for the sky, only the band between the
    // horizon and the HUD's top panels: the clear colour carries the sky's colour beyond, and a
    // stretched picture costs the software renderer by the pixels it covers, on screen or not.
    controller->skyCenter = {0.0f, 2.9f};
    controller->skySize = {9.7f, 3.9f};
    controller->horizonSize = {9.7f, 1.6f};
    // The moon's night runs low and flat, under the pirate chip that hangs below the HUD's
    // status line over the middle of the sky: on a 9:16 phone the chip's lower edge is only a
    // moon and a half above the horizon, and the higher arc passed behind it most of the night.
    controller->moonPathStart = {-5.8f, 1.75f};
    controller->moonPathEnd = {5.8f, 1.1f};
    controller->moonArcHeight = 0.8f;
    // The sun's day takes the same band under the chip: the higher arc ran behind the status
    // line and the chip from mid-morning to late afternoon. It rises out of the sea at the left
    // edge while the moon sets on the right, sets behind the button column on the right while
    // the moon rises on the left, and is in the open for most of the day on a tall phone too.
    controller->sunPathStart = {-5.4f, 1.2f};
    controller->sunPathEnd = {5.4f, 1.2f};
    controller->sunArcHeight = 0.95f;
    gradient.GetNode()->SetLocalPosition({0.0f, 2.9f, 0.0f});
    gradient.GetNode()->SetLocalScale({controller->skySize.x, controller->skySize.y, 1.0f});
    glow.GetNode()->SetLocalScale({controller->horizonSize.x, controller->horizonSize.y, 1.0f});

    Node& clouds = s.Group("Clouds", root);
    s.Sprite("CloudA", clouds, Listed(art::SkyPictures, "cloud_a"), {-1.35f, 2.05f}, 0.5f, -57,
             Color(1, 1, 1, 0.82f));
    s.Sprite("CloudB", clouds, Listed(art::SkyPictures, "cloud_b"), {1.55f, 1.62f}, 0.45f, -57,
             Color(1, 1, 1, 0.7f));
    s.Sprite("CloudC", clouds, Listed(art::SkyPictures, "cloud_b"), {-0.2f, 2.55f}, 0.3f, -57,
             Color(1, 1, 1, 0.55f));
    auto* cloudDrift = clouds.AddComponent<GentleFloatGroup>();
    cloudDrift->horizontalAmplitude = 0.3f;
    cloudDrift->verticalAmplitude = 0.02f;
    cloudDrift->rotationAmplitude = 0.0f;
    cloudDrift->baseSpeed = 0.08f;
    cloudDrift->phaseStep = 2.1f;

    // --- the far horizon.
    Node& distant = s.Group("Distant", root);
    s.Sprite("Island", distant, Listed(art::PropPictures, "Island"), {-1.55f, 0.42f}, 0.42f, -52);
    s.Sprite("Shipwreck", distant, Listed(art::PropPictures, "Shipwreck"), {1.7f, 0.36f}, 0.32f,
             -52);

    // --- the sea: an opaque body (the night shade darkens it; an opaque fill is the cheapest
    // thing the software renderer draws) and wave strips that drift.
    // Below the scene's band the HUD's action area stands on its own opaque ground (down to the
    // screen's edge, a notch's gesture bar included): the sea ends under its top edge.
    Node& sea = s.Group("Sea", root);
    s.Block("Wave_SeaBody", sea, {0.0f, -1.3f}, {9.0f, 3.1f}, Hex(SeaBody), -50);
    s.Block("Wave_SeaHorizon", sea, {0.0f, 0.22f}, {9.0f, 0.08f}, Hex(SeaLight, 0.8f), -48);
    const Vec2 wavePositions[] = {{-2.2f, 0.02f},   {0.9f, -0.12f},  {2.5f, -0.35f},
                                  {-1.1f, -0.55f},  {-2.6f, -1.45f}, {2.45f, -1.6f},
                                  {-2.75f, -2.35f}, {2.6f, -2.45f},  {-0.6f, -2.5f}};
    int wave = 0;
    for (const Vec2 p : wavePositions) {
        // Nearer strips are larger and brighter.
        const float depth = std::clamp((0.2f - p.y) / 5.7f, 0.0f, 1.0f);
        const bool swell = wave % 3 == 2;
        s.Sprite(fmt::format("Wave_{}", wave), sea,
                 swell ? Listed(art::PropPictures, "Swell") : Listed(art::PropPictures, "Wave"), p,
                 0.22f + 0.3f * depth, -47 + wave % 2,
                 Color(1, 1, 1, swell ? 0.35f + 0.3f * depth : 0.45f + 0.4f * depth));
        ++wave;
    }
    sea.AddComponent<WaveDriftGroup>();

    // --- the shelter's base picture (the presenter swaps it by base level and floats it).
    SpriteRenderer& base =
        s.Sprite("BaseVisual", root, art::BaseStagePath(0), BaseAnchor, BaseScale, 40);

    // --- buildings, each on its own raft; the shelter's house and the crane are always there.
    // They moor close under the shelter in two staggered rows, so that the whole base fits the
    // band a 9:16 phone shows between the HUD's status line and its action area.
    Node& buildings = s.Group("Buildings", root);
    constexpr float buildingScale = 0.36f;
    constexpr float mooredScale = 0.8f;
    const Placed placed[] = {
        {"Greenhouse", {-1.62f, -1.3f}, 60},    {"Shelter", {-0.54f, -1.36f}, 61},
        {"Medical", {0.54f, -1.36f}, 61},       {"Storage", {1.62f, -1.3f}, 60},
        {"Waterstation", {-1.08f, -1.64f}, 70}, {"Workshop", {0.0f, -1.7f}, 71},
        {"Radar", {1.08f, -1.64f}, 70},         {"Crane", {1.72f, -0.98f}, 55},
    };
    for (const Placed& p : placed) {
        const bool crane = std::string_view(p.name) == "Crane";
        Node& group = s.Group(p.name, buildings, p.position, crane ? 1.0f : mooredScale);
        s.Raft(group, 0.92f, p.order - 2);
        // Drawn a little below white, so that the chosen function's highlight and a new
        // building's glow (both multiply the tint) have room to brighten it.
        s.Sprite("Body", group, BuildingPicture(p.name), {0.0f, 0.06f}, buildingScale, p.order,
                 Color(0.78f, 0.78f, 0.78f, 1.0f));
    }
    auto* buildingFloat = buildings.AddComponent<GentleFloatGroup>();
    buildingFloat->horizontalAmplitude = 0.03f;
    buildingFloat->verticalAmplitude = 0.035f;
    // Bob without roll: a rotated picture costs the software renderer several times a
    // straight one, and eight of them roll the frame past its budget.
    buildingFloat->rotationAmplitude = 0.0f;
    buildingFloat->baseSpeed = 0.5f;

    // --- floating props; the boat is the beacon's.
    Node& props = s.Group("Props", root);
    s.Sprite("Boat", props, Listed(art::PropPictures, "Boat"), {-1.95f, -1.05f}, 0.3f, 45);
    // The drift floats in the open water beside the moored rafts.
    s.Sprite("Barrel", props, Listed(art::PropPictures, "Barrel"), {2.0f, -2.0f}, 0.22f, 64);
    s.Sprite("CrateBlue", props, Listed(art::PropPictures, "CrateBlue"), {-2.45f, -1.85f}, 0.24f,
             64);
    s.Sprite("CrateGold", props, Listed(art::PropPictures, "CrateGold"), {-2.75f, -1.45f}, 0.2f,
             74);
    s.Sprite("Buoy", props, Listed(art::PropPictures, "Buoy"), {2.55f, -1.45f}, 0.26f, 74);
    s.Sprite("LifeRing", props, Listed(art::PropPictures, "LifeRing"), {-1.85f, -2.0f}, 0.24f, 74);
    s.Sprite("Driftwood", props, Listed(art::PropPictures, "Driftwood"), {1.6f, -2.02f}, 0.26f, 74);
    props.AddComponent<GentleFloatGroup>()->rotationAmplitude = 0.0f;

    // --- the worker and the gain anchor (the presenter places both).
    Node& workerNode = s.Group(SeaSceneStatePresenter::WorkerObjectName, root);
    auto* worker = workerNode.AddComponent<SpriteRenderer>();
    worker->sortingOrder = base.sortingOrder + 12;
    s.Group(SeaSceneStatePresenter::WorkerResourceGainAnchorObjectName, root,
            {BaseAnchor.x, BaseAnchor.y + 1.8f});

    auto* presenter = root.AddComponent<SeaSceneStatePresenter>();
    presenter->baseLevelRenderer = &base;
    for (int stage = 0; stage < art::BaseStageCount; ++stage) {
        presenter->baseLevelSprites[static_cast<size_t>(stage)] =
            Picture(art::BaseStagePath(stage));
    }
    presenter->workerRenderer = worker;
    std::shared_ptr<engine::Sprite>* sheets[] = {
        &presenter->workerIdleSheet,    &presenter->workerMoveSheet,
        &presenter->workerSalvageSheet, &presenter->workerFishingSheet,
        &presenter->workerPlantSheet,   &presenter->workerPurifySheet,
        &presenter->workerMedicalSheet, &presenter->workerCraftExpandDefenseSheet};
    for (size_t i = 0; i < art::WorkerSheets.size(); ++i) {
        *sheets[i] = Picture(art::WorkerSheets[i].path);
    }
    // This scene is drawn smaller than the presenter's defaults assume: the base picture is
    // 4.2 units wide, so the worker, its spots and the ship's course are set to match.
    presenter->workerVisualHeight = 0.55f;
    presenter->workerIdleLocalPosition = {-0.25f, -0.7f};
    presenter->workerSeaEdgeLocalPosition = {0.62f, -0.72f};
    presenter->workerResourceGainAnchorPadding = 0.12f;
    // The ship sails in from the left, where the sea stays open beside the raft at every
    // stage: the crane stands to the right and the HUD's button column covers the right edge.
    // It stops just behind the beacon's boat and left of the grown raft, on the narrowest phone
    // too.
    presenter->pirateShipStartOffset = {-4.0f, 0.3f};
    presenter->pirateShipEndOffset = {-2.45f, 0.01f};
    presenter->pirateShipEndScale = 0.8f;
    // The base picture is the largest sprite of the scene; rolling it (and the worker with it)
    // every frame costs the software renderer more than the frame budget allows, so here it
    // bobs and drifts without rolling.
    presenter->baseDriftRotationAmplitude = 0.0f;
}

}  // namespace kelpmoor::ui::views

/*
 * Builds a placeholder main screen entirely in code: a scene of flat coloured blocks with a HUD
 * layer over it, both under this component's node. Awake calls RebuildNow, which sets up the
 * canvas, clears the earlier children and then runs the builders for the two layers. Each builder
 * receives its parent node and places its parts relative to it, so moving a parent moves what
 * hangs below. Captions come from static arrays that are paired by index with icons, hints and
 * colours. The amounts and levels shown are fixed sample text.
 */
#include "kelpmoor/ui/views/MainHudPrototypeBuilder.h"

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "kelpmoor/ui/views/MainHudPrototypeLabels.h"
#include "platform/Log.h"

namespace kelpmoor::ui::views {

using build::Anchored;
using build::Offset;
using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::ui::TextAnchor;
using prototype::AtAnchor;
using prototype::Bytes;
using prototype::Decor;
using prototype::Label;
using prototype::Panel;

// Paired by index with kNavIcons and also used to name the nodes: the first entry becomes
// "Nav_打捞". Changing a caption here therefore renames its node.
const std::array<const char*, 9> MainHudPrototypeBuilder::navItems = {
    "打捞", "捕鱼", "种植", "净水", "制造", "医疗", "扩建", "防御", "探索"};
// The top bar makes one chip per entry, so a sixth entry would widen the row by another 164.
const std::array<const char*, 5> MainHudPrototypeBuilder::resourceLabels = {
    "木材 2650", "塑料 1430", "金属 780", "食物 180", "淡水 220"};
// The card loop runs over this array and uses the same index for cardSubtitles, kCardArtHints and
// kCardColors. All four need the same length, or the loop reads past the end of the shorter one.
const std::array<const char*, 3> MainHudPrototypeBuilder::cardTitles = {"近海残骸", "温室大棚",
                                                                        "探险准备"};
const std::array<const char*, 3> MainHudPrototypeBuilder::cardSubtitles = {"收集资源", "种植作物",
                                                                           "出海探索"};

namespace {
// One glyph per navItems entry, in the same order.
constexpr std::array<const char*, 9> kNavIcons = {"捞", "鱼", "苗", "水", "工",
                                                  "医", "建", "盾", "探"};
constexpr std::array<const char*, 3> kCardArtHints = {"近海打捞点", "温室种植区", "洞穴入口"};
constexpr Color kWhite = Color::White();
}  // namespace

// Any index outside 0 to 8 gets the glyph of the last entry, so -1 and 9 both return the same as 8
// and callers needn't check the range.
const char* MainHudPrototypeBuilder::NavIconForIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kNavIcons.size())) {
        return "探";
    }
    return kNavIcons[static_cast<size_t>(index)];
}

void MainHudPrototypeBuilder::Awake() {
    RebuildNow();
    platform::LogDebug(BuiltLog);
}

// May be called again at any time: the result replaces the earlier tree instead of adding to it.
// Pointers to nodes of the old tree are no longer valid afterwards.
void MainHudPrototypeBuilder::RebuildNow() {
    // Set before the builders run, because they pass it to their labels.
    uiFont = std::string();
    ConfigureCanvas();
    Node& self = *GetNode();
    // Has to come before the new layers are created, otherwise it would remove those too. Being
    // immediate, it also means old and new nodes with the same names never exist side by side.
    build::DestroyChildrenImmediate(self);

    // Scene and overlay have the same size and centre. The overlay is created second so that it
    // lies in front.
    auto* view = Decor(self, "ScenePrototypeView", build::Centered(UiReferenceResolution),
                       Bytes(17, 65, 91));
    Node* hud = build::CreateUiNode(self, "HudOverlayView", build::Centered(UiReferenceResolution));
    BuildSceneBackdrop(*view->GetNode());
    BuildHudOverlay(*hud);
}

void MainHudPrototypeBuilder::ConfigureCanvas() {
    // Reuses the canvas on a rebuild instead of adding a second one.
    auto* canvas = GetNode()->GetOrAddComponent<engine::ui::Canvas>();
    canvas->scaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = UiReferenceResolution;
    // Halfway between following the width and following the height, so neither alone decides the
    // scale.
    canvas->matchWidthOrHeight = 0.5f;
    // Decided once per rebuild: a main camera that appears later has no effect until RebuildNow
    // runs again. The plane distance only matters in camera mode.
    if (GetWorld()->MainCamera()) {
        canvas->renderMode = engine::ui::RenderMode::ScreenSpaceCamera;
        canvas->planeDistance = 10.0f;
    } else {
        canvas->renderMode = engine::ui::RenderMode::ScreenSpaceOverlay;
    }
}

void MainHudPrototypeBuilder::BuildSceneBackdrop(Node& view) {
    // The sky reaches down to 0.45 and the sea up to 0.58, so they overlap and no gap can open at
    // the horizon. The sea comes second and covers the shared band.
    auto* sky = Decor(view, "Sky", Anchored({0, 0.45f}, {1, 1}), Bytes(122, 170, 198));
    auto* sea = Decor(view, "Sea", Anchored({0, 0}, {1, 0.58f}), Bytes(21, 96, 120));
    Label(*sky->GetNode(), "SkyHint", AtAnchor({0.5f, 1}, {0.5f, 1}, {0, -60}, {900, 100}),
          "雾港孤灯", 64, true, TextAnchor::UpperCenter, Bytes(239, 244, 246), uiFont);

    // Cosmetic: nine thin strips across the sea, alternately tilted, every third lighter.
    static constexpr struct {
        Vec2 anchor;
        float width;
    } kWaves[9] = {{{0.12f, 0.92f}, 180}, {{0.48f, 0.86f}, 240}, {{0.82f, 0.9f}, 160},
                   {{0.25f, 0.7f}, 220},  {{0.66f, 0.64f}, 200}, {{0.9f, 0.52f}, 140},
                   {{0.1f, 0.4f}, 200},   {{0.45f, 0.3f}, 260},  {{0.78f, 0.18f}, 190}};
    // Anchors are fractions of the sea, not of the whole view: the first strip at 0.92 sits at
    // 0.92 x 0.58, about 0.53 of the view's height. The lighter ones are 2, 5 and 8.
    for (int i = 0; i < 9; ++i) {
        const Color tint = (i % 3 == 2) ? Bytes(150, 205, 214, 150) : Bytes(64, 150, 170, 170);
        auto* wave =
            Decor(*sea->GetNode(), fmt::format("Wave_{}", i),
                  AtAnchor(kWaves[i].anchor, {0.5f, 0.5f}, {0, 0}, {kWaves[i].width, 8}), tint);
        wave->GetNode()->SetLocalRotation(i % 2 == 0 ? 3.0f : -3.0f);
    }

    // Covers 0.65 of the view's width and 0.59 of its height. The ship and the island parts below
    // are fractions of this area, so the whole group scales together.
    Node* center =
        build::CreateUiNode(view, "CenterView", Anchored({0.18f, 0.23f}, {0.83f, 0.82f}));
    Decor(*center, "DistantShip", AtAnchor({0, 0.7f}, {0.5f, 0.5f}, {0, 0}, {150, 50}),
          Bytes(82, 100, 112, 150));
    // Both vertical anchors are 0.14, so the height is a fixed 48 from the offsets while the width
    // follows the parent. Created before the island, to lie beneath it.
    auto* shadow =
        Decor(*center, "IslandShadow", Offset({0.18f, 0.14f}, {0.82f, 0.14f}, {0, -24}, {0, 24}),
              Bytes(0, 30, 39, 90));
    shadow->GetNode()->SetLocalRotation(-3.0f);

    auto* island = Decor(*center, "IslandBody", Anchored({0.1f, 0.12f}, {0.9f, 0.62f}),
                         Bytes(141, 108, 75), true);
    Node& body = *island->GetNode();
    // Three terraces climbing to the right. They share one name, so a lookup by name can't tell
    // them apart.
    Decor(body, "Platform", Anchored({0.06f, 0.08f}, {0.48f, 0.22f}), Bytes(165, 126, 88), true);
    Decor(body, "Platform", Anchored({0.22f, 0.22f}, {0.66f, 0.38f}), Bytes(177, 136, 94), true);
    Decor(body, "Platform", Anchored({0.38f, 0.40f}, {0.80f, 0.58f}), Bytes(188, 145, 100), true);
    auto* tower =
        Decor(body, "Tower", Anchored({0.52f, 0.46f}, {0.68f, 0.88f}), Bytes(112, 88, 66));
    // Fractions of the tower, not of the island: the lower edge at 0.82 of a tower spanning 0.46
    // to 0.88 is at about 0.80 of the island.
    auto* roof =
        Decor(*tower->GetNode(), "Roof", Anchored({0.15f, 0.82f}, {0.85f, 1}), Bytes(196, 92, 64));
    roof->GetNode()->SetLocalRotation(-3.0f);
    auto* greenhouse = Decor(body, "Greenhouse", Anchored({0.12f, 0.24f}, {0.38f, 0.52f}),
                             Bytes(122, 176, 136, 230));
    Label(*greenhouse->GetNode(), "GreenhouseLabel", build::Stretched(), "温室区", 28, true,
          TextAnchor::MiddleCenter, kWhite, uiFont);
    auto* crane =
        Decor(body, "Crane", Anchored({0.72f, 0.40f}, {0.92f, 0.56f}), Bytes(204, 150, 62));
    crane->GetNode()->SetLocalRotation(-8.0f);
    Label(*center, "CenterHint", AtAnchor({0.5f, 0.08f}, {0.5f, 0.5f}, {0, 0}, {640, 90}),
          "前期占位基地视图\n后续替换成正式 2D 资源", 24, true, TextAnchor::MiddleCenter, kWhite,
          uiFont);
}

// The call order sets what lies in front. The quest panel must come after the function badge,
// because it covers the badge's right end.
void MainHudPrototypeBuilder::BuildHudOverlay(Node& hud) {
    BuildTopBar(hud);
    // Placed from the centre of the overlay: 250 wide and 102 high, up and to the left.
    auto* energy =
        Panel(hud, "EnergyBotton", Offset({0.5f, 0.5f}, {0.5f, 0.5f}, {-538, 834}, {-288, 936}),
              Color(0.871f, 0.518f, 0.204f, 1), true);
    energy->GetNode()->AddComponent<engine::ui::Button>()->targetGraphic = energy;
    Label(*energy->GetNode(), "RewardText", build::Stretched(), "能量UP", 32, true,
          TextAnchor::MiddleCenter, kWhite, uiFont);
    BuildNavigation(hud);
    BuildBottomCards(hud);
    BuildSpecialButtons(hud);
    BuildFunctionBadge(hud);
    BuildQuestPanel(hud);
    BuildAchievementPanel(hud);
    BuildPiratePanel(hud);
}

void MainHudPrototypeBuilder::BuildTopBar(Node& hud) {
    // A strip 108 high across the full width, with 24 free at the top and the sides.
    Node* top = build::CreateUiNode(hud, "TopBar", Offset({0, 1}, {1, 1}, {24, -132}, {-24, -24}));
    for (int i = 0; i < static_cast<int>(resourceLabels.size()); ++i) {
        // Each chip is 150 wide, so a step of 164 leaves 14 between them. The fifth starts at 656
        // and the row ends at 806.
        const float x = 164.0f * static_cast<float>(i);
        auto* chip = Panel(*top, fmt::format("ResourceChip_{}", i),
                           AtAnchor({0, 1}, {0, 1}, {x, 0}, {150, 52}),
                           Color(0.133f, 0.239f, 0.345f, 0.863f), true);
        Label(*chip->GetNode(), "Text", Offset({0, 0}, {1, 1}, {8, 4}, {-8, -4}),
              resourceLabels[static_cast<size_t>(i)], 22, true, TextAnchor::MiddleCenter, kWhite,
              uiFont);
    }
    // Hangs from the top right corner, 276 by 48. It starts 60 down, 8 below the chips, and its
    // lower edge at 108 matches that of the strip.
    auto* hpBar = Panel(*top, "HpBar", Offset({1, 1}, {1, 1}, {-284, -108}, {-8, -60}),
                        Color(0.184f, 0.196f, 0.243f, 0.863f), true);
    auto* fill = Decor(*hpBar->GetNode(), "HpFill", Offset({0, 0}, {1, 1}, {8, 6}, {-8, -6}),
                       Color(0.886f, 0.4f, 0.208f, 1));
    fill->type = engine::ui::ImageType::Filled;
    fill->fillMethod = engine::ui::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->fillAmount = 1.0f;
    Label(*hpBar->GetNode(), "HpText", build::Stretched(), "HP 86 / 100", 26, true,
          TextAnchor::MiddleCenter, kWhite, uiFont);
}

void MainHudPrototypeBuilder::BuildNavigation(Node& hud) {
    Node* nav = build::CreateUiNode(hud, "LeftNavigation",
                                    Offset({0, 0.16f}, {0, 0.9f}, {16, 0}, {136, 0}));
    // With switching off disallowed, pressing the selected entry can't leave the group without a
    // selection. The loop meets this from the start by turning on entry 0.
    auto* group = nav->AddComponent<engine::ui::ToggleGroup>();
    group->allowSwitchOff = false;
    for (int i = 0; i < static_cast<int>(navItems.size()); ++i) {
        // Entries are 132 high with 18 between them: entry 2 spans 300 to 432 below the top. Nine
        // take 1332, and the column is 0.74 of the overlay's height, so the overlay must be at
        // least 1800 high to hold them.
        const float top = 150.0f * static_cast<float>(i);
        const Color color = i == 0 ? Bytes(44, 89, 121, 230) : Bytes(27, 58, 88, 220);
        auto* item = Panel(*nav, std::string("Nav_") + navItems[static_cast<size_t>(i)],
                           Offset({0, 1}, {1, 1}, {0, -(top + 132)}, {0, -top}), color, true);
        Node& node = *item->GetNode();
        auto* toggle = node.AddComponent<engine::ui::Toggle>();
        // No transition of either kind, so the toggle doesn't recolour the item itself. The
        // lighter colour of entry 0 is just the one chosen above and doesn't follow a later
        // selection by itself.
        toggle->transition = engine::ui::Transition::None;
        toggle->toggleTransition = engine::ui::ToggleTransition::None;
        toggle->targetGraphic = item;
        // The state is set before the toggle joins the group, and without notifying, so building
        // the column doesn't look like a selection made by the player.
        toggle->SetIsOnWithoutNotify(i == 0);
        toggle->SetGroup(group);
        // Icon and caption boxes overlap between 0.48 and 0.6 of the height. Aligning one to the
        // top and the other to the bottom keeps the texts apart, so a larger font needs checking
        // against both.
        Label(node, "Icon", Anchored({0, 0.48f}, {1, 1}), NavIconForIndex(i), 38, true,
              TextAnchor::UpperCenter, kWhite, uiFont);
        Label(node, "Label", Anchored({0, 0}, {1, 0.6f}), navItems[static_cast<size_t>(i)], 34,
              true, TextAnchor::LowerCenter, kWhite, uiFont);
    }
}

void MainHudPrototypeBuilder::BuildBottomCards(Node& hud) {
    Node* cards = build::CreateUiNode(hud, "BottomCards", Anchored({0.15f, 0.02f}, {0.82f, 0.19f}));
    static constexpr std::array<Color, 3> kCardColors = {Color::FromBytes(113, 136, 128, 240),
                                                         Color::FromBytes(99, 144, 78, 240),
                                                         Color::FromBytes(74, 78, 98, 240)};
    for (size_t i = 0; i < cardTitles.size(); ++i) {
        // Cards are 250 wide, so 26 stay free between them and the third ends at 802.
        const float x = 276.0f * static_cast<float>(i);
        auto* card = Panel(*cards, fmt::format("Card_{}", i),
                           AtAnchor({0, 0}, {0, 0}, {x, 0}, {250, 290}), kCardColors[i], true);
        Node& node = *card->GetNode();
        node.AddComponent<engine::ui::Button>()->targetGraphic = card;
        Label(node, "Header", Offset({0, 1}, {1, 1}, {10, -60}, {-10, -10}), cardTitles[i], 34,
              true, TextAnchor::UpperCenter, kWhite, uiFont);
        // On a card 290 high the picture area runs from about 95 to 212, which leaves 18 below the
        // header's lower edge at 230.
        auto* art = Decor(node, "Art", Offset({0, 0.28f}, {1, 0.78f}, {14, 14}, {-14, -14}),
                          Color(0.694f, 0.788f, 0.804f, 1), true);
        Label(*art->GetNode(), "ArtHint", build::Stretched(), kCardArtHints[i], 28, true,
              TextAnchor::MiddleCenter, Bytes(38, 52, 62), uiFont);
        // Kept clear of the progress bar along the card's bottom edge.
        Label(node, "Footer", Offset({0, 0}, {1, 0.25f}, {10, 36}, {-10, 6}), cardSubtitles[i], 32,
              false, TextAnchor::LowerCenter, kWhite, uiFont);
        // Fixed at 22 high, from 16 to 38 above the card's lower edge, whatever the card's size.
        auto* bar = Decor(node, "ProgressBar", Offset({0, 0}, {1, 0}, {14, 16}, {-14, 38}),
                          Color(0.122f, 0.169f, 0.216f, 0.667f), true);
        auto* fill =
            Decor(*bar->GetNode(), "Fill", build::Stretched(), Color(0.941f, 0.788f, 0.443f, 1));
        fill->type = engine::ui::ImageType::Filled;
        fill->fillMethod = engine::ui::FillMethod::Horizontal;
        // Starts empty. Progress is shown through fillAmount, with the image itself always
        // spanning the bar.
        fill->fillAmount = 0.0f;
    }
}

void MainHudPrototypeBuilder::BuildSpecialButtons(Node& hud) {
    // A column 166 wide, kept 24 from the right edge, whose height follows the screen.
    Node* special = build::CreateUiNode(hud, "specialBottom",
                                        Offset({1, 0.03f}, {1, 0.26f}, {-190, 0}, {-24, 0}));
    // Listed from top to bottom, with from and to as fractions of the column's height. The ranges
    // mustn't overlap; the gaps are 0.02 or 0.03.
    static constexpr struct {
        const char* node;
        float from;
        float to;
        Color color;
        const char* label;
        const char* text;
        int size;
    } kButtons[4] = {
        {"Nav_探索", 0.76f, 1.0f, {0.871f, 0.518f, 0.204f, 1}, "Label", "探索", 32},
        {"Nav_成就", 0.51f, 0.74f, {0.239f, 0.337f, 0.439f, 1}, "AchievementText", "成就", 42},
        {"Nav_特权", 0.26f, 0.49f, {0.169f, 0.286f, 0.392f, 0.922f}, "PrivilegeText", "特权", 32},
        {"Nav_设置", 0.0f, 0.23f, {0.286f, 0.267f, 0.369f, 0.922f}, "SettingsText", "设置", 32},
    };
    // The left navigation already holds a node called "Nav_探索" for its last entry, so a search for
    // that name has to start from the right column rather than from the overlay.
    for (const auto& b : kButtons) {
        auto* button = Panel(*special, b.node, Anchored({0, b.from}, {1, b.to}), b.color, true);
        button->GetNode()->AddComponent<engine::ui::Button>()->targetGraphic = button;
        Label(*button->GetNode(), b.label, build::Stretched(), b.text, b.size, true,
              TextAnchor::MiddleCenter, kWhite, uiFont);
    }
}

void MainHudPrototypeBuilder::BuildFunctionBadge(Node& hud) {
    const Color badgeColor(0.071f, 0.165f, 0.227f, 0.714f);
    auto* badge =
        Panel(hud, "FunctionBadge", Anchored({0.18f, 0.765f}, {0.62f, 0.815f}), badgeColor, true);
    Node& node = *badge->GetNode();
    // Replaces the size that followed from the anchors with 565 by 96; axis 0 is the width and 1
    // the height. The offsets of the children below are chosen for this size.
    node.SetSizeWithCurrentAnchors(0, 565.0f);
    node.SetSizeWithCurrentAnchors(1, 96.0f);
    Label(node, "FunctionText", Offset({0, 0.5f}, {1, 1}, {18, 0}, {-18, -6}), "漂流木筏 Lv.1", 28,
          true, TextAnchor::UpperLeft, kWhite, uiFont);
    // The badge's right end runs under the quest panel; the text stays left of it.
    Label(node, "BaseExpText", Offset({0, 0}, {1, 0.34f}, {18, 0}, {-44, 0}), "0/40", 18, true,
          TextAnchor::MiddleRight, kWhite, uiFont);
    // 427 wide (565 less 18 and 120) and 16 high. It stops 120 before the right end, which leaves
    // 76 for the experience text that ends at 44.
    auto* bar = Decor(node, "BaseProgressBar", Offset({0, 0}, {1, 0}, {18, 8}, {-120, 24}),
                      Color(0.122f, 0.169f, 0.216f, 0.667f), true);
    // Progress is the right anchor here, not a fill amount as on the cards: 0.45 of 427 is about
    // 192. To show another value, change the anchor.
    Decor(*bar->GetNode(), "Fill", Anchored({0, 0}, {0.45f, 1}), Color(0.941f, 0.788f, 0.443f, 1));
}

// The rows are stacked by fractions that meet exactly at 0.72 and 0.44, so resizing one means
// moving its neighbour's edge as well.
void MainHudPrototypeBuilder::BuildQuestPanel(Node& hud) {
    auto* quest = Panel(hud, "QuestPanel", Anchored({0.64f, 0.73f}, {0.84f, 0.815f}),
                        Color(0.071f, 0.165f, 0.227f, 0.714f), true);
    Node& node = *quest->GetNode();
    Label(node, "QuestTitleText", Offset({0, 0.72f}, {1, 1}, {10, 0}, {-10, -6}), "当前任务", 20,
          true, TextAnchor::UpperLeft, kWhite, uiFont);
    Label(node, "QuestBodyText", Offset({0, 0.44f}, {1, 0.72f}, {8, 0}, {-8, 0}),
          "继续生存并完成当前目标", 16, false, TextAnchor::MiddleCenter, kWhite, uiFont);
    Label(node, "QuestRewardText", Offset({0, 0.24f}, {1, 0.44f}, {8, 0}, {-8, 0}), "基地经验 +5",
          16, true, TextAnchor::MiddleCenter, Color(0.941f, 0.788f, 0.443f, 1), uiFont);
    // Fixed size in the lower right corner, its top 34 above the edge. The reward row starts at
    // 0.24 of the height, so the two stay apart once the panel is about 142 high.
    auto* claim = Panel(node, "ClaimButton", AtAnchor({1, 0}, {1, 0}, {-8, 6}, {92, 28}),
                        Color(0.871f, 0.518f, 0.204f, 1), true);
    claim->GetNode()->AddComponent<engine::ui::Button>()->targetGraphic = claim;
    Label(*claim->GetNode(), "Text", build::Stretched(), "提交", 15, true, TextAnchor::MiddleCenter,
          kWhite, uiFont);
}

}  // namespace kelpmoor::ui::views

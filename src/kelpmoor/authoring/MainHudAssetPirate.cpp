// The battle panel prefab: the outcome of a pirate wave over a dimmed screen, defence against
// strength as a two-colour bar, the loot or losses as chips in two rows, and the buttons.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "kelpmoor/authoring/MainHudAssetParts.h"

namespace kelpmoor::ui::views {

using namespace hudasset;

namespace {

constexpr Color kWin{0.0f, 0.737f, 0.027f, 1.0f};
constexpr Color kLoss{0.863f, 0.188f, 0.165f, 1.0f};
// The loot strip's column step (a chip with its label and the gap to the next) and the columns
// its viewport shows.
constexpr float kChipStep = 268.0f;
constexpr float kChipColumns = 3.0f;

engine::ui::Button* DialogButton(Node& box, const std::string& name, const Box& place, Color color,
                                 const std::string& caption) {
    auto* button = ButtonPanel(box, name, place, color);
    Label(*button->GetNode(), name + "Text", Fill({8, 4}, {8, 4}), caption,
          TextStyle{32, true, TextAnchor::MiddleCenter, kInk, 28});
    return button;
}

}  // namespace

engine::Node* MainHudAssetBuilder::BuildPiratePanel(engine::World& world) {
    Node* panel = world.CreateUiNode("HUD_PiratePanel");
    panel->Stretch();
    auto* dimmer = panel->AddComponent<engine::ui::Image>();
    dimmer->color = Color{0.016f, 0.035f, 0.071f, 0.72f};
    dimmer->raycastTarget = true;
    auto* dialog = Panel(*panel, "Dialog", At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1000}),
                         Color{0.071f, 0.125f, 0.192f, 0.97f}, true);
    Node& box = *dialog->GetNode();
    Label(box, "ResultIconText", At({0.5f, 1}, {0.5f, 1}, {0, -24}, {120, 80}), "",
          TextStyle{48, true, TextAnchor::MiddleCenter, kGold, 0});
    Label(box, "winTitleText", Span({0, 1}, {1, 1}, {32, -130}, {-32, -30}), "胜利！",
          TextStyle{56, true, TextAnchor::MiddleCenter, kGold, 0});
    Label(box, "lossTitleText", Span({0, 1}, {1, 1}, {32, -130}, {-32, -30}), "失败！",
          TextStyle{56, true, TextAnchor::MiddleCenter, kLoss, 0});
    Label(box, "SummaryText", Span({0, 1}, {1, 1}, {48, -280}, {-48, -140}), "",
          TextStyle{30, false, TextAnchor::MiddleCenter, kInk, 28});
    Label(box, "DefenseLabelText", Span({0, 1}, {0.5f, 1}, {48, -340}, {0, -290}), "防御 0",
          TextStyle{30, true, TextAnchor::MiddleLeft, Color{0.35f, 0.85f, 1, 1}, 0});
    Label(box, "PirateLabelText", Span({0.5f, 1}, {1, 1}, {0, -340}, {-48, -290}), "海盗 0",
          TextStyle{30, true, TextAnchor::MiddleRight, kLoss, 0});
    auto* bar = Panel(box, "BattleBar", Span({0, 1}, {1, 1}, {48, -392}, {-48, -352}), kTrack);
    Node& barNode = *bar->GetNode();
    auto* pirate = Panel(barNode, "PirateFill", Fill({3, 3}, {3, 3}), kLoss);
    pirate->type = engine::ui::ImageType::Filled;
    pirate->fillMethod = engine::ui::FillMethod::Horizontal;
    pirate->fillAmount = 1.0f;
    auto* defense = Panel(barNode, "DefenseFill", Fill({3, 3}, {3, 3}), Color{0.35f, 0.85f, 1, 1});
    defense->type = engine::ui::ImageType::Filled;
    defense->fillMethod = engine::ui::FillMethod::Horizontal;
    defense->fillOrigin = 0;
    defense->fillAmount = 0.5f;

    Node* rewardPanel = Ui(box, "rewardPanel", Span({0, 1}, {1, 1}, {32, -712}, {-32, -410}));
    Node* reward = Ui(*rewardPanel, "rewardstatic", Fill());
    Label(*reward, "RewardHeaderText", Span({0, 1}, {1, 1}, {16, -56}, {-16, 0}), "战利品：",
          TextStyle{30, true, TextAnchor::MiddleLeft, kGold, 0});
    Label(*reward, "RewardOrLossText", Span({0, 1}, {1, 1}, {16, -56}, {-16, 0}), "",
          TextStyle{28, false, TextAnchor::MiddleRight, kMuted, 0});
    // Exactly three column steps wide from the left: at rest, at either end, the strip shows
    // whole columns and no sliver of the next.
    auto* viewport = TouchArea(*reward, "ResourceViewport",
                               Span({0, 0}, {0, 1}, {0, 70}, {kChipColumns * kChipStep, -64}));
    Node& viewportNode = *viewport->GetNode();
    viewportNode.AddComponent<engine::ui::RectClip>();
    Node* content = Ui(viewportNode, "Content", Box{{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0.5f}});
    auto* scroll = viewportNode.AddComponent<engine::ui::ScrollRect>();
    scroll->content = content;
    scroll->viewport = &viewportNode;
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->movementType = engine::ui::MovementType::Clamped;
    // The first chip is the template: the icon is the chip, its label runs to its right. Three
    // columns of two fit the viewport; more scroll sideways.
    auto* chip = Panel(*content, "resChip_0", At({0, 0.5f}, {0.5f, 0.5f}, {44, 32}, {56, 56}),
                       Color::White());
    chip->preserveAspect = true;
    auto* count = Label(*chip->GetNode(), "resCountText", Span({1, 0}, {1, 1}, {8, -4}, {168, 4}),
                        "", TextStyle{30, true, TextAnchor::MiddleLeft, kWin, 0});
    count->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    // A second chip one column on: the distance between the two is the grid's column step.
    Node* second = world.Instantiate(*chip->GetNode(), content);
    second->SetName("resChip_1");
    second->SetAnchoredPosition(chip->GetNode()->AnchoredPosition() + engine::Vec2{kChipStep, 0});
    Icon(*reward, "exp_icon", At({0, 0}, {0, 0}, {16, 8}, {56, 56}), "UI/Icons/exp_star");
    Label(*reward, "expText", Span({0, 0}, {1, 0}, {84, 8}, {-16, 64}), "+0Exp",
          TextStyle{30, true, TextAnchor::MiddleLeft, kGold, 0});

    DialogButton(box, "AdReverseButton", At({0.5f, 0}, {0.5f, 0}, {0, 160}, {600, 112}), kAccent,
                 "观看广告逆转");
    DialogButton(box, "ConfirmButton", At({0.5f, 0}, {0.5f, 0}, {0, 36}, {600, 104}), kPanelLight,
                 "确认");
    DialogButton(box, "FailConfirmButton", At({0.5f, 0}, {0.5f, 0}, {0, 36}, {600, 104}),
                 kPanelLight, "确认");
    return panel;
}

}  // namespace kelpmoor::ui::views

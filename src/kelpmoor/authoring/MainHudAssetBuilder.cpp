#include "kelpmoor/authoring/MainHudAssetBuilder.h"

#include <array>

#include <fmt/format.h>

#include "engine/resources/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "kelpmoor/authoring/MainHudAssetParts.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"

namespace kelpmoor::ui::views {

using namespace hudasset;

std::shared_ptr<engine::Sprite> MainHudAssetBuilder::Picture(std::string_view path) {
    if (auto sprite = engine::Resources::LoadSprite(path)) {
        return sprite;
    }
    auto standIn = std::make_shared<engine::Sprite>(nullptr, engine::Rect(0, 0, 1, 1));
    standIn->SetResourcePath(std::string(path));
    return standIn;
}

// Built with the lifecycle held, so that no view sets itself up (and hides itself) before
// the tree is written: the asset keeps the state it is authored in.
std::vector<MainHudAssetBuilder::Asset> MainHudAssetBuilder::BuildAll(engine::World& world) {
    world.SuspendLifecycle();
    std::vector<Asset> assets = {{HudPath, BuildHud(world)},
                                 {GainPopupPath, BuildGainPopup(world)},
                                 {TipPopupPath, BuildTipPopup(world)},
                                 {AchievementToastPath, BuildAchievementToast(world)},
                                 {ShortagePanelPath, BuildShortagePanel(world)},
                                 {ExplorePanelPath, BuildExplorePanel(world)},
                                 {IntroStoryPanelPath, BuildIntroStoryPanel(world)},
                                 {EnergyPanelPath, BuildEnergyPanel(world)},
                                 {SettingsPanelPath, BuildSettingsPanel(world)},
                                 {FailedPanelPath, BuildFailedPanel(world)},
                                 {OfflineRewardPanelPath, BuildOfflineRewardPanel(world)},
                                 {EventPanelPath, BuildEventPanel(world)},
                                 {PiratePanelPath, BuildPiratePanel(world)},
                                 {AchievementPanelPath, BuildAchievementPanel(world)},
                                 {PrivilegePanelPath, BuildPrivilegePanel(world)}};
    world.ResumeLifecycle();
    return assets;
}

engine::Node* MainHudAssetBuilder::BuildHud(engine::World& world) {
    Node* hud = world.CreateUiNode("MainHudOverlayPrototype");
    // Stretched over the canvas; the HUD loader fits it to the safe area once it is in place.
    hud->Stretch();
    auto* presenter = hud->AddComponent<presenters::MainHudPresenter>();
    // Gains that arrive together (an offline claim, a battle's loot) stack a popup's height
    // apart, so their entries never overlap.
    presenter->resourceGainPopupStackOffsetY = GainPopupHeight + 6.0f;
    BuildTopBar(*hud);
    BuildUpperArea(*hud);
    BuildStatusBar(*hud);
    BuildSideColumns(*hud);
    BuildBottomArea(*hud);
    BuildInfoOverlay(*hud);
    // In front of everything else, so gains rise over the panels.
    Ui(*hud, "ResourceGainPopupRoot", Fill());
    return hud;
}

namespace hudasset {

namespace {

constexpr std::array<const char*, 10> kResourceNames = {"木材", "塑料", "金属", "食物", "淡水",
                                                        "绳索", "布料", "零件", "药品", "工具"};
constexpr float kChipHeight = 92.0f;
constexpr float kRowGap = 8.0f;

// A slider whose "Fill Area/Fill" follows the value (the day's progress).
engine::ui::Slider* SliderBar(Node& parent, const std::string& name, const Box& box, Color fill) {
    auto* track = Panel(parent, name, box, kTrack);
    Node& bar = *track->GetNode();
    Node* area = Ui(bar, "Fill Area", Fill({2, 2}, {2, 2}));
    auto* fillImage = Panel(*area, "Fill", Fill(), fill);
    auto* slider = bar.AddComponent<engine::ui::Slider>();
    slider->fillRect = fillImage->GetNode();
    slider->interactable = false;
    slider->transition = engine::ui::Transition::None;
    return slider;
}

}  // namespace

// Two rows of five resource chips, then the HP bar beside the day panel. A chip's caption and
// numbers take two lines where one does not hold them at a readable size.
void BuildTopBar(Node& hud) {
    Node* top = Ui(hud, "TopBar", Span({0, 1}, {1, 1}, {16, -304}, {-16, -16}));
    for (size_t i = 0; i < kResourceNames.size(); ++i) {
        const float column = static_cast<float>(i % 5);
        const float rowTop = -kRowGap - static_cast<float>(i / 5) * (kChipHeight + kRowGap);
        auto* chip = Panel(*top, fmt::format("ResourceChip_{}", i),
                           Span({column / 5.0f, 1}, {(column + 1.0f) / 5.0f, 1},
                                {4, rowTop - kChipHeight}, {-4, rowTop}),
                           kPanel);
        Node& node = *chip->GetNode();
        const std::string id = presenters::MainHudPresenter::TopResourceIds[i];
        Icon(node, "Image", At({0, 0.5f}, {0, 0.5f}, {6, 4}, {52, 52}),
             "Icons/Resources/res_" + id);
        Label(node, "Text", Span({0, 0}, {1, 1}, {60, 16}, {-4, 0}),
              std::string(kResourceNames[i]) + " 0/0",
              TextStyle{28, true, TextAnchor::MiddleLeft, kInk, 0});
        FillBar(node, "progressBar", Span({0, 0}, {1, 0}, {60, 6}, {-8, 16}), kGold, 0.0f);
    }

    const float rowTop = -kRowGap - 2.0f * (kChipHeight + kRowGap);
    auto* hp =
        Panel(*top, "HpBar", Span({0, 1}, {0.56f, 1}, {4, rowTop - 72}, {-6, rowTop}), kPanel);
    Node& hpNode = *hp->GetNode();
    Icon(hpNode, "HpIcon", At({0, 0.5f}, {0, 0.5f}, {10, 0}, {52, 52}), "UI/Icons/hp");
    FillBar(hpNode, "HpTrack", Span({0, 0}, {1, 1}, {72, 10}, {-12, -10}), kHpFill, 1.0f)
        ->GetNode()
        ->SetName("HpFill");
    Label(hpNode, "HpText", Span({0, 0}, {1, 1}, {72, 0}, {-12, 0}), "HP 100 / 100",
          TextStyle{32, true, TextAnchor::MiddleCenter, kInk, 0});

    auto* day = Panel(*top, "dayTimePanel",
                      Span({0.56f, 1}, {1, 1}, {6, rowTop - 72}, {-4, rowTop}), kPanel);
    Node& dayNode = *day->GetNode();
    Icon(dayNode, "dayTimeIcon_Day", At({0, 0.5f}, {0, 0.5f}, {10, 0}, {56, 56}), "UI/Icons/sun");
    Icon(dayNode, "dayTimeIcon_Night", At({0, 0.5f}, {0, 0.5f}, {10, 0}, {56, 56}), "UI/Icons/moon")
        ->GetNode()
        ->SetActive(false);
    Label(dayNode, "dayTimeText", Span({0, 0}, {0.62f, 1}, {76, 20}, {0, -2}), "第1天",
          TextStyle{32, true, TextAnchor::MiddleLeft, kInk, 28});
    Label(dayNode, "dayTimeLable", Span({0.62f, 0}, {1, 1}, {4, 20}, {-12, -2}), "白天",
          TextStyle{28, true, TextAnchor::MiddleRight, kGold, 0});
    SliderBar(dayNode, "progressBar", Span({0, 0}, {1, 0}, {76, 8}, {-12, 18}), kGold);
}

// The energy button, the base level badge and the quest box.
void BuildUpperArea(Node& hud) {
    Node* area = Ui(hud, "HUD_UpperArea", Span({0, 1}, {1, 1}, {16, -452}, {-16, -312}));
    auto* energy =
        ButtonPanel(*area, "EnergyBotton", Span({0, 0}, {0, 1}, {4, 0}, {160, 0}), kAccent);
    Node& energyNode = *energy->GetNode();
    Icon(energyNode, "EnergyIcon", At({0.5f, 1}, {0.5f, 1}, {0, -10}, {56, 56}), "UI/Icons/energy");
    Label(energyNode, "RewardText", Span({0, 0}, {1, 0.55f}, {6, 6}, {-6, 0}), "能量UP",
          TextStyle{32, true, TextAnchor::MiddleCenter, kInk, 28});

    // Wide enough for the longest base name with its level on a 9:21 phone.
    auto* badge = Panel(*area, "FunctionBadge", Span({0, 0}, {0.4f, 1}, {172, 0}, {-6, 0}), kPanel);
    Node& badgeNode = *badge->GetNode();
    Label(badgeNode, "FunctionText", Span({0, 0.5f}, {1, 1}, {12, 0}, {-8, -8}), "漂流木筏 Lv.1",
          TextStyle{30, true, TextAnchor::MiddleLeft, kInk, 28});
    Label(badgeNode, "BaseExpText", Span({0, 0.22f}, {1, 0.5f}, {16, 0}, {-12, 0}), "0/40",
          TextStyle{28, true, TextAnchor::MiddleRight, kMuted, 0});
    FillBar(badgeNode, "BaseProgressBar", Span({0, 0}, {1, 0}, {16, 12}, {-12, 28}), kGold, 0.0f);

    // The quest box is a tap target of its own: it goes to the function the quest is worked in.
    // Its count and bar stay in sight whatever the status line shows.
    auto* quest =
        ButtonPanel(*area, "QuestPanel", Span({0.4f, 0}, {1, 1}, {6, 0}, {-4, 0}), kPanel);
    Node& questNode = *quest->GetNode();
    // The count comes first: when a screen full of new texts is drawn over a few frames, it is
    // never the one missing from a box already drawn.
    Label(questNode, "QuestProgressText", Span({1, 0.68f}, {1, 1}, {-268, 0}, {-148, -4}), "",
          TextStyle{28, true, TextAnchor::MiddleRight, kInk, 0});
    Label(questNode, "QuestTitleText", Span({0, 0.68f}, {1, 1}, {16, 0}, {-148, -4}), "当前任务",
          TextStyle{28, true, TextAnchor::MiddleLeft, kGold, 0});
    Label(questNode, "QuestGoText", Span({0, 0.68f}, {1, 1}, {140, 0}, {-270, -4}), "",
          TextStyle{28, true, TextAnchor::MiddleLeft, kAccentInk, 0});
    Label(questNode, "QuestBodyText", Span({0, 0}, {1, 0.68f}, {16, 14}, {-148, 0}),
          "继续生存并完成当前目标", TextStyle{28, false, TextAnchor::UpperLeft, kInk, 0});
    FillBar(questNode, "QuestProgressBar", Span({0, 0}, {1, 0}, {16, 4}, {-148, 12}), kGold, 0.0f);
    auto* claim = ButtonPanel(questNode, "ClaimButton",
                              At({1, 0.5f}, {1, 0.5f}, {-12, 0}, {124, 100}), kAccent);
    Label(*claim->GetNode(), "Text", Fill({4, 4}, {4, 4}), "提交",
          TextStyle{30, true, TextAnchor::MiddleCenter, kInk, 0});
    // Marks a quest waiting for its claim.
    Icon(questNode, "Badge", At({1, 1}, {1, 1}, {-2, -2}, {40, 40}), "UI/Icons/alert")
        ->GetNode()
        ->SetActive(false);
}

// The status line across the screen: a summary of three parts runs to three lines.
void BuildStatusBar(Node& hud) {
    auto* bar = Panel(hud, "StatusBar", Span({0, 1}, {1, 1}, {16, -560}, {-16, -460}), kPanel);
    Node& node = *bar->GetNode();
    Label(node, "StatusText", Fill({16, 6}, {16, 6}), "",
          TextStyle{28, false, TextAnchor::MiddleLeft, kInk, 0});
    // The pirate countdown hangs below the line, over the top of the scene: a chip like the
    // resource chips, a red edge marking it as the pirates'. Skull and days, then the
    // shelter's defence (shield) against the next wave's strength (red skull), each with room
    // for six digits.
    auto* chip =
        Panel(hud, "PirateStatusChip", At({0.5f, 1}, {0.5f, 1}, {0, -572}, {540, 68}), kPanel);
    Node& chipNode = *chip->GetNode();
    Panel(chipNode, "Edge", Span({0, 0}, {0, 1}, {0, 0}, {6, 0}),
          Color{0.722f, 0.196f, 0.173f, 1.0f});
    Icon(chipNode, "PirateIcon", At({0, 0.5f}, {0, 0.5f}, {14, 0}, {48, 48}), "UI/Icons/pirate");
    Label(chipNode, "CountdownText", Span({0, 0}, {0, 1}, {66, 4}, {186, -4}), "",
          TextStyle{28, true, TextAnchor::MiddleLeft, kInk, 0});
    Icon(chipNode, "DefenseIcon", At({0, 0.5f}, {0, 0.5f}, {190, 0}, {40, 40}), "UI/Icons/defense");
    Label(chipNode, "DefenseText", Span({0, 0}, {0, 1}, {234, 4}, {360, -4}), "",
          TextStyle{28, true, TextAnchor::MiddleLeft, Color{0.35f, 0.85f, 1, 1}, 0});
    Icon(chipNode, "StrengthIcon", At({0, 0.5f}, {0, 0.5f}, {366, 0}, {40, 40}), "UI/Icons/pirate")
        ->color = Color{1.0f, 0.45f, 0.42f, 1.0f};
    Label(chipNode, "NextPirateText", Span({0, 0}, {0, 1}, {410, 4}, {532, -4}), "",
          TextStyle{28, true, TextAnchor::MiddleLeft, Color{1.0f, 0.45f, 0.42f, 1.0f}, 0});
    chipNode.SetActive(false);
}

}  // namespace hudasset

}  // namespace kelpmoor::ui::views

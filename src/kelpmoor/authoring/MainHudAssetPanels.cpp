// The HUD's modal panels the presenter copies in: the energy buff panel and the settings panel.
// Each dims the screen behind a centred dialog and catches every touch that misses the dialog.
#include <array>

#include <fmt/format.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "kelpmoor/authoring/MainHudAssetParts.h"
#include "kelpmoor/ui/views/AchievementPanelView.h"
#include "kelpmoor/ui/views/ArtPaths.h"
#include "kelpmoor/ui/views/FailedPanelView.h"
#include "kelpmoor/ui/views/OfflineRewardPanelView.h"
#include "kelpmoor/ui/views/PrivilegePanelView.h"

namespace kelpmoor::ui::views {

using namespace hudasset;

namespace {

// At 0.72 alpha the dimmer lets 28% of the HUD through, while the dialog at 0.97 is close to
// solid. BuildPiratePanel writes the same two colours out as literals, so change them together to
// keep the modal panels alike.
constexpr Color kDimmer{0.016f, 0.035f, 0.071f, 0.72f};
constexpr Color kDialog{0.071f, 0.125f, 0.192f, 0.97f};

// Puts the dimmer's image on the panel node itself and hangs a centred dialog of the given size
// below it. It returns the dialog's node, so callers place their widgets against the dialog's
// edges rather than the screen's.
Node& ModalDialog(Node& panel, Vec2 size) {
    panel.Stretch();
    auto* dimmer = panel.AddComponent<engine::ui::Image>();
    dimmer->color = kDimmer;
    // With anchor and pivot both at the middle, At turns the size into offsets of half of it each
    // way: 920 by 1280 gives (-460, -640) to (460, 640). The last argument makes the dialog take
    // touches itself, so they don't fall through to the dimmer.
    return *Panel(panel, "Dialog", At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size), kDialog, true)
                ->GetNode();
}

// Returns nothing, so panels whose view needs a reference to the button build the same one by
// hand.
void CloseButton(Node& dialog) {
    // The pivot is the button's own top right corner, so it covers -116 to -20 from the dialog's
    // right and top edges.
    auto* close =
        ButtonPanel(dialog, "closeButton", At({1, 1}, {1, 1}, {-20, -20}, {96, 96}), kPanelLight);
    Label(*close->GetNode(), "Text", Fill(), "×",
          TextStyle{48, true, TextAnchor::MiddleCenter, kInk, 0});
}

// The right edge stops 128 short of the dialog's, which leaves 12 units before the close button
// that begins at 116. The text has no minimum size, so it is cut rather than shrunk when too long.
void Title(Node& dialog, const char* text) {
    Label(dialog, "TitleText", Span({0, 1}, {1, 1}, {32, -120}, {-128, -24}), text,
          TextStyle{40, true, TextAnchor::MiddleLeft, kGold, 0});
}

// A draggable volume slider: track, fill and a round-cornered handle.
engine::ui::Slider* VolumeSlider(Node& parent, const std::string& name, const Box& box,
                                 float volume) {
    // The track is the one part of the slider that takes touches; the fill and the handle are
    // built without. BuildAchievementPanel relies on this when it turns the whole bar into a
    // display by switching off a single image.
    auto* track = Panel(parent, name, box, kTrack, true);
    Node& bar = *track->GetNode();
    // Fill negates its second inset, so both are given as positive numbers and the gold stays 4
    // units inside the track on each side.
    Node* area = Ui(bar, "Fill Area", Fill({4, 4}, {4, 4}));
    auto* fill = Panel(*area, "Fill", Fill(), kGold);
    // The 24 units at each end are half the handle's width of 48, so a handle centred on either
    // end of this area still ends flush with the track. Keep the two numbers in step.
    Node* handleArea = Ui(bar, "Handle Slide Area", Fill({24, 0}, {24, 0}));
    // The vertical anchors stretch with the track and the offsets add 12 above and below: a track
    // 60 high gets a handle 84 high.
    auto* handle = Panel(*handleArea, "Handle", Box{{0, 0}, {0, 1}, {-24, -12}, {24, 12}}, kInk);
    auto* slider = bar.AddComponent<engine::ui::Slider>();
    slider->fillRect = fill->GetNode();
    slider->handleRect = handle->GetNode();
    slider->targetGraphic = handle;
    // The limits go in before the value, so the value is set against a range of 0 to 1. It is set
    // without notifying, as building the panel is not a change made by the player.
    slider->minValue = 0.0f;
    slider->maxValue = 1.0f;
    slider->SetValueWithoutNotify(volume);
    return slider;
}

// A vertical list that scrolls inside the dialog, from `top` (down from the dialog's top edge)
// to near its bottom; cards go under its content.
engine::ui::ScrollRect* ScrollList(Node& dialog, float top) {
    // `top` is an offset from the dialog's top edge and has to be negative: -132 in a dialog 1600
    // high leaves a viewport of 1600 - 132 - 24 = 1444. The area takes touches so that a drag
    // starting between two cards still scrolls.
    auto* back = TouchArea(dialog, "ScrollView", Span({0, 0}, {1, 1}, {24, 24}, {-24, top}));
    Node& viewport = *back->GetNode();
    viewport.AddComponent<engine::ui::RectClip>();
    // Anchored and pivoted at the viewport's top edge with no height of its own, so as the fitter
    // below makes it taller it grows downwards and the first card stays at the top.
    Node* content = Ui(viewport, "Content", Box{{0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1}});
    auto* list = content->AddComponent<engine::ui::VerticalLayoutGroup>();
    list->spacing = 12.0f;
    // Cards keep the height of their own box, and the content's height follows from them: three
    // cards of 200 with two gaps of 12 come to 624. A card template must therefore bring a real
    // height.
    list->childControlHeight = false;
    list->childForceExpandHeight = false;
    content->AddComponent<engine::ui::ContentSizeFitter>()->verticalFit =
        engine::ui::FitMode::PreferredSize;
    // The scroll component sits on the viewport node, which is also the node that clips and that
    // takes the drags, so one node serves all three roles.
    auto* scroll = viewport.AddComponent<engine::ui::ScrollRect>();
    scroll->content = content;
    scroll->viewport = &viewport;
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = engine::ui::MovementType::Clamped;
    scroll->scrollSensitivity = 36.0f;
    return scroll;
}

}  // namespace

namespace hudasset {

// The dialog the log and the leaderboard open: a long log scrolls inside it instead of running
// down the screen.
void BuildInfoOverlay(Node& hud) {
    // Unlike the panels below, which are roots of their own, the overlay is built as a child of
    // the HUD passed in, so nothing is returned. Its title and body start empty.
    Node* overlay = Ui(hud, "InfoOverlay", Fill());
    Node& dialog = ModalDialog(*overlay, {960, 1600});
    Label(dialog, "TitleText", Span({0, 1}, {1, 1}, {32, -110}, {-128, -24}), "",
          TextStyle{40, true, TextAnchor::MiddleLeft, kGold, 0});
    // The node's name begins with a capital here, while CloseButton names its node closeButton, so
    // swapping in the helper would also rename the node.
    auto* close =
        ButtonPanel(dialog, "CloseButton", At({1, 1}, {1, 1}, {-20, -20}, {96, 96}), kPanelLight);
    Label(*close->GetNode(), "Text", Fill(), "×",
          TextStyle{48, true, TextAnchor::MiddleCenter, kInk, 0});
    engine::ui::ScrollRect* scroll = ScrollList(dialog, -132.0f);
    Node& content = *scroll->content;
    // The body is the whole list: as tall as its lines, starting at the top.
    auto* list = content.GetComponent<engine::ui::VerticalLayoutGroup>();
    list->padding = {12, 12, 8, 24};
    // Reverses what ScrollList set for cards. The body's height now comes from its text; otherwise
    // it would keep the 100 units of its box and the list would not grow with the log.
    list->childControlHeight = true;
    auto* body = Label(content, "BodyText", Box{{0, 1}, {1, 1}, {0, -100}, {0, 0}, {0.5f, 1}}, "",
                       TextStyle{28, false, TextAnchor::UpperLeft, kInk, 0});
    // Label cuts text at the bottom of its box by default, which would lose lines whenever the box
    // is shorter than the text.
    body->verticalOverflow = engine::ui::VerticalWrapMode::Overflow;
    overlay->SetActive(false);
}

}  // namespace hudasset

// No view component is attached, so the node names are the handles by which other code can reach
// the cards and their texts. Renaming a node here means changing whoever looks it up.
engine::Node* MainHudAssetBuilder::BuildEnergyPanel(engine::World& world) {
    Node* panel = world.CreateUiNode("HUD_energyPanel");
    Node& dialog = ModalDialog(*panel, {920, 1280});
    Title(dialog, "能量UP");
    CloseButton(dialog);
    constexpr std::array<const char*, 3> kTitles = {"自动工作", "产出增益", "经验增益"};
    constexpr float kCardHeight = 340.0f;
    for (size_t i = 0; i < kTitles.size(); ++i) {
        // Each card starts 364 below the one before, its height of 340 plus a gap of 24: tops at
        // -140, -504 and -868. The third ends at -1208, 72 above the bottom of the 1280 dialog, so
        // a fourth would need a taller dialog.
        const float top = -140.0f - static_cast<float>(i) * (kCardHeight + 24.0f);
        Node& card = *Panel(dialog, fmt::format("adsCard_{}", i),
                            Span({0, 1}, {1, 1}, {32, top - kCardHeight}, {-32, top}), kPanelLight)
                          ->GetNode();
        // The suffix is part of the name and not the card's index: all three cards have a
        // cardText_0, and the parent adsCard_0 to adsCard_2 tells them apart.
        Label(card, "cardText_0", Span({0, 1}, {1, 1}, {28, -84}, {-28, -16}), kTitles[i],
              TextStyle{36, true, TextAnchor::MiddleLeft, kInk, 0});
        // The three status lines end at 60% of the card. On a card 856 wide that is about 514, and
        // the button begins at 856 - 28 - 264 = 564, so they stay apart.
        Label(card, "statusText", Span({0, 1}, {0.6f, 1}, {28, -144}, {0, -92}), "状态：未激活",
              TextStyle{28, false, TextAnchor::MiddleLeft, kMuted, 0});
        Label(card, "timeStatusText", Span({0, 1}, {0.6f, 1}, {28, -200}, {0, -148}), "",
              TextStyle{28, false, TextAnchor::MiddleLeft, kMuted, 0});
        Label(card, "multiplierText", Span({0, 1}, {0.6f, 1}, {28, -256}, {0, -204}), "",
              TextStyle{28, true, TextAnchor::MiddleLeft, kGold, 0});
        // Hung from the middle of the card's right edge and lowered by 20, which keeps it clear of
        // the title line that runs the card's full width.
        auto* button = ButtonPanel(card, "adsBottom",
                                   At({1, 0.5f}, {1, 0.5f}, {-28, -20}, {264, 112}), kAccent);
        Label(*button->GetNode(), "Text", Fill({8, 4}, {8, 4}), "看广告",
              TextStyle{32, true, TextAnchor::MiddleCenter, kInk, 28});
    }
    // The panel is hidden once it is complete, so it comes up closed and has to be activated to be
    // seen.
    panel->SetActive(false);
    return panel;
}

engine::Node* MainHudAssetBuilder::BuildSettingsPanel(engine::World& world) {
    Node* panel = world.CreateUiNode("HUD_settingsPanel");
    Node& dialog = ModalDialog(*panel, {880, 900});
    Title(dialog, "设置");
    CloseButton(dialog);
    // One row of the table is one card. The card, slider and text fields are node names, while
    // label and percent are what the player reads.
    struct Row {
        const char* card;
        const char* label;
        const char* slider;
        const char* text;
        // The audio service's defaults, which the panel shows when it finds no service.
        float volume;
        // Written out rather than worked out from the volume, so the two have to be edited
        // together: 0.55 goes with 55%.
        const char* percent;
    };
    constexpr std::array<Row, 2> kRows = {
        {{"musicCard", "音乐音量", "musicSlider", "musicText", 0.55f, "55%"},
         {"sfxCard", "音效音量", "sfxSlider", "sfxText", 0.75f, "75%"}}};
    for (size_t i = 0; i < kRows.size(); ++i) {
        // Cards are 196 high in steps of 220, which leaves 24 between them: tops at -150 and -370,
        // with the second ending at -566. The save button's top is at 724 from the dialog's top,
        // so there is not room for a third card.
        const float top = -150.0f - static_cast<float>(i) * 220.0f;
        Node& card = *Panel(dialog, kRows[i].card,
                            Span({0, 1}, {1, 1}, {32, top - 196}, {-32, top}), kPanelLight)
                          ->GetNode();
        Label(card, "Label", Span({0, 1}, {1, 1}, {28, -80}, {-180, -16}), kRows[i].label,
              TextStyle{32, true, TextAnchor::MiddleLeft, kInk, 0});
        Label(card, kRows[i].text, Span({1, 1}, {1, 1}, {-170, -80}, {-28, -16}), kRows[i].percent,
              TextStyle{32, true, TextAnchor::MiddleRight, kGold, 0});
        // The track runs from 36 to 96 above the card's bottom and the handle reaches 12 further,
        // to 108. The caption ends at 196 - 80 = 116, so the handle passes under it with 8 to
        // spare.
        VolumeSlider(card, kRows[i].slider, Span({0, 0}, {1, 0}, {40, 36}, {-40, 96}),
                     kRows[i].volume);
    }
    auto* save =
        ButtonPanel(dialog, "saveBtn", At({0.5f, 0}, {0.5f, 0}, {0, 56}, {640, 120}), kAccent);
    Label(*save->GetNode(), "saveText", Fill({8, 4}, {8, 4}), "保存当前游戏进度",
          TextStyle{34, true, TextAnchor::MiddleCenter, kInk, 28});
    panel->SetActive(false);
    return panel;
}

engine::Node* MainHudAssetBuilder::BuildFailedPanel(engine::World& world) {
    Node* panel = world.CreateUiNode("HUD_FailedPanel");
    Node& dialog = ModalDialog(*panel, {900, 1240});
    // The view sits on the panel's root, and the widgets are stored in its fields as they are
    // built, so code holding the root can get at them without searching by name.
    auto* view = panel->AddComponent<FailedPanelView>();
    view->failedTitleText =
        Label(dialog, "TitleText", Span({0, 1}, {1, 1}, {32, -150}, {-32, -40}), "你倒下了",
              TextStyle{56, true, TextAnchor::MiddleCenter, kHp, 0});
    view->failedDescriptionText =
        Label(dialog, "DescriptionText", Span({0, 1}, {1, 1}, {40, -240}, {-40, -160}),
              "大海吞没了你的一切……", TextStyle{32, false, TextAnchor::MiddleCenter, kMuted, 28});
    // The pointers to members say which two fields of the view a row fills, so one loop can build
    // four rows and still wire each to its own pair. A new statistic needs both fields in
    // FailedPanelView and an entry here.
    struct Stat {
        const char* row;
        const char* label;
        engine::Ref<engine::ui::Text> FailedPanelView::*labelField;
        engine::Ref<engine::ui::Text> FailedPanelView::*valueField;
    };
    const std::array<Stat, 4> stats = {{
        {"SurvivalDays", "存活天数", &FailedPanelView::survivalDaysLabelText,
         &FailedPanelView::survivalDaysValueText},
        {"Shelter", "避难所", &FailedPanelView::shelterLabelText,
         &FailedPanelView::shelterValueText},
        {"CollectedResources", "收集资源", &FailedPanelView::collectedResourcesLabelText,
         &FailedPanelView::collectedResourcesValueText},
        {"PerformedActions", "执行动作", &FailedPanelView::performedActionsLabelText,
         &FailedPanelView::performedActionsValueText},
    }};
    for (size_t i = 0; i < stats.size(); ++i) {
        // Rows are 112 high in steps of 130: tops at -280, -410, -540 and -670, the last ending at
        // -782. The revive button's top is 296 above the bottom, or 944 from the top, so one more
        // row would fit.
        const float top = -280.0f - static_cast<float>(i) * 130.0f;
        Node& row = *Panel(dialog, std::string(stats[i].row) + "Row",
                           Span({0, 1}, {1, 1}, {40, top - 112}, {-40, top}), kPanelLight)
                         ->GetNode();
        (*view).*stats[i].labelField =
            Label(row, "LabelText", Span({0, 0}, {0.4f, 1}, {28, 0}, {0, 0}), stats[i].label,
                  TextStyle{32, false, TextAnchor::MiddleLeft, kMuted, 28});
        (*view).*stats[i].valueField =
            Label(row, "ValueText", Span({0.4f, 0}, {1, 1}, {0, 0}, {-28, 0}), "",
                  TextStyle{34, true, TextAnchor::MiddleRight, kInk, 28});
    }
    // The two buttons stack up from the dialog's bottom edge: restart covers 40 to 152 and revive
    // 176 to 296, with 24 between them.
    auto* revive = ButtonPanel(dialog, "ReviveAdButton",
                               At({0.5f, 0}, {0.5f, 0}, {0, 176}, {640, 120}), kAccent);
    view->reviveAdButton = revive;
    view->reviveAdButtonText = Label(*revive->GetNode(), "Text", Fill({8, 4}, {8, 4}), "看广告复活",
                                     TextStyle{36, true, TextAnchor::MiddleCenter, kInk, 28});
    auto* restart = ButtonPanel(dialog, "RestartButton",
                                At({0.5f, 0}, {0.5f, 0}, {0, 40}, {640, 112}), kPanelLight);
    view->restartButton = restart;
    view->restartButtonText = Label(*restart->GetNode(), "Text", Fill({8, 4}, {8, 4}), "重新开始",
                                    TextStyle{32, true, TextAnchor::MiddleCenter, kInk, 0});
    panel->SetActive(false);
    return panel;
}

// Ten tiles fit the grid: five columns of two rows.
engine::Node* MainHudAssetBuilder::BuildOfflineRewardPanel(engine::World& world) {
    Node* panel = world.CreateUiNode("HUD_OfflineRewardPanel");
    Node& dialog = ModalDialog(*panel, {940, 1040});
    auto* view = panel->AddComponent<OfflineRewardPanelView>();
    view->offlineRewardTitleText =
        Label(dialog, "TitleText", Span({0, 1}, {1, 1}, {32, -130}, {-32, -30}), "离线收益",
              TextStyle{48, true, TextAnchor::MiddleCenter, kGold, 0});
    // Centred over the full width, in the same band as the cap text on the right. The cap's box
    // starts 250 right of the dialog's middle, so a duration line up to 500 wide stays clear of
    // it.
    view->offlineDurationText =
        Label(dialog, "DurationText", Span({0, 1}, {1, 1}, {40, -200}, {-40, -136}), "离线时长：",
              TextStyle{32, false, TextAnchor::MiddleCenter, kInk, 28});
    // Beside the duration, when the absence ran past what the reward counts.
    view->offlineCapText = Label(dialog, "CapText", Span({1, 1}, {1, 1}, {-220, -200}, {-40, -136}),
                                 "", TextStyle{30, true, TextAnchor::MiddleRight, kAccentInk, 0});
    view->rewardSummaryText =
        Label(dialog, "SummaryText", Span({0, 1}, {1, 1}, {40, -260}, {-40, -204}), "本次离线获得",
              TextStyle{30, false, TextAnchor::MiddleCenter, kMuted, 28});
    // The grid is 880 by 380 inside the dialog. Five columns take 5 * 164 + 4 * 12 = 868 and two
    // rows take 2 * 180 + 16 = 376, so a larger cell or gap also needs a larger grid.
    Node* grid = Ui(dialog, "RewardGrid", Span({0, 1}, {1, 1}, {30, -660}, {-30, -280}));
    auto* layout = grid->AddComponent<engine::ui::GridLayoutGroup>();
    layout->cellSize = {164, 180};
    layout->spacing = {12, 16};
    layout->constraint = engine::ui::GridConstraint::FixedColumnCount;
    layout->constraintCount = 5;
    view->offlineRewardGrid = grid;
    // The default box is enough here because the grid's cell size decides how big a tile is.
    Node& tile = *Panel(*grid, "offlineRewardItemTemplate", Box{}, kPanelLight)->GetNode();
    auto* item = tile.AddComponent<OfflineRewardItemView>();
    // The tile's parts are measured for a cell 180 high: the icon ends 90 below the top, exactly
    // where the name's box begins 90 above the bottom, and the amount takes the strip from 52 down
    // to 8.
    item->resourceIcon = Icon(tile, "ResourceIcon", At({0.5f, 1}, {0.5f, 1}, {0, -10}, {80, 80}),
                              "Icons/Resources/res_wood");
    item->resourceNameText = Label(tile, "NameText", Span({0, 0}, {1, 0}, {4, 52}, {-4, 90}), "",
                                   TextStyle{28, false, TextAnchor::MiddleCenter, kMuted, 0});
    item->resourceAmountText =
        Label(tile, "AmountText", Span({0, 0}, {1, 0}, {4, 8}, {-4, 52}), "+0",
              TextStyle{30, true, TextAnchor::MiddleCenter, kGold, 28});
    view->offlineRewardItemTemplate = item;
    tile.SetActive(false);
    auto* triple = ButtonPanel(dialog, "TripleRewardButton",
                               At({0.5f, 0}, {0.5f, 0}, {0, 176}, {640, 120}), kAccent);
    view->tripleRewardButton = triple;
    view->tripleRewardButtonText =
        Label(*triple->GetNode(), "Text", Fill({8, 4}, {8, 4}), "看广告三倍奖励",
              TextStyle{36, true, TextAnchor::MiddleCenter, kInk, 28});
    auto* claim = ButtonPanel(dialog, "ClaimRewardButton",
                              At({0.5f, 0}, {0.5f, 0}, {0, 40}, {640, 112}), kPanelLight);
    view->claimRewardButton = claim;
    view->claimRewardButtonText = Label(*claim->GetNode(), "Text", Fill({8, 4}, {8, 4}), "领取奖励",
                                        TextStyle{32, true, TextAnchor::MiddleCenter, kInk, 0});
    panel->SetActive(false);
    return panel;
}

// A scrolling list of cards, one per achievement, copied from the hidden template.
engine::Node* MainHudAssetBuilder::BuildAchievementPanel(engine::World& world) {
    Node* panel = world.CreateUiNode("HUD_AchievementPanel");
    Node& dialog = ModalDialog(*panel, {960, 1760});
    auto* view = panel->AddComponent<AchievementPanelView>();
    view->titleText = Label(dialog, "TitleText", Span({0, 1}, {1, 1}, {32, -110}, {-128, -24}),
                            "成就", TextStyle{40, true, TextAnchor::MiddleLeft, kGold, 0});
    view->summaryText = Label(dialog, "SummaryText", Span({0, 1}, {1, 1}, {32, -170}, {-32, -112}),
                              "", TextStyle{30, false, TextAnchor::MiddleLeft, kMuted, 28});
    // Built here rather than with CloseButton, because the view needs the button itself and that
    // helper doesn't hand it back.
    auto* close =
        ButtonPanel(dialog, "closeButton", At({1, 1}, {1, 1}, {-20, -20}, {96, 96}), kPanelLight);
    Label(*close->GetNode(), "Text", Fill(), "×",
          TextStyle{48, true, TextAnchor::MiddleCenter, kInk, 0});
    view->closeButton = close;
    engine::ui::ScrollRect* scroll = ScrollList(dialog, -186.0f);
    view->scrollRect = scroll;
    view->contentRoot = scroll->content;

    // The height of 200 comes from the offsets, and ScrollList leaves child heights alone, so
    // copies of this card keep it. The width follows the list.
    Node& card = *Panel(*scroll->content, "AchievementCardTemplate",
                        Box{{0, 1}, {1, 1}, {0, -200}, {0, 0}, {0.5f, 1}}, kPanelLight)
                      ->GetNode();
    auto* cardView = card.AddComponent<AchievementCardView>();
    // The icon covers 20 to 140 from the left, so the text lines that start at 160 keep a gap of
    // 20 beside it.
    cardView->iconImage = Icon(card, "Icon", At({0, 0.5f}, {0, 0.5f}, {20, 0}, {120, 120}),
                               std::string(art::DefaultAchievementIcon));
    cardView->titleText = Label(card, "TitleText", Span({0, 1}, {1, 1}, {160, -64}, {-200, -12}),
                                "", TextStyle{32, true, TextAnchor::MiddleLeft, kInk, 28});
    cardView->progressText =
        Label(card, "ProgressText", Span({1, 1}, {1, 1}, {-196, -64}, {-20, -12}), "",
              TextStyle{28, true, TextAnchor::MiddleRight, kGold, 0});
    cardView->summaryText =
        Label(card, "SummaryText", Span({0, 1}, {1, 1}, {160, -112}, {-20, -66}), "",
              TextStyle{28, false, TextAnchor::MiddleLeft, kMuted, 0});
    cardView->rewardText = Label(card, "RewardText", Span({0, 1}, {1, 1}, {160, -156}, {-20, -114}),
                                 "", TextStyle{28, false, TextAnchor::MiddleLeft, kGold, 0});
    // The volume slider doubles as a progress bar. It is 20 high, so the gold inside its inset of
    // 4 is 12 high, and it ends 10 below the reward line.
    cardView->progressSlider =
        VolumeSlider(card, "ProgressBar", Span({0, 0}, {1, 0}, {160, 14}, {-20, 34}), 0.0f);
    // The path repeats names given in VolumeSlider. If either one changes, the lookup finds
    // nothing and the handle simply stays on show, with no error.
    if (Node* handle = card.FindPath("ProgressBar/Handle Slide Area")) {
        handle->SetActive(false);
    }
    // Progress is for reading, so the player must not be able to move it. Turning this off does
    // not let touches through by itself, which is why the track's image is changed as well.
    cardView->progressSlider->interactable = false;
    // Drags on a card scroll the list.
    cardView->progressSlider->GetNode()->GetComponent<engine::ui::Image>()->raycastTarget = false;
    view->cardTemplate = cardView;
    // Each category's key is stored beside its picture, and the same key picks the picture's path,
    // so a new category needs an icon under that name as well as an entry here.
    for (const char* category :
         {"building", "collection", "combat", "exploration", "growth", "survival"}) {
        view->categoryIcons.push_back(
            {category, Picture(art::AchievementCategoryIconPath(category))});
    }
    // The template stays a child of the list's content, hidden so that it doesn't show as a blank
    // card. Code that empties the list must spare it, or there is nothing left to copy.
    card.SetActive(false);
    panel->SetActive(false);
    return panel;
}

// The base privileges, one card each: icon, name and bonus on the left; on the right the
// unlock button, or the activated mark once it runs. The unlock level shows under the bonus
// while the base is below it.
engine::Node* MainHudAssetBuilder::BuildPrivilegePanel(engine::World& world) {
    Node* panel = world.CreateUiNode("HUD_privilegePanel");
    Node& dialog = ModalDialog(*panel, {960, 1760});
    auto* view = panel->AddComponent<PrivilegePanelView>();
    view->privilegeTitleText =
        Label(dialog, "TitleText", Span({0, 1}, {1, 1}, {32, -110}, {-128, -24}), "基地特权",
              TextStyle{40, true, TextAnchor::MiddleLeft, kGold, 0});
    view->privilegeCountText =
        Label(dialog, "CountText", Span({0, 1}, {1, 1}, {32, -170}, {-32, -112}), "",
              TextStyle{30, false, TextAnchor::MiddleLeft, kMuted, 28});
    auto* close =
        ButtonPanel(dialog, "closeButton", At({1, 1}, {1, 1}, {-20, -20}, {96, 96}), kPanelLight);
    Label(*close->GetNode(), "Text", Fill(), "×",
          TextStyle{48, true, TextAnchor::MiddleCenter, kInk, 0});
    view->closeButton = close;
    engine::ui::ScrollRect* scroll = ScrollList(dialog, -186.0f);
    view->privilegeScrollView = scroll;
    view->privilegeListContent = scroll->content;

    // White leaves the background sprite's own colours untouched; another panel colour would tint
    // both the locked and the activated picture.
    Node& card = *Panel(*scroll->content, "privilegeCardTemplate",
                        Box{{0, 1}, {1, 1}, {0, -208}, {0, 0}, {0.5f, 1}}, Color::White())
                      ->GetNode();
    auto* cardView = card.AddComponent<PrivilegeCardView>();
    auto* background = card.GetComponent<engine::ui::Image>();
    // Both pictures are kept on the card's view so that the background can be switched later, and
    // the card starts out with the locked one.
    cardView->lockedBackgroundSprite = Picture(art::PrivilegeCardLocked);
    cardView->activatedBackgroundSprite = Picture(art::PrivilegeCardActivated);
    background->sprite = cardView->lockedBackgroundSprite;
    cardView->cardBackground = background;
    cardView->privilegeIcon = Icon(card, "Icon", At({0, 0.5f}, {0, 0.5f}, {24, 0}, {128, 128}),
                                   art::PrivilegeIconPath("default"));
    // The text column starts at 176, past the icon's 24 + 128 and a gap of 24, and stops 284 short
    // of the right edge. The button begins at 260, so 24 stay free between them.
    cardView->privilegeNameText =
        Label(card, "NameText", Span({0, 1}, {1, 1}, {176, -76}, {-284, -20}), "",
              TextStyle{34, true, TextAnchor::MiddleLeft, kInk, 28});
    cardView->privilegeBonusText =
        Label(card, "BonusText", Span({0, 1}, {1, 1}, {176, -140}, {-284, -80}), "",
              TextStyle{28, false, TextAnchor::MiddleLeft, kMuted, 0});
    cardView->unlockLevelText =
        Label(card, "UnlockLevelText", Span({0, 0}, {1, 0}, {176, 16}, {-284, 64}), "",
              TextStyle{28, true, TextAnchor::MiddleLeft, kGold, 0});
    // The mark covers 244 to 172 from the right edge and the status text 164 to 28, which puts
    // both inside the button's 260 to 24. A card therefore has to show either this pair or the
    // button. The view gets the mark's node, so it can be switched on and off as a whole.
    cardView->activatedCheckmark =
        Icon(card, "Checkmark", At({1, 0.5f}, {1, 0.5f}, {-172, 0}, {72, 72}), "UI/Icons/check")
            ->GetNode();
    cardView->privilegeStatusText =
        Label(card, "StatusText", At({1, 0.5f}, {1, 0.5f}, {-28, 0}, {136, 72}), "已激活",
              TextStyle{32, true, TextAnchor::MiddleRight, kGold, 28});
    auto* activate = ButtonPanel(card, "ActivateButton",
                                 At({1, 0.5f}, {1, 0.5f}, {-24, 0}, {236, 104}), kAccent);
    cardView->activateButton = activate;
    cardView->activateButtonText = Label(*activate->GetNode(), "Text", Fill({8, 4}, {8, 4}), "解锁",
                                         TextStyle{32, true, TextAnchor::MiddleCenter, kInk, 28});
    view->privilegeCardTemplate = cardView;

    // The pictures are looked up once here and kept on the view, one field per kind of privilege.
    // The default is the same picture the template's icon starts with.
    view->defaultIcon = Picture(art::PrivilegeIconPath("default"));
    view->outputIcon = Picture(art::PrivilegeIconPath("output"));
    view->defenseIcon = Picture(art::PrivilegeIconPath("defense"));
    view->salvageIcon = Picture(art::PrivilegeIconPath("salvage"));
    view->buildSpeedIcon = Picture(art::PrivilegeIconPath("build_speed"));
    view->exploreIcon = Picture(art::PrivilegeIconPath("explore"));
    view->foodSaveIcon = Picture(art::PrivilegeIconPath("food_save"));
    view->expIcon = Picture(art::PrivilegeIconPath("exp"));
    view->hpIcon = Picture(art::PrivilegeIconPath("hp"));
    card.SetActive(false);
    panel->SetActive(false);
    return panel;
}

}  // namespace kelpmoor::ui::views

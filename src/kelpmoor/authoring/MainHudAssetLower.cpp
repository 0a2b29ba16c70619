// The HUD below the status line: the utility column on the right, and on the bottom edge the
// scene tabs, the work bar, the job card list and the row of work functions under it.
#include <array>

#include <fmt/format.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "kelpmoor/authoring/MainHudAssetParts.h"

namespace kelpmoor::ui::views::hudasset {

namespace {

constexpr std::array<const char*, 9> kNavNames = {"打捞", "捕鱼", "种植", "净水", "制造",
                                                  "医疗", "扩建", "防御", "探索"};

// The action area stands on the bottom edge and takes about 35-40 % of the height: the function
// row, three whole job cards, the work bar and the scene tabs. The scene shows above it.
constexpr float kNavBottom = 16.0f;
constexpr float kNavHeight = 120.0f;
constexpr float kCardHeight = MainHudAssetBuilder::CardHeight;
constexpr float kCardSpacing = MainHudAssetBuilder::CardSpacing;
constexpr float kCardsBottom = kNavBottom + kNavHeight + 8.0f;
constexpr float kCardsTop = kCardsBottom + 3.0f * kCardHeight + 2.0f * kCardSpacing + 6.0f;
constexpr float kWorkBarBottom = kCardsTop + 8.0f;
constexpr float kWorkBarTop = kWorkBarBottom + 72.0f;
constexpr float kTabsBottom = kWorkBarTop + 8.0f;
constexpr float kTabsTop = kTabsBottom + 96.0f;

// The utility column on the right, from below the status line to above the action area.
constexpr float kColumnTop = -568.0f;
constexpr float kColumnBottom = kTabsTop + 8.0f;
constexpr float kColumnWidth = 132.0f;

// Opaque, a shade under the panels drawn on it.
constexpr Color kGround{0.035f, 0.106f, 0.153f, 1.0f};

// Tab captions are dark: they sit on the light tab picture.
constexpr Color kTabInk{0.055f, 0.161f, 0.227f, 1.0f};
// Dark enough on the light tab (about 6:1) for a locked or unchosen scene's name to be read.
constexpr Color kTabInkMuted{0.22f, 0.27f, 0.31f, 1.0f};

struct UtilityButton {
    const char* node;
    const char* caption;
    const char* text;
    Color color;
    bool active;
    // Its picture (none for the hidden debug button) and whether it can carry a badge.
    const char* icon;
    bool badge;
};

constexpr std::array<UtilityButton, 7> kUtilityButtons = {{
    {"Nav_探索", "ExploreText", "探索", kAccent, true, "UI/Utility/explore", false},
    {"Nav_成就", "AchievementText", "成就", kPanelLight, true, "UI/Utility/achievement", true},
    {"Nav_特权", "PrivilegeText", "特权", kPanelLight, true, "UI/Utility/privilege", false},
    {"Nav_排行", "LeaderboardText", "排行", kPanelLight, true, "UI/Utility/leaderboard", false},
    {"Nav_日志", "LogText", "日志", kPanelLight, true, "UI/Utility/log", false},
    {"Nav_设置", "SettingsText", "设置", kPanelLight, true, "UI/Utility/settings", false},
    {"DamageButton", "Text", "伤害", Color{0.5f, 0.1f, 0.1f, 0.9f}, false, nullptr, false},
}};

}  // namespace

void BuildSideColumns(Node& hud) {
    // The action area's own ground: the scene's sea and its drift never show between the cards.
    // It reaches below the HUD's bottom edge, over a notched phone's gesture bar too.
    auto* ground =
        Panel(hud, "ActionGround", Span({0, 0}, {1, 0}, {0, -240}, {0, kTabsTop + 8}), kGround);
    Panel(*ground->GetNode(), "Edge", Span({0, 1}, {1, 1}, {0, -4}, {0, 0}), kPanelLight);

    // The nine work functions share one row along the bottom edge, each a finger wide even on
    // the narrowest screen (a 9:21 phone leaves 1034 units: 114 per item).
    Node* nav = Ui(hud, "LeftNavigation",
                   Span({0, 0}, {1, 0}, {16, kNavBottom}, {-16, kNavBottom + kNavHeight}));
    auto* group = nav->AddComponent<engine::ui::ToggleGroup>();
    group->allowSwitchOff = false;
    const float n = static_cast<float>(kNavNames.size());
    for (size_t i = 0; i < kNavNames.size(); ++i) {
        const float left = static_cast<float>(i) / n;
        const float right = static_cast<float>(i + 1) / n;
        auto* item = Panel(*nav, std::string("Nav_") + kNavNames[i],
                           Span({left, 0}, {right, 1}, {3, 0}, {-3, 0}), Color::White(), true);
        // The face used most often is the normal one, the other one marks the selection.
        item->sprite =
            MainHudAssetBuilder::Picture(i == 0 ? "UI/Nav/nav_selected" : "UI/Nav/nav_normal");
        Node& node = *item->GetNode();
        auto* toggle = node.AddComponent<engine::ui::Toggle>();
        toggle->transition = engine::ui::Transition::None;
        toggle->toggleTransition = engine::ui::ToggleTransition::None;
        toggle->targetGraphic = item;
        toggle->SetIsOnWithoutNotify(i == 0);
        toggle->SetGroup(group);
        Icon(node, "Icon", Span({0, 0.4f}, {1, 1}, {10, 0}, {-10, -8}),
             std::string("WorkIcons/") + kNavNames[i]);
        Label(node, "Label", Span({0, 0}, {1, 0.4f}, {0, 2}, {0, 4}), kNavNames[i],
              TextStyle{28, true, TextAnchor::MiddleCenter, kInk, 0});
    }

    // Six buttons share the column's height (a 9:16 phone leaves 679 units: 113 per button).
    Node* special =
        Ui(hud, "specialBottom",
           Span({1, 0}, {1, 1}, {-16 - kColumnWidth, kColumnBottom}, {-16, kColumnTop}));
    constexpr float kSlots = 6.0f;
    float slot = 0.0f;
    for (const UtilityButton& b : kUtilityButtons) {
        const float top = 1.0f - slot / kSlots;
        const float bottom = 1.0f - (slot + 1.0f) / kSlots;
        auto* button =
            ButtonPanel(*special, b.node, Span({0, bottom}, {1, top}, {0, 3}, {0, -3}), b.color);
        Node& node = *button->GetNode();
        // Picture over caption, as in the row of work functions.
        if (b.icon) {
            Icon(node, "Icon", Span({0, 0.4f}, {1, 1}, {10, 0}, {-10, -6}), b.icon);
            Label(node, b.caption, Span({0, 0}, {1, 0.4f}, {0, 2}, {0, 6}), b.text,
                  TextStyle{28, true, TextAnchor::MiddleCenter, kInk, 0});
        } else {
            Label(node, b.caption, Fill({4, 4}, {4, 4}), b.text,
                  TextStyle{30, true, TextAnchor::MiddleCenter, kInk, 0});
        }
        if (b.badge) {
            Icon(node, "Badge", At({1, 1}, {1, 1}, {-2, -2}, {40, 40}), "UI/Icons/alert")
                ->GetNode()
                ->SetActive(false);
        }
        node.SetActive(b.active);
        if (b.active && slot + 1.0f < kSlots) {
            slot += 1.0f;
        }
    }
}

void BuildBottomArea(Node& hud) {
    // The job cards: a clipped vertical list; the presenter copies the hidden template card.
    Node* cards =
        Ui(hud, "BottomCards", Span({0, 0}, {1, 0}, {16, kCardsBottom}, {-16, kCardsTop}));
    auto* viewportImage = TouchArea(*cards, "Viewport", Fill());
    Node* viewport = viewportImage->GetNode();
    viewport->AddComponent<engine::ui::RectClip>();
    Node* content = Ui(*viewport, "Content", Box{{0, 1}, {1, 1}, {0, -200}, {0, 0}, {0.5f, 1}});
    auto* list = content->AddComponent<engine::ui::VerticalLayoutGroup>();
    list->spacing = kCardSpacing;
    list->childControlHeight = false;
    list->childForceExpandHeight = false;
    content->AddComponent<engine::ui::ContentSizeFitter>()->verticalFit =
        engine::ui::FitMode::PreferredSize;
    auto* scroll = cards->AddComponent<engine::ui::ScrollRect>();
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->horizontal = false;
    scroll->movementType = engine::ui::MovementType::Elastic;
    scroll->scrollSensitivity = 36.0f;

    // One fixed size that fits the narrowest list (a 9:21 phone); wider lists centre it.
    auto* card = ButtonPanel(*content, "Card_0",
                             At({0.5f, 1}, {0.5f, 1}, {0, 0}, {1000, kCardHeight}), kPanelLight);
    Node& cardNode = *card->GetNode();
    // Drawn untinted: the presenter puts the job's own picture here, this one is the fallback.
    auto* art =
        Icon(cardNode, "Art", Span({0, 0}, {0, 1}, {12, 12}, {178, -12}), "gongzuotupian/salvage");
    Node& artNode = *art->GetNode();
    // The hints and the lock text sit in one row right of the picture, under the job's name.
    const Box hintRow = Span({1, 1}, {1, 1}, {16, -86}, {806, -48});
    Label(artNode, "ArtHint", hintRow, "", TextStyle{28, true, TextAnchor::MiddleLeft, kInk, 0});
    Label(artNode, "ArtHintLeft", Span({1, 1}, {1, 1}, {16, -86}, {406, -48}), "",
          TextStyle{28, false, TextAnchor::MiddleLeft, kMuted, 0});
    Label(artNode, "ArtHintRight", Span({1, 1}, {1, 1}, {416, -86}, {806, -48}), "",
          TextStyle{28, true, TextAnchor::MiddleLeft, kGold, 0});
    Label(artNode, "lock", hintRow, "", TextStyle{28, true, TextAnchor::MiddleLeft, kAccentInk, 0});
    Label(cardNode, "Header", Span({0, 1}, {1, 1}, {194, -58}, {-168, -8}), "",
          TextStyle{32, true, TextAnchor::MiddleLeft, kInk, 28});
    Label(cardNode, "timer", Span({1, 1}, {1, 1}, {-160, -58}, {-16, -8}), "",
          TextStyle{28, true, TextAnchor::MiddleRight, kGold, 0});
    Label(cardNode, "Footer", Span({0, 0}, {1, 0}, {194, 34}, {-16, 70}), "",
          TextStyle{28, false, TextAnchor::MiddleLeft, kMuted, 0});
    FillBar(cardNode, "ProgressBar", Span({0, 0}, {1, 0}, {194, 12}, {-16, 28}), kGold, 0.0f);
    cardNode.SetActive(false);

    // The running job: icon, name, time left and its bar.
    auto* work = Panel(hud, "workBar",
                       Span({0, 0}, {1, 0}, {16, kWorkBarBottom}, {-16, kWorkBarTop}), kPanel);
    Node& workNode = *work->GetNode();
    Icon(workNode, "workIcon", At({0, 0.5f}, {0, 0.5f}, {12, 2}, {52, 52}), "WorkIcons/打捞");
    Label(workNode, "workLabel", Span({0, 0}, {0.6f, 1}, {76, 20}, {0, -2}), "",
          TextStyle{28, true, TextAnchor::MiddleLeft, kInk, 0});
    Label(workNode, "workText", Span({0.6f, 0}, {1, 1}, {0, 20}, {-16, -2}), "",
          TextStyle{28, true, TextAnchor::MiddleRight, kGold, 0});
    auto* workFill =
        FillBar(workNode, "workProgressBar", Span({0, 0}, {1, 0}, {76, 8}, {-16, 20}), kGold, 0.0f);
    Panel(*workFill->GetNode()->Parent(), "Shine",
          Box{{0, 0}, {0, 1}, {0, 0}, {24, 0}, {0.5f, 0.5f}}, Color{1, 1, 1, 0.35f});
    workNode.SetActive(false);

    // One tab per scene of the chosen function (at most three).
    Node* tabs = Ui(hud, "SceneTabs", Span({0, 0}, {1, 0}, {16, kTabsBottom}, {-16, kTabsTop}));
    for (int i = 0; i < 3; ++i) {
        const float from = static_cast<float>(i) / 3.0f;
        const float to = static_cast<float>(i + 1) / 3.0f;
        auto* tab = Panel(*tabs, fmt::format("SceneTab_{}", i),
                          Span({from, 0}, {to, 1}, {4, 0}, {-4, 0}), Color::White(), true);
        tab->sprite = MainHudAssetBuilder::Picture("UI/Tabs/tab_normal");
        Node& tabNode = *tab->GetNode();
        // The chosen tab's caption is gold, the others' muted.
        Label(tabNode, "LabelSelected", Fill({8, 4}, {44, 4}), "",
              TextStyle{30, true, TextAnchor::MiddleCenter, kTabInk, 28});
        Label(tabNode, "Label", Fill({8, 4}, {44, 4}), "",
              TextStyle{28, false, TextAnchor::MiddleCenter, kTabInkMuted, 0});
        Icon(tabNode, "lockIcon", At({1, 0.5f}, {1, 0.5f}, {-8, 0}, {36, 36}), "UI/Icons/lock")
            ->GetNode()
            ->SetActive(false);
    }
    tabs->SetActive(false);

    // The progress of every running job, shown by the progress panel when jobs run.
    auto* progress =
        Panel(hud, "ProgressPanel", Span({0, 1}, {1, 1}, {176, -776}, {-176, -648}), kPanel);
    Node& progressNode = *progress->GetNode();
    Label(progressNode, "Text", Span({0, 1}, {1, 1}, {16, -44}, {-16, -6}), "进行中",
          TextStyle{28, true, TextAnchor::MiddleLeft, kGold, 0});
    Node* entries = Ui(progressNode, "Entries", Span({0, 0}, {1, 1}, {16, 8}, {-16, -48}));
    auto* rows = entries->AddComponent<engine::ui::VerticalLayoutGroup>();
    rows->spacing = 6.0f;
    rows->childForceExpandHeight = false;
    progressNode.SetActive(false);
}

}  // namespace kelpmoor::ui::views::hudasset

// The two dialogs of the prototype HUD. Both start hidden; the exact label offsets inside them
// are cosmetic.
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "kelpmoor/ui/views/MainHudPrototypeBuilder.h"
#include "kelpmoor/ui/views/MainHudPrototypeLabels.h"

namespace kelpmoor::ui::views {

using build::Anchored;
using build::Offset;
using engine::Color;
using engine::Node;
using engine::ui::TextAnchor;
using prototype::AtAnchor;
using prototype::Bytes;
using prototype::Decor;
using prototype::Label;
using prototype::Panel;

namespace {
// The four tints below are shared by both dialogs, while colours used by a single widget are
// written where it is built.
constexpr Color kWhite = Color::White();
// About 72 percent opaque. It is stretched over the whole HUD as the root of each dialog, so the
// HUD still shows through, and because Panel() makes that root a touch target, taps beside the
// dialog stop there.
constexpr Color kDimmer{0.016f, 0.035f, 0.071f, 0.722f};
constexpr Color kMuted{0.72f, 0.8f, 0.86f, 1.0f};
constexpr Color kGold{0.941f, 0.788f, 0.443f, 1.0f};

// Panel() leaves raycastTarget on, which the button needs in order to be hit. The background image
// doubles as the graphic the button tints. The image is returned rather than the button, so
// callers reach the node through it to add a caption or hide it.
engine::ui::Image* Button(Node& parent, const std::string& name, const build::Placement& placement,
                          Color color) {
    auto* image = Panel(parent, name, placement, color, true);
    image->GetNode()->AddComponent<engine::ui::Button>()->targetGraphic = image;
    return image;
}
}  // namespace

// The root covers the HUD and the dialog sits centred on it. Everything is laid out first and
// hidden at the end. The node names are what the presenter searches for, so renaming one cuts its
// link even though this still builds.
void MainHudPrototypeBuilder::BuildAchievementPanel(Node& hud) {
    auto* panel = Panel(hud, "AchievementPanel", build::Stretched(), kDimmer);
    Node& root = *panel->GetNode();
    auto* dialog =
        Panel(root, "Dialog", build::Centered({760, 1460}), Bytes(16, 34, 52, 248), true);
    Node& d = *dialog->GetNode();
    // Offsets count from the anchor with y pointing up, so negative y moves down from the top
    // edge. With pivot {0, 1}, position {36, -28} and size 80, AtAnchor gives corners {36, -108}
    // and {116, -28}.
    Label(d, "HeaderIconText", AtAnchor({0, 1}, {0, 1}, {36, -28}, {80, 80}), "🏆", 48, false,
          TextAnchor::MiddleCenter, kWhite, uiFont);
    Label(d, "AchievementTitleText", AtAnchor({0.5f, 1}, {0.5f, 1}, {0, -30}, {400, 70}), "成就",
          44, true, TextAnchor::MiddleCenter, kWhite, uiFont);
    Label(d, "AchievementSummaryText", AtAnchor({0.5f, 1}, {0.5f, 1}, {0, -100}, {400, 40}),
          "0/0 已解锁", 24, false, TextAnchor::MiddleCenter, kMuted, uiFont);
    Decor(d, "HeaderDivider", Offset({0, 1}, {1, 1}, {32, -156}, {-32, -152}),
          Bytes(64, 139, 206, 140));
    // The pivot is the top right corner, so the button spans 20 to 92 units in from the right edge
    // and from the top.
    auto* close =
        Button(d, "CloseButton", AtAnchor({1, 1}, {1, 1}, {-20, -20}, {72, 72}), Bytes(46, 70, 94));
    Label(*close->GetNode(), "CloseText", build::Stretched(), "×", 44, true,
          TextAnchor::MiddleCenter, kWhite, uiFont);

    // The viewport starts 172 below the top, 16 under the divider, and keeps 24 at the other
    // edges, which leaves 712 by 1264 units.
    auto* list = Decor(d, "ListContent", Offset({0, 0}, {1, 1}, {24, 24}, {-24, -172}),
                       Color(0, 0, 0, 0.18f));
    Node& listNode = *list->GetNode();
    // Decor() switched touches off. They are needed here so that a drag starting between two rows
    // still reaches the scroll rectangle.
    list->raycastTarget = true;
    listNode.AddComponent<engine::ui::RectClip>();
    Node* content =
        build::CreateUiNode(listNode, "Content", Offset({0, 1}, {1, 1}, {0, -1200}, {0, 0}));
    // With the pivot on the top edge, a later change of height extends the list downwards and
    // leaves the first row in place.
    content->SetPivot({0.5f, 1.0f});
    auto* scroll = listNode.AddComponent<engine::ui::ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    scroll->vertical = true;
    // Clamped stops the list dead at its ends instead of letting it spring past them.
    scroll->movementType = engine::ui::MovementType::Clamped;
    scroll->scrollSensitivity = 24.0f;

    // A sample row to be copied, 116 units high (8 to 124 below the top of the content) and inset
    // 8 at each side.
    auto* item = Decor(*content, "ItemTemplate", Offset({0, 1}, {1, 1}, {8, -124}, {-8, -8}),
                       Bytes(28, 52, 76, 235), true);
    Node& it = *item->GetNode();
    Label(it, "IconText", AtAnchor({0, 0.5f}, {0, 0.5f}, {16, 0}, {72, 72}), "🏝", 40, false,
          TextAnchor::MiddleCenter, kWhite, uiFont);
    // The text columns start at 100 because the icon ends at 16 + 72 = 88. They stop 60 short of
    // the right edge because the checkmark takes the strip from 54 to 14.
    Label(it, "TitleText", Offset({0, 0.62f}, {0.7f, 1}, {100, 0}, {0, -8}), "成就名称", 26, true,
          TextAnchor::MiddleLeft, kWhite, uiFont);
    Label(it, "ProgressText", Offset({0.7f, 0.62f}, {1, 1}, {0, 0}, {-60, -8}), "12/100", 20, false,
          TextAnchor::MiddleRight, kMuted, uiFont);
    Label(it, "DescriptionText", Offset({0, 0.36f}, {1, 0.62f}, {100, 0}, {-60, 0}), "成就描述", 20,
          false, TextAnchor::MiddleLeft, kMuted, uiFont);
    // The lower edge is 0.14 * 116, about 16.2 units up, just above the progress bar, whose top is
    // at 16. A lower row height would make the two overlap.
    Label(it, "RewardText", Offset({0, 0.14f}, {1, 0.36f}, {100, 0}, {-60, 0}), "奖励: 永久 HP +10",
          18, false, TextAnchor::MiddleLeft, kGold, uiFont);
    auto* bar =
        Decor(it, "ProgressBar", Offset({0, 0}, {1, 0}, {100, 8}, {-60, 16}), Bytes(12, 24, 36));
    auto* fill = Decor(*bar->GetNode(), "Fill", build::Stretched(), kGold);
    // The fill covers the whole bar and is cut by fillAmount, so progress changes without touching
    // the rectangle. 0.12 matches the sample text 12/100.
    fill->type = engine::ui::ImageType::Filled;
    fill->fillAmount = 0.12f;
    Label(it, "CheckmarkText", AtAnchor({1, 0.5f}, {1, 0.5f}, {-14, 0}, {40, 40}), "✓", 32, true,
          TextAnchor::MiddleCenter, Bytes(120, 220, 140), uiFont);
    // The row has its own inactive flag, so it stays hidden when the panel root is shown later.
    it.SetActive(false);
    root.SetActive(false);
}

// The sample content is a victory, with its single confirm button showing. The defeat pair is
// built as well but starts hidden.
void MainHudPrototypeBuilder::BuildPiratePanel(Node& hud) {
    auto* panel = Panel(hud, "PiratePanel", build::Stretched(), kDimmer);
    Node& root = *panel->GetNode();
    auto* dialog = Panel(root, "Dialog", build::Centered({580, 448}), Bytes(22, 52, 40, 250), true);
    Node& d = *dialog->GetNode();
    Label(d, "ResultIconText", AtAnchor({0.5f, 1}, {0.5f, 1}, {-120, -14}, {60, 60}), "⚔", 40,
          false, TextAnchor::MiddleCenter, kWhite, uiFont);
    Label(d, "TitleText", AtAnchor({0.5f, 1}, {0.5f, 1}, {20, -14}, {240, 60}), "胜利！", 36, true,
          TextAnchor::MiddleCenter, kGold, uiFont);
    Decor(d, "DividerTop", Offset({0, 1}, {1, 1}, {28, -82}, {-28, -80}), Color(1, 1, 1, 0.25f));
    Label(d, "SummaryText", Offset({0, 1}, {1, 1}, {28, -150}, {-28, -90}),
          "成功击退海盗！避难所安然无恙，缴获了战利品！", 20, false, TextAnchor::MiddleCenter,
          kWhite, uiFont);
    // Defense and pirates share one line, each label taking half the width and aligned to its
    // outer edge.
    Label(d, "DefenseLabelText", Offset({0, 1}, {0.5f, 1}, {28, -190}, {0, -156}),
          "🛡 防御 123", 20, true, TextAnchor::MiddleLeft, Bytes(120, 180, 240), uiFont);
    Label(d, "PirateLabelText", Offset({0.5f, 1}, {1, 1}, {0, -190}, {-28, -156}), "☠ 海盗 50", 20,
          true, TextAnchor::MiddleRight, Bytes(236, 110, 96), uiFont);
    auto* battle =
        Decor(d, "BattleBar", Offset({0, 1}, {1, 1}, {28, -222}, {-28, -198}), Bytes(12, 24, 20));
    // Here the split is made by anchors, not by a fill amount. Both fills meet at 0.7, so moving
    // the split means changing the right anchor of this one and the left anchor of the next
    // together, or a gap or overlap appears.
    Decor(*battle->GetNode(), "DefenseFill", Anchored({0, 0}, {0.7f, 1}), Bytes(64, 139, 226));
    Decor(*battle->GetNode(), "PirateFill", Anchored({0.7f, 0}, {1, 1}), Bytes(206, 64, 52));
    Decor(d, "DividerBottom", Offset({0, 1}, {1, 1}, {28, -240}, {-28, -238}),
          Color(1, 1, 1, 0.25f));
    Label(d, "RewardHeaderText", Offset({0, 1}, {1, 1}, {28, -280}, {-28, -248}), "战利品：", 20,
          true, TextAnchor::MiddleLeft, kWhite, uiFont);
    Label(d, "RewardOrLossText", Offset({0, 1}, {1, 1}, {28, -330}, {-28, -284}),
          "零件 +10   金属 +8   绳索 +5   ★经验 +30", 20, false, TextAnchor::MiddleLeft, kGold,
          uiFont);

    // The buttons stand 24 above the bottom edge and are 220 wide. At x -120 and 120 the pair
    // spans -230 to -10 and 10 to 230. The one at 0 spans -110 to 110 and would cover parts of
    // both, so it must not be shown together with them.
    const auto makeButton = [&](const char* name, const char* textName, const char* text,
                                Color color, float x, bool visible) {
        auto* button = Button(d, name, AtAnchor({0.5f, 0}, {0.5f, 0}, {x, 24}, {220, 72}), color);
        Label(*button->GetNode(), textName, build::Stretched(), text, 26, true,
              TextAnchor::MiddleCenter, kWhite, uiFont);
        // Hiding the button's node hides the caption too, since the caption is its child.
        button->GetNode()->SetActive(visible);
    };
    makeButton("AdReverseButton", "AdReverseButtonText", "观看广告逆转", Bytes(222, 132, 52), -120,
               false);
    makeButton("FailConfirmButton", "FailConfirmButtonText", "确认", Bytes(74, 78, 98), 120, false);
    makeButton("ConfirmButton", "ConfirmButtonText", "确认", Bytes(64, 139, 206), 0, true);
    root.SetActive(false);
}

}  // namespace kelpmoor::ui::views

// The small HUD prefabs the presenter copies in: the gain popup, the tip popup, the
// achievement toast and the resource shortage dialog.
#include "engine/ui/CanvasGroup.h"
#include "kelpmoor/authoring/MainHudAssetParts.h"
#include "kelpmoor/ui/views/AchievementUnlockToastView.h"
#include "kelpmoor/ui/views/ResourceShortagePanelView.h"
#include "kelpmoor/ui/views/TipPopupView.h"

namespace kelpmoor::ui::views {

using namespace hudasset;

// Returns a bare node with no view component on it, unlike the other three prefabs here. The
// CanvasGroup on the root takes the whole popup out of input at once.
engine::Node* MainHudAssetBuilder::BuildGainPopup(engine::World& world) {
    Node* popup = world.CreateUiNode("HUD_ResourceGainPopup");
    engine::RectLayout layout;
    // The two offsets lie evenly around zero, 180 apart across and GainPopupHeight apart up and
    // down, so a new height resizes the popup without shifting its centre.
    layout.offsetMin = {-90, -0.5f * GainPopupHeight};
    layout.offsetMax = {90, 0.5f * GainPopupHeight};
    popup->SetLayout(layout);
    auto* group = popup->AddComponent<engine::ui::CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
    Icon(*popup, "ResourceIcon", At({0, 0.5f}, {0, 0.5f}, {0, 0}, {56, 56}),
         "Icons/Resources/res_wood")
        ->raycastTarget = false;
    // The text starts 62 from the left, which leaves 6 clear of the 56 wide icon. Widen the icon
    // and this inset has to grow with it.
    auto* amount = Label(*popup, "AmountText", Span({0, 0}, {1, 1}, {62, 0}, {0, 0}), "+0",
                         TextStyle{36, true, TextAnchor::MiddleLeft, kGold, 0});
    // Only 118 of the popup's 180 units are left for the number, so a long amount runs on to the
    // right instead of wrapping onto a second line.
    amount->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    return popup;
}

engine::Node* MainHudAssetBuilder::BuildTipPopup(engine::World& world) {
    Node* tip = world.CreateUiNode("HUD_TipPopup");
    tip->Stretch();
    auto* group = tip->AddComponent<engine::ui::CanvasGroup>();
    // The node stays active and is hidden by alpha alone, so showing the tip means raising the
    // alpha of this group.
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    group->interactable = false;
    auto* view = tip->AddComponent<TipPopupView>();
    // Just over the action area, where the player's eyes are, clear of the pirate chip, the
    // top bar and the job cards.
    auto* box =
        Panel(*tip, TipPopupView::PopupRootName, At({0.5f, 0}, {0.5f, 0}, {0, 884}, {720, 104}),
              Color{0.031f, 0.078f, 0.110f, 0.92f});
    // popupRoot is the 720 by 104 box, while the group sits on the stretched root above it, so one
    // alpha fades the box and its text together.
    view->popupRoot = box->GetNode();
    view->canvasGroup = group;
    view->messageText = Label(*box->GetNode(), "MessageText", Fill({24, 8}, {24, 8}), "",
                              TextStyle{30, true, TextAnchor::MiddleCenter, kInk, 28});
    return tip;
}

engine::Node* MainHudAssetBuilder::BuildAchievementToast(engine::World& world) {
    Node* toast = world.CreateUiNode("HUD_AchievementToast");
    toast->Stretch();
    auto* group = toast->AddComponent<engine::ui::CanvasGroup>();
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    group->interactable = false;
    auto* view = toast->AddComponent<AchievementUnlockToastView>();
    // Anchor and pivot are both top centre, so the banner's top edge lies 724 below the top of the
    // screen-wide root and its bottom edge 864 below.
    auto* banner = Panel(*toast, "ToastRoot", At({0.5f, 1}, {0.5f, 1}, {0, -724}, {720, 140}),
                         Color{0.090f, 0.196f, 0.239f, 0.95f});
    Node& node = *banner->GetNode();
    Icon(node, "ToastIcon", At({0, 0.5f}, {0, 0.5f}, {20, 0}, {88, 88}),
         "Icons/Achievements/ach_default");
    view->toastRoot = &node;
    view->canvasGroup = group;
    // Title and detail meet at 52% of the banner's height, so their boxes cannot overlap. Both
    // start at 128, which leaves 20 after the icon that ends at 20 + 88 = 108.
    view->titleText = Label(node, "TitleText", Span({0, 0.52f}, {1, 1}, {128, 0}, {-20, -10}),
                            AchievementUnlockToastView::Title,
                            TextStyle{28, true, TextAnchor::MiddleLeft, kGold, 0});
    view->detailText = Label(node, "DetailText", Span({0, 0}, {1, 0.52f}, {128, 10}, {-20, 0}), "",
                             TextStyle{28, false, TextAnchor::MiddleLeft, kInk, 0});
    return toast;
}

// The group keeps its default settings here, whereas the tip and the toast get alpha 0 and no
// input: this dialog has buttons that must be pressed.
engine::Node* MainHudAssetBuilder::BuildShortagePanel(engine::World& world) {
    Node* panel = world.CreateUiNode("HUD_ResourceShortagePanel");
    panel->Stretch();
    auto* dimmer = panel->AddComponent<engine::ui::Image>();
    dimmer->color = Color{0.016f, 0.035f, 0.071f, 0.72f};
    auto* group = panel->AddComponent<engine::ui::CanvasGroup>();
    auto* view = panel->AddComponent<ResourceShortagePanelView>();
    auto* dialog = Panel(*panel, "Dialog", At({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 560}),
                         Color{0.071f, 0.125f, 0.192f, 0.97f}, true);
    Node& box = *dialog->GetNode();
    view->canvasGroup = group;
    // Title and message hang from the dialog's top edge, the title from 30 to 110 below it and the
    // message from 120 to 220.
    view->titleText = Label(box, "TitleText", Span({0, 1}, {1, 1}, {32, -110}, {-32, -30}),
                            ResourceShortagePanelView::TitleCaption,
                            TextStyle{40, true, TextAnchor::MiddleCenter, kGold, 0});
    view->messageText = Label(box, "MessageText", Span({0, 1}, {1, 1}, {40, -220}, {-40, -120}),
                              ResourceShortagePanelView::MessageCaption,
                              TextStyle{30, false, TextAnchor::MiddleCenter, kInk, 28});
    // Both buttons are measured from the bottom edge: cancel covers 36 to 136 and fill 152 to 264,
    // a gap of 16. In the 560 high dialog that leaves 76 between the fill button and the message.
    auto* fill =
        ButtonPanel(box, "FillButton", At({0.5f, 0}, {0.5f, 0}, {0, 152}, {600, 112}), kAccent);
    view->fillButton = fill;
    view->fillButtonText = Label(*fill->GetNode(), "Text", Fill({8, 4}, {8, 4}),
                                 ResourceShortagePanelView::FillCaption,
                                 TextStyle{32, true, TextAnchor::MiddleCenter, kInk, 28});
    auto* cancel = ButtonPanel(box, "CancelButton", At({0.5f, 0}, {0.5f, 0}, {0, 36}, {600, 100}),
                               kPanelLight);
    // The view only receives pointers to the buttons; no click handler is attached while the
    // prefab is built.
    view->cancelButton = cancel;
    view->cancelButtonText = Label(*cancel->GetNode(), "Text", Fill({8, 4}, {8, 4}),
                                   ResourceShortagePanelView::CancelCaption,
                                   TextStyle{30, true, TextAnchor::MiddleCenter, kInk, 0});
    return panel;
}

}  // namespace kelpmoor::ui::views

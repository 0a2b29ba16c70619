// The event panel prefab: a dialog over a dimmed screen with the event's title, its story and
// a list of option cards; each card carries a strip of effect chips. The view copies the card
// and chip templates per option and effect.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "kelpmoor/authoring/MainHudAssetParts.h"
#include "kelpmoor/ui/views/ArtPaths.h"
#include "kelpmoor/ui/views/EventPanelView.h"

namespace kelpmoor::ui::views {

using namespace hudasset;

namespace {

// A card is filled from both ends: title and description hang from the top and end 140 below it,
// 232 - 140 = 92 above the bottom, while the effect strip reaches up to 84. That leaves eight
// units; a lower card makes them overlap.
constexpr float kCardHeight = 232.0f;
constexpr float kChipWidth = 132.0f;
constexpr float kChipHeight = 56.0f;

// Sets children side by side at their preferred widths and fits the node to the sum. OptionCard
// nests it, one outer row around a reward row and a penalty row: two rewards give 2 * 132 + 8 =
// 272, one penalty 132, and the outer row 272 + 20 + 132 = 424.
engine::ui::HorizontalLayoutGroup* Row(Node& node, float spacing) {
    auto* row = node.AddComponent<engine::ui::HorizontalLayoutGroup>();
    row->spacing = spacing;
    row->childAlignment = TextAnchor::MiddleCenter;
    // Sized by what the children prefer: a row's own fitter runs only after its parent placed it.
    row->childControlWidth = true;
    row->childControlHeight = false;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    node.AddComponent<engine::ui::ContentSizeFitter>()->horizontalFit =
        engine::ui::FitMode::PreferredSize;
    return row;
}

EventEffectItemView* Chip(Node& row, const std::string& name, Color ink) {
    Node* chip = Ui(row, name, At({0, 0.5f}, {0, 0.5f}, {0, 0}, {kChipWidth, kChipHeight}));
    // The row controls its children's widths, so the box's 132 alone would not hold; the chip has
    // to state it as its preferred width too.
    auto* element = chip->AddComponent<engine::ui::LayoutElement>();
    element->preferredWidth = kChipWidth;
    element->preferredHeight = kChipHeight;
    Panel(*chip, "ChipBack", Fill(), kTrack);
    auto* view = chip->AddComponent<EventEffectItemView>();
    view->resourceIcon = Icon(*chip, "resourceIcon", At({0, 0.5f}, {0, 0.5f}, {6, 0}, {44, 44}),
                              "Icons/Resources/res_wood");
    view->resourceAmountText =
        Label(*chip, "resourceAmountText", Span({0, 0}, {1, 1}, {52, 0}, {-4, 0}), "+0",
              TextStyle{30, true, TextAnchor::MiddleCenter, ink, 28});
    // The text box runs from 52 to 132 - 4 = 128, which is 76 units. A wider amount runs past the
    // edges on one line instead of breaking into a second.
    view->resourceAmountText->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    chip->SetActive(false);
    return view;
}

EventOptionView* OptionCard(Node& list) {
    auto* back =
        ButtonPanel(list, "eventOptionTemplate",
                    Box{{0, 1}, {1, 1}, {0, -kCardHeight}, {0, 0}, {0.5f, 1}}, kPanelLight);
    Node& card = *back->GetNode();
    auto* element = card.AddComponent<engine::ui::LayoutElement>();
    element->preferredHeight = kCardHeight;
    auto* view = card.AddComponent<EventOptionView>();
    view->optionButton = back;
    auto* best = Panel(card, "bestOptionIcon", At({1, 1}, {1, 1}, {-12, -12}, {96, 44}), kGold);
    Label(*best->GetNode(), "Text", Fill(), "推荐",
          TextStyle{28, true, TextAnchor::MiddleCenter, Color::FromBytes(40, 28, 8, 255), 0});
    view->bestOptionIcon = best;
    // The badge covers 12 + 96 = 108 units from the right edge, so the title stops at 116. The
    // left side has the same inset to keep the title centred on the card.
    view->optionTitleText =
        Label(card, "optionTitleText", Span({0, 1}, {1, 1}, {116, -70}, {-116, -12}), "",
              TextStyle{36, true, TextAnchor::MiddleCenter, kInk, 28});
    view->optionDescriptionText =
        Label(card, "optionDescriptionText", Span({0, 1}, {1, 1}, {24, -140}, {-24, -72}), "",
              TextStyle{28, false, TextAnchor::MiddleCenter, kMuted, 0});

    auto* area = TouchArea(card, "effectPreviewArea", Span({0, 0}, {1, 0}, {16, 12}, {-16, 84}));
    Node& areaNode = *area->GetNode();
    areaNode.AddComponent<engine::ui::RectClip>();
    // Starts without width on the middle of the strip; the row's fitter then widens it evenly to
    // both sides, so 424 units of chips reach 212 each way.
    Node* content = Ui(areaNode, "effectPreviewContent",
                       Box{{0.5f, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}});
    Row(*content, 20.0f);
    auto* scroll = areaNode.AddComponent<engine::ui::ScrollRect>();
    scroll->content = content;
    scroll->viewport = &areaNode;
    // With both directions off the strip does not drag as built; chips beyond its width are cut by
    // the clip.
    scroll->horizontal = false;
    scroll->vertical = false;
    scroll->movementType = engine::ui::MovementType::Clamped;
    view->effectPreviewArea = scroll;
    view->effectPreviewContent = content;
    Node* rewards =
        Ui(*content, "rewardPreviewContent", At({0, 0.5f}, {0, 0.5f}, {0, 0}, {0, kChipHeight}));
    Row(*rewards, 8.0f);
    Node* penalties =
        Ui(*content, "penaltyPreviewContent", At({0, 0.5f}, {0, 0.5f}, {0, 0}, {0, kChipHeight}));
    Row(*penalties, 8.0f);
    view->rewardPreviewContent = rewards;
    view->penaltyPreviewContent = penalties;
    view->rewardItemTemplate = Chip(*rewards, "rewardItemTemplate", Color{0.35f, 0.85f, 1, 1});
    view->penaltyItemTemplate =
        Chip(*penalties, "penaltyItemTemplate", Color{0.95f, 0.35f, 0.35f, 1});
    // The HP chip shows the template's own icon.
    view->penaltyItemTemplate->resourceIcon->sprite = MainHudAssetBuilder::Picture("UI/Icons/hp");
    // Switched off once it is filled in, so the blank template does not show in the list.
    card.SetActive(false);
    return view;
}

}  // namespace

engine::Node* MainHudAssetBuilder::BuildEventPanel(engine::World& world) {
    Node* panel = world.CreateUiNode("HUD_enevtPanel");
    panel->Stretch();
    auto* dimmer = panel->AddComponent<engine::ui::Image>();
    dimmer->color = Color{0.016f, 0.035f, 0.071f, 0.72f};
    dimmer->raycastTarget = true;
    panel->AddComponent<engine::ui::CanvasGroup>();
    auto* view = panel->AddComponent<EventPanelView>();

    // Hangs from its top edge, so fitting its height to the cards shrinks it from below.
    auto* background =
        Panel(*panel, "panelBackground", At({0.5f, 0.5f}, {0.5f, 1}, {0, 640}, {960, 1280}),
              Color{0.071f, 0.125f, 0.192f, 0.97f}, true);
    Node& box = *background->GetNode();
    // The top edge stands 640 above the screen's middle, so at the authored height of 1280 the box
    // is centred. Fitted to 900, its bottom would rise from -640 to -260 while the title stays
    // where it is.
    view->panelBackground = &box;
    view->eventTitleIcon =
        Icon(box, "eventTitleIcon", At({0, 1}, {0, 1}, {28, -24}, {104, 104}), "");
    // The icon starts out blank; the title picture goes into the view's eventTitleSprite instead.
    view->eventTitleIcon->sprite = nullptr;
    view->eventTitleSprite = MainHudAssetBuilder::Picture(art::PlasticIslandEventTitle);
    view->eventTitleText =
        Label(box, "eventTitleText", Span({0, 1}, {1, 1}, {140, -128}, {-140, -24}), "",
              TextStyle{44, true, TextAnchor::MiddleCenter, kGold, 0});
    view->eventDescriptionText =
        Label(box, "eventDescriptionText", Span({0, 1}, {1, 1}, {48, -330}, {-48, -140}), "",
              TextStyle{30, false, TextAnchor::MiddleCenter, kInk, 28});

    // Both vertical anchors lie on the box's top edge, so the area keeps its 1256 - 350 = 906
    // units when the box changes height; code that shortens the box has to resize this as well.
    // Three cards need 3 * 232 + 2 * 16 = 728 and fit, four need 976 and scroll.
    auto* area = TouchArea(box, "eventOptionScrollView",
                           Box{{0, 1}, {1, 1}, {32, -1256}, {-32, -350}, {0.5f, 1}});
    Node& areaNode = *area->GetNode();
    areaNode.AddComponent<engine::ui::RectClip>();
    Node* list =
        Ui(areaNode, "eventOptionListContent", Box{{0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1}});
    // Cards are stretched to the list's width but keep their own height. The fitter then makes the
    // list as tall as its cards and gaps, which is the length the scroll area works with.
    auto* stack = list->AddComponent<engine::ui::VerticalLayoutGroup>();
    stack->spacing = 16.0f;
    stack->childControlWidth = true;
    stack->childControlHeight = false;
    stack->childForceExpandWidth = true;
    stack->childForceExpandHeight = false;
    list->AddComponent<engine::ui::ContentSizeFitter>()->verticalFit =
        engine::ui::FitMode::PreferredSize;
    auto* scroll = areaNode.AddComponent<engine::ui::ScrollRect>();
    scroll->content = list;
    scroll->viewport = &areaNode;
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = engine::ui::MovementType::Clamped;
    scroll->scrollSensitivity = 36.0f;
    view->eventOptionScrollView = scroll;
    view->eventOptionListContent = list;
    view->eventOptionTemplate = OptionCard(*list);
    return panel;
}

}  // namespace kelpmoor::ui::views

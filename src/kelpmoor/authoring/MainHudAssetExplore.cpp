// The explore panel prefab: it takes the place of the job cards, the work bar and the scene
// tabs along the bottom edge while "explore" is chosen. The list templates are authored here;
// the view copies them per dungeon, floor, reward and room.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "kelpmoor/authoring/MainHudAssetParts.h"
#include "kelpmoor/ui/views/ArtPaths.h"
#include "kelpmoor/ui/views/ExplorePanelView.h"

namespace kelpmoor::ui::views {

using namespace hudasset;

namespace {

constexpr Color kLocked{0.294f, 0.349f, 0.392f, 1.0f};
constexpr Color kCurrent{0.886f, 0.702f, 0.298f, 1.0f};
constexpr Color kDone{0.431f, 0.863f, 1.0f, 1.0f};

// Name, two lines of description and the cost or the requirement.
constexpr float kDungeonCardHeight = 172.0f;
// From the top, the name ends at 46, the description gets 124 - 46 - 38 = 40 units, and the
// preview strips take 4 to 36 from the bottom. If this number shrinks, the description is what
// loses the space.
constexpr float kRoomCardHeight = 124.0f;

// A clipped scroll area over a content node; the view sets its direction and layout.
engine::ui::ScrollRect* ScrollArea(Node& parent, const std::string& name, const Box& box,
                                   const std::string& contentName, bool vertical, Node*& content) {
    auto* back = TouchArea(parent, name, box);
    Node& node = *back->GetNode();
    node.AddComponent<engine::ui::RectClip>();
    // The node goes back to the caller through the reference. Vertical content spans the width and
    // hangs from the top without height, so it grows downwards; horizontal content is 56 high and
    // starts at the left without width, so it grows to the right. No layout group or fitter is
    // added here, so the length stays zero until something else sets it.
    content = vertical
                  ? Ui(node, contentName, Box{{0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1}})
                  : Ui(node, contentName, Box{{0, 0.5f}, {0, 0.5f}, {0, -28}, {0, 28}, {0, 0.5f}});
    auto* scroll = node.AddComponent<engine::ui::ScrollRect>();
    scroll->content = content;
    scroll->viewport = &node;
    scroll->horizontal = !vertical;
    scroll->vertical = vertical;
    scroll->movementType = engine::ui::MovementType::Clamped;
    scroll->scrollSensitivity = 36.0f;
    return scroll;
}

// Lets the text run past its box rather than wrap, and returns the same pointer so that a Label
// call can be wrapped in place.
engine::ui::Text* OneLine(engine::ui::Text* text) {
    text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
    return text;
}

// The bar is the part that stretches; the captions around it have fixed widths. It starts at 310
// and stops 170 short of the right edge, clear of the count's 160 units. In a panel 1034 wide the
// header has 1034 - 24 = 1010 and the bar 1010 - 480 = 530.
void BuildHeader(Node& panel, ExplorePanelView& view) {
    Node* header = Ui(panel, "ExploreHeader", Span({0, 1}, {1, 1}, {12, -64}, {-12, -8}));
    view.exploreTitleIcon = Icon(*header, "exploreTitleIcon",
                                 At({0, 0.5f}, {0, 0.5f}, {0, 0}, {52, 52}), "WorkIcons/探索");
    view.exploreTitleText =
        Label(*header, "exploreTitleText", Span({0, 0}, {0, 1}, {60, 0}, {180, 0}), "探索",
              TextStyle{32, true, TextAnchor::MiddleLeft, kInk, 0});
    view.exploreLevelText =
        Label(*header, "exploreLevelText", Span({0, 0}, {0, 1}, {180, 0}, {300, 0}), "Lv.1",
              TextStyle{30, true, TextAnchor::MiddleLeft, kGold, 0});
    auto* track = Panel(*header, "exploreExpSlider",
                        Span({0, 0.5f}, {1, 0.5f}, {310, -9}, {-170, 9}), kTrack);
    Node* area = Ui(*track->GetNode(), "Fill Area", Fill({2, 2}, {2, 2}));
    auto* fill = Panel(*area, "Fill", Fill(), kGold);
    // The slider serves as a gauge: it takes no input, and without a transition the
    // non-interactive state does not tint it. It sits on the track's node and drives the fill,
    // which lies two units inside the track.
    auto* slider = track->GetNode()->AddComponent<engine::ui::Slider>();
    slider->fillRect = fill->GetNode();
    slider->interactable = false;
    slider->transition = engine::ui::Transition::None;
    view.exploreExpSlider = slider;
    view.exploreExpText = Label(*header, "exploreExpText", Span({1, 0}, {1, 1}, {-160, 0}, {0, 0}),
                                "0/0", TextStyle{28, true, TextAnchor::MiddleRight, kMuted, 0});
}

// The face fills the panel under the header, whose lower edge is at 64, hence the top inset of 72.
// BuildRun gives its own face the same rectangle, so showing both at once would draw one over the
// other.
void BuildDungeonSelection(Node& panel, ExplorePanelView& view) {
    Node* face = Ui(panel, "dungeonSelectRoot", Fill({12, 12}, {12, 72}));
    view.dungeonSelectRoot = face;
    Node* content = nullptr;
    view.dungeonScrollView =
        ScrollArea(*face, "dungeonScrollView", Fill(), "dungeonListContent", true, content);
    view.dungeonListContent = content;

    auto* card = Panel(*content, "dungeonCardTemplate",
                       Span({0, 1}, {1, 1}, {0, -kDungeonCardHeight}, {0, 0}), kPanelLight, true);
    Node& node = *card->GetNode();
    node.AddComponent<ExploreDungeonCardView>();
    auto* button = node.AddComponent<engine::ui::Button>();
    button->targetGraphic = card;
    button->colors.pressedColor = Color{0.84f, 0.84f, 0.84f, 1.0f};
    Icon(node, "dungeonIcon", At({0, 0.5f}, {0, 0.5f}, {14, 0}, {108, 108}),
         "Icons/Dungeons/dungeon_default");
    Icon(node, "dungeonLockIcon", At({0, 1}, {0, 1}, {132, -14}, {40, 40}), "UI/Icons/lock");
    OneLine(Label(node, "dungeonNameText", Span({0, 1}, {1, 1}, {132, -56}, {-110, -10}), "",
                  TextStyle{32, true, TextAnchor::MiddleLeft, kInk, 28}));
    Label(node, "dungeonFloorText", Span({1, 1}, {1, 1}, {-106, -56}, {-14, -10}), "",
          TextStyle{28, true, TextAnchor::MiddleRight, kGold, 0});
    Label(node, "dungeonDescriptionText", Span({0, 0}, {1, 1}, {132, 42}, {-24, -56}), "",
          TextStyle{28, false, TextAnchor::UpperLeft, kMuted, 0});
    Label(node, "dungeonRequirementText", Span({0, 0}, {1, 0}, {132, 6}, {-24, 40}), "",
          TextStyle{28, true, TextAnchor::MiddleLeft, kAccentInk, 0});
}

// Stacks its parts at fixed distances from the face's top: the head row down to 96, the dots from
// 98 to 122, the collected rewards from 128 to 180, the room title from 182 to 222, and the room
// list from 226 to the bottom. Making one part taller means moving those below it.
void BuildRun(Node& panel, ExplorePanelView& view) {
    Node* face = Ui(panel, "explorationRunRoot", Fill({12, 12}, {12, 72}));
    view.explorationRunRoot = face;

    // The dungeon, the floor counter and the way home.
    view.currentDungeonIcon =
        Icon(*face, "currentDungeonIcon", At({0, 1}, {0, 1}, {0, -20}, {56, 56}),
             "Icons/Dungeons/dungeon_default");
    view.currentDungeonNameText =
        OneLine(Label(*face, "currentDungeonNameText", Span({0, 1}, {1, 1}, {0, -96}, {-320, 0}),
                      "", TextStyle{30, true, TextAnchor::MiddleLeft, kInk, 28}));
    view.currentFloorText =
        Label(*face, "currentFloorText", Span({1, 1}, {1, 1}, {-320, -96}, {-140, 0}), "",
              TextStyle{28, true, TextAnchor::MiddleRight, kGold, 0});
    auto* retreat = ButtonPanel(*face, "retreatButton", At({1, 1}, {1, 1}, {0, 0}, {128, 96}),
                                Color{0.541f, 0.188f, 0.173f, 0.95f});
    view.retreatButton = retreat;
    view.retreatButtonText = Label(*retreat->GetNode(), "retreatButtonText", Fill({4, 2}, {4, 2}),
                                   "放弃", TextStyle{28, true, TextAnchor::MiddleCenter, kInk, 0});

    // One dot per floor.
    Node* dots = Ui(*face, "floorProgressContent", Span({0, 1}, {1, 1}, {0, -122}, {0, -98}));
    // This row controls neither width nor height, so a dot keeps the 40 by 24 of its box. Ten
    // floors take 10 * 40 + 9 * 8 = 472 units.
    auto* row = dots->AddComponent<engine::ui::HorizontalLayoutGroup>();
    row->spacing = 8.0f;
    row->childAlignment = TextAnchor::MiddleLeft;
    row->childControlWidth = false;
    row->childControlHeight = false;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    view.floorProgressContent = dots;
    Node* dot = Ui(*dots, "floorDotTemplate", At({0, 0.5f}, {0, 0.5f}, {0, 0}, {40, 24}));
    dot->AddComponent<ExploreFloorDotView>();
    // Three bars share the dot, one per state, and the template starts as locked. The locked bar
    // is 32 by 12, the completed one 36 by 16 and the current one 40 by 24, so either of the
    // others is larger than the bar it lies over.
    Panel(*dot, "floorDotLocked", Fill({4, 6}, {4, 6}), kLocked);
    Panel(*dot, "floorDotCurrent", Fill(), kCurrent)->GetNode()->SetActive(false);
    Panel(*dot, "floorDotCompleted", Fill({2, 4}, {2, 4}), kDone)->GetNode()->SetActive(false);

    // What the run has collected so far, paid out on the way home.
    view.collectedRewardLabelText =
        Label(*face, "collectedRewardLabelText", Span({0, 1}, {0, 1}, {0, -180}, {150, -128}),
              "已收集：暂无", TextStyle{28, true, TextAnchor::MiddleLeft, kMuted, 0});
    // The label's box is 150 wide, but its six full-width characters at size 28 need about 168, so
    // the text would wrap without this.
    OneLine(view.collectedRewardLabelText.Get());
    Node* strip = nullptr;
    view.collectedRewardScrollView =
        ScrollArea(*face, "collectedRewardScrollView", Span({0, 1}, {1, 1}, {150, -180}, {0, -128}),
                   "collectedRewardContent", false, strip);
    view.collectedRewardContent = strip;
    Node* item =
        Ui(*strip, "collectedRewardItemTemplate", At({0, 0.5f}, {0, 0.5f}, {0, 0}, {96, 55}));
    Panel(*item, "rewardBackground", Fill(), kPanelLight);
    item->AddComponent<ExploreRewardItemView>();
    // Placed by its middle: 35 units around x = 25 end at 42.5, just before the amount's start at
    // 46.
    Icon(*item, "rewardIcon", At({0, 0.5f}, {0.5f, 0.5f}, {25, 0}, {35, 35}),
         "Icons/Resources/res_wood");
    OneLine(Label(*item, "rewardAmountText", Fill({46, 0}, {8, 0}), "x0",
                  TextStyle{28, true, TextAnchor::MiddleLeft, kInk, 0}));

    // This floor's rooms.
    view.roomSelectTitleText =
        Label(*face, "roomSelectTitleText", Span({0, 1}, {1, 1}, {0, -222}, {0, -182}),
              "选择一个房间进入", TextStyle{28, true, TextAnchor::MiddleLeft, kGold, 0});
    Node* rooms = nullptr;
    // The list gets what is left: the panel is 864 - 144 = 720 high, the face 720 - 84 = 636 and
    // the list 636 - 226 = 410. Three cards of 124 take 372 of that before any spacing.
    view.roomScrollView =
        ScrollArea(*face, "roomScrollView", Fill({0, 0}, {0, 226}), "roomListContent", true, rooms);
    view.roomListContent = rooms;
    auto* card = Panel(*rooms, "roomCardTemplate",
                       Span({0, 1}, {1, 1}, {0, -kRoomCardHeight}, {0, 0}), kPanelLight, true);
    Node& node = *card->GetNode();
    node.AddComponent<ExploreRoomCardView>();
    auto* button = node.AddComponent<engine::ui::Button>();
    button->targetGraphic = card;
    button->colors.pressedColor = Color{0.84f, 0.84f, 0.84f, 1.0f};
    Icon(node, "roomTypeIcon", At({0, 0.5f}, {0, 0.5f}, {14, 0}, {96, 96}),
         "Icons/Rooms/room_resource");
    OneLine(Label(node, "roomNameText", Span({0, 1}, {1, 1}, {124, -46}, {-14, -6}), "",
                  TextStyle{30, true, TextAnchor::MiddleLeft, kInk, 28}));
    Label(node, "roomDescriptionText", Span({0, 0}, {1, 1}, {124, 38}, {-14, -46}), "",
          TextStyle{28, false, TextAnchor::UpperLeft, kMuted, 0});
    // Both strips are authored without width at the same spot under the description; the width and
    // place they take in a filled card are not settled here.
    Ui(node, "roomRewardPreviewContent", Span({0, 0}, {0, 0}, {124, 4}, {124, 36}));
    Ui(node, "roomPenaltyPreviewContent", Span({0, 0}, {0, 0}, {124, 4}, {124, 36}));
    Node* chip = Ui(node, "roomEffectItemTemplate", At({0, 0.5f}, {0, 0.5f}, {0, 0}, {48, 32}));
    chip->AddComponent<ExploreEffectItemView>();
    Icon(*chip, "effectIcon", At({0, 0.5f}, {0, 0.5f}, {2, 0}, {24, 24}),
         "Icons/Resources/res_wood");
    OneLine(Label(*chip, "effectAmountText", Fill({30, 0}, {2, 0}), "",
                  TextStyle{28, true, TextAnchor::MiddleLeft, kInk, 0}));
    chip->SetActive(false);
    // Leaves the dungeon choice as the face that a newly built panel shows.
    face->SetActive(false);
}

}  // namespace

engine::Node* MainHudAssetBuilder::BuildExplorePanel(engine::World& world) {
    Node* panel = world.CreateUiNode("HUD_ExplorePanel");
    engine::RectLayout layout;
    layout.anchorMin = {0, 0};
    layout.anchorMax = {1, 0};
    // The action area above the function row: tabs, work bar and job cards give it their place.
    layout.offsetMin = {16, 144};
    // The panel starts at 144, the lower edge of the job cards, which the HUD's bottom layout
    // derives as 16 + 120 + 8. The figures are written out here, so a change to the function row
    // there has to be repeated by hand.
    layout.offsetMax = {-16, 864};
    panel->SetLayout(layout);
    auto* back = panel->AddComponent<engine::ui::Image>();
    back->color = kPanel;
    // A touch on the panel between its cards does not reach the scene behind it.
    back->raycastTarget = true;
    auto* view = panel->AddComponent<ExplorePanelView>();
    BuildHeader(*panel, *view);
    BuildDungeonSelection(*panel, *view);
    BuildRun(*panel, *view);
    // The templates are looked up by path after the builders have made the nodes; renaming a node
    // along the way breaks its path. Three of the lookups pass through explorationRunRoot, which
    // BuildRun has already switched off, so they rely on FindPath reaching inactive nodes.
    view->dungeonCardTemplate = panel->FindPath(
        "dungeonSelectRoot/dungeonScrollView/dungeonListContent/dungeonCardTemplate");
    view->floorDotTemplate =
        panel->FindPath("explorationRunRoot/floorProgressContent/floorDotTemplate");
    view->collectedRewardItemTemplate = panel->FindPath(
        "explorationRunRoot/collectedRewardScrollView/collectedRewardContent/"
        "collectedRewardItemTemplate");
    view->roomCardTemplate =
        panel->FindPath("explorationRunRoot/roomScrollView/roomListContent/roomCardTemplate");

    // Two parallel lists: a dungeon's key and its picture share an index, so both have to grow in
    // the same pass.
    for (auto key : art::DungeonIconKeys) {
        view->dungeonIconKeys.emplace_back(key);
        view->dungeonIconSprites.push_back(Picture(art::DungeonIconPath(key)));
    }
    view->defaultDungeonIcon = Picture(std::string(art::DefaultDungeonIcon));
    // The room card template carries the room_resource picture; the view holds one picture per
    // kind of room to put in its place.
    view->resourceRoomIcon = Picture("Icons/Rooms/room_resource");
    view->hazardRoomIcon = Picture("Icons/Rooms/room_hazard");
    view->healingRoomIcon = Picture("Icons/Rooms/room_healing");
    view->eventRoomIcon = Picture("Icons/Rooms/room_event");
    view->exitRoomIcon = Picture("Icons/Rooms/room_exit");
    view->finalRoomIcon = Picture("Icons/Rooms/room_final");
    return panel;
}

}  // namespace kelpmoor::ui::views

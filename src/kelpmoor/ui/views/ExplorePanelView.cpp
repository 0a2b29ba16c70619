/*
 * Fills the exploration panel from the gameplay state, showing either the list of dungeons to
 * choose from or the run in progress with its floors, collected rewards and rooms. Refresh is the
 * entry point: it prepares the layout once, switches between the two roots and passes on to
 * RefreshDungeonSelection or RefreshRun. Both draw their entries from pools of template copies
 * that grow on demand and are hidden, not destroyed, when there is less to show. Each entry's Bind
 * finds its widgets by name and writes the new values. Clicks return through the callbacks given
 * to SetHandlers, and remembered keys decide when a list scrolls back to its start.
 */
#include "kelpmoor/ui/views/ExplorePanelView.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "platform/Log.h"

namespace kelpmoor::ui::views {

namespace {

using engine::Node;

// Changes ASCII letters only, independent of the locale, so the bytes of multi-byte UTF-8
// characters pass through intact.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// A reference that is already set wins over the search by name. If no node has the name, the
// reference stays empty and the next call searches again, so calling this repeatedly is how
// late-added widgets get picked up.
template <typename T>
void ResolveRef(Node* root, engine::Ref<T>& ref, std::string_view name) {
    if (ref) {
        return;
    }
    if (Node* node = engine::ui::FindBelow(root, name)) {
        // A Node is the search result itself, while any other type has to be fetched from it as a
        // component.
        if constexpr (std::is_same_v<T, Node>) {
            ref = node;
        } else {
            ref = node->GetComponent<T>();
        }
    }
}

// Compares with the node's own active flag, not with whether its parents are active, so a node
// under a hidden root still gets the right state for when the root is shown.
void Show(Node* node, bool visible) {
    if (node && node->ActiveSelf() != visible) {
        node->SetActive(visible);
    }
}

// Refreshes often repeat the same value; like the colour and icon setters, this writes only on a
// real change, and a missing widget is skipped.
void SetText(engine::ui::Text* text, const std::string& value) {
    if (text && text->text != value) {
        text->text = value;
    }
}

void SetIcon(engine::ui::Image* image, const std::shared_ptr<engine::Sprite>& sprite) {
    if (!image) {
        return;
    }
    if (image->sprite != sprite) {
        image->sprite = sprite;
    }
    // A null sprite hides the whole icon node, which also makes IconShown false, so AvoidIcon then
    // leaves the neighbouring text alone.
    Show(image->GetNode(), static_cast<bool>(sprite));
    if (sprite && !image->Enabled()) {
        image->SetEnabled(true);
    }
}

void SetColor(engine::ui::Graphic* graphic, engine::Color color) {
    if (graphic && !(graphic->color == color)) {
        graphic->color = color;
    }
}

// Checks the entire chain that makes an icon visible: parents active, component enabled, sprite
// present. An icon below an inactive root counts as not shown even if its own node is active.
bool IconShown(const engine::ui::Image* icon) {
    return icon && icon->GetNode()->ActiveInHierarchy() && icon->Enabled() && icon->sprite;
}

void StackVertically(Node& content, float spacing) {
    auto* stack = content.GetOrAddComponent<engine::ui::VerticalLayoutGroup>();
    stack->padding = {};
    stack->spacing = spacing;
    stack->childAlignment = engine::ui::TextAnchor::UpperCenter;
    // The group takes over the children's width and height. Width is stretched to the list, while
    // height comes from each child's layout element, which FixHeight sets on the cards.
    stack->childControlWidth = true;
    stack->childControlHeight = true;
    stack->childForceExpandWidth = true;
    stack->childForceExpandHeight = false;
    content.GetOrAddComponent<engine::ui::ContentSizeFitter>()->verticalFit =
        engine::ui::FitMode::PreferredSize;
    // Anchored and pivoted at the top edge, the content grows downwards when the fitter changes
    // its height, so the first card stays in place.
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
}

void ScrollArea(engine::ui::ScrollRect* scroll, bool vertical) {
    if (!scroll) {
        return;
    }
    scroll->vertical = vertical;
    scroll->horizontal = !vertical;
    scroll->movementType = engine::ui::MovementType::Clamped;
}

void ToTop(engine::ui::ScrollRect* scroll) {
    if (scroll) {
        // Movement is stopped first, so that speed left over from a flick cannot carry the list
        // away from the position set next.
        scroll->StopMovement();
        scroll->SetVerticalNormalizedPosition(1.0f);
    }
}

void ToLeft(engine::ui::ScrollRect* scroll) {
    if (scroll) {
        scroll->StopMovement();
        scroll->SetHorizontalNormalizedPosition(0.0f);
    }
}

void FixHeight(Node& node, float height) {
    auto* element = node.GetOrAddComponent<engine::ui::LayoutElement>();
    // Minimum and preferred height are equal so that the layout group has no room to squeeze the
    // card.
    element->preferredHeight = height;
    element->minHeight = height;
}

}  // namespace

// Moves the left edge of a text clear of an icon that covers its beginning; the right edge stays,
// so the text gets narrower. The authored offset is passed in by the caller because the node's
// current one may already contain a shift from an earlier call.
void AvoidIcon(Node* text, engine::Vec2 authoredOffsetMin, const engine::ui::Image* icon,
               float spacing) {
    if (!text) {
        return;
    }
    // Going back to the authored offset first keeps repeated calls from adding shift upon shift,
    // and restores the text when the icon has gone. The rectangles below are measured from this
    // position.
    if (!(text->OffsetMin() == authoredOffsetMin)) {
        text->SetOffsetMin(authoredOffsetMin);
    }
    // The rectangles are compared in the parent's space, which only makes sense for two nodes with
    // the same parent.
    if (!IconShown(icon) || icon->GetNode()->Parent() != text->Parent()) {
        return;
    }
    // Both in their parent's space.
    const auto inParent = [](Node* n) {
        const engine::Rect r = n->GetRect();
        const engine::Vec3 p = n->LocalPosition();
        return engine::Rect::FromMinMax(r.Min() + engine::Vec2{p.x, p.y},
                                        r.Max() + engine::Vec2{p.x, p.y});
    };
    const engine::Rect textRect = inParent(text);
    const engine::Rect iconRect = inParent(icon->GetNode());
    const bool overlapsVertically =
        iconRect.Min().y < textRect.Max().y && iconRect.Max().y > textRect.Min().y;
    // An icon on another line, or one whose centre is level with or to the right of the text's
    // centre, needs no room at the text's left edge.
    if (!overlapsVertically || iconRect.Center().x >= textRect.Center().x) {
        return;
    }
    // With the icon ending at x = 50, a spacing of 8 and text starting at x = 20, the shift is 38.
    // Zero or less means the text already starts far enough to the right.
    const float shift = iconRect.Max().x + spacing - textRect.Min().x;
    if (shift > 0.0f) {
        text->SetOffsetMin({authoredOffsetMin.x + shift, authoredOffsetMin.y});
    }
}

// ---------------------------------------------------------------- floor dot

void ExploreFloorDotView::VisitFields(engine::FieldVisitor& v) {
    v.RefField("floorDotLocked", floorDotLocked, &engine::PickRef<Node>);
    v.RefField("floorDotCurrent", floorDotCurrent, &engine::PickRef<Node>);
    v.RefField("floorDotCompleted", floorDotCompleted, &engine::PickRef<Node>);
}

void ExploreFloorDotView::Resolve() {
    ResolveRef(GetNode(), floorDotLocked, "floorDotLocked");
    ResolveRef(GetNode(), floorDotCurrent, "floorDotCurrent");
    ResolveRef(GetNode(), floorDotCompleted, "floorDotCompleted");
}

// Exactly one of the three pictures is active afterwards; a picture missing from the template is
// passed over. Resolving first lets this work on a fresh copy that has had no other call.
void ExploreFloorDotView::SetState(State state) {
    Resolve();
    state_ = state;
    Show(floorDotLocked.Get(), state == State::Locked);
    Show(floorDotCurrent.Get(), state == State::Current);
    Show(floorDotCompleted.Get(), state == State::Completed);
}

void ExploreFloorDotView::SetVisible(bool visible) {
    Show(GetNode(), visible);
}

// ---------------------------------------------------------------- reward item

void ExploreRewardItemView::VisitFields(engine::FieldVisitor& v) {
    v.RefField("rewardIcon", rewardIcon, &engine::PickRef<engine::ui::Image>);
    v.RefField("rewardAmountText", rewardAmountText, &engine::PickRef<engine::ui::Text>);
}

void ExploreRewardItemView::Resolve() {
    ResolveRef(GetNode(), rewardIcon, "rewardIcon");
    ResolveRef(GetNode(), rewardAmountText, "rewardAmountText");
    // The font size is recorded on the first successful lookup only, a negative value meaning "not
    // yet". Bind uses it as the upper limit for best fit.
    if (rewardAmountText && authoredFontSize_ < 0) {
        authoredFontSize_ = rewardAmountText->fontSize;
    }
}

// Sizes the whole item to fit its contents: icon, gap, text and padding on both sides, limited to
// the minimum and maximum item width. Sizes are read back from the nodes, and since the same
// values are written again, binding an item repeatedly does not make it creep.
void ExploreRewardItemView::Bind(const std::shared_ptr<engine::Sprite>& icon, int32_t amount) {
    Resolve();
    SetIcon(rewardIcon.Get(), icon);
    engine::ui::Text* text = rewardAmountText.Get();
    SetText(text, fmt::format("x{}", amount));
    Node& node = *GetNode();
    // A height of 1 or less is taken as not set up in the template, and the fallback is used
    // instead.
    const float height = node.SizeDelta().y > 1.0f ? node.SizeDelta().y : FallbackHeight;
    // The longer side of the authored icon becomes both width and height. Room for it is counted
    // even when the icon is null and its image hidden, so the amount starts at the same place
    // either way.
    float iconSize = FallbackIconSize;
    if (rewardIcon) {
        const engine::Vec2 size = rewardIcon->GetNode()->SizeDelta();
        if (std::max(size.x, size.y) > 1.0f) {
            iconSize = std::max(size.x, size.y);
        }
    }
    float textWidth = 0.0f;
    if (text) {
        text->alignment = engine::ui::TextAnchor::MiddleLeft;
        text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
        // Best fit lets a long amount shrink down to size 14 when the item has reached its maximum
        // width.
        text->resizeTextForBestFit = true;
        text->resizeTextMinSize = 14;
        text->resizeTextMaxSize = std::max(authoredFontSize_, 14);
        textWidth = text->PreferredWidth();
        // For "x120" at font size 20 the estimate is 4 * 20 * 0.55 = 44. The text holds only ASCII
        // here, so its byte count equals its number of characters.
        if (textWidth <= 1.0f) {
            // Until the font is measured: a character is about half a size wide.
            textWidth =
                static_cast<float>(text->text.size()) * static_cast<float>(text->fontSize) * 0.55f;
        }
    }
    const float width =
        std::clamp(iconSize + textWidth + 2.0f * HorizontalPadding + IconTextSpacing, MinItemWidth,
                   MaxItemWidth);
    // The strip's layout group does not control child sizes, so the item has to set its own; a
    // layout element, if there is one, is kept at the same numbers.
    node.SetSizeDelta({width, height});
    if (auto* element = node.GetComponent<engine::ui::LayoutElement>()) {
        element->preferredWidth = width;
        element->preferredHeight = height;
    }
    if (rewardIcon) {
        Node& iconNode = *rewardIcon->GetNode();
        iconNode.SetAnchors({0, 0.5f}, {0, 0.5f});
        iconNode.SetPivot({0.5f, 0.5f});
        iconNode.SetSizeDelta({iconSize, iconSize});
        // The pivot is in the icon's centre, so half its size is added to put its left edge
        // exactly on the padding.
        iconNode.SetAnchoredPosition({iconSize / 2.0f + HorizontalPadding, 0.0f});
    }
    if (text) {
        Node& textNode = *text->GetNode();
        textNode.SetAnchors({0, 0}, {1, 1});
        textNode.SetOffsets({iconSize + HorizontalPadding + IconTextSpacing, 0},
                            {-HorizontalPadding, 0});
    }
}

void ExploreRewardItemView::SetVisible(bool visible) {
    Show(GetNode(), visible);
}

// ---------------------------------------------------------------- effect item

void ExploreEffectItemView::VisitFields(engine::FieldVisitor& v) {
    v.RefField("effectIcon", effectIcon, &engine::PickRef<engine::ui::Image>);
    v.RefField("effectAmountText", effectAmountText, &engine::PickRef<engine::ui::Text>);
}

void ExploreEffectItemView::Resolve() {
    ResolveRef(GetNode(), effectIcon, "effectIcon");
    ResolveRef(GetNode(), effectAmountText, "effectAmountText");
}

// Lays out a compact chip of icon and text whose width follows the text. Without an icon the text
// moves up to the left padding, and no space is kept for the missing picture.
void ExploreEffectItemView::Bind(const std::shared_ptr<engine::Sprite>& icon,
                                 const std::string& value, engine::Color color) {
    Resolve();
    SetIcon(effectIcon.Get(), icon);
    engine::ui::Text* text = effectAmountText.Get();
    SetText(text, value);
    if (text) {
        SetColor(text, color);
    }
    float textStart = CompactHorizontalPadding;
    float iconHeight = 0.0f;
    if (effectIcon && icon) {
        Node& iconNode = *effectIcon->GetNode();
        engine::Vec2 size = iconNode.SizeDelta();
        // Each side is capped separately, and a side of zero or less takes the maximum. The capped
        // size is written back, so a second bind arrives at the same result.
        size = {size.x > 0.0f ? std::min(size.x, MaxCompactIconSize) : MaxCompactIconSize,
                size.y > 0.0f ? std::min(size.y, MaxCompactIconSize) : MaxCompactIconSize};
        iconNode.SetAnchors({0, 0.5f}, {0, 0.5f});
        iconNode.SetPivot({0, 0.5f});
        iconNode.SetSizeDelta(size);
        iconNode.SetAnchoredPosition({CompactHorizontalPadding, 0.0f});
        textStart = size.x + IconTextSpacing + CompactHorizontalPadding;
        iconHeight = size.y;
    }
    float textWidth = MinCompactTextWidth;
    float textHeight = 0.0f;
    if (text) {
        text->alignment = engine::ui::TextAnchor::MiddleLeft;
        text->horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
        // The minimum width also covers the case where the text cannot be measured yet and reports
        // nothing.
        textWidth = std::max(MinCompactTextWidth, text->PreferredWidth());
        textHeight = text->PreferredHeight();
        Node& textNode = *text->GetNode();
        textNode.SetAnchors({0, 0}, {0, 1});
        textNode.SetPivot({0, 0.5f});
        textNode.SetOffsets({textStart, 0}, {textStart + textWidth, 0});
    }
    Node& node = *GetNode();
    // A height above 1 is kept as it is. Otherwise the taller of icon and text decides, and from
    // then on that height counts as the existing one.
    const float height =
        node.SizeDelta().y > 1.0f ? node.SizeDelta().y : std::max(iconHeight, textHeight);
    node.SetSizeDelta({textStart + textWidth + CompactHorizontalPadding, height});
}

void ExploreEffectItemView::SetVisible(bool visible) {
    Show(GetNode(), visible);
}

// ---------------------------------------------------------------- dungeon card

void ExploreDungeonCardView::VisitFields(engine::FieldVisitor& v) {
    v.RefField("dungeonCardBackground", dungeonCardBackground, &engine::PickRef<engine::ui::Image>);
    v.RefField("dungeonIcon", dungeonIcon, &engine::PickRef<engine::ui::Image>);
    v.RefField("dungeonNameText", dungeonNameText, &engine::PickRef<engine::ui::Text>);
    v.RefField("dungeonDescriptionText", dungeonDescriptionText,
               &engine::PickRef<engine::ui::Text>);
    v.RefField("dungeonFloorText", dungeonFloorText, &engine::PickRef<engine::ui::Text>);
    v.RefField("dungeonLockIcon", dungeonLockIcon, &engine::PickRef<Node>);
    v.RefField("dungeonRequirementText", dungeonRequirementText,
               &engine::PickRef<engine::ui::Text>);
    v.RefField("button", button, &engine::PickRef<engine::ui::Button>);
}

// Runs once per card, because it records the authored name offset and background colour. Bind
// changes both later, and reading them again would take a shifted or dimmed value for the
// original.
void ExploreDungeonCardView::Resolve() {
    if (resolved_) {
        return;
    }
    resolved_ = true;
    // The image on the card's own node is preferred; only without one is a child searched for by
    // name.
    if (!dungeonCardBackground) {
        dungeonCardBackground = GetNode()->GetComponent<engine::ui::Image>();
    }
    ResolveRef(GetNode(), dungeonCardBackground, "dungeonCardBackground");
    ResolveRef(GetNode(), dungeonIcon, "dungeonIcon");
    ResolveRef(GetNode(), dungeonNameText, "dungeonNameText");
    ResolveRef(GetNode(), dungeonDescriptionText, "dungeonDescriptionText");
    ResolveRef(GetNode(), dungeonFloorText, "dungeonFloorText");
    ResolveRef(GetNode(), dungeonLockIcon, "dungeonLockIcon");
    ResolveRef(GetNode(), dungeonRequirementText, "dungeonRequirementText");
    if (!button) {
        button = GetNode()->GetOrAddComponent<engine::ui::Button>();
    }
    if (!button->targetGraphic) {
        button->targetGraphic = dungeonCardBackground.Get();
    }
    // A single listener forwards to clicked_, so Bind can swap the callback on each refresh
    // without touching the button's listener list.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([this] {
        if (clicked_) {
            clicked_();
        }
    });
    if (dungeonNameText) {
        nameOffsetMin_ = dungeonNameText->GetNode()->OffsetMin();
    }
    if (dungeonCardBackground) {
        backgroundColor_ = dungeonCardBackground->color;
    }
}

void ExploreDungeonCardView::Bind(const data::ExplorationDungeonDefinition& dungeon, bool unlocked,
                                  const std::string& requirementText, const std::string& costText,
                                  const std::shared_ptr<engine::Sprite>& icon,
                                  std::function<void()> onClicked) {
    Resolve();
    SetText(dungeonNameText.Get(), unlocked ? dungeon.name : "锁定：" + dungeon.name);
    SetText(dungeonDescriptionText.Get(), dungeon.description);
    SetText(dungeonFloorText.Get(), fmt::format("{}层", dungeon.maxFloors));
    // One line of text serves two purposes: the price of a floor on an open card, the missing
    // conditions on a locked one. An empty string hides the line.
    const std::string& lower = unlocked ? costText : requirementText;
    if (dungeonRequirementText) {
        SetText(dungeonRequirementText.Get(), lower);
        Show(dungeonRequirementText->GetNode(), !lower.empty());
    }
    // The lock's visibility has to be settled before AvoidIcon below, which ignores icons that are
    // not visible.
    Show(dungeonLockIcon.Get(), !unlocked);
    if (dungeonIcon) {
        SetIcon(dungeonIcon.Get(), icon);
        engine::Color c = dungeonIcon->color;
        c.a = unlocked ? 1.0f : 0.45f;
        SetColor(dungeonIcon.Get(), c);
    }
    if (dungeonNameText) {
        auto* lockImage =
            dungeonLockIcon ? dungeonLockIcon->GetComponent<engine::ui::Image>() : nullptr;
        // Passing null for an unlocked card moves the name back to its authored offset, which
        // matters when a dungeon is unlocked while its card exists.
        AvoidIcon(dungeonNameText->GetNode(), nameOffsetMin_, unlocked ? nullptr : lockImage,
                  IconNameSpacing);
    }
    // The tint multiplies the authored colour: a locked card is a dimmer one.
    const engine::Color tint =
        unlocked ? engine::Color{1, 1, 1, 1} : engine::Color{0.65f, 0.65f, 0.65f, 0.65f};
    // Starts from the recorded colour and not from the current one, so binding a locked card again
    // leaves it equally dim. An authored channel of 0.8 becomes 0.52 when locked.
    SetColor(dungeonCardBackground.Get(),
             engine::Color{backgroundColor_.r * tint.r, backgroundColor_.g * tint.g,
                           backgroundColor_.b * tint.b, backgroundColor_.a * tint.a});
    if (button) {
        button->interactable = unlocked;
    }
    // A locked card has no callback at all, so even a click that got past the interactable flag
    // would do nothing.
    clicked_ = unlocked ? std::move(onClicked) : nullptr;
}

void ExploreDungeonCardView::SetVisible(bool visible) {
    Show(GetNode(), visible);
}

// ---------------------------------------------------------------- room card

void ExploreRoomCardView::VisitFields(engine::FieldVisitor& v) {
    v.RefField("roomCardBackground", roomCardBackground, &engine::PickRef<engine::ui::Image>);
    v.RefField("roomTypeIcon", roomTypeIcon, &engine::PickRef<engine::ui::Image>);
    v.RefField("roomNameText", roomNameText, &engine::PickRef<engine::ui::Text>);
    v.RefField("roomDescriptionText", roomDescriptionText, &engine::PickRef<engine::ui::Text>);
    v.RefField("roomRewardPreviewContent", roomRewardPreviewContent, &engine::PickRef<Node>);
    v.RefField("roomPenaltyPreviewContent", roomPenaltyPreviewContent, &engine::PickRef<Node>);
    v.RefField("roomEffectItemTemplate", roomEffectItemTemplate, &engine::PickRef<Node>);
    v.RefField("button", button, &engine::PickRef<engine::ui::Button>);
}

// Runs once per card. Besides finding the widgets it turns the reward and penalty containers into
// rows that are as wide as their chips, and hooks up the click forwarding.
void ExploreRoomCardView::Resolve() {
    if (resolved_) {
        return;
    }
    resolved_ = true;
    if (!roomCardBackground) {
        roomCardBackground = GetNode()->GetComponent<engine::ui::Image>();
    }
    ResolveRef(GetNode(), roomTypeIcon, "roomTypeIcon");
    ResolveRef(GetNode(), roomNameText, "roomNameText");
    ResolveRef(GetNode(), roomDescriptionText, "roomDescriptionText");
    ResolveRef(GetNode(), roomRewardPreviewContent, "roomRewardPreviewContent");
    ResolveRef(GetNode(), roomPenaltyPreviewContent, "roomPenaltyPreviewContent");
    ResolveRef(GetNode(), roomEffectItemTemplate, "roomEffectItemTemplate");
    // The template is only a source for copies and must not appear itself; Bind activates each
    // copy it uses.
    if (roomEffectItemTemplate) {
        roomEffectItemTemplate->SetActive(false);
    }
    for (Node* row : {roomRewardPreviewContent.Get(), roomPenaltyPreviewContent.Get()}) {
        if (!row) {
            continue;
        }
        auto* layout = row->GetOrAddComponent<engine::ui::HorizontalLayoutGroup>();
        layout->spacing = EffectItemSpacing;
        layout->childAlignment = engine::ui::TextAnchor::MiddleLeft;
        // The chips compute their own width and height in Bind, so the row only places them side
        // by side.
        layout->childControlWidth = false;
        layout->childControlHeight = false;
        layout->childForceExpandWidth = false;
        layout->childForceExpandHeight = false;
        row->GetOrAddComponent<engine::ui::ContentSizeFitter>()->horizontalFit =
            engine::ui::FitMode::PreferredSize;
        // With the pivot on the left edge, a row gets wider towards the right when chips are
        // added.
        row->SetPivot({0, 0.5f});
    }
    // Taken after the pivot is set and before Bind first moves the row; each bind starts again
    // from these offsets.
    if (roomPenaltyPreviewContent) {
        penaltyOffsetMin_ = roomPenaltyPreviewContent->OffsetMin();
        penaltyOffsetMax_ = roomPenaltyPreviewContent->OffsetMax();
    }
    if (!button) {
        button = GetNode()->GetOrAddComponent<engine::ui::Button>();
    }
    if (!button->targetGraphic) {
        button->targetGraphic = roomCardBackground.Get();
    }
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([this] {
        if (clicked_) {
            clicked_();
        }
    });
}

// Returns the chip at an index and makes copies until the pool is long enough. Chips are never
// removed, only hidden by Bind, so an index keeps referring to the same node. Without a template
// the pool cannot grow, and the result is null for an index it does not reach.
ExploreEffectItemView* ExploreRoomCardView::ItemAt(std::vector<Ref<ExploreEffectItemView>>& items,
                                                   Node& row, size_t index) {
    while (items.size() <= index) {
        if (!roomEffectItemTemplate) {
            return nullptr;
        }
        Node* copy = GetWorld()->Instantiate(*roomEffectItemTemplate, &row);
        copy->SetName(fmt::format("{}Item_{}", row.Name(), items.size()));
        auto* view = copy->GetOrAddComponent<ExploreEffectItemView>();
        const engine::Vec2 size = copy->SizeDelta();
        auto* element = copy->GetOrAddComponent<engine::ui::LayoutElement>();
        // The authored width is used up to the fallback width, which serves as the upper limit as
        // well as the default for a width of zero.
        element->preferredWidth =
            std::min(size.x > 0.0f ? size.x : FallbackEffectItemWidth, FallbackEffectItemWidth);
        element->preferredHeight = size.y > 0.0f ? size.y : FallbackEffectItemHeight;
        items.push_back(view);
    }
    return items[index].Get();
}

void ExploreRoomCardView::Bind(const runtime::state::ExplorationRoomState& room,
                               const std::shared_ptr<engine::Sprite>& roomIcon,
                               const ResourceIconTable& resourceIcons,
                               const std::shared_ptr<engine::Sprite>& hazardEffectIcon,
                               const std::shared_ptr<engine::Sprite>& healingEffectIcon,
                               std::function<void()> onClicked) {
    Resolve();
    SetText(roomNameText.Get(), room.title);
    SetText(roomDescriptionText.Get(), room.description);
    SetIcon(roomTypeIcon.Get(), roomIcon);

    // Counts the chips in use and doubles as the index of the next one, so skipped entries leave
    // no gap: amounts of 5, 0 and 3 fill chips 0 and 1.
    size_t rewards = 0;
    if (Node* row = roomRewardPreviewContent.Get()) {
        for (const auto& reward : room.rewards) {
            if (reward.amount <= 0) {
                continue;
            }
            if (ExploreEffectItemView* item = ItemAt(rewardItems_, *row, rewards)) {
                // A resource without an entry in the table still gets its chip, just without a
                // picture.
                auto it = resourceIcons.find(reward.resourceId);
                item->SetVisible(true);
                item->Bind(it == resourceIcons.end() ? nullptr : it->second,
                           fmt::format("+{}", reward.amount),
                           engine::Color{0.43137255f, 0.8627451f, 1.0f, 1.0f});
                ++rewards;
            }
        }
        // Chips left over from a room with more rewards are hidden, since cards are reused for
        // other rooms.
        for (size_t i = rewards; i < rewardItems_.size(); ++i) {
            rewardItems_[i]->SetVisible(false);
        }
        Show(row, rewards > 0);
    }
    size_t penalties = 0;
    if (Node* row = roomPenaltyPreviewContent.Get()) {
        if (room.hpDelta != 0) {
            if (ExploreEffectItemView* item = ItemAt(penaltyItems_, *row, 0)) {
                item->SetVisible(true);
                // The sign picks wording, icon and colour. Harm is shown as a positive number: a
                // delta of -4 reads "危险 4", while +4 reads "恢复 +4". A delta of zero gets no chip.
                if (room.hpDelta < 0) {
                    item->Bind(hazardEffectIcon, fmt::format("危险 {}", -room.hpDelta),
                               engine::Color{255.0f / 255.0f, 100.0f / 255.0f, 80.0f / 255.0f, 1});
                } else {
                    item->Bind(healingEffectIcon, fmt::format("恢复 +{}", room.hpDelta),
                               engine::Color{100.0f / 255.0f, 230.0f / 255.0f, 120.0f / 255.0f, 1});
                }
                penalties = 1;
            }
        }
        for (size_t i = penalties; i < penaltyItems_.size(); ++i) {
            penaltyItems_[i]->SetVisible(false);
        }
        Show(row, penalties > 0);
        // Both rows on one line: the HP chip goes after the reward chips.
        row->SetOffsets(penaltyOffsetMin_, penaltyOffsetMax_);
        // With only one of the rows showing there is nothing to line up, and the authored offsets
        // just restored remain.
        if (rewards > 0 && penalties > 0 && roomRewardPreviewContent) {
            engine::World& world = *GetWorld();
            // The chips have only now received their texts and sizes, so the rows must be laid out
            // before their corners are measured; otherwise the shift would be computed from old
            // widths.
            world.RebuildLayoutNow();
            Node* rewardRow = roomRewardPreviewContent.Get();
            engine::Vec2 rewardCorners[4];
            engine::Vec2 penaltyCorners[4];
            rewardRow->WorldCorners(rewardCorners);
            row->WorldCorners(penaltyCorners);
            // The corners are used as 0 = bottom left, 1 = top left and 2 = top right.
            const float rewardBottom = rewardCorners[0].y, rewardTop = rewardCorners[1].y;
            const float penaltyBottom = penaltyCorners[0].y, penaltyTop = penaltyCorners[1].y;
            // The row is moved only if the two overlap in height. A template that places them one
            // above the other keeps its arrangement.
            if (penaltyBottom < rewardTop && penaltyTop > rewardBottom) {
                // Corners are in world space but offsets are in the parent's, so the points are
                // converted back before the distance is taken.
                const engine::Affine toParent = row->Parent()->LocalToWorld().Inverse();
                const float rewardRight = toParent.Apply(rewardCorners[2]).x;
                const float penaltyLeft = toParent.Apply(penaltyCorners[0]).x;
                // The shift works in both directions. With the rewards ending at 140, a gap of 12
                // and the penalty row starting at 200, it is -48 and pulls the row left. Adding it
                // to both offsets moves the row without changing its width.
                const float shift = rewardRight + EffectGroupSpacing - penaltyLeft;
                row->SetOffsets(penaltyOffsetMin_ + engine::Vec2{shift, 0},
                                penaltyOffsetMax_ + engine::Vec2{shift, 0});
            }
        }
    }
    if (button) {
        button->interactable = true;
    }
    clicked_ = std::move(onClicked);
}

void ExploreRoomCardView::SetVisible(bool visible) {
    Show(GetNode(), visible);
}

// ---------------------------------------------------------------- panel

void ExplorePanelView::VisitFields(engine::FieldVisitor& v) {
    // Like the lookup in ResolveReferences, this is a list kept by hand: a new widget field has to
    // be added to both, and to IsConfigured if the panel cannot do without it.
    v.RefField("dungeonSelectRoot", dungeonSelectRoot, &engine::PickRef<Node>);
    v.RefField("explorationRunRoot", explorationRunRoot, &engine::PickRef<Node>);
    v.RefField("exploreTitleIcon", exploreTitleIcon, &engine::PickRef<engine::ui::Image>);
    v.RefField("exploreTitleText", exploreTitleText, &engine::PickRef<engine::ui::Text>);
    v.RefField("exploreLevelText", exploreLevelText, &engine::PickRef<engine::ui::Text>);
    v.RefField("exploreExpSlider", exploreExpSlider, &engine::PickRef<engine::ui::Slider>);
    v.RefField("exploreExpText", exploreExpText, &engine::PickRef<engine::ui::Text>);
    v.RefField("dungeonScrollView", dungeonScrollView, &engine::PickRef<engine::ui::ScrollRect>);
    v.RefField("dungeonListContent", dungeonListContent, &engine::PickRef<Node>);
    v.RefField("dungeonCardTemplate", dungeonCardTemplate, &engine::PickRef<Node>);
    v.RefField("currentDungeonIcon", currentDungeonIcon, &engine::PickRef<engine::ui::Image>);
    v.RefField("currentDungeonNameText", currentDungeonNameText,
               &engine::PickRef<engine::ui::Text>);
    v.RefField("currentFloorText", currentFloorText, &engine::PickRef<engine::ui::Text>);
    v.RefField("retreatButton", retreatButton, &engine::PickRef<engine::ui::Button>);
    v.RefField("retreatButtonText", retreatButtonText, &engine::PickRef<engine::ui::Text>);
    v.RefField("floorProgressContent", floorProgressContent, &engine::PickRef<Node>);
    v.RefField("floorDotTemplate", floorDotTemplate, &engine::PickRef<Node>);
    v.RefField("collectedRewardLabelText", collectedRewardLabelText,
               &engine::PickRef<engine::ui::Text>);
    v.RefField("collectedRewardScrollView", collectedRewardScrollView,
               &engine::PickRef<engine::ui::ScrollRect>);
    v.RefField("collectedRewardContent", collectedRewardContent, &engine::PickRef<Node>);
    v.RefField("collectedRewardItemTemplate", collectedRewardItemTemplate, &engine::PickRef<Node>);
    v.RefField("roomSelectTitleText", roomSelectTitleText, &engine::PickRef<engine::ui::Text>);
    v.RefField("roomScrollView", roomScrollView, &engine::PickRef<engine::ui::ScrollRect>);
    v.RefField("roomListContent", roomListContent, &engine::PickRef<Node>);
    v.RefField("roomCardTemplate", roomCardTemplate, &engine::PickRef<Node>);
    v.Field("dungeonIconKeys", dungeonIconKeys);
    v.Field("dungeonIconSprites", dungeonIconSprites);
    v.Field("defaultDungeonIcon", defaultDungeonIcon);
    v.Field("resourceRoomIcon", resourceRoomIcon);
    v.Field("hazardRoomIcon", hazardRoomIcon);
    v.Field("healingRoomIcon", healingRoomIcon);
    v.Field("eventRoomIcon", eventRoomIcon);
    v.Field("exitRoomIcon", exitRoomIcon);
    v.Field("finalRoomIcon", finalRoomIcon);
}

void ExplorePanelView::Awake() {
    ResolveReferences();
}

// Fills only the references that are still empty, which is why Awake, IsConfigured, EnsureBound
// and SetHandlers can all call it in any order.
void ExplorePanelView::ResolveReferences() {
    Node* root = GetNode();
    ResolveRef(root, dungeonSelectRoot, "dungeonSelectRoot");
    ResolveRef(root, explorationRunRoot, "explorationRunRoot");
    ResolveRef(root, exploreTitleIcon, "exploreTitleIcon");
    ResolveRef(root, exploreTitleText, "exploreTitleText");
    ResolveRef(root, exploreLevelText, "exploreLevelText");
    ResolveRef(root, exploreExpSlider, "exploreExpSlider");
    ResolveRef(root, exploreExpText, "exploreExpText");
    ResolveRef(root, dungeonScrollView, "dungeonScrollView");
    ResolveRef(root, dungeonListContent, "dungeonListContent");
    ResolveRef(root, dungeonCardTemplate, "dungeonCardTemplate");
    ResolveRef(root, currentDungeonIcon, "currentDungeonIcon");
    ResolveRef(root, currentDungeonNameText, "currentDungeonNameText");
    ResolveRef(root, currentFloorText, "currentFloorText");
    ResolveRef(root, retreatButton, "retreatButton");
    ResolveRef(root, retreatButtonText, "retreatButtonText");
    ResolveRef(root, floorProgressContent, "floorProgressContent");
    ResolveRef(root, floorDotTemplate, "floorDotTemplate");
    ResolveRef(root, collectedRewardLabelText, "collectedRewardLabelText");
    ResolveRef(root, collectedRewardScrollView, "collectedRewardScrollView");
    ResolveRef(root, collectedRewardContent, "collectedRewardContent");
    ResolveRef(root, collectedRewardItemTemplate, "collectedRewardItemTemplate");
    ResolveRef(root, roomSelectTitleText, "roomSelectTitleText");
    ResolveRef(root, roomScrollView, "roomScrollView");
    ResolveRef(root, roomListContent, "roomListContent");
    ResolveRef(root, roomCardTemplate, "roomCardTemplate");
}

// Tells whether each widget and template of the panel was found, after one more attempt to find
// them. The icon sprites are not part of the answer, as lookups have fallbacks for them.
bool ExplorePanelView::IsConfigured() {
    ResolveReferences();
    return dungeonSelectRoot && explorationRunRoot && exploreTitleIcon && exploreTitleText &&
           exploreLevelText && exploreExpSlider && exploreExpText && dungeonScrollView &&
           dungeonListContent && dungeonCardTemplate && currentDungeonIcon &&
           currentDungeonNameText && currentFloorText && retreatButton && retreatButtonText &&
           floorProgressContent && floorDotTemplate && collectedRewardLabelText &&
           collectedRewardScrollView && collectedRewardContent && collectedRewardItemTemplate &&
           roomSelectTitleText && roomScrollView && roomListContent && roomCardTemplate;
}

// One-time preparation on the first Refresh, before any card, dot or reward item has been copied.
// That order matters: measurements are taken from untouched templates, and changes made to the
// templates here carry over to the copies.
void ExplorePanelView::EnsureBound() {
    if (bound_) {
        return;
    }
    bound_ = true;
    ResolveReferences();
    ScrollArea(dungeonScrollView.Get(), true);
    ScrollArea(roomScrollView.Get(), true);
    // The reward strip is the one list that scrolls sideways.
    ScrollArea(collectedRewardScrollView.Get(), false);
    const auto fixedHeight = [](Node* templ) {
        const float h = templ ? templ->SizeDelta().y : 0.0f;
        // A template without a usable height gets the dungeon card height, and this applies to
        // room cards as well.
        return h > 1.0f ? h : DungeonCardHeight;
    };
    dungeonCardHeight_ = fixedHeight(dungeonCardTemplate.Get());
    roomCardHeight_ = fixedHeight(roomCardTemplate.Get());
    if (dungeonListContent) {
        StackVertically(*dungeonListContent, DungeonListSpacing);
    }
    if (roomListContent) {
        StackVertically(*roomListContent, RoomListSpacing);
    }
    if (Node* strip = collectedRewardContent.Get()) {
        auto* row = strip->GetOrAddComponent<engine::ui::HorizontalLayoutGroup>();
        row->padding = {2, 2, 0, 0};
        row->spacing = 6.0f;
        row->childAlignment = engine::ui::TextAnchor::MiddleLeft;
        // Reward items set their own size in Bind, so the strip leaves their width and height
        // alone.
        row->childControlWidth = false;
        row->childControlHeight = false;
        row->childForceExpandWidth = false;
        row->childForceExpandHeight = false;
        strip->GetOrAddComponent<engine::ui::ContentSizeFitter>()->horizontalFit =
            engine::ui::FitMode::PreferredSize;
        // Fixed to the left edge at half height, the strip grows to the right as rewards are
        // added.
        strip->SetAnchors({0, 0.5f}, {0, 0.5f});
        strip->SetPivot({0, 0.5f});
    }
    // Copies of an inactive template need to be activated, which the refresh methods do through
    // SetVisible before binding.
    for (Node* templ : {dungeonCardTemplate.Get(), roomCardTemplate.Get(), floorDotTemplate.Get(),
                        collectedRewardItemTemplate.Get()}) {
        if (templ) {
            templ->SetActive(false);
        }
    }
    // Only buttons and card backgrounds catch touches.
    for (auto* graphic : GetNode()->GetComponentsInChildren<engine::ui::Graphic>(true)) {
        Node* node = graphic->GetNode();
        const bool control = node->GetComponent<engine::ui::Selectable>() != nullptr;
        // Card backgrounds are named explicitly because a card may get its Button only when the
        // copy is resolved, so the test for a Selectable cannot be relied on for the template.
        // Clipped scroll areas stay touchable too, so a list can be dragged by the space between
        // its cards.
        const bool background = node == dungeonCardTemplate.Get() || node == roomCardTemplate.Get();
        const bool scrollArea = node->GetComponent<engine::ui::RectClip>() != nullptr;
        graphic->raycastTarget = control || background || scrollArea;
    }
    // Recorded before RefreshRun first calls AvoidIcon, which may shift this text.
    if (currentDungeonNameText) {
        currentNameOffsetMin_ = currentDungeonNameText->GetNode()->OffsetMin();
    }
}

// Replaces all three callbacks. Cards and the retreat button look up the stored function at the
// moment of the click, so copies made earlier follow the new handlers without being bound again,
// and an empty function simply means no reaction.
void ExplorePanelView::SetHandlers(
    std::function<void(const data::ExplorationDungeonDefinition&)> dungeonHandler,
    std::function<void(int32_t)> roomHandler, std::function<void()> retreatHandler) {
    dungeonSelected_ = std::move(dungeonHandler);
    roomSelected_ = std::move(roomHandler);
    retreatRequested_ = std::move(retreatHandler);
    ResolveReferences();
    if (retreatButton) {
        // Clearing first leaves one listener however often the handlers are set, so a click cannot
        // ask for a retreat twice.
        retreatButton->onClick.RemoveAllListeners();
        retreatButton->onClick.AddListener([this] {
            if (retreatRequested_) {
                retreatRequested_();
            }
        });
    }
}

void ExplorePanelView::SetVisible(bool visible) {
    Node* node = GetNode();
    // Only the change from hidden to shown clears the keys; calling this on an open panel leaves
    // the scroll positions alone. The scrolling itself happens in the next refresh, when the keys
    // no longer match.
    if (visible && !node->ActiveSelf()) {
        // Reopened: every list starts at its beginning again.
        lastDungeonScrollKey_.clear();
        lastRoomScrollKey_.clear();
        lastCollectedRewardScrollKey_.clear();
    }
    Show(node, visible);
}

std::shared_ptr<engine::Sprite> ExplorePanelView::DungeonIcon(
    const data::ExplorationDungeonDefinition* dungeon) {
    // Without a dungeon or key the default is returned directly and nothing is cached.
    if (!dungeon || dungeon->iconKey.empty()) {
        return defaultDungeonIcon;
    }
    const std::string key = Lower(dungeon->iconKey);
    // Keys are compared in lower case, and each result is remembered, including a fall back to the
    // default. Later edits to the key or sprite lists are therefore not seen for a key that was
    // already looked up.
    if (auto it = runtimeDungeonIcons_.find(key); it != runtimeDungeonIcons_.end()) {
        return it->second;
    }
    std::shared_ptr<engine::Sprite> icon = defaultDungeonIcon;
    for (size_t i = 0; i < dungeonIconKeys.size(); ++i) {
        if (Lower(dungeonIconKeys[i]) == key) {
            // The two lists are parallel and matched by index. A key whose sprite is missing or
            // null ends the search with the default icon; later duplicates of the key are not
            // tried.
            if (i < dungeonIconSprites.size() && dungeonIconSprites[i]) {
                icon = dungeonIconSprites[i];
            }
            break;
        }
    }
    runtimeDungeonIcons_[key] = icon;
    return icon;
}

// Room types are matched exactly, including case. A known type without a sprite borrows the
// resource icon, while any other type starts with the resource icon and falls back to the default
// dungeon icon. The result can still be null, in which case the card hides its image.
std::shared_ptr<engine::Sprite> ExplorePanelView::RoomTypeIcon(const std::string& roomType) const {
    std::shared_ptr<engine::Sprite> icon;
    bool typed = true;
    if (roomType == "hazard") {
        icon = hazardRoomIcon;
    } else if (roomType == "healing") {
        icon = healingRoomIcon;
    } else if (roomType == "event") {
        icon = eventRoomIcon;
    } else if (roomType == "exit") {
        icon = exitRoomIcon;
    } else if (roomType == "final") {
        icon = finalRoomIcon;
    } else {
        typed = false;
        icon = resourceRoomIcon;
    }
    if (!icon) {
        icon = typed ? resourceRoomIcon : defaultDungeonIcon;
    }
    return icon;
}

// Shared pool logic for cards, dots and reward items: copies are appended until the index exists,
// so view i is also the i-th copy created under its parent. Existing views are returned even if
// the template is gone; null comes back when the pool would have to grow without a template or
// parent. A fixedHeight of zero leaves the copy's layout settings untouched.
template <typename View>
View* ExplorePanelView::CloneAt(std::vector<Ref<View>>& views, Node* templ, Node* parent,
                                const char* prefix, size_t index, float fixedHeight) {
    while (views.size() <= index) {
        if (!templ || !parent) {
            return nullptr;
        }
        Node* copy = GetWorld()->Instantiate(*templ, parent);
        copy->SetName(fmt::format("{}_{}", prefix, views.size()));
        if (fixedHeight > 0.0f) {
            FixHeight(*copy, fixedHeight);
        }
        views.push_back(copy->GetOrAddComponent<View>());
    }
    return views[index].Get();
}

void ExplorePanelView::Refresh(const runtime::systems::GameplayRuntime& gameplay,
                               const ResourceIconTable& resourceIcons) {
    EnsureBound();
    const int32_t level = gameplay.GetFunctionLevel("explore");
    const int32_t exp = gameplay.GetFunctionExp("explore");
    const int32_t need = gameplay.GetExpToNextLevel("explore");
    SetText(exploreLevelText.Get(), fmt::format("Lv.{}", level));
    // At the top level the bar is full and the text reads MAX, whatever experience the runtime
    // reports.
    const bool max = level >= MaxExploreLevel;
    SetText(exploreExpText.Get(), max ? std::string("MAX") : fmt::format("{}/{}", exp, need));
    if (engine::ui::Slider* slider = exploreExpSlider.Get()) {
        slider->minValue = 0.0f;
        slider->maxValue = 1.0f;
        // The lower limit of 1 prevents a division by zero, and the clamp keeps surplus experience
        // within the bar: 30 of 120 gives 0.25, 150 of 120 gives 1.
        const float value =
            max ? 1.0f
                : std::clamp(static_cast<float>(exp) / static_cast<float>(std::max(1, need)), 0.0f,
                             1.0f);
        if (slider->Value() != value) {
            // Set without notification, because this is a display update and must not look like
            // the player dragging the slider.
            slider->SetValueWithoutNotify(value);
        }
    }
    const bool running = gameplay.State().exploration.active;
    // The roots are switched before their contents are filled. AvoidIcon works only with icons
    // that are active in the hierarchy, and the layout rebuilds need the list that is about to be
    // shown to be active.
    Show(explorationRunRoot.Get(), running);
    Show(dungeonSelectRoot.Get(), !running);
    if (running) {
        RefreshRun(gameplay, resourceIcons);
    } else {
        RefreshDungeonSelection(gameplay);
    }
}

// Binds one card per configured dungeon, in the order of the configuration, and lists on locked
// cards what is still missing. The list jumps to the top only when the set of unlocked dungeons
// changes, so ordinary refreshes leave the player's scroll position alone.
void ExplorePanelView::RefreshDungeonSelection(const runtime::systems::GameplayRuntime& gameplay) {
    const auto& dungeons = gameplay.Config().ExplorationDungeons();
    const int32_t level = gameplay.GetFunctionLevel("explore");
    std::string key;
    for (size_t i = 0; i < dungeons.size(); ++i) {
        const auto& dungeon = dungeons[i];
        ExploreDungeonCardView* card =
            CloneAt(dungeonCards_, dungeonCardTemplate.Get(), dungeonListContent.Get(),
                    "dungeonCard", i, dungeonCardHeight_);
        const bool unlocked = gameplay.IsDungeonUnlocked(&dungeon);
        // One digit per dungeon, for example "1|1|0" with the third still locked. It is extended
        // even when no card could be made, so the key depends on the game state alone.
        key += (i == 0 ? "" : "|") + std::string(unlocked ? "1" : "0");
        if (!card) {
            continue;
        }
        std::vector<std::string> parts;
        if (level < std::max(1, dungeon.unlockLevel)) {
            parts.push_back(fmt::format("探索Lv.{}解锁", dungeon.unlockLevel));
        }
        if (!dungeon.requireBuildingId.empty() &&
            !gameplay.IsBuildingBuilt(dungeon.requireBuildingId)) {
            parts.push_back("需建造" + gameplay.GetBuildingName(dungeon.requireBuildingId));
        }
        std::string requirement;
        for (const auto& part : parts) {
            // If both conditions are unmet they share one line, separated by two spaces.
            requirement += requirement.empty() ? part : "  " + part;
        }
        const std::string cost = "每层消耗 " + gameplay.GetExplorationFloorCostSummary(dungeon);
        // The card is activated before it is bound, because Bind checks whether its lock icon is
        // really visible.
        card->SetVisible(true);
        card->Bind(dungeon, unlocked, requirement, cost, DungeonIcon(&dungeon),
                   [this, d = &dungeon] {
                       if (dungeonSelected_) {
                           dungeonSelected_(*d);
                       }
                   });
    }
    for (size_t i = dungeons.size(); i < dungeonCards_.size(); ++i) {
        dungeonCards_[i]->SetVisible(false);
    }
    if (key != lastDungeonScrollKey_) {
        lastDungeonScrollKey_ = key;
        // Scroll positions are relative to the content's size, so the layout is brought up to date
        // before the list is sent to the top.
        GetWorld()->RebuildLayoutNow();
        ToTop(dungeonScrollView.Get());
    }
}

// Shows the run in progress in four parts: heading, floor dots, collected rewards and rooms.
// Rewards and rooms each have their own key, so picking up something does not disturb the room
// list's position.
void ExplorePanelView::RefreshRun(const runtime::systems::GameplayRuntime& gameplay,
                                  const ResourceIconTable& resourceIcons) {
    const auto& run = gameplay.State().exploration;
    // The definition may not be found for the stored id. The heading then relies on the name saved
    // with the run, or on a placeholder if that is empty, and the icon is hidden.
    const data::ExplorationDungeonDefinition* dungeon = nullptr;
    for (const auto& d : gameplay.Config().ExplorationDungeons()) {
        if (d.id == run.dungeonId) {
            dungeon = &d;
            break;
        }
    }
    std::string name = run.dungeonName;
    if (name.empty()) {
        name = dungeon ? dungeon->name : std::string();
    }
    SetText(currentDungeonNameText.Get(), name.empty() ? std::string("未知区域") : name);
    SetText(currentFloorText.Get(), fmt::format("第 {}/{} 层", run.currentFloor, run.maxFloors));
    SetText(retreatButtonText.Get(), "放弃");
    SetIcon(currentDungeonIcon.Get(), dungeon ? DungeonIcon(dungeon) : nullptr);
    // Comes after SetIcon, since the icon's visibility decides whether the name has to give way.
    if (currentDungeonNameText) {
        AvoidIcon(currentDungeonNameText->GetNode(), currentNameOffsetMin_,
                  currentDungeonIcon.Get(), IconNameSpacing);
    }

    // A negative floor count is treated as zero, because converting it to size_t directly would
    // give a huge loop limit.
    const size_t floors = static_cast<size_t>(std::max(run.maxFloors, 0));
    for (size_t i = 0; i < floors; ++i) {
        ExploreFloorDotView* dot = CloneAt(floorDots_, floorDotTemplate.Get(),
                                           floorProgressContent.Get(), "floorDot", i, 0.0f);
        // Null means the pool cannot grow, and that would hold for the remaining floors too, so
        // the loop ends.
        if (!dot) {
            break;
        }
        const auto floor = static_cast<int32_t>(i + 1);
        dot->SetVisible(true);
        // On floor 3 of 5, dots 1 and 2 are completed, dot 3 is current and dots 4 and 5 are
        // locked.
        dot->SetState(floor < run.currentFloor    ? ExploreFloorDotView::State::Completed
                      : floor == run.currentFloor ? ExploreFloorDotView::State::Current
                                                  : ExploreFloorDotView::State::Locked);
    }
    for (size_t i = floors; i < floorDots_.size(); ++i) {
        floorDots_[i]->SetVisible(false);
    }

    std::string rewardKey;
    // Counts displayed rewards and serves as the pool index, so entries without an id or a
    // positive amount leave no empty place in the strip.
    size_t shown = 0;
    for (const auto& entry : run.collectedRewards) {
        if (entry.resourceId.empty() || entry.amount <= 0) {
            continue;
        }
        rewardKey += fmt::format("{}{}:{}", shown == 0 ? "" : "|", entry.resourceId, entry.amount);
        ExploreRewardItemView* item =
            CloneAt(collectedRewardItems_, collectedRewardItemTemplate.Get(),
                    collectedRewardContent.Get(), "collectedRewardItem", shown, 0.0f);
        if (!item) {
            continue;
        }
        auto it = resourceIcons.find(entry.resourceId);
        item->SetVisible(true);
        item->Bind(it == resourceIcons.end() ? nullptr : it->second, entry.amount);
        ++shown;
    }
    for (size_t i = shown; i < collectedRewardItems_.size(); ++i) {
        collectedRewardItems_[i]->SetVisible(false);
    }
    SetText(collectedRewardLabelText.Get(), shown > 0 ? "已收集：" : "已收集：暂无");
    // Amounts are part of the key, so a larger amount of the same resource also sends the strip
    // back to its start. With no rewards the key is empty and equals the cleared one, so nothing
    // is rebuilt.
    if (rewardKey != lastCollectedRewardScrollKey_) {
        lastCollectedRewardScrollKey_ = rewardKey;
        GetWorld()->RebuildLayoutNow();
        ToLeft(collectedRewardScrollView.Get());
    }

    SetText(roomSelectTitleText.Get(), "选择一个房间进入");
    std::string roomKey;
    for (size_t i = 0; i < run.rooms.size(); ++i) {
        const auto& room = run.rooms[i];
        // The HP change is included, so a room that keeps its id but alters its effect counts as a
        // new selection.
        roomKey += fmt::format("{}{}:{}", i == 0 ? "" : "|", room.roomId, room.hpDelta);
        ExploreRoomCardView* card = CloneAt(roomCards_, roomCardTemplate.Get(),
                                            roomListContent.Get(), "roomCard", i, roomCardHeight_);
        if (!card) {
            continue;
        }
        card->SetVisible(true);
        card->Bind(room, RoomTypeIcon(room.roomType), resourceIcons, hazardRoomIcon,
                   healingRoomIcon, [this, index = static_cast<int32_t>(i)] {
                       if (roomSelected_) {
                           roomSelected_(index);
                       }
                   });
    }
    for (size_t i = run.rooms.size(); i < roomCards_.size(); ++i) {
        roomCards_[i]->SetVisible(false);
    }
    // Dungeon and floor come first, as in "d1:2:r1:0|r2:-5", so reaching a new floor scrolls to
    // the top even if it offers the same rooms. The separators keep this key from ever being
    // empty, so it always differs from the one cleared on reopening.
    const std::string fullRoomKey =
        fmt::format("{}:{}:{}", run.dungeonId, run.currentFloor, roomKey);
    if (fullRoomKey != lastRoomScrollKey_) {
        lastRoomScrollKey_ = fullRoomKey;
        GetWorld()->RebuildLayoutNow();
        ToTop(roomScrollView.Get());
    }
}

}  // namespace kelpmoor::ui::views

/*
 * Fills the event panel from the active event and fits its height to the option cards.
 * EventPanelView::Refresh drives everything: it returns early while event, base level and output
 * multiplier are unchanged, otherwise it sets picture, title and story, binds one card per option
 * and then sizes the scroll area and background from the measured cards. Each card works the same
 * way one level down, binding chips into a reward row and a penalty row. Cards and chips are
 * cloned from templates into pools that grow on demand, and surplus clones are hidden and reused.
 * Heights are read only after the list layout has been rebuilt, which fixes the order of the last
 * steps in Refresh.
 */
#include "kelpmoor/ui/views/EventPanelView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/World.h"
#include "engine/ui/LayoutGroup.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "kelpmoor/ui/presenters/MainHudText.h"
#include "kelpmoor/util/Text.h"
#include "platform/TextElements.h"

namespace kelpmoor::ui::views {

namespace {

using engine::Node;
using engine::Ref;

// The address alone is not enough, since a new event can occupy the same storage, so the serial
// must match too. The remembered pointer is compared but not dereferenced, so it may outlive its
// event. The current event must not be null: two null pointers would match and the serial would
// then be read through one. Refresh rejects null first.
bool SameEvent(const runtime::state::ActiveEventState* a, uint64_t lastSerial,
               const runtime::state::ActiveEventState* last) {
    return a == last && a->serial == lastSerial;
}

// The tolerance is one millionth of the larger magnitude: 1.5 and 1.500001 count as equal, 1.5 and
// 1.51 do not. The tiny constant floor matters when both values are zero, where the relative part
// is zero and a strict less-than would call them different.
bool NearlyEqual(float a, float b) {
    const float larger = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <
           std::max(0.000001f * larger, 8.0f * std::numeric_limits<float>::denorm_min());
}

// A missing node measures 0, which CaptureMetrics treats like a node that has no layout yet.
float HeightOf(Node* node) {
    return node ? node->GetRect().height : 0.0f;
}

// The rows of effects an option applies: its list, else the single legacy entry.
std::vector<runtime::state::OfflineRewardEntryState> Entries(
    const std::vector<runtime::state::OfflineRewardEntryState>& list, const std::string& id,
    int32_t amount) {
    if (!list.empty()) {
        return list;
    }
    // Callers clip the signed legacy amount at zero before passing it, so it lands in one row
    // only: -5 arrives as 0 for rewards, which gives no entry, and as 5 for penalties.
    if (!id.empty() && amount > 0) {
        return {{id, amount}};
    }
    return {};
}

// Touches the node only when its own active flag differs, so repeated refreshes do not reissue the
// same state. A null node is ignored.
void ShowNode(Node* node, bool visible) {
    if (node && node->ActiveSelf() != visible) {
        node->SetActive(visible);
    }
}

}  // namespace

// ---------------------------------------------------------------- chip

void EventEffectItemView::VisitFields(engine::FieldVisitor& v) {
    v.RefField("resourceIcon", resourceIcon, &engine::PickRef<engine::ui::Image>);
    v.RefField("resourceAmountText", resourceAmountText, &engine::PickRef<engine::ui::Text>);
}

void EventEffectItemView::Awake() {
    // EventOptionView calls Awake directly, so it can run more than once. Only the first run may
    // capture: Bind later overwrites the image's sprite, and a second capture would take a
    // resource's icon for the default.
    if (!captured_) {
        captured_ = true;
        defaultIcon_ = resourceIcon ? resourceIcon->sprite : nullptr;
    }
}

engine::Color EventEffectItemView::DefaultTextColor() const {
    return resourceAmountText ? resourceAmountText->color : engine::Color::White();
}

void EventEffectItemView::Bind(const std::shared_ptr<engine::Sprite>& icon,
                               const std::string& amountText, engine::Color textColor) {
    SetVisible(true);
    if (resourceIcon) {
        // A null icon leaves the sprite as it is. EventOptionView passes the template's default
        // icon as the fallback, so null arrives only when that template has no icon either.
        if (icon) {
            resourceIcon->sprite = icon;
        }
        resourceIcon->preserveAspect = true;
        // Chips lie on top of the card, so they are taken out of raycasts to keep them from
        // catching pointer input meant for what is beneath them.
        resourceIcon->raycastTarget = false;
    }
    if (resourceAmountText) {
        resourceAmountText->text = amountText;
        resourceAmountText->color = textColor;
        resourceAmountText->alignment = engine::ui::TextAnchor::MiddleCenter;
        resourceAmountText->raycastTarget = false;
    }
}

void EventEffectItemView::SetVisible(bool visible) {
    ShowNode(GetNode(), visible);
}

// ---------------------------------------------------------------- option card

void EventOptionView::VisitFields(engine::FieldVisitor& v) {
    v.RefField("optionButton", optionButton, &engine::PickRef<engine::ui::Button>);
    v.RefField("bestOptionIcon", bestOptionIcon, &engine::PickRef<engine::ui::Image>);
    v.RefField("optionTitleText", optionTitleText, &engine::PickRef<engine::ui::Text>);
    v.RefField("optionDescriptionText", optionDescriptionText, &engine::PickRef<engine::ui::Text>);
    v.RefField("effectPreviewArea", effectPreviewArea, &engine::PickRef<engine::ui::ScrollRect>);
    v.RefField("effectPreviewContent", effectPreviewContent, &engine::PickRef<engine::Node>);
    v.RefField("rewardPreviewContent", rewardPreviewContent, &engine::PickRef<engine::Node>);
    v.RefField("penaltyPreviewContent", penaltyPreviewContent, &engine::PickRef<engine::Node>);
    v.RefField("rewardItemTemplate", rewardItemTemplate, &engine::PickRef<EventEffectItemView>);
    v.RefField("penaltyItemTemplate", penaltyItemTemplate, &engine::PickRef<EventEffectItemView>);
    v.Field("rewardTextColor", rewardTextColor);
    v.Field("penaltyTextColor", penaltyTextColor);
    v.Field("healingTextColor", healingTextColor);
}

void EventOptionView::Awake() {
    // Waking the template by hand makes sure its default icon is captured before Bind asks for it.
    // The template itself is then hidden and serves only as the source for clones.
    if (rewardItemTemplate) {
        rewardItemTemplate->Awake();
        rewardItemTemplate->SetVisible(false);
    }
    if (penaltyItemTemplate) {
        penaltyItemTemplate->Awake();
        penaltyItemTemplate->SetVisible(false);
    }
}

// Covers the chip strip as well as both templates' own references. Bind checks it only after
// setting the texts and the button, so an incomplete card still shows its label and can be chosen.
// The panel is stricter: it refuses to draw at all when its card template fails this test.
bool EventOptionView::IsConfigured() const {
    return optionButton && bestOptionIcon && optionTitleText && optionDescriptionText &&
           effectPreviewArea && effectPreviewContent && rewardPreviewContent &&
           penaltyPreviewContent && rewardItemTemplate && penaltyItemTemplate &&
           rewardItemTemplate->IsConfigured() && penaltyItemTemplate->IsConfigured();
}

void EventOptionView::SetVisible(bool visible) {
    ShowNode(GetNode(), visible);
}

// Returns the chip at the index, cloning the template into the row until the pool is long enough.
// Names count from one, so index 0 of an empty reward pool creates "rewardItem01". A clone may
// come from a hidden template; the Bind that follows makes it visible.
EventEffectItemView* EventOptionView::ItemAt(std::vector<Ref<EventEffectItemView>>& items,
                                             EventEffectItemView* templ, Node* row,
                                             const char* prefix, size_t index) {
    while (items.size() <= index) {
        Node* copy = GetWorld()->Instantiate(*templ->GetNode(), row);
        copy->SetName(fmt::format("{}{:02}", prefix, items.size() + 1));
        auto* item = copy->GetComponent<EventEffectItemView>();
        item->Awake();
        items.emplace_back(item);
    }
    return items[index].Get();
}

// Rebinds a pooled card from scratch, so nothing from the previous option may survive: texts,
// mark, listener and chips are all replaced or hidden. A null option or gameplay hides the card
// instead. The option is read only during this call, while the callback is kept by the button.
void EventOptionView::Bind(const runtime::state::EventOptionState* option, bool isBestOption,
                           const runtime::systems::GameplayRuntime* gameplay,
                           const ResourceIconTable& icons, std::function<void()> selected) {
    if (!option || !gameplay) {
        SetVisible(false);
        return;
    }
    SetVisible(true);
    for (engine::ui::Text* text : {optionTitleText.Get(), optionDescriptionText.Get()}) {
        if (text) {
            text->alignment = engine::ui::TextAnchor::MiddleCenter;
        }
    }
    if (optionTitleText) {
        optionTitleText->text = option->label;
    }
    if (optionDescriptionText) {
        optionDescriptionText->text = option->description;
    }
    if (bestOptionIcon) {
        ShowNode(bestOptionIcon->GetNode(), isBestOption);
        bestOptionIcon->raycastTarget = false;
    }
    if (optionButton) {
        optionButton->interactable = true;
        // Cards are bound again on every redraw. A listener left from an earlier bind would answer
        // the click with its old callback and, by clearing interactable, shut out the one added
        // after it.
        optionButton->onClick.RemoveAllListeners();
        Ref<engine::ui::Button> button = optionButton;
        optionButton->onClick.AddListener([button, selected = std::move(selected)] {
            if (!button || !button->interactable) {
                return;
            }
            // Disabled before the callback runs, so a second click cannot pick the option twice.
            // The order matters for another reason: the callback may lead to a redraw that binds
            // this card again and enables it, and disabling afterwards would lock the fresh
            // binding.
            button->interactable = false;
            if (selected) {
                selected();
            }
        });
    }
    if (!IsConfigured()) {
        return;
    }

    // An id that is in the table with a null sprite counts as missing and gets the fallback.
    const auto iconOf = [&icons](const std::string& id,
                                 const std::shared_ptr<engine::Sprite>& fallback) {
        const auto it = icons.find(id);
        return it != icons.end() && it->second ? it->second : fallback;
    };
    // Counts the chips used, not the entries read, so skipped entries leave no hole in the pool:
    // amounts 5, 0 and 3 fill chips 0 and 1 and leave the count at 2.
    size_t rewards = 0;
    for (const auto& entry :
         Entries(option->rewards, option->resourceId, std::max(0, option->resourceAmount))) {
        if (entry.resourceId.empty() || entry.amount <= 0) {
            continue;
        }
        ItemAt(rewardItems_, rewardItemTemplate.Get(), rewardPreviewContent.Get(), "rewardItem",
               rewards++)
            ->Bind(iconOf(entry.resourceId, rewardItemTemplate->DefaultIcon()),
                   fmt::format("+{}", gameplay->GetEventPreviewRewardAmount(entry.amount)),
                   rewardTextColor);
    }
    size_t penalties = 0;
    // Penalty entries carry positive amounts and the minus sign is added in the text. The amount
    // shown is what gameplay returns for the entry, not the stored number.
    for (const auto& entry :
         Entries(option->penalties, option->resourceId, std::max(0, -option->resourceAmount))) {
        if (entry.resourceId.empty() || entry.amount <= 0) {
            continue;
        }
        ItemAt(penaltyItems_, penaltyItemTemplate.Get(), penaltyPreviewContent.Get(), "penaltyItem",
               penalties++)
            ->Bind(iconOf(entry.resourceId, penaltyItemTemplate->DefaultIcon()),
                   fmt::format("-{}", gameplay->GetEventPreviewPenaltyAmount(entry.amount)),
                   penaltyTextColor);
    }
    // Health shares the penalty row in both directions and follows the resource penalties. A gain
    // gets a plus sign and the healing colour; a loss already carries its minus when formatted.
    // The test is on the stored change, so a preview that comes to 0 still shows a chip reading
    // "0".
    if (option->hpDelta != 0) {
        const int32_t hp = gameplay->GetEventPreviewHpDelta(option->hpDelta);
        ItemAt(penaltyItems_, penaltyItemTemplate.Get(), penaltyPreviewContent.Get(), "penaltyItem",
               penalties++)
            ->Bind(penaltyItemTemplate->DefaultIcon(),
                   hp > 0 ? fmt::format("+{}", hp) : fmt::format("{}", hp),
                   hp > 0 ? healingTextColor : penaltyTextColor);
    }
    // Hides what a previous, longer option left over: with four pooled chips and two in use, chips
    // 2 and 3 go dark.
    for (size_t i = rewards; i < rewardItems_.size(); ++i) {
        rewardItems_[i]->SetVisible(false);
    }
    for (size_t i = penalties; i < penaltyItems_.size(); ++i) {
        penaltyItems_[i]->SetVisible(false);
    }
    // Visibility is settled before AlignPreview measures the strip, so that an empty row is
    // already switched off by then.
    ShowNode(rewardPreviewContent.Get(), rewards > 0);
    ShowNode(penaltyPreviewContent.Get(), penalties > 0);
    ShowNode(effectPreviewArea->GetNode(), rewards + penalties > 0);
    if (rewards + penalties > 0) {
        AlignPreview();
    }
}

// A strip wider than its viewport scrolls from its left end; a narrower one sits centred.
void EventOptionView::AlignPreview() {
    // The chips have just changed, so the layout is rebuilt first; otherwise the width read below
    // would belong to the previous binding. A preferred width of 1 or less is taken as no answer,
    // and the node's actual width is used.
    engine::ui::RebuildLayout(effectPreviewContent.Get());
    effectPreviewArea->StopMovement();
    Node* content = effectPreviewContent.Get();
    float width = engine::ui::GetLayoutSizes(content, 0).preferred;
    if (width <= 1.0f) {
        width = content->GetRect().width;
    }
    Node* viewport = effectPreviewArea->viewport ? effectPreviewArea->viewport.Get()
                                                 : effectPreviewArea->GetNode();
    const float viewportWidth = viewport->GetRect().width;
    // The half unit absorbs rounding: in a viewport 300 wide, a strip of 300.4 stays centred and
    // one of 301 scrolls. A viewport of width 1 or less is treated as not laid out and does not
    // turn scrolling on.
    if (viewportWidth > 1.0f && width > viewportWidth + 0.5f) {
        effectPreviewArea->horizontal = true;
        effectPreviewArea->SetHorizontalNormalizedPosition(0.0f);
    } else {
        effectPreviewArea->horizontal = false;
        engine::Vec2 position = content->AnchoredPosition();
        position.x = 0.0f;
        // Not through the scroll position: for a strip narrower than its viewport that would
        // pin it to the left edge.
        content->SetAnchoredPosition(position);
    }
}

// ---------------------------------------------------------------- panel

void EventPanelView::VisitFields(engine::FieldVisitor& v) {
    v.RefField("panelBackground", panelBackground, &engine::PickRef<engine::Node>);
    v.RefField("eventTitleIcon", eventTitleIcon, &engine::PickRef<engine::ui::Image>);
    v.RefField("eventTitleText", eventTitleText, &engine::PickRef<engine::ui::Text>);
    v.RefField("eventDescriptionText", eventDescriptionText, &engine::PickRef<engine::ui::Text>);
    v.RefField("eventOptionScrollView", eventOptionScrollView,
               &engine::PickRef<engine::ui::ScrollRect>);
    v.RefField("eventOptionListContent", eventOptionListContent, &engine::PickRef<engine::Node>);
    v.RefField("eventOptionTemplate", eventOptionTemplate, &engine::PickRef<EventOptionView>);
    v.Field("eventTitleSprite", eventTitleSprite);
    v.Field("minimumPanelBackgroundHeight", minimumPanelBackgroundHeight);
    v.Field("maxFullyVisibleOptionCount", maxFullyVisibleOptionCount);
    v.Field("optionViewportExtraClearance", optionViewportExtraClearance);
}

void EventPanelView::Awake() {
    // The background is optional. If it is neither assigned nor found by name, CaptureMetrics
    // records nothing and the panel keeps its authored size.
    if (!panelBackground) {
        panelBackground = GetNode()->FindDepthFirst("panelBackground");
    }
    if (eventOptionTemplate) {
        eventOptionTemplate->SetVisible(false);
    }
}

bool EventPanelView::IsConfigured() const {
    return eventTitleIcon && eventTitleText && eventDescriptionText && eventOptionScrollView &&
           eventOptionListContent && eventOptionTemplate && eventOptionTemplate->IsConfigured();
}

// Sets values no real refresh can match: Refresh rejects a null event and raises the level to at
// least 1. The next Refresh therefore redraws and, as the event counts as new, scrolls the options
// back to the top.
void EventPanelView::Invalidate() {
    lastEvent_ = nullptr;
    lastSerial_ = 0;
    lastBaseLevel_ = -1;
    lastOutputMultiplier_ = -1.0f;
}

void EventPanelView::SetVisible(bool visible) {
    Node* node = GetNode();
    // The check has to come before ShowNode changes the flag. Only the step from hidden to shown
    // moves the panel behind its siblings in order and forces a redraw; calling this on a visible
    // panel keeps both the cache and the scroll position.
    if (visible && !node->ActiveSelf()) {
        node->SetAsLastSibling();
        Invalidate();
    }
    ShowNode(node, visible);
}

// For "探索事件: 🏝️ Island" the prefix is set aside, the pictograph and the blank after it are
// dropped, and the result is "探索事件: Island". A blank title gives an empty string, and a title made
// only of symbols leaves just the prefix, if it had one.
std::string EventPanelView::RemoveMappedEventEmoji(std::string_view title) {
    if (util::IsBlank(title)) {
        return {};
    }
    std::string prefix;
    const std::string_view marker = ExplorationPrefix;
    if (title.starts_with(marker)) {
        prefix = std::string(marker);
        title.remove_prefix(marker.size());
    }
    size_t cut = 0;
    // Steps through whole text elements, so an emoji joined from several code points is removed in
    // one piece. An element is judged by its first code point: blanks, marks, format characters
    // and symbols are dropped, and the first letter, digit or punctuation ends the scan. Symbols
    // further on in the title stay.
    for (const platform::TextElement& element : platform::TextElements(title)) {
        const std::string_view text = title.substr(element.offset, element.length);
        const std::u32string points = platform::DecodeUtf8(text);
        const bool space = !points.empty() && platform::IsWhiteSpace(points.front());
        const auto category = platform::FirstCategory(text);
        using C = platform::UnicodeCategory;
        if (!space && category != C::Mn && category != C::Cf && category != C::Sk &&
            category != C::So) {
            break;
        }
        cut = element.offset + element.length;
    }
    std::string_view rest = title.substr(cut);
    size_t lead = 0;
    for (const platform::TextElement& element : platform::TextElements(rest)) {
        const std::u32string points =
            platform::DecodeUtf8(rest.substr(element.offset, element.length));
        if (points.empty() || !platform::IsWhiteSpace(points.front())) {
            break;
        }
        lead = element.offset + element.length;
    }
    return prefix + std::string(rest.substr(lead));
}

// Records the authored sizes and positions once, before Refresh resizes anything. Capturing again
// later would take an already stretched panel as the base. A height of 1 or less means layout has
// not happened yet, so the flag stays unset and the next redraw tries again.
void EventPanelView::CaptureMetrics() {
    if (panelMetricsCaptured_ || !panelBackground) {
        return;
    }
    const float height = HeightOf(panelBackground.Get());
    if (height <= 1.0f) {
        return;
    }
    basePanelBackgroundSize_ = {panelBackground->GetRect().width, height};
    basePanelBackgroundPosition_ = panelBackground->AnchoredPosition();
    Node* scroll = eventOptionScrollView->GetNode();
    baseOptionScrollPosition_ = scroll->AnchoredPosition();
    baseOptionScrollSize_ = {scroll->GetRect().width, scroll->GetRect().height};
    panelMetricsCaptured_ = true;
}

// Adds up the first active cards, at most the given number, with spacing only between them:
// heights 200 and 216 with spacing 12 give 428. Hidden pool cards are passed over and do not use
// up the count.
float EventPanelView::CardsHeight(size_t count) const {
    float total = 0.0f;
    size_t used = 0;
    auto* layout = eventOptionListContent->GetComponent<engine::ui::VerticalLayoutGroup>();
    const float spacing = layout ? layout->spacing : FallbackListSpacing;
    for (const auto& card : optionViews_) {
        if (used >= count) {
            break;
        }
        if (!card || !card->GetNode()->ActiveSelf()) {
            continue;
        }
        // A height of 1 or less is taken as unmeasured, so the sources are tried in turn:
        // preferred size, current rectangle, then a fixed card height.
        float h = engine::ui::GetLayoutSizes(card->GetNode(), 1).preferred;
        if (h <= 1.0f) {
            h = card->GetNode()->GetRect().height;
        }
        if (h <= 1.0f) {
            h = FallbackCardHeight;
        }
        total += (used > 0 ? spacing : 0.0f) + h;
        ++used;
    }
    return total;
}

// Fits the scroll area to the cards up to a limit. Take cards of 200, spacing 12, a base area of
// 600, three fully visible cards, clearance 18 and no inset. Five cards need 1048 + 18 = 1066 but
// are capped at 624 + 18 = 642, so the list scrolls. Two cards need 412 + 18 = 430, so the area
// shrinks to that.
void EventPanelView::RefreshPanelBackgroundHeight() {
    Node* scroll = eventOptionScrollView->GetNode();
    Node* content = eventOptionListContent.Get();
    float all = CardsHeight(optionViews_.size());
    if (all <= 1.0f) {
        all = engine::ui::GetLayoutSizes(content, 1).preferred;
        if (all <= 1.0f) {
            all = content->GetRect().height;
        }
    }
    Node* viewport =
        eventOptionScrollView->viewport ? eventOptionScrollView->viewport.Get() : nullptr;
    float areaHeight = scroll->GetRect().height;
    if (areaHeight <= 1.0f) {
        areaHeight = baseOptionScrollSize_.y;
    }
    float inset = 0.0f;
    // The inset is the height the viewport loses inside the scroll area, for example 600 - 580 =
    // 20. Before both are laid out it is taken from the viewport's size delta, which is negative
    // when a stretched viewport is smaller than its parent.
    if (viewport && viewport != scroll) {
        const float viewportHeight = viewport->GetRect().height;
        inset = areaHeight > 1.0f && viewportHeight > 1.0f ? areaHeight - viewportHeight
                                                           : -viewport->SizeDelta().y;
    }
    inset = std::max(0.0f, inset);
    const float clearance = inset + std::max(0.0f, optionViewportExtraClearance);
    const size_t n = static_cast<size_t>(std::max(1, maxFullyVisibleOptionCount));
    size_t visible = 0;
    for (const auto& card : optionViews_) {
        visible += card && card->GetNode()->ActiveSelf() ? 1 : 0;
    }
    const float first = CardsHeight(n);
    const float target = all + clearance;
    const float cap = std::max(baseOptionScrollSize_.y, first + clearance);
    // Only a list with more cards than may be fully visible is held to the cap. With fewer, the
    // limit rises to whatever the cards need, so unusually tall cards are not cut off.
    const float limit = visible > n ? cap : std::max(cap, target);
    const float scrollHeight = std::clamp(target, 0.0f, limit);

    // Resizing works around the pivot, so the node is moved to keep its top edge in place. With
    // pivot 0.5, base position 0 and a height going from 600 to 400, y becomes 300 - 200 = 100 and
    // the top stays at 300. Starting from the base values rather than the current ones keeps
    // repeated refreshes from drifting.
    const auto keepTop = [](Node& node, engine::Vec2 basePosition, float baseHeight, float height) {
        node.SetSizeWithCurrentAnchors(1, height);
        engine::Vec2 position = node.AnchoredPosition();
        const float pivotY = node.Pivot().y;
        position.y = basePosition.y + baseHeight * (1.0f - pivotY) - height * (1.0f - pivotY);
        node.SetAnchoredPosition(position);
    };
    if (panelMetricsCaptured_) {
        keepTop(*scroll, baseOptionScrollPosition_, baseOptionScrollSize_.y, scrollHeight);
        // The part of the background outside the scroll area keeps its height. With a background
        // of 900 and an area of 600 that is 300, so an area of 430 gives 730. The minimum height
        // lifts smaller results, but the upper bound is applied last and wins over it.
        const float rest = std::max(0.0f, basePanelBackgroundSize_.y - baseOptionScrollSize_.y);
        const float background =
            std::min(std::max(rest + scrollHeight, minimumPanelBackgroundHeight), rest + limit);
        keepTop(*panelBackground, basePanelBackgroundPosition_, basePanelBackgroundSize_.y,
                background);
    }
    // Compares the cards with the height really visible, after the inset, and allows half a unit
    // for rounding. A list that fits is put back at the top, as it may have been scrolled while it
    // was longer.
    const bool scrolls = all > std::max(0.0f, scrollHeight - inset) + 0.5f;
    eventOptionScrollView->vertical = scrolls;
    if (!scrolls) {
        eventOptionScrollView->StopMovement();
        eventOptionScrollView->SetVerticalNormalizedPosition(1.0f);
    }
}

// The icon table and the callback are not part of the change test: passing different ones for the
// same event has no effect until something else changes or Invalidate is called. A missing event
// also returns without clearing the panel; hiding it is up to SetVisible.
void EventPanelView::Refresh(const runtime::state::ActiveEventState* activeEvent,
                             const runtime::systems::GameplayRuntime* gameplay,
                             const ResourceIconTable& icons,
                             const std::function<void(int32_t)>& optionSelected) {
    if (!gameplay || !activeEvent || !IsConfigured()) {
        return;
    }
    const int32_t level = std::max(1, gameplay->State().baseLevel);
    const float multiplier = gameplay->GetOutputBuffMultiplier();
    const bool sameEvent = SameEvent(activeEvent, lastSerial_, lastEvent_);
    if (sameEvent && level == lastBaseLevel_ && NearlyEqual(multiplier, lastOutputMultiplier_)) {
        return;
    }
    ++redrawCount_;
    CaptureMetrics();

    // The event's own picture replaces the authored one only while that event shows: the next
    // event gets the authored picture (or none) back instead of an island it is not about.
    if (!titleSpriteCaptured_) {
        authoredTitleSprite_ = eventTitleIcon->sprite;
        titleSpriteCaptured_ = true;
    }
    const bool plastic = eventTitleSprite && ui::presenters::text::EqualsIgnoreCase(
                                                 activeEvent->eventId, PlasticIslandEventId);
    eventTitleIcon->sprite = plastic ? eventTitleSprite : authoredTitleSprite_;
    const bool hasPicture = eventTitleIcon->sprite != nullptr;
    // A loaded icon without a picture is switched off; one that gets a picture draws again.
    eventTitleIcon->SetEnabled(hasPicture);
    ShowNode(eventTitleIcon->GetNode(), hasPicture);
    eventTitleText->text = RemoveMappedEventEmoji(activeEvent->title);
    eventDescriptionText->text = activeEvent->description;
    // The current font size becomes the upper bound and a quarter of it the lower one, but not
    // under 10 unless the font itself is smaller: 60 gives 15, 40 gives 10, and 8 gives 8. Raising
    // the size to at least 1 keeps the clamp's bounds in order.
    const int size = static_cast<int>(std::max(1, eventTitleText->fontSize));
    eventTitleText->resizeTextForBestFit = true;
    eventTitleText->resizeTextMaxSize = size;
    eventTitleText->resizeTextMinSize =
        std::clamp(static_cast<int>(std::nearbyint(0.25f * static_cast<float>(size))),
                   std::min(10, size), size);
    eventTitleText->verticalOverflow = engine::ui::VerticalWrapMode::Truncate;

    const size_t count = activeEvent->options.size();
    // Clones are woken by hand so that their own chip templates have captured a default icon
    // before the first Bind uses it.
    while (optionViews_.size() < count) {
        Node* copy =
            GetWorld()->Instantiate(*eventOptionTemplate->GetNode(), eventOptionListContent.Get());
        copy->SetName(fmt::format("eventOption{:02}", optionViews_.size() + 1));
        auto* view = copy->GetComponent<EventOptionView>();
        view->Awake();
        optionViews_.emplace_back(view);
    }
    // An index that matches no option simply leaves every card without the mark.
    const int32_t best = gameplay->GetBestCurrentEventOptionIndex();
    for (size_t i = 0; i < optionViews_.size(); ++i) {
        if (i >= count) {
            optionViews_[i]->SetVisible(false);
            continue;
        }
        const auto index = static_cast<int32_t>(i);
        // The callback and index are captured by value because the button holds the listener long
        // after this call returns.
        optionViews_[i]->Bind(&activeEvent->options[i], index == best, gameplay, icons,
                              [optionSelected, index] {
                                  if (optionSelected) {
                                      optionSelected(index);
                                  }
                              });
    }
    // The list is laid out first because the panel height is computed from the cards. That step
    // changes the scroll area and background, so the whole panel is laid out once more afterwards.
    engine::ui::RebuildLayout(eventOptionListContent.Get());
    RefreshPanelBackgroundHeight();
    engine::ui::RebuildLayout(GetNode());
    // A redraw caused only by a new level or multiplier leaves the scroll position alone, so the
    // list does not jump while the player is reading it.
    if (!sameEvent) {
        eventOptionScrollView->StopMovement();
        eventOptionScrollView->SetVerticalNormalizedPosition(1.0f);
    }
    lastEvent_ = activeEvent;
    lastSerial_ = activeEvent->serial;
    lastBaseLevel_ = level;
    lastOutputMultiplier_ = multiplier;
}

}  // namespace kelpmoor::ui::views

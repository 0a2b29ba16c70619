/*
 * Fills a scrolling list with one card per privilege and rebinds the cards only when something
 * they show has changed. Refresh reduces its inputs to base level, definition count, a hash of the
 * active ones and the pending id, and returns early when all four match the last bind. Otherwise
 * it grows a pool of cards copied from a hidden template, binds one per definition and hides the
 * surplus. A tap travels from a card's button through the handler stored on the panel, which Bind
 * receives on each pass. Initialise runs once, from whichever of Awake, SetVisible or Refresh
 * comes first.
 */
#include "kelpmoor/ui/views/PrivilegePanelView.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

namespace kelpmoor::ui::views {

namespace {

// Writes only on a difference, so rebinding a card with unchanged wording leaves the text widget
// untouched.
void SetText(engine::ui::Text& text, const std::string& value) {
    if (text.text != value) {
        text.text = value;
    }
}

void SetActive(engine::Node& node, bool active) {
    if (node.ActiveSelf() != active) {
        node.SetActive(active);
    }
}

}  // namespace

// ---------------------------------------------------------------- card

void PrivilegeCardView::VisitFields(engine::FieldVisitor& v) {
    using engine::PickRef;
    v.RefField("cardBackground", cardBackground, &PickRef<engine::ui::Image>);
    v.RefField("privilegeIcon", privilegeIcon, &PickRef<engine::ui::Image>);
    v.RefField("privilegeNameText", privilegeNameText, &PickRef<engine::ui::Text>);
    v.RefField("privilegeBonusText", privilegeBonusText, &PickRef<engine::ui::Text>);
    v.RefField("unlockLevelText", unlockLevelText, &PickRef<engine::ui::Text>);
    v.RefField("privilegeStatusText", privilegeStatusText, &PickRef<engine::ui::Text>);
    v.RefField("activatedCheckmark", activatedCheckmark, &PickRef<engine::Node>);
    v.RefField("activateButton", activateButton, &PickRef<engine::ui::Button>);
    v.RefField("activateButtonText", activateButtonText, &PickRef<engine::ui::Text>);
    v.Field("lockedBackgroundSprite", lockedBackgroundSprite);
    v.Field("activatedBackgroundSprite", activatedBackgroundSprite);
}

void PrivilegeCardView::SetVisible(bool visible) {
    SetActive(*GetNode(), visible);
}

// A null privilege hides the card. The caller passes the already clamped base level and decides
// whether this card's activation is the one in flight; the card keeps none of that itself.
void PrivilegeCardView::Bind(const data::PrivilegeDefinition* privilege, int32_t baseLevel,
                             bool activated, const std::shared_ptr<engine::Sprite>& icon,
                             bool activationInFlight,
                             const ActivationHandler& activationRequested) {
    if (!privilege) {
        SetVisible(false);
        return;
    }
    SetVisible(true);
    // The card is already visible here, so one with a missing reference shows its authored content
    // unfilled. The panel checks only the template, which is why each copy is checked again.
    if (!IsConfigured()) {
        return;
    }
    // An unlock level of 0 or less counts as 1. With the panel's base level also at least 1, such
    // a privilege is never locked: 1 < 1 is false.
    const int32_t level = std::max(privilege->unlockLevel, 1);
    const bool locked = baseLevel < level;

    // The locked sprite also serves a privilege that is unlocked but not yet activated; only
    // activation changes the background.
    cardBackground->sprite = activated ? activatedBackgroundSprite : lockedBackgroundSprite;
    cardBackground->preserveAspect = false;
    // Without an icon the previous sprite and enabled state stay as they are.
    if (icon) {
        privilegeIcon->sprite = icon;
        privilegeIcon->SetEnabled(true);
    }
    privilegeIcon->preserveAspect = true;
    privilegeIcon->raycastTarget = false;

    SetText(*privilegeNameText, privilege->name);
    SetText(*privilegeBonusText, privilege->description);
    SetText(*unlockLevelText, fmt::format("Lv.{}解锁", level));
    SetActive(*unlockLevelText->GetNode(), locked);

    SetText(*privilegeStatusText, "已激活");
    SetActive(*privilegeStatusText->GetNode(), activated);
    SetActive(*activatedCheckmark, activated);

    // The button appears only between the two other states: level reached, not yet activated. With
    // unlock level 5, base level 4 shows the level label and no button, base level 5 shows the
    // button, and activation replaces it with the status text and checkmark.
    const bool shown = !activated && !locked;
    SetActive(*activateButton->GetNode(), shown);
    activateButton->interactable = shown && !activationInFlight;
    SetText(*activateButtonText, activationInFlight ? "广告播放中…" : "解锁");

    // Cards are rebound many times, so the old listener must go first; otherwise one tap would
    // call the handler once per past bind. While an activation is in flight no listener is put
    // back.
    activateButton->onClick.RemoveAllListeners();
    if (shown && !activationInFlight && activationRequested) {
        // A copy: the handler outlives this binding, the definition list may not.
        activateButton->onClick.AddListener(
            [handler = activationRequested, definition = *privilege] { handler(definition); });
    }
}

// ---------------------------------------------------------------- panel

void PrivilegePanelView::VisitFields(engine::FieldVisitor& v) {
    using engine::PickRef;
    v.RefField("privilegeTitleText", privilegeTitleText, &PickRef<engine::ui::Text>);
    v.RefField("privilegeCountText", privilegeCountText, &PickRef<engine::ui::Text>);
    v.RefField("closeButton", closeButton, &PickRef<engine::ui::Button>);
    v.RefField("privilegeScrollView", privilegeScrollView, &PickRef<engine::ui::ScrollRect>);
    v.RefField("privilegeListContent", privilegeListContent, &PickRef<engine::Node>);
    v.RefField("privilegeCardTemplate", privilegeCardTemplate, &PickRef<PrivilegeCardView>);
    v.Field("defaultIcon", defaultIcon);
    v.Field("outputIcon", outputIcon);
    v.Field("defenseIcon", defenseIcon);
    v.Field("salvageIcon", salvageIcon);
    v.Field("buildSpeedIcon", buildSpeedIcon);
    v.Field("exploreIcon", exploreIcon);
    v.Field("foodSaveIcon", foodSaveIcon);
    v.Field("expIcon", expIcon);
    v.Field("hpIcon", hpIcon);
}

void PrivilegePanelView::Awake() {
    Initialise();
}

// The flag is set before the work, and every later call returns at once. Showing or refreshing the
// panel before its Awake is therefore fine.
void PrivilegePanelView::Initialise() {
    if (initialised_) {
        return;
    }
    initialised_ = true;
    if (auto* card = privilegeCardTemplate.Get()) {
        card->SetVisible(false);
    }
    AttachCloseListener();
}

// Every icon counts, so a single unset sprite makes Refresh do nothing. The template is tested
// before it is dereferenced, which the order of the && terms guarantees.
bool PrivilegePanelView::IsConfigured() const {
    return privilegeTitleText && privilegeCountText && closeButton && privilegeScrollView &&
           privilegeListContent && privilegeCardTemplate && defaultIcon && outputIcon &&
           defenseIcon && salvageIcon && buildSpeedIcon && exploreIcon && foodSaveIcon && expIcon &&
           hpIcon && privilegeCardTemplate->IsConfigured();
}

void PrivilegePanelView::AttachCloseListener() {
    // The handler is read from the member at tap time and may be empty, in which case the tap does
    // nothing. The reference is tested first because the panel may be gone by then.
    engine::ui::BindClick(closeButton.Get(), [self = engine::Ref<PrivilegePanelView>(this)] {
        if (self && self->closeRequested_) {
            self->closeRequested_();
        }
    });
}

void PrivilegePanelView::SetCloseHandler(std::function<void()> handler) {
    closeRequested_ = std::move(handler);
    AttachCloseListener();
}

void PrivilegePanelView::SetActivationHandler(PrivilegeCardView::ActivationHandler handler) {
    activationRequested_ = std::move(handler);
    // Bound cards hold their own copy of the previous handler, and Refresh does not compare
    // handlers. Without this reset an unchanged list would keep calling the old one; the new one
    // takes effect at the next Refresh.
    Invalidate();
}

void PrivilegePanelView::Invalidate() {
    lastPendingPrivilegeId_.reset();
    // Refresh never computes a base level below 1 or a negative count, so the -1 values here
    // cannot match and the next Refresh is sure to bind.
    lastBaseLevel_ = -1;
    lastActivatedHash_ = 0;
    lastDefinitionCount_ = -1;
}

void PrivilegePanelView::SetVisible(bool visible) {
    Initialise();
    engine::Node* node = GetNode();
    // Only the change from hidden to shown forces a rebind and moves the panel to the end of its
    // siblings; repeated calls while it is open do neither.
    if (visible && !node->ActiveSelf()) {
        Invalidate();
        node->SetAsLastSibling();
    }
    SetActive(*node, visible);
}

std::shared_ptr<engine::Sprite> PrivilegePanelView::ResolveIcon(
    const data::PrivilegeDefinition* privilege) const {
    if (!privilege) {
        return defaultIcon;
    }
    // Only positive values count as a bonus; zero and negative ones are ignored. Pointers keep the
    // table from copying eight shared pointers.
    const std::pair<bool, const std::shared_ptr<engine::Sprite>*> kinds[] = {
        {privilege->outputBonus > 0.0f, &outputIcon},
        {privilege->defenseBonus > 0.0f, &defenseIcon},
        {privilege->salvageBonus > 0.0f, &salvageIcon},
        {privilege->buildSpeedBonus > 0.0f, &buildSpeedIcon},
        {privilege->exploreBonus > 0.0f, &exploreIcon},
        {privilege->foodSaveBonus > 0.0f, &foodSaveIcon},
        {privilege->expBonus > 0.0f, &expIcon},
        {privilege->hpBonus > 0, &hpIcon},
    };
    int hits = 0;
    std::shared_ptr<engine::Sprite> found;
    for (const auto& [hit, icon] : kinds) {
        if (hit) {
            ++hits;
            found = *icon ? *icon : defaultIcon;
        }
    }
    // The loop overwrites its find, so with output and HP bonuses both set it ends on hpIcon with
    // two hits, and the count sends the result back to the default.
    return hits == 1 ? found : defaultIcon;
}

void PrivilegePanelView::Refresh(const std::vector<data::PrivilegeDefinition>* privileges,
                                 const runtime::systems::GameplayRuntime* gameplay,
                                 const std::optional<std::string>& pendingPrivilegeId) {
    // With any input missing, the cards and the remembered values stay as they were.
    if (!privileges || !gameplay || !IsConfigured()) {
        return;
    }
    Initialise();
    int32_t activeCount = 0;
    // The hash depends on position as well as number. With two privileges, only the first active
    // gives (17*31+1)*31 = 16368, only the second gives 17*31*31+2 = 16339. Unsigned arithmetic
    // lets long lists wrap without undefined behaviour.
    uint32_t hash = 17;
    for (size_t i = 0; i < privileges->size(); ++i) {
        if (gameplay->IsPrivilegeActive((*privileges)[i].id)) {
            ++activeCount;
            hash = hash * 31u + static_cast<uint32_t>(i + 1);
        } else {
            hash = hash * 31u;
        }
    }
    const int32_t baseLevel = std::max(gameplay->State().baseLevel, 1);
    const auto count = static_cast<int32_t>(privileges->size());
    // Nothing else is compared, so a changed name or bonus in a list of the same length shows only
    // after Invalidate.
    if (baseLevel == lastBaseLevel_ && static_cast<int32_t>(hash) == lastActivatedHash_ &&
        count == lastDefinitionCount_ && pendingPrivilegeId == lastPendingPrivilegeId_) {
        return;
    }
    ++bindCount_;
    // The pool only grows. After five definitions shrink to three, the last two cards are hidden
    // below and reused later.
    while (cards_.size() < privileges->size()) {
        engine::Node* copy =
            GetWorld()->Instantiate(*privilegeCardTemplate->GetNode(), privilegeListContent.Get());
        copy->SetName(fmt::format("privilegeCard{:02}", cards_.size() + 1));
        // Initialise hid the template, so the copy is switched on explicitly.
        copy->SetActive(true);
        cards_.emplace_back(copy->GetComponent<PrivilegeCardView>());
    }
    for (size_t i = 0; i < cards_.size(); ++i) {
        PrivilegeCardView* card = cards_[i].Get();
        // An empty reference keeps its slot, so the later cards still line up with their
        // definitions.
        if (!card) {
            continue;
        }
        if (i >= privileges->size()) {
            card->SetVisible(false);
            continue;
        }
        const data::PrivilegeDefinition& privilege = (*privileges)[i];
        const bool inFlight = pendingPrivilegeId && *pendingPrivilegeId == privilege.id;
        card->Bind(&privilege, baseLevel, gameplay->IsPrivilegeActive(privilege.id),
                   ResolveIcon(&privilege), inFlight, activationRequested_);
    }
    SetText(*privilegeTitleText, "基地特权");
    SetText(*privilegeCountText,
            fmt::format("{}/{}已激活 | 基地Lv.{}", activeCount, count, baseLevel));
    // Remembered only after the cards are bound, so these values describe what is on screen.
    lastBaseLevel_ = baseLevel;
    lastActivatedHash_ = static_cast<int32_t>(hash);
    lastDefinitionCount_ = count;
    lastPendingPrivilegeId_ = pendingPrivilegeId;
}

void PrivilegePanelView::ResetScrollToTop() {
    // The list's size must be known before the scroll position means anything.
    GetWorld()->RebuildLayoutNow();
    if (auto* scroll = privilegeScrollView.Get()) {
        // Leftover scrolling motion is stopped first so that it cannot carry the list away from
        // the new position.
        scroll->StopMovement();
        scroll->SetVerticalNormalizedPosition(1.0f);
    }
}

}  // namespace kelpmoor::ui::views

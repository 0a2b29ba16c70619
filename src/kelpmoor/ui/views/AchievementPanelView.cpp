/*
 * Fills a scrolling list of achievement cards, cloned from one template, and a summary line with
 * the unlocked count. Refresh reads the definitions and the gameplay state, grows the set of cards
 * to fit and hands each card its definition, progress and icon; Bind turns these into texts and a
 * slider value. The panel's set-up runs once, from whichever of Awake, SetVisible or Refresh comes
 * first, and it gathers the icons and hides the template before any copy is made.
 */
#include "kelpmoor/ui/views/AchievementPanelView.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

namespace kelpmoor::ui::views {

namespace {

// An unchanged text is left alone, so it is not laid out again.
void SetText(engine::ui::Text& text, const std::string& value) {
    if (text.text != value) {
        text.text = value;
    }
}

}  // namespace

// ---------------------------------------------------------------- card

void AchievementCardView::VisitFields(engine::FieldVisitor& v) {
    using engine::PickRef;
    v.RefField("iconImage", iconImage, &PickRef<engine::ui::Image>);
    v.RefField("titleText", titleText, &PickRef<engine::ui::Text>);
    v.RefField("summaryText", summaryText, &PickRef<engine::ui::Text>);
    v.RefField("rewardText", rewardText, &PickRef<engine::ui::Text>);
    v.RefField("progressText", progressText, &PickRef<engine::ui::Text>);
    v.RefField("progressSlider", progressSlider, &PickRef<engine::ui::Slider>);
}

// Keeps the sprite the icon image starts with, once only. The panel also calls this directly on
// the template, and without the flag a later call could record a category icon that Bind had put
// there.
void AchievementCardView::Awake() {
    if (!defaultTaken_ && iconImage) {
        defaultIcon_ = iconImage->sprite;
        defaultTaken_ = true;
    }
}

void AchievementCardView::SetVisible(bool visible) {
    if (GetNode()->ActiveSelf() != visible) {
        GetNode()->SetActive(visible);
    }
}

void AchievementCardView::Bind(const data::AchievementDefinition* achievement, int32_t currentValue,
                               bool unlocked, const std::shared_ptr<engine::Sprite>& categoryIcon) {
    if (!achievement) {
        SetVisible(false);
        return;
    }
    SetVisible(true);
    if (!IsConfigured()) {
        return;
    }
    if (categoryIcon && iconImage->sprite != categoryIcon) {
        iconImage->sprite = categoryIcon;
    }
    iconImage->preserveAspect = true;
    iconImage->raycastTarget = false;
    SetText(*titleText, achievement->name);
    SetText(*summaryText, achievement->description);
    SetText(*rewardText, "奖励：" + achievement->rewardDescription);
    // A target below 1 counts as 1, so the division below never has a zero divisor, and progress
    // is held within the target: a value of 15 against a target of 10 shows as 10/10, and 3 gives
    // a slider value of 0.3.
    const int32_t target = std::max(achievement->targetValue, 1);
    const int32_t current = std::clamp(currentValue, 0, target);
    SetText(
        *progressText,
        unlocked ? "已解锁" : fmt::format("{}/{}{}", current, target, achievement->progressSuffix));
    progressSlider->minValue = 0.0f;
    progressSlider->maxValue = 1.0f;
    progressSlider->wholeNumbers = false;
    progressSlider->interactable = false;
    // Set without notifying, so a refresh does not reach the slider's change listeners. An
    // unlocked card shows a full bar whatever its current value is.
    progressSlider->SetValueWithoutNotify(
        unlocked ? 1.0f : static_cast<float>(current) / static_cast<float>(target));
}

// ---------------------------------------------------------------- panel

void AchievementPanelView::VisitFields(engine::FieldVisitor& v) {
    using engine::PickRef;
    v.RefField("titleText", titleText, &PickRef<engine::ui::Text>);
    v.RefField("summaryText", summaryText, &PickRef<engine::ui::Text>);
    v.RefField("closeButton", closeButton, &PickRef<engine::ui::Button>);
    v.RefField("scrollRect", scrollRect, &PickRef<engine::ui::ScrollRect>);
    v.RefField("contentRoot", contentRoot, &PickRef<engine::Node>);
    v.RefField("cardTemplate", cardTemplate, &PickRef<AchievementCardView>);
    v.Field("defaultIcon", defaultIcon);
    engine::VisitRecords(v, "categoryIcons", categoryIcons);
}

void AchievementPanelView::Awake() {
    Initialise();
}

void AchievementPanelView::Initialise() {
    if (initialised_) {
        return;
    }
    initialised_ = true;
    iconByCategory_.clear();
    for (const CategoryIconEntry& entry : categoryIcons) {
        // Entries lacking a category or a sprite are dropped, so their lookups end at the default
        // icon; when a category is listed twice, the later entry wins.
        if (!entry.category.empty() && entry.sprite) {
            iconByCategory_[entry.category] = entry.sprite;
        }
    }
    if (auto* card = cardTemplate.Get()) {
        card->Awake();
        if (!defaultIcon) {
            defaultIcon = card->DefaultIcon();
        }
        card->SetVisible(false);
    }
    // Binds the button even if no handler was given yet; one set before the set-up is passed
    // through and kept.
    SetCloseHandler(closeRequested_);
}

bool AchievementPanelView::IsConfigured() const {
    // The template is tested before it is dereferenced, so the order of the operands matters.
    return titleText && summaryText && closeButton && scrollRect && contentRoot && cardTemplate &&
           cardTemplate->IsConfigured();
}

void AchievementPanelView::SetCloseHandler(std::function<void()> handler) {
    closeRequested_ = std::move(handler);
    // The click reads closeRequested_ when it happens, and an empty handler makes it do nothing.
    // The reference, unlike a raw pointer, can be tested in case the panel is gone by then.
    engine::ui::BindClick(closeButton.Get(), [self = engine::Ref<AchievementPanelView>(this)] {
        if (self && self->closeRequested_) {
            self->closeRequested_();
        }
    });
}

void AchievementPanelView::SetVisible(bool visible) {
    Initialise();
    engine::Node* node = GetNode();
    // Only a panel that was hidden moves in front of its siblings; showing one that is already
    // active leaves the order alone.
    if (visible && !node->ActiveSelf()) {
        node->SetAsLastSibling();
    }
    if (node->ActiveSelf() != visible) {
        node->SetActive(visible);
    }
}

std::shared_ptr<engine::Sprite> AchievementPanelView::ResolveIcon(
    const std::string& category) const {
    if (!category.empty()) {
        if (auto found = iconByCategory_.find(category); found != iconByCategory_.end()) {
            return found->second;
        }
    }
    return defaultIcon;
}

void AchievementPanelView::Refresh(const std::vector<data::AchievementDefinition>* achievements,
                                   const runtime::systems::GameplayRuntime* gameplay) {
    if (!achievements || !gameplay || !IsConfigured()) {
        return;
    }
    Initialise();
    // Cards are added but never removed: after a list of 12, one of 9 leaves cards 9 to 11 in
    // place, hidden further down. The names count from AchievementCard_00.
    while (cards_.size() < achievements->size()) {
        engine::Node* copy = GetWorld()->Instantiate(*cardTemplate->GetNode(), contentRoot.Get());
        copy->SetName(fmt::format("AchievementCard_{:02}", cards_.size()));
        copy->SetActive(true);
        cards_.emplace_back(copy->GetComponent<AchievementCardView>());
    }
    int32_t unlockedCount = 0;
    for (size_t i = 0; i < cards_.size(); ++i) {
        AchievementCardView* card = cards_[i].Get();
        if (!card) {
            continue;
        }
        if (i >= achievements->size()) {
            card->SetVisible(false);
            continue;
        }
        const data::AchievementDefinition& achievement = (*achievements)[i];
        const bool unlocked = gameplay->IsAchievementUnlocked(achievement.id);
        card->Bind(&achievement, gameplay->GetAchievementCurrentValue(&achievement), unlocked,
                   ResolveIcon(achievement.category));
        if (unlocked) {
            ++unlockedCount;
        }
    }
    SetText(*titleText, "成就");
    SetText(*summaryText, fmt::format("成就 {}/{} 已解锁", unlockedCount,
                                      static_cast<int32_t>(achievements->size())));
}

void AchievementPanelView::ResetScrollToTop() {
    // The list's size must be known before the scroll position means anything.
    GetWorld()->RebuildLayoutNow();
    if (auto* scroll = scrollRect.Get()) {
        // Any remaining scroll movement would carry the list away from the top again.
        scroll->StopMovement();
        scroll->SetVerticalNormalizedPosition(1.0f);
    }
}

}  // namespace kelpmoor::ui::views

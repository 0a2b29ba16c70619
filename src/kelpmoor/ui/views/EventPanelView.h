/*
 * Declares the three nested views of the event panel: the panel keeps a pool of option cards, and
 * a card keeps separate pools of reward and penalty chips. Data flows downwards, from the panel's
 * Refresh through the card's Bind to the chip's Bind, and a click comes back up as an option index
 * through the callback given to Refresh. The public references are exposed through VisitFields,
 * while the private members hold captured authored values and the state that decides whether a
 * redraw is due.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "kelpmoor/runtime/state/GameState.h"

namespace kelpmoor::runtime::systems {
class GameplayRuntime;
}

namespace kelpmoor::ui::views {

using ResourceIconTable = std::map<std::string, std::shared_ptr<engine::Sprite>>;

// One effect chip of an option card: a resource icon and a signed amount.
class EventEffectItemView final : public engine::Component {
  public:
    const char* TypeName() const override { return "EventEffectItemView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    bool IsConfigured() const { return resourceIcon && resourceAmountText; }
    void Bind(const std::shared_ptr<engine::Sprite>& icon, const std::string& amountText,
              engine::Color textColor);
    void SetVisible(bool visible);
    // Null until Awake has captured the image's sprite, and also when the image had none.
    const std::shared_ptr<engine::Sprite>& DefaultIcon() const { return defaultIcon_; }
    engine::Color DefaultTextColor() const;

    engine::Ref<engine::ui::Image> resourceIcon;
    engine::Ref<engine::ui::Text> resourceAmountText;

  private:
    std::shared_ptr<engine::Sprite> defaultIcon_;
    bool captured_ = false;
};

// One option card: label, description, the recommendation mark and the strip of chips with the
// numbers resolving the option will apply.
class EventOptionView final : public engine::Component {
  public:
    const char* TypeName() const override { return "EventOptionView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    bool IsConfigured() const;
    void Bind(const runtime::state::EventOptionState* option, bool isBestOption,
              const runtime::systems::GameplayRuntime* gameplay, const ResourceIconTable& icons,
              std::function<void()> selected);
    void SetVisible(bool visible);
    // Returns the whole pool, hidden chips included, so its size can exceed the number of effects
    // shown.
    const std::vector<engine::Ref<EventEffectItemView>>& RewardItems() const {
        return rewardItems_;
    }
    const std::vector<engine::Ref<EventEffectItemView>>& PenaltyItems() const {
        return penaltyItems_;
    }

    engine::Ref<engine::ui::Button> optionButton;
    engine::Ref<engine::ui::Image> bestOptionIcon;
    engine::Ref<engine::ui::Text> optionTitleText;
    engine::Ref<engine::ui::Text> optionDescriptionText;
    engine::Ref<engine::ui::ScrollRect> effectPreviewArea;
    engine::Ref<engine::Node> effectPreviewContent;
    engine::Ref<engine::Node> rewardPreviewContent;
    engine::Ref<engine::Node> penaltyPreviewContent;
    engine::Ref<EventEffectItemView> rewardItemTemplate;
    engine::Ref<EventEffectItemView> penaltyItemTemplate;
    engine::Color rewardTextColor{0.35f, 0.85f, 1.0f, 1.0f};
    engine::Color penaltyTextColor{0.95f, 0.35f, 0.35f, 1.0f};
    // Used for a positive health change, which appears in the penalty row all the same.
    engine::Color healingTextColor{0.35f, 0.9f, 0.45f, 1.0f};

  private:
    EventEffectItemView* ItemAt(std::vector<engine::Ref<EventEffectItemView>>& items,
                                EventEffectItemView* templ, engine::Node* row, const char* prefix,
                                size_t index);
    void AlignPreview();

    std::vector<engine::Ref<EventEffectItemView>> rewardItems_;
    std::vector<engine::Ref<EventEffectItemView>> penaltyItems_;
};

// The pending event: title (with its picture for one event), story text and one card per
// option. It redraws for a new event, a new base level or a new output multiplier only.
class EventPanelView final : public engine::Component {
  public:
    static constexpr const char* PlasticIslandEventId = "plastic_island";
    static constexpr const char* ExplorationPrefix = "探索事件: ";
    // Stands in for a card whose preferred and actual heights are both 1 or less.
    static constexpr float FallbackCardHeight = 216.0f;
    // Used when the list node has no vertical layout group to take the spacing from.
    static constexpr float FallbackListSpacing = 12.0f;

    const char* TypeName() const override { return "EventPanelView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    bool IsConfigured() const;
    void Refresh(const runtime::state::ActiveEventState* activeEvent,
                 const runtime::systems::GameplayRuntime* gameplay, const ResourceIconTable& icons,
                 const std::function<void(int32_t)>& optionSelected);
    void SetVisible(bool visible);
    // Makes the next Refresh redraw even for the same event; needed after changes the cache does
    // not track, such as a different icon table.
    void Invalidate();
    // Cards beyond the current option count stay in this list, hidden.
    const std::vector<engine::Ref<EventOptionView>>& OptionViews() const { return optionViews_; }
    // Goes up only for a Refresh that gets past the change test, so it shows whether the cache is
    // holding.
    int RedrawCount() const { return redrawCount_; }

    // The title without the pictographs set before it; the exploration prefix stays in front.
    static std::string RemoveMappedEventEmoji(std::string_view title);

    engine::Ref<engine::Node> panelBackground;
    engine::Ref<engine::ui::Image> eventTitleIcon;
    engine::Ref<engine::ui::Text> eventTitleText;
    engine::Ref<engine::ui::Text> eventDescriptionText;
    engine::Ref<engine::ui::ScrollRect> eventOptionScrollView;
    engine::Ref<engine::Node> eventOptionListContent;
    engine::Ref<EventOptionView> eventOptionTemplate;
    std::shared_ptr<engine::Sprite> eventTitleSprite;
    // Applies to the background as a whole, but gives way to the upper bound set by the scroll
    // area's limit.
    float minimumPanelBackgroundHeight = 520.0f;
    // Values below 1 are treated as 1. With more options than this, the list is capped and may
    // scroll.
    int32_t maxFullyVisibleOptionCount = 3;
    // Added below the cards when the scroll area is sized; negative values count as 0.
    float optionViewportExtraClearance = 18.0f;

  private:
    void CaptureMetrics();
    float CardsHeight(size_t count) const;
    void RefreshPanelBackgroundHeight();

    std::vector<engine::Ref<EventOptionView>> optionViews_;
    // Kept for comparing addresses only. The event belongs to someone else and may be gone by the
    // next Refresh, so it must not be dereferenced.
    const runtime::state::ActiveEventState* lastEvent_ = nullptr;
    // Tells apart two events that happen to share one address.
    uint64_t lastSerial_ = 0;
    int32_t lastBaseLevel_ = -1;
    float lastOutputMultiplier_ = -1.0f;
    // The four base values below are recorded together when this turns true. Every later resize
    // starts from them, so they must not be updated from a resized panel.
    bool panelMetricsCaptured_ = false;
    engine::Vec2 basePanelBackgroundSize_;
    engine::Vec2 basePanelBackgroundPosition_;
    engine::Vec2 baseOptionScrollPosition_;
    engine::Vec2 baseOptionScrollSize_;
    int redrawCount_ = 0;
    std::shared_ptr<engine::Sprite> authoredTitleSprite_;
    // A separate flag is needed because the authored sprite may itself be null, and null must not
    // trigger a second capture once the event's own picture is in place.
    bool titleSpriteCaptured_ = false;
};

}  // namespace kelpmoor::ui::views

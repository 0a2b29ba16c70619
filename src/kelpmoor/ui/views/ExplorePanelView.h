/*
 * Builds the explore panel out of small components: floor dots, reward items, effect chips,
 * dungeon cards and room cards, with one panel view on top that owns lists of them. Data flows
 * down: Refresh receives the runtime and a table of resource icons, and the Bind methods of the
 * smaller views take the values to show. Touches flow up as std::function callbacks, from a card
 * to the handlers given through SetHandlers. The lists are kept between refreshes, as are scroll
 * keys and authored offsets, so views are updated in place and not described from scratch.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kelpmoor/data/GameDefinitions.h"
#include "kelpmoor/runtime/state/GameState.h"

namespace kelpmoor::runtime::systems {
// A forward declaration is enough because the runtime appears here by reference alone. Code that
// calls into it needs the full definition.
class GameplayRuntime;
}

namespace kelpmoor::ui::views {

using engine::Ref;
using ResourceIconTable = std::map<std::string, std::shared_ptr<engine::Sprite>>;

// Moves a name right so that an icon on its left does not cover it.
void AvoidIcon(engine::Node* text, engine::Vec2 authoredOffsetMin, const engine::ui::Image* icon,
               float spacing);

// One floor of the run: exactly the child of its state is shown.
class ExploreFloorDotView final : public engine::Component {
  public:
    // The numbers are written out, so reordering the names does not change a state's value. Locked
    // is also what CurrentState returns before SetState has been called.
    enum class State : int32_t { Locked = 0, Current = 1, Completed = 2 };
    const char* TypeName() const override { return "ExploreFloorDotView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void SetState(State state);
    void SetVisible(bool visible);
    State CurrentState() const { return state_; }

    Ref<engine::Node> floorDotLocked;
    Ref<engine::Node> floorDotCurrent;
    Ref<engine::Node> floorDotCompleted;

  private:
    void Resolve();
    State state_ = State::Locked;
};

// A staged reward of the run: its resource icon and "x{amount}".
class ExploreRewardItemView final : public engine::Component {
  public:
    // The lower bound of the item width must stay at or below MaxItemWidth, or no width could
    // satisfy both.
    static constexpr float MinItemWidth = 86.0f;
    static constexpr float MaxItemWidth = 110.0f;
    static constexpr float FallbackHeight = 55.0f;
    static constexpr float FallbackIconSize = 35.0f;
    static constexpr float HorizontalPadding = 8.0f;
    static constexpr float IconTextSpacing = 6.0f;
    const char* TypeName() const override { return "ExploreRewardItemView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Bind(const std::shared_ptr<engine::Sprite>& icon, int32_t amount);
    void SetVisible(bool visible);

    Ref<engine::ui::Image> rewardIcon;
    Ref<engine::ui::Text> rewardAmountText;

  private:
    void Resolve();
    // -1 is no possible font size, so it can stand for "not read yet", which 0 would do less
    // clearly.
    int32_t authoredFontSize_ = -1;
};

// A chip on a room card: an icon and a short text.
class ExploreEffectItemView final : public engine::Component {
  public:
    static constexpr float IconTextSpacing = 4.0f;
    static constexpr float MaxCompactIconSize = 24.0f;
    static constexpr float MinCompactTextWidth = 28.0f;
    static constexpr float CompactHorizontalPadding = 2.0f;
    const char* TypeName() const override { return "ExploreEffectItemView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Bind(const std::shared_ptr<engine::Sprite>& icon, const std::string& text,
              engine::Color color);
    void SetVisible(bool visible);

    Ref<engine::ui::Image> effectIcon;
    Ref<engine::ui::Text> effectAmountText;

  private:
    void Resolve();
};

// One entry of the dungeon list. Whether the dungeon is unlocked, and the requirement and cost
// texts, are handed in ready-made, so the card needs no access to the runtime.
class ExploreDungeonCardView final : public engine::Component {
  public:
    static constexpr float IconNameSpacing = 8.0f;
    const char* TypeName() const override { return "ExploreDungeonCardView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    // The callback is taken by value and owns its captures. Anything it captures by reference or
    // raw pointer must outlive the card's use of it.
    void Bind(const data::ExplorationDungeonDefinition& dungeon, bool unlocked,
              const std::string& requirementText, const std::string& costText,
              const std::shared_ptr<engine::Sprite>& icon, std::function<void()> onClicked);
    void SetVisible(bool visible);

    Ref<engine::ui::Image> dungeonCardBackground;
    Ref<engine::ui::Image> dungeonIcon;
    Ref<engine::ui::Text> dungeonNameText;
    Ref<engine::ui::Text> dungeonDescriptionText;
    Ref<engine::ui::Text> dungeonFloorText;
    Ref<engine::Node> dungeonLockIcon;
    Ref<engine::ui::Text> dungeonRequirementText;
    Ref<engine::ui::Button> button;

  private:
    void Resolve();
    // Empty until a callback is assigned; calling an empty std::function throws
    // std::bad_function_call.
    std::function<void()> clicked_;
    bool resolved_ = false;
    // The name's starting offset, the base AvoidIcon expects. It must be the value from before any
    // shift: with a base of 10 and a shift of 40 the name belongs at 50, but reading the offset
    // back after the move and shifting again would give 90.
    engine::Vec2 nameOffsetMin_;
    engine::Color backgroundColor_ = engine::Color::White();
};

// One room to choose, with two rows of effect chips, rewards and penalties. Both rows use the same
// chip type and share one template node.
class ExploreRoomCardView final : public engine::Component {
  public:
    static constexpr float EffectGroupSpacing = 8.0f;
    // At the fallback width, three chips with this gap between them take 3 * 48 + 2 * 4 = 152
    // units.
    static constexpr float EffectItemSpacing = 4.0f;
    static constexpr float FallbackEffectItemWidth = 48.0f;
    static constexpr float FallbackEffectItemHeight = 28.0f;
    const char* TypeName() const override { return "ExploreRoomCardView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    // Hazard and healing icons come as separate arguments, apart from the resource table, which is
    // keyed by string.
    void Bind(const runtime::state::ExplorationRoomState& room,
              const std::shared_ptr<engine::Sprite>& roomIcon,
              const ResourceIconTable& resourceIcons,
              const std::shared_ptr<engine::Sprite>& hazardEffectIcon,
              const std::shared_ptr<engine::Sprite>& healingEffectIcon,
              std::function<void()> onClicked);
    void SetVisible(bool visible);

    Ref<engine::ui::Image> roomCardBackground;
    Ref<engine::ui::Image> roomTypeIcon;
    Ref<engine::ui::Text> roomNameText;
    Ref<engine::ui::Text> roomDescriptionText;
    Ref<engine::Node> roomRewardPreviewContent;
    Ref<engine::Node> roomPenaltyPreviewContent;
    Ref<engine::Node> roomEffectItemTemplate;
    Ref<engine::ui::Button> button;

    // Returns the live list, not a copy. Adding a chip can reallocate it, so don't hold iterators
    // across a Bind.
    const std::vector<Ref<ExploreEffectItemView>>& RewardItems() const { return rewardItems_; }
    const std::vector<Ref<ExploreEffectItemView>>& PenaltyItems() const { return penaltyItems_; }

  private:
    void Resolve();
    // The list and the row must belong together: rewardItems_ with roomRewardPreviewContent,
    // penaltyItems_ with roomPenaltyPreviewContent. The returned pointer does not own the chip;
    // the Ref in the list is what the card keeps.
    ExploreEffectItemView* ItemAt(std::vector<Ref<ExploreEffectItemView>>& items, engine::Node& row,
                                  size_t index);
    std::vector<Ref<ExploreEffectItemView>> rewardItems_;
    std::vector<Ref<ExploreEffectItemView>> penaltyItems_;
    std::function<void()> clicked_;
    bool resolved_ = false;
    // Both corners are kept because moving the row without resizing it means adding the same
    // amount to each; changing one alone alters its size.
    engine::Vec2 penaltyOffsetMin_;
    engine::Vec2 penaltyOffsetMax_;
};

// The explore panel: the dungeon list without a run, the run's floor, rewards and rooms during
// one. It shows what the runtime holds and reports touches through the HUD's handlers.
class ExplorePanelView final : public engine::Component {
  public:
    static constexpr float IconNameSpacing = 8.0f;
    // Three dungeon cards of this height with DungeonListSpacing between them take 3 * 174.7772 +
    // 2 * 8 = 540.3316 units.
    static constexpr float DungeonCardHeight = 174.7772f;
    static constexpr float RoomCardHeight = 174.7772f;
    static constexpr float DungeonListSpacing = 8.0f;
    static constexpr float RoomListSpacing = 12.0f;
    // A compile-time constant of the view, not read from the runtime, so a changed level limit
    // elsewhere does not reach it.
    static constexpr int32_t MaxExploreLevel = 30;

    const char* TypeName() const override { return "ExplorePanelView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    // The room handler receives a number and the dungeon handler a reference to the definition,
    // which a handler must not assume stays valid after it returns.
    void SetHandlers(std::function<void(const data::ExplorationDungeonDefinition&)> dungeonHandler,
                     std::function<void(int32_t)> roomHandler,
                     std::function<void()> retreatHandler);
    // The runtime is passed per call as const and no member keeps it, so the panel shows a change
    // only after another Refresh.
    void Refresh(const runtime::systems::GameplayRuntime& gameplay,
                 const ResourceIconTable& resourceIcons);
    void SetVisible(bool visible);
    // Not const, so it cannot be asked through a const panel.
    bool IsConfigured();

    // Takes a pointer so that a caller can pass "no dungeon". Unlike RoomTypeIcon it is not const,
    // which leaves it free to update runtimeDungeonIcons_.
    std::shared_ptr<engine::Sprite> DungeonIcon(const data::ExplorationDungeonDefinition* dungeon);
    std::shared_ptr<engine::Sprite> RoomTypeIcon(const std::string& roomType) const;

    const std::vector<Ref<ExploreDungeonCardView>>& DungeonCards() const { return dungeonCards_; }
    const std::vector<Ref<ExploreRoomCardView>>& RoomCards() const { return roomCards_; }
    const std::vector<Ref<ExploreRewardItemView>>& CollectedRewardItems() const {
        return collectedRewardItems_;
    }
    const std::vector<Ref<ExploreFloorDotView>>& FloorDots() const { return floorDots_; }

    Ref<engine::Node> dungeonSelectRoot;
    Ref<engine::Node> explorationRunRoot;
    Ref<engine::ui::Image> exploreTitleIcon;
    Ref<engine::ui::Text> exploreTitleText;
    Ref<engine::ui::Text> exploreLevelText;
    Ref<engine::ui::Slider> exploreExpSlider;
    Ref<engine::ui::Text> exploreExpText;
    Ref<engine::ui::ScrollRect> dungeonScrollView;
    Ref<engine::Node> dungeonListContent;
    Ref<engine::Node> dungeonCardTemplate;
    Ref<engine::ui::Image> currentDungeonIcon;
    Ref<engine::ui::Text> currentDungeonNameText;
    Ref<engine::ui::Text> currentFloorText;
    Ref<engine::ui::Button> retreatButton;
    Ref<engine::ui::Text> retreatButtonText;
    Ref<engine::Node> floorProgressContent;
    Ref<engine::Node> floorDotTemplate;
    Ref<engine::ui::Text> collectedRewardLabelText;
    Ref<engine::ui::ScrollRect> collectedRewardScrollView;
    Ref<engine::Node> collectedRewardContent;
    Ref<engine::Node> collectedRewardItemTemplate;
    Ref<engine::ui::Text> roomSelectTitleText;
    Ref<engine::ui::ScrollRect> roomScrollView;
    Ref<engine::Node> roomListContent;
    Ref<engine::Node> roomCardTemplate;

    // Dungeon icons by the content's icon key (the two lists pair up by index).
    std::vector<std::string> dungeonIconKeys;
    // An index is usable only if it is below both sizes: with two keys and one sprite, the second
    // key has no partner.
    std::vector<std::shared_ptr<engine::Sprite>> dungeonIconSprites;
    std::shared_ptr<engine::Sprite> defaultDungeonIcon;
    std::shared_ptr<engine::Sprite> resourceRoomIcon;
    std::shared_ptr<engine::Sprite> hazardRoomIcon;
    std::shared_ptr<engine::Sprite> healingRoomIcon;
    std::shared_ptr<engine::Sprite> eventRoomIcon;
    std::shared_ptr<engine::Sprite> exitRoomIcon;
    std::shared_ptr<engine::Sprite> finalRoomIcon;

  private:
    void ResolveReferences();
    void EnsureBound();
    // Gets no resource icons, unlike RefreshRun, because dungeon cards take a single dungeon icon
    // while rewards and rooms show resources.
    void RefreshDungeonSelection(const runtime::systems::GameplayRuntime& gameplay);
    void RefreshRun(const runtime::systems::GameplayRuntime& gameplay,
                    const ResourceIconTable& resourceIcons);
    // One helper serves lists of different view types. The list, template and parent must match,
    // for example dungeonCards_ with dungeonCardTemplate and dungeonListContent. The returned
    // pointer is non-owning.
    template <typename View>
    View* CloneAt(std::vector<Ref<View>>& views, engine::Node* templ, engine::Node* parent,
                  const char* prefix, size_t index, float fixedHeight);

    // Starts false so that one-time binding can be told from later calls to EnsureBound.
    bool bound_ = false;
    std::vector<Ref<ExploreDungeonCardView>> dungeonCards_;
    std::vector<Ref<ExploreRoomCardView>> roomCards_;
    std::vector<Ref<ExploreRewardItemView>> collectedRewardItems_;
    std::vector<Ref<ExploreFloorDotView>> floorDots_;
    // std::less<> allows lookups by string view or literal without building a std::string. It also
    // makes this a different type from ResourceIconTable, so the two can't be swapped.
    std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> runtimeDungeonIcons_;
    std::function<void(const data::ExplorationDungeonDefinition&)> dungeonSelected_;
    std::function<void(int32_t)> roomSelected_;
    std::function<void()> retreatRequested_;
    // One remembered key per scroll view, so a refresh can tell unchanged content from new
    // content.
    std::string lastDungeonScrollKey_;
    std::string lastRoomScrollKey_;
    std::string lastCollectedRewardScrollKey_;
    // Starts at the constant but is a plain member, so layout code should read this and not
    // DungeonCardHeight.
    float dungeonCardHeight_ = DungeonCardHeight;
    float roomCardHeight_ = RoomCardHeight;
    engine::Vec2 currentNameOffsetMin_;
};

}  // namespace kelpmoor::ui::views

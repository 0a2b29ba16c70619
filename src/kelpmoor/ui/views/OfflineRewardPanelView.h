/*
 * Declares a reward tile and the panel that owns a pool of such tiles. The owner sets the claim
 * handlers, opens the panel and calls Refresh with the current reward; the panel clones its
 * template tile into the grid as needed. The private last* fields describe the previous draw and
 * let Refresh skip unchanged input.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kelpmoor/runtime/state/GameState.h"

namespace kelpmoor::runtime::systems {
class GameplayRuntime;
}

namespace kelpmoor::ui::views {

// One resource of an offline reward: its icon, name and "+amount".
class OfflineRewardItemView final : public engine::Component {
  public:
    const char* TypeName() const override { return "OfflineRewardItemView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    bool IsConfigured() const { return resourceIcon && resourceNameText && resourceAmountText; }
    // Also makes the tile visible, and shows a negative amount as "+0".
    void Bind(const std::shared_ptr<engine::Sprite>& icon, const std::string& resourceName,
              int32_t amount);
    void SetVisible(bool visible);
    // Empty until Awake has run with an icon assigned.
    const std::shared_ptr<engine::Sprite>& DefaultIcon() const { return defaultIcon_; }

    engine::Ref<engine::ui::Image> resourceIcon;
    engine::Ref<engine::ui::Text> resourceNameText;
    engine::Ref<engine::ui::Text> resourceAmountText;

  private:
    std::shared_ptr<engine::Sprite> defaultIcon_;
    bool defaultTaken_ = false;
};

// What the shelter made while the app was closed: the time away, one tile per resource, a claim
// button and a video button for the triple reward. It shows what it is told and reports taps.
class OfflineRewardPanelView final : public engine::Component {
  public:
    // Entries beyond this count are not shown, though they still feed the change hash.
    static constexpr int32_t MaximumVisibleRewardCount = 10;

    const char* TypeName() const override { return "OfflineRewardPanelView"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

    bool IsConfigured() const;
    // Replaces both callbacks at once; an empty function makes its button do nothing.
    void SetClaimHandlers(std::function<void()> claimHandler,
                          std::function<void()> tripleClaimHandler);
    void SetVisible(bool visible);
    // Call this to make the next valid Refresh rewrite the widgets even if its input is unchanged.
    void Invalidate();
    // Does nothing when either pointer is null or a required widget is missing. It does not open
    // the panel.
    void Refresh(const runtime::state::OfflineRewardState* offlineReward,
                 const runtime::systems::GameplayRuntime* gameplay,
                 const std::map<std::string, std::shared_ptr<engine::Sprite>>& resourceIcons,
                 bool requestInFlight);
    // Includes hidden tiles kept for reuse, so the size can exceed the number of rewards on show.
    const std::vector<engine::Ref<OfflineRewardItemView>>& RewardItems() const {
        return rewardItems_;
    }

    // "2小时1分钟", "0分钟".
    static std::string FormatDuration(int32_t seconds);

    engine::Ref<engine::ui::Text> offlineRewardTitleText;
    engine::Ref<engine::ui::Text> offlineDurationText;
    // Optional: "已达上限" when the absence reached the longest one the reward counts.
    engine::Ref<engine::ui::Text> offlineCapText;
    engine::Ref<engine::ui::Text> rewardSummaryText;
    // Parent of the cloned tiles.
    engine::Ref<engine::Node> offlineRewardGrid;
    engine::Ref<OfflineRewardItemView> offlineRewardItemTemplate;
    engine::Ref<engine::ui::Button> tripleRewardButton;
    engine::Ref<engine::ui::Text> tripleRewardButtonText;
    engine::Ref<engine::ui::Button> claimRewardButton;
    engine::Ref<engine::ui::Text> claimRewardButtonText;

  private:
    void AttachListeners();
    static int32_t Hash(const runtime::state::OfflineRewardState& reward);

    std::vector<engine::Ref<OfflineRewardItemView>> rewardItems_;
    std::function<void()> claimRequested_;
    std::function<void()> tripleClaimRequested_;
    // Used only for comparing addresses and never dereferenced, so it does not need the reward to
    // stay alive.
    const runtime::state::OfflineRewardState* lastReward_ = nullptr;
    int32_t lastRewardHash_ = 0;
    bool lastRequestInFlight_ = false;
    std::string lastModeKey_;
    // Not reset by Invalidate, so reopening the panel does not repeat the warning.
    bool warnedRewardOverflow_ = false;
    bool initialised_ = false;
};

}  // namespace kelpmoor::ui::views

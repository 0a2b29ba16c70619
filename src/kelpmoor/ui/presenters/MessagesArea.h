#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/resources/Prefab.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "kelpmoor/ui/presenters/HudContext.h"
#include "kelpmoor/ui/presenters/MainHudWidgets.h"
#include "kelpmoor/ui/views/AchievementUnlockToastView.h"
#include "kelpmoor/ui/views/TipPopupView.h"

namespace kelpmoor::ui::presenters {

// The HUD's messages: the status line (feedback for four seconds, else a summary), the compact
// tip, the achievement toast, the info overlay and the resource gain popups that rise from
// where a resource was gained.
class MessagesArea {
  public:
    explicit MessagesArea(HudContext& hud) : hud_(hud) {}

    // The short form of a feedback message for the tip popup; empty means no tip.
    static std::string CompactTip(std::string_view message);
    static std::string RemoveEmoji(std::string_view text);
    // Offset of the k-th simultaneous popup of one source.
    static engine::Vec2 StackOffset(int slot, float stackOffsetX, float stackOffsetY);
    // Where a popup of a busy source goes: the first three slots stack as above; from the
    // fourth on, many gains at once (an offline claim, a battle's loot) fill columns of three
    // beside that stack, left then right, GainColumnWidth apart, so no entry covers another
    // and the stack stays low.
    static constexpr float GainColumnWidth = 200.0f;
    static engine::Vec2 GainOffset(int slot, float stackOffsetX, float stackOffsetY);

    void CacheStatusLine();
    void FindTipPopup();
    void FindAchievementToast();
    // The popup layer and the font its copies take.
    void CacheGainPopups();
    void RefreshStatusLine();

    void HandleFeedback(const std::string& message);
    void HandleResourceGained(const runtime::systems::ResourceGainNotice& notice);
    void HandleAchievementUnlocked(const data::AchievementDefinition& achievement);
    void ShowInfoOverlay(const std::string& title, const std::string& body);
    void RegisterResourceGainAnchor(const std::string& anchorId, engine::Node* node);
    void UnregisterResourceGainAnchor(const std::string& anchorId);
    void ClearResourceGainPopups();

    engine::ui::Text* StatusText() const { return statusText_.text.Get(); }
    float StatusTimer() const { return statusTimer_; }
    const InfoOverlayWidget& InfoOverlay() const { return infoOverlay_; }
    views::TipPopupView* TipPopup() const { return tipPopupView_.Get(); }
    views::AchievementUnlockToastView* AchievementToast() const {
        return achievementUnlockToast_.Get();
    }
    engine::Node* ResourceGainAnchor(const std::string& anchorId) const {
        const auto it = resourceGainAnchors_.find(anchorId);
        return it == resourceGainAnchors_.end() ? nullptr : it->second.Get();
    }
    const std::vector<Ref<engine::Node>>& ActiveResourceGainPopups() const {
        return activeResourceGainPopups_;
    }
    int ResourceGainSlotCount(const std::string& sourceKey) const;
    engine::Node* ResourceGainPopupRoot() const { return resourceGainPopupRoot_.Get(); }

  private:
    void EnsureInfoOverlay();
    void BuildInfoOverlay();
    void CacheResourceGainPopupRoot();
    void ShowResourceGainPopup(const std::string& resourceId, int32_t amount,
                               const std::string& anchorId);
    engine::Node* EnsureResourceGainPopupLayer();
    engine::Vec2 ResourceGainBasePosition(const std::string& anchorId) const;
    void ReleaseResourceGainSlot(const std::string& sourceKey);
    void ForgetResourceGainPopup(engine::Node* popup);

    HudContext& hud_;
    float statusTimer_ = 0.0f;
    TextWidget statusText_;
    InfoOverlayWidget infoOverlay_;
    Ref<views::TipPopupView> tipPopupView_;
    Ref<views::AchievementUnlockToastView> achievementUnlockToast_;
    bool warnedTipPopup_ = false;
    bool warnedAchievementToast_ = false;

    Ref<engine::Node> resourceGainPopupRoot_;
    std::shared_ptr<const engine::prefab::Json> resourceGainPopupPrefab_;
    std::string resourceGainPopupFont_;
    bool resourceGainPopupPrefabLoaded_ = false;
    bool resourceGainPopupPrefabWarningLogged_ = false;
    bool resourceGainPopupContentWarningLogged_ = false;
    std::map<std::string, Ref<engine::Node>> resourceGainAnchors_;
    std::vector<Ref<engine::Node>> activeResourceGainPopups_;
    std::map<std::string, int> activeResourceGainPopupSlots_;
};

}  // namespace kelpmoor::ui::presenters

#pragma once

#include <cstdint>
#include <deque>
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
//
// Tips, toasts and gains share one lane. While a dialog is open over the HUD nothing of it is
// drawn over the dialog: a tip (often the answer to a tap in the dialog) shows in the dialog's
// own area, below its box; toasts and gains wait in order, and what was showing goes back to
// the front of its queue, so nothing is lost and all of it appears once the dialog closes.
// While the intro plays, tips wait too. Each kind has its
// own place: the toast under the pirate chip, the tip just above the action area, the gains in the
// band between them (clear of the status line, the pirate chip and the top bar's numbers). Gains of
// one source stack; another source's gains wait until those are gone. Each gain's icon then flies
// to its chip in the top bar, which pulses once.
class MessagesArea {
  public:
    explicit MessagesArea(HudContext& hud) : hud_(hud) {}

    // The short form of a feedback message for the tip popup; empty means no tip.
    static std::string CompactTip(std::string_view message);
    static std::string RemoveEmoji(std::string_view text);
    // Offset of the k-th simultaneous popup of one source.
    static engine::Vec2 StackOffset(int slot, float stackOffsetX, float stackOffsetY);
    // Where a popup of a busy source goes: the first `rows` slots stack as above; after them,
    // many gains at once (an offline claim, a battle's loot) fill columns of `rows` beside that
    // stack, left then right, GainColumnWidth apart, so no entry covers another and the stack
    // stays low. Three rows, or two where the band is too low for three.
    static constexpr float GainColumnWidth = 200.0f;
    static engine::Vec2 GainOffset(int slot, float stackOffsetX, float stackOffsetY, int rows = 3);

    void CacheStatusLine();
    void FindTipPopup();
    void FindAchievementToast();
    // The popup layer and the font its copies take.
    void CacheGainPopups();
    void RefreshStatusLine();

    // Holds or lets the lane go as dialogs open and close, and shows what waits. Every refresh.
    void RefreshLane();
    bool LaneHeld() const { return laneHeld_; }
    size_t HeldTipCount() const { return heldTips_.size(); }
    size_t HeldGainCount() const { return heldGains_.size(); }

    // The gains' flight to their chip: it starts as the popup rises and lands as it fades.
    static constexpr float FlightDelaySeconds = 0.35f;
    static constexpr float FlightSeconds = 0.5f;
    static constexpr const char* FlyerName = "GainFlyer";

    void HandleFeedback(const std::string& message);
    // A message that waited (a pirate wave's, for its panel): it takes the status line for its
    // four seconds after the others that waited with it, and its tip waits its turn in the lane.
    void HandleWaitedFeedback(const std::string& message);
    size_t WaitingStatusCount() const { return waitingStatus_.size(); }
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
    struct Gain {
        std::string resourceId;
        int32_t amount = 0;
        std::string anchorId;
    };
    // Top and bottom of the band the gains rise in, in the popup layer's space.
    struct Band {
        float top = 0.0f;
        float bottom = 0.0f;
    };
    bool LaneBlocked() const;
    void HoldLane();
    void MoveShowingTip();
    void ShowNextHeldTip();
    void ShowNextWaitingStatus();
    // The box of the dialog open over the HUD, if any.
    engine::Node* DialogBox() const;
    // A node's rectangle in `space`'s local coordinates (origin at its pivot), lower and upper
    // corner; false when it cannot be placed there.
    static bool RectIn(const engine::Node& space, const engine::Node* node, engine::Vec2& lo,
                       engine::Vec2& hi);
    void ShowTip(const std::string& tip);
    // The tip is drawn in the HUD, after its dialogs. A panel on the canvas beside the HUD (the
    // settings) is drawn after all of the HUD: while one is open the tip goes into it, so it is
    // drawn over that panel's dimmer, and comes home once it is closed.
    void SeatTip();
    // Where a tip rests: its authored place, or with a dialog open, just below the dialog's box
    // (inside the box's foot when there is no room below).
    engine::Vec2 TipPlace() const;
    void HoldTip(const std::string& tip);
    bool CanShowGainNow(const std::string& anchorId) const;
    void HoldGain(Gain gain);
    void FlushHeldGains();
    Band GainBand() const;
    struct Stack {
        engine::Vec2 origin;
        int rows = 3;
    };
    Stack FitStackInBand(engine::Vec2 base, engine::Vec2 popupSize) const;
    // The toast rests under the status line, the pirate chip and the job progress.
    engine::Vec2 ToastPlace() const;
    // Whether live gains stand where the toast would slide in.
    bool GainsInToastPlace() const;
    void RefreshToast();
    void LaunchFlyer(const std::string& resourceId, engine::Vec2 start, engine::Node* popupIcon);
    void EnsureInfoOverlay();
    void BuildInfoOverlay();
    void CacheResourceGainPopupRoot();
    // `stackAnchor`: the source whose stack it joins and rises from (its own, or the first of
    // the gains that waited with it).
    void ShowResourceGainPopup(const std::string& resourceId, int32_t amount,
                               const std::string& anchorId, const std::string& stackAnchor);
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

    // What the gains keep clear of, found at bind.
    Ref<engine::Node> statusBar_;
    Ref<engine::Node> pirateChip_;
    Ref<engine::Node> progressPanel_;
    Ref<engine::Node> sceneTabs_;
    engine::Vec2 tipHome_;
    Ref<engine::Node> tipSeat_;
    bool laneHeld_ = false;
    std::deque<std::string> heldTips_;
    std::deque<std::string> waitingStatus_;
    std::deque<Gain> heldGains_;
    // What each live popup shows, to be shown again when a dialog cuts it short.
    std::map<const engine::Node*, Gain> liveGains_;
    // Where each source's stack stands while it has live popups.
    std::map<std::string, Stack> stackOrigins_;
    // While held gains are let go together: how many, so that their stack is sized for all.
    size_t batchSize_ = 0;
    engine::Vec2 toastHome_;
};

}  // namespace kelpmoor::ui::presenters

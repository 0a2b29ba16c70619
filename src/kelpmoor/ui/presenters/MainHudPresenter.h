#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/resources/Prefab.h"
#include "kelpmoor/game/GameplayBindings.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "kelpmoor/ui/presenters/MainHudWidgets.h"

#include "kelpmoor/ui/views/AchievementUnlockToastView.h"
#include "kelpmoor/ui/views/ResourceShortagePanelView.h"
#include "kelpmoor/ui/views/TipPopupView.h"

namespace kelpmoor::ui::presenters {

// The one component on the HUD root. Bound to a runtime, it finds its widgets in the authored
// tree by node name, follows three runtime events and redraws the HUD from the state on every
// Refresh. It owns no layout and never advances the simulation. Each feature area lives in its
// own source file (MainHudTopBar.cpp, MainHudMessages.cpp, MainHudGainPopups.cpp,
// MainHudPanels.cpp); this file's source holds binding, the refresh order and teardown.
class MainHudPresenter final : public engine::Component, public core::IHudPresenter {
  public:
    using GameplayRuntime = runtime::systems::GameplayRuntime;

    static constexpr std::array<const char*, 9> NavFunctionIds = {"salvage", "fishing", "plant",
                                                                  "purify",  "craft",   "medical",
                                                                  "expand",  "defense", "explore"};
    static constexpr std::array<const char*, 10> TopResourceIds = {
        "wood", "plastic", "metal", "food", "water", "rope", "cloth", "parts", "medicine", "tools"};
    static constexpr std::array<std::array<const char*, 2>, 9> WorkIconNamesByFunctionId = {{
        {"salvage", "打捞"},
        {"fishing", "捕鱼"},
        {"plant", "种植"},
        {"purify", "净水"},
        {"craft", "制造"},
        {"medical", "医疗"},
        {"expand", "扩建"},
        {"defense", "防御"},
        {"explore", "探索"},
    }};

    static constexpr const char* ResourceGainPopupPath =
        "Prefabs/FunctionalModules/UI/HUD_ResourceGainPopup";
    static constexpr const char* SettingsPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_settingsPanel";
    static constexpr const char* AchievementToastPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_AchievementToast";
    static constexpr const char* TipPopupPath = "Prefabs/FunctionalModules/UI/Panels/HUD_TipPopup";
    static constexpr const char* ResourceShortagePanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_ResourceShortagePanel";
    static constexpr const char* EnergyPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_energyPanel";
    static constexpr const char* IntroStoryPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_IntroStoryPanel";
    static constexpr const char* IntroStoryBackgroundPath = "Images/intro_story_bg";
    static constexpr const char* JobCardArtFolder = "gongzuotupian";
    static constexpr const char* WorkIconFolder = "WorkIcons";

    static constexpr const char* CenterSourceKey = "__center__";
    static constexpr float FeedbackSeconds = 4.0f;

    const char* TypeName() const override { return core::IHudPresenter::TypeName; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // --- binding and the cycle ---
    void Bind(GameplayRuntime& runtime) override;
    bool IsBoundTo(const GameplayRuntime* runtime) const {
        return runtime != nullptr && runtime == gameplay_;
    }
    void Refresh() override;
    bool TryShowFirstEnterIntro() override;
    bool IsIntroStoryVisible() const override { return introStoryVisible_; }
    bool IsIntroStoryActive() const { return introStoryVisible_; }
    GameplayRuntime* Gameplay() const { return gameplay_; }

    void HoldPirateResultPresentation(int32_t wave);
    void RevealPirateResultPresentation(int32_t wave);

    // --- messages ---
    void HandleFeedback(const std::string& message);
    void HandleResourceGained(const runtime::systems::ResourceGainNotice& notice);
    void HandleAchievementUnlocked(const data::AchievementDefinition& achievement);
    void ShowInfoOverlay(const std::string& title, const std::string& body);
    void RegisterResourceGainAnchor(const std::string& anchorId, engine::Node* node);
    void UnregisterResourceGainAnchor(const std::string& anchorId);

    // --- rules with no tree, public for tests ---
    // The caption a chip keeps while its numbers change ("木材 12/300" → "木材").
    static std::string ExtractLabel(std::string_view text);
    // The short form of a feedback message for the tip popup; empty means no tip.
    static std::string CompactTip(std::string_view message);
    static std::string RemoveEmoji(std::string_view text);
    // Offset of the k-th simultaneous popup of one source.
    static engine::Vec2 StackOffset(int slot, float stackOffsetX, float stackOffsetY);
    // Progress through the current day, 0..1.
    static float DayProgress(float dayTimer, float dayDurationSeconds);
    static bool IsDaytime(float dayProgress);

    // --- widget lookup, shared by every feature file ---
    // The path from `root` first; then a breadth-first search of the subtree, root included,
    // for the path's last name.
    static engine::Node* FindWidget(engine::Node* root, std::string_view nameOrPath);
    template <typename T>
    static T* FindWidgetComponent(engine::Node* root, std::string_view nameOrPath) {
        engine::Node* node = FindWidget(root, nameOrPath);
        return node ? node->GetComponent<T>() : nullptr;
    }
    static engine::Node* FindChild(engine::Node* root, std::string_view name);
    static engine::Node* FindDescendantBreadthFirst(engine::Node* root, std::string_view name);
    // One click listener only: every earlier listener is removed first.
    static void BindButton(engine::ui::Button* button, std::function<void()> handler);
    // The node's button, made with the standard tint when it has none.
    static engine::ui::Button* EnsureButton(engine::Node* node);

    // --- settings (the HUD asset may author them) ---
    Ref<engine::Node> jobCardPrefab;
    std::vector<std::shared_ptr<engine::Sprite>> workIconAssets;
    std::vector<std::shared_ptr<engine::Sprite>> jobCardArtAssets;
    engine::Vec2 resourceGainPopupCenterOffset{0.0f, 40.0f};
    engine::Vec3 resourceGainWorldOffset{0.0f, 0.0f, 0.0f};
    float resourceGainPopupRiseDistance = 72.0f;
    float resourceGainPopupDuration = 0.9f;
    float resourceGainPopupStackOffsetY = 24.0f;
    float resourceGainPopupStackOffsetX = 18.0f;
    engine::Vec2 bottomCardSize{801.69f, 194.5f};
    float bottomCardSpacing = 10.0f;
    bool keepPrefabWidgetLayout = true;

    // --- what tests and the other feature files read ---
    float StatusTimer() const { return statusTimer_; }
    const std::map<std::string, ResourceWidget>& ResourceWidgets() const {
        return resourceWidgets_;
    }
    const std::map<std::string, std::shared_ptr<engine::Sprite>>& ResourceIconSprites() const {
        return resourceIconSprites_;
    }
    const std::vector<Ref<engine::Node>>& ActiveResourceGainPopups() const {
        return activeResourceGainPopups_;
    }
    int ResourceGainSlotCount(const std::string& sourceKey) const;
    engine::Node* ResourceGainPopupRoot() const { return resourceGainPopupRoot_.Get(); }
    views::TipPopupView* TipPopup() const { return tipPopupView_.Get(); }
    views::AchievementUnlockToastView* AchievementToast() const {
        return achievementUnlockToast_.Get();
    }
    views::ResourceShortagePanelView* ResourceShortagePanel() const {
        return resourceShortagePanel_.Get();
    }
    const InfoOverlayWidget& InfoOverlay() const { return infoOverlay_; }

  private:
    void Unsubscribe();
    void CacheWidgets();
    void WireButtons();

    // Top bar (MainHudTopBar.cpp).
    void CacheResourceChips();
    void CacheDayTimePanel();
    void CacheHpBar();
    void RefreshResources();
    void RefreshHp();
    void RefreshDayTimePanel();

    // Status line, tips, toasts, info overlay (MainHudMessages.cpp).
    void CacheStatusLine();
    void RefreshStatusLine();
    void EnsureInfoOverlay();
    void BuildInfoOverlay();

    // Gain popups (MainHudGainPopups.cpp).
    void CacheResourceGainPopupRoot();
    void ShowResourceGainPopup(const std::string& resourceId, int32_t amount,
                               const std::string& anchorId);
    engine::Node* EnsureResourceGainPopupLayer();
    engine::Vec2 ResourceGainBasePosition(const std::string& anchorId) const;
    void ReleaseResourceGainSlot(const std::string& sourceKey);
    void ForgetResourceGainPopup(engine::Node* popup);
    void ClearResourceGainPopups();

    // Self-contained panels (MainHudPanels.cpp).
    void CachePanelViews();
    void FindTipPopup();
    void FindAchievementToast();
    void FindResourceShortagePanel();
    void RefreshEventPanel();
    void ReportOnce(bool& flag, const char* message, bool warning = false);
    // The font the HUD's captions use, for texts the presenter copies in ("" is the built-in
    // UI font).
    std::string FindUiFont() const;
    void ApplyUiFont(engine::Node& copy) const;

    GameplayRuntime* gameplay_ = nullptr;
    runtime::systems::Signal<const std::string&>::Subscription feedbackSubscription_;
    runtime::systems::Signal<const runtime::systems::ResourceGainNotice&>::Subscription
        resourceGainedSubscription_;
    runtime::systems::Signal<const data::AchievementDefinition&>::Subscription
        achievementSubscription_;

    float statusTimer_ = 0.0f;
    bool introStoryVisible_ = false;
    int32_t heldPirateResultWave_ = -1;
    bool heldPirateResultRevealed_ = true;
    int32_t cachedWorkIconAssetCount_ = -1;
    int32_t cachedJobCardArtAssetCount_ = -1;
    int32_t introStoryLastTotal_ = -1;

    // Top bar.
    std::map<std::string, ResourceWidget> resourceWidgets_;
    std::map<std::string, std::shared_ptr<engine::Sprite>> resourceIconSprites_;
    TextWidget hpText_;
    Ref<engine::ui::Image> hpFillImage_;
    bool warnedMissingHpWidgets_ = false;
    Ref<engine::Node> dayTimePanelRoot_;
    TextWidget dayTimePanelLabelText_;
    TextWidget dayTimePanelDayText_;
    Ref<engine::ui::Image> dayTimePanelDayIcon_;
    Ref<engine::ui::Image> dayTimePanelNightIcon_;
    std::shared_ptr<engine::Sprite> dayTimePanelDaySprite_;
    std::shared_ptr<engine::Sprite> dayTimePanelNightSprite_;
    Ref<engine::ui::Slider> dayTimePanelProgressSlider_;
    int32_t dayTimePanelCachedDay_ = -1;
    bool dayTimePanelCachedIsDay_ = false;
    bool dayTimePanelCachedIsDayInitialized_ = false;

    // Messages.
    TextWidget statusText_;
    InfoOverlayWidget infoOverlay_;

    // Gain popups.
    Ref<engine::Node> resourceGainPopupRoot_;
    std::shared_ptr<const engine::prefab::Json> resourceGainPopupPrefab_;
    std::string resourceGainPopupFont_;
    bool resourceGainPopupPrefabLoaded_ = false;
    bool resourceGainPopupPrefabWarningLogged_ = false;
    bool resourceGainPopupContentWarningLogged_ = false;
    std::map<std::string, Ref<engine::Node>> resourceGainAnchors_;
    std::vector<Ref<engine::Node>> activeResourceGainPopups_;
    std::map<std::string, int> activeResourceGainPopupSlots_;

    // Panels.
    Ref<views::TipPopupView> tipPopupView_;
    Ref<views::AchievementUnlockToastView> achievementUnlockToast_;
    Ref<views::ResourceShortagePanelView> resourceShortagePanel_;
    Ref<engine::Node> piratePanel_;
    bool warnedEventPanel_ = false;
    bool warnedExplorePanel_ = false;
    bool warnedAchievementPanel_ = false;
    bool warnedPrivilegePanel_ = false;
    bool warnedOfflineRewardPanel_ = false;
    bool warnedFailedPanel_ = false;
    bool warnedResourceShortagePanel_ = false;
    bool warnedTipPopup_ = false;
    bool warnedAchievementToast_ = false;
};

}  // namespace kelpmoor::ui::presenters

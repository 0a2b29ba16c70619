#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/resources/Prefab.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ScrollRect.h"
#include "kelpmoor/context/GameplayBindings.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "kelpmoor/services/ads/RewardAdPlacement.h"
#include "kelpmoor/ui/presenters/MainHudText.h"
#include "kelpmoor/ui/presenters/MainHudWidgets.h"

#include "kelpmoor/ui/views/AchievementPanelView.h"
#include "kelpmoor/ui/views/AchievementUnlockToastView.h"
#include "kelpmoor/ui/views/EventPanelView.h"
#include "kelpmoor/ui/views/ExplorePanelView.h"
#include "kelpmoor/ui/views/FailedPanelView.h"
#include "kelpmoor/ui/views/OfflineRewardPanelView.h"
#include "kelpmoor/ui/views/PrivilegePanelView.h"
#include "kelpmoor/ui/views/ResourceShortagePanelView.h"
#include "kelpmoor/ui/views/TipPopupView.h"

namespace kelpmoor::runtime::services {
class LegacyAudioVfxService;
}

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
    static constexpr const char* AchievementPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_AchievementPanel";
    static constexpr const char* PrivilegePanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_privilegePanel";
    static constexpr const char* OfflineRewardPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_OfflineRewardPanel";
    static constexpr const char* FailedPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_FailedPanel";
    static constexpr const char* IntroStoryPanelPath =
        "Prefabs/FunctionalModules/UI/Panels/HUD_IntroStoryPanel";
    static constexpr const char* IntroStoryBackgroundPath = "Images/intro_story_bg";
    static constexpr float IntroStoryOpeningDelay = 0.4f;
    static constexpr float IntroStoryCharsPerSecond = 10.0f;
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
    const IntroStoryWidget& IntroStory() const { return introStory_; }
    // Shown text elements of every line at `timer` seconds since the story was shown, and
    // whether every line is complete.
    struct IntroStoryReveal {
        int32_t total = 0;
        bool allDone = false;
        std::string text;
    };
    static IntroStoryReveal BuildIntroStoryReveal(float timer);
    static const std::vector<IntroStoryLine>& IntroStoryLines();
    GameplayRuntime* Gameplay() const { return gameplay_; }

    void HoldPirateResultPresentation(int32_t wave);
    void RevealPirateResultPresentation(int32_t wave);
    int32_t HeldPirateResultWave() const { return heldPirateResultWave_; }
    bool HeldPirateResultRevealed() const { return heldPirateResultRevealed_; }

    // --- messages ---
    void HandleFeedback(const std::string& message);
    void HandleResourceGained(const runtime::systems::ResourceGainNotice& notice);
    void HandleAchievementUnlocked(const data::AchievementDefinition& achievement);
    void ShowInfoOverlay(const std::string& title, const std::string& body);
    void RegisterResourceGainAnchor(const std::string& anchorId, engine::Node* node);
    void UnregisterResourceGainAnchor(const std::string& anchorId);
    engine::Node* ResourceGainAnchor(const std::string& anchorId) const {
        const auto it = resourceGainAnchors_.find(anchorId);
        return it == resourceGainAnchors_.end() ? nullptr : it->second.Get();
    }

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

    // --- the work loop's rules, public for tests ---
    using SpriteTable =
        std::map<std::string, std::shared_ptr<engine::Sprite>, text::IgnoreCaseLess>;
    static constexpr std::array<std::array<const char*, 2>, 7> JobCardArtAliases = {{
        {"收集塑料", "收集塑料瓶"},
        {"编织草席", "编制草席"},
        {"炭层净化", "碳层净化"},
        {"治疗创伤", "包扎伤口"},
        {"全面诊疗", "全面诊断"},
        {"建造庇护所", "建造仓库"},
        {"建瞭望塔", "建造瞭望台"},
    }};
    // Seconds left on the work bar: one decimal below ten seconds, else whole seconds rounded up.
    static std::string FormatWorkBarSeconds(float seconds);
    // Whole seconds rounded up, "{0}s" (negative counts as 0): the cards and the progress panel.
    static std::string FormatWholeSeconds(float seconds);
    std::string BuildUnlockRequirement(const data::JobDefinition& job) const;
    std::pair<std::string, std::string> BuildArtHint(const data::JobDefinition& job,
                                                     bool unlocked) const;
    std::vector<const data::JobDefinition*> GetVisibleJobs();
    std::vector<const data::SceneDefinition*> GetVisibleScenes() const;
    std::string EnsureSelectedSceneId();
    std::shared_ptr<engine::Sprite> ResolveWorkIcon(const std::string& functionId);
    std::shared_ptr<engine::Sprite> ResolveJobCardArt(const data::JobDefinition& job) const;
    // The card pictures of a function's jobs, as files of the card-art folder: start-up decodes
    // them ahead for the function the game opens on, so the first refresh does not.
    static std::vector<std::string> JobCardPicturesFor(
        const runtime::services::ConfigRepository& config, const std::string& functionId);
    const std::vector<JobCardWidget>& JobCards() const { return jobCards_; }
    const std::vector<SceneTabWidget>& SceneTabs() const { return sceneTabs_; }
    const std::map<std::string, NavWidget>& NavWidgets() const { return navWidgets_; }
    engine::ui::ScrollRect* BottomCardsScrollRect() const { return bottomCardsScrollRect_.Get(); }
    // How often the card list was laid out again; frames that change nothing leave it alone.
    int CardListRebuildCount() const { return cardListRebuildCount_; }
    views::ExplorePanelView* ExplorePanel() const { return explorePanelView_.Get(); }
    views::EventPanelView* EventPanel() const { return eventPanelView_.Get(); }
    const PiratePanelWidget& PiratePanel() const { return piratePanelWidget_; }
    const PirateStatusWidget& PirateStatus() const { return pirateStatus_; }
    const std::vector<ProgressPanelEntry>& ProgressPanelEntries() const {
        return progressPanelEntries_;
    }
    bool ProgressPanelVisible() const { return progressPanelVisible_; }
    bool ProgressPanelHideInProgress() const { return progressPanelHideInProgress_; }
    float ProgressPanelTargetHeight() const { return progressPanelTargetHeight_; }
    float ProgressPanelBaseHeight() const { return progressPanelBaseHeight_; }
    // The progress panel's running jobs, in the order the panel lists them.
    std::vector<JobProgressSnapshot> BuildJobProgressSnapshots() const;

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
    const EnergyPanelWidget& EnergyPanel() const { return energyPanel_; }
    bool IsEnergyPanelVisible() const { return energyPanelVisible_; }
    bool IsEnergyRewardRequestInFlight() const { return energyRewardRequestInFlight_; }
    const SettingsPanelWidget& SettingsPanel() const { return settingsPanel_; }
    bool IsSettingsPanelVisible() const { return settingsPanelVisible_; }
    views::FailedPanelView* FailedPanel() const { return failedPanelView_.Get(); }
    bool IsRebirthRequestInFlight() const { return rebirthRequestInFlight_; }

    // --- utility row, quest box, energy and settings panels ---
    // "x2", "x2.3": 2.0 + 0.1 per shared buff video, at most one decimal.
    static std::string FormatEnergyMultiplier(int32_t sharedAdCount);
    // "56%": the volume clamped to 0..1, in whole percent, halves to even.
    static std::string FormatVolumePercent(float volume);
    void RequestEnergyReward(EnergyRewardType type);
    // A job card was tapped without its inputs: offer to fill every store by video.
    void ShowResourceShortagePanel(const std::string& jobId);
    views::OfflineRewardPanelView* OfflineRewardPanel() const {
        return offlineRewardPanelView_.Get();
    }
    views::AchievementPanelView* AchievementPanel() const { return achievementPanelView_.Get(); }
    views::PrivilegePanelView* PrivilegePanel() const { return privilegePanelView_.Get(); }
    bool IsPrivilegePanelVisible() const { return privilegePanelVisible_; }
    bool IsPrivilegeAdRequestInFlight() const { return privilegeAdRequestInFlight_; }
    bool IsResourceShortagePanelVisible() const { return resourceShortagePanelVisible_; }
    void OpenSettingsPanel();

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

    // Navigation, work icons and scene tabs (MainHudNavigation.cpp).
    void CacheWorkIcons();
    void RegisterWorkIcon(const std::shared_ptr<engine::Sprite>& sprite);
    void RegisterNavIcon(const std::string& functionId,
                         const std::shared_ptr<engine::Sprite>& sprite);
    std::string FunctionDisplayName(const std::string& functionId) const;
    void CacheNavigation();
    void WireNavigation();
    void RefreshNavigation();
    void CacheSceneTabs();
    void RefreshSceneTabs();

    // Job cards (MainHudJobCards.cpp).
    void RebuildJobCardArtIfNeeded();
    void CacheBottomCards();
    void PrepareCardList();
    bool AdoptCardSize(engine::Node* card);
    bool MakeJobCardWidget(engine::Node* card, JobCardWidget& out);
    void EnsureJobCards(size_t count);
    void ShowJobCards(size_t count);
    void ApplyCardScrollKey(const std::string& key);
    void RefreshCards();
    void FillJobCard(JobCardWidget& card, const data::JobDefinition& job);
    void FillPlaceholderCard(JobCardWidget& card);
    void RestoreCardVisuals(JobCardWidget& card);
    void HandleJobCardTapped(const data::JobDefinition* job, bool unlocked, bool built);
    void OpenResourceShortagePanel(const data::JobDefinition& job);
    bool IsJobBuilt(const data::JobDefinition& job) const;

    // Function badge, bottom bar and work bar (MainHudWorkBar.cpp).
    void CacheFunctionBadge();
    void CacheBottomBar();
    void CacheWorkBar();
    void RefreshFunctionBadge();
    void RefreshWorkBar();
    void UpdateWorkBarShine(float progress);

    // Progress panel (MainHudProgressPanel.cpp).
    void CacheProgressPanel();
    void RefreshProgressPanel();
    ProgressPanelEntry CreateProgressPanelEntry();
    void ResizeProgressPanel(size_t rows);
    void ApplyProgressPanelHeight(float height);
    void ShowProgressPanel();
    void HideProgressPanel();
    void SetProgressPanelOffsetX(float x);
    float ProgressPanelSlideDistance() const;
    void KillProgressPanelTweens();

    // Explore panel glue (MainHudExplore.cpp).
    void CacheExplorePanel();

    // Intro story (MainHudIntro.cpp).
    bool EnsureIntroStory();
    bool TryUseIntroStoryAsset();
    void BuildIntroStoryPanel();
    void ShowIntroStory();
    void AdvanceIntroStory(float unscaledDeltaTime);
    void RedrawIntroStory(bool force);
    void CompleteIntroStory();

    // Self-contained panels (MainHudPanels.cpp).
    void CachePanelViews();
    void FindTipPopup();
    void FindAchievementToast();
    void FindResourceShortagePanel();
    void RefreshEventPanel();
    // Pirate chip and battle panel (MainHudPirates.cpp).
    void CachePirateWidgets();
    void CachePirateResourceChips(PiratePanelWidget& widget, engine::Node* reward);
    void RefreshPirateStatusChip();
    void RefreshPiratePanel();
    void RefreshPirateResourceChips(const runtime::state::PirateBattleResultState& result);
    void HandlePirateReverse();
    void HandlePirateConfirm();
    // Event panel glue (MainHudEvents.cpp).
    void CacheEventPanel();
    void ReportOnce(bool& flag, const char* message, bool warning = false);
    // The font the HUD's captions use, for texts the presenter copies in ("" is the built-in
    // UI font).
    std::string FindUiFont() const;
    void ApplyUiFont(engine::Node& copy) const;
    // A copy of a panel's asset made a child of the HUD under `instanceName`, in the HUD's font;
    // null when the asset is missing or does not load.
    engine::Node* CopyPanelAsset(const char* assetPath, const char* instanceName);

    // Utility row and quest box (MainHudUtility.cpp, MainHudQuest.cpp).
    void CacheUtilityButtons();
    void RefreshUtilityButtons();
    void CacheQuestPanel();
    void RefreshQuestPanel();
    void HandleQuestClaim();
    void HandleLogClicked();
    void HandleLeaderboardClicked();
    void HandleDebugDamage();
    // Asks the context's ad service for a video; the answer comes once, on the main thread, and
    // is dropped when the presenter is gone by then.
    void ShowRewardedAd(runtime::services::RewardAdPlacement placement,
                        std::function<void(bool)> onCompleted);
    // The limiter's pending refusal, else the fallback.
    static std::string ConsumeAdBlockMessage(const std::string& fallback);

    // Energy panel (MainHudEnergy.cpp).
    void EnsureEnergyPanel();
    void BindEnergyPanel();
    void ToggleEnergyPanel();
    void RefreshEnergyPanel();
    void RefreshEnergyCard(const EnergyPanelCardWidget& card, int64_t remainingSeconds,
                           int32_t sharedAdCount, bool showMultiplier) const;

    // Achievement panel (MainHudAchievements.cpp).
    void FindAchievementPanel();
    void OpenAchievementPanel();
    void RefreshAchievementPanel();

    // Privilege panel (MainHudPrivileges.cpp).
    void FindPrivilegePanel();
    void OpenPrivilegePanel();
    void RefreshPrivilegePanel();
    void HandlePrivilegeActivation(const data::PrivilegeDefinition& privilege);

    // Offline reward and resource shortage (MainHudOffline.cpp).
    void FindOfflineRewardPanel();
    void RefreshOfflineRewardPanel();
    void HandleOfflineClaim();
    void HandleOfflineTripleClaim();
    void EnsureResourceShortagePanel();
    void RefreshResourceShortagePanel();
    void CloseResourceShortagePanel();
    void HandleResourceFill();

    // Failure panel (MainHudFailure.cpp).
    void FindFailedPanel();
    void RefreshFailedPanel();
    void HandleRevive();
    void HandleRestart();

    // Settings panel (MainHudSettings.cpp).
    void CacheSettingsPanel();
    void BindSettingsPanel();
    void CloseSettingsPanel();
    void SaveFromSettingsPanel();
    void SetVolumeFromSlider(bool music, float value);
    void RestoreSaveCaption();
    void StopSettingsSaveFeedback();
    runtime::services::LegacyAudioVfxService* FindAudioService();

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
    IntroStoryWidget introStory_;
    bool introStoryTried_ = false;
    float introStoryTimer_ = 0.0f;
    bool introStoryAllDone_ = false;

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

    // Navigation and scene tabs.
    std::map<std::string, NavWidget> navWidgets_;
    SpriteTable workIconSprites_;
    Ref<engine::Node> sceneTabsRoot_;
    Ref<engine::ui::ToggleGroup> sceneTabsToggleGroup_;
    std::shared_ptr<engine::Sprite> sceneTabNormalSprite_;
    std::shared_ptr<engine::Sprite> sceneTabSelectedSprite_;
    std::shared_ptr<engine::Sprite> sceneTabLockedSprite_;
    std::vector<SceneTabWidget> sceneTabs_;
    std::map<std::string, std::string> selectedSceneIds_;

    // Job cards.
    Ref<engine::Node> bottomCardsRoot_;
    Ref<engine::Node> bottomCardsContentRoot_;
    Ref<engine::ui::ScrollRect> bottomCardsScrollRect_;
    std::string bottomCardsScrollKey_;
    Ref<engine::Node> jobCardTemplate_;
    std::vector<JobCardWidget> jobCards_;
    SpriteTable jobCardArtSprites_;
    // Card pictures of the folder by name, loaded when a card shows one.
    std::map<std::string, std::string, text::IgnoreCaseLess> jobCardArtFiles_;
    // The folder's pictures a card has shown, decoded once.
    mutable SpriteTable jobCardArtLoaded_;
    bool jobCardArtFolderTried_ = false;
    std::string cardListLayoutKey_;
    int cardListRebuildCount_ = 0;

    // Function badge and bottom bar.
    TextWidget functionText_;
    TextWidget functionBadgeExpText_;
    Ref<engine::Node> functionBadgeProgressFill_;
    Ref<engine::ui::Image> functionBadgeProgressFillImage_;
    Ref<engine::Node> bottomBarRoot_;
    TextWidget bottomBarProgressText_;
    TextWidget bottomBarLevelText_;
    TextWidget bottomBarExpText_;
    Ref<engine::ui::Image> bottomBarIconImage_;
    std::shared_ptr<engine::Sprite> bottomBarIconDefaultSprite_;
    Ref<engine::Node> bottomBarProgressRoot_;
    Ref<engine::Node> bottomBarProgressFill_;
    Ref<engine::ui::Image> bottomBarProgressFillImage_;
    Ref<engine::ui::Slider> bottomBarProgressSlider_;

    // Work bar.
    Ref<engine::Node> workBarRoot_;
    TextWidget workBarLabelText_;
    TextWidget workBarStatusText_;
    Ref<engine::ui::Image> workBarIconImage_;
    std::shared_ptr<engine::Sprite> workBarDefaultSprite_;
    Ref<engine::Node> workBarProgressFill_;
    Ref<engine::ui::Image> workBarProgressFillImage_;
    Ref<engine::ui::Slider> workBarProgressSlider_;
    Ref<engine::Node> workBarProgressShine_;

    // Progress panel.
    Ref<engine::Node> progressPanelRoot_;
    Ref<engine::ui::Text> progressPanelHeader_;
    Ref<engine::Node> progressPanelEntriesRoot_;
    std::vector<ProgressPanelEntry> progressPanelEntries_;
    engine::Vec2 progressPanelBaseSizeDelta_;
    engine::Vec2 progressPanelBaseAnchoredPosition_;
    engine::Vec2 progressPanelBaseOffsetMin_;
    engine::Vec2 progressPanelBaseOffsetMax_;
    float progressPanelBaseHeight_ = 0.0f;
    float progressPanelBaseReserveHeight_ = 0.0f;
    float progressPanelTargetHeight_ = 0.0f;
    engine::tween::TweenPtr progressPanelResizeTween_;
    engine::tween::TweenPtr progressPanelShowTween_;
    bool progressPanelVisible_ = false;
    bool progressPanelHideInProgress_ = false;

    // Explore panel.
    Ref<views::ExplorePanelView> explorePanelView_;

    // Panels.
    Ref<views::TipPopupView> tipPopupView_;
    Ref<views::AchievementUnlockToastView> achievementUnlockToast_;
    Ref<views::ResourceShortagePanelView> resourceShortagePanel_;
    Ref<engine::Node> piratePanel_;
    PirateStatusWidget pirateStatus_;
    Ref<engine::Node> pirateStatusRoot_;
    PiratePanelWidget piratePanelWidget_;
    bool pirateReverseRequestInFlight_ = false;
    std::string pirateResourceScrollKey_;
    Ref<views::EventPanelView> eventPanelView_;
    bool warnedEventPanel_ = false;
    bool warnedExplorePanel_ = false;
    bool warnedAchievementPanel_ = false;
    bool warnedPrivilegePanel_ = false;
    bool warnedOfflineRewardPanel_ = false;
    bool warnedFailedPanel_ = false;
    bool warnedResourceShortagePanel_ = false;
    bool warnedTipPopup_ = false;
    bool warnedAchievementToast_ = false;

    // Utility row and quest box.
    Ref<engine::Node> specialButtonsRoot_;
    Ref<engine::ui::Button> rewardButton_;
    Ref<engine::ui::Button> achievementButton_;
    Ref<engine::ui::Button> privilegeButton_;
    Ref<engine::ui::Button> exploreButton_;
    Ref<engine::ui::Button> leaderboardButton_;
    Ref<engine::ui::Button> logButton_;
    Ref<engine::ui::Button> settingsButton_;
    Ref<engine::ui::Button> damageButton_;
    TextWidget rewardText_;
    TextWidget achievementText_;
    TextWidget exploreText_;
    TextWidget leaderboardText_;
    TextWidget logText_;
    TextWidget settingsText_;
    TextWidget questPanelTitleText_;
    TextWidget questPanelBodyText_;
    TextWidget questPanelRewardText_;
    Ref<engine::ui::Button> questPanelClaimButton_;
    TextWidget questPanelClaimButtonText_;

    // Energy panel.
    EnergyPanelWidget energyPanel_;
    bool energyPanelVisible_ = false;
    bool energyRewardRequestInFlight_ = false;

    // Achievement panel.
    Ref<views::AchievementPanelView> achievementPanelView_;
    bool achievementPanelVisible_ = false;
    bool achievementPanelNeedsScrollReset_ = false;

    // Privilege panel.
    Ref<views::PrivilegePanelView> privilegePanelView_;
    bool privilegePanelVisible_ = false;
    bool privilegePanelNeedsScrollReset_ = false;
    bool privilegeAdRequestInFlight_ = false;
    std::string pendingPrivilegeId_;

    // Offline reward and resource shortage.
    Ref<views::OfflineRewardPanelView> offlineRewardPanelView_;
    bool offlineRewardDoubleRequestInFlight_ = false;
    bool resourceShortagePanelVisible_ = false;
    bool resourceFillRequestInFlight_ = false;
    std::string pendingResourceShortageJobId_;

    // Failure panel.
    Ref<views::FailedPanelView> failedPanelView_;
    bool rebirthRequestInFlight_ = false;

    // Settings panel.
    SettingsPanelWidget settingsPanel_;
    bool settingsPanelVisible_ = false;
    bool warnedMissingSettingsPanelPrefab_ = false;
    runtime::services::LegacyAudioVfxService* settingsAudioService_ = nullptr;
    // Real seconds left on the "保存成功" caption; 0 when it is not showing.
    float settingsSaveFeedbackRemaining_ = 0.0f;
};

}  // namespace kelpmoor::ui::presenters

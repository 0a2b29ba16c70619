#pragma once

#include "kelpmoor/data/GameDefinitions.h"
#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/state/GameState.h"
#include "kelpmoor/runtime/systems/Signal.h"
#include "platform/Clock.h"
#include "platform/Random.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelpmoor::runtime::systems {

// Construction fails with this when the content has a duplicate key; the message
// names the list and the id.
class RuntimeConstructionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One resource gain as the presentation sees it: what, how much was actually added, and the
// on-screen point it flies from (empty for gains without a visible source).
class ResourceGainNotice {
  public:
    ResourceGainNotice(std::string resourceId, int32_t amount, std::string sourceAnchorId)
        : resourceId_(std::move(resourceId)),
          amount_(amount),
          sourceAnchorId_(std::move(sourceAnchorId)) {}

    const std::string& ResourceId() const { return resourceId_; }
    int32_t Amount() const { return amount_; }
    const std::string& SourceAnchorId() const { return sourceAnchorId_; }

  private:
    std::string resourceId_;
    int32_t amount_;
    std::string sourceAnchorId_;
};

struct BaseLevelEntry {
    int32_t level;
    int32_t cumulativeExp;
    const char* displayName;
};

// The simulation: reads the configuration and changes the game state in place. It owns nothing
// but lookups; the presentation learns of changes only through the five events below.
class GameplayRuntime {
  public:
    using GameState = state::GameState;
    using JobRuntimeState = state::JobRuntimeState;
    using OfflineRewardEntryState = state::OfflineRewardEntryState;
    using ResourceAmountList = std::vector<data::ResourceAmount>;
    using RewardEntryList = std::vector<OfflineRewardEntryState>;

    static constexpr int32_t DailyMissingResourceDamage = 8;
    static constexpr float LowResourceTipThreshold = 0.3f;
    static constexpr float MinimumIntervalRatio = 0.5f;
    static constexpr int32_t PirateAttackIntervalDays = 10;
    static constexpr int32_t PirateFirstAttackDay = 20;
    static constexpr int32_t PirateExponentialWave = 98;
    static constexpr int32_t PirateVictoryBaseExp = 30;
    static constexpr float PirateBaseStrength = 50.0f;
    static constexpr float PirateLinearRate = 100.0f;
    static constexpr float PirateExponentialScale = 5.0f;
    static constexpr int64_t EnergyBuffSeconds = 1800;
    static constexpr const char* WorkerResourceGainAnchorId = "workerHead";
    static constexpr float EnergyBuffBaseMultiplier = 2.0f;
    static constexpr float EnergyBuffMultiplierPerAd = 0.1f;
    static constexpr int64_t UnixEpochTicks = platform::kUnixEpochTicks;
    static constexpr float PirateDefeatRatio = 1.0f;
    static constexpr float PirateDefeatResourceLossRatio = 0.2f;
    static constexpr int32_t LegacyFunctionExpPerCycle = 10;
    static constexpr int32_t ConstructionFunctionExpMultiplier = 3;
    static constexpr size_t MaxLogCount = 80;
    static constexpr int32_t ExploreRoomsPerFloor = 3;
    static constexpr const char* FoodResourceId = "food";
    static constexpr const char* WaterResourceId = "water";
    static constexpr int32_t ExploreExitMinFloor = 3;
    static constexpr float ExploreExitChance = 0.3f;
    static constexpr float ExploreHealingChance = 0.1f;
    static constexpr float ExploreHazardChance = 0.45f;
    static constexpr float ExploreEventChance = 0.2f;
    static constexpr const char* TotalCollectedResourcesCounter = "total_resources_collected";
    static constexpr const char* TotalPerformedActionsCounter = "total_actions_performed";
    static constexpr int32_t RepeatableQuestTemplateCount = 6;
    static constexpr int32_t MaxCyclesPerJobPerTick = 6;
    // Where the day's phases begin, as shares of the day; night runs from its start past the
    // day's end up to dawn.
    static constexpr float DawnStartsAt = 0.18f;
    static constexpr float DaytimeStartsAt = 0.3f;
    static constexpr float DuskStartsAt = 0.7f;
    static constexpr float NightStartsAt = 0.86f;
    // Shares of the maximum HP: the near-death line, what rebirth restores, and what a pirate
    // defeat takes (and a reversal gives back).
    static constexpr float NearDeathHpRatio = 0.1f;
    static constexpr float RebirthHpRatio = 0.5f;
    static constexpr float PirateDefeatHpLossRatio = 0.5f;
    // Growth per base level above 1, per floor below the first and per wave after the first.
    static constexpr float OutputBonusPerBaseLevel = 0.05f;
    static constexpr float EventScalePerBaseLevel = 0.05f;
    static constexpr float ExploreFloorScalePerFloor = 0.15f;
    static constexpr float PirateRewardGrowthPerWave = 0.15f;
    // Construction never speeds up past this share of its interval, whatever the bonuses.
    static constexpr float MinimumBuildSpeedFactor = 0.2f;
    static constexpr float MinimumJobIntervalSeconds = 2.0f;
    static constexpr float MaximumJobIntervalSeconds = 6.0f;
    static constexpr float MinimumEventIntervalSeconds = 45.0f;
    static constexpr float MaximumEventIntervalSeconds = 90.0f;

    static const std::array<BaseLevelEntry, 50> BaseLevels;

    // Throws RuntimeConstructionError for duplicate ids. Repairs and migrates `state` in place.
    GameplayRuntime(const services::ConfigRepository& config, GameState& state,
                    platform::IClock& clock, platform::IRandomSource& random);
    GameplayRuntime(const GameplayRuntime&) = delete;
    GameplayRuntime& operator=(const GameplayRuntime&) = delete;

    // ---- Events ----
    Signal<const std::string&> FeedbackIssued;
    Signal<const std::string&> BuildingCompleted;
    Signal<const ResourceGainNotice&> ResourceGained;
    Signal<const RewardEntryList&> ExplorationRewardsGranted;
    Signal<const data::AchievementDefinition&> AchievementUnlocked;

    // ---- Construction, log, counters ----
    const services::ConfigRepository& Config() const { return config_; }
    GameState& State() const { return state_; }
    bool HasPendingOfflineReward() const;
    state::OfflineRewardState& CurrentOfflineReward() const { return state_.offlineReward; }
    int32_t TotalCollectedResources() const;
    int32_t TotalPerformedActions() const;

    static void MigrateFunctionDictionary(state::OrderedMap<int32_t>& values);
    static std::string NormalizeFunctionId(const std::string& functionId);
    void NormalizeActiveJobs();
    int32_t GetSceneOrder(const std::string& sceneId) const;
    int32_t GetAutoWorkFunctionPriority(const std::string& functionId) const;

    void AddLog(const std::string& message);
    void RaiseFeedback(const std::string& message);
    const std::vector<std::string>& GetLogs() const { return state_.logs; }

    void EnsureCounter(const std::string& key);
    void AdjustCounter(const std::string& counterKey, int32_t amount);
    void IncrementCounter(const std::string& counterKey, int32_t amount);
    int32_t GetCounter(const std::string& key) const;
    void MarkCounterFlag(const std::string& counterKey);

    void MarkIntroSeen();
    void AdvanceGuideStep();

    // ---- Resources, capacity and costs ----
    int32_t GetResourceValue(const std::string& resourceId) const;
    std::string GetResourceName(const std::string& resourceId) const;
    int32_t GetResourceCapacity(const std::string& resourceId) const;
    // Units actually added (capacity applies); raises ResourceGained for at least one unit.
    int32_t AddResource(const std::string& resourceId, int32_t amount,
                        const std::string& sourceAnchorId);
    int32_t GrantResource(const std::string& resourceId, int32_t amount,
                          const std::string& sourceAnchorId);
    // Whether the player has ever had some of a resource: some in store now, or marked by
    // RememberHeldResources. The marks are counters ("held_" + id, 1), which every build keeps
    // through a load and a save.
    static constexpr const char* HeldResourceCounterPrefix = "held_";
    bool HasEverHeldResource(const std::string& resourceId) const;
    // Marks every resource in store now. A game that carries no mark at all but has collected
    // something comes from before the marks: nothing tells what it ran out of, so all of its
    // resources count as held.
    void RememberHeldResources();
    bool HasEnoughResources(const ResourceAmountList& costs) const;
    bool CanAffordResourceCost(const ResourceAmountList& costs) const;
    void ConsumeResources(const ResourceAmountList& costs);
    void SpendResourceCost(const ResourceAmountList& costs);
    std::string FormatResourceList(const ResourceAmountList& items) const;
    std::string FormatResourceList(const RewardEntryList& items) const;
    std::string BuildResourceCostText(const ResourceAmountList& costs) const;
    std::string FormatResourceProgress(const ResourceAmountList& costs) const;
    bool FillAllResourcesToCapacity();
    bool TryFillAllResourcesForJob(const std::string& jobId, std::string& feedback);
    bool IsResourceBelowTipThreshold(const std::string& resourceId) const;

    // ---- Progression: levels, buildings, output ----
    int32_t GetFunctionLevel(const std::string& functionId) const;
    int32_t GetFunctionExp(const std::string& functionId) const;
    int32_t GetExpToNextLevel(const std::string& functionId) const;
    void AddFunctionExp(const std::string& functionId, int32_t amount);
    int32_t GetBaseExpToNextLevel() const;
    std::string GetBaseDisplayName() const;
    void AddBaseExp(int32_t amount);
    void SyncDerivedStats(bool clampHp);
    bool IsBuildingBuilt(const std::string& buildingId) const;
    std::string GetBuildingName(const std::string& buildingId) const;
    int32_t GetBuiltBuildingCount() const;
    float GetOutputMultiplier(const std::string& functionId) const;
    int32_t GetTotalDefense() const;
    int32_t GetTotalDefenseValue() const { return GetTotalDefense(); }
    std::string GetStatusSummary() const;

    // ---- Timed energy buffs ----
    void ActivateAutoWorkBuffSeconds(int64_t seconds);
    void ActivateOutputBuffSeconds(int64_t seconds);
    void ActivateExpBuffSeconds(int64_t seconds);
    // Older entry points: the day count is ignored and one energy period is granted.
    void ActivateAutoWorkBuff(int32_t days);
    void ActivateDoubleLootBuff(int32_t days);
    void ActivateDoubleExpBuff(int32_t days);
    bool IsAutoWorkActive() const;
    bool IsDoubleLootActive() const;
    bool IsDoubleExpActive() const;
    int64_t GetAutoWorkRemainingSeconds() const;
    int64_t GetOutputBuffRemainingSeconds() const;
    int64_t GetExpBuffRemainingSeconds() const;
    int32_t GetAutoWorkRemainingDays() const;
    int32_t GetDoubleLootRemainingDays() const;
    int32_t GetDoubleExpRemainingDays() const;
    float GetOutputBuffMultiplier() const;
    float GetExpBuffMultiplier() const;
    int32_t GetSharedEnergyBuffAdCount();
    static std::string FormatEnergyBuffDuration(int64_t seconds);
    int64_t GetCurrentUnixSeconds() const;

    // ---- Jobs and work cycles ----
    const std::vector<const data::JobDefinition*>& GetJobsForFunction(
        const std::string& functionId) const;
    const std::vector<const data::SceneDefinition*>& GetScenesForFunction(
        const std::string& functionId) const;
    bool IsSceneUnlocked(const data::SceneDefinition* scene) const;
    bool TrySelectFunction(const std::string& functionId);
    bool IsJobUnlocked(const data::JobDefinition* job) const;
    bool IsJobOutputFull(const data::JobDefinition* job) const;
    bool HasMissingResourcesForJob(const std::string& jobId) const;
    bool HasFullOutputForJob(const std::string& jobId) const;
    std::string GetBuildingNameByJob(const std::string& jobId) const;
    bool TryStartJob(const std::string& jobId, std::string& feedback);
    bool TryStopJob(const std::string& jobId, std::string& feedback);
    // The pointers stay valid until the next change of the running jobs.
    bool TryGetActiveJob(const std::string& jobId, JobRuntimeState*& runtimeState) const;
    bool TryGetCurrentActiveJob(const data::JobDefinition*& job,
                                JobRuntimeState*& runtimeState) const;
    void Tick(float deltaTime);
    float GetAdjustedInterval(const data::JobDefinition& job) const;
    const data::JobDefinition* GetAutoWorkCandidate() const;
    float GetAutoWorkOutputPerSecond(const data::JobDefinition* job) const;
    const data::JobDefinition* FindJob(const std::string& jobId) const;

    // ---- Day cycle and survival ----
    void ForceAdvanceDay();
    int32_t GetDailyHealAmount() const;
    // Food, and as much water, that the end of the current day takes (0 while the safe days
    // last): what a store has to hold to get through it.
    int32_t GetDayEndFoodWaterNeed() const;
    int32_t SpendDailyResource(const std::string& resourceId, int32_t requiredAmount);
    std::string BuildDailyResourceTip(int32_t missingFood, int32_t missingWater) const;
    void CheckNearDeathHeal(int32_t oldHp);
    bool TryRebirthAfterFailure(std::string& feedback);
    void ApplyDebugDamage(int32_t damageAmount, std::string& feedback);
    float GetCurrentDayProgress() const;
    std::string GetDayPhaseDisplayName() const;

    // ---- Achievement and privilege bonuses ----
    data::AchievementBonusSnapshot GetAchievementBonuses() const;
    bool IsAchievementUnlocked(const std::string& achievementId) const;
    bool IsAchievementUnlocked(const data::AchievementDefinition* achievement) const;
    bool IsPrivilegeActive(const std::string& privilegeId) const;
    bool IsPrivilegeActive(const data::PrivilegeDefinition* privilege) const;

    // ---- Features: random events, exploration, pirates, quests, achievements, privileges ----
    // Random events. The event step of Tick; an exploration run parks behind the same slot.
    void TickRandomEvent(float deltaTime);
    bool HasPendingEvent() const;
    // The pending event, or null when there is none.
    const state::ActiveEventState* CurrentEvent() const;
    // Drops a blank event (no id, title or description and no options).
    static std::optional<state::ActiveEventState> NormalizeEvent(
        std::optional<state::ActiveEventState> eventState);
    bool TryResolveCurrentEvent(int32_t optionIndex, std::string& feedback);
    int32_t GetBestCurrentEventOptionIndex() const;
    static int32_t ScoreEventOption(const state::EventOptionState* option);
    // The numbers the option view shows, computed exactly as the resolution computes them.
    int32_t GetEventPreviewRewardAmount(int32_t amount) const;
    int32_t GetEventPreviewPenaltyAmount(int32_t amount) const;
    int32_t GetEventPreviewHpDelta(int32_t hpDelta) const;
    static int32_t ScaleEventAmount(int32_t amount, float scale);
    static int32_t ScaleEventSignedAmount(int32_t amount, float scale);
    static RewardEntryList BuildLegacyEventEntry(const std::string& resourceId, int32_t amount);
    static RewardEntryList ToRewardEntries(const ResourceAmountList& amounts,
                                           int32_t positiveBonus);
    int32_t GetDistinctEventSeenCount() const;
    // 1 + 5 % per base level above 1.
    float GetEventScale() const;

    // Exploration runs.
    std::vector<const data::ExplorationDungeonDefinition*> GetUnlockedDungeons() const;
    bool IsDungeonUnlocked(const data::ExplorationDungeonDefinition* dungeon) const;
    const data::ExplorationDungeonDefinition* FindDungeon(const std::string& dungeonId) const;
    ResourceAmountList GetExplorationFloorCost(
        const data::ExplorationDungeonDefinition& dungeon) const;
    std::string GetExplorationFloorCostSummary(
        const data::ExplorationDungeonDefinition& dungeon) const;
    bool TryStartExploration(const std::string& dungeonId, std::string& feedback);
    bool TryChooseExplorationRoom(int32_t roomIndex, std::string& feedback);
    void RetreatExploration();
    int32_t GetDistinctDungeonClearedCount() const;
    int32_t GetExploreDangerReduction() const;

    // Pirate attacks. ProcessPirateAttack is the pirate step of the day.
    void ProcessPirateAttack();
    static int32_t GetPirateStrengthByWave(int32_t wave);
    int32_t GetNextPirateStrength() const;
    int32_t GetDaysUntilPirateAttack() const;
    bool HasPendingPirateResult() const;
    state::PirateBattleResultState& CurrentPirateResult() const { return state_.pirateResult; }
    void ResolvePirateResultAcknowledged();
    bool TryConvertPirateDefeatToVictoryByAd(std::string& feedback);
    int32_t GetPirateVictoryExpGain(int32_t wave) const;

    // Quests. The queries repair a quest index of 0 or less to 1 in the state.
    bool TryGetCurrentQuest(data::QuestDefinition& quest) const;
    bool HasCurrentQuest() const;
    bool IsRepeatableQuestIndex(int32_t questIndex) const;
    static std::optional<data::QuestDefinition> BuildRepeatableQuest(int32_t repeatIndex);
    bool CanClaimCurrentQuest() const;
    bool TryClaimCurrentQuest(std::string& feedback);
    bool TryAutoCompleteQuest(std::string& feedback);
    int32_t GetMetricValue(const std::string& metric, const std::string& metricId) const;
    int32_t GetQuestBaseExpReward(const data::QuestDefinition* quest) const;
    std::string GetCurrentQuestSummary() const;
    std::string GetQuestProgressText(const data::QuestDefinition* quest) const;
    std::string GetCurrentQuestPanelBody() const;
    std::string GetCurrentQuestRequirementText() const;
    std::string GetCurrentQuestRewardText() const;
    std::string GetQuestPanelRewardText(const data::QuestDefinition* quest) const;
    std::string GetCurrentQuestButtonText() const;
    // The current quest's progress as a count: its measure against its target, or for an order
    // the resources held (each up to what is asked) against all it asks. False without a quest.
    bool TryGetCurrentQuestProgress(int32_t& value, int32_t& target) const;
    // The work function the current quest is advanced in ("" when no one function advances it):
    // where a tap on the quest box takes the player.
    std::string GetCurrentQuestFunctionId() const;

    // Achievements and privileges.
    void CheckAchievements();
    void TryUnlockAchievement(const data::AchievementDefinition& achievement, bool condition);
    int32_t GetAchievementCurrentValue(const data::AchievementDefinition* achievement) const;
    std::string GetPrivilegeSummary() const;
    bool IsPrivilegeUnlocked(const data::PrivilegeDefinition* privilege) const;
    bool TryActivatePrivilege(const std::string& privilegeId, std::string& feedback);
    const std::vector<data::AchievementDefinition>& AchievementDefinitions() const {
        return achievements_;
    }
    const std::vector<data::PrivilegeDefinition>& PrivilegeDefinitions() const {
        return privileges_;
    }
    // ---- End of features section ----

    // ---- Offline reward claim ----
    bool TryClaimOfflineReward(int32_t multiplier, std::string& feedback);
    // ---- End of offline reward claim ----

  private:
    // Refuses an action: `reason` becomes the feedback, goes to the log and FeedbackIssued, and
    // the action answers false.
    bool Refuse(std::string& feedback, std::string reason);

    // ---- Steps of the rules that only the systems take ----
    void EnsureRuntimeDefaults();
    void MigrateLegacyFunctionIds();
    int64_t ExtendUnixBuff(int64_t currentUntilUnixSeconds, int64_t seconds) const;
    // Moves running buffs' ends back by as much as the clock went back since it was last read.
    void HoldBuffsAgainstClockChanges();
    // The clock for the buffs' time left: never before the last reading.
    int64_t BuffClockNow() const;
    void StopAllActiveJobsExcept(const std::string& functionId, const std::string& jobId);
    void RemoveActiveJob(const std::string& functionId);
    // True when the same job still runs afterwards and the survivor is alive. `runtimeState`
    // may be removed from the map by the call; it is read before anything changes.
    bool CompleteJobCycle(const JobRuntimeState* runtimeState);
    void AutoStartJobsIfNeeded();
    const data::FunctionDefinition* FindFunction(const std::string& functionId) const;
    const data::ResourceDefinition* FindResource(const std::string& resourceId) const;
    void ResolveDay();
    int32_t DailyFoodWaterNeed(int32_t population) const;
    static int32_t PopulationFor(int32_t baseLevel);
    std::vector<std::string> ApplyDailyBuildingResources();
    static std::string ResolveEventOptionIcon(const data::EventOptionDefinition& option);
    void ResetEventTimer();
    void StageExplorationReward(const std::string& resourceId, int32_t amount);
    void CompleteExploration(const std::string& summary, bool grantCollectedRewards);
    void AdvanceExplorationAfterEvent(std::string& feedback);
    RewardEntryList GrantRandomPirateVictoryRewards(int32_t wave);
    std::string BuildPirateRewardSummary(const RewardEntryList& rewards, int32_t expGain) const;
    std::string BuildPirateLossSummary(const RewardEntryList& losses, int32_t hpLoss) const;
    bool TryCompleteCurrentQuestOnce(std::string& feedback);

    // ---- Features: private helpers ----
    using DungeonDefinition = data::ExplorationDungeonDefinition;
    state::ActiveEventState BuildGlobalEventState(const data::RandomEventDefinition& definition);
    void GenerateExplorationRooms(const DungeonDefinition& dungeon, int32_t floor);
    const data::ExplorationRoomDefinition* PickExplorationRoomTemplate(const std::string& dungeonId,
                                                                       const std::string& roomType);
    state::ExplorationRoomState BuildExplorationRoomState(
        const data::ExplorationRoomDefinition* roomTemplate, const DungeonDefinition& dungeon,
        int32_t floor, const std::string& fallbackRoomType);
    state::ExplorationRoomState BuildRandomExplorationRoom(const DungeonDefinition& dungeon,
                                                           int32_t floor, bool allowEvent);
    static state::ExplorationRoomState BuildExitRoomState();
    static state::ExplorationRoomState BuildFallbackExplorationRoom(
        const DungeonDefinition& dungeon, int32_t floor, const std::string& roomType);
    void ApplyExplorationRoom(const state::ExplorationRoomState& room,
                              const DungeonDefinition& dungeon);
    void TriggerExplorationEvent(const state::ExplorationRoomState& room,
                                 const DungeonDefinition& dungeon);
    const data::ExplorationEventDefinition* PickExplorationEvent(const std::string& dungeonId);
    bool TrySpendExplorationFloorCost(const DungeonDefinition& dungeon, int32_t floor,
                                      std::string& costText, std::string& feedback);
    void StageExplorationRewards(const RewardEntryList& rewards);
    RewardEntryList GrantCollectedExplorationRewards();
    // ---- End of features private helpers ----

    // ---- Offline reward claim: private helpers ----
    // ---- End of offline reward claim private helpers ----

    // ---- Core internals ----
    void BuildLookups();
    void SyncLegacyBuffDays();
    int32_t SyncLegacyBuffDay(int64_t untilUnixSeconds) const;
    int32_t SecondsToDisplayedDays(int64_t seconds) const;
    void IncrementSharedEnergyBuffAdCount();
    void NormalizeSharedEnergyBuffAdCount();
    int32_t SharedEnergyBuffAdCountValue() const;
    float EnergyBuffMultiplier(int64_t untilUnixSeconds) const;
    void ClearActiveJobs();
    bool IsJobOutputFull(const data::JobDefinition& job) const;
    bool IsRunningJob(const data::JobDefinition& job) const;
    // The ranking shared by the current-job lookup and auto-work: jobs of the selected function
    // first, then function priority, scene order, unlock level and name.
    bool RanksBeforeInWorkOrder(const data::JobDefinition& a, const data::JobDefinition& b) const;
    bool IsSceneUnlocked(const data::SceneDefinition& scene) const;

    const services::ConfigRepository& config_;
    GameState& state_;
    platform::IClock& clock_;
    platform::IRandomSource& random_;
    // The clock's reading when the buffs were last held against a clock set back.
    int64_t buffClockSeenUnixSeconds_ = 0;

    // Lookups built at construction; they point into the configuration (or the copies below),
    // which never change afterwards.
    std::unordered_map<std::string, const data::ResourceDefinition*> resourcesById_;
    std::unordered_map<std::string, const data::FunctionDefinition*> functionsById_;
    std::unordered_map<std::string, const data::JobDefinition*> jobsById_;
    std::unordered_map<std::string, const data::BuildingDefinition*> buildingByJobId_;
    std::unordered_map<std::string, const data::ExplorationDungeonDefinition*> dungeonsById_;
    state::OrderedMap<std::vector<const data::ExplorationRoomDefinition*>>
        explorationRoomsByDungeon_;
    state::OrderedMap<std::vector<const data::ExplorationEventDefinition*>>
        explorationEventsByDungeon_;
    std::vector<data::RandomEventDefinition> randomEvents_;
    std::vector<data::QuestDefinition> quests_;
    std::vector<data::AchievementDefinition> achievements_;
    std::unordered_map<std::string, const data::AchievementDefinition*> achievementsById_;
    std::vector<data::PrivilegeDefinition> privileges_;
    std::unordered_map<std::string, const data::PrivilegeDefinition*> privilegesById_;
    std::vector<data::ResourceAmount> pirateVictoryRewardPool_;

    // Orderings that depend only on the configuration, sorted once.
    std::unordered_map<std::string, std::vector<const data::JobDefinition*>> jobsByFunction_;
    std::unordered_map<std::string, std::vector<const data::SceneDefinition*>> scenesByFunction_;
    std::unordered_map<std::string, int32_t> sceneOrder_;
    std::unordered_map<std::string, int32_t> functionPriority_;
    // Building passives by type, in building and passive order (the order of every sum and
    // product over them); each holds while its building is built.
    struct PassiveRef {
        const std::string* buildingId;
        const data::BuildingPassiveDefinition* passive;
    };
    std::unordered_map<std::string, std::vector<PassiveRef>> capacityPassivesByResource_;
    std::vector<PassiveRef> outputPassives_;
    std::vector<PassiveRef> defensePassives_;
    std::vector<PassiveRef> dailyResourcePassives_;
    std::vector<PassiveRef> dailyHealPassives_;
    // Per job in file order, per output entry: the index of its resource in the configuration,
    // or -1 when it names none.
    std::vector<std::vector<int32_t>> jobOutputResources_;
    // Reused by Tick so that a frame in which nothing completes allocates nothing.
    std::vector<std::string> tickKeys_;
};

}  // namespace kelpmoor::runtime::systems

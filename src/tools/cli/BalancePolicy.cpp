#include "tools/cli/BalancePolicy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace kelpmoor::tools {

namespace {

using runtime::systems::GameplayRuntime;
using JobDefinition = data::JobDefinition;

// Decisions about work are made once per second of game time: often enough to react within a
// work cycle (2 to 6 s), rarely enough that a choice is not reconsidered every frame.
constexpr int kFramesPerDecision = 60;
// Expeditions: at most one every other day, setting out with at least 80 % HP.
constexpr int32_t kDaysBetweenExpeditions = 2;
constexpr int32_t kExpeditionHpTenths = 8;
// Shares of capacity below which a store is refilled and above which it is spent.
constexpr float kLowStoreShare = 0.1f;
constexpr float kHighStoreShare = 0.9f;

class IdlePolicy final : public BalancePolicy {
  public:
    void Act(GameplayRuntime& runtime) override {
        if (!started_) {
            started_ = true;
            StartFirstJob(runtime);
        }
        if (runtime.HasPendingPirateResult()) {
            runtime.ResolvePirateResultAcknowledged();
        }
    }
    bool RebirthsAfterFalls() const override { return false; }

  private:
    static void StartFirstJob(GameplayRuntime& runtime) {
        for (const auto& function : runtime.Config().Functions()) {
            for (const auto* job : runtime.GetJobsForFunction(function.id)) {
                std::string feedback;
                if (runtime.TryStartJob(job->id, feedback)) {
                    return;
                }
            }
        }
    }

    bool started_ = false;
};

class LeftAlonePolicy final : public BalancePolicy {
  public:
    void Act(GameplayRuntime& /*runtime*/) override {}
    bool RebirthsAfterFalls() const override { return false; }
};

// Energy advertisements last 30 minutes of real time; the player policy watches the next one
// when the last has run out, so one buff is always running.
constexpr int64_t kEnergyBuffSeconds = 1800;

class AttentivePolicy final : public BalancePolicy {
  public:
    // `watchesAds`: also activates every privilege as soon as the base level unlocks it and
    // keeps one energy buff running, taking output and experience in turn.
    AttentivePolicy(const runtime::services::ConfigRepository& config, bool watchesAds)
        : watchesAds_(watchesAds) {
        for (const auto& building : config.Buildings()) {
            if (!building.jobId.empty()) {
                buildingIdByJob_[building.jobId] = building.id;
            }
        }
    }

    bool RebirthsAfterFalls() const override { return true; }

    void Act(GameplayRuntime& rt) override {
        auto& state = rt.State();
        std::string feedback;
        if (state.dead) {
            rt.TryRebirthAfterFailure(feedback);
            return;
        }
        if (rt.HasPendingPirateResult()) {
            rt.ResolvePirateResultAcknowledged();
        }
        if (rt.HasPendingEvent()) {
            rt.TryResolveCurrentEvent(std::max(0, rt.GetBestCurrentEventOptionIndex()), feedback);
        }
        if (rt.HasPendingOfflineReward()) {
            rt.TryClaimOfflineReward(1, feedback);
        }
        if (++frame_ % kFramesPerDecision != 0) {
            return;
        }
        if (watchesAds_) {
            WatchAds(rt);
        }
        if (state.exploration.active) {
            ChooseRoom(rt);
            return;
        }
        ClaimQuest(rt);
        if (MaybeExplore(rt)) {
            return;
        }
        ChooseJob(rt);
    }

  private:
    void WatchAds(GameplayRuntime& rt) {
        std::string feedback;
        for (const auto& privilege : rt.PrivilegeDefinitions()) {
            if (!rt.IsPrivilegeActive(privilege.id) && rt.IsPrivilegeUnlocked(&privilege)) {
                rt.TryActivatePrivilege(privilege.id, feedback);
            }
        }
        if (rt.GetOutputBuffRemainingSeconds() <= 0 && rt.GetExpBuffRemainingSeconds() <= 0) {
            if (nextBuffIsOutput_) {
                rt.ActivateOutputBuffSeconds(kEnergyBuffSeconds);
            } else {
                rt.ActivateExpBuffSeconds(kEnergyBuffSeconds);
            }
            nextBuffIsOutput_ = !nextBuffIsOutput_;
        }
    }

    int32_t DailyNeed(const GameplayRuntime& rt) const {
        const auto bonuses = rt.GetAchievementBonuses();
        const float save =
            bonuses.foodSaveBonus >= 0 ? 1.0f - std::min(bonuses.foodSaveBonus, 1.0f) : 1.0f;
        return std::max(1, static_cast<int32_t>(
                               std::ceil(save * static_cast<float>(rt.State().population) * 10)));
    }

    // Food and water that must stay in store: what the next days will eat.
    int32_t Reserve(const GameplayRuntime& rt) const { return DailyNeed(rt) * 2; }

    bool LeavesReserve(const GameplayRuntime& rt,
                       const std::vector<data::ResourceAmount>& cost) const {
        for (const auto& c : cost) {
            if ((c.resourceId == GameplayRuntime::FoodResourceId ||
                 c.resourceId == GameplayRuntime::WaterResourceId) &&
                rt.GetResourceValue(c.resourceId) - c.amount < Reserve(rt)) {
                return false;
            }
        }
        return true;
    }

    void ClaimQuest(GameplayRuntime& rt) {
        if (!rt.CanClaimCurrentQuest()) {
            return;
        }
        data::QuestDefinition quest;
        if (rt.TryGetCurrentQuest(quest) && !LeavesReserve(rt, quest.cost)) {
            return;
        }
        std::string feedback;
        rt.TryClaimCurrentQuest(feedback);
    }

    bool IsWorkable(const GameplayRuntime& rt, const JobDefinition& job) const {
        if (job.isConstruction || !rt.IsJobUnlocked(&job) || !rt.HasEnoughResources(job.input) ||
            rt.IsJobOutputFull(&job)) {
            return false;
        }
        const auto& s = rt.State();
        // Dangerous work only with HP to spare.
        return job.danger <= 0 || s.hp * 2 > s.maxHp;
    }

    // Units of `resourceId` per second that `job` would add now (0 when the store is full).
    float RateFor(const GameplayRuntime& rt, const JobDefinition& job,
                  const std::string& resourceId) const {
        if (rt.GetResourceValue(resourceId) >= rt.GetResourceCapacity(resourceId)) {
            return 0;
        }
        float units = 0;
        for (const auto& o : job.output) {
            if (o.resourceId == resourceId) {
                units += static_cast<float>(o.amount);
            }
        }
        for (const auto& i : job.input) {
            if (i.resourceId == resourceId) {
                units -= static_cast<float>(i.amount);
            }
        }
        if (units <= 0) {
            return 0;
        }
        return units * rt.GetOutputMultiplier(job.functionId) / rt.GetAdjustedInterval(job);
    }

    // Base experience per second: how fast a job grows the base.
    static float ExpRate(const GameplayRuntime& rt, const JobDefinition& job) {
        return static_cast<float>(std::max(1, job.baseExpReward)) / rt.GetAdjustedInterval(job);
    }

    template <typename Score>
    const JobDefinition* BestJob(const GameplayRuntime& rt, Score score) const {
        const JobDefinition* best = nullptr;
        float bestScore = 0;
        for (const auto& job : rt.Config().Jobs()) {
            if (!IsWorkable(rt, job)) {
                continue;
            }
            const float s = score(job);
            if (s > bestScore) {
                bestScore = s;
                best = &job;
            }
        }
        return best;
    }

    const JobDefinition* BestProducer(const GameplayRuntime& rt,
                                      const std::string& resourceId) const {
        return BestJob(rt, [&](const JobDefinition& job) { return RateFor(rt, job, resourceId); });
    }

    bool IsBuilt(const GameplayRuntime& rt, const JobDefinition& job) const {
        const auto it = buildingIdByJob_.find(job.id);
        return it == buildingIdByJob_.end() || rt.IsBuildingBuilt(it->second);
    }

    const JobDefinition* AffordableConstruction(const GameplayRuntime& rt) const {
        for (const auto& job : rt.Config().Jobs()) {
            if (job.isConstruction && !IsBuilt(rt, job) && rt.IsJobUnlocked(&job) &&
                rt.HasEnoughResources(job.input) && LeavesReserve(rt, job.input)) {
                return &job;
            }
        }
        return nullptr;
    }

    // What to gather next for growth: the missing material of the unbuilt building that lacks
    // the fewest units; an empty id when every building is built. A building whose job is still
    // locked asks for work in its function instead (`functionId`).
    void NextGrowthNeed(const GameplayRuntime& rt, std::string& resourceId,
                        std::string& functionId) const {
        resourceId.clear();
        functionId.clear();
        int32_t fewest = std::numeric_limits<int32_t>::max();
        for (const auto& job : rt.Config().Jobs()) {
            if (!job.isConstruction || IsBuilt(rt, job)) {
                continue;
            }
            if (!rt.IsJobUnlocked(&job)) {
                if (functionId.empty() &&
                    rt.GetFunctionLevel(job.functionId) < std::max(1, job.unlockLevel)) {
                    functionId = job.functionId;
                }
                continue;
            }
            int32_t missing = 0;
            std::string worst;
            int32_t worstMissing = 0;
            for (const auto& in : job.input) {
                const int32_t lack = std::max(0, in.amount - rt.GetResourceValue(in.resourceId));
                missing += lack;
                if (lack > worstMissing) {
                    worstMissing = lack;
                    worst = in.resourceId;
                }
            }
            if (missing > 0 && missing < fewest) {
                fewest = missing;
                resourceId = worst;
            }
        }
    }

    // A quest's function level (or count of work) comes from working the function's best job,
    // the one that grows the base fastest, as a player does; not from its quickest cycle, which
    // only the hidden rule of a fixed function experience per cycle would favour.
    const JobDefinition* BestInFunction(const GameplayRuntime& rt,
                                        const std::string& functionId) const {
        return BestJob(rt, [&](const JobDefinition& job) {
            return job.functionId == functionId ? ExpRate(rt, job) : 0.0f;
        });
    }

    // When no open job makes `resourceId`, the function of a job that would and waits only for
    // that function's level; empty otherwise.
    std::string FunctionThatWouldMake(const GameplayRuntime& rt,
                                      const std::string& resourceId) const {
        std::string functionId;
        for (const auto& job : rt.Config().Jobs()) {
            const bool makes = std::any_of(
                job.output.begin(), job.output.end(),
                [&](const auto& out) { return out.resourceId == resourceId && out.amount > 0; });
            if (!makes || job.isConstruction) {
                continue;
            }
            if (rt.IsJobUnlocked(&job)) {
                return {};
            }
            if (functionId.empty() &&
                rt.GetFunctionLevel(job.functionId) < std::max(1, job.unlockLevel) &&
                (job.requireBuildingId.empty() || rt.IsBuildingBuilt(job.requireBuildingId))) {
                functionId = job.functionId;
            }
        }
        return functionId;
    }

    const JobDefinition* QuestWork(const GameplayRuntime& rt) const {
        data::QuestDefinition quest;
        if (!rt.TryGetCurrentQuest(quest)) {
            return nullptr;
        }
        if (quest.type == "order") {
            // Gather what the delivery lacks most; food and water must leave the reserve behind
            // (ClaimQuest waits for it), so the reserve counts as part of the delivery.
            std::string worst;
            int32_t worstMissing = 0;
            for (const auto& c : quest.cost) {
                const bool kept = c.resourceId == GameplayRuntime::FoodResourceId ||
                                  c.resourceId == GameplayRuntime::WaterResourceId;
                const int32_t lack =
                    c.amount + (kept ? Reserve(rt) : 0) - rt.GetResourceValue(c.resourceId);
                if (lack > worstMissing) {
                    worstMissing = lack;
                    worst = c.resourceId;
                }
            }
            return worst.empty() ? nullptr : BestProducer(rt, worst);
        }
        if (rt.GetMetricValue(quest.metric, quest.metricId) >= quest.targetValue) {
            return nullptr;
        }
        if (quest.metric == "resource_amount") {
            return BestProducer(rt, quest.metricId);
        }
        if (quest.metric == "function_level") {
            return BestInFunction(rt, quest.metricId);
        }
        if (quest.metric == "defense_value") {
            return BestJob(rt, [&](const JobDefinition& job) {
                return static_cast<float>(job.defenseOutput) / rt.GetAdjustedInterval(job);
            });
        }
        if (quest.metric == "counter" && quest.metricId == "salvage_jobs") {
            return BestInFunction(rt, "salvage");
        }
        if (quest.metric == "counter" && quest.metricId == "expand_jobs") {
            return BestInFunction(rt, "expand");
        }
        return nullptr;
    }

    static float StoreShare(const GameplayRuntime& rt, const std::string& resourceId) {
        return static_cast<float>(rt.GetResourceValue(resourceId)) /
               static_cast<float>(std::max(1, rt.GetResourceCapacity(resourceId)));
    }

    // A player does not let a store run dry nor produce into a full one: the emptiest store
    // below a tenth of its capacity gets its best producer (food and water have their own band
    // above); otherwise the fullest store above nine tenths gets the job that uses most of it
    // per second.
    const JobDefinition* StoreWork(const GameplayRuntime& rt) const {
        const std::string* emptiest = nullptr;
        const std::string* fullest = nullptr;
        float low = kLowStoreShare;
        float high = kHighStoreShare;
        for (const auto& r : rt.Config().Resources()) {
            const float share = StoreShare(rt, r.id);
            const bool supply =
                r.id == GameplayRuntime::FoodResourceId || r.id == GameplayRuntime::WaterResourceId;
            if (!supply && share < low) {
                low = share;
                emptiest = &r.id;
            }
            if (share >= high) {
                high = share;
                fullest = &r.id;
            }
        }
        if (emptiest != nullptr) {
            if (const auto* job = BestProducer(rt, *emptiest)) {
                return job;
            }
        }
        if (fullest == nullptr) {
            return nullptr;
        }
        // Among the jobs that use it and put nothing into a store that is nearly full too, the
        // one that grows the base fastest.
        return BestJob(rt, [&](const JobDefinition& job) {
            const bool uses = std::any_of(job.input.begin(), job.input.end(), [&](const auto& in) {
                return in.resourceId == *fullest && in.amount > 0;
            });
            const bool overflows =
                std::any_of(job.output.begin(), job.output.end(), [&](const auto& out) {
                    return out.amount > 0 && StoreShare(rt, out.resourceId) >= kHighStoreShare;
                });
            if (!uses || overflows) {
                return 0.0f;
            }
            return ExpRate(rt, job);
        });
    }

    const JobDefinition* ChooseTarget(GameplayRuntime& rt) {
        const auto& s = rt.State();
        // Heal when hurt, and up to the health an expedition asks for when one is due.
        const bool expeditionDue = s.survivalDays - lastExploreDay_ >= kDaysBetweenExpeditions &&
                                   !rt.GetUnlockedDungeons().empty();
        if (s.hp * 2 < s.maxHp || (expeditionDue && s.hp * 10 < s.maxHp * kExpeditionHpTenths)) {
            if (const auto* heal = BestJob(rt, [&](const JobDefinition& job) {
                    return static_cast<float>(job.heal) / rt.GetAdjustedInterval(job);
                })) {
                return heal;
            }
        }
        // Food and water, with a band so that the choice does not flip every second.
        const int32_t need = DailyNeed(rt);
        for (const char* id : {GameplayRuntime::FoodResourceId, GameplayRuntime::WaterResourceId}) {
            const int32_t held = rt.GetResourceValue(id);
            const int32_t cap = rt.GetResourceCapacity(id);
            const int32_t low = std::min(need * 3, cap / 2);
            const int32_t high = std::min(need * 6, cap * 9 / 10);
            bool& seeking = seekingSupply_[id];
            if (held < low) {
                seeking = true;
            } else if (held >= high) {
                seeking = false;
            }
        }
        const bool seekFood = seekingSupply_[GameplayRuntime::FoodResourceId];
        const bool seekWater = seekingSupply_[GameplayRuntime::WaterResourceId];
        if (seekFood || seekWater) {
            const char* first = GameplayRuntime::FoodResourceId;
            if (!seekFood ||
                (seekWater && rt.GetResourceValue(GameplayRuntime::WaterResourceId) <
                                  rt.GetResourceValue(GameplayRuntime::FoodResourceId))) {
                first = GameplayRuntime::WaterResourceId;
            }
            if (const auto* job = BestProducer(rt, first)) {
                return job;
            }
        }
        // Defence before a wave that would break through.
        if (rt.GetDaysUntilPirateAttack() <= 4 &&
            rt.GetTotalDefense() < rt.GetNextPirateStrength()) {
            if (const auto* job = BestJob(rt, [&](const JobDefinition& job) {
                    return static_cast<float>(job.defenseOutput) *
                           rt.GetOutputMultiplier(job.functionId) / rt.GetAdjustedInterval(job);
                })) {
                return job;
            }
        }
        // The current quest, when work can move it on.
        if (const auto* job = QuestWork(rt)) {
            return job;
        }
        // Growth: materials for the next building, or levels for the function that builds it.
        std::string resourceId;
        std::string functionId;
        NextGrowthNeed(rt, resourceId, functionId);
        if (!resourceId.empty()) {
            if (const auto* job = BestProducer(rt, resourceId)) {
                return job;
            }
            // Nothing open makes it: levels for the function whose job would.
            if (functionId.empty()) {
                functionId = FunctionThatWouldMake(rt, resourceId);
            }
        }
        if (!functionId.empty()) {
            // While saving for a building, its function is levelled with the quickest work,
            // which levels soonest and leaves the materials to the building.
            if (const auto* job = BestJob(rt, [&](const JobDefinition& job) {
                    return job.functionId == functionId ? 1.0f / rt.GetAdjustedInterval(job) : 0.0f;
                })) {
                return job;
            }
        }
        // Once everything is built: refill a store that ran dry, spend one that is about to
        // overflow.
        if (resourceId.empty() && functionId.empty()) {
            if (const auto* job = StoreWork(rt)) {
                return job;
            }
        }
        // Otherwise whatever grows the base fastest.
        return BestJob(rt, [&](const JobDefinition& job) { return ExpRate(rt, job); });
    }

    void ChooseJob(GameplayRuntime& rt) {
        const JobDefinition* current = nullptr;
        runtime::state::JobRuntimeState* running = nullptr;
        rt.TryGetCurrentActiveJob(current, running);
        if (current != nullptr && current->isConstruction) {
            return;
        }
        const JobDefinition* target = AffordableConstruction(rt);
        if (target == nullptr) {
            target = ChooseTarget(rt);
        }
        if (target == nullptr || target == current) {
            return;
        }
        std::string feedback;
        rt.TryStartJob(target->id, feedback);
    }

    bool MaybeExplore(GameplayRuntime& rt) {
        const auto& s = rt.State();
        // Now and then: at most one run every other day, and only in good health.
        if (s.survivalDays - lastExploreDay_ < kDaysBetweenExpeditions ||
            s.hp * 10 < s.maxHp * kExpeditionHpTenths || rt.HasPendingEvent()) {
            return false;
        }
        const data::ExplorationDungeonDefinition* best = nullptr;
        for (const auto* dungeon : rt.GetUnlockedDungeons()) {
            auto cost = rt.GetExplorationFloorCost(*dungeon);
            // Enough for every floor, with the daily reserve left over.
            const int32_t floors = std::max(3, dungeon->maxFloors);
            for (auto& c : cost) {
                c.amount *= floors;
            }
            if (!rt.CanAffordResourceCost(cost) || !LeavesReserve(rt, cost)) {
                continue;
            }
            if (best == nullptr || dungeon->rewardTier > best->rewardTier) {
                best = dungeon;
            }
        }
        if (best == nullptr) {
            return false;
        }
        lastExploreDay_ = s.survivalDays;
        std::string feedback;
        return rt.TryStartExploration(best->id, feedback);
    }

    void ChooseRoom(GameplayRuntime& rt) {
        const auto& s = rt.State();
        const auto& run = s.exploration;
        const auto* dungeon = rt.FindDungeon(run.dungeonId);
        if (dungeon == nullptr || run.rooms.empty()) {
            rt.RetreatExploration();
            return;
        }
        const float threshold =
            std::clamp(rt.Config().GlobalBalance().lowHpRetreatThreshold, 0.0f, 1.0f);
        const int32_t limit =
            static_cast<int32_t>(std::ceil(threshold * static_cast<float>(s.maxHp)));
        const bool lastFloor = run.currentFloor >= run.maxFloors;
        const bool canGoOn =
            lastFloor || rt.CanAffordResourceCost(rt.GetExplorationFloorCost(*dungeon));
        const bool lowHp = s.hp * 10 < s.maxHp * 4;
        int32_t best = -1;
        float bestScore = -std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < run.rooms.size(); ++i) {
            const auto& room = run.rooms[i];
            if (room.roomType == "exit" || room.roomType == "final") {
                best = static_cast<int32_t>(i);
                break;
            }
            int32_t change = room.hpDelta;
            if (change < 0) {
                change = std::min(0, change + rt.GetExploreDangerReduction());
            }
            // Below 40 % HP only healing moves the run on; otherwise no room may bring HP
            // down to the forced-retreat limit.
            if (s.hp + change <= limit || (lowHp && change <= 0)) {
                continue;
            }
            float score = room.roomType == "event" ? 4.0f : 0.0f;
            for (const auto& r : room.rewards) {
                score += static_cast<float>(r.amount);
            }
            if (room.rewards.empty() && room.resourceAmount > 0) {
                score += static_cast<float>(room.resourceAmount);
            }
            score += 0.5f * static_cast<float>(change);
            if (score > bestScore) {
                bestScore = score;
                best = static_cast<int32_t>(i);
            }
        }
        const bool exitChosen = best >= 0 && (run.rooms[best].roomType == "exit" ||
                                              run.rooms[best].roomType == "final");
        // Going on when the next floor cannot be paid loses everything anyway; so does a room
        // that would leave too little HP.
        if (best < 0 || (!canGoOn && !exitChosen)) {
            rt.RetreatExploration();
            return;
        }
        std::string feedback;
        rt.TryChooseExplorationRoom(best, feedback);
    }

    bool watchesAds_ = false;
    bool nextBuffIsOutput_ = true;
    std::unordered_map<std::string, std::string> buildingIdByJob_;
    std::unordered_map<std::string, bool> seekingSupply_;
    int64_t frame_ = 0;
    int32_t lastExploreDay_ = -100;
};

}  // namespace

std::unique_ptr<BalancePolicy> MakeBalancePolicy(
    const std::string& name, const runtime::services::ConfigRepository& config) {
    if (name == "attentive") {
        return std::make_unique<AttentivePolicy>(config, false);
    }
    if (name == "player") {
        return std::make_unique<AttentivePolicy>(config, true);
    }
    if (name == "idle") {
        return std::make_unique<IdlePolicy>();
    }
    if (name == "left-alone") {
        return std::make_unique<LeftAlonePolicy>();
    }
    return nullptr;
}

}  // namespace kelpmoor::tools

// The per-frame tick, the effects of a completed work cycle, and auto-work.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/RuntimeMath.h"
#include "kelpmoor/runtime/systems/RuntimeText.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kelpmoor::runtime::systems {

// Advances the game by one frame: running jobs first, then the day, then the random event. Frame
// time is added to the jobs in state_.activeJobs, and every full interval, up to a cap, goes to
// CompleteJobCycle, which spends the input, pays out and answers whether the job goes on. Before
// that, AutoStartJobsIfNeeded may fill an idle slot or replace a job with full stores, taking the
// best output per second from GetAutoWorkCandidate. The steps share state_, and a cycle can remove
// entries or end in a fall, so entries are found again by key and the dead flag is checked between
// steps.
void GameplayRuntime::Tick(float deltaTime) {
    if (state_.dead) {
        return;
    }
    // A broken frame time (NaN, infinite or negative) would otherwise complete cycles forever
    // or run time backwards.
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) {
        deltaTime = 0.0f;
    }
    HoldBuffsAgainstClockChanges();
    // Runs before the keys are copied, so a job started here already earns this frame's time.
    AutoStartJobsIfNeeded();

    // Cycles may add or remove entries, so walk a copy of the keys; the buffer is reused.
    const size_t count = state_.activeJobs.size();
    tickKeys_.resize(count);
    size_t i = 0;
    for (const auto& entry : state_.activeJobs) {
        tickKeys_[i++] = entry.first;
    }
    // Only the copied keys are visited, so an entry added under a new key during the loop waits
    // for the next tick.
    for (size_t k = 0; k < count; ++k) {
        const std::string& key = tickKeys_[k];
        auto it = state_.activeJobs.find(key);
        if (it == state_.activeJobs.end()) {
            continue;
        }
        const data::JobDefinition* job = FindJob(it->second.jobId);
        if (job == nullptr) {
            continue;
        }
        it.value().elapsedSeconds += deltaTime;
        // Worked out once per job and tick, so a level gained in these cycles changes the pace
        // from the next tick. The floor keeps a zero or negative interval from completing cycles
        // without using up time.
        const float interval = std::max(0.01f, GetAdjustedInterval(*job));
        // The cap bounds the work of one long frame; time left over stays in the entry for later
        // ticks. With an interval of 2 s and 5 s elapsed, two cycles run and 1 s remains.
        for (int32_t cycle = 0; cycle < MaxCyclesPerJobPerTick; ++cycle) {
            // Looked up again each time: a cycle may have changed the map.
            it = state_.activeJobs.find(key);
            if (it == state_.activeJobs.end() || it->second.elapsedSeconds < interval) {
                break;
            }
            // Paid before the cycle completes, because the call below may remove the entry.
            it.value().elapsedSeconds -= interval;
            if (!CompleteJobCycle(&it->second) || state_.dead) {
                break;
            }
        }
    }

    // The day is skipped while fallen, also when the fall came from this frame's work.
    const float dayLength = config_.GlobalBalance().dayDurationSeconds;
    // A non-positive day length would never let the loop end.
    if (!state_.dead && dayLength > 0.0f) {
        state_.dayTimer += deltaTime;
        // Days end only while the survivor stands: a fall ends the frame's days too.
        while (!state_.dead && state_.dayTimer >= dayLength) {
            const float rest = state_.dayTimer - dayLength;
            // A damaged timer so far beyond a day that subtracting one changes nothing would
            // never let the loop end; such a timer starts the day afresh.
            if (!(rest < state_.dayTimer)) {
                // Floats near 1e9 are 64 apart, so taking a 10 s day from 1e9 rounds back to 1e9.
                // An infinite timer ends up here too.
                state_.dayTimer = 0.0f;
                break;
            }
            // Stored before the day resolves, so ResolveDay already sees the new day's timer. With
            // 60 s days a timer of 130 resolves two days and keeps 10.
            state_.dayTimer = rest;
            ResolveDay();
        }
    }
    // The event timer runs even when this frame's days made the survivor fall: the frame
    // started alive, and only a frame that starts fallen stands still.
    TickRandomEvent(deltaTime);
}

// Checks first, then spends, pays out, heals, applies danger and grants experience. The checks
// cost nothing when they fail, but after the input is consumed nothing is refunded: a fall or
// retreat keeps the output and loses the cycle's experience. Returns true only while the same job
// still runs under its key and the survivor stands.
bool GameplayRuntime::CompleteJobCycle(const JobRuntimeState* runtimeState) {
    if (runtimeState == nullptr) {
        return false;
    }
    // The entry may be removed below, so keep what identifies it.
    const std::string key = runtimeState->functionId;
    const std::string jobId = runtimeState->jobId;
    const data::JobDefinition* found = FindJob(jobId);
    if (found == nullptr) {
        RemoveActiveJob(key);
        return false;
    }
    const data::JobDefinition& job = *found;
    // Shared exit for a job that cannot go on: it always returns false, so callers can return its
    // result directly and end the cycle.
    const auto stop = [&](const char* suffix) {
        RemoveActiveJob(key);
        RaiseFeedback(job.name + suffix);
        return false;
    };
    if (!IsJobUnlocked(&job)) {
        return stop(" 尚未解锁，已停止");
    }
    // Construction is exempt because it marks a building as built and never stores the job's
    // output.
    if (!job.isConstruction && IsJobOutputFull(job)) {
        return stop(" 产出已满，已停止");
    }
    if (!HasEnoughResources(job.input)) {
        return stop(" 材料不足，已停止");
    }

    ConsumeResources(job.input);
    AdjustCounter(TotalPerformedActionsCounter, 1);
    if (job.functionId == "salvage") {
        AdjustCounter("salvage_jobs", 1);
    } else if (job.functionId == "expand") {
        AdjustCounter("expand_jobs", 1);
    }

    // Construction lasts a single cycle: the entry is removed even when no building belongs to the
    // job. Experience further down is still granted.
    if (job.isConstruction) {
        auto building = buildingByJobId_.find(job.id);
        if (building != buildingByJobId_.end()) {
            const data::BuildingDefinition& built = *building->second;
            // Recorded before the event is raised, so its handlers find the building already
            // complete.
            state_.buildings.insert_or_assign(built.id, true);
            BuildingCompleted.Raise(built.id);
            RaiseFeedback(built.name + " 已建成");
        }
        RemoveActiveJob(key);
    } else {
        const float m = GetOutputMultiplier(job.functionId);
        std::vector<std::string> lines;
        for (const data::ResourceAmount& entry : job.output) {
            // The floor of 1 keeps weak multipliers from wiping out an output: an amount of 1 at a
            // combined 0.2 rounds to 0 and is raised to 1.
            const int32_t units =
                std::max(1, util::RoundToInt(GetOutputBuffMultiplier() *
                                             (m * static_cast<float>(entry.amount))));
            // The message reports what AddResource says was gained, not the units asked for, and
            // leaves out entries that gained nothing.
            const int32_t gained = AddResource(entry.resourceId, units, WorkerResourceGainAnchorId);
            if (gained >= 1) {
                lines.push_back(fmt::format("{}+{}", GetResourceName(entry.resourceId), gained));
            }
        }
        if (!lines.empty()) {
            RaiseFeedback(job.name +
                          " 完成: " + detail::Join(lines.data(), lines.data() + lines.size(), " "));
        }
    }

    // Applies to construction and ordinary jobs alike. Unlike resource output, it ignores the
    // output buff multiplier.
    if (job.defenseOutput > 0) {
        const int32_t d = std::max(1, util::RoundToInt(GetOutputMultiplier(job.functionId) *
                                                       static_cast<float>(job.defenseOutput)));
        state_.defenseValue = util::AddSaturating(state_.defenseValue, d);
        RaiseFeedback(fmt::format("防御值 +{} (当前 {})", d, state_.defenseValue));
    }

    // Healing comes before danger, so a job with both takes its damage from the healed value. The
    // old hp is kept because CheckNearDeathHeal needs the value from before the heal.
    if (job.heal > 0) {
        const int32_t oldHp = state_.hp;
        state_.hp = detail::ClampInt(util::AddSaturating(state_.hp, job.heal), 0, state_.maxHp);
        CheckNearDeathHeal(oldHp);
    }

    // One snapshot serves both the damage and the experience below, so achievements earned at the
    // end of this cycle do not affect it.
    const data::AchievementBonusSnapshot bonus = GetAchievementBonuses();
    if (job.danger > 0) {
        const int32_t span = util::MulSaturating(2, job.danger);
        const int32_t roll = random_.NextInt(0, util::AddSaturating(span, 1));
        // The roll is added to three times the danger, then the reduction is taken off. Danger 4,
        // a roll of 5 and a reduction of 3 give 5 + 12 - 3 = 14; an explore bonus of 0.5 then
        // halves that to 7.
        const int32_t raw = std::max(
            1, util::SubSaturating(util::AddSaturating(roll, util::MulSaturating(3, job.danger)),
                                   GetExploreDangerReduction()));
        // Kept between 0 and 1: a negative bonus cannot raise damage, and a bonus of 1 or more
        // still leaves the minimum of 1 damage.
        const float reduce =
            bonus.exploreBonus >= 0.0f ? 1.0f - std::min(bonus.exploreBonus, 1.0f) : 1.0f;
        const int32_t damage = std::max(1, util::RoundToInt(reduce * static_cast<float>(raw)));
        const int32_t result = util::SubSaturating(state_.hp, damage);
        // Reaching exactly 0 counts as a fall: 5 hp and 5 damage end the run of jobs here, before
        // experience, quests and achievements.
        if (result < 0 || std::min(state_.maxHp, result) <= 0) {
            state_.hp = std::max(0, result);
            state_.dead = true;
            ClearActiveJobs();
            RaiseFeedback(fmt::format("{}: 受到 {} 点伤害，幸存者倒下了。", job.name, damage));
            return false;
        }
        state_.hp = std::min(state_.maxHp, result);
        state_.dead = false;
        const float threshold =
            detail::ClampFloat(config_.GlobalBalance().lowHpRetreatThreshold, 0.0f, 1.0f);
        // Rounded up, so the limit leans towards retreating: a threshold of 0.25 with 50 max hp
        // gives 12.5, hence 13, and the job stops at 13 hp or less. A threshold of 0 never
        // triggers, since hp is at least 1 here.
        if (util::CeilToInt(threshold * static_cast<float>(state_.maxHp)) >= state_.hp) {
            return stop(": HP 过低，已紧急撤退");
        }
    }

    const bool isExpand = job.functionId == "expand";
    const bool expBuff = isExpand && GetExpBuffRemainingSeconds() > 0;
    int32_t functionExp = LegacyFunctionExpPerCycle;
    // Medical work adds the job's baseExp to its function experience; this is a different field
    // from baseExpReward, which feeds the base experience below.
    if (job.functionId == "medical") {
        functionExp = job.baseExp < 1 ? 10 : util::AddSaturating(job.baseExp, 10);
    }
    if (job.isConstruction && isExpand) {
        functionExp = util::MulSaturating(functionExp, ConstructionFunctionExpMultiplier);
    }
    // The buff applies to expand jobs only, and after the construction multiplier, so it scales
    // the already multiplied value.
    if (expBuff) {
        functionExp =
            std::max(1, util::RoundToInt(GetExpBuffMultiplier() * static_cast<float>(functionExp)));
    }
    int32_t baseExp = job.baseExpReward;
    // The achievement bonus is applied and rounded first, then the buff scales the whole number: a
    // reward of 10 with a 0.5 bonus gives 15, and a buff of 2 makes it 30.
    if (baseExp > 0) {
        baseExp = std::max(
            1, util::RoundToInt((1.0f + bonus.expBonus) * static_cast<float>(job.baseExpReward)));
    }
    if (expBuff) {
        baseExp =
            std::max(1, util::RoundToInt(GetExpBuffMultiplier() * static_cast<float>(baseExp)));
    }
    AddFunctionExp(job.functionId, functionExp);
    AddBaseExp(baseExp);

    std::string questFeedback;
    // Quests and achievements are checked last, when this cycle's counters, resources and
    // experience are already booked.
    TryAutoCompleteQuest(questFeedback);
    CheckAchievements();

    // The key is a function id, so another job may have taken the slot meanwhile; comparing the
    // job id keeps Tick from treating that one as this job.
    auto still = state_.activeJobs.find(key);
    return still != state_.activeJobs.end() && still->second.jobId == jobId && !state_.dead;
}

// Does nothing without auto-work time or during an exploration. A current job is kept while it is
// construction or still has room for output, whoever started it; otherwise it is removed, even if
// no candidate is then found to replace it.
void GameplayRuntime::AutoStartJobsIfNeeded() {
    if (GetAutoWorkRemainingSeconds() <= 0 || state_.exploration.active) {
        return;
    }
    NormalizeActiveJobs();
    const data::JobDefinition* current = nullptr;
    JobRuntimeState* currentState = nullptr;
    if (TryGetCurrentActiveJob(current, currentState)) {
        if (current->isConstruction || !IsJobOutputFull(*current)) {
            return;
        }
        RemoveActiveJob(currentState->functionId);
    }
    const data::JobDefinition* candidate = GetAutoWorkCandidate();
    if (candidate == nullptr) {
        return;
    }
    JobRuntimeState started;
    started.functionId = candidate->functionId;
    started.jobId = candidate->id;
    started.autoStarted = true;
    state_.activeJobs.insert_or_assign(candidate->functionId, std::move(started));
}

namespace {

// While auto-work has nothing to pick it ranks every job each frame; the stores cannot change
// during one ranking, so whether a configured resource is full is worked out once per call.
class FullStoreCache {
  public:
    // Holds references only, so the cache must not outlive the runtime or the index table, nor be
    // kept once stores change.
    FullStoreCache(const GameplayRuntime& runtime,
                   const std::vector<std::vector<int32_t>>& jobOutputResources)
        : runtime_(runtime), jobOutputResources_(jobOutputResources) {
        known_.fill(kUnknown);
    }

    // Same rule as IsJobOutputFull.
    bool IsJobOutputFull(const data::JobDefinition& job) {
        if (job.output.empty()) {
            return false;
        }
        const auto& jobs = runtime_.Config().Jobs();
        // The position is found by pointer arithmetic, so job must be an element of the config's
        // own job list, never a copy. The inner list runs parallel to job.output.
        const auto& indices = jobOutputResources_[static_cast<size_t>(&job - jobs.data())];
        for (size_t i = 0; i < job.output.size(); ++i) {
            // One output with room is enough to keep the job useful: with one store at 10 of 10
            // and another at 3 of 5 it is not full. Non-positive amounts are ignored.
            if (job.output[i].amount > 0 && !IsFull(job.output[i].resourceId, indices[i])) {
                return false;
            }
        }
        return true;
    }

  private:
    // Cache entries hold -1 for not yet computed, 0 for room left and 1 for full.
    static constexpr int8_t kUnknown = -1;

    bool IsFull(const std::string& resourceId, int32_t index) {
        // A negative index, or one past the array, skips the cache and is computed each time:
        // slower, but with the same answer.
        const bool cacheable = index >= 0 && static_cast<size_t>(index) < known_.size();
        if (cacheable && known_[static_cast<size_t>(index)] != kUnknown) {
            return known_[static_cast<size_t>(index)] == 1;
        }
        const bool full =
            runtime_.GetResourceValue(resourceId) >= runtime_.GetResourceCapacity(resourceId);
        if (cacheable) {
            known_[static_cast<size_t>(index)] = full ? 1 : 0;
        }
        return full;
    }

    const GameplayRuntime& runtime_;
    const std::vector<std::vector<int32_t>>& jobOutputResources_;
    std::array<int8_t, 64> known_;
};

}  // namespace

// Scans the unlocked, affordable, non-construction jobs that still have room and keeps the highest
// score, or returns null when none qualifies. Medical, expand and explore are never picked.
const data::JobDefinition* GameplayRuntime::GetAutoWorkCandidate() const {
    FullStoreCache stores(*this, jobOutputResources_);
    const data::JobDefinition* best = nullptr;
    float bestScore = 0.0f;
    const auto before = [this](const data::JobDefinition& a, float scoreA,
                               const data::JobDefinition& b, float scoreB) {
        // Exactly equal scores are settled by the work order, not by which job was met first.
        if (scoreA != scoreB) {
            return scoreA > scoreB;
        }
        return RanksBeforeInWorkOrder(a, b);
    };
    for (const data::FunctionDefinition& function : config_.Functions()) {
        if (function.id == "medical" || function.id == "expand" || function.id == "explore") {
            continue;
        }
        // The filters have no side effects, so the cheap ones go first; the list is sorted by
        // unlock level, so the first job above the function's level ends it.
        const int32_t level = GetFunctionLevel(function.id);
        for (const data::JobDefinition* job : GetJobsForFunction(function.id)) {
            // The minimum of 1 means a function at level 0 offers no jobs, even one with an unlock
            // level of 0.
            if (level < std::max(1, job->unlockLevel)) {
                break;
            }
            // A job without outputs scores 0 and would be dropped anyway.
            if (job->isConstruction || job->output.empty() || stores.IsJobOutputFull(*job) ||
                !HasEnoughResources(job->input) || !IsJobUnlocked(job)) {
                continue;
            }
            const float score = GetAutoWorkOutputPerSecond(job);
            // Written as a negation so that a NaN score is dropped too; it would break the ranking
            // comparisons.
            if (!(score > 0.0f)) {
                continue;
            }
            if (best == nullptr || before(*job, score, *best, bestScore)) {
                best = job;
                bestScore = score;
            }
        }
    }
    return best;
}

// Scores a job by the units per second that would really fit, all resources weighing the same.
// With multipliers of 1, outputs of 10 with room for 4 and 6 with room for 20 over 2 s give (4 +
// 6) / 2 = 5.
float GameplayRuntime::GetAutoWorkOutputPerSecond(const data::JobDefinition* job) const {
    if (job == nullptr || job->output.empty()) {
        return 0.0f;
    }
    const float m = GetOutputMultiplier(job->functionId);
    const float b = GetOutputBuffMultiplier();
    int64_t sum = 0;
    for (const data::ResourceAmount& entry : job->output) {
        if (entry.resourceId.empty() || entry.amount <= 0) {
            continue;
        }
        const int64_t units =
            std::max(1, util::RoundToInt((m * b) * static_cast<float>(entry.amount)));
        // Subtracted in 64 bits so extreme values cannot overflow; a store above its capacity
        // counts as no room.
        const int64_t room =
            std::max<int64_t>(0, static_cast<int64_t>(GetResourceCapacity(entry.resourceId)) -
                                     GetResourceValue(entry.resourceId));
        sum += std::min(units, room);
    }
    if (sum <= 0) {
        return 0.0f;
    }
    // Uses the same minimum interval as Tick, so the score matches the pace at which the job would
    // run.
    return static_cast<float>(sum) / std::max(0.01f, GetAdjustedInterval(*job));
}

}  // namespace kelpmoor::runtime::systems

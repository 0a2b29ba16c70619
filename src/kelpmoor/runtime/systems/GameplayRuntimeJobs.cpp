// Jobs: which are available, starting and stopping them, finding the running one, and the
// length of a cycle.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/RuntimeMath.h"

#include <algorithm>

namespace kelpmoor::runtime::systems {

namespace {

// Shared empty lists for the lookups below. They return references, and a temporary empty vector
// would be gone before the caller could read it.
const std::vector<const data::JobDefinition*> kNoJobs;
const std::vector<const data::SceneDefinition*> kNoScenes;

}  // namespace

const std::vector<const data::JobDefinition*>& GameplayRuntime::GetJobsForFunction(
    const std::string& functionId) const {
    auto it = jobsByFunction_.find(functionId);
    return it == jobsByFunction_.end() ? kNoJobs : it->second;
}

const std::vector<const data::SceneDefinition*>& GameplayRuntime::GetScenesForFunction(
    const std::string& functionId) const {
    auto it = scenesByFunction_.find(functionId);
    return it == scenesByFunction_.end() ? kNoScenes : it->second;
}

// The pointer form treats null as locked and leaves the rules to the reference form.
bool GameplayRuntime::IsSceneUnlocked(const data::SceneDefinition* scene) const {
    return scene != nullptr && IsSceneUnlocked(*scene);
}

bool GameplayRuntime::IsSceneUnlocked(const data::SceneDefinition& scene) const {
    // An unlock level below 1 counts as 1, so a scene stays locked while its function is still at
    // level 0, even if the configuration asks for nothing.
    if (GetFunctionLevel(scene.functionId) < std::max(1, scene.unlockLevel)) {
        return false;
    }
    return scene.requireBuildingId.empty() || IsBuildingBuilt(scene.requireBuildingId);
}

// The id is normalised before the lookup, and the normalised form is what gets stored. An empty or
// unknown function leaves the current selection alone.
bool GameplayRuntime::TrySelectFunction(const std::string& functionId) {
    std::string id = NormalizeFunctionId(functionId);
    if (id.empty() || FindFunction(id) == nullptr) {
        return false;
    }
    state_.selectedFunctionId = std::move(id);
    return true;
}

// The scene, the function level and the building must all allow the job; a job's own level can't
// open it while its scene is locked.
bool GameplayRuntime::IsJobUnlocked(const data::JobDefinition* job) const {
    if (job == nullptr) {
        return false;
    }
    if (!job->sceneId.empty()) {
        auto it = sceneOrder_.find(job->sceneId);
        // sceneOrder_ maps a scene id to its index in config_.Scenes(). An id not found there does
        // not block the job, which then depends on its own conditions.
        if (it != sceneOrder_.end() &&
            !IsSceneUnlocked(config_.Scenes()[static_cast<size_t>(it->second)])) {
            return false;
        }
    }
    if (GetFunctionLevel(job->functionId) < std::max(1, job->unlockLevel)) {
        return false;
    }
    return job->requireBuildingId.empty() || IsBuildingBuilt(job->requireBuildingId);
}

bool GameplayRuntime::IsJobOutputFull(const data::JobDefinition* job) const {
    return job != nullptr && IsJobOutputFull(*job);
}

// One output with room left is enough to keep a job worthwhile: with wood at 50 of 50 and metal at
// 10 of 50 the answer is false. Entries of zero or less are passed over, and a job without outputs
// is not full.
bool GameplayRuntime::IsJobOutputFull(const data::JobDefinition& job) const {
    if (job.output.empty()) {
        return false;
    }
    for (const data::ResourceAmount& entry : job.output) {
        if (entry.amount > 0 &&
            GetResourceValue(entry.resourceId) < GetResourceCapacity(entry.resourceId)) {
            return false;
        }
    }
    return true;
}

bool GameplayRuntime::HasMissingResourcesForJob(const std::string& jobId) const {
    const data::JobDefinition* job = FindJob(jobId);
    return job != nullptr && !HasEnoughResources(job->input);
}

// Construction is exempt, just as in TryStartJob, so a building job is not reported as blocked by
// full stores. An unknown id gives false here and in HasMissingResourcesForJob.
bool GameplayRuntime::HasFullOutputForJob(const std::string& jobId) const {
    const data::JobDefinition* job = FindJob(jobId);
    return job != nullptr && !job->isConstruction && IsJobOutputFull(*job);
}

std::string GameplayRuntime::GetBuildingNameByJob(const std::string& jobId) const {
    auto it = buildingByJobId_.find(jobId);
    return it == buildingByJobId_.end() ? std::string() : it->second->name;
}

// activeJobs is keyed by function and holds one job for each, so finding the function is not
// enough: the entry may belong to another job of it.
bool GameplayRuntime::IsRunningJob(const data::JobDefinition& job) const {
    auto it = state_.activeJobs.find(job.functionId);
    return it != state_.activeJobs.end() && it->second.jobId == job.id;
}

// All refusals come before the first change, so a failed attempt leaves the running job and the
// selection untouched. The inputs are checked but not spent here.
bool GameplayRuntime::TryStartJob(const std::string& jobId, std::string& feedback) {
    feedback.clear();
    const data::JobDefinition* job = nullptr;
    if (state_.dead) {
        return Refuse(feedback, "当前无法行动");
    }
    if (state_.exploration.active) {
        return Refuse(feedback, "正在探索中，无法执行其他工作");
    }
    job = FindJob(jobId);
    if (job == nullptr) {
        return Refuse(feedback, "工作不存在。");
    }
    if (!IsJobUnlocked(job)) {
        return Refuse(feedback, "工作尚未解锁");
    }
    // A construction job without an entry in buildingByJobId_ passes this test, as there is no
    // building that could be finished.
    if (job->isConstruction) {
        auto building = buildingByJobId_.find(job->id);
        if (building != buildingByJobId_.end() && IsBuildingBuilt(building->second->id)) {
            return Refuse(feedback, "该建筑已完成");
        }
    }
    if (IsRunningJob(*job)) {
        return Refuse(feedback, "该工作正在进行中");
    }
    if (!job->isConstruction && IsJobOutputFull(*job)) {
        return Refuse(feedback, job->name + " 产出资源已满，请先消耗或扩容");
    }
    if (!HasEnoughResources(job->input)) {
        return Refuse(feedback, "资源不足: " + FormatResourceList(job->input));
    }

    // The same job was ruled out above, so this clears every entry and the new job ends up as the
    // only one. The selection then follows the job's function.
    StopAllActiveJobsExcept(job->functionId, job->id);
    state_.selectedFunctionId = job->functionId;
    JobRuntimeState started;
    started.functionId = job->functionId;
    started.jobId = job->id;
    state_.activeJobs.insert_or_assign(job->functionId, std::move(started));
    feedback =
        job->isConstruction ? "开始建造 " + GetBuildingNameByJob(job->id) : "开始工作 " + job->name;
    RaiseFeedback(feedback);
    return true;
}

// Raises its feedback in every case, so a failed stop is reported too; the return value tells
// whether a job was really removed.
bool GameplayRuntime::TryStopJob(const std::string& jobId, std::string& feedback) {
    bool stopped = false;
    const data::JobDefinition* job = FindJob(jobId);
    if (job == nullptr) {
        feedback = "工作不存在。";
    } else if (IsRunningJob(*job)) {
        RemoveActiveJob(job->functionId);
        feedback = "停止工作 " + job->name;
        stopped = true;
    } else {
        feedback = "该工作未在进行";
    }
    RaiseFeedback(feedback);
    return stopped;
}

void GameplayRuntime::StopAllActiveJobsExcept(const std::string& functionId,
                                              const std::string& jobId) {
    // Keys are gathered first and removed afterwards, because erasing from the map while looping
    // over it would break the loop.
    std::vector<std::string> keys;
    for (const auto& [key, entry] : state_.activeJobs) {
        if (!(entry.functionId == functionId && entry.jobId == jobId)) {
            keys.push_back(key);
        }
    }
    for (const std::string& key : keys) {
        RemoveActiveJob(key);
    }
}

void GameplayRuntime::RemoveActiveJob(const std::string& functionId) {
    if (!functionId.empty()) {
        state_.activeJobs.erase(functionId);
    }
}

void GameplayRuntime::ClearActiveJobs() {
    state_.activeJobs.clear();
}

// On success the pointer leads into activeJobs itself, so changes through it reach the state.
// Don't keep it across a start or stop, which may alter the map. On failure it is null.
bool GameplayRuntime::TryGetActiveJob(const std::string& jobId,
                                      JobRuntimeState*& runtimeState) const {
    runtimeState = nullptr;
    const data::JobDefinition* job = jobId.empty() ? nullptr : FindJob(jobId);
    if (job == nullptr) {
        return false;
    }
    auto it = state_.activeJobs.find(job->functionId);
    if (it == state_.activeJobs.end() || it->second.jobId != jobId) {
        return false;
    }
    runtimeState = &it.value();
    return true;
}

// Compares in steps, each deciding only when the earlier ones tie: selected function, function
// priority, scene order, unlock level, name. Lower numbers come first. Two equal jobs give false
// both ways, as an ordering requires.
bool GameplayRuntime::RanksBeforeInWorkOrder(const data::JobDefinition& a,
                                             const data::JobDefinition& b) const {
    const bool aSelected = a.functionId == state_.selectedFunctionId;
    const bool bSelected = b.functionId == state_.selectedFunctionId;
    if (aSelected != bSelected) {
        return aSelected;
    }
    const int32_t pa = GetAutoWorkFunctionPriority(a.functionId);
    const int32_t pb = GetAutoWorkFunctionPriority(b.functionId);
    if (pa != pb) {
        return pa < pb;
    }
    const int32_t sa = GetSceneOrder(a.sceneId);
    const int32_t sb = GetSceneOrder(b.sceneId);
    if (sa != sb) {
        return sa < sb;
    }
    if (a.unlockLevel != b.unlockLevel) {
        return a.unlockLevel < b.unlockLevel;
    }
    return a.name < b.name;
}

// Finds the best-ranked entry in one pass without sorting. Entries whose job can't be found are
// skipped, so the result may be false although the map is not empty. On a tie the entry met first
// stays.
bool GameplayRuntime::TryGetCurrentActiveJob(const data::JobDefinition*& job,
                                             JobRuntimeState*& runtimeState) const {
    job = nullptr;
    runtimeState = nullptr;
    // Ranked like the repair of older saves: the selected function first, then file order.
    const auto before = [this](const data::JobDefinition& a, const data::JobDefinition& b) {
        return RanksBeforeInWorkOrder(a, b);
    };
    for (auto it = state_.activeJobs.begin(); it != state_.activeJobs.end(); ++it) {
        const JobRuntimeState& entry = it->second;
        const data::JobDefinition* candidate = entry.jobId.empty() ? nullptr : FindJob(entry.jobId);
        if (candidate == nullptr) {
            continue;
        }
        if (job == nullptr || before(*candidate, *job)) {
            job = candidate;
            runtimeState = &it.value();
        }
    }
    return job != nullptr;
}

float GameplayRuntime::GetAdjustedInterval(const data::JobDefinition& job) const {
    const int32_t level = GetFunctionLevel(job.functionId);
    const data::FunctionDefinition* function = FindFunction(job.functionId);
    // A job of a function that is not configured has no reduction rather than no interval.
    const float reduction = function == nullptr ? 0.0f : function->intervalReductionPerLevel;
    // The first level brings no reduction. With 0.05 per level, level 5 gives 1 - 0.05 * 4 = 0.8,
    // so a 10 second job takes 8, provided the limits below allow it.
    float factor = 1.0f - reduction * static_cast<float>(util::SubSaturating(level, 1));
    if (job.isConstruction) {
        // The build bonus multiplies with the level reduction and does not add to it. Its own
        // minimum stops a large bonus from bringing the factor to zero or below.
        factor *= std::max(MinimumBuildSpeedFactor, 1.0f - GetAchievementBonuses().buildSpeedBonus);
    }
    // Two limits follow each other: the ratio bounds how far the factor can shorten this job, and
    // the clamp then holds the seconds between fixed bounds, whatever the configured interval is.
    const float interval = job.intervalSeconds * std::max(MinimumIntervalRatio, factor);
    return detail::ClampFloat(interval, MinimumJobIntervalSeconds, MaximumJobIntervalSeconds);
}

}  // namespace kelpmoor::runtime::systems

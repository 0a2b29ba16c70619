// Older saves brought up to the current rules: renamed functions, jobs from before several
// could run at once, and buffs saved as durations rather than end times.
#include "kelpmoor/runtime/save/SaveRepository.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace kelpmoor::runtime::services {

namespace {

using state::GameState;
using state::OrderedMap;

// Overflow needs both operands to have the same sign, so the sign of `b` alone tells which limit
// was passed: the maximum plus 1 stays at the maximum, the minimum plus -1 at the minimum.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return sum;
}

// Ceiling of a float as a 64-bit integer, saturating at the limits.
int64_t CeilToInt64(float value) {
    const double c = std::ceil(static_cast<double>(value));
    // NaN is tested first because it would fail both range comparisons below and reach the cast.
    if (std::isnan(c)) {
        return 0;
    }
    // Casting a double outside the int64 range is undefined behaviour. The bound of 9.2e18 lies a
    // little under the real limit of about 9.223e18, so whatever reaches the cast fits.
    if (c >= 9.2e18) {
        return std::numeric_limits<int64_t>::max();
    }
    if (c <= -9.2e18) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(c);
}

}  // namespace

// Ids other than the renamed one pass through unchanged, the empty id included;
// BuildActiveJobDictionary relies on that to notice a missing function.
std::string SaveRepository::NormalizeFunctionId(const std::string& id) {
    return id == "planting" ? std::string("plant") : id;
}

OrderedMap<int32_t> SaveRepository::ToNormalizedFunctionIntDictionary(
    const std::vector<IntEntry>& entries) {
    OrderedMap<int32_t> map;
    for (const auto& entry : entries) {
        if (entry.key.empty()) {
            continue;
        }
        // When two entries end up under the same id, the later one wins: "plant" = 3 followed by
        // "planting" = 5 leaves "plant" = 5.
        map[NormalizeFunctionId(entry.key)] = entry.value;
    }
    return map;
}

// The position in the config's function list is the priority, and a smaller number ranks higher.
// An unlisted function gets the largest int32 and so ranks behind every listed one.
int32_t SaveRepository::GetFunctionPriority(const ConfigRepository& config,
                                            const std::string& functionId) {
    const auto& functions = config.Functions();
    for (size_t i = 0; i < functions.size(); ++i) {
        if (functions[i].id == functionId) {
            return static_cast<int32_t>(i);
        }
    }
    return std::numeric_limits<int32_t>::max();
}

// Reduces the saved jobs to at most one. The first loop keeps one usable candidate per function,
// then a ranking picks the winner, and each dropped entry that names a job is logged when `logs`
// is given. `selectedFunctionId` is compared with normalized ids, so it has to be normalized
// already.
OrderedMap<state::JobRuntimeState> SaveRepository::BuildActiveJobDictionary(
    const ConfigRepository& config, const std::vector<JobRuntimeSaveData>& entries,
    std::vector<std::string>* logs, const std::string& selectedFunctionId) {
    OrderedMap<state::JobRuntimeState> result;
    std::unordered_map<std::string, const data::JobDefinition*> jobsById;
    for (const auto& job : config.Jobs()) {
        // `emplace` keeps the first definition when the config repeats a job id.
        jobsById.emplace(job.id, &job);
    }
    auto log = [logs](std::string line) {
        if (logs != nullptr) {
            logs->push_back(std::move(line));
        }
    };

    struct Candidate {
        state::JobRuntimeState job;
        const data::JobDefinition* definition;
        bool selected;
        int32_t priority;
    };
    std::vector<Candidate> candidates;
    std::unordered_set<std::string> candidateFunctions;
    for (const auto& entry : entries) {
        if (entry.jobId.empty()) {
            continue;
        }
        std::string functionId = NormalizeFunctionId(entry.functionId);
        const auto found = jobsById.find(entry.jobId);
        // Unknown jobs are dropped before their function is claimed below, so a later entry for
        // the same function with a known job can still become the candidate.
        if (found == jobsById.end()) {
            log("迁移丢弃无法匹配的工作进度: " + entry.jobId);
            continue;
        }
        const data::JobDefinition* definition = found->second;
        if (functionId.empty()) {
            functionId = NormalizeFunctionId(definition->functionId);
        }
        // A set, not a scan of the candidates: a hostile file may hold many thousands of jobs.
        if (!candidateFunctions.insert(functionId).second) {
            log("迁移丢弃重复功能工作进度: " + functionId + "/" + entry.jobId);
            continue;
        }
        state::JobRuntimeState job;
        job.functionId = functionId;
        job.jobId = entry.jobId;
        // The comparison is also false for NaN, so NaN and negative times both restart the job at
        // 0.
        job.elapsedSeconds = entry.elapsedSeconds > 0.0f ? entry.elapsedSeconds : 0.0f;
        job.autoStarted = entry.autoStarted;
        const bool selected = functionId == selectedFunctionId;
        const int32_t priority = GetFunctionPriority(config, functionId);
        candidates.push_back({std::move(job), definition, selected, priority});
    }

    if (!candidates.empty()) {
        // Indices are sorted rather than the candidates themselves, so the candidates stay in file
        // order for the log lines below.
        std::vector<size_t> order(candidates.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        // The selected function beats any priority: selected at position 4 wins over unselected at
        // position 0. The sort is stable, so full ties go to the entry that came first in the
        // file.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const Candidate& x = candidates[a];
            const Candidate& y = candidates[b];
            if (x.selected != y.selected) {
                return x.selected;
            }
            if (x.priority != y.priority) {
                return x.priority < y.priority;
            }
            // Candidates have distinct function ids, so priorities tie only between functions the
            // config does not list. Unlock level and then name decide among those.
            if (x.definition->unlockLevel != y.definition->unlockLevel) {
                return x.definition->unlockLevel < y.definition->unlockLevel;
            }
            return x.definition->name < y.definition->name;
        });
        const size_t chosen = order.front();
        result.emplace(candidates[chosen].job.functionId, candidates[chosen].job);
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (i != chosen) {
                log("迁移丢弃多余工作进度: " + candidates[i].job.functionId + "/" +
                    candidates[i].job.jobId);
            }
        }
    }
    if (logs != nullptr) {
        TrimLogs(*logs);
    }
    return result;
}

// A positive saved end time is returned as it is, even if already past. Otherwise the remaining
// days become seconds from now: until day 12 with 10 days survived and no config gives 2 * 120 =
// 240 seconds after the current time. `gameState.survivalDays` must therefore be filled in before
// this is called.
int64_t SaveRepository::MigrateBuffUntilUnixSeconds(int64_t savedUntilUnixSeconds,
                                                    int32_t legacyUntilDay,
                                                    const GameState& gameState,
                                                    const ConfigRepository* config,
                                                    const platform::IClock& clock) {
    if (savedUntilUnixSeconds > 0) {
        return savedUntilUnixSeconds;
    }
    // 64-bit: both days come from the file and their difference may not fit 32 bits.
    const int64_t remainingDays =
        static_cast<int64_t>(legacyUntilDay) - static_cast<int64_t>(gameState.survivalDays);
    if (remainingDays <= 0) {
        return 0;
    }
    // A configured day shorter than one second counts as one second, so a zero or negative setting
    // cannot turn remaining days into an end time that is now or past.
    const float daySeconds =
        config != nullptr ? std::max(1.0f, config->GlobalBalance().dayDurationSeconds) : 120.0f;
    const float seconds = daySeconds * static_cast<float>(remainingDays);
    return SaturatingAdd(clock.UnixSeconds(), CeilToInt64(seconds));
}

}  // namespace kelpmoor::runtime::services

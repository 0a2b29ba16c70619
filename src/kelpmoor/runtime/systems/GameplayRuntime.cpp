// Construction: lookups over the configuration, then the repair and migration of a loaded state.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/RuntimeMath.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace kelpmoor::runtime::systems {

namespace {

// Sorts unknown ids behind everything listed. Two unknown ids tie, so the next sort rule decides
// between them.
constexpr int32_t kNoOrder = std::numeric_limits<int32_t>::max();

// Rebuilds an id lookup from scratch. The index holds pointers to the elements of `records`, not
// copies, so that list must outlive the index and must not be resized or replaced while the index
// is in use. A second record with the same id throws, since emplace would otherwise silently keep
// just the first.
template <typename Record>
void IndexById(const std::vector<Record>& records, const char* listName,
               std::unordered_map<std::string, const Record*>& index) {
    index.clear();
    index.reserve(records.size());
    for (const Record& record : records) {
        if (!index.emplace(record.id, &record).second) {
            throw RuntimeConstructionError(
                fmt::format("duplicate {} id \"{}\" in the configuration", listName, record.id));
        }
    }
}

// Collects pointers to the records under their dungeon id, in file order within each group. A
// record without a dungeon id lands in no group. As with the id lookups, the records must stay
// where they are.
template <typename Record>
void GroupByDungeon(const std::vector<Record>& records,
                    state::OrderedMap<std::vector<const Record*>>& groups) {
    groups.clear();
    for (const Record& record : records) {
        if (!record.dungeonId.empty()) {
            groups[record.dungeonId].push_back(&record);
        }
    }
}

}  // namespace

// The levels run from 1 to 50 without a gap, so the row at index i holds level i + 1, and the
// second number rises with every row. With fewer than 50 rows the array would still compile, its
// tail filled with zero rows.
const std::array<BaseLevelEntry, 50> GameplayRuntime::BaseLevels = {{
    {1, 0, "破旧木筏"},       {2, 50, "加固木筏"},       {3, 100, "双层平台"},
    {4, 200, "海上营地"},     {5, 330, "海上小屋"},      {6, 500, "避难小站"},
    {7, 700, "海上据点"},     {8, 950, "避难基地"},      {9, 1250, "海上堡垒"},
    {10, 1600, "海上家园"},   {11, 2000, "海上村落"},    {12, 2500, "浮岛社区"},
    {13, 3100, "水上城镇"},   {14, 3750, "避风港湾"},    {15, 4500, "海上要塞"},
    {16, 5500, "海上都市"},   {17, 6750, "海洋前哨"},    {18, 8250, "海上王国"},
    {19, 10000, "深海堡垒"},  {20, 12500, "海上帝国"},   {21, 15000, "海洋霸主"},
    {22, 18000, "深渊领主"},  {23, 21500, "潮汐之王"},   {24, 25500, "风暴主宰"},
    {25, 30000, "海神殿堂"},  {26, 35000, "永恒方舟"},   {27, 41000, "星海灯塔"},
    {28, 48000, "文明曙光"},  {29, 56000, "新世界之门"}, {30, 65000, "海上乌托邦"},
    {31, 75000, "深海圣殿"},  {32, 87000, "海渊之眼"},   {33, 100000, "潮涌要塞"},
    {34, 115000, "雷霆方舟"}, {35, 132000, "苍穹之城"},  {36, 150000, "星辰海港"},
    {37, 172000, "龙骨巨舰"}, {38, 195000, "天空之城"},  {39, 220000, "神域浮岛"},
    {40, 250000, "万海之王"}, {41, 280000, "创世方舟"},  {42, 315000, "深渊霸主"},
    {43, 350000, "永恒风暴"}, {44, 390000, "混沌领域"},  {45, 435000, "星河航路"},
    {46, 485000, "时空灯塔"}, {47, 540000, "维度裂隙"},  {48, 600000, "宇宙牧场"},
    {49, 665000, "万界之门"}, {50, 735000, "传说永恒"},
}};

// Brings the given state into a form the rest of the runtime can rely on, changing it in place. A
// configuration with duplicate ids makes the constructor throw from BuildLookups, before levels,
// jobs and counters are touched, though the current event has been normalized by then.
GameplayRuntime::GameplayRuntime(const services::ConfigRepository& config, GameState& state,
                                 platform::IClock& clock, platform::IRandomSource& random)
    : config_(config),
      state_(state),
      clock_(clock),
      random_(random),
      buffClockSeenUnixSeconds_(clock.UnixSeconds()) {
    pirateVictoryRewardPool_ = {{"wood", 15},    {"plastic", 12}, {"metal", 10}, {"food", 12},
                                {"water", 12},   {"rope", 8},     {"cloth", 6},  {"parts", 8},
                                {"medicine", 5}, {"tools", 5}};
    state_.currentEvent = NormalizeEvent(std::move(state_.currentEvent));
    if (state_.currentEvent && state_.currentEvent->serial == 0) {
        state_.currentEvent->serial = state::NextEventSerial();  // loaded with the save
    }
    // The lookups must exist before the repair: NormalizeActiveJobs finds jobs through them and
    // ranks them by scene and function order. The derived stats come last, so that they start from
    // migrated ids and repaired levels.
    BuildLookups();
    EnsureRuntimeDefaults();
    SyncDerivedStats(true);
}

void GameplayRuntime::BuildLookups() {
    IndexById(config_.Resources(), "resource", resourcesById_);
    IndexById(config_.Functions(), "function", functionsById_);
    IndexById(config_.Jobs(), "job", jobsById_);
    IndexById(config_.ExplorationDungeons(), "dungeon", dungeonsById_);

    GroupByDungeon(config_.ExplorationRooms(), explorationRoomsByDungeon_);
    GroupByDungeon(config_.ExplorationEvents(), explorationEventsByDungeon_);

    randomEvents_ = config_.RandomEvents();
    quests_ = config_.Quests();
    achievements_ = config_.Achievements();
    privileges_ = config_.Privileges();
    // The index points at the elements of `achievements_` itself, so the list has to be filled
    // first. Assigning it again later would leave the index dangling until it is rebuilt; the same
    // goes for `privileges_`.
    IndexById(achievements_, "achievement", achievementsById_);
    IndexById(privileges_, "privilege", privilegesById_);

    buildingByJobId_.clear();
    for (const data::BuildingDefinition& building : config_.Buildings()) {
        if (building.jobId.empty()) {
            continue;
        }
        // The lookup goes from job to building and has room for one building per job. A second one
        // would be dropped by emplace without a word, so it is reported as a configuration error.
        if (!buildingByJobId_.emplace(building.jobId, &building).second) {
            throw RuntimeConstructionError(
                fmt::format("two buildings are built by the same job \"{}\" in the configuration",
                            building.jobId));
        }
    }

    capacityPassivesByResource_.clear();
    outputPassives_.clear();
    defensePassives_.clear();
    dailyResourcePassives_.clear();
    dailyHealPassives_.clear();
    // Every resource gets a list up front, even if it stays empty. The loop below adds only to
    // lists that exist, so a capacity passive naming an unknown resource ends up nowhere.
    for (const data::ResourceDefinition& resource : config_.Resources()) {
        capacityPassivesByResource_.try_emplace(resource.id);
    }
    for (const data::BuildingDefinition& building : config_.Buildings()) {
        for (const data::BuildingPassiveDefinition& passive : building.passives) {
            const PassiveRef ref{&building.id, &passive};
            // Passives are sorted by type once, so later code can go through just the ones it
            // needs. A type that matches none of these names is skipped without an error.
            if (passive.type == "capacity_bonus") {
                for (auto& [resourceId, list] : capacityPassivesByResource_) {
                    // An empty resource id means all resources: with "wood" and "food" configured,
                    // such a passive joins both lists, while one naming "food" joins that list
                    // alone.
                    if (passive.resourceId.empty() || passive.resourceId == resourceId) {
                        list.push_back(ref);
                    }
                }
            } else if (passive.type == "global_output_bonus") {
                outputPassives_.push_back(ref);
            } else if (passive.type == "defense_bonus") {
                defensePassives_.push_back(ref);
            } else if (passive.type == "daily_resource") {
                dailyResourcePassives_.push_back(ref);
            } else if (passive.type == "daily_heal") {
                dailyHealPassives_.push_back(ref);
            }
        }
    }

    jobOutputResources_.clear();
    for (const data::JobDefinition& job : config_.Jobs()) {
        std::vector<int32_t> indices;
        // Each output entry gets one index at the same position, and the outer list follows the
        // order of `config_.Jobs()`. An unknown resource is stored as -1 rather than left out,
        // which would shift the entries after it.
        for (const data::ResourceAmount& entry : job.output) {
            const data::ResourceDefinition* resource = FindResource(entry.resourceId);
            indices.push_back(resource == nullptr
                                  ? -1
                                  : static_cast<int32_t>(resource - config_.Resources().data()));
        }
        jobOutputResources_.push_back(std::move(indices));
    }

    // Rankings by file position; the first record of an id wins.
    functionPriority_.clear();
    const auto& functions = config_.Functions();
    for (size_t i = 0; i < functions.size(); ++i) {
        functionPriority_.emplace(functions[i].id, static_cast<int32_t>(i));
    }
    sceneOrder_.clear();
    const auto& scenes = config_.Scenes();
    for (size_t i = 0; i < scenes.size(); ++i) {
        sceneOrder_.emplace(scenes[i].id, static_cast<int32_t>(i));
    }

    // Job and scene lists per function only depend on the content, so they are sorted once.
    jobsByFunction_.clear();
    for (const data::JobDefinition& job : config_.Jobs()) {
        jobsByFunction_[job.functionId].push_back(&job);
    }
    for (auto& [functionId, jobs] : jobsByFunction_) {
        // Order is unlock level, then scene position, then name; a full tie keeps file order. A
        // job of level 2 thus comes after all jobs of level 1, whatever their scenes.
        // GetSceneOrder reads `sceneOrder_`, so that map has to be filled before this sort.
        std::stable_sort(jobs.begin(), jobs.end(),
                         [this](const data::JobDefinition* a, const data::JobDefinition* b) {
                             if (a->unlockLevel != b->unlockLevel) {
                                 return a->unlockLevel < b->unlockLevel;
                             }
                             const int32_t sa = GetSceneOrder(a->sceneId);
                             const int32_t sb = GetSceneOrder(b->sceneId);
                             if (sa != sb) {
                                 return sa < sb;
                             }
                             return a->name < b->name;
                         });
    }
    scenesByFunction_.clear();
    for (const data::SceneDefinition& scene : scenes) {
        scenesByFunction_[scene.functionId].push_back(&scene);
    }
    for (auto& [functionId, list] : scenesByFunction_) {
        std::stable_sort(list.begin(), list.end(),
                         [](const data::SceneDefinition* a, const data::SceneDefinition* b) {
                             if (a->unlockLevel != b->unlockLevel) {
                                 return a->unlockLevel < b->unlockLevel;
                             }
                             return a->name < b->name;
                         });
    }
}

bool GameplayRuntime::HasPendingOfflineReward() const {
    // The flag alone is not enough: a pending reward with an empty list counts as none.
    return state_.offlineReward.pending && !state_.offlineReward.rewards.empty();
}

int32_t GameplayRuntime::TotalCollectedResources() const {
    return GetCounter(TotalCollectedResourcesCounter);
}

int32_t GameplayRuntime::TotalPerformedActions() const {
    return GetCounter(TotalPerformedActionsCounter);
}

// Ids are migrated first, because NormalizeActiveJobs compares each job's new-style function id
// with the selected one. With "planting" still selected, the matching "plant" job would lose its
// preference.
void GameplayRuntime::EnsureRuntimeDefaults() {
    MigrateLegacyFunctionIds();
    NormalizeActiveJobs();
    // New games pass through here as well: CreateDefault sets neither "expand_jobs" nor the two
    // near-death counters.
    for (const char* key :
         {"salvage_jobs", "expand_jobs", "explore_runs", "food_cap_hits", "pirate_victories",
          "pirate_defeats", "near_death_heals", "near_death_pending",
          TotalCollectedResourcesCounter, TotalPerformedActionsCounter}) {
        EnsureCounter(key);
    }
    NormalizeSharedEnergyBuffAdCount();
    if (state_.questIndex <= 0) {
        state_.questIndex = 1;
    }
    if (state_.baseLevel <= 0) {
        state_.baseLevel = 1;
    }
    // A timer no day can hold (a damaged or hostile save) would end millions of days in one
    // frame, or none ever; like the frame loop's guard, it starts the day afresh.
    const float dayLength = config_.GlobalBalance().dayDurationSeconds;
    // Written as !(x >= 0) so that NaN is caught too, since every comparison with NaN is false.
    // With a day of 120 seconds, 120 is kept while 121 and -1 become 0. A day length of 0 or less
    // switches off the upper check.
    if (!(state_.dayTimer >= 0.0f) || (dayLength > 0.0f && state_.dayTimer > dayLength)) {
        state_.dayTimer = 0.0f;
    }
}

std::string GameplayRuntime::NormalizeFunctionId(const std::string& functionId) {
    return functionId == "planting" ? std::string("plant") : functionId;
}

void GameplayRuntime::MigrateLegacyFunctionIds() {
    state_.selectedFunctionId = NormalizeFunctionId(state_.selectedFunctionId);
    MigrateFunctionDictionary(state_.functionLevels);
    MigrateFunctionDictionary(state_.functionExp);
}

// Moves the value of the old key to "plant", keeping the larger of the two. With "planting" at 5,
// a "plant" at 3 becomes 5 and a "plant" at 7 stays. A map without the old key is left alone, so
// running this again changes nothing.
void GameplayRuntime::MigrateFunctionDictionary(state::OrderedMap<int32_t>& values) {
    auto legacyIt = values.find("planting");
    if (legacyIt == values.end()) {
        return;
    }
    // Copied out because inserting "plant" below can move the map's entries and invalidate the
    // iterator.
    const int32_t legacy = legacyIt->second;
    auto plantIt = values.find("plant");
    if (plantIt == values.end() || plantIt->second < legacy) {
        values["plant"] = legacy;
    }
    values.erase("planting");
}

// Reduces the active jobs to at most one, stored under its normalized function id. Entries with an
// unknown job or a repeated function are dropped first, then the best of the rest is chosen by
// sorting. Each dropped entry leaves a log line.
void GameplayRuntime::NormalizeActiveJobs() {
    auto& jobs = state_.activeJobs;
    // The common case, one well-formed entry, is already normal; checking it first keeps the
    // per-frame call of auto-work free of allocations.
    if (jobs.empty()) {
        return;
    }
    if (jobs.size() == 1) {
        const auto& [key, entry] = *jobs.begin();
        const data::JobDefinition* job = FindJob(entry.jobId);
        // The key must equal the entry's function id as well, since a job filed under another key
        // has to be stored anew. An entry that fails any of these checks takes the full path
        // below.
        if (job != nullptr && !entry.functionId.empty() && entry.functionId != "planting" &&
            entry.functionId == key) {
            return;
        }
    }

    struct Kept {
        std::string key;
        JobRuntimeState entry;
        const data::JobDefinition* job;
    };
    std::vector<Kept> kept;
    for (const auto& [key, entry] : jobs) {
        const data::JobDefinition* job = entry.jobId.empty() ? nullptr : FindJob(entry.jobId);
        if (job == nullptr) {
            AddLog("迁移丢弃无法匹配的工作进度: " + key);
            continue;
        }
        // An entry without a function id takes the one its job belongs to. Normalizing before the
        // duplicate check makes "planting" and "plant" count as the same function, and the entry
        // that comes first in the map is kept.
        const std::string fid =
            NormalizeFunctionId(entry.functionId.empty() ? job->functionId : entry.functionId);
        const bool duplicate = std::any_of(
            kept.begin(), kept.end(), [&fid](const Kept& k) { return k.entry.functionId == fid; });
        if (duplicate) {
            AddLog("迁移丢弃重复功能工作进度: " + fid + "/" + entry.jobId);
            continue;
        }
        Kept k{key, entry, job};
        k.entry.functionId = fid;
        kept.push_back(std::move(k));
    }

    state::OrderedMap<JobRuntimeState> normalized;
    if (!kept.empty()) {
        // The selected function's job wins. After that the function's position in the
        // configuration decides, then scene position, unlock level and name. Since the sort is
        // stable, a full tie falls to the earlier entry, so the same state gives the same
        // survivor.
        std::stable_sort(kept.begin(), kept.end(), [this](const Kept& a, const Kept& b) {
            const bool aSelected = a.entry.functionId == state_.selectedFunctionId;
            const bool bSelected = b.entry.functionId == state_.selectedFunctionId;
            if (aSelected != bSelected) {
                return aSelected;
            }
            const int32_t pa = GetAutoWorkFunctionPriority(a.entry.functionId);
            const int32_t pb = GetAutoWorkFunctionPriority(b.entry.functionId);
            if (pa != pb) {
                return pa < pb;
            }
            const int32_t sa = GetSceneOrder(a.job->sceneId);
            const int32_t sb = GetSceneOrder(b.job->sceneId);
            if (sa != sb) {
                return sa < sb;
            }
            if (a.job->unlockLevel != b.job->unlockLevel) {
                return a.job->unlockLevel < b.job->unlockLevel;
            }
            return a.job->name < b.job->name;
        });
        // Everything behind the front loses. With "plant" selected and jobs for "explore" and
        // "plant" running, "plant" sorts first and the "explore" job is logged as dropped.
        for (size_t i = 1; i < kept.size(); ++i) {
            AddLog("迁移丢弃多余工作进度: " + kept[i].entry.functionId + "/" + kept[i].entry.jobId);
        }
        // The whole entry moves over, so the surviving job keeps its elapsed time and its
        // auto-start flag.
        normalized.emplace(kept.front().entry.functionId, std::move(kept.front().entry));
    }
    // When no entry could be kept, this empties the active jobs.
    jobs = std::move(normalized);
}

int32_t GameplayRuntime::GetSceneOrder(const std::string& sceneId) const {
    if (sceneId.empty()) {
        return kNoOrder;
    }
    auto it = sceneOrder_.find(sceneId);
    return it == sceneOrder_.end() ? kNoOrder : it->second;
}

// The priority is the function's position in the configuration, so a lower number ranks higher. An
// unknown function ranks behind all listed ones.
int32_t GameplayRuntime::GetAutoWorkFunctionPriority(const std::string& functionId) const {
    auto it = functionPriority_.find(functionId);
    return it == functionPriority_.end() ? kNoOrder : it->second;
}

// Null for an unknown id, so callers must check the result. The pointer refers to the
// configuration's own record, not a copy.
const data::JobDefinition* GameplayRuntime::FindJob(const std::string& jobId) const {
    auto it = jobsById_.find(jobId);
    return it == jobsById_.end() ? nullptr : it->second;
}

const data::FunctionDefinition* GameplayRuntime::FindFunction(const std::string& functionId) const {
    auto it = functionsById_.find(functionId);
    return it == functionsById_.end() ? nullptr : it->second;
}

const data::ResourceDefinition* GameplayRuntime::FindResource(const std::string& resourceId) const {
    auto it = resourcesById_.find(resourceId);
    return it == resourcesById_.end() ? nullptr : it->second;
}

}  // namespace kelpmoor::runtime::systems

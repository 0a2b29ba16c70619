/*
 * Converts between the live game state and the flat record that is written to disk. Saving is
 * mostly a field-by-field copy, with maps turned into lists of entries. Loading does the harder
 * part: it starts from a new game over the current content, lays the saved values over it, cuts
 * long lists, settles buffs and offline rewards against the clock, and finally fills in what the
 * content has and the save lacks. The order on loading matters, since later steps read the state
 * that earlier ones have filled. A key repeated in a list that must be unique ends the load with
 * SaveFormatError.
 */
#include "kelpmoor/runtime/config/NewGame.h"
#include "kelpmoor/runtime/save/SaveJson.h"
#include "kelpmoor/runtime/save/SaveRepository.h"
#include "kelpmoor/util/Numbers.h"
#include "kelpmoor/util/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace kelpmoor::runtime::services {

namespace {

using state::GameState;
using state::OfflineRewardEntryState;
using state::OrderedMap;

using util::IsBlank;

// A repeated key throws instead of letting the first or last entry win, because there is no
// telling which value is right. `listName` only serves the error text.
template <typename Value, typename Entry>
OrderedMap<Value> ToUniqueMap(const std::vector<Entry>& entries, const char* listName) {
    OrderedMap<Value> map;
    map.reserve(entries.size());
    for (const auto& entry : entries) {
        if (!map.emplace(entry.key, entry.value).second) {
            throw SaveFormatError(std::string("repeated key \"") + entry.key + "\" in " + listName);
        }
    }
    return map;
}

// Lists the rules set no cap for are cut to a sane length on load, so that a damaged or hostile
// file cannot grow into one the reader refuses when it is written back.
template <typename Item>
std::vector<Item> CappedFront(const std::vector<Item>& items) {
    // An item counts towards the cap whether or not a later filter drops it, since callers cut
    // first and filter afterwards.
    const size_t keep = std::min(items.size(), SaveRepository::MaxSavedListEntries);
    return std::vector<Item>(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(keep));
}

// Keeps the entries whose key `known` accepts, and the others up to the cap in file order.
template <typename Entry, typename Known>
std::vector<Entry> CappedEntries(const std::vector<Entry>& entries, Known known) {
    if (entries.size() <= SaveRepository::MaxSavedListEntries) {
        return entries;
    }
    std::vector<Entry> kept;
    size_t others = 0;
    for (const auto& entry : entries) {
        // Known keys are never dropped and do not use up the cap. With a cap of 2 and the keys u1,
        // food, u2, u3, where only food is known, the result is u1, food, u2. Duplicates are not
        // looked for here; ToUniqueMap finds them among the entries that remain.
        if (known(entry.key)) {
            kept.push_back(entry);
        } else if (others < SaveRepository::MaxSavedListEntries) {
            ++others;
            kept.push_back(entry);
        }
    }
    return kept;
}

template <typename Value>
std::vector<IntEntry> ToIntEntries(const OrderedMap<Value>& map) {
    std::vector<IntEntry> entries;
    entries.reserve(map.size());
    for (const auto& [key, value] : map) {
        entries.push_back({key, value});
    }
    return entries;
}

std::vector<BoolEntry> ToBoolEntries(const OrderedMap<bool>& map) {
    std::vector<BoolEntry> entries;
    entries.reserve(map.size());
    for (const auto& [key, value] : map) {
        entries.push_back({key, value});
    }
    return entries;
}

// Unlike ToOfflineRewardSaveData this keeps entries with an empty id or an amount of zero or less.
// It serves the options of a running event; loading filters those lists all the same.
std::vector<OfflineRewardEntrySaveData> CopyEntries(
    const std::vector<OfflineRewardEntryState>& entries) {
    std::vector<OfflineRewardEntrySaveData> out;
    out.reserve(entries.size());
    for (const auto& e : entries) {
        out.push_back({e.resourceId, e.amount});
    }
    return out;
}

}  // namespace

// Drops entries that would grant nothing: an amount of -5 is raised to 0 and then skipped like a
// saved 0, as is an entry without a resource id. The result can therefore be empty even if the
// input was not.
std::vector<OfflineRewardEntryState> SaveRepository::ToOfflineRewardEntries(
    const std::vector<OfflineRewardEntrySaveData>& entries) {
    std::vector<OfflineRewardEntryState> out;
    for (const auto& entry : entries) {
        const int32_t amount = std::max(0, entry.amount);
        if (entry.resourceId.empty() || amount == 0) {
            continue;
        }
        out.push_back({entry.resourceId, amount});
    }
    return out;
}

// Applies the same filter on the way out, so the lists written through here hold only named
// resources with positive amounts.
std::vector<OfflineRewardEntrySaveData> SaveRepository::ToOfflineRewardSaveData(
    const std::vector<OfflineRewardEntryState>& entries) {
    std::vector<OfflineRewardEntrySaveData> out;
    for (const auto& entry : entries) {
        if (entry.resourceId.empty() || entry.amount <= 0) {
            continue;
        }
        out.push_back({entry.resourceId, entry.amount});
    }
    return out;
}

void SaveRepository::TrimLogs(std::vector<std::string>& logs) {
    if (logs.empty()) {
        return;
    }
    // Blank lines go first so that they do not take up places in the count. What is then cut is
    // the front of the list: with a limit of 3, five lines a to e leave c, d, e.
    logs.erase(std::remove_if(logs.begin(), logs.end(), IsBlank), logs.end());
    if (logs.size() > MaxLogCount) {
        logs.erase(logs.begin(), logs.end() - static_cast<std::ptrdiff_t>(MaxLogCount));
    }
}

// Leaves the state untouched and stamps the record with the current time, which loading needs for
// the offline reward and for noticing a clock that was set back. A new state field has to be added
// both here and in ToGameState to survive a save.
SaveData SaveRepository::FromGameState(const GameState& s, const platform::IClock& clock) {
    SaveData d;
    d.version = SaveVersion;
    d.savedAtTicks = clock.UtcNowTicks();
    d.hp = s.hp;
    d.maxHp = s.maxHp;
    d.baseLevel = s.baseLevel;
    d.baseExp = s.baseExp;
    d.survivalDays = s.survivalDays;
    d.population = s.population;
    d.dayTimer = s.dayTimer;
    d.eventTimer = s.eventTimer;
    d.selectedFunctionId = s.selectedFunctionId;
    d.dead = s.dead;
    d.introSeen = s.introSeen;
    d.guideStep = s.guideStep;
    d.logs = s.logs;
    d.resources = ToIntEntries(s.resources);
    d.functionLevels = ToIntEntries(s.functionLevels);
    d.functionExp = ToIntEntries(s.functionExp);
    d.buildings = ToBoolEntries(s.buildings);
    d.activeJobs.reserve(s.activeJobs.size());
    // The map key is not written; loading hands the list to BuildActiveJobDictionary, which makes
    // the map again.
    for (const auto& [key, job] : s.activeJobs) {
        d.activeJobs.push_back({job.functionId, job.jobId, job.elapsedSeconds, job.autoStarted});
    }
    d.achievements = ToBoolEntries(s.achievements);
    d.privileges = ToBoolEntries(s.privileges);
    d.counters = ToIntEntries(s.counters);

    const auto& run = s.exploration;
    d.exploration.active = run.active;
    d.exploration.dungeonId = run.dungeonId;
    d.exploration.dungeonName = run.dungeonName;
    d.exploration.currentFloor = run.currentFloor;
    d.exploration.maxFloors = run.maxFloors;
    d.exploration.lastSummary = run.lastSummary;
    d.exploration.collectedRewards = ToOfflineRewardSaveData(run.collectedRewards);
    d.exploration.usedEventIds = run.usedEventIds;
    for (const auto& room : run.rooms) {
        // The values are matched by position, so their order must follow the fields of the saved
        // room. Swapping two of the same type would still compile and store each under the other's
        // name.
        d.exploration.rooms.push_back({room.roomType, room.roomId, room.title, room.description,
                                       room.resourceId, room.resourceAmount, room.hpDelta,
                                       ToOfflineRewardSaveData(room.rewards)});
    }

    // With no event running, the saved event keeps its default values. There is no flag for this:
    // loading decides from the blank texts and the empty option list.
    if (s.currentEvent) {
        const auto& event = *s.currentEvent;
        d.currentEvent.eventId = event.eventId;
        d.currentEvent.title = event.title;
        d.currentEvent.description = event.description;
        d.currentEvent.source = event.source;
        d.currentEvent.advanceExplorationAfterResolve = event.advanceExplorationAfterResolve;
        for (const auto& option : event.options) {
            d.currentEvent.options.push_back({option.label, option.description, option.icon,
                                              option.resourceId, option.resourceAmount,
                                              option.hpDelta, CopyEntries(option.rewards),
                                              CopyEntries(option.penalties)});
        }
    }

    const auto& pirate = s.pirateResult;
    // Filled by position as well, in the order the fields are declared in the saved struct.
    d.pirateResult = {pirate.pending,
                      pirate.wave,
                      pirate.defense,
                      pirate.pirateStrength,
                      pirate.victory,
                      pirate.hpLoss,
                      pirate.expGain,
                      pirate.defenseValueBefore,
                      ToOfflineRewardSaveData(pirate.rewards),
                      ToOfflineRewardSaveData(pirate.losses)};

    d.offlineReward.pending = s.offlineReward.pending;
    d.offlineReward.elapsedSeconds = s.offlineReward.elapsedSeconds;
    d.offlineReward.rewards = ToOfflineRewardSaveData(s.offlineReward.rewards);

    d.defenseValue = s.defenseValue;
    d.pirateNextDay = s.pirateNextDay;
    d.pirateWave = s.pirateWave;
    d.questIndex = s.questIndex;
    d.autoWorkUntilDay = s.autoWorkUntilDay;
    d.doubleLootUntilDay = s.doubleLootUntilDay;
    d.doubleExpUntilDay = s.doubleExpUntilDay;
    d.autoWorkBuffUntilUnixSeconds = s.autoWorkBuffUntilUnixSeconds;
    d.outputBuffUntilUnixSeconds = s.outputBuffUntilUnixSeconds;
    d.expBuffUntilUnixSeconds = s.expBuffUntilUnixSeconds;
    d.outputBuffAdCount = s.outputBuffAdCount;
    d.expBuffAdCount = s.expBuffAdCount;
    return d;
}

// `config` decides which keys are known and what is filled in, but a saved id that the content
// lacks is not thrown out for that alone: below the cap it stays in the state.
GameState SaveRepository::ToGameState(const ConfigRepository& config, const SaveData& d,
                                      const platform::IClock& clock) {
    const std::string firstFunctionId =
        config.Functions().empty() ? std::string() : config.Functions().front().id;
    // Members not assigned below keep their new-game value. The maps are replaced as a whole,
    // though, which is why missing resources and functions have to be added again near the end.
    GameState s = CreateNewGameState(config);
    std::unordered_set<std::string> knownResources;
    for (const auto& r : config.Resources()) {
        knownResources.insert(r.id);
    }
    // "planting" counts as known even when the content does not list it, so the cap never drops
    // it.
    std::unordered_set<std::string> knownFunctions{"planting"};
    for (const auto& f : config.Functions()) {
        knownFunctions.insert(f.id);
    }
    // One set serves buildings, achievements and privileges. It only decides which entries escape
    // the cap, not whether an id belongs in a particular list.
    std::unordered_set<std::string> knownIds;
    for (const auto& b : config.Buildings()) {
        knownIds.insert(b.id);
    }
    for (const auto& a : config.Achievements()) {
        knownIds.insert(a.id);
    }
    for (const auto& p : config.Privileges()) {
        knownIds.insert(p.id);
    }
    const auto isResource = [&](const std::string& k) { return knownResources.contains(k); };
    const auto isFunction = [&](const std::string& k) { return knownFunctions.contains(k); };
    const auto isKnownId = [&](const std::string& k) { return knownIds.contains(k); };
    // Accepts no key, so counters are held to the plain cap in file order.
    const auto none = [](const std::string&) { return false; };

    s.hp = d.hp;
    s.maxHp = d.maxHp;
    s.baseLevel = d.baseLevel;
    s.baseExp = d.baseExp;
    s.survivalDays = d.survivalDays;
    s.population = d.population;
    s.dayTimer = d.dayTimer;
    s.eventTimer = d.eventTimer;

    s.selectedFunctionId = NormalizeFunctionId(d.selectedFunctionId);
    s.dead = d.dead;
    s.introSeen = d.introSeen;
    s.guideStep = std::max(0, d.guideStep);

    // The log is settled before the jobs are rebuilt, because BuildActiveJobDictionary is given a
    // pointer to it; clearing it later would lose anything added there.
    s.logs.clear();
    for (const auto& line : d.logs) {
        if (!IsBlank(line)) {
            s.logs.push_back(line);
        }
    }
    TrimLogs(s.logs);

    s.resources = ToUniqueMap<int32_t>(CappedEntries(d.resources, isResource), "resources");
    s.functionLevels =
        ToNormalizedFunctionIntDictionary(CappedEntries(d.functionLevels, isFunction));
    s.functionExp = ToNormalizedFunctionIntDictionary(CappedEntries(d.functionExp, isFunction));
    s.buildings = ToUniqueMap<bool>(CappedEntries(d.buildings, isKnownId), "buildings");

    // Receives the selected function as saved and normalized; the check that the content has this
    // function comes only further down.
    s.activeJobs = BuildActiveJobDictionary(config, d.activeJobs, &s.logs, s.selectedFunctionId);

    s.achievements = ToUniqueMap<bool>(CappedEntries(d.achievements, isKnownId), "achievements");
    s.privileges = ToUniqueMap<bool>(CappedEntries(d.privileges, isKnownId), "privileges");
    s.counters = ToUniqueMap<int32_t>(CappedEntries(d.counters, none), "counters");

    s.autoWorkUntilDay = d.autoWorkUntilDay;
    s.doubleLootUntilDay = d.doubleLootUntilDay;
    s.doubleExpUntilDay = d.doubleExpUntilDay;
    // Each buff has two saved ends, one in Unix seconds and one as a day of the game, and both are
    // passed on. The output buff pairs with the double-loot day and the exp buff with the
    // double-exp day. The days survived and the day timer must already be in the state that goes
    // along.
    s.autoWorkBuffUntilUnixSeconds = MigrateBuffUntilUnixSeconds(
        d.autoWorkBuffUntilUnixSeconds, d.autoWorkUntilDay, s, &config, clock);
    s.outputBuffUntilUnixSeconds = MigrateBuffUntilUnixSeconds(
        d.outputBuffUntilUnixSeconds, d.doubleLootUntilDay, s, &config, clock);
    s.expBuffUntilUnixSeconds = MigrateBuffUntilUnixSeconds(d.expBuffUntilUnixSeconds,
                                                            d.doubleExpUntilDay, s, &config, clock);

    // A clock set back since the save was written leaves its buffs as long as they were then.
    if (d.savedAtTicks > 0) {
        constexpr int64_t kTicksPerSecond = 10000000;
        constexpr int64_t kUnixEpochSeconds = 62135596800;  // 0001-01-01 to 1970-01-01
        // Ticks are tenths of a microsecond counted from year 1, so the saved time is brought to
        // Unix seconds first: 621355968600000000 / 10000000 - 62135596800 = 60. This has to follow
        // the three assignments above, as it works on the ends they set.
        state::HoldBuffsAgainstClockSetBack(s, d.savedAtTicks / kTicksPerSecond - kUnixEpochSeconds,
                                            clock.UnixSeconds());
    }

    // Both counts are set to the larger of the two saved ones, and never below zero: 2 and 5 load
    // as 5 and 5.
    const int32_t adCount = std::max(0, std::max(d.outputBuffAdCount, d.expBuffAdCount));
    s.outputBuffAdCount = adCount;
    s.expBuffAdCount = adCount;

    state::ExplorationRunState run;
    run.active = d.exploration.active;
    run.dungeonId = d.exploration.dungeonId;
    run.dungeonName = d.exploration.dungeonName;
    run.currentFloor = d.exploration.currentFloor;
    run.maxFloors = d.exploration.maxFloors;
    run.lastSummary = d.exploration.lastSummary;
    run.collectedRewards = ToOfflineRewardEntries(CappedFront(d.exploration.collectedRewards));
    std::unordered_set<std::string> seenEventIds;
    for (const auto& id : d.exploration.usedEventIds) {
        // Blank and repeated ids are removed before the length is tested, so only distinct ids
        // count towards the cap. The first appearance decides an id's place.
        if (!IsBlank(id) && seenEventIds.insert(id).second) {
            run.usedEventIds.push_back(id);
        }
    }
    // The newest ids are the ones that keep the next rooms from repeating.
    if (run.usedEventIds.size() > MaxSavedListEntries) {
        run.usedEventIds.erase(
            run.usedEventIds.begin(),
            run.usedEventIds.end() - static_cast<std::ptrdiff_t>(MaxSavedListEntries));
    }
    for (const auto& room : CappedFront(d.exploration.rooms)) {
        state::ExplorationRoomState r;
        r.roomType = room.roomType;
        r.roomId = room.roomId;
        r.title = room.title;
        r.description = room.description;
        r.resourceId = room.resourceId;
        r.resourceAmount = room.resourceAmount;
        r.hpDelta = room.hpDelta;
        r.rewards = ToOfflineRewardEntries(CappedFront(room.rewards));
        run.rooms.push_back(std::move(r));
    }
    s.exploration = std::move(run);

    state::ActiveEventState event;
    event.eventId = d.currentEvent.eventId;
    event.title = d.currentEvent.title;
    event.description = d.currentEvent.description;
    event.source = d.currentEvent.source;
    event.advanceExplorationAfterResolve = d.currentEvent.advanceExplorationAfterResolve;
    for (const auto& option : CappedFront(d.currentEvent.options)) {
        state::EventOptionState o;
        o.label = option.label;
        o.description = option.description;
        o.icon = option.icon;
        o.resourceId = option.resourceId;
        o.resourceAmount = option.resourceAmount;
        o.hpDelta = option.hpDelta;
        o.rewards = ToOfflineRewardEntries(CappedFront(option.rewards));
        o.penalties = ToOfflineRewardEntries(CappedFront(option.penalties));
        event.options.push_back(std::move(o));
    }
    // An id, a title, a description or at least one option is enough for an event to exist. A
    // record with only a source or the advance flag loads as no event.
    if (!IsBlank(event.eventId) || !IsBlank(event.title) || !IsBlank(event.description) ||
        !event.options.empty()) {
        s.currentEvent = std::move(event);
    } else {
        s.currentEvent.reset();
    }

    const auto& pirate = d.pirateResult;
    s.pirateResult.pending = pirate.pending;
    s.pirateResult.wave = pirate.wave;
    s.pirateResult.defense = pirate.defense;
    s.pirateResult.pirateStrength = pirate.pirateStrength;
    s.pirateResult.victory = pirate.victory;
    s.pirateResult.hpLoss = pirate.hpLoss;
    s.pirateResult.expGain = std::max(0, pirate.expGain);
    s.pirateResult.defenseValueBefore = std::max(0, pirate.defenseValueBefore);
    s.pirateResult.rewards = ToOfflineRewardEntries(CappedFront(pirate.rewards));
    s.pirateResult.losses = ToOfflineRewardEntries(CappedFront(pirate.losses));

    s.offlineReward = state::OfflineRewardState{};
    // A reward still waiting to be collected goes before a new one: it is restored as saved, and
    // the time since that save is not turned into another. If filtering leaves nothing of it, the
    // reward stays empty and not pending.
    if (d.offlineReward.pending) {
        auto rewards = ToOfflineRewardEntries(CappedFront(d.offlineReward.rewards));
        if (!rewards.empty()) {
            s.offlineReward.pending = true;
            s.offlineReward.elapsedSeconds = std::max(0, d.offlineReward.elapsedSeconds);
            s.offlineReward.rewards = std::move(rewards);
        }
    } else if (auto reward = BuildOfflineReward(config, s, d.savedAtTicks, clock)) {
        s.offlineReward = std::move(*reward);
    }

    s.defenseValue = d.defenseValue;
    s.pirateWave = d.pirateWave;
    // A next pirate day below 1 is taken as unset and becomes 20, and a quest index below 1
    // becomes 1; a saved 7 stays 7.
    s.pirateNextDay = d.pirateNextDay >= 1 ? d.pirateNextDay : 20;
    s.questIndex = d.questIndex >= 1 ? d.questIndex : 1;

    // Gives resources that the save does not mention their initial amount, such as one the content
    // gained since. A resource saved as 0 is present and stays 0.
    for (const auto& resource : config.Resources()) {
        if (!s.resources.contains(resource.id)) {
            s.resources.emplace(resource.id, resource.initialAmount);
        }
    }
    // Level and experience are tested separately, so a function with only one of them saved keeps
    // that one and gets the default for the other.
    for (const auto& function : config.Functions()) {
        if (!s.functionLevels.contains(function.id)) {
            s.functionLevels.emplace(function.id, 1);
        }
        if (!s.functionExp.contains(function.id)) {
            s.functionExp.emplace(function.id, 0);
        }
    }

    const bool selectedKnown = std::any_of(
        config.Functions().begin(), config.Functions().end(),
        [&](const data::FunctionDefinition& f) { return f.id == s.selectedFunctionId; });
    // Falls back to the first function when the saved choice is empty or not in the content;
    // without any functions the id ends up empty.
    if (s.selectedFunctionId.empty() || !selectedKnown) {
        s.selectedFunctionId = firstFunctionId;
    }

    for (const char* counter : {"salvage_jobs", "expand_jobs", "explore_runs", "food_cap_hits",
                                "pirate_victories", "pirate_defeats"}) {
        // try_emplace leaves a saved count alone and adds a zero only where the counter is
        // missing, so these six keys exist in every loaded state.
        s.counters.try_emplace(counter, 0);
    }
    return s;
}

}  // namespace kelpmoor::runtime::services

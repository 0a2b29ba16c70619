/*
 * Plain structs hold the game's save state, and a set of templates walks them for whatever visitor
 * is passed in. A walk starts at the VisitFields overload for SaveData, which hands the visitor a
 * name and a mutable reference for each member. Where that member is another record or a list of
 * records, the visitor can call VisitFields again on it to go one level deeper. Because the
 * references are mutable, one field list can serve both filling a record and writing it out.
 * Nothing here checks values or versions; a member that the visitor leaves alone keeps its
 * initializer.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The records of "save.json". They mirror the state records field for field; each record lists
// its fields once in VisitFields, in the order the file writes them. Only SaveRepository reads
// or writes them.
namespace kelpmoor::runtime::services {

// Keyed values are stored as a list of pairs, not a map, so the list keeps its order and two
// entries may carry the same key; the type itself rejects neither duplicates nor an empty key.
struct IntEntry {
    std::string key;
    int32_t value = 0;
};

struct BoolEntry {
    std::string key;
    bool value = false;
};

struct OfflineRewardEntrySaveData {
    std::string resourceId;
    int32_t amount = 0;
};

struct JobRuntimeSaveData {
    std::string functionId;
    std::string jobId;
    float elapsedSeconds = 0.0f;
    bool autoStarted = false;
};

// A room read back from the file has no icon: the icon is not saved.
struct ExplorationRoomSaveData {
    std::string roomType;
    std::string roomId;
    std::string title;
    std::string description;
    std::string resourceId;
    int32_t resourceAmount = 0;
    int32_t hpDelta = 0;
    std::vector<OfflineRewardEntrySaveData> rewards;
};

// Held by value in SaveData, so a run record exists even when active is false, and its lists are
// visited all the same.
struct ExplorationRunSaveData {
    bool active = false;
    std::string dungeonId;
    std::string dungeonName;
    int32_t currentFloor = 0;
    int32_t maxFloors = 0;
    std::string lastSummary;
    std::vector<OfflineRewardEntrySaveData> collectedRewards;
    std::vector<std::string> usedEventIds;
    std::vector<ExplorationRoomSaveData> rooms;
};

struct EventOptionSaveData {
    std::string label;
    std::string description;
    std::string icon;
    std::string resourceId;
    int32_t resourceAmount = 0;
    int32_t hpDelta = 0;
    std::vector<OfflineRewardEntrySaveData> rewards;
    std::vector<OfflineRewardEntrySaveData> penalties;
};

// Written as an empty record when there is no current event; read back as absent.
struct EventSaveData {
    std::string eventId;
    std::string title;
    std::string description;
    std::string source;
    bool advanceExplorationAfterResolve = false;
    std::vector<EventOptionSaveData> options;
};

// pending tells whether the record counts, since the struct is always present in SaveData; zeros
// and empty lists alone could also be a genuine result.
struct PirateBattleResultSaveData {
    bool pending = false;
    int32_t wave = 0;
    int32_t defense = 0;
    int32_t pirateStrength = 0;
    bool victory = false;
    int32_t hpLoss = 0;
    int32_t expGain = 0;
    int32_t defenseValueBefore = 0;
    std::vector<OfflineRewardEntrySaveData> rewards;
    std::vector<OfflineRewardEntrySaveData> losses;
};

struct OfflineRewardSaveData {
    bool pending = false;
    int32_t elapsedSeconds = 0;
    std::vector<OfflineRewardEntrySaveData> rewards;
};

// The root record. The nested records are members by value, which is why their types must be
// defined above this one.
struct SaveData {
    int32_t version = 0;
    // UTC, 100-ns ticks from 0001-01-01.
    int64_t savedAtTicks = 0;
    int32_t hp = 0;
    int32_t maxHp = 0;
    int32_t baseLevel = 0;
    int32_t baseExp = 0;
    int32_t survivalDays = 0;
    int32_t population = 0;
    float dayTimer = 0.0f;
    float eventTimer = 0.0f;
    std::string selectedFunctionId;
    bool dead = false;
    bool introSeen = false;
    int32_t guideStep = 0;
    std::vector<std::string> logs;
    // Lists of key and value pairs. An id that has no entry is simply absent, which differs from
    // an entry holding 0 or false.
    std::vector<IntEntry> resources;
    std::vector<IntEntry> functionLevels;
    std::vector<IntEntry> functionExp;
    std::vector<BoolEntry> buildings;
    std::vector<JobRuntimeSaveData> activeJobs;
    std::vector<BoolEntry> achievements;
    std::vector<BoolEntry> privileges;
    std::vector<IntEntry> counters;
    ExplorationRunSaveData exploration;
    EventSaveData currentEvent;
    PirateBattleResultSaveData pirateResult;
    OfflineRewardSaveData offlineReward;
    int32_t defenseValue = 0;
    int32_t pirateNextDay = 0;
    int32_t pirateWave = 0;
    int32_t questIndex = 0;
    // Legacy day-based buff ends, read only to migrate older files.
    int32_t autoWorkUntilDay = -1;
    // The default is -1 rather than 0, so a file without this field can be told apart from one
    // that stored day 0.
    int32_t doubleLootUntilDay = -1;
    int32_t doubleExpUntilDay = -1;
    // Whole seconds since 1970, a different scale from savedAtTicks. To compare them, take
    // 621355968000000000 from the ticks and divide by 10000000. The default 0 is 1970 itself, an
    // end long past.
    int64_t autoWorkBuffUntilUnixSeconds = 0;
    int64_t outputBuffUntilUnixSeconds = 0;
    int64_t expBuffUntilUnixSeconds = 0;
    int32_t outputBuffAdCount = 0;
    int32_t expBuffAdCount = 0;
};

// The quoted names are the contract with existing files: a C++ member can be renamed freely, but
// changing its string makes old data under that name unreachable.
template <typename V>
void VisitFields(V& v, IntEntry& r) {
    v.Field("key", r.key);
    v.Field("value", r.value);
}

template <typename V>
void VisitFields(V& v, BoolEntry& r) {
    v.Field("key", r.key);
    v.Field("value", r.value);
}

template <typename V>
void VisitFields(V& v, OfflineRewardEntrySaveData& r) {
    v.Field("resourceId", r.resourceId);
    v.Field("amount", r.amount);
}

template <typename V>
void VisitFields(V& v, JobRuntimeSaveData& r) {
    v.Field("functionId", r.functionId);
    v.Field("jobId", r.jobId);
    v.Field("elapsedSeconds", r.elapsedSeconds);
    v.Field("autoStarted", r.autoStarted);
}

// A list of records arrives as one Field call, so the visitor has to loop over the elements itself
// and, when reading, grow the vector.
template <typename V>
void VisitFields(V& v, ExplorationRoomSaveData& r) {
    v.Field("roomType", r.roomType);
    v.Field("roomId", r.roomId);
    v.Field("title", r.title);
    v.Field("description", r.description);
    v.Field("resourceId", r.resourceId);
    v.Field("resourceAmount", r.resourceAmount);
    v.Field("hpDelta", r.hpDelta);
    v.Field("rewards", r.rewards);
}

template <typename V>
void VisitFields(V& v, ExplorationRunSaveData& r) {
    v.Field("active", r.active);
    v.Field("dungeonId", r.dungeonId);
    v.Field("dungeonName", r.dungeonName);
    v.Field("currentFloor", r.currentFloor);
    v.Field("maxFloors", r.maxFloors);
    v.Field("lastSummary", r.lastSummary);
    v.Field("collectedRewards", r.collectedRewards);
    // Plain strings, unlike the lists of records around it: no VisitFields overload exists for
    // std::string, so the visitor needs a separate case for this element type.
    v.Field("usedEventIds", r.usedEventIds);
    v.Field("rooms", r.rooms);
}

template <typename V>
void VisitFields(V& v, EventOptionSaveData& r) {
    v.Field("label", r.label);
    v.Field("description", r.description);
    v.Field("icon", r.icon);
    v.Field("resourceId", r.resourceId);
    v.Field("resourceAmount", r.resourceAmount);
    v.Field("hpDelta", r.hpDelta);
    v.Field("rewards", r.rewards);
    v.Field("penalties", r.penalties);
}

template <typename V>
void VisitFields(V& v, EventSaveData& r) {
    v.Field("eventId", r.eventId);
    v.Field("title", r.title);
    v.Field("description", r.description);
    v.Field("source", r.source);
    v.Field("advanceExplorationAfterResolve", r.advanceExplorationAfterResolve);
    v.Field("options", r.options);
}

template <typename V>
void VisitFields(V& v, PirateBattleResultSaveData& r) {
    v.Field("pending", r.pending);
    v.Field("wave", r.wave);
    v.Field("defense", r.defense);
    v.Field("pirateStrength", r.pirateStrength);
    v.Field("victory", r.victory);
    v.Field("hpLoss", r.hpLoss);
    v.Field("expGain", r.expGain);
    v.Field("defenseValueBefore", r.defenseValueBefore);
    v.Field("rewards", r.rewards);
    v.Field("losses", r.losses);
}

template <typename V>
void VisitFields(V& v, OfflineRewardSaveData& r) {
    v.Field("pending", r.pending);
    v.Field("elapsedSeconds", r.elapsedSeconds);
    v.Field("rewards", r.rewards);
}

// A new member needs a line here as well as in the struct. Without it the code still compiles, but
// the value is neither saved nor restored and stays at its default.
template <typename V>
void VisitFields(V& v, SaveData& r) {
    v.Field("version", r.version);
    // Must be carried as a 64-bit integer. Present-day values are near 6.4e17, where neighbouring
    // doubles lie 128 ticks apart, so a trip through double would round it; an int32_t would
    // overflow after about 214 seconds of ticks.
    v.Field("savedAtTicks", r.savedAtTicks);
    v.Field("hp", r.hp);
    v.Field("maxHp", r.maxHp);
    v.Field("baseLevel", r.baseLevel);
    v.Field("baseExp", r.baseExp);
    v.Field("survivalDays", r.survivalDays);
    v.Field("population", r.population);
    v.Field("dayTimer", r.dayTimer);
    v.Field("eventTimer", r.eventTimer);
    v.Field("selectedFunctionId", r.selectedFunctionId);
    v.Field("dead", r.dead);
    v.Field("introSeen", r.introSeen);
    v.Field("guideStep", r.guideStep);
    v.Field("logs", r.logs);
    v.Field("resources", r.resources);
    v.Field("functionLevels", r.functionLevels);
    v.Field("functionExp", r.functionExp);
    v.Field("buildings", r.buildings);
    v.Field("activeJobs", r.activeJobs);
    v.Field("achievements", r.achievements);
    v.Field("privileges", r.privileges);
    v.Field("counters", r.counters);
    v.Field("exploration", r.exploration);
    v.Field("currentEvent", r.currentEvent);
    v.Field("pirateResult", r.pirateResult);
    v.Field("offlineReward", r.offlineReward);
    v.Field("defenseValue", r.defenseValue);
    v.Field("pirateNextDay", r.pirateNextDay);
    v.Field("pirateWave", r.pirateWave);
    v.Field("questIndex", r.questIndex);
    // Visited without any test of version, so these three day fields reach every visitor together
    // with the Unix-second ends below.
    v.Field("autoWorkUntilDay", r.autoWorkUntilDay);
    v.Field("doubleLootUntilDay", r.doubleLootUntilDay);
    v.Field("doubleExpUntilDay", r.doubleExpUntilDay);
    v.Field("autoWorkBuffUntilUnixSeconds", r.autoWorkBuffUntilUnixSeconds);
    v.Field("outputBuffUntilUnixSeconds", r.outputBuffUntilUnixSeconds);
    v.Field("expBuffUntilUnixSeconds", r.expBuffUntilUnixSeconds);
    v.Field("outputBuffAdCount", r.outputBuffAdCount);
    v.Field("expBuffAdCount", r.expBuffAdCount);
}

}  // namespace kelpmoor::runtime::services

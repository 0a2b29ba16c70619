#pragma once

#include <tsl/ordered_map.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelpmoor::runtime::state {

// Every map of the state enumerates in insertion order (the save file lists entries that way).
template <typename Value>
using OrderedMap = tsl::ordered_map<std::string, Value>;

struct JobRuntimeState {
    std::string functionId;
    std::string jobId;
    float elapsedSeconds = 0.0f;
    bool autoStarted = false;
};

// The state's one (resource, amount) record: rewards, penalties, losses and collected lists.
struct OfflineRewardEntryState {
    std::string resourceId;
    int32_t amount = 0;

    friend bool operator==(const OfflineRewardEntryState&,
                           const OfflineRewardEntryState&) = default;
};

struct OfflineRewardState {
    bool pending = false;
    int32_t elapsedSeconds = 0;
    std::vector<OfflineRewardEntryState> rewards;
};

struct EventOptionState {
    std::string label;
    std::string description;
    std::string icon;
    std::string resourceId;
    int32_t resourceAmount = 0;
    int32_t hpDelta = 0;
    std::vector<OfflineRewardEntryState> rewards;
    std::vector<OfflineRewardEntryState> penalties;
};

struct ActiveEventState {
    std::string eventId;
    std::string title;
    std::string description;
    std::string source;  // "global" or "exploration"
    bool advanceExplorationAfterResolve = false;
    std::vector<EventOptionState> options;
    // Which pending event this is, so a view can tell a new event from the one it drew (two
    // events in a row may share id and texts). The runtime gives every event it raises or loads
    // a serial no earlier event of the process had; 0 until then. Not saved: after a restart the
    // views are new too.
    uint64_t serial = 0;
};

// The next event serial of this process: 1, 2, 3, ...; safe on any thread.
uint64_t NextEventSerial();

struct ExplorationRoomState {
    std::string roomType;
    std::string roomId;
    std::string title;
    std::string icon;
    std::string description;
    std::string resourceId;
    int32_t resourceAmount = 0;
    int32_t hpDelta = 0;
    std::vector<OfflineRewardEntryState> rewards;
};

struct ExplorationRunState {
    bool active = false;
    std::string dungeonId;
    std::string dungeonName;
    int32_t currentFloor = 0;
    int32_t maxFloors = 0;
    std::vector<ExplorationRoomState> rooms;
    std::vector<OfflineRewardEntryState> collectedRewards;
    std::vector<std::string> usedEventIds;
    std::string lastSummary;
};

struct PirateBattleResultState {
    bool pending = false;
    int32_t wave = 0;
    int32_t defense = 0;
    int32_t pirateStrength = 0;
    bool victory = false;
    int32_t hpLoss = 0;
    int32_t expGain = 0;
    int32_t defenseValueBefore = 0;
    std::vector<OfflineRewardEntryState> rewards;
    std::vector<OfflineRewardEntryState> losses;
};

// The one mutable record of a game in progress: what the save file keeps and what the
// simulation reads and changes in place.
struct GameState {
    OrderedMap<int32_t> resources;
    OrderedMap<int32_t> functionLevels;
    OrderedMap<int32_t> functionExp;
    OrderedMap<bool> buildings;
    OrderedMap<JobRuntimeState> activeJobs;
    OrderedMap<bool> achievements;
    OrderedMap<bool> privileges;
    OrderedMap<int32_t> counters;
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
    ExplorationRunState exploration;
    std::optional<ActiveEventState> currentEvent;
    PirateBattleResultState pirateResult;
    OfflineRewardState offlineReward;
    int32_t defenseValue = 0;
    int32_t pirateNextDay = 0;
    int32_t pirateWave = 0;
    int32_t questIndex = 0;
    int32_t autoWorkUntilDay = -1;
    int32_t doubleLootUntilDay = -1;
    int32_t doubleExpUntilDay = -1;
    int64_t autoWorkBuffUntilUnixSeconds = 0;
    int64_t outputBuffUntilUnixSeconds = 0;
    int64_t expBuffUntilUnixSeconds = 0;
    int32_t outputBuffAdCount = 0;
    int32_t expBuffAdCount = 0;
    bool introSeen = false;
    int32_t guideStep = 0;
    std::vector<std::string> logs;

    // A new game: full HP, level 1, day 1, every listed resource at 0 and function at level 1.
    static GameState CreateDefault(int32_t defaultHp, const std::vector<std::string>& resourceIds,
                                   const std::vector<std::string>& functionIds,
                                   const std::string& defaultFunctionId);
};

// Buffs run on the wall clock, so a clock set back would lengthen them. When the clock reads
// `nowUnixSeconds` after it last read `lastSeenUnixSeconds` (later), the end of every buff still
// running at that last reading moves back by the difference: what was left is what is left; one
// that was over then stays over. True when an end moved. A clock that runs ahead needs nothing: the
// buffs just run out.
bool HoldBuffsAgainstClockSetBack(GameState& state, int64_t lastSeenUnixSeconds,
                                  int64_t nowUnixSeconds);

}  // namespace kelpmoor::runtime::state

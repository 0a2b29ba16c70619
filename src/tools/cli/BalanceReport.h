#pragma once

#include "kelpmoor/runtime/config/ConfigRepository.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace kelpmoor::tools {

// What one balance run saw, day by day and in total. Days are in-game survival days; a day
// of 0 in a map means "never".
struct BalanceWave {
    int32_t wave = 0;
    int32_t day = 0;
    int32_t defense = 0;
    int32_t strength = 0;
    bool won = false;
};

struct BalanceDay {
    int32_t day = 0;
    int32_t level = 0;
    // Per resource, in the order of the resource file: held and capacity at the day's end.
    std::vector<int32_t> held;
    std::vector<int32_t> capacity;
    int32_t linearQuestsDone = 0;
    // Seconds of work on each job during the day, by job index (construction included).
    std::vector<double> jobSeconds;
};

struct BalanceExploration {
    int32_t started = 0;
    int32_t completed = 0;
    int32_t fell = 0;
    int32_t forcedRetreats = 0;
    int32_t brokeOff = 0;
    int32_t retreated = 0;
    int32_t unitsStaged = 0;
    int32_t unitsGranted = 0;
};

struct BalanceSeedReport {
    uint64_t seed = 0;
    int32_t firstDay = 0;
    int32_t daysPlayed = 0;
    int32_t daysAsked = 0;
    int32_t falls = 0;
    bool stayedDown = false;
    int32_t stayedDownDay = 0;
    int32_t questsCompleted = 0;
    // With --idle-from: the day asked for, and the day the game was actually put down (0: the
    // run ended first).
    int32_t idleFromDay = 0;
    int32_t leftAloneDay = 0;
    std::map<int32_t, int32_t> dayByLevel;
    std::map<std::string, int32_t> buildingDay;
    std::map<std::string, int32_t> privilegeUnlockDay;
    std::map<std::string, int32_t> privilegeActiveDay;
    std::map<std::string, int32_t> dungeonUnlockDay;
    std::map<std::string, int32_t> dungeonClearDay;
    std::map<std::string, int32_t> achievementDay;
    std::vector<BalanceWave> waves;
    std::vector<BalanceDay> days;
    BalanceExploration exploration;
};

// The summary lines of one run (`seeds` holds one report) or the medians and ranges over
// several, then the target table, one line per row with "met" or "missed".
void PrintBalanceSummary(const runtime::services::ConfigRepository& config,
                         const std::string& policy, const std::vector<BalanceSeedReport>& seeds,
                         std::ostream& out);

}  // namespace kelpmoor::tools

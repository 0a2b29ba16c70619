#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace kelpmoor::tools {

struct BalanceOptions {
    std::string contentFolder;
    int32_t days = 30;
    uint64_t seed = 1;
    // Games played, with the seeds seed, seed + 1, ...; above 1 the daily rows are left out of
    // the printed output (the file still gets them, with a leading seed column) and the summary
    // gives medians and ranges.
    int32_t seeds = 1;
    std::string policy = "attentive";
    // Empty: no file.
    std::string csvPath;
    // 0: the policy plays to the end. Otherwise the game is left alone from this day on.
    int32_t idleFromDay = 0;
};

// Plays new games automatically at 60 frames per second of game time and prints one row per
// in-game day and a summary. Returns kExitOk; kExitFailure when the content does not load or
// the file cannot be written; kExitUsage for an unknown policy.
int RunBalance(const BalanceOptions& options, std::ostream& out);

}  // namespace kelpmoor::tools

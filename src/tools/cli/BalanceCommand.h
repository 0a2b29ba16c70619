#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace kelpmoor::tools {

struct BalanceOptions {
    std::string contentFolder;
    int32_t days = 30;
    uint64_t seed = 1;
    std::string policy = "attentive";
    // Empty: no file.
    std::string csvPath;
};

// Plays a new game automatically at 60 frames per second of game time and prints one row per
// in-game day and a summary. Returns 0, or 2 when the content does not load or the file
// cannot be written.
int RunBalance(const BalanceOptions& options, std::ostream& out);

}  // namespace kelpmoor::tools

/*
 * One row of a top list, as ILeaderboardService::FetchTop hands it over.
 */
#pragma once

#include <cstdint>
#include <string>

namespace kelpmoor::runtime::services {

struct LeaderboardEntry {
    int32_t rank = 0;
    std::string playerId;
    std::string nickname;
    int32_t score = 0;
};

}  // namespace kelpmoor::runtime::services

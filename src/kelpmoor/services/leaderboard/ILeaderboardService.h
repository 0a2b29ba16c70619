#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kelpmoor/services/leaderboard/LeaderboardEntry.h"

namespace kelpmoor::runtime::services {

// The seam for an online board: the game reports its standing after every save and the HUD asks
// for a top list.
class ILeaderboardService {
  public:
    using FetchCallback = std::function<void(const std::vector<LeaderboardEntry>&)>;

    virtual ~ILeaderboardService() = default;
    virtual void UploadSnapshot(int32_t survivalDays, int32_t baseLevel,
                                int32_t achievementCount) = 0;
    virtual void FetchTop(const std::string& metricKey, int32_t limit,
                          FetchCallback onCompleted) = 0;
};

}  // namespace kelpmoor::runtime::services

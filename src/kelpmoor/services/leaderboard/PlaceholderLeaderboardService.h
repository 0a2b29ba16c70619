#pragma once

#include <optional>

#include "kelpmoor/runtime/state/GameState.h"
#include "kelpmoor/services/leaderboard/ILeaderboardService.h"

namespace kelpmoor::runtime::services {

struct LeaderboardSnapshot {
    int32_t survivalDays = 0;
    int32_t baseLevel = 0;
    int32_t achievementCount = 0;
};

// No online board is connected: uploads go nowhere and every list is empty.
class PlaceholderLeaderboardService final : public ILeaderboardService {
  public:
    void UploadSnapshot(int32_t survivalDays, int32_t baseLevel, int32_t achievementCount) override;
    // Answers at once with an empty list.
    void FetchTop(const std::string& metricKey, int32_t limit, FetchCallback onCompleted) override;

    // The last upload, kept only so that callers can be checked.
    const std::optional<LeaderboardSnapshot>& LastSnapshot() const { return lastSnapshot_; }

  private:
    std::optional<LeaderboardSnapshot> lastSnapshot_;
};

// The snapshot the game uploads after a save: survival days, base level and the number of
// achievements whose unlocked flag is set.
LeaderboardSnapshot MakeLeaderboardSnapshot(const state::GameState& state);
void UploadLeaderboardSnapshot(ILeaderboardService& service, const state::GameState& state);

}  // namespace kelpmoor::runtime::services

/*
 * Keeps the latest uploaded snapshot in memory, answers list requests with no rows, and reduces a
 * game state to the three numbers that any ILeaderboardService accepts.
 */
#include "kelpmoor/services/leaderboard/PlaceholderLeaderboardService.h"

namespace kelpmoor::runtime::services {

void PlaceholderLeaderboardService::UploadSnapshot(int32_t survivalDays, int32_t baseLevel,
                                                   int32_t achievementCount) {
    lastSnapshot_ = LeaderboardSnapshot{survivalDays, baseLevel, achievementCount};
}

void PlaceholderLeaderboardService::FetchTop(const std::string&, int32_t,
                                             FetchCallback onCompleted) {
    if (onCompleted) {
        onCompleted({});
    }
}

LeaderboardSnapshot MakeLeaderboardSnapshot(const state::GameState& state) {
    int32_t unlocked = 0;
    // Entries can be present with a false flag, so the map's size would overcount: three entries
    // with two flags set give 2.
    for (const auto& [id, isUnlocked] : state.achievements) {
        if (isUnlocked) {
            ++unlocked;
        }
    }
    return LeaderboardSnapshot{state.survivalDays, state.baseLevel, unlocked};
}

void UploadLeaderboardSnapshot(ILeaderboardService& service, const state::GameState& state) {
    const LeaderboardSnapshot s = MakeLeaderboardSnapshot(state);
    service.UploadSnapshot(s.survivalDays, s.baseLevel, s.achievementCount);
}

}  // namespace kelpmoor::runtime::services

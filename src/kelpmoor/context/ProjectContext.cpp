/*
 * Keeps one process-wide state that the static accessors read and the methods here fill, partly
 * empty or clear. There is no lock around it, so callers on several threads need their own
 * ordering. Filling and resetting the game half leave the platform alone.
 */
#include "kelpmoor/context/ProjectContext.h"

#include <utility>

namespace kelpmoor::core {

ProjectContext::State& ProjectContext::Data() {
    static State state;
    return state;
}

void ProjectContext::Initialize(ConfigPtr configRepository, StatePtr gameState,
                                SavePtr saveRepository, AdServicePtr rewardedAdService,
                                LeaderboardPtr leaderboardService, bool isNewGameSession) {
    State& s = Data();
    s.config = std::move(configRepository);
    s.currentGameState = std::move(gameState);
    s.save = std::move(saveRepository);
    s.rewardedAdService = std::move(rewardedAdService);
    s.leaderboardService = std::move(leaderboardService);
    s.isNewGameSession = isNewGameSession;
}

// The services arrive by value, so a caller may pass the context's own pointers: the copies are
// taken before anything here changes.
void ProjectContext::ResetForNewGameSession(AdServicePtr rewardedAdService,
                                            LeaderboardPtr leaderboardService) {
    State& s = Data();
    s.config.reset();
    s.currentGameState.reset();
    s.save.reset();
    s.rewardedAdService = std::move(rewardedAdService);
    s.leaderboardService = std::move(leaderboardService);
    s.isNewGameSession = true;
}

void ProjectContext::SetPlatform(PlatformServices platform) {
    Data().platform = std::move(platform);
}

void ProjectContext::Clear() {
    State& s = Data();
    // Services first: they may hold SDKs whose worker threads post into the platform's
    // dispatcher and preferences.
    s.rewardedAdService.reset();
    s.leaderboardService.reset();
    s.currentGameState.reset();
    s.save.reset();
    s.config.reset();
    s.isNewGameSession = false;
    // Comes last, so the clock and preferences held here are still present while the services
    // above are released.
    s.platform = PlatformServices{};
}

}  // namespace kelpmoor::core

#pragma once

#include <memory>

#include "kelpmoor/context/PlatformServices.h"
#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/save/SaveRepository.h"
#include "kelpmoor/runtime/state/GameState.h"

namespace kelpmoor::core {

// The process-wide holder of the loaded configuration, the save service, the two platform
// services and the game being played. Filled by the start-up sequence (or by the game controller
// when the main scene is entered directly) and read by everything after it. The runtime never
// reads it.
//
// Members are shared pointers so that a runtime built over the current state keeps that state
// alive even after a replay has emptied the context.
class ProjectContext {
  public:
    using ConfigPtr = std::shared_ptr<const runtime::services::ConfigRepository>;
    using SavePtr = std::shared_ptr<runtime::services::SaveRepository>;
    using AdServicePtr = std::shared_ptr<runtime::services::IRewardedAdService>;
    using LeaderboardPtr = std::shared_ptr<runtime::services::ILeaderboardService>;
    using StatePtr = std::shared_ptr<runtime::state::GameState>;

    static const ConfigPtr& ConfigRepository() { return Data().config; }
    static const SavePtr& SaveRepository() { return Data().save; }
    static const AdServicePtr& RewardedAdService() { return Data().rewardedAdService; }
    static const LeaderboardPtr& LeaderboardService() { return Data().leaderboardService; }
    static const StatePtr& CurrentGameState() { return Data().currentGameState; }
    static bool IsNewGameSession() { return Data().isNewGameSession; }

    static void Initialize(ConfigPtr configRepository, StatePtr gameState, SavePtr saveRepository,
                           AdServicePtr rewardedAdService, LeaderboardPtr leaderboardService,
                           bool isNewGameSession);
    // Empties the game half of the context before a replay; the running services are handed
    // back in so that they survive.
    static void ResetForNewGameSession(AdServicePtr rewardedAdService,
                                       LeaderboardPtr leaderboardService);

    // The machine's folders, clock, random source and service makers.
    static PlatformServices& Platform() { return Data().platform; }
    static void SetPlatform(PlatformServices platform);

    // Drops everything, platform included (process shutdown and tests).
    static void Clear();

  private:
    struct State {
        ConfigPtr config;
        SavePtr save;
        AdServicePtr rewardedAdService;
        LeaderboardPtr leaderboardService;
        StatePtr currentGameState;
        bool isNewGameSession = false;
        PlatformServices platform;
    };
    static State& Data();
};

}  // namespace kelpmoor::core

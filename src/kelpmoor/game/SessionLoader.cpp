/*
 * Gathers the content, the save and the services in local variables and hands them to the project
 * context in the last step, so an exception on the way publishes nothing of this load. The content
 * comes first because both reading the save and making a new game need it.
 */
#include "kelpmoor/game/SessionLoader.h"

#include <memory>
#include <optional>
#include <utility>

#include "kelpmoor/context/ProjectContext.h"
#include "kelpmoor/runtime/config/NewGame.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "platform/Random.h"

namespace kelpmoor::core {

using runtime::services::ConfigRepository;
using runtime::services::SaveRepository;
using runtime::state::GameState;

void LoadAndPublishSession(platform::IClock& clock, const SessionLoadOptions& options) {
    const PlatformServices& p = ProjectContext::Platform();
    auto config = std::make_shared<ConfigRepository>(p.streamingAssetsPath);
    config->LoadAll();

    std::shared_ptr<SaveRepository> repository;
    if (options.keepRunningServices) {
        repository = ProjectContext::SaveRepository();
    }
    if (!repository) {
        // The save service keeps a reference to the clock for as long as the context holds it.
        repository = std::make_shared<SaveRepository>(p.persistentDataPath, clock, p.saveFileOps);
    }
    std::optional<GameState> loadedState;
    const bool loaded = repository->TryLoad(*config, loadedState);
    // A failed read has to be told apart before `loaded` is used: below, false simply means a new
    // game, which could later be saved over a file that is still good.
    if (repository->LastLoadStatus() == SaveRepository::LoadStatus::ReadFailed) {
        throw SaveReadFailedError(repository->GetSavePath());
    }
    auto state = std::make_shared<GameState>(
        loaded ? std::move(*loadedState) : runtime::services::CreateNewGameState(*config));

    if (options.checkRuntimeBuilds) {
        // The trial runtime works on a copy, so whatever its construction changes never reaches
        // the state that is published.
        GameState trial = *state;
        platform::SeededRandom random;
        const runtime::systems::GameplayRuntime check(*config, trial, clock, random);
    }

    ProjectContext::AdServicePtr ads;
    ProjectContext::LeaderboardPtr leaderboard;
    if (options.keepRunningServices) {
        ads = ProjectContext::RewardedAdService();
        leaderboard = ProjectContext::LeaderboardService();
    }
    // Runs for a service that was not kept or that the context did not hold; without a factory the
    // pointer stays null and is published so.
    if (!ads && p.createRewardedAdService) {
        ads = p.createRewardedAdService();
    }
    if (!leaderboard && p.createLeaderboardService) {
        leaderboard = p.createLeaderboardService();
    }
    ProjectContext::Initialize(std::move(config), std::move(state), std::move(repository),
                               std::move(ads), std::move(leaderboard), !loaded);
}

}  // namespace kelpmoor::core

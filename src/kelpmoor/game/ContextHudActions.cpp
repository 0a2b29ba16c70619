#include "kelpmoor/game/ContextHudActions.h"

#include <utility>

#include "engine/core/World.h"
#include "kelpmoor/context/ProjectContext.h"
#include "kelpmoor/runtime/save/SaveRepository.h"
#include "kelpmoor/services/ads/RewardedAdUsageLimiter.h"
#include "platform/Clock.h"
#include "platform/PreferenceStore.h"

namespace kelpmoor::core {

ContextHudActions::ContextHudActions(engine::World& world, std::function<bool()> replay)
    : world_(&world), replay_(std::move(replay)) {}

std::shared_ptr<runtime::services::SaveRepository> ContextHudActions::SaveRepositoryOrNew() {
    if (auto repository = ProjectContext::SaveRepository()) {
        return repository;
    }
    auto& platform = ProjectContext::Platform();
    if (!platform.clock) {
        platform.clock = std::make_shared<platform::SystemClock>();
    }
    return std::make_shared<runtime::services::SaveRepository>(
        platform.persistentDataPath, *platform.clock, platform.saveFileOps);
}

void ContextHudActions::Restart() {
    if (replay_ && replay_()) {
        return;
    }
    SaveRepositoryOrNew()->DeleteSave();
    ProjectContext::ResetForNewGameSession(ProjectContext::RewardedAdService(),
                                           ProjectContext::LeaderboardService());
    world_->ReloadActiveScene();
}

bool ContextHudActions::SaveNow(const runtime::state::GameState* game) {
    if (!game) {
        game = ProjectContext::CurrentGameState().get();
    }
    if (!game) {
        return true;
    }
    return SaveRepositoryOrNew()->Save(*game);
}

bool ContextHudActions::SavesFailing() {
    const auto& repository = ProjectContext::SaveRepository();
    return repository && repository->LastWriteFailed();
}

std::string ContextHudActions::TakeSaveNotice() {
    const auto& repository = ProjectContext::SaveRepository();
    return repository && repository->TakeBackupNotice() ? BackupLoadedNotice : std::string();
}

std::shared_ptr<runtime::services::IRewardedAdService> ContextHudActions::RewardedAds() {
    if (auto service = ProjectContext::RewardedAdService()) {
        return service;
    }
    const auto& create = ProjectContext::Platform().createRewardedAdService;
    return create ? create() : nullptr;
}

std::string ContextHudActions::AdBlockMessage(const std::string& fallback) {
    if (const auto& limiter = ProjectContext::Platform().adUsageLimiter) {
        return limiter->ConsumeLastBlockMessage(fallback);
    }
    return fallback;
}

runtime::services::ILeaderboardService* ContextHudActions::Leaderboard() {
    return ProjectContext::LeaderboardService().get();
}

void ContextHudActions::FlushPreferences() {
    if (const auto& preferences = ProjectContext::Platform().preferences) {
        preferences->Flush();
    }
}

void ContextHudActions::SaveAndQuit() {
    world_->NotifyQuit();
}

}  // namespace kelpmoor::core

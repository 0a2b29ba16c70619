#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kelpmoor/context/HudAppActions.h"

namespace engine {
class World;
}

namespace kelpmoor::runtime::services {
class SaveRepository;
}

namespace kelpmoor::core {

// The application's actions as the process-wide context provides them. The game controller
// hands one to the HUD with its own replay; a HUD shown without a controller (a scene loaded on
// its own, tests) restarts by deleting the save, emptying the context and reloading the scene.
class ContextHudActions final : public HudAppActions {
  public:
    // `replay` starts the game again and says whether it could (its controller may be gone);
    // `reload` likewise loads the game from the save as it is.
    explicit ContextHudActions(engine::World& world, std::function<bool()> replay = {},
                               std::function<bool()> reload = {});

    void Restart() override;
    bool SaveNow(const runtime::state::GameState* game) override;
    std::shared_ptr<runtime::services::IRewardedAdService> RewardedAds() override;
    std::string AdBlockMessage(const std::string& fallback) override;
    runtime::services::ILeaderboardService* Leaderboard() override;
    void FlushPreferences() override;
    bool SavesFailing() override;
    std::string TakeSaveNotice() override;
    std::string ExportSaveCode() override;
    bool CheckSaveCodeToImport(std::string& message) override;
    bool ImportCheckedSaveCode(std::string& message) override;
    void SaveAndQuit() override;

    static constexpr const char* BackupLoadedNotice = "存档损坏，已读取上次的备份";

    // The context's save repository, else a new one on the platform's data folder (and clock,
    // a system clock being installed when the platform has none).
    static std::shared_ptr<runtime::services::SaveRepository> SaveRepositoryOrNew();

  private:
    engine::World* world_;
    std::function<bool()> replay_;
    std::function<bool()> reload_;
    // The save text of the code last checked; what a confirmed import writes.
    std::string checkedSaveText_;
};

}  // namespace kelpmoor::core

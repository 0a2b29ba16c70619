#include "kelpmoor/game/Bootstrapper.h"

#include <exception>
#include <optional>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "kelpmoor/game/ProjectContext.h"
#include "kelpmoor/runtime/save/SaveRepository.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "kelpmoor/services/auth/TapTapAuthComplianceService.h"
#include "kelpmoor/ui/views/StartupGateView.h"
#include "platform/Log.h"

namespace kelpmoor::core {

using runtime::services::ConfigRepository;
using runtime::services::SaveRepository;
using runtime::state::GameState;
namespace platform = platform;

void Bootstrapper::VisitFields(engine::FieldVisitor& v) {
    v.Field("mainSceneName", mainSceneName);
    v.Field("enableTapTapComplianceGate", enableTapTapComplianceGate);
    v.Field("skipTapTapGateInEditor", skipTapTapGateInEditor);
}

void Bootstrapper::Awake() {
    if (started_) {
        return;
    }
    started_ = true;
    RunStartup();
}

GameState Bootstrapper::CreateNewGameState(const ConfigRepository& config) {
    std::vector<std::string> resourceIds;
    for (const auto& resource : config.Resources()) {
        resourceIds.push_back(resource.id);
    }
    std::vector<std::string> functionIds;
    for (const auto& function : config.Functions()) {
        functionIds.push_back(function.id);
    }
    const std::string defaultFunctionId =
        config.Functions().empty() ? std::string() : config.Functions().front().id;
    GameState state = GameState::CreateDefault(config.GlobalBalance().defaultHp, resourceIds,
                                               functionIds, defaultFunctionId);
    for (const auto& resource : config.Resources()) {
        state.resources[resource.id] = resource.initialAmount;
    }
    return state;
}

void Bootstrapper::RunStartup() {
    GetNode()->KeepAcrossLoads();
    startupGateView = ui::views::StartupGateView::Create(*GetWorld(), GetNode());
    ShowStatus(PreparingStatus);

    try {
        PlatformServices& p = ProjectContext::Platform();
        if (!p.clock) {
            // The save service keeps a reference to it for as long as the context holds it.
            p.clock = std::make_shared<platform::SystemClock>();
        }
        auto config = std::make_shared<ConfigRepository>(p.streamingAssetsPath);
        config->LoadAll();

        auto saveRepository = std::make_shared<SaveRepository>(p.persistentDataPath, *p.clock);
        std::optional<GameState> loadedState;
        const bool loaded = saveRepository->TryLoad(*config, loadedState);
        auto state = std::make_shared<GameState>(loaded ? std::move(*loadedState)
                                                        : CreateNewGameState(*config));
        // Some content faults (a repeated id) only show when a runtime is built. Finding them
        // here keeps the player on the gate screen instead of in a main scene that cannot run.
        {
            GameState trial = *state;
            platform::SeededRandom random;
            const runtime::systems::GameplayRuntime check(*config, trial, *p.clock, random);
        }

        ProjectContext::Initialize(
            std::move(config), std::move(state), std::move(saveRepository),
            p.createRewardedAdService ? p.createRewardedAdService() : nullptr,
            p.createLeaderboardService ? p.createLeaderboardService() : nullptr, !loaded);

        phase_ = Phase::WaitingForGate;
        engine::Ref<Bootstrapper> self(this);
        CanEnterGameAsync(
            [self](bool canEnter) {
                if (self) {
                    self->OnGateAnswered(canEnter);
                }
            },
            [self](const std::string& error) {
                if (self) {
                    self->Fail(error);
                }
            });
    } catch (const std::exception& error) {
        Fail(error.what());
    }
}

void Bootstrapper::CanEnterGameAsync(std::function<void(bool)> onResult,
                                     std::function<void(const std::string&)> onError) {
    if (!enableTapTapComplianceGate) {
        ShowStatus(EnteringStatus);
        onResult(true);
        return;
    }
    auto& create = ProjectContext::Platform().createAuthComplianceService;
    if (!create) {
        onError("[TapTap] No login and compliance service is available.");
        return;
    }
    authService_ = create();
    if (!authService_) {
        onError("[TapTap] No login and compliance service is available.");
        return;
    }
    engine::Ref<Bootstrapper> self(this);
    authService_->LoginAndCheckComplianceAsync(
        [self](const std::string& message) {
            if (self) {
                self->ShowStatus(message);
            }
        },
        [onResult = std::move(onResult),
         onError = std::move(onError)](const runtime::services::LoginGateResult& result) {
            if (result.error) {
                onError(*result.error);
            } else {
                onResult(result.canEnterGame);
            }
        });
}

void Bootstrapper::OnGateAnswered(bool canEnter) {
    if (phase_ != Phase::WaitingForGate) {
        return;
    }
    if (!canEnter) {
        phase_ = Phase::Refused;
        ShowStatus(RefusedStatus);
        platform::LogWarning(RefusedWarning);
        return;
    }
    if (!GetWorld()->LoadScene(mainSceneName)) {
        Fail("[Bootstrapper] Unknown main scene \"" + mainSceneName + "\".");
        return;
    }
    phase_ = Phase::EnteringGame;
    if (ui::views::StartupGateView* view = startupGateView.Get()) {
        view->GetNode()->Destroy();
    }
}

void Bootstrapper::Fail(const std::string& error) {
    phase_ = Phase::Failed;
    failureReason_ = error;
    ShowStatus(FailedStatus);
    platform::LogError("[Bootstrapper] Start-up failed: {}", error);
}

void Bootstrapper::ShowStatus(const std::string& message) {
    if (ui::views::StartupGateView* view = startupGateView.Get()) {
        view->SetStatus(message);
    }
}

}  // namespace kelpmoor::core

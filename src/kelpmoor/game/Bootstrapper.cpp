#include "kelpmoor/game/Bootstrapper.h"

#include "engine/resources/Resources.h"

#include <exception>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "kelpmoor/context/ProjectContext.h"
#include "kelpmoor/game/SessionLoader.h"
#include "kelpmoor/services/auth/TapTapAuthComplianceService.h"
#include "kelpmoor/ui/presenters/CardsArea.h"
#include "kelpmoor/ui/presenters/MainHudTables.h"
#include "kelpmoor/ui/presenters/SeaSceneStatePresenter.h"
#include "kelpmoor/ui/views/StartupGateView.h"
#include "platform/Log.h"

namespace kelpmoor::core {

namespace platform = platform;

void Bootstrapper::VisitFields(engine::FieldVisitor& v) {
    v.Field("mainSceneName", mainSceneName);
    v.Field("enableTapTapComplianceGate", enableTapTapComplianceGate);
    v.Field("skipTapTapGateInEditor", skipTapTapGateInEditor);
}

void Bootstrapper::Awake() {
    // A second Awake must not load the session or open the gate again; the flag is set before
    // RunStartup so that this holds even while it runs.
    if (started_) {
        return;
    }
    started_ = true;
    RunStartup();
}

void Bootstrapper::RunStartup() {
    GetNode()->KeepAcrossLoads();
    startupGateView = ui::views::StartupGateView::Create(*GetWorld(), GetNode());
    ShowStatus(PreparingStatus);
    LoadAndAskGate();
}

void Bootstrapper::LoadAndAskGate() {
    try {
        PlatformServices& p = ProjectContext::Platform();
        if (!p.clock) {
            p.clock = std::make_shared<platform::SystemClock>();
        }
        // Some content faults (a repeated id) only show when a runtime is built. Finding them
        // here keeps the player on the gate screen instead of in a main scene that cannot run.
        LoadAndPublishSession(*p.clock, {.keepRunningServices = false, .checkRuntimeBuilds = true});
        // The card list the HUD opens on shows the pictures of the saved function's jobs:
        // decoded on other cores while the gate waits, not on the first main-scene frame.
        const auto& config = ProjectContext::ConfigRepository();
        const auto& state = ProjectContext::CurrentGameState();
        if (config && state) {
            const std::string function =
                runtime::systems::GameplayRuntime::NormalizeFunctionId(state->selectedFunctionId);
            std::vector<std::string> pictures =
                ui::presenters::CardsArea::JobCardPicturesFor(*config, function);
            // Of the scene's large pictures (decoded later) only those the save opens on.
            for (std::string& path : ui::presenters::SeaSceneStatePresenter::PicturesShownFor(
                     state->baseLevel, function)) {
                pictures.push_back(std::move(path));
            }
            // Needed by the main scene's first frame, unlike much asked for ahead before.
            engine::Resources::PrefetchPictures(pictures, true);
            // A game past its intro never shows the intro's panel or its picture again.
            if (!state->introSeen) {
                engine::Resources::PrefetchPictures(
                    {ui::presenters::MainHudTables::IntroStoryPanelPath});
            }
        }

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
    } catch (const SaveReadFailedError& error) {
        // The save is still there and may read at the next try: no new game in its place.
        phase_ = Phase::SaveReadFailed;
        failureReason_ = error.what();
        ShowStatus(SaveReadFailedStatus);
        platform::LogError("[Bootstrapper] {}", error.what());
        if (ui::views::StartupGateView* view = startupGateView.Get()) {
            engine::Ref<Bootstrapper> self(this);
            view->ShowRetry([self] {
                if (self) {
                    self->RetrySaveRead();
                }
            });
        }
    } catch (const std::exception& error) {
        Fail(error.what());
    }
}

void Bootstrapper::RetrySaveRead() {
    if (phase_ != Phase::SaveReadFailed) {
        return;
    }
    phase_ = Phase::NotStarted;
    failureReason_.clear();
    ShowStatus(PreparingStatus);
    LoadAndAskGate();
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
    // Held in a member so that the service outlives this function while the login is in progress.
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
            // An error takes precedence: canEnterGame is not looked at when one is set.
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
    phase_ = Phase::EnteringGame;
    if (pictureWait == PictureWait::Block) {
        engine::Resources::WaitForDecodingAhead(MaxPictureHoldSeconds);
    } else if (pictureWait == PictureWait::HoldGate && PicturesPending()) {
        holding_ = true;
        holdStart_ = std::chrono::steady_clock::now();
        ShowStatus(EnteringStatus);
        return;
    }
    EnterGame();
}

void Bootstrapper::Update() {
    if (!holding_) {
        return;
    }
    const double held =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - holdStart_).count();
    if (!PicturesPending() || held >= MaxPictureHoldSeconds) {
        holding_ = false;
        EnterGame();
    }
}

bool Bootstrapper::PicturesPending() const {
    return picturesPending ? picturesPending() : engine::Resources::DecodingAhead();
}

void Bootstrapper::EnterGame() {
    if (!GetWorld()->LoadScene(mainSceneName)) {
        Fail("[Bootstrapper] Unknown main scene \"" + mainSceneName + "\".");
        return;
    }
    // A game still to see its intro shows the gate's picture again: kept, not decoded twice.
    // Past the intro, it goes with the gate.
    const auto& state = ProjectContext::CurrentGameState();
    if (state && !state->introSeen) {
        engine::Resources::PrefetchPictures({ui::views::StartupGateView::BackgroundResourcePath});
    }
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
    // The view may be gone by now, in which case the message is dropped.
    if (ui::views::StartupGateView* view = startupGateView.Get()) {
        view->SetStatus(message);
    }
}

}  // namespace kelpmoor::core

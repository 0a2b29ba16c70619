#include "kelpmoor/game/GameController.h"

#include <exception>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "kelpmoor/context/ProjectContext.h"
#include "kelpmoor/game/ContextHudActions.h"
#include "kelpmoor/game/SessionLoader.h"
#include "kelpmoor/services/leaderboard/ILeaderboardService.h"
#include "platform/Log.h"

namespace kelpmoor::core {

using runtime::services::SaveRepository;
using runtime::state::GameState;
using runtime::systems::GameplayRuntime;
namespace platform = platform;

void GameController::VisitFields(engine::FieldVisitor& v) {
    v.Field("logStateOnStart", logStateOnStart);
    v.Field("autosaveIntervalSeconds", autosaveIntervalSeconds);
}

platform::IClock& GameController::Clock() {
    if (!clock_) {
        // Taken by reference so that the assignment below lands in the context and later callers
        // there get the same clock.
        auto& shared = ProjectContext::Platform().clock;
        if (!shared) {
            // Kept by the context: the save services made here refer to it and may outlive
            // this controller.
            shared = std::make_shared<platform::SystemClock>();
        }
        clock_ = shared;
    }
    return *clock_;
}

// Unlike the clock, a fallback source made here stays with this controller and is not written back
// to the context.
platform::IRandomSource& GameController::Random() {
    if (!random_) {
        random_ = ProjectContext::Platform().random;
        if (!random_) {
            random_ = std::make_shared<platform::SeededRandom>();
        }
    }
    return *random_;
}

// An exception stops here and leaves the controller without a runtime; Start and then each Update
// try again.
void GameController::Awake() {
    GetWorld()->SetRunInBackground(true);
    try {
        EnsureGameplayRuntime();
    } catch (const std::exception& error) {
        ReportFrameError(error.what());
    }
}

void GameController::Start() {
    try {
        EnsureGameplayRuntime();
        if (gameplay_) {
            CompleteStart();
        }
    } catch (const std::exception& error) {
        ReportFrameError(error.what());
    }
}

// The steps of Start that need a runtime. When the content could not be loaded at Start they
// run on the first frame that has a runtime, so that a controller that recovers still saves.
void GameController::CompleteStart() {
    startCompleted_ = true;
    if (!saveRepository_) {
        saveRepository_ = ProjectContext::SaveRepository();
    }
    if (!saveRepository_) {
        const PlatformServices& p = ProjectContext::Platform();
        saveRepository_ =
            std::make_shared<SaveRepository>(p.persistentDataPath, Clock(), p.saveFileOps);
    }
    TryBindHudPresenter();
    TryBindScenePresenter();
    // A new game has no file yet: its first check writes one, even while the intro holds it.
    if (const auto& state = ProjectContext::CurrentGameState();
        state && !ProjectContext::IsNewGameSession()) {
        lastSaveSignature_ = saveRepository_->BuildContentSignature(*state);
    }
    if (logStateOnStart) {
        platform::LogDebug(BuildStartupSummary());
    }
    TryBindAudioVfxService();
}

void GameController::Update() {
    const float deltaTime = GetWorld()->GetTime().deltaTime;
    try {
        EnsureGameplayRuntime();
    } catch (const std::exception& error) {
        ReportFrameError(error.what());
        return;
    }
    if (!gameplay_) {
        return;
    }
    // Cleared only on a frame that has a runtime, so an error that comes back after a recovery is
    // logged again.
    lastFrameError_.clear();
    if (!startCompleted_) {
        CompleteStart();
    }
    // Also true once a bound component has been destroyed, so a replaced HUD is picked up on the
    // next frame.
    if (!hudPresenter_) {
        TryBindHudPresenter();
    }
    if (!scenePresenter_) {
        TryBindScenePresenter();
    }
    IHudPresenter* hud = hudPresenter_.Get();
    // The simulation stands still while the intro story is visible, but autosave and both
    // refreshes go on. Without a HUD the game ticks normally.
    if (!(hud && hud->IsIntroStoryVisible())) {
        gameplay_->Tick(deltaTime);
    }
    TickAutosave(deltaTime);
    if (IScenePresenter* scene = scenePresenter_.Get()) {
        scene->Refresh();
    }
    // Fetched again rather than reusing hud, because the component may have been destroyed since;
    // Get then returns null.
    if (IHudPresenter* bound = hudPresenter_.Get()) {
        bound->Refresh();
    }
    if (!droppedPrefetched_) {
        // The main scene is built and the HUD has shown its first state: what start-up decoded
        // ahead and nothing asked for is let go.
        droppedPrefetched_ = true;
        engine::Resources::DropPrefetched();
    }
}

// A broken content file would otherwise log the same error every frame.
void GameController::ReportFrameError(const std::string& error) {
    // Only a repeat of the latest message is dropped: errors A, A, B, A give three log lines.
    if (error == lastFrameError_) {
        return;
    }
    lastFrameError_ = error;
    platform::LogError("[GameController] {}", error);
}

void GameController::EnsureRuntimeContext() {
    if (ProjectContext::CurrentGameState() && ProjectContext::ConfigRepository()) {
        // A new game may not have been written to disk yet, so a missing save file means nothing
        // for it and the check below is skipped.
        if (ProjectContext::IsNewGameSession()) {
            return;
        }
        const auto& repository =
            ProjectContext::SaveRepository() ? ProjectContext::SaveRepository() : saveRepository_;
        // With an error code, exists returns false on failure instead of throwing.
        std::error_code ec;
        if (repository && std::filesystem::exists(repository->GetSavePath(), ec)) {
            return;
        }
        // The state came from a save file that is gone: start over as a new game.
        ProjectContext::ResetForNewGameSession(ProjectContext::RewardedAdService(),
                                               ProjectContext::LeaderboardService());
    }

    // Reached when the context lacks a state or configuration, and after the reset above. The
    // caller checks both again afterwards instead of relying on a result from here.
    LoadAndPublishSession(Clock(), {.keepRunningServices = true, .checkRuntimeBuilds = false});
}

void GameController::EnsureGameplayRuntime() {
    EnsureRuntimeContext();
    const auto& state = ProjectContext::CurrentGameState();
    const auto& config = ProjectContext::ConfigRepository();
    if (!state || !config) {
        return;
    }
    if (gameplay_ && &gameplay_->State() == state.get()) {
        return;
    }
    // The old runtime goes before the state and configuration it refers to.
    gameplay_.reset();
    auto created = std::make_unique<GameplayRuntime>(*config, *state, Clock(), Random());
    runtimeConfig_ = config;
    runtimeState_ = state;
    gameplay_ = std::move(created);
    firstEnterIntroChecked_ = false;
    if (IHudPresenter* hud = hudPresenter_.Get()) {
        hud->Bind(*gameplay_, HudActions());
        TryShowFirstEnterIntro();
    }
    // Components bound to the previous runtime would otherwise keep reading a runtime that no
    // longer exists.
    if (IScenePresenter* scene = scenePresenter_.Get()) {
        scene->Bind(*gameplay_);
    }
    if (IAudioVfxBinding* audio = audioVfxService_.Get()) {
        audio->Bind(*gameplay_);
    }
}

// Returns the node's first live component that implements I, or creates one from the registry
// under I::TypeName and attaches it. The result is empty if the registry has no such type or the
// type does not implement I.
template <typename I>
GameController::Bound<I> GameController::FindOrAddBinding(engine::Node& node) {
    Bound<I> bound;
    for (const auto& component : node.Components()) {
        if (auto* binding = dynamic_cast<I*>(component.get())) {
            bound.component = component.get();
            bound.binding = binding;
            // False for a component that is already being destroyed; the search then goes on to
            // the next one.
            if (bound) {
                return bound;
            }
        }
    }
    auto made = engine::ComponentRegistry::Instance().Create(I::TypeName);
    if (!made || !dynamic_cast<I*>(made.get())) {
        return {};
    }
    // Taken before the move below, which hands ownership to the node and leaves made empty.
    I* binding = dynamic_cast<I*>(made.get());
    bound.component = node.Attach(std::move(made));
    bound.binding = binding;
    return bound;
}

const std::shared_ptr<HudAppActions>& GameController::HudActions() {
    if (!hudActions_) {
        hudActions_ = std::make_shared<ContextHudActions>(
            *GetWorld(),
            [self = engine::Ref<GameController>(this)] {
                if (!self) {
                    return false;
                }
                self->ReplayFromScratch();
                return true;
            },
            [self = engine::Ref<GameController>(this)] {
                if (!self) {
                    return false;
                }
                self->ReloadFromSave();
                return true;
            });
    }
    return hudActions_;
}

void GameController::TryBindHudPresenter() {
    if (!gameplay_) {
        return;
    }
    engine::World& world = *GetWorld();
    engine::Node* root = world.FindNode(HudRootName);
    if (!root) {
        root = world.FindNode(HudFallbackRootName);
    }
    if (!root) {
        if (!missingHudWarningLogged_) {
            missingHudWarningLogged_ = true;
            platform::LogWarning(MissingHudWarning);
        }
        return;
    }
    hudPresenter_ = FindOrAddBinding<IHudPresenter>(*root);
    IHudPresenter* hud = hudPresenter_.Get();
    if (!hud) {
        // The HUD tree is there but this build has no presenter type to drive it.
        if (!missingHudPresenterLogged_) {
            missingHudPresenterLogged_ = true;
            platform::LogWarning(
                "[IntroStory] HUD root {} has no MainHudPresenter; the HUD is shown but not "
                "driven.",
                root->Name());
        }
        return;
    }
    hud->Bind(*gameplay_, HudActions());
    TryShowFirstEnterIntro();
}

void GameController::TryBindScenePresenter() {
    if (!gameplay_) {
        return;
    }
    engine::World& world = *GetWorld();
    engine::Node* root = world.FindNode(SceneRootName);
    if (!root) {
        root = world.FindNode(SceneFallbackRootName);
    }
    if (!root) {
        return;
    }
    scenePresenter_ = FindOrAddBinding<IScenePresenter>(*root);
    if (IScenePresenter* scene = scenePresenter_.Get()) {
        scene->Bind(*gameplay_);
    }
}

// Uses the controller's own node, so no root has to be found. CompleteStart is the only caller:
// unlike the presenters, a missing audio service is not looked for again each frame.
void GameController::TryBindAudioVfxService() {
    if (!gameplay_) {
        return;
    }
    audioVfxService_ = FindOrAddBinding<IAudioVfxBinding>(*GetNode());
    if (IAudioVfxBinding* audio = audioVfxService_.Get()) {
        audio->Bind(*gameplay_);
    }
}

void GameController::TryShowFirstEnterIntro() {
    IHudPresenter* hud = hudPresenter_.Get();
    if (firstEnterIntroChecked_ || !hud || !gameplay_) {
        return;
    }
    bool decided = true;
    const auto& state = ProjectContext::CurrentGameState();
    if (state && state->introSeen) {
        platform::LogDebug("[IntroStory] Skip intro: introSeen=true.");
    } else {
        const auto& repository = ProjectContext::SaveRepository();
        platform::LogDebug("[IntroStory] Show intro. isNewGameSession={}, savePath={}",
                           ProjectContext::IsNewGameSession() ? "True" : "False",
                           repository ? repository->GetSavePath() : std::string());
        // False leaves the question open. It is asked again at the next HUD binding or new
        // runtime, not every frame.
        decided = hud->TryShowFirstEnterIntro();
    }
    firstEnterIntroChecked_ = decided;
}

void GameController::TickAutosave(float deltaTime) {
    const auto& state = ProjectContext::CurrentGameState();
    if (replayRequested_ || !saveRepository_ || !state) {
        return;
    }
    // A background write that failed is reported here, on the main thread, and the next check
    // writes again.
    if (!saveRepository_->ReportBackgroundSaveFailures()) {
        lastSaveSignature_.clear();
    }
    autosaveTimer_ -= deltaTime;
    if (autosaveTimer_ > 0.0f) {
        return;
    }
    autosaveTimer_ = autosaveIntervalSeconds;
    // Without its stamp: while nothing but the time moves (the intro holds the simulation),
    // nothing is written. Pause and quit always write, so the time away stays exact.
    std::string signature = saveRepository_->BuildContentSignature(*state);
    if (signature == lastSaveSignature_) {
        return;
    }
    // The text is built now and written off the main thread; a failure clears the signature
    // above, so the next check tries again.
    saveRepository_->SaveInBackground(*state);
    UploadLeaderboardSnapshot();
    lastSaveSignature_ = std::move(signature);
}

void GameController::SaveNow() {
    if (WriteSave()) {
        lastSaveSignature_ =
            saveRepository_->BuildContentSignature(*ProjectContext::CurrentGameState());
    }
}

bool GameController::WriteSave() {
    const auto& state = ProjectContext::CurrentGameState();
    if (replayRequested_ || !saveRepository_ || !state) {
        return false;
    }
    // Pause and quit wait (a bounded time) for the writer: the system may end the process
    // right after.
    saveRepository_->SaveInBackground(*state);
    if (!saveRepository_->WaitForBackgroundSaves(SaveRepository::BackgroundSaveWait) ||
        !saveRepository_->ReportBackgroundSaveFailures()) {
        lastSaveFailed_ = true;
        return false;
    }
    lastSaveFailed_ = false;
    UploadLeaderboardSnapshot();
    return true;
}

void GameController::UploadLeaderboardSnapshot() {
    const auto& leaderboard = ProjectContext::LeaderboardService();
    const auto& state = ProjectContext::CurrentGameState();
    if (!leaderboard || !state) {
        return;
    }
    int32_t achievementCount = 0;
    // The map can hold entries that are still locked, so its size is not the count: true, false,
    // true gives 2.
    for (const auto& [id, unlocked] : state->achievements) {
        if (unlocked) {
            ++achievementCount;
        }
    }
    leaderboard->UploadSnapshot(state->survivalDays, state->baseLevel, achievementCount);
}

void GameController::OnApplicationPause(bool paused) {
    if (paused) {
        if (pausedAtTicks_ == 0) {
            pausedAtTicks_ = Clock().UtcNowTicks();
        }
        SaveNow();
        return;
    }
    const int64_t pausedAt = std::exchange(pausedAtTicks_, 0);
    if (pausedAt > 0) {
        CreditTimeAway(pausedAt);
    }
}

// A phone resumes far more often than it loads: the time in the background earns what the
// same time closed would, through the same reward a load computes, once.
void GameController::CreditTimeAway(int64_t pausedAtTicks) {
    const auto& state = ProjectContext::CurrentGameState();
    const auto& config = ProjectContext::ConfigRepository();
    if (replayRequested_ || !state || !config || !gameplay_ || state->offlineReward.pending) {
        return;  // a reward still waiting blocks a new one, as at a load
    }
    auto reward = SaveRepository::BuildOfflineReward(*config, *state, pausedAtTicks, Clock());
    if (!reward) {
        return;
    }
    platform::LogInfo("[GameController] Back after {} s away: offline reward pending",
                      reward->elapsedSeconds);
    state->offlineReward = std::move(*reward);
    // On disk at once: a kill now must neither lose it nor let the next load count the same
    // time again from the pause's stamp.
    SaveNow();
}

void GameController::OnApplicationQuit() {
    SaveNow();
}

void GameController::ReplayFromScratch() {
    Reload(true);
}

void GameController::ReloadFromSave() {
    Reload(false);
}

void GameController::Reload(bool deleteSave) {
    replayRequested_ = true;
    std::shared_ptr<SaveRepository> repository = saveRepository_;
    if (!repository) {
        repository = ProjectContext::SaveRepository();
    }
    if (!repository) {
        const PlatformServices& p = ProjectContext::Platform();
        repository = std::make_shared<SaveRepository>(p.persistentDataPath, Clock(), p.saveFileOps);
    }
    if (deleteSave) {
        repository->DeleteSave();
    }
    ProjectContext::ResetForNewGameSession(ProjectContext::RewardedAdService(),
                                           ProjectContext::LeaderboardService());
    engine::World& world = *GetWorld();
    world.LoadScene(world.ActiveSceneIndex());
}

std::string GameController::BuildStartupSummary() const {
    const auto& config = ProjectContext::ConfigRepository();
    const auto& state = ProjectContext::CurrentGameState();
    const auto& repository = ProjectContext::SaveRepository();
    // Stands in when the context has no state, so the summary can be built at any time; without a
    // configuration the counts read 0.
    const GameState empty;
    const GameState& s = state ? *state : empty;
    std::string summary = "Kelpmoor 骨架已启动\n";
    summary += fmt::format("功能模块: {}\n", config ? config->Functions().size() : 0);
    summary += fmt::format("工作定义: {}\n", config ? config->Jobs().size() : 0);
    summary += fmt::format("建筑定义: {}\n", config ? config->Buildings().size() : 0);
    summary += "当前选中功能: " + s.selectedFunctionId + "\n";
    summary += fmt::format("当前 HP: {}/{}\n", s.hp, s.maxHp);
    summary += "本地存档: " + (repository ? repository->GetSavePath() : std::string()) + "\n";
    return summary;
}

}  // namespace kelpmoor::core

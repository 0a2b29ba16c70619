/*
 * Drives the main scene frame by frame inside a test harness and checks when the controller builds
 * its context, binds and refreshes the presenters, saves, starts over and reports trouble. A test
 * first prepares a save file, a published context or fake presenters, then loads the scene, runs
 * frames and reads the results from the context, the runtime, the log and the disk.
 * ProjectContext, the component registry and refreshLog are shared by the whole process, so order
 * matters: the harness comes first, then the fakes or the context, and the scene load last. Frame
 * counts are chosen against the two-second autosave and the length of a particle burst.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AppHarness.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/sprites/ParticleEmitter.h"
#include "engine/sprites/Texture.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/context/GameplayBindings.h"
#include "kelpmoor/game/ContextHudActions.h"
#include "kelpmoor/game/GameController.h"
#include "kelpmoor/runtime/save/SaveJson.h"
#include "kelpmoor/services/audio/LegacyAudioVfxService.h"
#include "kelpmoor/ui/presenters/MainHudAreas.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/views/ArtPaths.h"
#include "kelpmoor/ui/views/AudioVfxComponent.h"
#include "platform/Log.h"

namespace kelpmoor::testing {
namespace {

using core::GameController;
using core::ProjectContext;
namespace fs = std::filesystem;

// Looked up anew on each call, because a scene reload brings a new controller and a pointer kept
// from before it must not be used. Callers check for null where the controller may be absent.
GameController* Controller(const AppHarness& app) {
    return app.world->FindComponent<GameController>();
}

// Puts a context in place the way start-up does, with a save service whose writes are counted.
// A new game past its intro unless told otherwise: the intro holds the simulation.
std::shared_ptr<CountingSaveFileOps> PublishNewGame(AppHarness& app, bool introSeen = true) {
    // The repository and the caller share this object, so a test reads the number of writes
    // straight from the returned pointer.
    auto ops = std::make_shared<CountingSaveFileOps>();
    auto config = std::make_shared<runtime::services::ConfigRepository>(app.LoadShippedConfig());
    auto state =
        std::make_shared<runtime::state::GameState>(runtime::services::CreateNewGameState(*config));
    state->introSeen = introSeen;
    auto repository =
        std::make_shared<runtime::services::SaveRepository>(app.data.Str(), *app.clock, ops);
    // Has to run before the scene is loaded, so that the controller finds this context and the
    // writes go through the counting file operations. The last argument marks the session as a new
    // game.
    ProjectContext::Initialize(config, state, repository, nullptr, app.leaderboard, true);
    return ops;
}

TEST(GameController, EnteringTheMainSceneDirectlyBuildsTheContextWithoutTheGate) {
    AppHarness app;
    // Day 4 tells a loaded game from a fresh one, which starts on day 1.
    app.WriteSave([](runtime::state::GameState& s) { s.survivalDays = 4; });
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
    ASSERT_TRUE(ProjectContext::CurrentGameState());
    EXPECT_FALSE(ProjectContext::IsNewGameSession());
    EXPECT_EQ(ProjectContext::CurrentGameState()->survivalDays, 4);
    EXPECT_EQ(app.loginSdk->Calls().size(), 0u);
    app.Frames(1);
    ASSERT_NE(Controller(app), nullptr);
    ASSERT_NE(Controller(app)->Gameplay(), nullptr);
    // Addresses are compared, not values: the runtime must work on the very state object the
    // context publishes, or saves would miss what the simulation changes.
    EXPECT_EQ(&Controller(app)->Gameplay()->State(), ProjectContext::CurrentGameState().get());
}

// One row of the autosave table: `frames` steps of `dt` seconds each, and the total number of
// writes expected after them, the one on the first frame included.
struct AutosaveCase {
    const char* name;
    float dt;
    int frames;
    int expectedSaves;
};

class ControllerAutosave : public ::testing::TestWithParam<AutosaveCase> {};

// The timer starts at zero, so the first frame writes; then one write per two seconds.
TEST_P(ControllerAutosave, WritesOnTheTimerAndUploadsASnapshot) {
    const AutosaveCase& c = GetParam();
    AppHarness app;
    auto ops = PublishNewGame(app);
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
    app.Frames(c.frames, c.dt);
    // With 0.1 s frames the second write falls on frame 21, twenty steps after the first, so 20
    // frames give 1 and 21 give 2. With 0.25 s frames a write comes every eighth frame: 1, 9, 17,
    // 25 and 33, which makes 5 in 40 frames.
    EXPECT_EQ(ops->saves, c.expectedSaves);
    EXPECT_TRUE(fs::exists(app.SavePath()));
    ASSERT_TRUE(app.leaderboard->LastSnapshot().has_value());
    EXPECT_EQ(app.leaderboard->LastSnapshot()->survivalDays,
              ProjectContext::CurrentGameState()->survivalDays);
}

INSTANTIATE_TEST_SUITE_P(Timer, ControllerAutosave,
                         ::testing::Values(AutosaveCase{"FirstFrame", 0.1f, 1, 1},
                                           AutosaveCase{"JustBeforeTwoSeconds", 0.1f, 20, 1},
                                           AutosaveCase{"AtTwoSeconds", 0.1f, 21, 2},
                                           AutosaveCase{"TenSeconds", 0.25f, 40, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameController, SavesOnPauseAndQuitButNotOnResume) {
    AppHarness app;
    auto ops = PublishNewGame(app);
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
    // Two short frames get the first timed write out of the way and stay far from the next, so
    // each later change in the count comes from the pause or quit call itself.
    app.Frames(2, 0.1f);
    ASSERT_EQ(ops->saves, 1);
    app.world->NotifyPause(true);
    EXPECT_EQ(ops->saves, 2);
    app.world->NotifyPause(false);
    EXPECT_EQ(ops->saves, 2);
    app.world->NotifyQuit();
    EXPECT_EQ(ops->saves, 3);
}

// Saves are written off the main thread; pause and quit wait for the writer, so the state of
// that moment is on disk when they return, even on a slow disk.
TEST(GameController, TheStateAtPauseAndAtQuitIsOnDiskWhenTheyReturn) {
    // Delays each write by 30 ms before doing the real one. If pause or quit returned without
    // waiting for the writer, the read that follows would still find the older state.
    struct SlowFileOps final : runtime::services::SaveFileOps {
        ssize_t Write(int fd, const void* data, size_t size) override {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return SaveFileOps::Write(fd, data, size);
        }
    };
    AppHarness app;
    auto config = std::make_shared<runtime::services::ConfigRepository>(app.LoadShippedConfig());
    auto state =
        std::make_shared<runtime::state::GameState>(runtime::services::CreateNewGameState(*config));
    auto repository = std::make_shared<runtime::services::SaveRepository>(
        app.data.Str(), *app.clock, std::make_shared<SlowFileOps>());
    ProjectContext::Initialize(config, state, repository, nullptr, app.leaderboard, true);
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
    app.Frames(2, 0.1f);
    // Reads and parses the file again on each call, so it shows what is on disk at that moment and
    // not what the game holds in memory.
    auto onDisk = [&] {
        runtime::services::SaveData data;
        runtime::services::ReadSaveJson(ReadFile(app.SavePath()), data);
        return data.guideStep;
    };
    ProjectContext::CurrentGameState()->guideStep = 31;
    app.world->NotifyPause(true);
    EXPECT_EQ(onDisk(), 31);
    // A value different from the one at the pause, so the check after quitting cannot pass on what
    // the pause wrote.
    ProjectContext::CurrentGameState()->guideStep = 32;
    app.world->NotifyQuit();
    EXPECT_EQ(onDisk(), 32);
}

TEST(GameController, ReplayDeletesTheSaveAndStartsANewGameWithoutSavingTheOldOne) {
    AppHarness app;
    app.WriteSave([](runtime::state::GameState& s) { s.survivalDays = 9; });
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
    app.Frames(1);
    // Holding the old state keeps it alive after the context lets go of it. Its address therefore
    // cannot be reused, and the later comparison with the new state means something.
    const auto oldState = ProjectContext::CurrentGameState();
    ASSERT_EQ(oldState->survivalDays, 9);

    // Replay works in two steps: the save and the published state are gone as soon as this
    // returns, while the scene itself reloads at the end of the frame. The checks below look at
    // the gap between the two.
    Controller(app)->ReplayFromScratch();
    EXPECT_FALSE(fs::exists(app.SavePath()));
    EXPECT_FALSE(ProjectContext::CurrentGameState());
    EXPECT_TRUE(ProjectContext::IsNewGameSession());
    // Paused before the scene has reloaded: the old game must not come back.
    app.world->NotifyPause(true);
    // Pause and quit normally write at once, but here there is no state to write, so the deleted
    // file must stay deleted.
    app.world->NotifyQuit();
    EXPECT_FALSE(fs::exists(app.SavePath()));

    app.world->EndFrame();  // the reload
    app.Frames(1);
    // The reload made a new controller, so it is looked up again, and its replay flag must start
    // out clear.
    GameController* fresh = Controller(app);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->ReplayRequested());
    ASSERT_TRUE(ProjectContext::CurrentGameState());
    EXPECT_NE(ProjectContext::CurrentGameState(), oldState);
    EXPECT_EQ(ProjectContext::CurrentGameState()->survivalDays, 1);
    EXPECT_TRUE(ProjectContext::IsNewGameSession());
    EXPECT_EQ(&fresh->Gameplay()->State(), ProjectContext::CurrentGameState().get());
    // The new game opens with its intro; leaving it writes the new save.
    auto* hud = app.world->FindComponent<ui::presenters::MainHudPresenter>();
    ASSERT_TRUE(hud && hud->IsIntroStoryActive());
    hud->Intro().Widget().skipButton->onClick.Invoke();
    EXPECT_TRUE(fs::exists(app.SavePath()));
}

// The rebuild after a replay loads a new game but keeps the services that are running: a
// second rewarded-ad service would lose the first one's usage count and pending video.
TEST(GameController, TheRebuildAfterAReplayKeepsTheRunningServices) {
    AppHarness app;
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
    app.Frames(1);
    // Taken before the replay and compared by identity afterwards: an equal but newly built
    // service would not pass.
    const auto ads = ProjectContext::RewardedAdService();
    ASSERT_TRUE(ads);

    Controller(app)->ReplayFromScratch();
    app.world->EndFrame();  // the reload
    app.Frames(1);
    ASSERT_TRUE(ProjectContext::CurrentGameState());
    EXPECT_EQ(ProjectContext::RewardedAdService(), ads);
}

TEST(GameController, ADeletedSaveOfALoadedGameStartsANewGame) {
    AppHarness app;
    app.WriteSave([](runtime::state::GameState& s) { s.survivalDays = 12; });
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
    app.Frames(1);
    ASSERT_EQ(ProjectContext::CurrentGameState()->survivalDays, 12);
    ASSERT_FALSE(ProjectContext::IsNewGameSession());

    // The save vanishes while a loaded game is being played. Within one frame the controller must
    // replace the state and the runtime, with no scene load asked for here: day 12 becomes day 1
    // and the session counts as new.
    fs::remove(app.SavePath());
    app.Frames(1);
    ASSERT_TRUE(ProjectContext::CurrentGameState());
    EXPECT_EQ(ProjectContext::CurrentGameState()->survivalDays, 1);
    EXPECT_TRUE(ProjectContext::IsNewGameSession());
    EXPECT_EQ(&Controller(app)->Gameplay()->State(), ProjectContext::CurrentGameState().get());
}

TEST(GameController, WithoutAHudRootLogsItsOneWarning) {
    AppHarness app;
    PublishNewGame(app);
    // A scene with a controller and nothing else, so the search for the HUD root finds nothing.
    app.world->RegisterScene("Bare", [](engine::World& w) {
        w.CreateNode("GameController")->AddComponent<GameController>();
    });
    platform::LogCapture log;
    ASSERT_TRUE(app.world->LoadSceneNow("Bare"));
    // Ten frames give a warning that was repeated on each search the chance to show up more than
    // once in the count.
    app.Frames(10);
    EXPECT_EQ(log.Count(GameController::MissingHudWarning), 1u);
    EXPECT_TRUE(log.Contains("Kelpmoor 骨架已启动\n功能模块: 9\n"));
    EXPECT_TRUE(log.Contains("当前 HP: 100/100\n本地存档: " + app.SavePath().string() + "\n"));
}

// A stand-in for the HUD presenter, registered under its type name for one test (after the
// harness, which registers the game's own components).
class FakeHudPresenter final : public engine::Component, public core::IHudPresenter {
  public:
    // Has to match the name it is registered under, which is the name the scene uses to ask for
    // the presenter.
    const char* TypeName() const override { return "MainHudPresenter"; }
    void Bind(runtime::systems::GameplayRuntime& gameplay) override {
        bound = &gameplay;
        ++binds;
    }
    // Keeps the actions and passes on to the other overload, so `binds` rises by one per bind
    // whichever overload the controller calls.
    void Bind(runtime::systems::GameplayRuntime& gameplay,
              std::shared_ptr<core::HudAppActions> handedIn) override {
        actions = std::move(handedIn);
        Bind(gameplay);
    }
    void Refresh() override { ++refreshes; }
    bool TryShowFirstEnterIntro() override {
        ++introAsks;
        // True means the question of the intro is settled; false leaves it open, and the
        // controller then keeps its own checked flag clear.
        return introDecides;
    }
    bool IsIntroStoryVisible() const override { return introVisible; }

    // Not owned: it points at the controller's runtime and is replaced when the controller binds a
    // new one.
    runtime::systems::GameplayRuntime* bound = nullptr;
    std::shared_ptr<core::HudAppActions> actions;
    int binds = 0;
    int refreshes = 0;
    int introAsks = 0;
    bool introDecides = true;
    // While this is true the controller holds the simulation; a test sets it to false to let time
    // run.
    bool introVisible = true;
};

// Puts the fake HUD in the registry for as long as the object lives. Create it after the harness,
// whose own registration it replaces, and before the scene is loaded, since that is when the
// presenter is made.
class RegisteredFakeHud {
  public:
    RegisteredFakeHud() {
        engine::ComponentRegistry::Instance().Register<FakeHudPresenter>("MainHudPresenter");
    }
    // Registers the game's own components again, so tests that run later in the same process get
    // the real HUD.
    ~RegisteredFakeHud() { core::GameScenes::RegisterComponents(); }
};

TEST(GameController, BindsTheHudAndHoldsTheSimulationWhileTheIntroIsShown) {
    AppHarness app;
    RegisteredFakeHud registered;
    // The intro is not yet seen, which makes the controller ask the HUD about it at the first
    // bind.
    auto ops = PublishNewGame(app, false);
    platform::LogCapture log;
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
    app.Frames(1);
    auto* hud = app.world->FindComponent<FakeHudPresenter>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetNode()->Name(), GameController::HudRootName);
    EXPECT_EQ(hud->bound, Controller(app)->Gameplay());
    EXPECT_EQ(hud->introAsks, 1);
    EXPECT_TRUE(log.Contains("[IntroStory] Show intro. isNewGameSession=True, savePath=" +
                             app.SavePath().string()));
    EXPECT_EQ(log.Count("HUD root not found"), 0u);

    // Autosave runs on, but while the intro holds the simulation nothing but the time changes,
    // and the same game is not written again and again.
    const float dayTimer = ProjectContext::CurrentGameState()->dayTimer;
    const int savesBefore = ops->saves;
    // Three seconds, longer than the two-second autosave period, so at least one check comes due
    // and has to skip the write because nothing has changed.
    app.Frames(30, 0.1f);
    EXPECT_EQ(ProjectContext::CurrentGameState()->dayTimer, dayTimer);
    // One refresh from the first frame and 30 from these: the HUD is refreshed even while the
    // simulation is held.
    EXPECT_EQ(hud->refreshes, 31);
    EXPECT_EQ(ops->saves, savesBefore);
    // Pausing still writes: its stamp keeps the time away exact.
    app.world->NotifyPause(true);
    EXPECT_EQ(ops->saves, savesBefore + 1);
    app.world->NotifyPause(false);
    // A change is written at the next check.
    ProjectContext::CurrentGameState()->guideStep += 1;
    // 2.1 s is enough for one check to come due. The total is then two more than before: one write
    // for the pause and one for the changed step.
    app.Frames(21, 0.1f);
    EXPECT_EQ(ops->saves, savesBefore + 2);

    hud->introVisible = false;
    app.Frames(5, 0.1f);
    EXPECT_NE(ProjectContext::CurrentGameState()->dayTimer, dayTimer);
}

TEST(GameController, AnUndecidedIntroIsAskedAgainAtTheNextBind) {
    AppHarness app;
    RegisteredFakeHud registered;
    app.WriteSave([](runtime::state::GameState& s) { s.introSeen = false; });
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
    app.Frames(1);
    auto* hud = app.world->FindComponent<FakeHudPresenter>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->introAsks, 1);
    EXPECT_TRUE(Controller(app)->FirstEnterIntroChecked());

    // A new runtime (the save is gone) binds again and decides again.
    hud->introDecides = false;
    // Removing the file makes the controller build a new runtime, which is how this test gets a
    // second bind on the same HUD object.
    fs::remove(app.SavePath());
    app.Frames(1);
    EXPECT_EQ(hud->binds, 2);
    EXPECT_EQ(hud->introAsks, 2);
    EXPECT_FALSE(Controller(app)->FirstEnterIntroChecked());
}

// Records the order of refreshes across both presenters.
std::vector<std::string>* refreshLog = nullptr;

// Adds "scene" to the shared log at each refresh. The log pointer is null unless a test has set
// it, hence the check before use.
class FakeScenePresenter final : public engine::Component, public core::IScenePresenter {
  public:
    const char* TypeName() const override { return "SeaSceneStatePresenter"; }
    void Bind(runtime::systems::GameplayRuntime& gameplay) override { bound = &gameplay; }
    void Refresh() override {
        if (refreshLog) {
            refreshLog->push_back("scene");
        }
    }
    runtime::systems::GameplayRuntime* bound = nullptr;
};

// Adds "hud" to the same log as the scene presenter. It reports the intro as settled and not
// visible, so nothing holds the simulation.
class OrderedHudPresenter final : public engine::Component, public core::IHudPresenter {
  public:
    const char* TypeName() const override { return "MainHudPresenter"; }
    void Bind(runtime::systems::GameplayRuntime& gameplay) override { bound = &gameplay; }
    void Bind(runtime::systems::GameplayRuntime& gameplay,
              std::shared_ptr<core::HudAppActions>) override {
        bound = &gameplay;
    }
    void Refresh() override {
        if (refreshLog) {
            refreshLog->push_back("hud");
        }
    }
    bool TryShowFirstEnterIntro() override { return true; }
    bool IsIntroStoryVisible() const override { return false; }
    runtime::systems::GameplayRuntime* bound = nullptr;
};

TEST(GameController, RefreshesSceneThenHudAndRebindsEverythingToANewRuntime) {
    auto& registry = engine::ComponentRegistry::Instance();
    std::vector<std::string> log;
    // The vector is declared outside the inner block, so it outlives the harness and the
    // presenters that write to it.
    refreshLog = &log;
    {
        AppHarness app;
        registry.Register<FakeScenePresenter>("SeaSceneStatePresenter");
        registry.Register<OrderedHudPresenter>("MainHudPresenter");
        app.WriteSave([](runtime::state::GameState& s) { s.survivalDays = 3; });
        ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
        app.Frames(2);
        auto* scene = app.world->FindComponent<FakeScenePresenter>();
        auto* hud = app.world->FindComponent<OrderedHudPresenter>();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(scene->GetNode()->Name(), GameController::SceneRootName);
        // Two frames give the pair twice, which shows that the order holds from frame to frame and
        // that neither presenter is refreshed twice in one frame.
        EXPECT_EQ(log, (std::vector<std::string>{"scene", "hud", "scene", "hud"}));
        auto* audio = Controller(app)->GetNode()->GetComponent<core::AudioVfxComponent>();
        ASSERT_NE(audio, nullptr);
        EXPECT_TRUE(audio->Service()->IsBound());

        // Forces a new runtime under the same presenters. A presenter left out of the second bind
        // would still point at the old runtime, which the comparisons below would show.
        fs::remove(app.SavePath());
        app.Frames(1);
        auto* gameplay = Controller(app)->Gameplay();
        ASSERT_EQ(&gameplay->State(), ProjectContext::CurrentGameState().get());
        EXPECT_EQ(gameplay->State().survivalDays, 1);
        EXPECT_EQ(scene->bound, gameplay);
        EXPECT_EQ(hud->bound, gameplay);
        EXPECT_TRUE(audio->Service()->IsBound());
    }
    refreshLog = nullptr;
    // A later registration under a name replaces the earlier one. The fake scene presenter is
    // therefore first replaced by a factory that makes nothing, and then the game's own components
    // are registered over that.
    registry.Register("SeaSceneStatePresenter", [] { return nullptr; });
    core::GameScenes::RegisterComponents();
}

// Keeps the filled rectangles in drawing order and ignores textures. Its size must agree with the
// one handed to BorderStrips in the border test.
class RecordingPainter final : public engine::render::OverlayPainter {
  public:
    int ScreenWidth() const override { return 540; }
    int ScreenHeight() const override { return 1170; }
    void FillRect(const engine::Rect& rect, engine::Color color) override {
        fills.push_back({rect, color});
    }
    void DrawTexture(const engine::Texture&, const engine::Rect&, engine::Color) override {}
    std::vector<std::pair<engine::Rect, engine::Color>> fills;
};

// Every burst the game's messages set off draws its particles with the spark picture, never as
// flat squares.
TEST(GameController, EveryParticleTheGameEmitsHasItsPicture) {
    AppHarness app;
    app.WriteSave([](runtime::state::GameState&) {});
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
    app.Frames(1);
    auto* audio = Controller(app)->GetNode()->GetComponent<core::AudioVfxComponent>();
    ASSERT_NE(audio, nullptr);
    for (const char* message :
         {"成就解锁: 初来乍到", "基地升至 Lv.2", "烹饪升级", "成就: 风暴中幸存"}) {
        SCOPED_TRACE(message);
        audio->Service()->HandleFeedback(message);
        const auto emitters = app.world->FindComponents<engine::sprites::ParticleEmitter>();
        // Checked first, because with no emitters the loop below would pass without looking at
        // anything.
        ASSERT_FALSE(emitters.empty()) << "no burst";
        for (const engine::sprites::ParticleEmitter* emitter : emitters) {
            EXPECT_FALSE(emitter->Particles().empty());
            ASSERT_NE(emitter->sprite, nullptr);
            const auto& texture = emitter->sprite->GetTexture();
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->ResourcePath(), ui::views::art::CelebrationSpark);
            // A picture with a shape: some of it clear, some of it drawn.
            EXPECT_FALSE(texture->PixelTraits().flat);
            EXPECT_FALSE(texture->PixelTraits().opaque);
        }
        app.Frames(60, 0.025f);  // 1.5 s: the burst is over and gone
        EXPECT_TRUE(app.world->FindComponents<engine::sprites::ParticleEmitter>().empty());
    }
}

// A burst raised while a wave's result is pending (the ship sailing in, its panel open) waits
// with the wave's messages; once the result is confirmed the bursts that waited go off one
// after another, each once.
TEST(GameController, ABurstWaitsWhileAPirateResultIsPending) {
    AppHarness app;
    // The result is already pending in the save, so the runtime holds it from its first frame and
    // no wave has to be fought.
    app.WriteSave([](runtime::state::GameState& s) {
        s.pirateResult.pending = true;
        s.pirateResult.wave = 1;
        s.pirateResult.victory = true;
    });
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
    app.Frames(1);
    auto* audio = Controller(app)->GetNode()->GetComponent<core::AudioVfxComponent>();
    ASSERT_NE(audio, nullptr);
    auto* gameplay = Controller(app)->Gameplay();
    ASSERT_TRUE(gameplay->HasPendingPirateResult());
    const auto bursts = [&app] {
        return app.world->FindComponents<engine::sprites::ParticleEmitter>().size();
    };
    audio->Service()->HandleFeedback("成就解锁: 初战告捷");
    audio->Service()->HandleFeedback("基地升至 Lv.2");
    // Two seconds, longer than a burst lasts. That bursts appear after the confirmation shows they
    // were kept and not dropped.
    app.Frames(80, 0.025f);
    EXPECT_EQ(bursts(), 0u);
    gameplay->ResolvePirateResultAcknowledged();
    app.Frames(1, 0.025f);
    EXPECT_EQ(bursts(), 1u);
    // The second goes off as the first is over (0.8 s), not with it.
    app.Frames(20, 0.025f);
    EXPECT_EQ(bursts(), 1u);
    // About one second after the confirmation the first burst is over (0.8 s) and the second is
    // running, so the count is still 1. The 1.5 s that follow outlast the second as well.
    app.Frames(20, 0.025f);
    EXPECT_EQ(bursts(), 1u);
    app.Frames(60, 0.025f);
    EXPECT_EQ(bursts(), 0u);
    // With nothing pending a burst goes off at once.
    audio->Service()->HandleFeedback("成就解锁: 初来乍到");
    // No frame runs between the message and this check, so the burst has to be created inside the
    // call.
    EXPECT_EQ(bursts(), 1u);
}

TEST(GameController, TheAudioServiceDrawsTheLowHpBorderOnlyWhenHpIsLow) {
    using Service = runtime::services::LegacyAudioVfxService;
    struct Case {
        int hp;
    };
    for (const Case& c : {Case{100}, Case{8}}) {
        AppHarness app;
        app.WriteSave([&](runtime::state::GameState& s) { s.hp = c.hp; });
        ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
        app.Frames(1);
        auto* audio = Controller(app)->GetNode()->GetComponent<core::AudioVfxComponent>();
        ASSERT_NE(audio, nullptr);
        RecordingPainter painter;
        audio->DrawOverlay(painter);
        const auto& state = *ProjectContext::CurrentGameState();
        // The expected border is worked out from the state as it stands after the frame, with the
        // service's own function, and then compared with what was really drawn.
        const auto thickness = Service::LowHpBorderThickness(state.hp, state.maxHp, state.dead);
        // With 100 hp there is no thickness and nothing may be drawn; with 8 hp there is one, and
        // four strips are expected.
        ASSERT_EQ(thickness.has_value(), c.hp <= 20) << c.hp;
        if (!thickness) {
            EXPECT_TRUE(painter.fills.empty()) << c.hp;
            continue;
        }
        ASSERT_EQ(painter.fills.size(), 4u) << c.hp;
        const auto strips = Service::BorderStrips(*thickness, 540, 1170);
        for (size_t i = 0; i < 4; ++i) {
            // Strips and fills are compared by index, so the drawing order of the four sides
            // counts too.
            EXPECT_EQ(painter.fills[i].first,
                      engine::Rect(strips[i].x, strips[i].y, strips[i].width, strips[i].height));
            EXPECT_FLOAT_EQ(painter.fills[i].second.a, Service::LowHpBorderColor.a);
        }
    }
}

TEST(GameController, BrokenContentIsReportedOnceAndRetriedEveryFrame) {
    // Declared before the harness so that the folder exists for as long as the game reads from it.
    TempDir content;
    content.Write("config/resources.json", "not json");
    AppHarness app({.complianceGate = true, .streamingAssets = content.Str()});
    platform::LogCapture log;
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
    app.Frames(20);
    EXPECT_EQ(Controller(app)->Gameplay(), nullptr);
    EXPECT_FALSE(ProjectContext::CurrentGameState());
    size_t errors = 0;
    for (const auto& record : log.Records()) {
        // Adds 1 for a record that is an error and whose message begins with the controller's tag;
        // a find result of 0 means a match at the very start.
        errors += record.level == platform::LogLevel::Error &&
                  record.message.find("[GameController]") == 0;
    }
    EXPECT_EQ(errors, 1u);
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

// Saves that cannot be written leave a quiet mark in the HUD for as long as they fail.
TEST(GameController, TheHudMarksSavesThatFailUntilOneWorks) {
    // Fails the way a full disk does, with -1 and ENOSPC in errno, until `refuse` is cleared. The
    // flag is atomic because saves are written off the main thread while the test changes it.
    struct RefusingOps final : runtime::services::SaveFileOps {
        std::atomic<bool> refuse{true};
        int OpenForWrite(const std::string& path) override {
            if (refuse) {
                errno = ENOSPC;
                return -1;
            }
            return SaveFileOps::OpenForWrite(path);
        }
    };
    auto ops = std::make_shared<RefusingOps>();
    AppHarness app({.complianceGate = false, .saveFileOps = ops});
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
    // The first frame already tries to write, so the failure is known to the HUD within these
    // frames.
    app.Frames(3, 0.1f);
    auto* hud = app.world->FindComponent<ui::presenters::MainHudPresenter>();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->SaveStatus().MarkerVisible());
    ops->refuse = false;
    app.Frames(25, 0.1f);  // the next autosave check writes
    EXPECT_TRUE(fs::exists(app.SavePath()));
    EXPECT_FALSE(hud->SaveStatus().MarkerVisible());
}

// A save whose content cannot be used falls back to the last one that loaded, and the player
// hears of it once.
TEST(GameController, ALoadFromTheBackupIsToldOnce) {
    AppHarness app({.complianceGate = false});
    app.WriteSave([](auto& s) {
        s.survivalDays = 9;
        s.introSeen = true;
    });
    // The good save with day 9 becomes the backup before the main file is overwritten.
    fs::copy_file(app.SavePath(), app.data.Path() / "save.json.bak");
    // This parses as JSON but names the same resource twice, so it is the content that is refused,
    // not the syntax. The temporary stream closes at the end of the statement, so the text is on
    // disk before the load.
    std::ofstream(app.SavePath()) << "{\"resources\": [{\"key\": \"wood\"}, {\"key\": \"wood\"}]}";
    // Goes through the boot scene, as a normal start does; the frames that follow bring it to the
    // main scene.
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::BootSceneName));
    app.Frames(3);
    ASSERT_EQ(app.Scene(), core::GameScenes::MainSceneName);
    EXPECT_EQ(ProjectContext::CurrentGameState()->survivalDays, 9);
    EXPECT_FALSE(ProjectContext::IsNewGameSession());
    auto* status =
        engine::ui::FindWidget(app.world->FindNode("MainHudOverlayPrototype"), "StatusText");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetComponent<engine::ui::Text>()->text,
              std::string("提示: ") + core::ContextHudActions::BackupLoadedNotice);
    // Taking the notice also clears it. The HUD has already taken it to show the text above, so
    // nothing is left here.
    EXPECT_FALSE(ProjectContext::SaveRepository()->TakeBackupNotice()) << "told once";
}

// The clipboard carries a code between phones: export puts it there (and in the file), import
// takes it from there first, text around it and all, and the game it holds is the one played.
TEST(GameController, ASaveCodeTravelsThroughTheClipboard) {
    AppHarness app({.complianceGate = false});
    app.WriteSave([](auto& s) {
        s.baseLevel = 2;
        s.survivalDays = 9;
        s.introSeen = true;
    });
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
    app.Frames(2);
    std::string clipboard;
    bool clipboardWorks = true;
    // Returns whether the copy worked. With `clipboardWorks` false the text stays as it was, and
    // the export has to rely on the file alone.
    ProjectContext::Platform().setClipboardText = [&](const std::string& text) {
        if (clipboardWorks) {
            clipboard = text;
        }
        return clipboardWorks;
    };
    ProjectContext::Platform().getClipboardText = [&] { return clipboard; };
    core::ContextHudActions actions(*app.world);
    const fs::path file = app.data.Path() / "save-code.txt";

    EXPECT_EQ(actions.ExportSaveCode(),
              "存档码已复制到剪贴板，并写入数据文件夹的「save-code.txt」");
    ASSERT_EQ(clipboard.rfind("KELPMOOR-SAVE-1:", 0), 0u) << clipboard;
    std::string written;
    // getline drops the line end, so the line can be compared directly with the clipboard text.
    std::getline(std::ifstream(file), written);
    EXPECT_EQ(written, clipboard);
    const std::string code = clipboard;
    clipboardWorks = false;
    EXPECT_EQ(actions.ExportSaveCode(), "存档码已写入数据文件夹的「save-code.txt」");

    // The clipboard comes first: the file holds a bad code.
    std::ofstream(file) << "hello\n";
    clipboard = "我的存档 " + code + "\n";
    // Day 20 differs from the 9 in the code, so finding day 9 after the import proves that the
    // running game was replaced.
    ProjectContext::CurrentGameState()->survivalDays = 20;
    std::string message;
    // Checking only reads the code and describes it; the game is not replaced until the import
    // call that follows, which uses the code checked here.
    ASSERT_TRUE(actions.CheckSaveCodeToImport(message)) << message;
    EXPECT_EQ(message, "存档码：基地等级2，第9天");
    ASSERT_TRUE(actions.ImportCheckedSaveCode(message)) << message;
    app.Frames(3);
    ASSERT_TRUE(ProjectContext::CurrentGameState());
    EXPECT_EQ(ProjectContext::CurrentGameState()->survivalDays, 9);
    EXPECT_EQ(ProjectContext::CurrentGameState()->baseLevel, 2);
    EXPECT_FALSE(actions.ImportCheckedSaveCode(message)) << "a checked code imports once";

    // A clipboard without a code leaves the file to speak.
    clipboard = "随便一段文字";
    // The file still holds "hello", so the message says that this is no save code. Once the file
    // is gone too, the message changes to say that none was found.
    EXPECT_FALSE(actions.CheckSaveCodeToImport(message));
    EXPECT_EQ(message, "导入失败：这不是存档码");
    fs::remove(file);
    EXPECT_FALSE(actions.CheckSaveCodeToImport(message));
    EXPECT_EQ(message, "未找到存档码：请先复制存档码，或把「save-code.txt」放进数据文件夹");
}

}  // namespace
}  // namespace kelpmoor::testing

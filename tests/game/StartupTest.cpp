/*
 * Loads the boot scene in an AppHarness, steps frames by hand and checks where the start ends: in
 * the main scene, or still on the gate screen with a phase and status text telling why. A test
 * first sets the harness options and any save, content or scripted failure, because LoadSceneNow
 * already runs the first part of the start. Frames then carries it on, and the results are read
 * from the bootstrapper, the static ProjectContext and the log. The bootstrapper and its view
 * belong to the start, so checks made around the change of scene allow for them being gone.
 * Prefetched pictures are reached through static calls of Resources, so the tests that request
 * them also drop them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "AppHarness.h"
#include "engine/app/UiDump.h"
#include "engine/resources/Resources.h"
#include "kelpmoor/ui/presenters/MainHudAreas.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/views/ArtPaths.h"
#include "kelpmoor/ui/views/IntroStoryPanelView.h"
#include "kelpmoor/ui/views/StartupGateView.h"
#include "platform/Log.h"

namespace kelpmoor::testing {
namespace {

using core::Bootstrapper;
using core::ProjectContext;
using Phase = Bootstrapper::Phase;
using runtime::services::AccountQueryResult;
using runtime::services::LoginResult;
using runtime::services::TapAccount;

// Falls back to a marker text when the bootstrapper or its view is gone, so a comparison fails
// with a readable message instead of dereferencing null.
std::string GateStatus(const AppHarness& app) {
    const Bootstrapper* boot = app.Boot();
    const auto* view = boot ? boot->startupGateView.Get() : nullptr;
    return view ? view->Status() : std::string("<no gate view>");
}

TEST(Startup, WithoutSaveStartsNewGameAtConfiguredAmountsAndEntersWithoutGate) {
    AppHarness app({.complianceGate = false});
    // Installed before the load, since the start already logs while the boot scene loads.
    platform::LogCapture log;
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::BootSceneName));

    // With the gate off, the load alone gets as far as EnteringGame, but the main scene comes up
    // only in the next frame. The gate's text and the phase therefore have to be read before
    // Frames is called.
    EXPECT_EQ(GateStatus(app), Bootstrapper::EnteringStatus);
    EXPECT_EQ(app.Boot()->CurrentPhase(), Phase::EnteringGame);
    ASSERT_TRUE(ProjectContext::CurrentGameState());
    EXPECT_TRUE(ProjectContext::IsNewGameSession());
    const auto config = app.LoadShippedConfig();
    const auto& state = *ProjectContext::CurrentGameState();
    // The loop below walks only the configured resources, so the size check is what catches an
    // extra entry in the state.
    ASSERT_EQ(state.resources.size(), config.Resources().size());
    for (const auto& resource : config.Resources()) {
        EXPECT_EQ(state.resources.at(resource.id), resource.initialAmount) << resource.id;
    }
    EXPECT_EQ(state.selectedFunctionId, config.Functions().front().id);
    EXPECT_EQ(state.hp, config.GlobalBalance().defaultHp);
    EXPECT_TRUE(ProjectContext::RewardedAdService());
    EXPECT_EQ(ProjectContext::LeaderboardService(), app.leaderboard);

    app.Frames(1);
    EXPECT_EQ(app.Scene(), core::GameScenes::MainSceneName);
    EXPECT_EQ(app.world->FindNode("StartupGateView"), nullptr);
    EXPECT_EQ(log.Count("启动失败"), 0u);
}

// Let in while pictures asked for ahead still decode, a window keeps the gate screen up (each
// frame short) until they are done, or at most MaxPictureHoldSeconds; the test says when the
// pictures are done, so it holds as long as it wants whatever the decoders do meanwhile.
TEST(Startup, AWindowHoldsTheGateUntilThePicturesAreDone) {
    for (const bool done : {true, false}) {
        SCOPED_TRACE(done ? "pictures done" : "pictures never done");
        // Declared before the harness because the callback captures it by reference: locals are
        // destroyed in reverse order, so the flag outlives the app that may call it.
        bool pending = true;
        AppHarness app({.complianceGate = false,
                        .pictureWait = Bootstrapper::PictureWait::HoldGate,
                        .picturesPending = [&pending] { return pending; }});
        ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::BootSceneName));
        EXPECT_EQ(app.Boot()->CurrentPhase(), Phase::EnteringGame);
        ASSERT_TRUE(app.Boot()->HoldingForPictures());
        EXPECT_EQ(GateStatus(app), Bootstrapper::EnteringStatus);
        // Read after the load, when the hold is already on, so that start plus
        // MaxPictureHoldSeconds does not fall before the end of a hold timed from within the load.
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 5; ++frame) {
            app.Frames(1);
            // Boot is tested first because the call behind it needs a bootstrapper; an ASSERT
            // stops the test here, before the checks below rely on the gate still being up.
            ASSERT_TRUE(app.Boot() && app.Boot()->HoldingForPictures());
            EXPECT_EQ(app.Scene(), core::GameScenes::BootSceneName);
            EXPECT_NE(app.world->FindNode("StartupGateView"), nullptr);
        }
        if (done) {
            pending = false;
        } else {
            // The hold gives up after its limit (wall-clock time, as a window's frames run).
            std::this_thread::sleep_until(
                start + std::chrono::duration<double>(Bootstrapper::MaxPictureHoldSeconds));
        }
        // Leaving takes two steps: this frame ends the hold, and the main scene is required only
        // after the next one. In between the bootstrapper may be there or not, and the check
        // accepts both.
        app.Frames(1);
        EXPECT_FALSE(app.Boot() && app.Boot()->HoldingForPictures());
        app.Frames(1);
        EXPECT_EQ(app.Scene(), core::GameScenes::MainSceneName);
        EXPECT_EQ(app.world->FindNode("StartupGateView"), nullptr);
    }
}

// Nothing left to decode, a window enters at once; a headless run waits for the decoding
// there and then, so that the main scene's load finds the pictures decoded.
TEST(Startup, EnteringWithNothingPendingOrHeadlessDoesNotHold) {
    struct Case {
        const char* name;
        Bootstrapper::PictureWait wait;
        // Built from nullptr in the headless case, the function is empty: that case scripts no
        // answer and is judged by DecodingAhead instead.
        std::function<bool()> pending;
    };
    const Case cases[] = {
        {"window, nothing pending", Bootstrapper::PictureWait::HoldGate, [] { return false; }},
        {"headless", Bootstrapper::PictureWait::Block, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness app(
            {.complianceGate = false, .pictureWait = c.wait, .picturesPending = c.pending});
        // Requested before the load so that there is real decoding to wait for; otherwise the
        // DecodingAhead check could hold merely because nothing had been asked for.
        engine::Resources::PrefetchPictures(core::GameScenes::PicturesAhead());
        ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::BootSceneName));
        EXPECT_EQ(app.Boot()->CurrentPhase(), Phase::EnteringGame);
        EXPECT_FALSE(app.Boot()->HoldingForPictures());
        // Only the blocking case promises finished decoding. In the window case the script says
        // that nothing is pending, while the real decoders may still be at work.
        if (c.wait == Bootstrapper::PictureWait::Block) {
            EXPECT_FALSE(engine::Resources::DecodingAhead());
        }
        app.Frames(1);
        EXPECT_EQ(app.Scene(), core::GameScenes::MainSceneName);
        // Keeps the next pass from starting with pictures that this one has already decoded.
        engine::Resources::DropPrefetched();
    }
}

// The intro's full-screen picture (also the gate's) stays decoded only while the intro can still
// show: a game past its intro lets it go with the gate, a new game once the intro is closed.
TEST(Startup, TheIntroPictureIsHeldOnlyWhileTheIntroCanShow) {
    const std::string picture(ui::views::art::IntroStoryBackground);
    for (const bool introSeen : {true, false}) {
        SCOPED_TRACE(introSeen ? "past its intro" : "new game");
        // Block makes the boot wait for the decoding itself, so the frame counts below do not
        // depend on how fast the pictures decode.
        AppHarness app({.complianceGate = false, .pictureWait = Bootstrapper::PictureWait::Block});
        // Both passes start from a written save and differ only in introSeen, so the "new game"
        // pass is really a save whose intro has not been seen.
        app.WriteSave([introSeen](runtime::state::GameState& s) { s.introSeen = introSeen; });
        engine::Resources::PrefetchPictures(core::GameScenes::PicturesAhead());
        ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::BootSceneName));
        EXPECT_TRUE(engine::Resources::PictureHeld(picture)) << "the gate shows it";
        app.Frames(2);
        ASSERT_EQ(app.Scene(), core::GameScenes::MainSceneName);
        auto* hud = app.world->FindComponent<ui::presenters::MainHudPresenter>();
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->IsIntroStoryActive(), !introSeen);
        // The picture has to follow the intro: with introSeen true both are expected to be gone
        // here, with false both are still there.
        EXPECT_EQ(engine::Resources::PictureHeld(picture), !introSeen);
        if (!introSeen) {
            ui::views::IntroStoryPanelView* view = hud->Intro().Widget().view.Get();
            ASSERT_NE(view, nullptr);
            // Closes the intro through the button's own click handler, as a player would; the
            // release is checked one frame later.
            view->SkipButton()->onClick.Invoke();
            app.Frames(1);
            EXPECT_FALSE(hud->IsIntroStoryActive());
            EXPECT_FALSE(engine::Resources::PictureHeld(picture)) << "after the intro closed";
        }
        engine::Resources::DropPrefetched();
    }
}

TEST(Startup, ValidSaveIsLoadedAsAnOldSession) {
    AppHarness app({.complianceGate = false});
    // The 7 is a marker: reading it back below shows that the state came from this file.
    app.WriteSave([](runtime::state::GameState& s) { s.survivalDays = 7; });
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::BootSceneName));
    ASSERT_TRUE(ProjectContext::CurrentGameState());
    EXPECT_FALSE(ProjectContext::IsNewGameSession());
    EXPECT_EQ(ProjectContext::CurrentGameState()->survivalDays, 7);
}

// The gate's outcomes as the player sees them: the scripted SDK answers the account query and
// then the compliance check (or the login).
struct GateCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores, as GoogleTest requires.
    const char* name;
    bool cachedAccount;
    // Read only when cachedAccount is false; the rows with a cached account just fill it in.
    LoginResult::Status loginStatus;
    // Zero means that no compliance callback is fired at all, as when the login already ended the
    // matter.
    int complianceCode;
    bool entersGame;
    // Compared only when entersGame is false, because after entering there is no gate view to read
    // it from.
    const char* finalStatus;
};

class StartupGate : public ::testing::TestWithParam<GateCase> {};

// Plays one row as a conversation, with a frame after each answer so that the start can act on it
// before the next one comes. SwitchAccount, for example, answers the query with open-1, skips the
// login, fires 1001 and must end in Refused. LoginCanceled answers the query without an account,
// cancels the login and fires nothing, since its code is 0.
TEST_P(StartupGate, EndsAsTheGateAnswers) {
    const GateCase& c = GetParam();
    AppHarness app;
    platform::LogCapture log;
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::BootSceneName));
    EXPECT_EQ(app.Boot()->CurrentPhase(), Phase::WaitingForGate);

    AccountQueryResult cached;
    // Left unset, the account tells the start that nobody is logged in, which is what leads to the
    // login step below.
    if (c.cachedAccount) {
        cached.account = TapAccount{"open-1", "player"};
    }
    ASSERT_TRUE(app.loginSdk->AnswerAccountQuery(cached));
    app.Frames(1);
    if (!c.cachedAccount) {
        LoginResult login;
        login.status = c.loginStatus;
        if (c.loginStatus == LoginResult::Status::Success) {
            login.account = TapAccount{"open-2", "player"};
        }
        ASSERT_TRUE(app.loginSdk->AnswerLogin(login));
        app.Frames(1);
    }
    if (c.complianceCode != 0) {
        app.loginSdk->FireCompliance(c.complianceCode, "scripted");
        app.Frames(1);
    }
    // One more frame for the change of scene, which follows the decision to enter rather than
    // coming with it.
    app.Frames(1);

    if (c.entersGame) {
        EXPECT_EQ(app.Scene(), core::GameScenes::MainSceneName);
        EXPECT_EQ(app.world->FindNode("StartupGateView"), nullptr);
        EXPECT_EQ(log.Count(Bootstrapper::RefusedWarning), 0u);
    } else {
        EXPECT_EQ(app.Scene(), core::GameScenes::BootSceneName);
        EXPECT_EQ(app.Boot()->CurrentPhase(), Phase::Refused);
        EXPECT_EQ(GateStatus(app), c.finalStatus);
        // Exactly one: the refusal is logged when it happens and not again in the frames that
        // follow it.
        EXPECT_EQ(log.Count(Bootstrapper::RefusedWarning), 1u);
        // It stays on the gate screen: no retry.
        app.Frames(30);
        EXPECT_EQ(app.Scene(), core::GameScenes::BootSceneName);
    }
}

// The lambda turns each row's name into the test's suffix, as in
// Outcomes/StartupGate.EndsAsTheGateAnswers/PlayTimeUsedUp.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, StartupGate,
    ::testing::Values(
        GateCase{"CachedAccountPasses", true, LoginResult::Status::Success, 500, true, ""},
        GateCase{"FreshLoginPasses", false, LoginResult::Status::Success, 500, true, ""},
        GateCase{"PlayTimeUsedUp", true, LoginResult::Status::Success, 1050, false,
                 Bootstrapper::RefusedStatus},
        GateCase{"SwitchAccount", true, LoginResult::Status::Success, 1001, false,
                 Bootstrapper::RefusedStatus},
        GateCase{"LoginCanceled", false, LoginResult::Status::Canceled, 0, false,
                 Bootstrapper::RefusedStatus}),
    [](const auto& info) { return std::string(info.param.name); });

// A device that cannot read the save for a while: opens of the save fail with EIO.
class FlakySaveReads final : public runtime::services::SaveFileOps {
  public:
    int OpenForRead(const std::string& path) override {
        // Counts down to zero and then lets reads through: 1 fails a single open, while -1 moves
        // on to -2, -3 and so on and keeps failing until the test resets it. Other files are
        // opened normally, so only the save is affected.
        if (failures != 0 && std::filesystem::path(path).filename() == "save.json") {
            --failures;
            errno = EIO;
            return -1;
        }
        return SaveFileOps::OpenForRead(path);
    }
    int failures = 0;  // negative: all of them
};

TEST(Startup, ASaveTheDeviceCannotReadIsNeverReplacedByANewGame) {
    // With 1, the start has to get over the failure by itself within the three frames; with -1, it
    // has to stop and wait for the player's retry. Both passes then share the checks at the end.
    for (const int failures : {1, -1}) {
        SCOPED_TRACE(failures);
        // The test keeps its own shared pointer so that it can change the failures while the app
        // is running.
        auto ops = std::make_shared<FlakySaveReads>();
        AppHarness app({.complianceGate = false, .saveFileOps = ops});
        app.WriteSave([](auto& s) {
            s.baseLevel = 3;
            s.survivalDays = 13;
            s.introSeen = true;
        });
        const std::string bytes = ReadFile(app.SavePath());
        // Set only once the save is written, so that the single failure is left for the boot's own
        // read.
        ops->failures = failures;
        ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::BootSceneName));
        app.Frames(3);
        if (failures < 0) {
            // Held on the gate screen with a retry; nothing in the context to autosave.
            EXPECT_EQ(app.Boot()->CurrentPhase(), Phase::SaveReadFailed);
            EXPECT_EQ(GateStatus(app), Bootstrapper::SaveReadFailedStatus);
            EXPECT_EQ(app.Scene(), core::GameScenes::BootSceneName);
            EXPECT_FALSE(ProjectContext::CurrentGameState());
            // Comparing the bytes shows that the file was not even rewritten while it could not be
            // read.
            EXPECT_EQ(ReadFile(app.SavePath()), bytes);
            auto* view = app.Boot()->startupGateView.Get();
            ASSERT_TRUE(view && view->RetryVisible());
            // Cleared before the tap, because the retry reads the save again.
            ops->failures = 0;
            engine::app::TapNode(*app.world, "RetryButton");
            app.Frames(3);
        }
        EXPECT_EQ(app.Scene(), core::GameScenes::MainSceneName);
        ASSERT_TRUE(ProjectContext::CurrentGameState());
        EXPECT_FALSE(ProjectContext::IsNewGameSession());
        EXPECT_EQ(ProjectContext::CurrentGameState()->survivalDays, 13);
        EXPECT_EQ(ProjectContext::CurrentGameState()->baseLevel, 3);
    }
}

TEST(Startup, GateErrorFailsTheStart) {
    AppHarness app;
    // Armed before the load, so that Init throws during the start. The exception has to end in the
    // Failed phase with its text in the log, not escape through the load or the frames.
    app.loginSdk->ThrowOn("Init", "sdk exploded");
    platform::LogCapture log;
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::BootSceneName));
    app.Frames(3);
    EXPECT_EQ(app.Boot()->CurrentPhase(), Phase::Failed);
    EXPECT_EQ(GateStatus(app), Bootstrapper::FailedStatus);
    EXPECT_TRUE(log.Contains("sdk exploded"));
    EXPECT_EQ(app.Scene(), core::GameScenes::BootSceneName);
}

TEST(Startup, BrokenContentStaysOnTheGateScreen) {
    TempDir content;
    // Copies the whole shipped configuration first, so that the one file overwritten below is the
    // only difference from content that starts normally.
    for (const auto& entry :
         std::filesystem::directory_iterator(ShippedStreamingAssets() + "/config")) {
        content.Write("config/" + entry.path().filename().string(), ReadFile(entry.path()));
    }
    // Cut off in the middle of an object, so it cannot be parsed as JSON.
    content.Write("config/jobs.json", "{ \"jobs\": [ {\"id\": ");
    AppHarness app({.complianceGate = false, .streamingAssets = content.Str()});
    platform::LogCapture log;
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::BootSceneName));
    app.Frames(5);

    EXPECT_EQ(app.Boot()->CurrentPhase(), Phase::Failed);
    EXPECT_EQ(GateStatus(app), Bootstrapper::FailedStatus);
    EXPECT_EQ(app.Scene(), core::GameScenes::BootSceneName);
    EXPECT_FALSE(ProjectContext::CurrentGameState());
    bool errorNamesFile = false;
    for (const auto& record : log.Records()) {
        // The level counts too: a plain message that merely mentions the file while loading it
        // would not do.
        errorNamesFile = errorNamesFile || (record.level == platform::LogLevel::Error &&
                                            record.message.find("jobs.json") != std::string::npos);
    }
    EXPECT_TRUE(errorNamesFile);
}

// A repeated id passes the file reader but no runtime can be built over it.
TEST(Startup, ContentThatNoRuntimeAcceptsStaysOnTheGateScreen) {
    TempDir content;
    for (const auto& entry :
         std::filesystem::directory_iterator(ShippedStreamingAssets() + "/config")) {
        content.Write("config/" + entry.path().filename().string(), ReadFile(entry.path()));
    }
    auto doc = nlohmann::ordered_json::parse(ReadFile(content.Path() / "config/resources.json"));
    // Takes the value of the first key, so the test need not know its name; ordered_json keeps the
    // keys in file order, where plain json would sort them.
    auto& list = doc.begin().value();
    ASSERT_TRUE(list.is_array());
    // The copy leaves valid JSON with entries of the usual shape, so only a check across entries
    // can notice the repeated id.
    list.push_back(list.front());
    content.Write("config/resources.json", doc.dump());
    AppHarness app({.complianceGate = false, .streamingAssets = content.Str()});
    platform::LogCapture log;
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::BootSceneName));
    app.Frames(3);
    EXPECT_EQ(app.Boot()->CurrentPhase(), Phase::Failed);
    EXPECT_EQ(GateStatus(app), Bootstrapper::FailedStatus);
    EXPECT_EQ(app.Scene(), core::GameScenes::BootSceneName);
    EXPECT_TRUE(log.Contains("duplicate")) << "the error names the repeated id";
}

}  // namespace
}  // namespace kelpmoor::testing

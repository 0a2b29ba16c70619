#include "GameApp.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ExitCodes.h"
#include "GameOptions.h"
#include "engine/app/AppPaths.h"
#include "engine/app/Application.h"
#include "engine/app/UiDump.h"
#include "engine/core/World.h"
#include "engine/input/EventSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/FontLibrary.h"
#include "kelpmoor/authoring/AuthorCommands.h"
#include "kelpmoor/context/ProjectContext.h"
#include "kelpmoor/game/Bootstrapper.h"
#include "kelpmoor/game/GameController.h"
#include "kelpmoor/game/GameScenes.h"
#include "platform/Clock.h"
#include "platform/DataFolderLock.h"
#include "platform/Log.h"
#include "platform/MainThreadDispatcher.h"

namespace kelpmoor::app {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A fresh folder for a headless run's save file, removed when the run ends.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::random_device rd;
        for (;;) {
            path_ = fs::temp_directory_path() / ("kelpmoor-run-" + std::to_string(rd()));
            if (fs::create_directory(path_)) {
                break;
            }
        }
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// ---------------------------------------------------------------- frame timings

// The first main-scene frame also binds the HUD and scales every picture once; with this much
// for its new texts it stays within a frame at the window's default size, and the texts left
// over are all in by the frame after.
constexpr double kNewTextBudgetSeconds = 0.003;

struct FrameSample {
    double update = 0;
    double render = 0;
    double total = 0;
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void PrintBench(const std::vector<FrameSample>& samples, double startupMs, int width, int height,
                bool gate, const std::string& renderer) {
    std::vector<double> update, render, total;
    for (const FrameSample& s : samples) {
        update.push_back(s.update);
        render.push_back(s.render);
        total.push_back(s.total);
    }
    std::printf("bench: %zu main-scene frames at %dx%d (%s)\n", samples.size(), width, height,
                renderer.c_str());
    std::printf("%-8s %8s %8s %8s %8s   (ms)\n", "", "p50", "p90", "p99", "max");
    const auto row = [](const char* name, const std::vector<double>& v) {
        std::printf("%-8s %8.3f %8.3f %8.3f %8.3f\n", name, Percentile(v, 0.5), Percentile(v, 0.9),
                    Percentile(v, 0.99), Percentile(v, 1.0));
    };
    row("update", update);
    row("render", render);
    row("frame", total);
    if (!samples.empty()) {
        std::printf("first main-scene frame: %.3f ms (update %.3f, render %.3f)\n",
                    samples.front().total, samples.front().update, samples.front().render);
        // Where the hitches are: a panel opening, a full-screen picture going away.
        std::vector<size_t> order(samples.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        const size_t shown = std::min<size_t>(3, order.size());
        std::partial_sort(order.begin(), order.begin() + static_cast<ptrdiff_t>(shown), order.end(),
                          [&](size_t a, size_t b) { return samples[a].total > samples[b].total; });
        std::printf("slowest main-scene frames:");
        for (size_t i = 0; i < shown; ++i) {
            const FrameSample& s = samples[order[i]];
            std::printf(" #%zu %.1f (update %.1f, render %.1f)", order[i] + 1, s.total, s.update,
                        s.render);
        }
        std::printf("\n");
    }
    if (startupMs >= 0) {
        std::printf("start-up to first main-scene frame: %.1f ms (login gate %s)\n", startupMs,
                    gate ? "on" : "off");
    } else {
        std::printf("the main scene was not reached\n");
    }
}

// ---------------------------------------------------------------- running

bool WriteUiDump(const engine::World& world, const std::string& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    out << engine::app::DumpUi(world).dump(1) << '\n';
    return static_cast<bool>(out);
}

// The taps by node of one frame. False (with the message printed) when a path names no active
// node.
bool TapNodes(engine::World& world, const GameOptions& options, int64_t frame) {
    for (const TapNodeAt& tap : options.nodeTaps) {
        if (tap.frame == frame && !engine::app::TapNode(world, tap.path)) {
            std::fprintf(stderr,
                         "kelpmoor: --tap-node at frame %lld: no active node ends with '%s'\n",
                         static_cast<long long>(frame), tap.path.c_str());
            return false;
        }
    }
    return true;
}

// The lifecycle events of one frame, as SDL delivers them on a phone. True when the app was
// terminated (it has saved, as for a quit).
bool SendAppEvents(engine::World& world, const GameOptions& options, int64_t frame) {
    for (const AppEventAt& event : options.appEvents) {
        if (event.frame != frame) {
            continue;
        }
        switch (event.kind) {
            case AppEventAt::Kind::Background:
                world.NotifyPause(true);
                break;
            case AppEventAt::Kind::Foreground:
                world.NotifyPause(false);
                break;
            case AppEventAt::Kind::Terminate:
                world.NotifyQuit();
                return true;
            case AppEventAt::Kind::Back:
                world.Events().BackPressed();
                break;
        }
    }
    return false;
}

core::Bootstrapper* WaitingBootstrapper(engine::World& world) {
    auto* boot = world.FindComponent<core::Bootstrapper>();
    return boot && boot->CurrentPhase() == core::Bootstrapper::Phase::WaitingForGate ? boot
                                                                                     : nullptr;
}

// While the gate waits for the login stand-in (which answers from its own thread), each headless
// frame first waits for one answer, so a run takes the same number of frames every time.
// A start-up that failed leaves the gate screen up with its status line; for the process it is a
// failure, with the reason where scripts look for it. So is a save that cannot be read: a
// window offers a retry, a headless run has no one to tap it.
bool StartupStopped(const core::Bootstrapper* boot) {
    return boot && (boot->CurrentPhase() == core::Bootstrapper::Phase::Failed ||
                    boot->CurrentPhase() == core::Bootstrapper::Phase::SaveReadFailed);
}

bool StartupFailed(engine::World& world) {
    auto* boot = world.FindComponent<core::Bootstrapper>();
    if (!StartupStopped(boot)) {
        return false;
    }
    std::fprintf(stderr, "kelpmoor: start-up failed: %s\n", boot->FailureReason().c_str());
    return true;
}

// The save on the way out did not reach the disk: the run failed, whatever else went well.
bool QuitSaveFailed(engine::World& world) {
    auto* controller = world.FindComponent<core::GameController>();
    if (!controller || !controller->LastSaveFailed()) {
        return false;
    }
    std::fprintf(stderr, "kelpmoor: the game could not be saved on the way out\n");
    return true;
}

// A headless run pumps no window events, so SDL never turns these into a quit: the loop looks
// at the flag every frame and ends the run as a closed window does, saving on the way out.
volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

// SDL turns SIGINT and SIGTERM into a quit; a closed terminal (SIGHUP) gets the same.
void HangUpLikeTerminate() {
    struct sigaction hangUp {};
    struct sigaction terminate {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler == SIG_DFL &&
        sigaction(SIGTERM, nullptr, &terminate) == 0 && terminate.sa_handler != SIG_DFL) {
        sigaction(SIGHUP, &terminate, nullptr);
    }
}

void WaitForGateAnswer(engine::World& world, platform::MainThreadDispatcher& dispatcher) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (WaitingBootstrapper(world) && Clock::now() < deadline) {
        if (dispatcher.Drain() > 0) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Headless, or a window with --frames: fixed steps on the virtual clock, so a run takes the same
// frames every time, whichever renderer draws them.
int RunFixedFrames(engine::app::Application& app, const GameOptions& options,
                   platform::ManualClock& clock, Clock::time_point processStart) {
    engine::World& world = app.GetWorld();
    engine::render::Renderer& renderer = app.GetRenderer();
    std::vector<FrameSample> samples;
    double startupMs = -1.0;
    double entryWorstMs = 0.0;  // the longest frame before the main scene (start-up, gate, load)
    std::vector<double> entryFrames;        // each frame before the main scene, with --bench
    double firstFrameMs = -1.0;             // from the process's start to the first frame
    engine::render::RenderStats mainStats;  // after the first main-scene frame
    const float height = static_cast<float>(options.height);
    int64_t lastFrame = 0;
    bool terminated = false;  // by an app event, which has saved already
    CatchStopSignals();
    for (int64_t frame = 1; frame <= options.frames && !world.QuitRequested() && !g_stopSignal;
         ++frame) {
        if (options.fixedFrames) {
            // The window's own events (a close is a quit; a resize, the new size).
            app.PumpEvents();
            if (world.QuitRequested()) {
                break;
            }
        }
        if (StartupStopped(world.FindComponent<core::Bootstrapper>())) {
            break;
        }
        for (const TapAt& tap : options.taps) {
            if (tap.frame == frame) {
                const engine::Vec2 p{tap.position.x, height - tap.position.y};
                world.Events().PointerDown(0, p);
                world.Events().PointerUp(0, p);
            }
        }
        if (!TapNodes(world, options, frame)) {
            world.NotifyQuit();
            return kExitUsage;
        }
        WaitForGateAnswer(world, app.Dispatcher());
        for (const ClockJumpAt& jump : options.clockJumps) {
            if (jump.frame == frame) {
                clock.AdvanceSeconds(static_cast<double>(jump.seconds));
            }
        }
        if (SendAppEvents(world, options, frame)) {
            lastFrame = frame;
            terminated = true;
            break;
        }
        clock.AdvanceSeconds(options.dt);
        // In the background the app stands still, as a window's loop does: time passes, no
        // frame is played.
        if (world.IsPaused()) {
            lastFrame = frame;
            continue;
        }
        const bool mainScene = world.ActiveSceneName() == core::GameScenes::MainSceneName;
        const auto t0 = Clock::now();
        world.BeginFrame(options.dt);
        const auto t1 = Clock::now();
        // The GPU's drawing buffer is undefined after a present: the last frame is drawn (a
        // window skips a frame that would show what it shows) and read back before it is shown.
        const bool shot = frame == options.frames && !options.screenshot.empty();
        renderer.SetKeepShown(shot);
        if (shot && renderer.Accelerated()) {
            renderer.Invalidate();
        }
        if (renderer.Render(world)) {
            renderer.Present();
        }
        const auto t2 = Clock::now();
        // What this frame drew, before its destroys and scene load carry the tree on.
        for (const UiDumpAt& dump : options.uiDumps) {
            const bool last = dump.frame == 0 && frame == options.frames;
            if ((dump.frame == frame || last) && !WriteUiDump(world, dump.file)) {
                std::fprintf(stderr, "kelpmoor: cannot write %s\n", dump.file.c_str());
                world.NotifyQuit();
                return kExitFailure;
            }
        }
        lastFrame = frame;
        world.EndFrame();
        const auto t3 = Clock::now();
        if (firstFrameMs < 0) {
            firstFrameMs = std::chrono::duration<double, std::milli>(t0 - processStart).count();
        }
        if (!mainScene && options.bench) {
            const double ms = std::chrono::duration<double, std::milli>(t3 - t0).count();
            entryWorstMs = std::max(entryWorstMs, ms);
            entryFrames.push_back(ms);
        }
        if (mainScene) {
            if (startupMs < 0) {
                startupMs = std::chrono::duration<double, std::milli>(t3 - processStart).count();
                // What the renderer does from here on: the first frame uploads every picture.
                mainStats = renderer.Stats();
            }
            // Kept only when asked for: a long run would otherwise grow without bound.
            if (options.bench) {
                samples.push_back({std::chrono::duration<double, std::milli>(t1 - t0).count(),
                                   std::chrono::duration<double, std::milli>(t2 - t1).count(),
                                   std::chrono::duration<double, std::milli>(t3 - t0).count()});
            }
        }
    }
    // The end of a run is the player closing the app: the controller saves. A quit from the
    // game itself (the back key) has saved already.
    if (!terminated && !world.QuitRequested()) {
        world.NotifyQuit();
    }
    if (g_stopSignal) {
        platform::LogInfo("[kelpmoor] Stopped by signal {} at frame {}",
                          static_cast<int>(g_stopSignal), lastFrame);
        return QuitSaveFailed(world) ? kExitFailure : kExitOk;
    }
    for (const UiDumpAt& dump : options.uiDumps) {
        if (lastFrame < options.frames && (dump.frame == 0 || dump.frame > lastFrame)) {
            std::fprintf(stderr, "kelpmoor: the run ended at frame %lld; %s was not written\n",
                         static_cast<long long>(lastFrame), dump.file.c_str());
            return kExitFailure;
        }
    }
    if (!options.screenshot.empty() && !renderer.SavePng(options.screenshot)) {
        std::fprintf(stderr, "kelpmoor: cannot write %s\n", options.screenshot.c_str());
        return kExitFailure;
    }
    if (options.bench) {
        PrintBench(samples, startupMs, options.width, options.height, options.complianceGate,
                   renderer.Accelerated() ? "accelerated renderer: " + renderer.Describe()
                                          : std::string("software renderer"));
        if (samples.size() > 1) {
            const engine::render::RenderStats& now = renderer.Stats();
            std::printf(
                "after the first main-scene frame: %.1f draw calls a frame, %llu texture "
                "uploads\n",
                static_cast<double>(now.drawCalls - mainStats.drawCalls) /
                    static_cast<double>(samples.size() - 1),
                static_cast<unsigned long long>(now.textureUploads - mainStats.textureUploads));
        }
        std::printf("longest frame before the main scene: %.3f ms\n", entryWorstMs);
        std::printf("pictures' pixels held at the end: %.1f MiB\n",
                    static_cast<double>(engine::Resources::PixelBytesHeld()) / (1024.0 * 1024.0));
        std::printf("before the first frame: %.1f ms; frames before the main scene (ms):",
                    firstFrameMs);
        for (double ms : entryFrames) {
            std::printf(" %.1f", ms);
        }
        std::printf("\n");
    }
    const bool startupFailed = StartupFailed(world);
    const bool saveFailed = QuitSaveFailed(world);
    return startupFailed || saveFailed ? kExitFailure : kExitOk;
}

}  // namespace

bool WantsGameMode(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--prefab") == 0 || std::strncmp(argv[i], "--prefab=", 9) == 0) {
            return false;
        }
    }
    return true;
}

int RunGameMode(int argc, char** argv) {
    const auto processStart = Clock::now();
#if defined(__GLIBC__)
    // A picture's pixels (1 to 10 MB each, decoded on the pool's threads and freed on others)
    // get pages of their own, handed back as soon as they are freed. Left to itself, glibc raises
    // this bound to the largest block freed so far, and the pictures let go stay in the heaps:
    // some 13 MB more at the peak of a new game.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    // A save larger than `ulimit -f` allows must fail like a full disk, not kill the game.
    std::signal(SIGXFSZ, SIG_IGN);
    GameOptions options;
    if (auto exit = ParseGameOptions(argc, argv, options)) {
        return *exit;
    }
    if (!options.author.empty()) {
        return authoring::Author(options.author, options.out) ? kExitOk : kExitFailure;
    }

    std::optional<ScratchFolder> scratch;
    if (!options.dataDir.empty()) {
        engine::app::AppPaths::SetPersistentData(options.dataDir);
    } else if (options.headless || options.fixedFrames) {
        scratch.emplace();
        engine::app::AppPaths::SetPersistentData(scratch->Path());
    }
    if (!options.streamingAssetsDir.empty()) {
        engine::app::AppPaths::SetStreamingAssets(options.streamingAssetsDir);
    }

    // One game per data folder: a second copy would write the same save and preferences.
    platform::DataFolderLock folderLock;
    std::string lockError;
    if (!folderLock.Acquire(engine::app::AppPaths::PersistentData(), lockError)) {
        std::fprintf(stderr, "kelpmoor: %s\n", lockError.c_str());
        return kExitFailure;
    }

    engine::app::AppOptions appOptions;
    appOptions.headless = options.headless;
    appOptions.width = options.width;
    appOptions.height = options.height;
    appOptions.safeArea = options.safeArea;
    appOptions.headlessPreferencesOnDisk = options.keepPreferences;
    appOptions.renderer = options.renderer;
    // Fixed frames run as fast as they draw: their frame times are the drawing's.
    appOptions.vsync = !options.fixedFrames;
    // Decoding the pictures start-up shows is most of its work: it runs on other cores while
    // the window, the fonts, the content and the gate start, and a load waits for its picture.
    engine::Resources::DecodeWhenAsked(core::GameScenes::PicturesDecodedWhenAsked());
    engine::Resources::PrefetchPictures(core::GameScenes::PicturesAhead());
    engine::app::Application app(appOptions);
    std::string error;
    if (!app.Init(error)) {
        std::fprintf(stderr, "kelpmoor: %s\n", error.c_str());
        if (!options.headless) {
            std::fprintf(stderr,
                         "kelpmoor: no display? try --headless --frames N --screenshot FILE\n");
        }
        return kExitFailure;
    }
    // Entering the main scene lays out and rasterises every text of the HUD at once: spread
    // that over a few frames rather than drop one.
    app.GetRenderer().SetNewTextBudget(kNewTextBudgetSeconds);
    engine::ui::FontLibrary::Preload();

    // Without a display SDL falls back to a driver that draws nowhere; a window nobody can see
    // would run on until killed.
    if (!options.headless && !std::getenv("SDL_VIDEODRIVER")) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver &&
            (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
            std::fprintf(stderr,
                         "kelpmoor: no display to open a window on (SDL video driver '%s'); run "
                         "with --headless --frames N --screenshot FILE instead\n",
                         driver);
            return kExitFailure;
        }
    }

    // Headless runs go on virtual time: the clock moves by the frame step, draws are seeded.
    auto manualClock =
        std::make_shared<platform::ManualClock>(platform::SystemClock().UnixSeconds());
    core::PlatformServices::DesktopOptions platform;
    platform.streamingAssetsPath = engine::app::AppPaths::StreamingAssets().string();
    platform.persistentDataPath = engine::app::AppPaths::PersistentData().string();
    platform.preferences =
        std::shared_ptr<platform::PreferenceStore>(std::shared_ptr<void>(), &app.Preferences());
    platform.localComplianceCode = options.complianceCode;
    const bool fixed = options.headless || options.fixedFrames;
    if (fixed) {
        platform.clock = manualClock;
        platform.random = std::make_shared<platform::SeededRandom>(options.seed);
        platform.localLoginDelaySeconds = 0.005;
        platform.localAdDelaySeconds = 0.0;
        platform.localAdOnMainThread = true;
    }
    core::PlatformServices services = core::PlatformServices::CreateDesktop(std::move(platform));
    if (!options.headless) {
        services.setClipboardText = [](const std::string& text) {
            return SDL_SetClipboardText(text.c_str()) == 0;
        };
        services.getClipboardText = [] {
            char* text = SDL_GetClipboardText();
            std::string copy = text ? text : "";
            SDL_free(text);
            return copy;
        };
    }
    core::ProjectContext::SetPlatform(std::move(services));

    engine::World& world = app.GetWorld();
    core::GameScenes::Options scenes;
    scenes.enableComplianceGate = options.complianceGate;
    // Fixed frames block, so that a run takes the same frames every time; a headless benchmark
    // holds the gate screen as a window does, to measure the frames a player sees on the way
    // in. A window's fixed frames block even then: a frame it need not draw again takes next to
    // nothing, and a gate held for pictures decoding in real time would use up the frames.
    const bool holdGate = !fixed || (options.headless && options.bench);
    scenes.pictureWait = holdGate ? core::Bootstrapper::PictureWait::HoldGate
                                  : core::Bootstrapper::PictureWait::Block;
    core::GameScenes::Register(world, scenes);
    // The authoring components the shipped game leaves out; a prefab that names one still
    // loads here.
    authoring::RegisterComponents();
    const std::string start =
        options.startScene.empty() ? core::GameScenes::BootSceneName : options.startScene;
    if (!world.LoadSceneNow(start)) {
        std::fprintf(stderr, "kelpmoor: unknown scene '%s'\n", start.c_str());
        return kExitUsage;
    }

    int code = kExitOk;
    if (fixed) {
        code = RunFixedFrames(app, options, *manualClock, processStart);
    } else {
        HangUpLikeTerminate();
        code = app.Run();
        if (code == kExitOk && (StartupFailed(world) || QuitSaveFailed(world))) {
            code = kExitFailure;
        }
    }
    app.Preferences().Flush();
    core::ProjectContext::Clear();
    return code;
}

}  // namespace kelpmoor::app

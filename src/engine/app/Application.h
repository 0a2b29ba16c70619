#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/PreferenceStore.h"

struct SDL_Window;
union SDL_Event;

namespace engine::app {

struct AppOptions {
    std::string title = "Kelpmoor";
    // Without a window: an offscreen software renderer (no display needed).
    bool headless = false;
    int width = 540;
    int height = 1170;
    // A safe area to simulate notches, bottom-left based pixels; the whole screen by default.
    std::optional<Rect> safeArea;
    bool vsync = true;
    // Which renderer draws the window (headless runs always draw in memory).
    render::RendererKind renderer = render::RendererKind::Auto;
    bool audio = true;
    // Headless runs keep the preferences in memory unless this asks for the file in the
    // persistent data folder (a run that plays on where an earlier one stopped).
    bool headlessPreferencesOnDisk = false;
    // Seconds without a touch after which the loop calms (see Application::kCalmFrameRate).
    double calmAfterSeconds = 5.0;
};

// SDL start-up, the window (or the offscreen target), and the frame loop: events → world frame
// → drawing → end of frame.
class Application {
  public:
    explicit Application(AppOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // False with a message when SDL or the renderer cannot start.
    bool Init(std::string& error);
    World& GetWorld() { return *world_; }
    render::Renderer& GetRenderer() { return *renderer_; }
    // Drained at the start of every frame; also the process-wide current dispatcher.
    platform::MainThreadDispatcher& Dispatcher() { return *dispatcher_; }
    // The player's settings, kept in the persistent-data folder.
    platform::PreferenceStore& Preferences() { return *preferences_; }

    // One frame of the given real length. A frame that left new texts for later (see
    // Renderer::SetNewTextBudget) is not shown, up to kMaxHeldFrames in a row: a scene or panel
    // appears whole a few frames later instead of with its labels filling in.
    void RunFrame(float realSeconds);
    static constexpr int kMaxHeldFrames = 6;
    // Frames presented to the window (or offscreen target) so far.
    uint64_t FramesShown() const { return framesShown_; }
    // Runs until quit, one Step after another; returns the exit code.
    int Run();
    // One pass of the loop: handles pending events, then runs a frame if one is due. Returns the
    // seconds until the next frame is due, which the caller may wait (an event may end the wait
    // early: call Step again then).
    double Step();
    // Handles every pending SDL event (input is queued for the next frame).
    void PumpEvents();

    // The loop's pace: the display rate; a calm rate once nobody has touched the window for
    // AppOptions::calmAfterSeconds and no tween runs (only the scene's ambient motion moves, a
    // pixel at a time; the rules keep the real clock); a low one while the window is hidden,
    // minimised or unfocused (frames then only keep the simulation's time; hidden ones draw
    // nothing).
    static constexpr double kFrameRate = 60.0;
    static constexpr double kCalmFrameRate = 15.0;
    static constexpr double kAwayFrameRate = 10.0;
    static constexpr double kAwayWaitSeconds = 0.1;
    static double FramePeriod(bool away, bool calm = false);
    // Whether an event counts as the player's (touch, keys, the window shown or resized).
    static bool IsInput(const SDL_Event& event);

#ifdef __EMSCRIPTEN__
    // The tab is shown again: the game comes back to the foreground as a phone app does, and
    // the hours the tab was hidden (no browser frames) are not one frame's time.
    void BrowserResume();
    // The page's size or safe-area insets changed: the screen takes them on now.
    void BrowserLayout();
#endif

  private:
#ifdef __EMSCRIPTEN__
    // In a browser the page owns the loop: Run() hands this to it, one call per browser frame.
    static void BrowserFrame(void* self);
    uint64_t browserLast_ = 0;
#endif
    void HandleEvent(const SDL_Event& event);
    void SyncScreenSize();
    bool Calm(uint64_t now) const;
    static double Seconds(uint64_t ticks);
    static uint64_t Ticks(double seconds);

    AppOptions options_;
    bool sdlStarted_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<platform::MainThreadDispatcher> dispatcher_;
    std::unique_ptr<platform::PreferenceStore> preferences_;
    std::unique_ptr<World> world_;
    std::unique_ptr<render::Renderer> renderer_;
    bool started_ = false;
    uint64_t last_ = 0;       // the last frame's start (performance counter)
    uint64_t scheduled_ = 0;  // when the last frame was due
    uint64_t lastInput_ = 0;
    int heldFrames_ = 0;
    uint64_t framesShown_ = 0;
};

#ifdef __EMSCRIPTEN__
// The application whose loop the page runs (set by Run()).
Application*& BrowserApplication();
#endif

}  // namespace engine::app

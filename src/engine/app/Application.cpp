#include "engine/app/Application.h"

#include <SDL.h>
#include <SDL_image.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "engine/app/UiDump.h"
#endif

#include "engine/app/AppPaths.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/WorkerPool.h"
#include "engine/input/EventSystem.h"
#include "engine/tween/TweenManager.h"
#include "platform/Log.h"

namespace engine::app {

Application::Application(AppOptions options) : options_(std::move(options)) {}

Application::~Application() {
    world_.reset();  // components first: they may hold sounds and textures
    if (dispatcher_ && platform::MainThreadDispatcher::Current() == dispatcher_.get()) {
        platform::MainThreadDispatcher::SetCurrent(nullptr);
    }
    renderer_.reset();
    // No engine thread outlives the application: what is queued runs, then the threads end.
    WorkerPool::Shared().Shutdown();
    audio::AudioOutput::Instance().Close();
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    if (sdlStarted_) {
        SDL_Quit();
    }
}

bool Application::Init(std::string& error) {
    Uint32 systems = SDL_INIT_EVENTS | (options_.headless ? 0 : SDL_INIT_VIDEO);
    // On Android SDL would otherwise stop its event pump while the app is in the background,
    // and the pause notice (and its save) would wait until the player comes back, if ever.
    SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
    // Left to the system, the back key would end the activity without the game's own answer
    // (close the panel, ask before quitting, save).
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(systems) != 0) {
        error = std::string("SDL did not start: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (options_.headless) {
        renderer_ = render::Renderer::CreateOffscreen(options_.width, options_.height);
    } else {
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options_.width, options_.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("No window: ") + SDL_GetError();
            return false;
        }
        renderer_ = render::Renderer::CreateForWindow(window_, options_.vsync, options_.renderer);
        if (renderer_) {
            // A still window is not drawn again: only what moves costs.
            renderer_->SetSkipUnchanged(true);
        }
    }
    if (!renderer_) {
        error = std::string("No renderer: ") + SDL_GetError();
        return false;
    }
    if (options_.audio && !options_.headless) {
        audio::AudioOutput::Instance().Open();
    }
    dispatcher_ = std::make_unique<platform::MainThreadDispatcher>();
    platform::MainThreadDispatcher::SetCurrent(dispatcher_.get());
    // Headless runs (screenshots, tests) leave the player's settings alone unless asked.
    const bool onDisk = !options_.headless || options_.headlessPreferencesOnDisk;
    preferences_ = std::make_unique<platform::PreferenceStore>(onDisk ? AppPaths::PersistentData()
                                                                      : std::filesystem::path{});
    world_ = std::make_unique<World>();
    world_->AddFrameHook([this] { dispatcher_->Drain(); });
    SyncScreenSize();
    return true;
}

#ifdef __EMSCRIPTEN__
// The page's safe-area insets over the canvas, as the page measures them (kelpmoorSafeInsets in
// index.html): CSS width and height, then top, right, bottom and left. 0 when it gives none.
EM_JS(int, kelpmoor_page_insets, (float* out), {
    var measure = Module['kelpmoorSafeInsets'];
    var v = measure ? measure() : null;
    if (!v || v.length != 6)
        return 0;
    for (var i = 0; i < 6; i++)
        HEAPF32[(out >> 2) + i] = +v[i];
    return 1;
});
#endif

void Application::SyncScreenSize() {
    renderer_->SyncWindowSize();
    Screen& screen = world_->GetScreen();
    screen.SetSize(renderer_->Width(), renderer_->Height());
    if (options_.safeArea) {
        screen.SetSafeArea(*options_.safeArea);
    }
#ifdef __EMSCRIPTEN__
    // A phone's browser leaves its notch and gesture bar out of the page as insets.
    float v[6] = {};
    if (!options_.safeArea && !options_.headless && kelpmoor_page_insets(v)) {
        screen.SetSafeArea(
            SafeAreaFromInsets({v[0], v[1], v[2], v[3], v[4], v[5]}, screen.width, screen.height));
    }
#endif
    screen.orientation = ScreenOrientation::Portrait;
}

void Application::RunFrame(float realSeconds) {
    world_->BeginFrame(realSeconds);
    const uint64_t deferred = renderer_->Stats().textsDeferred;
    if (!renderer_->Render(*world_)) {
        // The output already holds this frame, and so does the window.
        world_->EndFrame();
        return;
    }
    if (renderer_->Stats().textsDeferred != deferred && heldFrames_ < kMaxHeldFrames) {
        ++heldFrames_;  // the window keeps the last whole frame
    } else {
        heldFrames_ = 0;
        renderer_->Present();
        ++framesShown_;
    }
    world_->EndFrame();
}

bool Application::IsInput(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_WINDOWEVENT:
            return true;
        default:
            return false;
    }
}

void Application::HandleEvent(const SDL_Event& e) {
    if (IsInput(e)) {
        lastInput_ = SDL_GetPerformanceCounter();
    }
    World& world = *world_;
    input::EventSystem& events = world.Events();
    float h = static_cast<float>(world.GetScreen().height);
    float w = static_cast<float>(world.GetScreen().width);
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:  // the system ends the app: save as for a quit (a second
                                   // save right after, for the SDL_QUIT, writes the same game)
            world.NotifyQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            world.NotifyPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            world.NotifyPause(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
#ifndef __EMSCRIPTEN__
                // In a browser the page reports hide and show at once (kelpmoor_web_pause,
                // kelpmoor_web_resume); SDL's copies of them come only with the first frame
                // after the tab is back, and a late "hidden" would pause the game again.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    world.NotifyPause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    world.NotifyPause(false);
                    break;
#endif
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    world.NotifyFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    world.NotifyFocus(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    SyncScreenSize();
                    renderer_->Invalidate();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // The window lost what it showed: the next frame is drawn and shown whole.
                    renderer_->Invalidate();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                events.PointerDown(
                    0, {static_cast<float>(e.button.x), h - static_cast<float>(e.button.y)});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                events.PointerUp(
                    0, {static_cast<float>(e.button.x), h - static_cast<float>(e.button.y)});
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                events.PointerMove(
                    0, {static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y)});
            }
            break;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            events.Scroll({static_cast<float>(mx), h - static_cast<float>(my)},
                          {e.wheel.preciseX, e.wheel.preciseY});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            int id = static_cast<int>(e.tfinger.fingerId % 1000) + 1;
            Vec2 p{e.tfinger.x * w, h - e.tfinger.y * h};
            if (e.type == SDL_FINGERDOWN) {
                events.PointerDown(id, p);
            } else if (e.type == SDL_FINGERUP) {
                events.PointerUp(id, p);
            } else {
                events.PointerMove(id, p);
            }
            break;
        }
        case SDL_KEYDOWN:
            if (!e.key.repeat &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
                events.BackPressed();
            }
            break;
        default:
            break;
    }
}

void Application::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        HandleEvent(e);
    }
}

double Application::Seconds(uint64_t ticks) {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

uint64_t Application::Ticks(double seconds) {
    return static_cast<uint64_t>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
}

bool Application::Calm(uint64_t now) const {
    // Only the scene's ambient motion runs: no recent touch, no tween of the HUD under way.
    return now - lastInput_ >= Ticks(options_.calmAfterSeconds) &&
           world_->Tweens().ActiveCount() == 0;
}

double Application::Step() {
    if (!started_) {
        started_ = true;
        lastInput_ = SDL_GetPerformanceCounter();
        last_ = lastInput_;
        scheduled_ = last_ - Ticks(FramePeriod(false));  // the first frame is due at once
    }
    PumpEvents();
    const uint64_t now = SDL_GetPerformanceCounter();
    if (world_->QuitRequested()) {
        return 0.0;
    }
    const bool away = world_->IsPaused() || !world_->HasFocus();
    if (away && !world_->RunInBackground()) {
        // Nothing runs: wake for the event that brings the window back.
        last_ = now;
        scheduled_ = now;
        return kAwayWaitSeconds;
    }
    // Due one period after the last frame, at the pace of now: a touch during a calm wait
    // brings the next frame forward to the display's rate at once.
    const double period = FramePeriod(away, !away && Calm(now));
    const uint64_t due = scheduled_ + Ticks(period);
    if (now < due) {
        return Seconds(due - now);
    }
    // Late by a whole period (a slow frame, or a real vsync that already waited): start afresh.
    scheduled_ = now - due >= Ticks(period) ? now : due;
    const float dt = static_cast<float>(Seconds(now - last_));
    last_ = now;
    if (world_->IsPaused()) {
        // Hidden or minimised: the world keeps its time, nothing is drawn.
        world_->BeginFrame(dt);
        world_->EndFrame();
    } else {
        renderer_->SetCalm(!away && Calm(now));
        RunFrame(dt);
    }
    const uint64_t after = SDL_GetPerformanceCounter();
    const uint64_t next = scheduled_ + Ticks(period);
    return after >= next ? 0.0 : Seconds(next - after);
}

int Application::Run() {
#ifdef __EMSCRIPTEN__
    // The browser paces the frames (and stops them in a hidden tab); this call never returns.
    browserLast_ = SDL_GetPerformanceCounter();
    BrowserApplication() = this;
    emscripten_set_main_loop_arg(&Application::BrowserFrame, this, 0, 1);
    return 0;
#endif
    while (!world_->QuitRequested()) {
        const double wait = Step();
        // Without a display's vsync to wait on, the loop would spin; an event (a touch) ends
        // the wait early.
        if (wait >= 0.001 && !world_->QuitRequested()) {
            SDL_WaitEventTimeout(nullptr, static_cast<int>(wait * 1000.0));
        }
    }
    return 0;
}

#ifdef __EMSCRIPTEN__
void Application::BrowserFrame(void* self) {
    Application& app = *static_cast<Application*>(self);
    World& world = *app.world_;
    app.PumpEvents();
    if (world.QuitRequested()) {
        emscripten_cancel_main_loop();
        return;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const bool away = world.IsPaused() || !world.HasFocus();
    if (away && !world.RunInBackground()) {
        app.browserLast_ = now;  // as in a window: nothing runs while away
        return;
    }
    const float dt = static_cast<float>(static_cast<double>(now - app.browserLast_) /
                                        static_cast<double>(SDL_GetPerformanceFrequency()));
    app.browserLast_ = now;
    if (world.IsPaused()) {
        world.BeginFrame(dt);
        world.EndFrame();
    } else {
        app.RunFrame(dt);
    }
}

void Application::BrowserLayout() {
    SyncScreenSize();
    renderer_->Invalidate();
}

void Application::BrowserResume() {
    browserLast_ = SDL_GetPerformanceCounter();
    world_->NotifyPause(false);
}

Application*& BrowserApplication() {
    static Application* app = nullptr;
    return app;
}
#endif

double Application::FramePeriod(bool away, bool calm) {
    if (away) {
        return 1.0 / kAwayFrameRate;
    }
    return calm ? 1.0 / kCalmFrameRate : 1.0 / kFrameRate;
}

}  // namespace engine::app

#ifdef __EMSCRIPTEN__
// The page calls this when the tab is hidden or closed: the pause (and its save) happens now,
// before the page may be gone, not in a next frame that might never come.
extern "C" EMSCRIPTEN_KEEPALIVE void kelpmoor_web_pause() {
    if (engine::app::Application* app = engine::app::BrowserApplication()) {
        app->GetWorld().NotifyPause(true);
    }
}

// The page calls this when the tab is shown again; coming back after long enough offers the
// offline reward, as on a phone.
extern "C" EMSCRIPTEN_KEEPALIVE void kelpmoor_web_resume() {
    if (engine::app::Application* app = engine::app::BrowserApplication()) {
        app->BrowserResume();
    }
}

// The page's size or safe-area insets changed (a rotation, a resize, the browser's bars).
extern "C" EMSCRIPTEN_KEEPALIVE void kelpmoor_web_layout() {
    if (engine::app::Application* app = engine::app::BrowserApplication()) {
        app->BrowserLayout();
    }
}

// What the screen shows now, as --dump-ui lists it (JSON, UTF-8), for the web test to find and
// read nodes in the running page. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kelpmoor_web_ui() {
    static std::string text;
    engine::app::Application* app = engine::app::BrowserApplication();
    text = app ? engine::app::DumpUi(app->GetWorld()).dump() : std::string("{}");
    return text.c_str();
}
#endif

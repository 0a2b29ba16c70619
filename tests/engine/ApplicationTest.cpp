#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/app/Application.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::app;

TEST(Application, HeadlessFramesDrainTheDispatcherAndDraw) {
    AppOptions options;
    options.headless = true;
    options.width = 120;
    options.height = 260;
    options.safeArea = Rect(0, 20, 120, 220);
    Application app(options);
    std::string error;
    ASSERT_TRUE(app.Init(error)) << error;
    World& world = app.GetWorld();
    EXPECT_EQ(world.GetScreen().width, 120);
    EXPECT_EQ(world.GetScreen().height, 260);
    EXPECT_EQ(world.GetScreen().safeArea, Rect(0, 20, 120, 220));
    EXPECT_EQ(platform::MainThreadDispatcher::Current(), &app.Dispatcher());

    Node* canvas = world.CreateUiNode("Canvas");
    canvas->AddComponent<ui::Canvas>();
    Node* panel = world.CreateUiNode("Panel", canvas);
    panel->Stretch();
    auto* image = panel->AddComponent<ui::Image>();
    image->color = Color(0, 0, 0, 1);

    // Work posted from another thread reaches the main thread at the next frame.
    std::thread worker(
        [&] { app.Dispatcher().Post([image] { image->color = Color(1, 1, 0, 1); }); });
    worker.join();
    EXPECT_EQ(image->color, Color(0, 0, 0, 1));
    app.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(image->color, Color(1, 1, 0, 1));
    Color pixel = app.GetRenderer().ReadPixel(60, 130);
    EXPECT_NEAR(pixel.r, 1.0f, 0.01f);
    EXPECT_NEAR(pixel.b, 0.0f, 0.01f);
    // The headless preference store stays in memory.
    app.Preferences().SetFloat("kelpmoor_bgm_volume", 0.3f);
    EXPECT_TRUE(app.Preferences().Flush());
    EXPECT_TRUE(app.Preferences().FilePath().empty());
}

// A started headless application of w x h pixels (null, with the failure added, if it does not
// start).
std::unique_ptr<Application> StartHeadless(int w, int h) {
    AppOptions options;
    options.headless = true;
    options.width = w;
    options.height = h;
    auto app = std::make_unique<Application>(options);
    std::string error;
    if (!app->Init(error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    return app;
}

// A screen of new texts is drawn over a few frames (the new-text budget): those frames are not
// shown, so that it appears whole; a run of them longer than the hold is shown all the same.
TEST(Application, FramesStillDrawingNewTextsAreNotShown) {
    std::unique_ptr<Application> started = StartHeadless(200, 400);
    ASSERT_NE(started, nullptr);
    Application& app = *started;
    // One new text a frame.
    app.GetRenderer().SetNewTextBudget(1e-9);
    World& world = app.GetWorld();
    Node* canvas = world.CreateUiNode("Canvas");
    canvas->AddComponent<ui::Canvas>();
    const auto addTexts = [&](int count) {
        for (int i = 0; i < count; ++i) {
            Node* n = world.CreateUiNode("Label", canvas);
            n->SetAnchors({0.0f, 0.0f}, {1.0f, 0.1f});
            n->AddComponent<ui::Text>()->text = "标签 " + std::to_string(i);
        }
    };
    struct Step {
        int newTexts;  // added before the frames
        int frames;
        int shown;  // frames shown of them
    };
    // Three texts: two frames held, the third (the last text) shown. Nothing new: each shown.
    // More texts than the hold: shown after kMaxHeldFrames held frames, then held again.
    const int hold = Application::kMaxHeldFrames;
    const Step steps[] = {{3, 3, 1}, {0, 2, 2}, {hold + 3, hold + 1, 1}, {0, 2, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.newTexts) + " new texts");
        addTexts(step.newTexts);
        const uint64_t before = app.FramesShown();
        for (int i = 0; i < step.frames; ++i) {
            app.RunFrame(1.0f / 60.0f);
        }
        EXPECT_EQ(app.FramesShown() - before, static_cast<uint64_t>(step.shown));
    }
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

using namespace engine;
using namespace engine::app;

class PauseProbe final : public Component {
  public:
    const char* TypeName() const override { return "PauseProbe"; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void OnApplicationFocus(bool focused) override { focus.push_back(focused); }
    std::vector<bool> pauses;
    std::vector<bool> focus;
};

void Push(SDL_Event e) {
    SDL_PushEvent(&e);
}

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST(Application, SdlEventsBecomeWorldInput) {
    std::unique_ptr<Application> started = StartHeadless(100, 200);
    ASSERT_NE(started, nullptr);
    Application& app = *started;
    World& world = app.GetWorld();
    Node* canvas = world.CreateUiNode("Canvas");
    canvas->AddComponent<ui::Canvas>();
    // A button over the top quarter of the screen only.
    Node* top = world.CreateUiNode("Top", canvas);
    top->SetAnchors({0, 0.75f}, {1, 1});
    top->SetOffsets({0, 0}, {0, 0});
    top->AddComponent<ui::Image>();
    int clicks = 0;
    top->AddComponent<ui::Button>()->onClick.AddListener([&] { ++clicks; });
    auto* probe = world.CreateNode("Probe")->AddComponent<PauseProbe>();
    int backs = 0;
    world.Events().OnBack().AddListener([&] { ++backs; });

    // SDL counts y from the top: y = 10 is inside the top quarter, y = 190 is not.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 50, 10));
    Push(Mouse(SDL_MOUSEBUTTONUP, 50, 10));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 50, 190));
    Push(Mouse(SDL_MOUSEBUTTONUP, 50, 190));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.05f;
    Push(finger);
    finger.type = SDL_FINGERUP;
    Push(finger);
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.event = SDL_WINDOWEVENT_MINIMIZED;
    Push(window);
    window.window.event = SDL_WINDOWEVENT_RESTORED;
    Push(window);
    window.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(window);
    app.PumpEvents();
    app.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(clicks, 2);  // the mouse tap at the top and the finger tap at the top
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(probe->focus, (std::vector<bool>{false}));
    EXPECT_FALSE(world.HasFocus());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_EQ(app.Run(), 0);  // returns as soon as the quit arrives
    EXPECT_TRUE(world.QuitRequested());
}

// Left alone the loop calms to a slower pace while the world keeps the real clock; a touch
// brings the display's pace back at once.
TEST(Application, AStillLoopCalmsAndATouchWakesIt) {
    AppOptions options;
    options.headless = true;
    options.width = 80;
    options.height = 120;
    options.calmAfterSeconds = 0.2;
    Application app(options);
    std::string error;
    ASSERT_TRUE(app.Init(error)) << error;
    const double active = Application::FramePeriod(false, false);
    const double calm = Application::FramePeriod(false, true);
    ASSERT_GT(calm, 2.0 * active);

    double wait = app.Step();
    EXPECT_EQ(app.FramesShown(), 1u);
    EXPECT_GT(wait, 0.0);
    EXPECT_LE(wait, active);

    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    wait = app.Step();
    EXPECT_EQ(app.FramesShown(), 2u);
    EXPECT_GE(app.GetWorld().GetTime().time, 0.25f);  // the late frame kept the real clock
    EXPECT_GT(wait, active);
    EXPECT_LE(wait, calm);
    wait = app.Step();
    EXPECT_EQ(app.FramesShown(), 2u);  // not due yet at the calm pace
    EXPECT_GT(wait, active);

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    ASSERT_EQ(SDL_PushEvent(&finger), 1);
    wait = app.Step();
    EXPECT_LE(wait, active);
    std::this_thread::sleep_for(std::chrono::duration<double>(wait + 0.001));
    app.Step();
    EXPECT_GE(app.FramesShown(), 3u);  // due one display period after the last frame
}

}  // namespace
}  // namespace kelpmoor::testing

#include <gtest/gtest.h>

#include <SDL.h>

#include <thread>

#include "engine/app/Application.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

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
    AppOptions options;
    options.headless = true;
    options.width = 100;
    options.height = 200;
    Application app(options);
    std::string error;
    ASSERT_TRUE(app.Init(error)) << error;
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

}  // namespace
}  // namespace kelpmoor::testing

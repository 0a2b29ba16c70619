#include <gtest/gtest.h>

#include <thread>

#include "engine/app/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace engine::app {
namespace {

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
}  // namespace engine::app

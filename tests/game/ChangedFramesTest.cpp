#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AppHarness.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/WidgetLookup.h"

// The window draws each frame only where it changed. Over the game's own main scene (the sea's
// glints and drift, the worker, the HUD's timers), with a panel opened over it and closed again,
// every frame drawn that way must hold the bytes of the same frame drawn whole.

namespace kelpmoor::testing {
namespace {

constexpr int kW = 540;
constexpr int kH = 1170;

std::vector<uint8_t> Output(const engine::render::Renderer& r) {
    std::vector<uint8_t> pixels(static_cast<size_t>(kW) * kH * 4);
    SDL_RenderReadPixels(r.Sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), kW * 4);
    return pixels;
}

bool Press(engine::World& world, const std::string& name) {
    for (auto* button : world.FindComponents<engine::ui::Button>()) {
        if (button->GetNode()->Name() == name && button->GetNode()->ActiveInHierarchy()) {
            button->onClick.Invoke();
            return true;
        }
    }
    return false;
}

TEST(ChangedFrames, TheMainSceneDrawnWhereItChangedHoldsTheBytesOfWholeFrames) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // as the game draws
    AppHarness app({.complianceGate = false});
    app.WriteSave([](auto& s) {
        s.baseLevel = 12;
        s.survivalDays = 24;
        s.introSeen = true;
    });
    app.world->GetScreen().SetSize(kW, kH);
    ASSERT_TRUE(app.world->LoadSceneNow(core::GameScenes::MainSceneName));
    auto changed = engine::render::Renderer::CreateOffscreen(kW, kH);
    auto whole = engine::render::Renderer::CreateOffscreen(kW, kH);
    ASSERT_TRUE(changed && whole);
    changed->SetSkipUnchanged(true);
    // At the calm pace things move further between frames.
    constexpr float kCalm = 1.0f / 15.0f;
    bool opened = false;
    bool closed = false;
    for (int frame = 0; frame < 150; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (frame == 50) {
            opened = Press(*app.world, "Nav_成就");
        }
        if (frame == 100) {
            closed = Press(*app.world, "CloseButton") || Press(*app.world, "closeButton");
        }
        app.clock->AdvanceSeconds(kCalm);
        app.world->BeginFrame(kCalm);
        changed->Render(*app.world);
        whole->Render(*app.world);
        app.world->EndFrame();
        ASSERT_EQ(Output(*changed), Output(*whole));
    }
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closed);
    const auto& stats = changed->Stats();
    EXPECT_GT(stats.partialFrames, 60u);
    // The sea moves in small parts of the screen.
    EXPECT_LT(stats.partialPixels, stats.partialFrames * kW * kH / 4);

    // Calm: the sky's colour steps wait and are drawn together. What is shown stays within a
    // few levels of the whole frame (each waiting draw within 3 of its colour; the sky and the
    // light over it may wait at once), and every so often it is the whole frame exactly.
    changed->SetCalm(true);
    int worst = 0;
    int exact = 0;
    for (int frame = 0; frame < 150; ++frame) {
        app.clock->AdvanceSeconds(kCalm);
        app.world->BeginFrame(kCalm);
        changed->Render(*app.world);
        whole->Render(*app.world);
        app.world->EndFrame();
        const std::vector<uint8_t> a = Output(*changed);
        const std::vector<uint8_t> b = Output(*whole);
        int frameWorst = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            frameWorst = std::max(frameWorst, std::abs(int{a[i]} - int{b[i]}));
        }
        worst = std::max(worst, frameWorst);
        exact += frameWorst == 0;
    }
    EXPECT_LE(worst, 6);
    EXPECT_GE(exact, 9) << "the steps waiting are drawn at least every 16 frames";
}

}  // namespace
}  // namespace kelpmoor::testing

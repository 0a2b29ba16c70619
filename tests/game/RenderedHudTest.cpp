// The HUD and the gate as the software renderer draws them: what a player sees, measured from
// the pixels (text against what it is drawn on, a status box never empty), and the badges that
// mark what waits for the player.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/app/UiDump.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Renderer.h"
#include "engine/sprites/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "kelpmoor/game/GameScenes.h"
#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/config/NewGame.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "kelpmoor/ui/presenters/MainHudPresenter.h"
#include "kelpmoor/ui/views/ScenePrototypeLoader.h"
#include "kelpmoor/ui/views/StartupGateView.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace kelpmoor::testing {
namespace {

using engine::Color;
using engine::Node;
using engine::Rect;

constexpr float kFrame = 1.0f / 60.0f;

// The renderer's output, RGBA from the top-left.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    static Picture Of(const engine::render::Renderer& renderer) {
        Picture p;
        p.width = renderer.Width();
        p.height = renderer.Height();
        p.rgba.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
        SDL_RenderReadPixels(renderer.Sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(),
                             p.width * 4);
        return p;
    }
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
    }
};

// Relative luminance of an sRGB colour (the contrast ratio's definition).
double Luminance(double r, double g, double b) {
    const auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double ContrastRatio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// One text as drawn: the contrast of its glyphs' cores (the pixels the text changed most)
// against the same pixels drawn without any text.
struct MeasuredText {
    bool drawn = false;
    double contrast = 0.0;
    double ink = 0.0;
    double ground = 0.0;
};

MeasuredText Measure(const Picture& with, const Picture& without, const Rect& rect) {
    const int x0 = std::max(0, static_cast<int>(std::floor(rect.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(rect.y)));
    const int x1 = std::min(with.width, static_cast<int>(std::ceil(rect.x + rect.width)));
    const int y1 = std::min(with.height, static_cast<int>(std::ceil(rect.y + rect.height)));
    const auto change = [&](int x, int y) {
        const uint8_t* a = with.At(x, y);
        const uint8_t* b = without.At(x, y);
        return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
    };
    int most = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            most = std::max(most, change(x, y));
        }
    }
    MeasuredText m;
    if (most < 24) {
        return m;  // covered, clipped away or empty
    }
    double ink[3] = {0, 0, 0};
    double ground[3] = {0, 0, 0};
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (change(x, y) * 10 < most * 7) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                ink[c] += with.At(x, y)[c];
                ground[c] += without.At(x, y)[c];
            }
            ++count;
        }
    }
    m.drawn = true;
    m.ink = Luminance(ink[0] / count, ink[1] / count, ink[2] / count);
    m.ground = Luminance(ground[0] / count, ground[1] / count, ground[2] / count);
    m.contrast = ContrastRatio(m.ink, m.ground);
    return m;
}

// The main screen of a new game from the shipped content, drawn offscreen at a phone's size:
// the sea scene under the authored HUD bound to the game.
struct ShippedScreen {
    platform::LogCapture quiet;
    runtime::services::ConfigRepository config{std::string(KELPMOOR_ASSETS_DIR) +
                                               "/StreamingAssets"};
    runtime::state::GameState state;
    platform::ManualClock clock{1767225600};
    platform::SeededRandom random{3};
    std::unique_ptr<runtime::systems::GameplayRuntime> gameplay;
    engine::World world;
    std::unique_ptr<engine::render::Renderer> renderer;
    Node* hud = nullptr;
    ui::presenters::MainHudPresenter* presenter = nullptr;

    ShippedScreen(int width, int height) {
        config.LoadAll();
        state = runtime::services::CreateNewGameState(config);
        state.introSeen = true;
        core::GameScenes::RegisterComponents();
        world.GetScreen().SetSize(width, height);
        renderer = engine::render::Renderer::CreateOffscreen(width, height);
        Node* cameraNode = world.CreateNode("Main Camera");
        cameraNode->SetLocalPosition(
            {core::GameScenes::CameraPosition.x, core::GameScenes::CameraPosition.y, -10.0f});
        auto* camera = cameraNode->AddComponent<engine::sprites::Camera>();
        camera->orthographicSize = core::GameScenes::CameraOrthographicSize;
        camera->isMain = true;
        world.CreateNode("SeaScene")->AddComponent<ui::views::ScenePrototypeLoader>();
        hud = core::GameScenes::LoadHud(world);
        presenter = hud->GetComponent<ui::presenters::MainHudPresenter>();
    }
    void Bind() {
        gameplay =
            std::make_unique<runtime::systems::GameplayRuntime>(config, state, clock, random);
        presenter->Bind(*gameplay);
    }
    // `draw`: through the renderer too, as the game does (off where only layout matters).
    void Frames(int count, bool draw = true) {
        for (int i = 0; i < count; ++i) {
            clock.AdvanceSeconds(kFrame);
            world.BeginFrame(kFrame);
            gameplay->Tick(kFrame);
            presenter->Refresh();
            if (draw) {
                renderer->Render(world);
            }
            world.EndFrame();
        }
    }
    bool Press(const std::string& path) {
        auto* button = engine::ui::FindWidgetComponent<engine::ui::Button>(hud, path);
        if (!button) {
            return false;
        }
        button->onClick.Invoke();
        return true;
    }
    bool Shown(const std::string& path) const {
        Node* node = engine::ui::FindWidget(hud, path);
        return node && node->ActiveInHierarchy();
    }
};

// Every text shown on `screen`, measured from two drawings of the same frame: as it is, and
// with every text left out.
struct TextReading {
    std::string path;
    std::string text;
    MeasuredText measured;
    // On a control that cannot be used now (a claim button while the quest runs): such a
    // caption may be dim, as a disabled control's is.
    bool onDisabledControl = false;
};

bool OnDisabledControl(const Node& node) {
    const Node* parent = node.Parent();
    const auto* button = parent ? parent->GetComponent<engine::ui::Button>() : nullptr;
    // The caption only: a card that cannot be chosen still tells what it needs.
    return button && !button->interactable &&
           parent->GetComponentsInChildren<engine::ui::Text>(true).size() == 1;
}

std::vector<TextReading> ReadTexts(ShippedScreen& screen) {
    std::vector<engine::ui::Text*> shown;
    for (engine::ui::Text* text : screen.world.FindComponents<engine::ui::Text>()) {
        if (text->IsActiveAndEnabled() && !text->text.empty() && text->color.a > 0.0f) {
            shown.push_back(text);
        }
    }
    screen.renderer->Render(screen.world);
    const Picture with = Picture::Of(*screen.renderer);
    for (engine::ui::Text* text : shown) {
        text->SetEnabled(false);
    }
    screen.renderer->Render(screen.world);
    const Picture without = Picture::Of(*screen.renderer);
    std::vector<TextReading> readings;
    for (engine::ui::Text* text : shown) {
        text->SetEnabled(true);
        // Only the part a clipping list shows of it.
        Rect rect = engine::app::ScreenRectFromTop(screen.world, *text->GetNode());
        for (Node* n = text->GetNode()->Parent(); n; n = n->Parent()) {
            if (n->GetComponent<engine::ui::RectClip>()) {
                const Rect clip = engine::app::ScreenRectFromTop(screen.world, *n);
                const float x0 = std::max(rect.x, clip.x);
                const float y0 = std::max(rect.y, clip.y);
                const float x1 = std::min(rect.x + rect.width, clip.x + clip.width);
                const float y1 = std::min(rect.y + rect.height, clip.y + clip.height);
                rect = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
        }
        readings.push_back({text->GetNode()->Name(), text->text, Measure(with, without, rect),
                            OnDisabledControl(*text->GetNode())});
        for (Node* n = text->GetNode()->Parent(); n && n != screen.hud; n = n->Parent()) {
            readings.back().path = n->Name() + "/" + readings.back().path;
        }
    }
    return readings;
}

// Body text stands out from what it is drawn on at 4.5:1 at least, measured from the drawn
// pixels at 1080 x 2340: the main screen with a job running (its card, the work bar, the progress
// panel's "剩余"), the locked scene tabs, the quest box, the function row and the utility
// column; then each panel the HUD's buttons open, over a fresh screen (only the panel is read:
// what lies under its dimmed backdrop is not meant to be).
TEST(RenderedHud, EveryShownTextStandsOutFromWhatItIsDrawnOn) {
    struct Step {
        const char* name;
        const char* press;
        const char* within;
        int least;  // texts measured at least
    };
    for (const Step& step :
         {Step{"main", "", "", 30},
          Step{"achievements", "specialBottom/Nav_成就", "AchievementPanel/", 20},
          Step{"privileges", "specialBottom/Nav_特权", "PrivilegePanel/", 15},
          Step{"energy", "HUD_UpperArea/EnergyBotton", "energyPanel/", 8},
          Step{"settings", "specialBottom/Nav_设置", "HUD_settingsPanel/", 5},
          Step{"explore", "specialBottom/Nav_探索", "ExplorePanel/", 12}}) {
        SCOPED_TRACE(step.name);
        ShippedScreen screen(1080, 2340);
        screen.Bind();
        std::string feedback;
        ASSERT_TRUE(screen.gameplay->TryStartJob(screen.config.Jobs().front().id, feedback))
            << feedback;
        screen.Frames(30, false);
        if (*step.press) {
            ASSERT_TRUE(screen.Press(step.press));
        }
        screen.Frames(10);
        int measured = 0;
        bool sawRemaining = false;
        bool sawLockedTab = false;
        for (const TextReading& r : ReadTexts(screen)) {
            // KELPMOOR_PRINT_CONTRAST=1 lists every measurement.
            if (std::getenv("KELPMOOR_PRINT_CONTRAST")) {
                fmt::print("{} {} | {} | drawn {} {:.2f}\n", step.name, r.path, r.text,
                           r.measured.drawn, r.measured.contrast);
            }
            if (!r.measured.drawn || r.onDisabledControl ||
                r.path.find(step.within) == std::string::npos) {
                continue;
            }
            ++measured;
            sawRemaining = sawRemaining || r.text.starts_with("剩余");
            sawLockedTab = sawLockedTab || r.path.ends_with("SceneTab_1/Label");
            EXPECT_GE(r.measured.contrast, 4.5) << r.path << " \"" << r.text << "\": ink "
                                                << r.measured.ink << " on " << r.measured.ground;
        }
        EXPECT_GE(measured, step.least);
        if (std::string(step.name) == "main") {
            EXPECT_TRUE(sawRemaining) << "the progress row's time left was not measured";
            EXPECT_TRUE(sawLockedTab) << "the locked tab's caption was not measured";
        }
    }
}

// The badge of the achievement button marks an achievement unlocked since the HUD came up
// until its panel is opened; the quest box's marks a quest waiting for its claim.
TEST(HudBadges, AClaimableQuestAndAnUnseenAchievementAreMarked) {
    ShippedScreen screen(540, 1170);
    ASSERT_FALSE(screen.config.Achievements().empty());
    const std::string before = screen.config.Achievements().front().id;
    const std::string later = screen.config.Achievements().back().id;
    screen.state.achievements[before] = true;  // seen in an earlier session
    screen.Bind();
    screen.Frames(2);
    const std::string achievementBadge = "specialBottom/Nav_成就/Badge";
    const std::string questBadge = "QuestPanel/Badge";
    EXPECT_FALSE(screen.Shown(achievementBadge));
    EXPECT_FALSE(screen.Shown(questBadge));

    screen.state.achievements[later] = true;
    screen.Frames(1);
    EXPECT_TRUE(screen.Shown(achievementBadge));
    ASSERT_TRUE(screen.Press("specialBottom/Nav_成就"));
    screen.Frames(1);
    EXPECT_FALSE(screen.Shown(achievementBadge));

    // An order quest with its goods in store can be claimed; claimed, the mark goes.
    const auto& quests = screen.config.Quests();
    const auto order =
        std::find_if(quests.begin(), quests.end(), [](const auto& q) { return q.type == "order"; });
    ASSERT_NE(order, quests.end());
    screen.state.questIndex = static_cast<int32_t>(order - quests.begin()) + 1;  // from 1
    for (const auto& cost : order->cost) {
        screen.state.resources[cost.resourceId] = cost.amount;
    }
    screen.Frames(1);
    ASSERT_TRUE(screen.gameplay->CanClaimCurrentQuest());
    EXPECT_TRUE(screen.Shown(questBadge));
    ASSERT_TRUE(screen.Press("QuestPanel/ClaimButton"));
    screen.Frames(1);
    EXPECT_FALSE(screen.Shown(questBadge)) << screen.gameplay->GetCurrentQuestButtonText();
}

// The dungeon list holds more cards than it shows: a finger dragging it up brings the last one
// whole into view, where a touch finds it, and the drag itself starts no expedition.
TEST(HudExplore, TheLastDungeonScrollsIntoViewWholeAndTouchable) {
    for (const auto& [w, h] : {std::pair{1080, 2340}, std::pair{720, 1280}}) {
        SCOPED_TRACE(w);
        ShippedScreen screen(w, h);
        screen.Bind();
        ASSERT_TRUE(screen.gameplay->TrySelectFunction("explore"));
        screen.Frames(10, false);
        const std::string last = fmt::format("dungeonListContent/dungeonCard_{}",
                                             screen.config.ExplorationDungeons().size() - 1);
        Node* viewport = engine::ui::FindWidget(screen.hud, "dungeonScrollView");
        Node* card = engine::ui::FindWidget(screen.hud, last);
        ASSERT_TRUE(viewport && card) << last;
        const auto inside = [&] {
            const Rect v = engine::app::ScreenRectFromTop(screen.world, *viewport);
            const Rect c = engine::app::ScreenRectFromTop(screen.world, *card);
            return c.y >= v.y - 0.5f && c.y + c.height <= v.y + v.height + 0.5f;
        };
        ASSERT_FALSE(inside()) << "the list shows every card without scrolling";

        // Drags in screen pixels from the bottom-left, up over the list, a step a frame.
        const Rect v = engine::app::ScreenRectFromTop(screen.world, *viewport);
        const float x = v.x + v.width / 2;
        auto& events = screen.world.Events();
        for (int drag = 0; drag < 3; ++drag) {
            float y = static_cast<float>(h) - (v.y + v.height - 40);
            events.PointerDown(1, {x, y});
            for (int step = 0; step < 8; ++step) {
                y += v.height / 10;
                events.PointerMove(1, {x, y});
                screen.Frames(1, false);
            }
            events.PointerUp(1, {x, y});
            screen.Frames(30, false);
        }
        EXPECT_TRUE(inside()) << engine::app::ScreenRectFromTop(screen.world, *card).y;
        EXPECT_FALSE(screen.Shown("explorationRunRoot"));
        const Rect c = engine::app::ScreenRectFromTop(screen.world, *card);
        engine::ui::Graphic* hit =
            events.Raycast({c.x + c.width / 2, static_cast<float>(h) - (c.y + c.height / 2)});
        ASSERT_NE(hit, nullptr);
        bool onCard = false;
        for (Node* n = hit->GetNode(); n; n = n->Parent()) {
            onCard = onCard || n == card;
        }
        EXPECT_TRUE(onCard) << hit->GetNode()->Name();
    }
}

// The first-play pointer frames the first job card, and waits while any panel the player can
// open from the HUD's buttons is over it.
TEST(HudGuide, ThePointerWaitsUnderEveryPanelTheButtonsOpen) {
    for (const char* button :
         {"HUD_UpperArea/EnergyBotton", "specialBottom/Nav_成就", "specialBottom/Nav_特权",
          "specialBottom/Nav_日志", "specialBottom/Nav_排行", "specialBottom/Nav_设置"}) {
        SCOPED_TRACE(button);
        ShippedScreen screen(540, 1170);
        screen.Bind();
        screen.Frames(3, false);
        ASSERT_TRUE(screen.Shown("GuidePointer"));
        ASSERT_TRUE(screen.Press(button));
        screen.Frames(3, false);
        EXPECT_FALSE(screen.Shown("GuidePointer"));
    }
}

// The gate's first frames: while its status box shows, the box holds its drawn status line,
// even when each frame may draw only one text it has not drawn before.
TEST(RenderedGate, TheStatusBoxNeverShowsWithoutItsText) {
    engine::World world;
    world.GetScreen().SetSize(540, 1170);
    auto renderer = engine::render::Renderer::CreateOffscreen(540, 1170);
    renderer->SetNewTextBudget(1e-9);
    auto* camera = world.CreateNode("Main Camera")->AddComponent<engine::sprites::Camera>();
    camera->isMain = true;
    ui::views::StartupGateView* view = ui::views::StartupGateView::Create(world, nullptr);
    Node* box = view->GetNode()->FindPath("StartupGateCanvas/StatusRoot");
    ASSERT_NE(box, nullptr);
    Node* status = view->statusText->GetNode();
    int shownFrames = 0;
    for (int frame = 1; frame <= 5; ++frame) {
        SCOPED_TRACE(frame);
        world.BeginFrame(kFrame);
        renderer->Render(world);
        world.EndFrame();
        if (!box->ActiveInHierarchy()) {
            continue;
        }
        ++shownFrames;
        // The line is light on the box's dark ground: count the light pixels in its place.
        const Picture picture = Picture::Of(*renderer);
        const Rect rect = engine::app::ScreenRectFromTop(world, *status);
        int light = 0;
        for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); ++y) {
            for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); ++x) {
                const uint8_t* p = picture.At(x, y);
                light += Luminance(p[0], p[1], p[2]) > 0.5 ? 1 : 0;
            }
        }
        EXPECT_GT(light, 40) << "the status box shows without its text";
    }
    EXPECT_GE(shownFrames, 3);
}

}  // namespace
}  // namespace kelpmoor::testing

/*
 * Checks the arithmetic behind three moving parts of a sea scene: a sky driven by a time of day
 * from 0 to 1, props that sway around their place, and wave strips that drift. The tests build
 * small worlds in code, mostly fix a moment with ApplyTime, Apply or world.Step, and compare nodes
 * and colours with figures worked out again in the test. Hierarchies are mostly built under an
 * inactive node, so that references and poses are in place before activation. The time-of-day test
 * also fills the global project context and clears it at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/sprites/Camera.h"
#include "engine/sprites/SpriteRenderer.h"
#include "kelpmoor/context/ProjectContext.h"
#include "kelpmoor/ui/views/DayNightSkyController.h"
#include "kelpmoor/ui/views/GentleFloatGroup.h"
#include "kelpmoor/ui/views/WaveDriftGroup.h"
#include "runtime/RuntimeFixture.h"

namespace kelpmoor::testing {
namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
using engine::sprites::SpriteRenderer;
using ui::views::DayNightSkyController;
using ui::views::GentleFloatGroup;
using ui::views::WaveDriftGroup;

// Compares channel by channel, so a failure names the channel, and the trace adds which colour was
// meant. The tolerance can be widened, as the noon test does to say "almost the day colour" with
// 0.003.
void ExpectColorNear(Color actual, Color expected, const char* what, float tolerance = 1e-5f) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// ---------------------------------------------------------------- sky

// The sky with all its parts, built inactive so the test sets the references first.
struct Sky {
    engine::World world;
    DayNightSkyController* sky = nullptr;
    SpriteRenderer* gradient = nullptr;
    SpriteRenderer* glow = nullptr;
    SpriteRenderer* sun = nullptr;
    SpriteRenderer* moon = nullptr;
    engine::sprites::Camera* camera = nullptr;

    Sky() {
        camera = world.CreateNode("Main Camera")->AddComponent<engine::sprites::Camera>();
        Node* node = world.CreateNode("Sky");
        // Switched off before the controller is added and on again as the last step, so the
        // controller becomes active with its renderers and transforms already assigned. A new
        // reference belongs between these two calls.
        node->SetActive(false);
        const auto part = [&](const char* name) {
            return world.CreateNode(name, node)->AddComponent<SpriteRenderer>();
        };
        gradient = part("SkyGradient");
        glow = part("HorizonGlow");
        sun = part("Sun");
        moon = part("Moon");
        sky = node->AddComponent<DayNightSkyController>();
        sky->skyRenderer = gradient;
        sky->horizonGlowRenderer = glow;
        sky->sunRenderer = sun;
        sky->sunTransform = sun->GetNode();
        sky->moonRenderer = moon;
        sky->moonTransform = moon->GetNode();
        node->SetActive(true);
    }
};

TEST(DayNightSky, NoonIsAlmostPureDaySunAtTheTopMoonGone) {
    Sky s;
    s.sky->ApplyTime(0.5f);
    const DayNightSkyController::SkyLook look = s.sky->Evaluate(0.5f);
    // The warm light is the sum of two bell curves, dawn centred at 0.23 with width 0.085 and dusk
    // at 0.76 with width 0.1. Noon lies 0.27 and 0.26 from them, which leaves about 0.00004 +
    // 0.00116 = 0.0012.
    const float warm =
        std::exp(-std::pow(0.27f / 0.085f, 2.0f)) + std::exp(-std::pow(0.26f / 0.1f, 2.0f));
    EXPECT_NEAR(look.warmEdge, warm, 1e-6f);
    EXPECT_FLOAT_EQ(look.dayPhase, 1.0f);
    const Color day = s.sky->daySkyColor;
    const Color dusk = s.sky->duskSkyColor;
    // The sky takes at most 62% of the dusk colour. At noon that is 0.62 × 0.0012, less than a
    // thousandth of the way from day to dusk, which is why the looser check against the plain day
    // colour passes too.
    const float w = 0.62f * warm;
    ExpectColorNear(s.gradient->color,
                    {day.r + (dusk.r - day.r) * w, day.g + (dusk.g - day.g) * w,
                     day.b + (dusk.b - day.b) * w, 1.0f},
                    "sky");
    ExpectColorNear(s.gradient->color, day, "near the day colour", 0.003f);
    EXPECT_NEAR(s.sun->GetNode()->LocalPosition().x, 0.0f, 1e-5f);
    // Halfway along the arc the height is the middle of the path's two end heights plus the full
    // rise: (1.15 + 3.7) / 2 + 2.7 = 5.125.
    EXPECT_NEAR(s.sun->GetNode()->LocalPosition().y, (1.15f + 3.7f) / 2.0f + 2.7f, 1e-5f);
    EXPECT_FLOAT_EQ(s.sun->color.a, 1.0f);
    EXPECT_FLOAT_EQ(s.moon->color.a, 0.0f);
    // Stretched to the sky's size at its centre; the horizon likewise.
    EXPECT_EQ(s.gradient->GetNode()->LocalPosition(), Vec3(0.0f, 4.0f, 0.0f));
    EXPECT_EQ(s.gradient->GetNode()->LocalScale(), Vec3(18.0f, 8.5f, 1.0f));
    EXPECT_EQ(s.glow->GetNode()->LocalScale(), Vec3(18.0f, 2.2f, 1.0f));
    // The clear colour leans 86% toward the sky.
    const Color sky = s.gradient->color;
    ExpectColorNear(s.camera->backgroundColor,
                    {0.06f + (sky.r - 0.06f) * 0.86f, 0.1f + (sky.g - 0.1f) * 0.86f,
                     0.18f + (sky.b - 0.18f) * 0.86f, 1.0f},
                    "clear");
    EXPECT_FLOAT_EQ(s.gradient->GetMaterialFloat(DayNightSkyController::TimeOfDayProperty), 0.5f);
}

TEST(DayNightSky, MidnightIsNightSunDownMoonUp) {
    Sky s;
    s.sky->ApplyTime(0.0f);
    // Only the far tail of the dawn bell reaches midnight.
    const float w = 0.62f * std::exp(-std::pow(0.23f / 0.085f, 2.0f));
    EXPECT_FLOAT_EQ(s.sky->Evaluate(0.0f).dayPhase, 0.0f);
    const Color night = s.sky->nightSkyColor;
    const Color dusk = s.sky->duskSkyColor;
    ExpectColorNear(s.gradient->color,
                    {night.r + (dusk.r - night.r) * w, night.g + (dusk.g - night.g) * w,
                     night.b + (dusk.b - night.b) * w, 1.0f},
                    "sky");
    EXPECT_FLOAT_EQ(s.sun->color.a, 0.0f);
    // The sun is invisible here but still has a position, the start of its path. The moon is at
    // the middle of its own arc, at (3.2 + 1.45) / 2 + 2 = 4.325.
    EXPECT_EQ(s.sun->GetNode()->LocalPosition(), Vec3(-6.4f, 1.15f, 0.0f));
    EXPECT_NEAR(s.moon->GetNode()->LocalPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(s.moon->GetNode()->LocalPosition().y, (3.2f + 1.45f) / 2.0f + 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s.moon->color.a, 1.0f);
    // The night shade is at its darkest at midnight and clear at noon.
    EXPECT_FLOAT_EQ(s.sky->Evaluate(0.0f).nightShade.a, s.sky->nightShadeColor.a);
    EXPECT_FLOAT_EQ(s.sky->Evaluate(0.5f).nightShade.a, 0.0f);
    // Night horizon: the alpha falls to 0.3 without day or warm light.
    EXPECT_NEAR(s.glow->color.a, 0.3f, 1e-4f);
}

TEST(DayNightSky, DawnAndDuskAreWarm) {
    Sky s;
    struct Case {
        float a;
        float minWarm;
    };
    // The first two times are the centres of the bells, where one bell gives 1 and the other next
    // to nothing. Noon has a minimum of 0, so for it the upper bound and the tint below are what
    // is tested.
    for (const Case& c : {Case{0.23f, 0.99f}, Case{0.76f, 0.99f}, Case{0.5f, 0.0f}}) {
        SCOPED_TRACE(c.a);
        const auto look = s.sky->Evaluate(c.a);
        EXPECT_GE(look.warmEdge, c.minWarm);
        EXPECT_LE(look.warmEdge, 1.0f);
        // The sun takes the dusk tint by the same amount.
        const float k = std::clamp(look.warmEdge, 0.0f, 1.0f);
        // Green runs from 0.9 in plain light to 0.52 in full warm light. At 0.23 the expected
        // value is therefore about 0.52, and at noon it stays close to 0.8995.
        EXPECT_NEAR(look.sun.g, 0.9f + (0.52f - 0.9f) * k, 1e-5f);
    }
    // Outside the arc's window the sun rests at its path's ends.
    EXPECT_EQ(s.sky->Evaluate(0.1f).sunPosition, Vec2(-6.4f, 1.15f));
    EXPECT_EQ(s.sky->Evaluate(0.9f).sunPosition, Vec2(6.4f, 3.7f));
}

TEST(DayNightSky, TimeOfDayComesFromTheDayTimerAndTheDayLength) {
    Sky s;
    // The context is global to the process, so a game left by another test would replace the
    // preview time expected next. The last line of the test clears it again for the same reason.
    core::ProjectContext::Clear();
    EXPECT_FLOAT_EQ(s.sky->GetTimeOfDay(), 0.35f);  // no game: the preview time
    struct Case {
        float dayLength;
        float dayTimer;
        float expected;
    };
    // The time is the fraction of the current day: 90 s in days of 60 s is 1.5 days, so 0.5. Day
    // lengths below one second count as one second: with 0.25 s, a timer of 0.5 gives 0.5 and not
    // 0, and a length of zero does not divide by zero.
    for (const Case& c :
         {Case{60.0f, 90.0f, 0.5f}, Case{60.0f, 15.0f, 0.25f}, Case{60.0f, 0.0f, 0.0f},
          Case{0.25f, 0.5f, 0.5f}, Case{0.0f, 2.75f, 0.75f}}) {
        SCOPED_TRACE(c.dayTimer);
        auto data = DefaultContent();
        data.globalBalance.dayDurationSeconds = c.dayLength;
        auto state = std::make_shared<GameState>(CreateNewGameState(data));
        state->dayTimer = c.dayTimer;
        core::ProjectContext::Initialize(std::make_shared<ConfigRepository>(data), state, nullptr,
                                         nullptr, nullptr, false);
        EXPECT_NEAR(s.sky->GetTimeOfDay(), c.expected, 1e-6f);
        // With the runtime clock off, the preview time wins even though a game is present. It is
        // switched on again so that the next case reads its timer.
        s.sky->useRuntimeClock = false;
        EXPECT_FLOAT_EQ(s.sky->GetTimeOfDay(), 0.35f);
        s.sky->useRuntimeClock = true;
    }
    core::ProjectContext::Clear();
}

// ---------------------------------------------------------------- float and drift

TEST(GentleFloat, EachChildMovesWithItsOwnAmplitudesAndPhase) {
    engine::World world;
    Node* group = world.CreateNode("Props");
    group->SetActive(false);
    Node* a = world.CreateNode("Barrel", group);
    // The pose is set before the group is activated, because the motion is added to the pose the
    // group finds. The later checks start from this place and from 10 degrees.
    a->SetLocalPosition({1.0f, 2.0f, 0.0f});
    a->SetLocalRotation(10.0f);
    Node* b = world.CreateNode("Crate", group);
    world.CreateNode("Lid", b);  // below a child: not taken with direct children only
    auto* floater = group->AddComponent<GentleFloatGroup>();
    group->SetActive(true);
    const auto& e = floater->Entries();
    ASSERT_EQ(e.size(), 2u);
    struct Expect {
        float h, v, r, speed, phase;
    };
    // Each figure is a factor for the child's place in the list times the group's base value. For
    // the second child the horizontal amplitude is 0.97 × 0.08 = 0.0776, and its phase is 0.6
    // ahead of the first.
    const Expect expected[] = {{0.85f * 0.08f, 0.8f * 0.05f, 0.85f * 1.2f, 0.9f * 0.45f, 0.0f},
                               {0.97f * 0.08f, 0.98f * 0.05f, 0.93f * 1.2f, 0.95f * 0.45f, 0.6f}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(e[i].horizontalAmplitude, expected[i].h);
        EXPECT_FLOAT_EQ(e[i].verticalAmplitude, expected[i].v);
        EXPECT_FLOAT_EQ(e[i].rotationAmplitude, expected[i].r);
        EXPECT_FLOAT_EQ(e[i].speed, expected[i].speed);
        EXPECT_FLOAT_EQ(e[i].phaseOffset, expected[i].phase);
    }
    floater->Apply(2.0f);
    // The first child has phase 0, so the angle is just time times speed: 2 × 0.405 = 0.81.
    // Sideways, upward and turning motion run at 1, 1.1 and 0.85 times this angle.
    const float theta = 2.0f * e[0].speed;
    EXPECT_FLOAT_EQ(a->LocalPosition().x, 1.0f + std::sin(theta) * e[0].horizontalAmplitude);
    EXPECT_FLOAT_EQ(a->LocalPosition().y, 2.0f + std::cos(1.1f * theta) * e[0].verticalAmplitude);
    EXPECT_FLOAT_EQ(a->LocalRotation(), 10.0f + std::sin(0.85f * theta) * e[0].rotationAmplitude);

    // Every node below, at any depth, in hierarchy order, without the group itself.
    floater->includeDirectChildrenOnly = false;
    floater->CacheEntries();
    ASSERT_EQ(floater->Entries().size(), 3u);
    EXPECT_EQ(floater->Entries()[2].transform.Get()->Name(), "Lid");
}

TEST(GentleFloat, DestroyedNodesAreSkippedAndNewChildrenWaitForARebuild) {
    engine::World world;
    Node* group = world.CreateNode("Props");
    Node* a = world.CreateNode("A", group);
    Node* b = world.CreateNode("B", group);
    // The group is active already, so its list is built as the component is added, from the two
    // children present at that moment.
    auto* floater = group->AddComponent<GentleFloatGroup>();
    ASSERT_EQ(floater->Entries().size(), 2u);
    a->Destroy();
    world.Step(0.1f);
    Node* late = world.CreateNode("Late", group);
    late->SetLocalPosition({5.0f, 5.0f, 0.0f});
    // Taken after the step that removes the destroyed node, so the difference found below comes
    // from the next step alone. That step has to pass over the entry whose node is gone and still
    // move the other one.
    const Vec3 before = b->LocalPosition();
    world.Step(0.5f);
    EXPECT_NE(b->LocalPosition(), before);
    EXPECT_EQ(late->LocalPosition(), Vec3(5.0f, 5.0f, 0.0f));
    // Enabling again does not rebuild a list that is not empty.
    floater->SetEnabled(false);
    floater->SetEnabled(true);
    world.Step(0.5f);
    EXPECT_EQ(late->LocalPosition(), Vec3(5.0f, 5.0f, 0.0f));
}

TEST(WaveDrift, OnlyWaveStripsMoveTheStaticSeaStaysStill) {
    engine::World world;
    Node* sea = world.CreateNode("Sea");
    sea->SetActive(false);
    struct Case {
        const char* name;
        bool moves;
    };
    // The prefix must be "Wave_" with a capital W, and names that go on with "Sea" are left out
    // although the prefix fits. Numbered strips pass both conditions.
    const Case cases[] = {{"Wave_0", true}, {"Wave_SeaBody", false}, {"wave_1", false},
                          {"Swell", false}, {"Wave_1", true},        {"Wave_Sea", false}};
    std::vector<Node*> nodes;
    for (const Case& c : cases) {
        nodes.push_back(world.CreateNode(c.name, sea));
        nodes.back()->SetLocalPosition({1.0f, -1.0f, 0.0f});
        nodes.back()->SetLocalRotation(7.0f);
    }
    auto* drift = sea->AddComponent<WaveDriftGroup>();
    sea->SetActive(true);
    ASSERT_EQ(drift->Waves().size(), 2u);
    // This is "Wave_1", the fifth child but the second wave. Its factors and phase follow its
    // place among the waves, so adding still nodes between the strips does not change their
    // motion.
    const auto& second = drift->Waves()[1];
    EXPECT_FLOAT_EQ(second.horizontalAmplitude, 0.97f * 0.18f);
    EXPECT_FLOAT_EQ(second.verticalAmplitude, 1.0f * 0.06f);
    EXPECT_FLOAT_EQ(second.speed, 0.98f * 0.8f);
    EXPECT_FLOAT_EQ(second.phaseOffset, 0.7f);
    drift->Apply(3.0f);
    for (size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(nodes[i]->LocalPosition() != Vec3(1.0f, -1.0f, 0.0f), cases[i].moves);
        EXPECT_FLOAT_EQ(nodes[i]->LocalRotation(), 7.0f);  // rotation is not touched
    }
    // With speed 0.784 and phase 0.7 the angle at 3 s is 3.052. That puts the strip at about x =
    // 1.016 and y = -1.056, close to its authored place.
    const float theta = 3.0f * second.speed + second.phaseOffset;
    EXPECT_FLOAT_EQ(nodes[4]->LocalPosition().x,
                    1.0f + std::sin(theta) * second.horizontalAmplitude);
    EXPECT_FLOAT_EQ(nodes[4]->LocalPosition().y,
                    -1.0f + std::cos(1.15f * theta) * second.verticalAmplitude);
}

}  // namespace
}  // namespace kelpmoor::testing

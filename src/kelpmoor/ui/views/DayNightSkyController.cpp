/*
 * Turns a time of day into colours and positions for the sky, horizon glow, sun, moon, night shade
 * and camera background. On each frame GetTimeOfDay produces a fraction of a day, Evaluate derives
 * a complete SkyLook from it without touching the scene, and ApplyTime writes that look to
 * whichever targets are present. Nothing carries over from frame to frame except the target
 * renderer once it has been found, so time can jump in either direction.
 */
#include "kelpmoor/ui/views/DayNightSkyController.h"

#include <cmath>
#include <numbers>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/sprites/Camera.h"
#include "engine/sprites/SpriteRenderer.h"
#include "kelpmoor/context/ProjectContext.h"

namespace kelpmoor::ui::views {

namespace {

using engine::Color;
using engine::Vec2;

using engine::sprites::SpriteRenderer;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
using engine::Lerp;

// A point along a path from start to end, raised by an arc that peaks halfway.
Vec2 ArcPoint(Vec2 start, Vec2 end, float arcHeight, float p) {
    const Vec2 along = start + (end - start) * p;
    return {along.x, along.y + std::sin(std::numbers::pi_v<float> * p) * arcHeight};
}

// Position and scale are written along with the colour, so values authored on the node itself are
// overwritten on each call.
void ApplySprite(engine::sprites::SpriteRenderer* renderer, Color color, Vec2 center, Vec2 size) {
    if (!renderer) {
        return;
    }
    renderer->color = color;
    engine::Node* node = renderer->GetNode();
    node->SetLocalPosition({center.x, center.y, 0.0f});
    node->SetLocalScale({size.x, size.y, 1.0f});
}

}  // namespace

void DayNightSkyController::VisitFields(engine::FieldVisitor& v) {
    using engine::PickRef;
    using engine::sprites::SpriteRenderer;
    // A field added to the class stays unknown to visitors until it is listed here as well.
    v.RefField("targetRenderer", targetRenderer, &PickRef<SpriteRenderer>);
    v.RefField("targetCamera", targetCamera, &PickRef<engine::sprites::Camera>);
    v.RefField("skyRenderer", skyRenderer, &PickRef<SpriteRenderer>);
    v.RefField("horizonGlowRenderer", horizonGlowRenderer, &PickRef<SpriteRenderer>);
    v.RefField("sunRenderer", sunRenderer, &PickRef<SpriteRenderer>);
    v.RefField("moonRenderer", moonRenderer, &PickRef<SpriteRenderer>);
    v.RefField("sunTransform", sunTransform, &PickRef<engine::Node>);
    v.RefField("moonTransform", moonTransform, &PickRef<engine::Node>);
    v.RefField("nightShadeRenderer", nightShadeRenderer, &PickRef<SpriteRenderer>);
    v.Field("previewTimeOfDay", previewTimeOfDay);
    v.Field("useRuntimeClock", useRuntimeClock);
    v.Field("skyCenter", skyCenter);
    v.Field("skySize", skySize);
    v.Field("horizonCenter", horizonCenter);
    v.Field("horizonSize", horizonSize);
    v.Field("sunPathStart", sunPathStart);
    v.Field("sunPathEnd", sunPathEnd);
    v.Field("sunArcHeight", sunArcHeight);
    v.Field("moonPathStart", moonPathStart);
    v.Field("moonPathEnd", moonPathEnd);
    v.Field("moonArcHeight", moonArcHeight);
    v.Field("daySkyColor", daySkyColor);
    v.Field("duskSkyColor", duskSkyColor);
    v.Field("nightSkyColor", nightSkyColor);
    v.Field("dayHorizonColor", dayHorizonColor);
    v.Field("duskHorizonColor", duskHorizonColor);
    v.Field("nightHorizonColor", nightHorizonColor);
    v.Field("sunDayColor", sunDayColor);
    v.Field("sunDuskColor", sunDuskColor);
    v.Field("moonColor", moonColor);
    v.Field("nightShadeColor", nightShadeColor);
}

void DayNightSkyController::Awake() {
    ApplyTime(GetTimeOfDay());
}

void DayNightSkyController::Update() {
    ApplyTime(GetTimeOfDay());
}

float DayNightSkyController::GetTimeOfDay() const {
    const auto& state = core::ProjectContext::CurrentGameState();
    const auto& config = core::ProjectContext::ConfigRepository();
    if (!useRuntimeClock || !state || !config) {
        return previewTimeOfDay;
    }
    // The lower limit of one second keeps the division valid for a zero or negative setting. With
    // a length of 300 and a timer of 750, floor gives 2 whole days, leaving 150, so the result is
    // 0.5. Because floor rounds down, a timer of -75 wraps to 225, or 0.75.
    const float length = std::max(config->GlobalBalance().dayDurationSeconds, 1.0f);
    const float timer = state->dayTimer;
    const float r = timer - length * std::floor(timer / length);
    return std::clamp(r, 0.0f, length) / length;
}

DayNightSkyController::SkyLook DayNightSkyController::Evaluate(float t) const {
    constexpr float pi = std::numbers::pi_v<float>;
    SkyLook look;
    // Only the fraction of the day counts: 1.25 and 0.25 give the same look.
    const float a = Clamp01(t - std::floor(t));
    look.timeOfDay = a;
    // A sine shifted by a quarter turn: 0 at midnight (a = 0), 0.5 at a = 0.25, 1 at noon (a =
    // 0.5) and back down again.
    look.dayPhase = Clamp01(0.5f + 0.5f * std::sin(2.0f * pi * a - pi / 2.0f));
    // Two bell curves centred on 0.23 and 0.76 make up the warm light. The divisor sets the width:
    // at a = 0.315 dawn is 1 and its share has dropped to exp(-1), about 0.37.
    const float dawn = (a - 0.23f) / 0.085f;
    const float dusk = (a - 0.76f) / 0.1f;
    look.warmEdge = std::min(std::exp(-(dawn * dawn)) + std::exp(-(dusk * dusk)), 1.0f);

    look.sky = Lerp(Lerp(nightSkyColor, daySkyColor, look.dayPhase), duskSkyColor,
                    std::min(0.62f * look.warmEdge, 1.0f));

    const Color horizonBase = Lerp(nightHorizonColor, dayHorizonColor, look.dayPhase);
    Color horizon = Lerp(horizonBase, duskHorizonColor, std::min(0.75f * look.warmEdge, 1.0f));
    // The glow's opacity falls towards 0.3 in deep night, whatever alpha the night horizon colour
    // has, and reaches the blended colour's own alpha by day or near dawn and dusk.
    horizon.a = Lerp(0.3f, horizon.a, Clamp01(look.dayPhase + 0.8f * look.warmEdge));
    look.horizon = horizon;

    // The sun travels from a = 0.18 to a = 0.82 and rests at the path's ends outside that span. At
    // noon sunP is 0.5, which with the default path puts it at x = 0, y = 2.425 + 2.7 = 5.125.
    const float sunP = Clamp01((a - 0.18f) / 0.64f);
    look.sunPosition = ArcPoint(sunPathStart, sunPathEnd, sunArcHeight, sunP);
    const Color sunTint = Lerp(sunDayColor, sunDuskColor, Clamp01(look.warmEdge));
    // The factor 1.25 makes the sun fully opaque from a day phase of 0.8 upwards; it fades to
    // nothing at midnight.
    look.sun = {sunTint.r, sunTint.g, sunTint.b, Clamp01(1.25f * look.dayPhase)};

    // The moon runs half a day behind the sun: at midnight m is 0.5, the middle of its arc, and it
    // moves from a = 0.68 through midnight to a = 0.32.
    const float m = (a + 0.5f) - std::floor(a + 0.5f);
    const float moonP = Clamp01((Clamp01(m) - 0.18f) / 0.64f);
    look.moonPosition = ArcPoint(moonPathStart, moonPathEnd, moonArcHeight, moonP);
    look.moon = moonColor.WithAlpha(Clamp01(1.15f * (1.0f - look.dayPhase)));

    look.nightShade = nightShadeColor.WithAlpha(nightShadeColor.a * (1.0f - look.dayPhase));
    look.clear = Lerp(Color{0.06f, 0.1f, 0.18f, 1.0f}, look.sky, 0.86f);
    return look;
}

void DayNightSkyController::ApplyTime(float t) {
    const SkyLook look = Evaluate(t);
    if (engine::sprites::SpriteRenderer* target = TargetRenderer()) {
        target->SetMaterialFloat(TimeOfDayProperty, look.timeOfDay);
    }
    ApplySprite(skyRenderer.Get(), look.sky, skyCenter, skySize);
    ApplySprite(horizonGlowRenderer.Get(), look.horizon, horizonCenter, horizonSize);
    // Colour and position belong to two separate references, and the body is left untouched unless
    // both are set.
    if (sunRenderer && sunTransform) {
        sunTransform->SetLocalPosition({look.sunPosition.x, look.sunPosition.y, 0.0f});
        sunRenderer->color = look.sun;
    }
    if (moonRenderer && moonTransform) {
        moonTransform->SetLocalPosition({look.moonPosition.x, look.moonPosition.y, 0.0f});
        moonRenderer->color = look.moon;
    }
    if (SpriteRenderer* shade = nightShadeRenderer.Get()) {
        shade->color = look.nightShade;
    }
    if (engine::sprites::Camera* camera = TargetCamera()) {
        camera->backgroundColor = look.clear;
    }
}

engine::sprites::SpriteRenderer* DayNightSkyController::TargetRenderer() {
    // The first renderer found is stored in the field, so the search is not repeated while that
    // reference stays valid.
    if (!targetRenderer && GetNode()) {
        const auto found =
            GetNode()->GetComponentsInChildren<engine::sprites::SpriteRenderer>(true);
        if (!found.empty()) {
            targetRenderer = found.front();
        }
    }
    return targetRenderer.Get();
}

engine::sprites::Camera* DayNightSkyController::TargetCamera() const {
    if (targetCamera) {
        return targetCamera.Get();
    }
    // The fallback camera is not stored, so a change of main camera is picked up on the next
    // frame.
    engine::World* world = GetWorld();
    return world ? world->MainCamera() : nullptr;
}

}  // namespace kelpmoor::ui::views

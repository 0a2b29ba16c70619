#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
namespace sprites {
class Camera;
class SpriteRenderer;
}  // namespace sprites
}  // namespace engine

namespace kelpmoor::ui::views {

// Colours the sea scene's sky by the in-game time of day: sky and horizon glow from night blue
// through a warm dawn to day blue and back through a warm dusk, a sun and a moon along arcs, and
// the camera's clear colour. One in-game day is one full cycle.
class DayNightSkyController final : public engine::Component {
  public:
    static constexpr const char* TimeOfDayProperty = "_TimeOfDay";

    // What one moment of the day looks like; Evaluate computes it without touching the scene.
    struct SkyLook {
        float timeOfDay = 0.0f;
        float dayPhase = 0.0f;
        float warmEdge = 0.0f;
        engine::Color sky;
        engine::Color horizon;
        engine::Vec2 sunPosition;
        engine::Color sun;
        engine::Vec2 moonPosition;
        engine::Color moon;
        engine::Color clear;
        engine::Color nightShade;
    };

    const char* TypeName() const override { return "DayNightSkyController"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    // 0..1 from the current game's day timer and day length; the preview time without a game.
    float GetTimeOfDay() const;
    SkyLook Evaluate(float t) const;
    void ApplyTime(float t);

    engine::Ref<engine::sprites::SpriteRenderer> targetRenderer;
    engine::Ref<engine::sprites::Camera> targetCamera;
    engine::Ref<engine::sprites::SpriteRenderer> skyRenderer;
    engine::Ref<engine::sprites::SpriteRenderer> horizonGlowRenderer;
    engine::Ref<engine::sprites::SpriteRenderer> sunRenderer;
    engine::Ref<engine::sprites::SpriteRenderer> moonRenderer;
    engine::Ref<engine::Node> sunTransform;
    engine::Ref<engine::Node> moonTransform;
    // Optional: a sprite over the scene that darkens it at night (opaque at most by the night
    // shade colour's alpha, clear at noon), so the sea and the shelter follow the sky.
    engine::Ref<engine::sprites::SpriteRenderer> nightShadeRenderer;

    float previewTimeOfDay = 0.35f;
    bool useRuntimeClock = true;
    engine::Vec2 skyCenter{0.0f, 4.0f};
    engine::Vec2 skySize{18.0f, 8.5f};
    engine::Vec2 horizonCenter{0.0f, 0.95f};
    engine::Vec2 horizonSize{18.0f, 2.2f};
    engine::Vec2 sunPathStart{-6.4f, 1.15f};
    engine::Vec2 sunPathEnd{6.4f, 3.7f};
    float sunArcHeight = 2.7f;
    engine::Vec2 moonPathStart{-5.8f, 3.2f};
    engine::Vec2 moonPathEnd{5.8f, 1.45f};
    float moonArcHeight = 2.0f;
    engine::Color daySkyColor{0.37f, 0.69f, 0.92f, 1.0f};
    engine::Color duskSkyColor{0.86f, 0.56f, 0.34f, 1.0f};
    engine::Color nightSkyColor{0.035f, 0.075f, 0.18f, 1.0f};
    engine::Color dayHorizonColor{0.76f, 0.9f, 0.94f, 0.58f};
    engine::Color duskHorizonColor{1.0f, 0.62f, 0.28f, 0.62f};
    engine::Color nightHorizonColor{0.08f, 0.2f, 0.44f, 0.48f};
    engine::Color sunDayColor{1.0f, 0.9f, 0.62f, 1.0f};
    engine::Color sunDuskColor{1.0f, 0.52f, 0.22f, 1.0f};
    engine::Color moonColor{0.68f, 0.86f, 1.0f, 1.0f};
    engine::Color nightShadeColor{0.02f, 0.05f, 0.16f, 0.5f};

  private:
    engine::sprites::SpriteRenderer* TargetRenderer();
    engine::sprites::Camera* TargetCamera() const;
};

}  // namespace kelpmoor::ui::views

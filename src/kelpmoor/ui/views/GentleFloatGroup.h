#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}

namespace kelpmoor::ui::views {

// Lets every child of its node bob, drift and roll like something floating on water. Each child
// gets slightly different amplitudes and speed and its own phase, from its place in the list, so
// that the group never moves in step.
class GentleFloatGroup final : public engine::Component {
  public:
    struct FloatEntry {
        engine::Ref<engine::Node> transform;
        engine::Vec3 origin;
        float rotation = 0.0f;
        float horizontalAmplitude = 0.0f;
        float verticalAmplitude = 0.0f;
        float rotationAmplitude = 0.0f;
        float speed = 0.0f;
        float phaseOffset = 0.0f;
    };

    const char* TypeName() const override { return "GentleFloatGroup"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    bool includeDirectChildrenOnly = true;
    float horizontalAmplitude = 0.08f;
    float verticalAmplitude = 0.05f;
    float rotationAmplitude = 1.2f;
    float baseSpeed = 0.45f;
    float phaseStep = 0.6f;

    // Takes the children (or the whole subtree) as they stand now.
    void CacheEntries();
    // Poses every cached node for a moment of the game clock.
    void Apply(float time);
    const std::vector<FloatEntry>& Entries() const { return entries_; }

  private:
    void AddEntry(engine::Node* node, int seed);

    std::vector<FloatEntry> entries_;
};

}  // namespace kelpmoor::ui::views

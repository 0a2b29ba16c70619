/*
 * Makes the nodes below its own sway by setting their local pose from the game clock each frame.
 * CacheEntries records a rest pose and per-node motion parameters, and Apply adds sine and cosine
 * offsets to that pose. Amplitudes, speed and phase are fixed at caching time, so later changes to
 * the public settings need another CacheEntries call.
 */
#include "kelpmoor/ui/views/GentleFloatGroup.h"

#include <cmath>
#include <functional>

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace kelpmoor::ui::views {

void GentleFloatGroup::VisitFields(engine::FieldVisitor& v) {
    v.Field("includeDirectChildrenOnly", includeDirectChildrenOnly);
    v.Field("horizontalAmplitude", horizontalAmplitude);
    v.Field("verticalAmplitude", verticalAmplitude);
    v.Field("rotationAmplitude", rotationAmplitude);
    v.Field("baseSpeed", baseSpeed);
    v.Field("phaseStep", phaseStep);
}

void GentleFloatGroup::Awake() {
    CacheEntries();
}

void GentleFloatGroup::OnEnable() {
    // Retries when Awake found no nodes; a filled list is kept, so re-enabling does not take a
    // displaced pose as the rest pose.
    if (entries_.empty()) {
        CacheEntries();
    }
}

void GentleFloatGroup::Update() {
    if (engine::World* world = GetWorld()) {
        Apply(world->GetTime().time);
    }
}

void GentleFloatGroup::AddEntry(engine::Node* node, int seed) {
    FloatEntry e;
    e.transform = node;
    e.origin = node->LocalPosition();
    e.rotation = node->LocalRotation();
    // With the default settings, seed 4 gives 0.97 * 0.08 = 0.0776 horizontally, 0.8 * 0.05 = 0.04
    // vertically, a speed of 1.1 * 0.45 = 0.495 and a phase of 2.4.
    e.horizontalAmplitude = (0.85f + 0.12f * static_cast<float>(seed % 3)) * horizontalAmplitude;
    e.verticalAmplitude = (0.8f + 0.18f * static_cast<float>(seed % 2)) * verticalAmplitude;
    e.rotationAmplitude = (0.85f + 0.08f * static_cast<float>(seed % 4)) * rotationAmplitude;
    e.speed = (0.9f + 0.05f * static_cast<float>(seed % 5)) * baseSpeed;
    e.phaseOffset = static_cast<float>(seed) * phaseStep;
    entries_.push_back(e);
}

void GentleFloatGroup::CacheEntries() {
    entries_.clear();
    engine::Node* self = GetNode();
    if (!self) {
        return;
    }
    int seed = 0;
    if (includeDirectChildrenOnly) {
        for (engine::Node* child : self->Children()) {
            AddEntry(child, seed++);
        }
        return;
    }
    // Visits parents before their children, with one seed counter for the whole subtree. The
    // std::function lets the lambda call itself.
    std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
        for (engine::Node* child : node->Children()) {
            AddEntry(child, seed++);
            walk(child);
        }
    };
    walk(self);
}

void GentleFloatGroup::Apply(float time) {
    for (const FloatEntry& e : entries_) {
        engine::Node* node = e.transform.Get();
        if (!node) {
            continue;
        }
        // Offsets start from the stored origin, not the current position, so errors never build
        // up. The factors 1.1 and 0.85 keep the three motions from repeating together.
        const float theta = time * e.speed + e.phaseOffset;
        node->SetLocalPosition(e.origin + engine::Vec3(std::sin(theta) * e.horizontalAmplitude,
                                                       std::cos(1.1f * theta) * e.verticalAmplitude,
                                                       0.0f));
        node->SetLocalRotation(e.rotation + std::sin(0.85f * theta) * e.rotationAmplitude);
    }
}

}  // namespace kelpmoor::ui::views

/*
 * Sways child nodes around their rest positions. CacheWaves picks the children by name prefix and
 * derives each one's motion from its place among the matches; Update then hands the world time to
 * Apply. Positions are computed from the stored origin and not from the last frame, so errors do
 * not add up.
 */
#include "kelpmoor/ui/views/WaveDriftGroup.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace kelpmoor::ui::views {

void WaveDriftGroup::VisitFields(engine::FieldVisitor& v) {
    v.Field("wavePrefix", wavePrefix);
    v.Field("staticSeaPrefix", staticSeaPrefix);
    v.Field("horizontalAmplitude", horizontalAmplitude);
    v.Field("verticalAmplitude", verticalAmplitude);
    v.Field("baseSpeed", baseSpeed);
    v.Field("phaseStep", phaseStep);
}

void WaveDriftGroup::Awake() {
    CacheWaves();
}

void WaveDriftGroup::OnEnable() {
    // Only an empty list is refilled: caching again after the waves have moved would store
    // displaced positions as origins.
    if (waves_.empty()) {
        CacheWaves();
    }
}

void WaveDriftGroup::Update() {
    if (engine::World* world = GetWorld()) {
        Apply(world->GetTime().time);
    }
}

void WaveDriftGroup::CacheWaves() {
    waves_.clear();
    engine::Node* self = GetNode();
    if (!self) {
        return;
    }
    int c = 0;
    for (engine::Node* child : self->Children()) {
        const std::string& name = child->Name();
        // Ordinal prefix tests: "wave_" in lower case is not a wave.
        if (!name.starts_with(wavePrefix) || name.starts_with(staticSeaPrefix)) {
            continue;
        }
        WaveEntry e;
        e.transform = child;
        e.origin = child->LocalPosition();
        // The factors cycle with lengths 3, 2 and 4, so neighbours differ. With the default
        // fields, c = 4 gives amplitudes 0.97 * 0.18 = 0.1746 and 0.8 * 0.06 = 0.048, speed 0.72
        // and phase 2.8.
        e.horizontalAmplitude = (0.85f + 0.12f * static_cast<float>(c % 3)) * horizontalAmplitude;
        e.verticalAmplitude = (0.8f + 0.2f * static_cast<float>(c % 2)) * verticalAmplitude;
        e.speed = (0.9f + 0.08f * static_cast<float>(c % 4)) * baseSpeed;
        e.phaseOffset = static_cast<float>(c) * phaseStep;
        waves_.push_back(e);
        ++c;
    }
}

void WaveDriftGroup::Apply(float time) {
    for (const WaveEntry& e : waves_) {
        engine::Node* node = e.transform.Get();
        if (!node) {
            continue;
        }
        const float theta = time * e.speed + e.phaseOffset;
        // The factor 1.15 puts the vertical motion out of step with the horizontal, so the path
        // does not repeat on every swing.
        node->SetLocalPosition(e.origin +
                               engine::Vec3(std::sin(theta) * e.horizontalAmplitude,
                                            std::cos(1.15f * theta) * e.verticalAmplitude, 0.0f));
    }
}

}  // namespace kelpmoor::ui::views

/*
 * Simulates particles on the CPU: Update emits what the rate owes, ages and moves the particles,
 * then drops the expired ones. Emit can also be called directly for a burst, and both ways share
 * one list and its cap.
 */
#include "engine/sprites/ParticleEmitter.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine::sprites {

void ParticleEmitter::VisitFields(FieldVisitor& v) {
    v.Field("lifetime", lifetime);
    v.Field("speed", speed);
    v.Field("size", size);
    v.Field("maxParticles", maxParticles);
    v.Field("color", color);
    v.Field("sprite", sprite);
    v.Field("emissionRate", emissionRate);
    v.Field("sortingLayer", sortingLayer);
    v.Field("sortingOrder", sortingOrder);
    v.Field("destroyWhenDone", destroyWhenDone);
}

void ParticleEmitter::Emit(int count) {
    Vec3 origin = GetNode()->WorldPosition();
    // The cap counts living particles, so a burst is cut short when the list is full.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        float angle = random_.NextFloat(0.0f, 6.2831853f);
        float s = speed * random_.NextFloat(0.5f, 1.0f);
        particles_.push_back(
            {{origin.x, origin.y}, {std::cos(angle) * s, std::sin(angle) * s}, 0.0f});
        emitted_ = true;
    }
}

Color ParticleEmitter::ParticleColor(const Particle& p) const {
    // Age 0.2 of lifetime 0.8 leaves 0.75 of the alpha; a lifetime of 0 would divide by zero.
    float life = lifetime > 0.0f ? Clamp01(1.0f - p.age / lifetime) : 0.0f;
    return color.WithAlpha(color.a * life);
}

void ParticleEmitter::Update() {
    float dt = GetWorld()->GetTime().deltaTime;
    if (emissionRate > 0.0f) {
        // Fractions carry over: 30 per second at 1/60 s adds 0.5, so one particle every second
        // frame.
        emissionDebt_ += emissionRate * dt;
        int whole = static_cast<int>(emissionDebt_);
        emissionDebt_ -= static_cast<float>(whole);
        Emit(whole);
    }
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
    // Without `emitted_`, a node still waiting for its first burst would be destroyed.
    if (destroyWhenDone && emitted_ && particles_.empty() && emissionRate <= 0.0f) {
        GetNode()->Destroy();
    }
}

}  // namespace engine::sprites

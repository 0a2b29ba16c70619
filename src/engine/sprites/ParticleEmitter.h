#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/sprites/Sprite.h"
#include "platform/Random.h"

namespace engine::sprites {

// A small burst of particles in scene space, flying out from the node in random directions and
// fading over their lifetime. Each particle draws `sprite` squeezed into a `size` square; without
// one it is a flat square of `color`.
class ParticleEmitter final : public Component {
  public:
    const char* TypeName() const override { return "ParticleEmitter"; }
    void VisitFields(FieldVisitor& v) override;
    void Update() override;

    float lifetime = 0.8f;
    float speed = 2.2f;
    float size = 0.08f;
    int32_t maxParticles = 80;
    Color color = Color::White();
    std::shared_ptr<Sprite> sprite;
    // Particles per second while enabled; 0 emits only on Emit().
    float emissionRate = 0.0f;
    int32_t sortingLayer = 0;
    int32_t sortingOrder = 0;
    // Destroys the node once emitted particles are all gone.
    bool destroyWhenDone = false;

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0.0f;
    };

    void Emit(int count);
    const std::vector<Particle>& Particles() const { return particles_; }
    // Tint of a particle, fading out with age.
    Color ParticleColor(const Particle& p) const;
    void Seed(uint64_t seed) { random_.Reseed(seed); }

  private:
    std::vector<Particle> particles_;
    platform::SeededRandom random_;
    float emissionDebt_ = 0.0f;
    bool emitted_ = false;
};

}  // namespace engine::sprites

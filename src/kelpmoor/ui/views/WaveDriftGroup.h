#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Node;
}

namespace kelpmoor::ui::views {

// Moves the children named as wave strips back and forth and up and down, each with its own
// amplitudes, speed and phase. A child named as the static sea stays where it is.
class WaveDriftGroup final : public engine::Component {
  public:
    struct WaveEntry {
        engine::Ref<engine::Node> transform;
        engine::Vec3 origin;
        float horizontalAmplitude = 0.0f;
        float verticalAmplitude = 0.0f;
        float speed = 0.0f;
        float phaseOffset = 0.0f;
    };

    const char* TypeName() const override { return "WaveDriftGroup"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    std::string wavePrefix = "Wave_";
    std::string staticSeaPrefix = "Wave_Sea";
    float horizontalAmplitude = 0.18f;
    float verticalAmplitude = 0.06f;
    float baseSpeed = 0.8f;
    float phaseStep = 0.7f;

    void CacheWaves();
    void Apply(float time);
    const std::vector<WaveEntry>& Waves() const { return waves_; }

  private:
    std::vector<WaveEntry> waves_;
};

}  // namespace kelpmoor::ui::views

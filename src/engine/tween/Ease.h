#pragma once

namespace engine::tween {

enum class Ease { Linear, InCubic, OutCubic, InOutCubic, InQuad, OutQuad, InOutQuad, InOutSine };

// Eased progress for t in [0, 1] (clamped).
float Evaluate(Ease ease, float t);

}  // namespace engine::tween

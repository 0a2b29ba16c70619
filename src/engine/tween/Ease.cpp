/*
 * Turns linear progress into eased progress; each curve runs from 0 at t = 0 to 1 at t = 1.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine::tween {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic:
            if (t < 0.5f) {
                return 4.0f * t * t * t;
            } else {
                // Mirrors the first half so that both meet at 0.5: t = 0.75 gives u = 0.5 and 1 -
                // 0.125 / 2 = 0.9375.
                float u = -2.0f * t + 2.0f;
                return 1.0f - u * u * u / 2.0f;
            }
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InOutSine:
            return -(std::cos(3.14159265f * t) - 1.0f) / 2.0f;
    }
    // Reached only for a value outside the enumerators, which then eases linearly.
    return t;
}

}  // namespace engine::tween

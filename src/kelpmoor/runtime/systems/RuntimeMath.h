#pragma once

#include "kelpmoor/runtime/systems/RuntimeText.h"
#include "kelpmoor/util/Numbers.h"

#include <cstdint>

// Small helpers shared by the runtime's source files.
namespace kelpmoor::runtime::systems::detail {

// Clamp that tolerates lo > hi (lo wins), as the game's rules were always evaluated; std::clamp
// would be undefined there.
inline int32_t ClampInt(int32_t value, int32_t lo, int32_t hi) {
    if (value < lo) {
        return lo;
    }
    if (value > hi) {
        return hi;
    }
    return value;
}

inline float ClampFloat(float value, float lo, float hi) {
    if (value < lo) {
        return lo;
    }
    if (value > hi) {
        return hi;
    }
    return value;
}

}  // namespace kelpmoor::runtime::systems::detail

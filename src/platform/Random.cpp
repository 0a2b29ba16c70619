/*
 * Turns engine output, or unit values queued by a caller, into numbers within a range. A seeded
 * draw scales one engine output to a unit value and passes it to the shared mapping functions. The
 * scripted source uses the same functions while its queue lasts, then falls back to the seeded
 * draw.
 */
#include "platform/Random.h"

#include <cmath>

namespace platform {

int32_t IntFromUnit(double u, int32_t min, int32_t max) {
    if (max <= min) {
        return min;
    }
    const double span = static_cast<double>(max) - static_cast<double>(min);
    double offset = std::floor(u * span);
    // Written as a negation so that NaN, like a negative value, ends up at zero.
    if (!(offset >= 0.0)) {
        offset = 0.0;
    }
    // A queued unit of 1.0 would reach `max`: for [3, 7) the offset 4 is cut to 3, giving 6.
    if (offset > span - 1.0) {
        offset = span - 1.0;
    }
    return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(offset));
}

float FloatFromUnit(double u, float min, float max) {
    return static_cast<float>(static_cast<double>(min) +
                              u * (static_cast<double>(max) - static_cast<double>(min)));
}

SeededRandom::SeededRandom(uint64_t seed) : engine_(seed) {}

void SeededRandom::Reseed(uint64_t seed) {
    engine_.seed(seed);
}

double SeededRandom::NextUnit() {
    // 53 random bits: uniform in [0, 1).
    return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0);
}

int32_t SeededRandom::NextInt(int32_t min, int32_t max) {
    return IntFromUnit(NextUnit(), min, max);
}

float SeededRandom::NextFloat(float min, float max) {
    // Include the upper end: 2^24 evenly spaced points from 0 to 1.
    const double u = static_cast<double>(engine_() >> 40) / 16777215.0;
    return FloatFromUnit(u, min, max);
}

double ScriptedRandom::Take() {
    const double u = queue_.front();
    queue_.pop_front();
    return u;
}

int32_t ScriptedRandom::NextInt(int32_t min, int32_t max) {
    // Counts fallback draws too; a queued draw leaves the engine where it was.
    ++draws_;
    if (queue_.empty()) {
        return SeededRandom::NextInt(min, max);
    }
    return IntFromUnit(Take(), min, max);
}

float ScriptedRandom::NextFloat(float min, float max) {
    ++draws_;
    if (queue_.empty()) {
        return SeededRandom::NextFloat(min, max);
    }
    return FloatFromUnit(Take(), min, max);
}

}  // namespace platform

#pragma once

namespace engine {

// Frame times of the world. deltaTime is the scaled frame time, capped at kMaxDeltaTime so that
// a stall (a breakpoint, a slow load, a phone waking up) never becomes one huge simulation step.
struct Time {
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;

    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float time = 0.0f;
    float unscaledTime = 0.0f;
    float timeScale = 1.0f;
    long long frameCount = 0;
};

}  // namespace engine

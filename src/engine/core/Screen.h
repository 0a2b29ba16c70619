#pragma once

#include "engine/core/Math.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// The drawing surface: size in pixels, the safe area (bottom-left based, in pixels) that
// notches and rounded corners leave free, and the orientation.
struct Screen {
    int width = 1080;
    int height = 2340;
    Rect safeArea{0, 0, 1080, 2340};
    ScreenOrientation orientation = ScreenOrientation::Portrait;

    // Resizes and resets the safe area to the whole screen.
    void SetSize(int w, int h) {
        width = w;
        height = h;
        safeArea = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
    }
};

}  // namespace engine

#pragma once

#include <optional>
#include <string_view>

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
    // The part of `area` inside the screen; an area with nothing inside (or not finite) leaves
    // the whole screen, so a bad value never hides the HUD.
    void SetSafeArea(Rect area);
};

// Safe areas of typical phones, for headless runs and tests.
enum class SafeAreaPreset {
    // Portrait with a notch and a gesture bar: 5.64 % of the height off the top (132 px at
    // 2340), 2.05 % off the bottom (48 px).
    Notch,
    // Landscape with the notch on the left and rounded corners: 5.64 % of the width off both
    // sides, 4.44 % of the height off the bottom (48 px at 1080).
    LandscapeNotch,
};

// The preset's safe area on a screen of the given size, whole pixels.
Rect SafeAreaFor(SafeAreaPreset preset, int width, int height);

// The edges a page leaves out of its canvas (a browser's safe-area insets), in CSS pixels over a
// canvas `cssWidth` x `cssHeight` CSS pixels large, as a safe area of a screen `width` x `height`
// pixels: whole pixels, each edge rounded outwards so nothing lands under a notch. A bad or
// missing measure leaves that edge whole.
struct PageInsets {
    float cssWidth = 0;
    float cssHeight = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    float left = 0;
};
Rect SafeAreaFromInsets(const PageInsets& insets, int width, int height);

// A safe area as written on a command line: "X,Y,W,H" in pixels, bottom-left based (W and H at
// least 0), or a preset name, "notch" or "landscape-notch". nullopt for anything else.
std::optional<Rect> ParseSafeArea(std::string_view text, int width, int height);

}  // namespace engine

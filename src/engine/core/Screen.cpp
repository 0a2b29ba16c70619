/*
 * Works out which part of the screen stays free of notches and corners, by clipping a given
 * rectangle or from a preset or text. ParseSafeArea checks only the form of the numbers; clipping
 * to the screen is left to SetSafeArea.
 */
#include "engine/core/Screen.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace engine {

void Screen::SetSafeArea(Rect area) {
    const Rect whole(0, 0, static_cast<float>(width), static_cast<float>(height));
    const bool finite = std::isfinite(area.x) && std::isfinite(area.y) &&
                        std::isfinite(area.width) && std::isfinite(area.height);
    // On a 1080 by 2340 screen, an area of (-10, 0, 500, 3000) is cut to (0, 0, 490, 2340).
    const Rect inside =
        finite && area.width > 0 && area.height > 0 ? area.Intersect(whole) : Rect{};
    safeArea = inside.width > 0 && inside.height > 0 ? inside : whole;
}

Rect SafeAreaFor(SafeAreaPreset preset, int width, int height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    switch (preset) {
        case SafeAreaPreset::Notch: {
            // Each inset is rounded before subtracting, so the edges stay on whole pixels: 1080 by
            // 2340 gives {0, 48, 1080, 2160}.
            const float top = std::round(h * 0.0564f);
            const float bottom = std::round(h * 0.0205f);
            return {0, bottom, w, h - top - bottom};
        }
        case SafeAreaPreset::LandscapeNotch: {
            const float side = std::round(w * 0.0564f);
            const float bottom = std::round(h * 0.0444f);
            return {side, bottom, w - 2 * side, h - bottom};
        }
    }
    return {0, 0, w, h};
}

std::optional<Rect> ParseSafeArea(std::string_view text, int width, int height) {
    if (text == "notch") {
        return SafeAreaFor(SafeAreaPreset::Notch, width, height);
    }
    if (text == "landscape-notch") {
        return SafeAreaFor(SafeAreaPreset::LandscapeNotch, width, height);
    }
    const std::string s(text);
    float v[4];
    char extra = 0;
    // The final %c catches leftover text: "1,2,3,4x" converts five items and is refused, as are
    // fewer than four.
    if (std::sscanf(s.c_str(), "%f,%f,%f,%f%c", &v[0], &v[1], &v[2], &v[3], &extra) != 4 ||
        !std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]) ||
        !std::isfinite(v[3]) || v[2] < 0 || v[3] < 0) {
        return std::nullopt;
    }
    return Rect(v[0], v[1], v[2], v[3]);
}

}  // namespace engine

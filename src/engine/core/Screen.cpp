/*
 * Turns safe areas from several sources into bottom-left based pixel rectangles and stores one on
 * the screen. Presets, page insets and command-line text are each converted to a Rect without
 * touching a Screen. Only the setter clips, so typed coordinates may reach outside the screen
 * until they pass through it.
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
    // Sizes are tested before clipping, then again after it for an area that misses the screen
    // altogether.
    const Rect inside =
        finite && area.width > 0 && area.height > 0 ? area.Intersect(whole) : Rect{};
    safeArea = inside.width > 0 && inside.height > 0 ? inside : whole;
}

Rect SafeAreaFor(SafeAreaPreset preset, int width, int height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    switch (preset) {
        case SafeAreaPreset::Notch: {
            const float top = std::round(h * 0.0564f);
            const float bottom = std::round(h * 0.0205f);
            return {0, bottom, w, h - top - bottom};
        }
        case SafeAreaPreset::LandscapeNotch: {
            // At 2340 x 1080 each side loses 132 and the bottom 48, giving (132, 48, 2076, 1032).
            const float side = std::round(w * 0.0564f);
            const float bottom = std::round(h * 0.0444f);
            return {side, bottom, w - 2 * side, h - bottom};
        }
    }
    return {0, 0, w, h};
}

Rect SafeAreaFromInsets(const PageInsets& insets, int width, int height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const bool sized = std::isfinite(insets.cssWidth) && std::isfinite(insets.cssHeight) &&
                       insets.cssWidth > 0 && insets.cssHeight > 0;
    if (!sized) {
        return {0, 0, w, h};
    }
    // A hair under a whole pixel is that pixel (44 CSS px at 2.625 is 115.5, not 116.0001).
    const auto edge = [](float css, float scale) {
        // A non-finite, zero or negative inset counts as none. With 1080 pixels over 360 CSS
        // pixels the scale is 3, so 20.5 becomes ceil(61.499), 62 pixels.
        return std::isfinite(css) && css > 0 ? std::ceil(css * scale - 1e-3f) : 0.0f;
    };
    const float sx = w / insets.cssWidth;
    const float sy = h / insets.cssHeight;
    const float left = edge(insets.left, sx);
    const float right = edge(insets.right, sx);
    const float top = edge(insets.top, sy);
    const float bottom = edge(insets.bottom, sy);
    return {left, bottom, w - left - right, h - top - bottom};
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
    // The final %c catches trailing text: "1,2,3,4x" converts five items and is refused. The count
    // is tested first, so v is read only once filled; %f also accepts nan and inf, hence the
    // finite checks.
    if (std::sscanf(s.c_str(), "%f,%f,%f,%f%c", &v[0], &v[1], &v[2], &v[3], &extra) != 4 ||
        !std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]) ||
        !std::isfinite(v[3]) || v[2] < 0 || v[3] < 0) {
        return std::nullopt;
    }
    return Rect(v[0], v[1], v[2], v[3]);
}

}  // namespace engine

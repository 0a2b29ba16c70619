#pragma once

#include "engine/core/Math.h"

namespace engine {
class Texture;
}

namespace engine::render {

// Draws straight onto the screen after everything else (tints, border strips). Rectangles are
// screen pixels with a bottom-left origin.
class OverlayPainter {
  public:
    virtual ~OverlayPainter() = default;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual void FillRect(const Rect& screenRect, Color color) = 0;
    virtual void DrawTexture(const Texture& texture, const Rect& screenRect, Color tint) = 0;
};

// A component that also implements this is called once per drawn frame, in creation order,
// while it is active and enabled.
class IScreenOverlay {
  public:
    virtual ~IScreenOverlay() = default;
    virtual void DrawOverlay(OverlayPainter& painter) = 0;
};

}  // namespace engine::render

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

// Draws a copy of the node's graphic beneath it, moved by `effectDistance`, in `effectColor`.
class Shadow : public Component {
  public:
    const char* TypeName() const override { return "Shadow"; }
    void VisitFields(FieldVisitor& v) override;

    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1.0f, -1.0f};
    // Multiplies the effect's alpha by the graphic's.
    bool useGraphicAlpha = true;
};

// Four shadow copies at (±x, ±y).
class Outline final : public Shadow {
  public:
    const char* TypeName() const override { return "Outline"; }
};

}  // namespace engine::ui

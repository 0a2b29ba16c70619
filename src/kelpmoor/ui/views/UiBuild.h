#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Text.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// Small building blocks for screens made in code: a UI node placed by anchors and offsets, a
// flat or pictured panel, a label.
namespace kelpmoor::ui::views::build {

struct Placement {
    engine::Vec2 anchorMin{0, 0};
    engine::Vec2 anchorMax{1, 1};
    engine::Vec2 offsetMin{0, 0};
    engine::Vec2 offsetMax{0, 0};
    engine::Vec2 pivot{0.5f, 0.5f};
};

// Anchors with zero offsets.
inline Placement Anchored(engine::Vec2 min, engine::Vec2 max) {
    return Placement{min, max, {0, 0}, {0, 0}, {0.5f, 0.5f}};
}
// Anchors with offsets from the anchor corners.
inline Placement Offset(engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 offsetMin,
                        engine::Vec2 offsetMax) {
    return Placement{anchorMin, anchorMax, offsetMin, offsetMax, {0.5f, 0.5f}};
}
inline Placement Stretched() {
    return Anchored({0, 0}, {1, 1});
}
// Centred on the parent with a fixed size.
inline Placement Centered(engine::Vec2 size) {
    return Offset({0.5f, 0.5f}, {0.5f, 0.5f}, size * -0.5f, size * 0.5f);
}

engine::Node* CreateUiNode(engine::Node& parent, const std::string& name,
                           const Placement& placement);
void Place(engine::Node& node, const Placement& placement);

// A node with an image of one colour (tinting `sprite` when one is given).
engine::ui::Image* CreatePanel(engine::Node& parent, const std::string& name,
                               const Placement& placement, engine::Color color,
                               const std::shared_ptr<engine::Sprite>& sprite = nullptr);

// A node named "ProgressBar" placed at `box` with a `track` image and, inset 3 units, a child
// "Fill" whose image fills from the left; returns the fill's image.
engine::ui::Image* CreateFilledBar(engine::Node& parent, const engine::RectLayout& box,
                                   engine::Color track, engine::Color fill);

struct LabelStyle {
    int fontSize = 28;
    bool bold = false;
    engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter;
    engine::Color color = engine::Color::White();
    // Resource path of the font; empty is the UI font.
    std::string font;
};

// A text that wraps horizontally and overflows vertically, catching no touches.
engine::ui::Text* CreateLabel(engine::Node& parent, const std::string& name,
                              const Placement& placement, const std::string& text,
                              const LabelStyle& style);

void AddShadow(engine::Node& node, engine::Color color, engine::Vec2 distance);
void AddOutline(engine::Node& node, engine::Color color, engine::Vec2 distance);

// Destroys every child of a node at once (builders that rebuild their whole subtree).
void DestroyChildrenImmediate(engine::Node& node);

}  // namespace kelpmoor::ui::views::build

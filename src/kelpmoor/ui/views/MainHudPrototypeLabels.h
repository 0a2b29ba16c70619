#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kelpmoor/ui/views/UiBuild.h"

// Building blocks of the prototype HUD: labels carry the builder's font and a soft shadow,
// panels may carry the standard outline.
namespace kelpmoor::ui::views::prototype {

constexpr engine::Color kLabelShadow{0.0f, 0.0f, 0.0f, 0.431f};
constexpr engine::Vec2 kEffectOffset{2.0f, -2.0f};

inline engine::Color Bytes(int r, int g, int b, int a = 255) {
    return engine::Color::FromBytes(r, g, b, a);
}

inline engine::ui::Text* Label(engine::Node& parent, const std::string& name,
                               const build::Placement& placement, const std::string& text, int size,
                               bool bold, engine::ui::TextAnchor alignment, engine::Color color,
                               const std::string& font) {
    build::LabelStyle style;
    style.fontSize = size;
    style.bold = bold;
    style.alignment = alignment;
    style.color = color;
    style.font = font;
    engine::ui::Text* label = build::CreateLabel(parent, name, placement, text, style);
    build::AddShadow(*label->GetNode(), kLabelShadow, kEffectOffset);
    return label;
}

// A panel that takes touches (HUD panels and controls sit on these).
inline engine::ui::Image* Panel(engine::Node& parent, const std::string& name,
                                const build::Placement& placement, engine::Color color,
                                bool outlined = false) {
    engine::ui::Image* image = build::CreatePanel(parent, name, placement, color);
    image->raycastTarget = true;
    if (outlined) {
        build::AddOutline(*image->GetNode(), engine::Color{0.0f, 0.0f, 0.0f, 0.5f}, kEffectOffset);
    }
    return image;
}

// A panel that only decorates.
inline engine::ui::Image* Decor(engine::Node& parent, const std::string& name,
                                const build::Placement& placement, engine::Color color,
                                bool outlined = false) {
    engine::ui::Image* image = Panel(parent, name, placement, color, outlined);
    image->raycastTarget = false;
    return image;
}

// Fixed size, placed by its pivot at a position relative to one anchor point.
inline build::Placement AtAnchor(engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 position,
                                 engine::Vec2 size) {
    build::Placement p;
    p.anchorMin = anchor;
    p.anchorMax = anchor;
    p.pivot = pivot;
    p.offsetMin = position - size.Scale(pivot);
    p.offsetMax = p.offsetMin + size;
    return p;
}

}  // namespace kelpmoor::ui::views::prototype

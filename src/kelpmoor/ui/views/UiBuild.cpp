/*
 * Creates UI nodes in code and hands back the component the caller is likely to adjust further.
 * Panels and labels go through CreateUiNode, which makes the node in the parent's world and lays
 * it out with Place; the filled bar takes a ready RectLayout and sets it directly. The images and
 * texts made here have raycastTarget off, so a caller that wants one to receive touches must turn
 * it on.
 */
#include "kelpmoor/ui/views/UiBuild.h"

#include "engine/core/World.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kelpmoor::ui::views::build {

void Place(engine::Node& node, const Placement& placement) {
    engine::RectLayout layout;
    layout.anchorMin = placement.anchorMin;
    layout.anchorMax = placement.anchorMax;
    layout.pivot = placement.pivot;
    layout.offsetMin = placement.offsetMin;
    layout.offsetMax = placement.offsetMax;
    node.SetLayout(layout);
}

engine::Node* CreateUiNode(engine::Node& parent, const std::string& name,
                           const Placement& placement) {
    // The world comes from the parent and is used without a null test, so the parent must already
    // belong to one.
    engine::Node* node = parent.GetWorld()->CreateUiNode(name, &parent);
    Place(*node, placement);
    return node;
}

engine::ui::Image* CreatePanel(engine::Node& parent, const std::string& name,
                               const Placement& placement, engine::Color color,
                               const std::shared_ptr<engine::Sprite>& sprite) {
    engine::Node* node = CreateUiNode(parent, name, placement);
    auto* image = node->AddComponent<engine::ui::Image>();
    image->sprite = sprite;
    image->color = color;
    image->raycastTarget = false;
    return image;
}

engine::ui::Text* CreateLabel(engine::Node& parent, const std::string& name,
                              const Placement& placement, const std::string& text,
                              const LabelStyle& style) {
    engine::Node* node = CreateUiNode(parent, name, placement);
    auto* label = node->AddComponent<engine::ui::Text>();
    label->text = text;
    label->font = style.font;
    label->fontSize = style.fontSize;
    label->fontStyle = style.bold ? engine::ui::FontStyle::Bold : engine::ui::FontStyle::Normal;
    label->alignment = style.alignment;
    label->color = style.color;
    label->horizontalOverflow = engine::ui::HorizontalWrapMode::Wrap;
    label->verticalOverflow = engine::ui::VerticalWrapMode::Overflow;
    label->raycastTarget = false;
    return label;
}

// Adds a component without looking for an existing one, so it is meant for building a node and not
// for restyling it later.
void AddShadow(engine::Node& node, engine::Color color, engine::Vec2 distance) {
    auto* shadow = node.AddComponent<engine::ui::Shadow>();
    shadow->effectColor = color;
    shadow->effectDistance = distance;
}

void AddOutline(engine::Node& node, engine::Color color, engine::Vec2 distance) {
    auto* outline = node.AddComponent<engine::ui::Outline>();
    outline->effectColor = color;
    outline->effectDistance = distance;
}

void DestroyChildrenImmediate(engine::Node& node) {
    for (engine::Node* child : node.Children()) {
        child->DestroyImmediate();
    }
}

engine::ui::Image* CreateFilledBar(engine::Node& parent, const engine::RectLayout& box,
                                   engine::Color track, engine::Color fill) {
    engine::World& world = *parent.GetWorld();
    engine::Node* bar = world.CreateUiNode("ProgressBar", &parent);
    bar->SetLayout(box);
    auto* trackImage = bar->AddComponent<engine::ui::Image>();
    trackImage->color = track;
    trackImage->raycastTarget = false;
    engine::Node* fillNode = world.CreateUiNode("Fill", bar);
    // Anchored to all four corners of the bar, so the fill follows the bar's size and only the 3
    // unit margin is fixed: a 200 by 20 bar leaves 194 by 14 for the fill.
    engine::RectLayout inset;
    inset.anchorMin = {0, 0};
    inset.anchorMax = {1, 1};
    inset.offsetMin = {3, 3};
    inset.offsetMax = {-3, -3};
    fillNode->SetLayout(inset);
    auto* fillImage = fillNode->AddComponent<engine::ui::Image>();
    fillImage->color = fill;
    // In filled mode the image itself draws only a part of its box, so progress is changed on the
    // returned image while the node's layout stays as set here.
    fillImage->type = engine::ui::ImageType::Filled;
    fillImage->fillMethod = engine::ui::FillMethod::Horizontal;
    fillImage->fillOrigin = 0;
    fillImage->raycastTarget = false;
    return fillImage;
}

}  // namespace kelpmoor::ui::views::build

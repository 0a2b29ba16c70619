#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kelpmoor/authoring/MainHudAssetBuilder.h"

// Building blocks of the authored HUD: nodes placed by anchors and offsets, flat panels,
// labels, buttons and bars, in the HUD's palette.
namespace kelpmoor::ui::views::hudasset {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::ui::TextAnchor;

// Palette: deep teal panels, driftwood orange for the call to action, gold for rewards.
inline constexpr Color kPanel{0.055f, 0.161f, 0.227f, 0.88f};
inline constexpr Color kPanelLight{0.114f, 0.255f, 0.341f, 0.92f};
inline constexpr Color kTrack{0.031f, 0.078f, 0.110f, 0.85f};
// The call to action is deep enough for white captions on it (5:1); drawn as text on the dark
// panels, the same orange is lighter.
inline constexpr Color kAccent{0.64f, 0.31f, 0.09f, 1.0f};
inline constexpr Color kAccentInk{0.97f, 0.66f, 0.36f, 1.0f};
inline constexpr Color kGold{0.886f, 0.702f, 0.298f, 1.0f};
inline constexpr Color kHp{0.886f, 0.400f, 0.208f, 1.0f};
// The HP bar's fill, under the white "HP" line.
inline constexpr Color kHpFill{0.70f, 0.24f, 0.13f, 1.0f};
inline constexpr Color kInk{0.937f, 0.957f, 0.965f, 1.0f};
inline constexpr Color kMuted{0.741f, 0.812f, 0.843f, 1.0f};
inline constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.45f};

struct Box {
    Vec2 anchorMin{0, 0};
    Vec2 anchorMax{1, 1};
    Vec2 offsetMin{0, 0};
    Vec2 offsetMax{0, 0};
    Vec2 pivot{0.5f, 0.5f};
};

inline Box Fill(Vec2 insetMin = {0, 0}, Vec2 insetMax = {0, 0}) {
    return Box{{0, 0}, {1, 1}, insetMin, -insetMax, {0.5f, 0.5f}};
}
inline Box Span(Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin, Vec2 offsetMax) {
    return Box{anchorMin, anchorMax, offsetMin, offsetMax, {0.5f, 0.5f}};
}
// Fixed size at an anchor point, placed by its pivot.
inline Box At(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    const Vec2 min = position - size.Scale(pivot);
    return Box{anchor, anchor, min, min + size, pivot};
}

inline Node* Ui(Node& parent, const std::string& name, const Box& box) {
    Node* node = parent.GetWorld()->CreateUiNode(name, &parent);
    engine::RectLayout layout;
    layout.anchorMin = box.anchorMin;
    layout.anchorMax = box.anchorMax;
    layout.offsetMin = box.offsetMin;
    layout.offsetMax = box.offsetMax;
    layout.pivot = box.pivot;
    node->SetLayout(layout);
    return node;
}

inline engine::ui::Image* Panel(Node& parent, const std::string& name, const Box& box, Color color,
                                bool catchesTouches = false) {
    Node* node = Ui(parent, name, box);
    auto* image = node->AddComponent<engine::ui::Image>();
    image->color = color;
    image->raycastTarget = catchesTouches;
    return image;
}

// A place that catches touches (a scroll area's drags between its cards) and draws no pixels.
inline engine::ui::Image* TouchArea(Node& parent, const std::string& name, const Box& box) {
    return Panel(parent, name, box, Color{0, 0, 0, 0}, true);
}

inline engine::ui::Image* Icon(Node& parent, const std::string& name, const Box& box,
                               const std::string& picture) {
    auto* image = Panel(parent, name, box, Color::White());
    image->sprite = MainHudAssetBuilder::Picture(picture);
    image->preserveAspect = true;
    return image;
}

struct TextStyle {
    int size = 30;  // at least MainHudAssetBuilder::MinTextSize
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    Color color = kInk;
    // Shrinks down to this size instead of spilling out of its box (0: never shrinks).
    int minSize = 0;
};

inline engine::ui::Text* Label(Node& parent, const std::string& name, const Box& box,
                               const std::string& text, const TextStyle& style) {
    Node* node = Ui(parent, name, box);
    auto* label = node->AddComponent<engine::ui::Text>();
    label->text = text;
    label->fontSize = style.size;
    label->fontStyle = style.bold ? engine::ui::FontStyle::Bold : engine::ui::FontStyle::Normal;
    label->alignment = style.alignment;
    label->color = style.color;
    label->horizontalOverflow = engine::ui::HorizontalWrapMode::Wrap;
    label->verticalOverflow = engine::ui::VerticalWrapMode::Truncate;
    label->raycastTarget = false;
    if (style.minSize > 0) {
        label->resizeTextForBestFit = true;
        label->resizeTextMinSize = style.minSize;
        label->resizeTextMaxSize = style.size;
    }
    auto* shadow = node->AddComponent<engine::ui::Shadow>();
    shadow->effectColor = kShadow;
    shadow->effectDistance = {2, -2};
    return label;
}

// A panel that is a button, tinted darker while pressed.
inline engine::ui::Button* ButtonPanel(Node& parent, const std::string& name, const Box& box,
                                       Color color) {
    auto* image = Panel(parent, name, box, color, true);
    auto* button = image->GetNode()->AddComponent<engine::ui::Button>();
    button->targetGraphic = image;
    button->colors.highlightedColor = Color::White();
    button->colors.selectedColor = Color::White();
    button->colors.pressedColor = Color{0.84f, 0.84f, 0.84f, 1.0f};
    return button;
}

// A track with a "Fill" image filled from the left.
inline engine::ui::Image* FillBar(Node& parent, const std::string& name, const Box& box,
                                  Color fillColor, float amount) {
    auto* track = Panel(parent, name, box, kTrack);
    auto* fill = Panel(*track->GetNode(), "Fill", Fill({2, 2}, {2, 2}), fillColor);
    fill->type = engine::ui::ImageType::Filled;
    fill->fillMethod = engine::ui::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->fillAmount = amount;
    return fill;
}

// HUD parts, one builder per area.
void BuildTopBar(Node& hud);
void BuildUpperArea(Node& hud);
void BuildStatusBar(Node& hud);
void BuildSideColumns(Node& hud);
void BuildBottomArea(Node& hud);
void BuildInfoOverlay(Node& hud);

}  // namespace kelpmoor::ui::views::hudasset

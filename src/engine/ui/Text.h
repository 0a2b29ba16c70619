#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// UTF-8 text drawn inside the node's rectangle. Sizes are canvas units; the text is laid out
// again only when what it shows or its rectangle changes.
class Text final : public Graphic {
  public:
    const char* TypeName() const override { return "Text"; }
    void VisitFields(FieldVisitor& v) override;
    bool GetLayoutSizes(int axis, LayoutSizes& out) override;

    std::string text;
    // Resource path of the font; empty is the UI font.
    std::string font;
    int32_t fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int32_t resizeTextMinSize = 10;
    int32_t resizeTextMaxSize = 40;

    // Layout for drawing at a pixel density inside a rectangle of the given size in canvas
    // units; pieces are in pixels from the rectangle's top-left. Cached until an input changes.
    const TextLayoutResult& LayoutFor(float pixelsPerUnit, Vec2 rectSize);
    // A counter that changes whenever LayoutFor produced a new layout (drawing caches key on it).
    uint64_t LayoutGeneration() const { return layoutGeneration_; }
    // Natural size in canvas units: the widest line unwrapped, and the height when wrapped at
    // the current rectangle width.
    float PreferredWidth();
    float PreferredHeight();
    // How many times a layout was computed (tests and benchmarks check the cache with it).
    uint64_t LayoutCount() const { return layoutCount_; }

  private:
    struct Key {
        std::string text;
        std::string font;
        int32_t fontSize = 0;
        FontStyle fontStyle = FontStyle::Normal;
        float lineSpacing = 0.0f;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool rich = false;
        HorizontalWrapMode horizontal = HorizontalWrapMode::Wrap;
        VerticalWrapMode vertical = VerticalWrapMode::Truncate;
        bool bestFit = false;
        int32_t minSize = 0;
        int32_t maxSize = 0;
        float pixelsPerUnit = 0.0f;
        Vec2 rectSize;
        bool operator==(const Key&) const = default;
    };
    Key MakeKey(float pixelsPerUnit, Vec2 rectSize) const;
    TextLayoutResult Compute(float size, float pixelsPerUnit, float wrapWidth) const;

    Key drawKey_;
    bool hasDrawLayout_ = false;
    TextLayoutResult drawLayout_;
    uint64_t layoutGeneration_ = 0;
    uint64_t layoutCount_ = 0;
    Key prefKey_;
    bool hasPref_ = false;
    float prefWidth_ = 0.0f;
    float prefHeight_ = 0.0f;
};

}  // namespace engine::ui

#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RichText.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// One styled stretch on one line, in pixels, y measured down from the top of the rectangle.
struct TextPiece {
    std::string text;
    FontLibrary::Font font;
    // True when the piece has the text's own colour (no colour tag), so colour changes of the
    // text need no new layout.
    bool baseColor = true;
    Color color;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int line = 0;
    // Bold pieces are drawn this many extra times, one pixel further right each.
    int boldStroke = 0;
};

struct TextLine {
    float top = 0.0f;
    float bottom = 0.0f;
    float width = 0.0f;
};

struct TextLayoutResult {
    std::vector<TextPiece> pieces;
    std::vector<TextLine> lines;
    // Extent of the laid-out lines, in pixels.
    float width = 0.0f;
    float height = 0.0f;
    int lineCount = 0;
    // The font size used (best fit changes it), canvas units.
    float fontSize = 0.0f;
};

struct TextLayoutParams {
    std::string fontPath;
    float pixelsPerUnit = 1.0f;
    // Wrapping width in pixels; <= 0 lays every line out at full length.
    float wrapWidth = 0.0f;
    float lineSpacing = 1.0f;
};

// Breaks styled runs into lines (words of Latin text stay whole, Chinese breaks between
// characters, '\n' always breaks) and measures them. Pieces start at x = 0, y = 0.
TextLayoutResult BreakLines(const std::vector<TextRun>& runs, const TextLayoutParams& params);

// Places laid-out lines inside a rectangle of the given pixel size: drops lines that do not
// fit when `truncate`, then aligns.
void AlignLines(TextLayoutResult& layout, Vec2 rectSize, TextAnchor alignment, bool truncate);

}  // namespace engine::ui

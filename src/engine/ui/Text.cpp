/*
 * Turns the text and its style fields into positioned pieces and keeps two cached results, one for
 * drawing and one for the preferred size. Both paths build a Key from the inputs, compare it with
 * the stored one and call Compute, which parses the markup and breaks lines, on a mismatch. The
 * drawing path may also search for a font size, and it aligns the lines before storing them. The
 * preferred path works at one pixel per unit and stops at the measured extent.
 */
#include "engine/ui/Text.h"

#include <array>

#include "engine/core/Node.h"

namespace engine::ui {

namespace {
// This table and those below list their names in enumerator order, so a change to an enum needs
// the same change here.
constexpr std::array<const char*, 4> kStyles = {"Normal", "Bold", "Italic", "BoldAndItalic"};
constexpr std::array<const char*, 9> kAnchors = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                 "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                 "LowerLeft",  "LowerCenter",  "LowerRight"};
constexpr std::array<const char*, 2> kHorizontal = {"Wrap", "Overflow"};
constexpr std::array<const char*, 2> kVertical = {"Truncate", "Overflow"};
}  // namespace

void Text::VisitFields(FieldVisitor& v) {
    VisitGraphicFields(v);
    v.Field("text", text);
    v.Field("font", font);
    v.Field("fontSize", fontSize);
    VisitEnum(v, "fontStyle", fontStyle, kStyles);
    v.Field("lineSpacing", lineSpacing);
    VisitEnum(v, "alignment", alignment, kAnchors);
    v.Field("supportRichText", supportRichText);
    VisitEnum(v, "horizontalOverflow", horizontalOverflow, kHorizontal);
    VisitEnum(v, "verticalOverflow", verticalOverflow, kVertical);
    v.Field("resizeTextForBestFit", resizeTextForBestFit);
    v.Field("resizeTextMinSize", resizeTextMinSize);
    v.Field("resizeTextMaxSize", resizeTextMaxSize);
}

// Values are positional and must follow the member order of Key; swapping two of the same type,
// such as the minimum and maximum size, would still compile. A new field that affects layout
// belongs here too, or the caches would return stale results.
Text::Key Text::MakeKey(float pixelsPerUnit, Vec2 rectSize) const {
    return Key{text,
               font,
               fontSize,
               fontStyle,
               lineSpacing,
               alignment,
               supportRichText,
               horizontalOverflow,
               verticalOverflow,
               resizeTextForBestFit,
               resizeTextMinSize,
               resizeTextMaxSize,
               pixelsPerUnit,
               rectSize};
}

// The size is in canvas units but wrapWidth is in pixels, with 0 meaning no wrapping.
TextLayoutResult Text::Compute(float size, float pixelsPerUnit, float wrapWidth) const {
    TextStyle style;
    style.size = size;
    style.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    style.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    style.color = Color::White();
    auto runs = ParseRichText(text, style, supportRichText);
    TextLayoutParams params;
    params.fontPath = font;
    params.pixelsPerUnit = pixelsPerUnit;
    params.wrapWidth = wrapWidth;
    params.lineSpacing = lineSpacing;
    TextLayoutResult result = BreakLines(runs, params);
    result.fontSize = size;
    return result;
}

const TextLayoutResult& Text::LayoutFor(float pixelsPerUnit, Vec2 rectSize) {
    Key key = MakeKey(pixelsPerUnit, rectSize);
    // The flag keeps the initial empty layout from being returned before anything was computed.
    // The returned reference is to the cache itself, so its content changes at the next miss.
    if (hasDrawLayout_ && key == drawKey_) {
        return drawLayout_;
    }
    ++layoutCount_;
    Vec2 px = rectSize * pixelsPerUnit;
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    // BreakLines reads 0 as "do not wrap", so a collapsed rectangle is raised to one pixel to keep
    // wrapping on.
    float wrapWidth = wrap ? std::max(px.x, 1.0f) : 0.0f;
    TextLayoutResult result;
    if (resizeTextForBestFit) {
        // Reversed limits collapse to the smaller one: a minimum of 40 with a maximum of 10 gives
        // lo = hi = 10.
        int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
        int hi = std::max(lo, resizeTextMaxSize);
        auto fits = [&](const TextLayoutResult& r) {
            // Width matters only without wrapping, since wrapping already limits it.
            return r.height <= px.y + 0.5f && (wrap || r.width <= px.x + 0.5f);
        };
        // The largest size that fits; the minimum when none does.
        TextLayoutResult best = Compute(static_cast<float>(lo), pixelsPerUnit, wrapWidth);
        // Binary search that relies on larger sizes needing more room. Rounding mid up guarantees
        // progress: with lo = 10 and hi = 11, mid is 11, whereas rounding down would give 10 and
        // repeat forever if it fits.
        while (lo < hi) {
            int mid = (lo + hi + 1) / 2;
            TextLayoutResult candidate = Compute(static_cast<float>(mid), pixelsPerUnit, wrapWidth);
            if (fits(candidate)) {
                lo = mid;
                best = std::move(candidate);
            } else {
                hi = mid - 1;
            }
        }
        if (best.fontSize != static_cast<float>(lo)) {
            best = Compute(static_cast<float>(lo), pixelsPerUnit, wrapWidth);
        }
        result = std::move(best);
    } else {
        result = Compute(static_cast<float>(fontSize), pixelsPerUnit, wrapWidth);
    }
    // Runs after the size search, so the fit test sees the full height and not one already cut by
    // truncation.
    AlignLines(result, px, alignment, verticalOverflow == VerticalWrapMode::Truncate);
    drawLayout_ = std::move(result);
    drawKey_ = std::move(key);
    hasDrawLayout_ = true;
    ++layoutGeneration_;
    return drawLayout_;
}

float Text::PreferredWidth() {
    // Called for its side effect: it refreshes both cached sizes together.
    PreferredHeight();
    return prefWidth_;
}

float Text::PreferredHeight() {
    Vec2 size = GetNode() ? GetNode()->GetRect().Size() : Vec2{};
    // Density 1 makes pixels equal canvas units. The height is stored as 0 because it has no
    // influence here, so resizing vertically keeps the cache valid.
    Key key = MakeKey(1.0f, {size.x, 0.0f});
    if (!hasPref_ || !(key == prefKey_)) {
        prefWidth_ = Compute(static_cast<float>(fontSize), 1.0f, 0.0f).width;
        bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
        prefHeight_ =
            Compute(static_cast<float>(fontSize), 1.0f, wrap ? std::max(size.x, 1.0f) : 0.0f)
                .height;
        prefKey_ = std::move(key);
        hasPref_ = true;
    }
    return prefHeight_;
}

bool Text::GetLayoutSizes(int axis, LayoutSizes& out) {
    out = {};
    out.preferred = axis == 0 ? PreferredWidth() : PreferredHeight();
    return true;
}

}  // namespace engine::ui

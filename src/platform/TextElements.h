#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// User-perceived characters ("text elements", extended grapheme clusters of Unicode's text
// segmentation): a letter with its combining marks, an emoji with its modifiers and every part of
// a zero-width-joiner sequence, a flag's two regional indicators, CR LF each count as one.
// Text is UTF-8; a byte that does not start a well-formed sequence is an element of its own, so
// damaged text is counted and cut without losing or joining bytes.

// Byte range of one element inside the text.
struct TextElement {
    size_t offset = 0;
    size_t length = 0;
};

// Every element of the text, in order; their ranges cover the text exactly.
std::vector<TextElement> TextElements(std::string_view text);
size_t TextElementCount(std::string_view text);
// The elements [start, start + count) as bytes of the text (clamped to its end); never splits an
// element.
std::string_view TextElementSubstring(std::string_view text, size_t start,
                                      size_t count = std::string_view::npos);

// Unicode general categories, named as Unicode abbreviates them.
enum class UnicodeCategory {
    Cn,  // unassigned (and every code point outside Unicode)
    Lu,
    Ll,
    Lt,
    Lm,
    Lo,
    Mn,
    Mc,
    Me,
    Nd,
    Nl,
    No,
    Pc,
    Pd,
    Ps,
    Pe,
    Pi,
    Pf,
    Po,
    Sm,
    Sc,
    Sk,
    So,
    Zs,
    Zl,
    Zp,
    Cc,
    Cf,
    Cs,
    Co,
};

UnicodeCategory CategoryOf(char32_t codePoint);
// The category of the element's first code point (Cn for an empty text or a damaged byte).
UnicodeCategory FirstCategory(std::string_view element);
// White space as the game's texts treat it: the separators Zs, Zl, Zp and the controls U+0009 to
// U+000D and U+0085.
bool IsWhiteSpace(char32_t codePoint);

// The code points of UTF-8 text, a damaged byte read as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// UTF-8 of code points; surrogates and values beyond U+10FFFF become U+FFFD.
std::string EncodeUtf8(std::u32string_view codePoints);

}  // namespace platform

/*
 * Splits UTF-8 text into user-perceived characters, classifies code points and converts between
 * UTF-8 and UTF-32, with utf8proc supplying the Unicode rules. Reading goes through Next, which
 * steps over one code point or one damaged byte and so moves forward on whatever bytes it gets.
 * Counting and cutting both build the full element list first, so each such call scans the whole
 * text. No state is kept between calls, and a substring is a view into the caller's text.
 */
#include "platform/TextElements.h"

#include <utf8proc.h>

#include <algorithm>

namespace platform {

namespace {

constexpr utf8proc_int32_t kReplacement = 0xFFFD;

// The code point at `offset` and its byte length; a damaged byte is one byte long and reads as
// -1.
utf8proc_ssize_t Next(std::string_view text, size_t offset, utf8proc_int32_t& codePoint) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data()) + offset;
    const auto left = static_cast<utf8proc_ssize_t>(text.size() - offset);
    const utf8proc_ssize_t n = utf8proc_iterate(bytes, left, &codePoint);
    // utf8proc reports malformed input as a negative length. Returning 1 instead keeps the
    // callers' loops advancing and lets the next byte be tried as a fresh start.
    if (n <= 0) {
        codePoint = -1;
        return 1;
    }
    return n;
}

}  // namespace

// Walks the code points and either opens a new element or lengthens the last one. For "e" followed
// by U+0301 (two bytes), the first step adds {0, 1} and the second finds no break, leaving {0, 3}.
std::vector<TextElement> TextElements(std::string_view text) {
    std::vector<TextElement> out;
    // Carries what a pair of neighbours cannot show, such as whether a regional indicator is the
    // first or second half of a flag.
    utf8proc_int32_t state = 0;
    utf8proc_int32_t previous = -1;
    size_t offset = 0;
    while (offset < text.size()) {
        utf8proc_int32_t codePoint = 0;
        const size_t n = static_cast<size_t>(Next(text, offset, codePoint));
        // A damaged byte stands alone and breaks on both sides.
        const bool breaks = out.empty() || previous < 0 || codePoint < 0 ||
                            utf8proc_grapheme_break_stateful(previous, codePoint, &state);
        if (breaks) {
            // The break function was not called for this pair, so its state still describes the
            // text before the damage and must not reach the next element.
            if (previous < 0 || codePoint < 0) {
                state = 0;
            }
            out.push_back({offset, n});
        } else {
            out.back().length += n;
        }
        previous = codePoint;
        offset += n;
    }
    return out;
}

size_t TextElementCount(std::string_view text) {
    return TextElements(text).size();
}

std::string_view TextElementSubstring(std::string_view text, size_t start, size_t count) {
    const std::vector<TextElement> elements = TextElements(text);
    // Also covers empty text. The empty view returned points at the end of the text.
    if (start >= elements.size() || count == 0) {
        return text.substr(text.size(), 0);
    }
    // Compared by subtraction because `start + count` would wrap for the default count. With 5
    // elements and start 2, a count of 3 or more gives last = 4, and a count of 2 gives 3.
    const size_t last = count >= elements.size() - start ? elements.size() - 1 : start + count - 1;
    const size_t begin = elements[start].offset;
    const size_t end = elements[last].offset + elements[last].length;
    return text.substr(begin, end - begin);
}

UnicodeCategory CategoryOf(char32_t codePoint) {
    // Tested before the cast, which would turn values above 0x7FFFFFFF negative.
    if (codePoint > 0x10FFFF) {
        return UnicodeCategory::Cn;
    }
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(codePoint))) {
        case UTF8PROC_CATEGORY_LU:
            return UnicodeCategory::Lu;
        case UTF8PROC_CATEGORY_LL:
            return UnicodeCategory::Ll;
        case UTF8PROC_CATEGORY_LT:
            return UnicodeCategory::Lt;
        case UTF8PROC_CATEGORY_LM:
            return UnicodeCategory::Lm;
        case UTF8PROC_CATEGORY_LO:
            return UnicodeCategory::Lo;
        case UTF8PROC_CATEGORY_MN:
            return UnicodeCategory::Mn;
        case UTF8PROC_CATEGORY_MC:
            return UnicodeCategory::Mc;
        case UTF8PROC_CATEGORY_ME:
            return UnicodeCategory::Me;
        case UTF8PROC_CATEGORY_ND:
            return UnicodeCategory::Nd;
        case UTF8PROC_CATEGORY_NL:
            return UnicodeCategory::Nl;
        case UTF8PROC_CATEGORY_NO:
            return UnicodeCategory::No;
        case UTF8PROC_CATEGORY_PC:
            return UnicodeCategory::Pc;
        case UTF8PROC_CATEGORY_PD:
            return UnicodeCategory::Pd;
        case UTF8PROC_CATEGORY_PS:
            return UnicodeCategory::Ps;
        case UTF8PROC_CATEGORY_PE:
            return UnicodeCategory::Pe;
        case UTF8PROC_CATEGORY_PI:
            return UnicodeCategory::Pi;
        case UTF8PROC_CATEGORY_PF:
            return UnicodeCategory::Pf;
        case UTF8PROC_CATEGORY_PO:
            return UnicodeCategory::Po;
        case UTF8PROC_CATEGORY_SM:
            return UnicodeCategory::Sm;
        case UTF8PROC_CATEGORY_SC:
            return UnicodeCategory::Sc;
        case UTF8PROC_CATEGORY_SK:
            return UnicodeCategory::Sk;
        case UTF8PROC_CATEGORY_SO:
            return UnicodeCategory::So;
        case UTF8PROC_CATEGORY_ZS:
            return UnicodeCategory::Zs;
        case UTF8PROC_CATEGORY_ZL:
            return UnicodeCategory::Zl;
        case UTF8PROC_CATEGORY_ZP:
            return UnicodeCategory::Zp;
        case UTF8PROC_CATEGORY_CC:
            return UnicodeCategory::Cc;
        case UTF8PROC_CATEGORY_CF:
            return UnicodeCategory::Cf;
        case UTF8PROC_CATEGORY_CS:
            return UnicodeCategory::Cs;
        case UTF8PROC_CATEGORY_CO:
            return UnicodeCategory::Co;
        case UTF8PROC_CATEGORY_CN:
        default:
            return UnicodeCategory::Cn;
    }
}

UnicodeCategory FirstCategory(std::string_view element) {
    if (element.empty()) {
        return UnicodeCategory::Cn;
    }
    utf8proc_int32_t codePoint = 0;
    Next(element, 0, codePoint);
    return codePoint < 0 ? UnicodeCategory::Cn : CategoryOf(static_cast<char32_t>(codePoint));
}

bool IsWhiteSpace(char32_t codePoint) {
    // These controls have category Cc, so the separator test below would miss tab and line feed.
    if ((codePoint >= 0x09 && codePoint <= 0x0D) || codePoint == 0x85) {
        return true;
    }
    const UnicodeCategory c = CategoryOf(codePoint);
    return c == UnicodeCategory::Zs || c == UnicodeCategory::Zl || c == UnicodeCategory::Zp;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // An upper bound: each code point takes at least one byte, so the string does not grow again.
    out.reserve(text.size());
    size_t offset = 0;
    while (offset < text.size()) {
        utf8proc_int32_t codePoint = 0;
        offset += static_cast<size_t>(Next(text, offset, codePoint));
        out.push_back(static_cast<char32_t>(codePoint < 0 ? kReplacement : codePoint));
    }
    return out;
}

// Does not restore damaged input after DecodeUtf8: the single byte 0xFF decodes to U+FFFD and
// comes back as three bytes.
std::string EncodeUtf8(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    utf8proc_uint8_t buffer[4];
    for (char32_t c : codePoints) {
        // Surrogates lie inside the numeric range but have no valid UTF-8 form, so they need their
        // own test.
        const bool valid = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        const auto n =
            utf8proc_encode_char(valid ? static_cast<utf8proc_int32_t>(c) : kReplacement, buffer);
        out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
    }
    return out;
}

}  // namespace platform

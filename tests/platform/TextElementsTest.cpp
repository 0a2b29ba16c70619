/*
 * Checks how UTF-8 text is split into the units a reader sees as single characters, and the
 * counting, cutting, classifying and converting built around that split. A TextElement gives a
 * byte offset and length into the text, and the tests turn these back into strings or add them up
 * to prove that no byte is lost. Expected results sit in tables, and SCOPED_TRACE names the
 * failing row. Damaged input is part of the contract: it yields defined results instead of errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/TextElements.h"

namespace platform {
namespace {

// Copies each element out by its byte range, so a failed comparison prints readable pieces instead
// of offsets.
std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> out;
    for (const TextElement& e : TextElements(text)) {
        out.emplace_back(text.substr(e.offset, e.length));
    }
    return out;
}

TEST(TextElements, WhatAPlayerSeesAsOneCharacterIsOneElement) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> elements;
    };
    // Joining rules decide the counts. Four people linked by three zero-width joiners are one
    // element, so with the following character that row has two; four regional indicators are
    // paired from the left and give two flags.
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"ascii", "Lv.2", {"L", "v", ".", "2"}},
        {"CJK", "木筏", {"木", "筏"}},
        {"the ellipsis is two elements", "……", {"…", "…"}},
        {"combining marks stay on their letter",
         "e\u0301a\u0308\u0323",
         {"e\u0301", "a\u0308\u0323"}},
        {"a mark with no letter before it stands alone", "\u0301x", {"\u0301", "x"}},
        {"outside the basic plane", "𠀀a", {"𠀀", "a"}},
        {"emoji with a skin tone", "👍🏽!", {"👍🏽", "!"}},
        {"zero-width-joiner family", "👨\u200D👩\u200D👧\u200D👦家", {"👨\u200D👩\u200D👧\u200D👦", "家"}},
        {"variation selector", "❤\uFE0F❤", {"❤\uFE0F", "❤"}},
        {"flags pair their regional indicators", "🇨🇳🇯🇵", {"🇨🇳", "🇯🇵"}},
        {"CR LF is one element", "a\r\nb", {"a", "\r\n", "b"}},
        {"Hangul syllable from jamo", "\u1100\u1161\u11A8가", {"\u1100\u1161\u11A8", "가"}},
        {"rich-text tag is plain characters", "<b>", {"<", "b", ">"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Split(c.text), c.elements);
        // The count must agree with the list, so both have to follow the same boundary rules.
        EXPECT_EQ(TextElementCount(c.text), c.elements.size());
    }
}

TEST(TextElements, DamagedBytesAreElementsOfTheirOwnAndNothingIsLost) {
    struct Case {
        const char* name;
        std::string text;
        size_t count;
    };
    // Each damaged byte is an element by itself. E6 9C lacks its third byte and gives 2; a valid
    // combining mark after it gives 3, as it does not attach to damaged bytes. The first literal
    // is split because "\x80b" would be read as one longer hex escape.
    for (const Case& c : {Case{"a lone continuation byte",
                               "a\x80"
                               "b",
                               3},
                          Case{"a cut sequence", "\xE6\x9C", 2},
                          Case{"a cut sequence before a mark", "\xE6\x9C\u0301", 3},
                          Case{"an overlong form", "\xC0\xAF", 2},
                          Case{"a surrogate written out", "\xED\xA0\x80", 3}}) {
        SCOPED_TRACE(c.name);
        const std::vector<TextElement> elements = TextElements(c.text);
        EXPECT_EQ(elements.size(), c.count);
        // Holds the end of the previous element. Every offset must equal it, which rules out gaps
        // and overlaps, and the final sum must reach the size of the text.
        size_t covered = 0;
        for (const TextElement& e : elements) {
            EXPECT_EQ(e.offset, covered);
            covered += e.length;
        }
        EXPECT_EQ(covered, c.text.size());
    }
}

TEST(TextElements, SubstringsNeverCutAnElement) {
    // Four elements: the accented e, the Han character, the joined family and z.
    const std::string text = "e\u0301木👨\u200D👩\u200D👧z";
    struct Case {
        size_t start;
        size_t count;
        std::string expected;
    };
    // Start and count are in elements, not bytes. A count past the end is clipped, so start 3 with
    // count 99 gives "z", and a start equal to the element count gives an empty string.
    for (const Case& c : {Case{0, 1, "e\u0301"}, Case{1, 2, "木👨\u200D👩\u200D👧"},
                          Case{2, std::string_view::npos, "👨\u200D👩\u200D👧z"}, Case{3, 99, "z"},
                          Case{4, 1, ""}, Case{0, 0, ""}}) {
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.count));
        EXPECT_EQ(TextElementSubstring(text, c.start, c.count), c.expected);
    }
}

TEST(TextElements, UnicodeCategories) {
    struct Case {
        const char* name;
        char32_t codePoint;
        UnicodeCategory category;
    };
    // The surrogate and 0x110000, one past the last code point, are cast from integers because a
    // character literal cannot name them. Such values still get a category, Cs and Cn.
    for (const Case& c : {
             Case{"upper-case letter", U'A', UnicodeCategory::Lu},
             Case{"lower-case letter", U'z', UnicodeCategory::Ll},
             Case{"Han", U'木', UnicodeCategory::Lo},
             Case{"decimal digit", U'7', UnicodeCategory::Nd},
             Case{"full-width digit", U'７', UnicodeCategory::Nd},
             Case{"non-spacing mark", U'\u0301', UnicodeCategory::Mn},
             Case{"enclosing keycap", U'\u20E3', UnicodeCategory::Me},
             Case{"other symbol: emoji", U'🔥', UnicodeCategory::So},
             Case{"other symbol: dingbat", U'❤', UnicodeCategory::So},
             Case{"modifier symbol: skin tone", U'\U0001F3FD', UnicodeCategory::Sk},
             Case{"format: zero-width joiner", U'\u200D', UnicodeCategory::Cf},
             Case{"non-spacing mark: variation selector", U'\uFE0F', UnicodeCategory::Mn},
             Case{"Chinese full stop", U'。', UnicodeCategory::Po},
             Case{"ideographic space", U'\u3000', UnicodeCategory::Zs},
             Case{"control", U'\n', UnicodeCategory::Cc},
             Case{"private use", U'\uE000', UnicodeCategory::Co},
             Case{"surrogate", static_cast<char32_t>(0xD800), UnicodeCategory::Cs},
             Case{"unassigned", static_cast<char32_t>(0x0378), UnicodeCategory::Cn},
             Case{"beyond Unicode", static_cast<char32_t>(0x110000), UnicodeCategory::Cn},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CategoryOf(c.codePoint), c.category);
    }
    // Only the first code point decides; the Han character after the emoji would be Lo.
    EXPECT_EQ(FirstCategory("🔥火"), UnicodeCategory::So);
    EXPECT_EQ(FirstCategory(""), UnicodeCategory::Cn);
    // A byte that cannot be decoded reports Cn, as empty text does. It is not classified as its
    // replacement U+FFFD, whose own category is So.
    EXPECT_EQ(FirstCategory("\x80"), UnicodeCategory::Cn);
}

TEST(TextElements, WhiteSpace) {
    for (char32_t c : {U' ', U'\t', U'\n', U'\r', U'\u0085', U'\u00A0', U'\u2028', U'\u3000'}) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_TRUE(IsWhiteSpace(c));
    }
    // U+200B and U+FEFF have "space" in their Unicode names but do not count as white space here,
    // unlike the no-break space U+00A0 in the list above.
    for (char32_t c : {U'a', U'\u200B', U'\u200D', U'\uFEFF', U'木', U'\0'}) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_FALSE(IsWhiteSpace(c));
    }
}

TEST(TextElements, DecodeAndEncode) {
    EXPECT_EQ(DecodeUtf8("a木🔥"), (std::u32string{U'a', U'木', U'🔥'}));
    // Decoding does not stop at a bad byte; it puts U+FFFD in its place.
    EXPECT_EQ(DecodeUtf8("a\x80"), (std::u32string{U'a', U'\uFFFD'}));
    EXPECT_EQ(EncodeUtf8(U"a木🔥"), "a木🔥");
    // Neither value has a valid UTF-8 form, and each one is replaced separately, hence two
    // replacement characters.
    EXPECT_EQ(
        EncodeUtf8(std::u32string{static_cast<char32_t>(0xD800), static_cast<char32_t>(0x110000)}),
        "\uFFFD\uFFFD");
}

}  // namespace
}  // namespace platform

/*
 * Turns marked-up text into styled runs in one left-to-right pass. ParseRichText collects plain
 * characters in a buffer and, at each '<', asks ReadTag whether a known tag starts there. ReadTag
 * hands colour values to ParseColorText, which callers can also use directly. An accepted tag
 * first closes the buffered text as a run in the current style, then changes that style.
 * StripRichText runs the same parser and keeps only the text, so both agree on what counts as a
 * tag.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <charconv>
#include <utility>

#include "platform/NumberText.h"

namespace engine::ui {

namespace {

// Value 0 to 15 of a hex digit in either case, or -1 for other characters, which ParseColorText
// uses to reject the text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

struct NamedColor {
    const char* name;
    Color color;
};

// Matched exactly, in lower case. "green" is half intensity, while "lime" is full green.
constexpr std::array<NamedColor, 12> kNamedColors = {{
    {"black", {0, 0, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"orange", {1, 0.647f, 0, 1}},
    {"lime", {0, 1, 0, 1}},
}};

enum class TagKind { Size, Color, Bold, Italic };

// size is filled in only for an opening size tag, and color only for an opening colour tag.
struct Tag {
    TagKind kind;
    bool closing = false;
    float size = 0.0f;
    Color color;
};

// Reads a tag starting at text[0] == '<'; returns its length, or 0 when it is not a tag this
// parser understands.
size_t ReadTag(std::string_view text, Tag& tag) {
    size_t close = text.find('>');
    if (close == std::string_view::npos) {
        return 0;
    }
    std::string_view body = text.substr(1, close - 1);
    tag.closing = !body.empty() && body.front() == '/';
    if (tag.closing) {
        body.remove_prefix(1);
    }
    std::string_view name = body;
    std::string_view value;
    if (size_t eq = body.find('='); eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
        // Needing two characters keeps a lone quote from counting as both ends, which would make
        // size() - 2 wrap around.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
    }
    if (name == "b") {
        tag.kind = TagKind::Bold;
        return value.empty() ? close + 1 : 0;
    }
    if (name == "i") {
        tag.kind = TagKind::Italic;
        return value.empty() ? close + 1 : 0;
    }
    if (name == "size") {
        tag.kind = TagKind::Size;
        if (tag.closing) {
            return value.empty() ? close + 1 : 0;
        }
        float size = 0.0f;
        auto [ptr, ec] = platform::ParseFloating(value.data(), value.data() + value.size(), size);
        // The whole value must be a number above zero, so "12px" leaves the tag as literal text.
        if (ec != std::errc() || ptr != value.data() + value.size() || size <= 0.0f) {
            return 0;
        }
        tag.size = size;
        return close + 1;
    }
    if (name == "color") {
        tag.kind = TagKind::Color;
        if (tag.closing) {
            return value.empty() ? close + 1 : 0;
        }
        return ParseColorText(value, tag.color) ? close + 1 : 0;
    }
    return 0;
}

}  // namespace

// On failure `out` keeps its old value.
bool ParseColorText(std::string_view text, Color& out) {
    if (!text.empty() && text.front() == '#') {
        std::string_view hex = text.substr(1);
        // Checking every digit first keeps HexDigit's -1 out of the sums below.
        for (char c : hex) {
            if (HexDigit(c) < 0) {
                return false;
            }
        }
        auto byteAt = [&](size_t i) { return HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]); };
        // Times 17 doubles a digit: in "#F80", F gives 255 and 8 gives 136, the same as "FF" and
        // "88".
        if (hex.size() == 3) {
            out = Color::FromBytes(HexDigit(hex[0]) * 17, HexDigit(hex[1]) * 17,
                                   HexDigit(hex[2]) * 17);
            return true;
        }
        if (hex.size() == 6 || hex.size() == 8) {
            out = Color::FromBytes(byteAt(0), byteAt(2), byteAt(4),
                                   hex.size() == 8 ? byteAt(6) : 255);
            return true;
        }
        return false;
    }
    for (const auto& named : kNamedColors) {
        if (text == named.name) {
            out = named.color;
            return true;
        }
    }
    return false;
}

// Sizes and colours are stacks whose bottom entry is the base style and is never popped, so back()
// is always valid. Bold and italic only need depth counters. Since each kind is tracked apart,
// tags may cross: "<b><i>x</b>y</i>" gives x bold italic and y italic. Empty text gives no runs.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base, bool rich) {
    std::vector<TextRun> runs;
    std::vector<float> sizes{base.size};
    std::vector<Color> colors{base.color};
    int bold = 0;
    int italic = 0;
    std::string pending;

    // Must run before a tag changes the style, because it stamps the buffered text with the style
    // in force now.
    auto flush = [&] {
        if (pending.empty()) {
            return;
        }
        TextRun run{std::move(pending),        sizes.back(),  base.bold || bold > 0,
                    base.italic || italic > 0, colors.back(), colors.size() > 1};
        pending.clear();
        // Joins neighbours that ended up alike: "a<b></b>b" becomes the single run "ab".
        if (!runs.empty() && runs.back().size == run.size && runs.back().bold == run.bold &&
            runs.back().italic == run.italic && runs.back().color == run.color &&
            runs.back().tagColor == run.tagColor) {
            runs.back().text += run.text;
        } else {
            runs.push_back(std::move(run));
        }
    };

    size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            Tag tag;
            size_t length = ReadTag(text.substr(i), tag);
            bool applied = false;
            if (length > 0) {
                switch (tag.kind) {
                    case TagKind::Bold:
                        if (!tag.closing || bold > 0) {
                            flush();
                            bold += tag.closing ? -1 : 1;
                            applied = true;
                        }
                        break;
                    case TagKind::Italic:
                        if (!tag.closing || italic > 0) {
                            flush();
                            italic += tag.closing ? -1 : 1;
                            applied = true;
                        }
                        break;
                    case TagKind::Size:
                        if (!tag.closing) {
                            flush();
                            sizes.push_back(tag.size);
                            applied = true;
                        } else if (sizes.size() > 1) {
                            flush();
                            sizes.pop_back();
                            applied = true;
                        }
                        break;
                    case TagKind::Color:
                        if (!tag.closing) {
                            flush();
                            colors.push_back(tag.color);
                            applied = true;
                        } else if (colors.size() > 1) {
                            flush();
                            colors.pop_back();
                            applied = true;
                        }
                        break;
                }
            }
            // Otherwise only the '<' is taken as text and scanning resumes right after it, so
            // "<<b>" yields a literal '<' and then a bold tag.
            if (applied) {
                i += length;
                continue;
            }
        }
        pending += text[i];
        ++i;
    }
    flush();
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    // The default style does not matter here, as only the text is kept. An unmatched closing tag
    // survives: "<b>a</b></i>" gives "a</i>".
    for (const TextRun& run : ParseRichText(text, TextStyle{}, true)) {
        out += run.text;
    }
    return out;
}

}  // namespace engine::ui

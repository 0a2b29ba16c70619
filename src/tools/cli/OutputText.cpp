/*
 * Converts between values and the one-line text the command line tool prints and reads. Escaping
 * and unescaping are a matched pair, so a change to one needs the same change in the other. The
 * public number parsers all go through one template that accepts a word only as a whole and writes
 * the caller's variable only on success.
 */
#include "tools/cli/OutputText.h"

#include "kelpmoor/util/Numbers.h"
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>

namespace kelpmoor::tools {

std::string EscapeLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Pairs are consumed from left to right, so an escaped backslash followed by the letter n
        // comes back as those two characters and not as a line break. A lone backslash at the end,
        // or one before any other character, is kept as it is.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (next == '\\') {
                out += '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string ValueText(bool value) {
    return value ? "true" : "false";
}

std::string ValueText(int32_t value) {
    return std::to_string(value);
}

std::string ValueText(int64_t value) {
    return std::to_string(value);
}

std::string ValueText(float value) {
    return util::FormatFloatShortest(value);
}

std::string ValueText(const std::string& value) {
    return value;
}

// Without this overload a C string would pick the bool one, because a pointer converts to bool
// ahead of std::string, and would print as "true". Null gives empty text.
std::string ValueText(const char* value) {
    return value == nullptr ? std::string() : std::string(value);
}

namespace {

template <typename Number>
bool ParseWhole(std::string_view text, Number& value) {
    if (text.empty()) {
        return false;
    }
    // from_chars refuses a leading '+', which people type for offsets.
    if (text.front() == '+') {
        text.remove_prefix(1);
        // A bare "+" is no number, and "+-5" must not slip through as -5 once its plus is gone.
        if (text.empty() || text.front() == '-') {
            return false;
        }
    }
    // Parsing goes into a local, so a failed call leaves the caller's `value` as it was.
    Number parsed{};
    const char* const first = text.data();
    const char* const last = text.data() + text.size();
    std::from_chars_result read;
    if constexpr (std::is_floating_point_v<Number>) {
        read = platform::ParseFloating(first, last, parsed);
    } else {
        read = std::from_chars(first, last, parsed);
    }
    const auto [end, ec] = read;
    // Two separate failures: `ec` reports text that is no number or does not fit the type, while
    // `end` short of the last character reports trailing text, as in "12x".
    if (ec != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    if constexpr (std::is_floating_point_v<Number>) {
        // Infinity and NaN count as failures even when the parser can read them.
        if (!std::isfinite(parsed)) {
            return false;
        }
    }
    value = parsed;
    return true;
}

}  // namespace

bool ParseInt32(std::string_view text, int32_t& value) {
    return ParseWhole(text, value);
}

bool ParseInt64(std::string_view text, int64_t& value) {
    return ParseWhole(text, value);
}

bool ParseUInt64(std::string_view text, uint64_t& value) {
    return !text.empty() && text.front() != '-' && ParseWhole(text, value);
}

bool ParseFloat(std::string_view text, float& value) {
    return ParseWhole(text, value);
}

bool ParseDouble(std::string_view text, double& value) {
    return ParseWhole(text, value);
}

}  // namespace kelpmoor::tools

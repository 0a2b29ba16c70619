/*
 * Small string helpers for the captions and names of the HUD. The trimming functions cut views of
 * the caller's characters without copying, so the result is valid only while that text lives. Trim
 * builds on TrimEnd, and IsBlank on Trim. The comparisons fold case byte by byte through
 * LowerAscii.
 */
#pragma once

#include <algorithm>
#include <string_view>

// Trimming that counts the ideographic space (U+3000) as white space, as the HUD's Chinese
// captions need.
namespace kelpmoor::ui::presenters::text {

inline bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

inline constexpr std::string_view kIdeographicSpace = "\u3000";

// Loops because both kinds of space may be mixed at the end. The ideographic space spans several
// bytes and is removed whole, so no character is split.
inline std::string_view TrimEnd(std::string_view s) {
    for (;;) {
        if (!s.empty() && IsAsciiSpace(s.back())) {
            s.remove_suffix(1);
        } else if (s.ends_with(kIdeographicSpace)) {
            s.remove_suffix(kIdeographicSpace.size());
        } else {
            return s;
        }
    }
}

inline std::string_view Trim(std::string_view s) {
    s = TrimEnd(s);
    for (;;) {
        if (!s.empty() && IsAsciiSpace(s.front())) {
            s.remove_prefix(1);
        } else if (s.starts_with(kIdeographicSpace)) {
            s.remove_prefix(kIdeographicSpace.size());
        } else {
            return s;
        }
    }
}

inline bool IsBlank(std::string_view s) {
    return Trim(s).empty();
}

// Case-insensitive for the ASCII letters; Chinese names compare as they are.
inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Orders keys consistently with EqualsIgnoreCase: "Wood" and "wood" are equivalent, and "Ab"
// precedes "abc". The transparent tag lets an ordered container look up a string_view without
// building a string.
struct IgnoreCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const char x = LowerAscii(a[i]);
            const char y = LowerAscii(b[i]);
            if (x != y) {
                // Compared as unsigned, so bytes of Chinese text sort after ASCII whether or not
                // char is signed.
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            }
        }
        return a.size() < b.size();
    }
};

}  // namespace kelpmoor::ui::presenters::text

#pragma once

#include <string_view>

// Trimming that counts the ideographic space (U+3000) as white space, as the HUD's Chinese
// captions need.
namespace kelpmoor::ui::presenters::text {

inline bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

inline constexpr std::string_view kIdeographicSpace = "\u3000";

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

}  // namespace kelpmoor::ui::presenters::text

#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace kelpmoor::ui::views {

// Empty, or white space only.
inline bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

// The asset's own name: the last segment of its resource path.
inline std::string AssetNameOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace kelpmoor::ui::views

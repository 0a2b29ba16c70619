#pragma once

#include <string>
#include <string_view>

#include "kelpmoor/util/Text.h"

namespace kelpmoor::ui::views {

using util::IsBlank;

// The asset's own name: the last segment of its resource path.
inline std::string AssetNameOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace kelpmoor::ui::views

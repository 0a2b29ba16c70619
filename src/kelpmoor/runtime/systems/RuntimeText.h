#pragma once

#include <string>
#include <string_view>

#include "kelpmoor/util/Text.h"

// Text helpers shared by the runtime's source files.
namespace kelpmoor::runtime::systems::detail {

// The one blank-text check of the game, shared with the save file.
using util::IsBlank;

// Joins the parts with the separator.
std::string Join(const std::string* begin, const std::string* end, std::string_view separator);

}  // namespace kelpmoor::runtime::systems::detail

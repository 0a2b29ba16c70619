#pragma once

#include <string>
#include <string_view>

// Text helpers shared by the runtime's source files.
namespace kelpmoor::runtime::systems::detail {

// True for an empty text or one made only of Unicode white space.
bool IsBlank(std::string_view text);

// Joins the parts with the separator.
std::string Join(const std::string* begin, const std::string* end, std::string_view separator);

}  // namespace kelpmoor::runtime::systems::detail

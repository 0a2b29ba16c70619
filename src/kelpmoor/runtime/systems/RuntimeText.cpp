/*
 * Concatenates a range of strings with the separator between neighbours but not at either end; an
 * empty range gives an empty string.
 */
#include "kelpmoor/runtime/systems/RuntimeText.h"

namespace kelpmoor::runtime::systems {

namespace detail {

std::string Join(const std::string* begin, const std::string* end, std::string_view separator) {
    std::string result;
    for (const std::string* it = begin; it != end; ++it) {
        if (it != begin) {
            result.append(separator);
        }
        result.append(*it);
    }
    return result;
}

}  // namespace detail

}  // namespace kelpmoor::runtime::systems

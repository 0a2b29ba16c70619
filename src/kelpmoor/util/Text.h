#pragma once

#include <string_view>

namespace kelpmoor::util {

// True for an empty text or one made only of Unicode white space (the separators of U+0009..000D,
// U+0020, U+0085, U+00A0, U+1680, U+2000..200A, U+2028, U+2029, U+202F, U+205F, U+3000). A byte
// that does not start a well-formed UTF-8 sequence counts as visible, so damaged text is never
// taken for blank.
bool IsBlank(std::string_view text);

}  // namespace kelpmoor::util

#pragma once

#include <charconv>
#include <system_error>

namespace platform {

// std::from_chars for floating point in its general format: an optional '-', digits with an
// optional '.', an optional exponent, or inf/infinity/nan; no leading '+' or blanks, never the
// locale's decimal mark. Correctly rounded straight to the type asked for (a float is not read
// through a double). `ptr` ends the longest number at the start; out of range leaves `value`
// alone and says so. One implementation for every standard library, also those that lack it.
std::from_chars_result ParseFloating(const char* first, const char* last, double& value);
std::from_chars_result ParseFloating(const char* first, const char* last, float& value);

}  // namespace platform

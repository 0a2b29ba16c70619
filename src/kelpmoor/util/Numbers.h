#pragma once

#include <cstdint>
#include <string>

namespace kelpmoor::util {

// "Nearest": round-half-to-even on the 32-bit float value (2.5 -> 2, 3.5 -> 4). Results outside
// the 32-bit range saturate and NaN becomes 0, so damaged inputs can never produce undefined
// behaviour.
int32_t RoundToInt(float value);
int32_t CeilToInt(float value);
int32_t FloorToInt(float value);

// Clamp a 64-bit value into the 32-bit range.
int32_t SaturateToInt(int64_t value);
// Saturating 32-bit addition, subtraction and multiplication: the one vocabulary the rules and
// the save loader use for amounts that damaged input could push past the 32-bit range.
int32_t AddSaturating(int32_t a, int32_t b);
int32_t SubSaturating(int32_t a, int32_t b);
int32_t MulSaturating(int32_t a, int32_t b);

// C# custom number formats "{0:0.#}" (at most one decimal, no trailing ".0") and "{0:0.0}"
// (always one decimal). The float is first taken to 7 significant digits, then rounded to one
// decimal with halves away from zero, as the game's texts have always been written.
std::string FormatOneDecimalOptional(float value);
std::string FormatOneDecimal(float value);

// Shortest text that reads back as the same 32-bit float ("0.1", "2.1", "3").
std::string FormatFloatShortest(float value);

}  // namespace kelpmoor::util

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelpmoor::tools {

// Every printed item stays on one line: a line break becomes the two characters "\n" and a
// backslash becomes "\\", so the original text can always be recovered.
std::string EscapeLine(std::string_view text);
// The inverse of EscapeLine (tests read the output back with it).
std::string UnescapeLine(std::string_view text);

// How query values are printed: integers in decimal, booleans as true/false, floats as the
// shortest text that reads back as the same 32-bit value.
std::string ValueText(bool value);
std::string ValueText(int32_t value);
std::string ValueText(int64_t value);
std::string ValueText(float value);
std::string ValueText(const std::string& value);
std::string ValueText(const char* value);

// Whole-string number parsing for command arguments; false on any trailing text or overflow.
bool ParseInt32(std::string_view text, int32_t& value);
bool ParseInt64(std::string_view text, int64_t& value);
bool ParseUInt64(std::string_view text, uint64_t& value);
bool ParseFloat(std::string_view text, float& value);
bool ParseDouble(std::string_view text, double& value);

}  // namespace kelpmoor::tools

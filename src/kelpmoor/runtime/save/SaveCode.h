#pragma once

#include <string>
#include <string_view>

namespace kelpmoor::runtime::services {

// A save as one line of text that a player can copy from one phone and paste on another:
// "KELPMOOR-SAVE-1:" + the save text compressed (zlib) and in base64 + ":" + the CRC-32 of the
// save text as eight hex digits. The number in the prefix is the code's own version.
inline constexpr const char* SaveCodePrefix = "KELPMOOR-SAVE-1:";

std::string EncodeSaveCode(std::string_view saveText);

// The save text a code holds; false with `error` saying what is wrong with it (not a code, a
// code of another version, damaged, too large), and then `saveText` is left alone. Only the
// code is checked here; whether the text is a game is for the save reader to say.
bool DecodeSaveCode(std::string_view code, std::string& saveText, std::string& error);

}  // namespace kelpmoor::runtime::services

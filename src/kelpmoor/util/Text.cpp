/*
 * Tells whether a UTF-8 text is made of white space alone, by decoding it one code point at a time
 * and stopping at the first that is anything else.
 */
#include "kelpmoor/util/Text.h"

#include <utf8proc.h>

namespace kelpmoor::util {

namespace {

bool IsWhiteSpace(utf8proc_int32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

}  // namespace

bool IsBlank(std::string_view text) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    auto left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t code = -1;
        const utf8proc_ssize_t length = utf8proc_iterate(bytes, left, &code);
        // A malformed sequence gives a negative length. Past this test the length is positive, so
        // the loop always moves forward.
        if (length <= 0 || !IsWhiteSpace(code)) {
            return false;
        }
        bytes += length;
        left -= length;
    }
    return true;
}

}  // namespace kelpmoor::util

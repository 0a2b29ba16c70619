#include "kelpmoor/runtime/systems/RuntimeText.h"

namespace kelpmoor::runtime::systems {

namespace detail {

namespace {

// Decodes one UTF-8 sequence at `pos`; malformed bytes decode as themselves so they count as
// visible text.
char32_t DecodeAt(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    size_t length = 1;
    char32_t code = lead;
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        code = lead & 0x07u;
    }
    if (length == 1 || pos + length > text.size()) {
        ++pos;
        return lead;
    }
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0u) != 0x80u) {
            ++pos;
            return lead;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    pos += length;
    return code;
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

}  // namespace

bool IsBlank(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        if (!IsWhiteSpace(DecodeAt(text, pos))) {
            return false;
        }
    }
    return true;
}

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

/*
 * Turns save text into a one-line code and back. Encoding compresses the text, writes the bytes in
 * base64 and appends a checksum of the uncompressed text. Decoding undoes this from the outside
 * in: prefix, checksum digits, base64, inflation, and last the checksum comparison, which needs
 * the whole text. Each failed step sets its own error and returns, and the caller's text is
 * assigned only after the last check has passed.
 */
#include "kelpmoor/runtime/save/SaveCode.h"

#include "kelpmoor/runtime/save/SaveJson.h"

#include <fmt/format.h>
#include <zlib.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

namespace kelpmoor::runtime::services {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes three bytes at a time as a 24-bit number and writes it as four 6-bit digits. Missing bytes
// count as zero and their digits become '='. The single byte 0x4D gives n = 0x4D0000, digits 19
// and 16, and so "TQ==".
std::string ToBase64(const std::vector<unsigned char>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = (uint32_t{bytes[i]} << 16) |
                           (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                           (i + 2 < bytes.size() ? uint32_t{bytes[i + 2]} : 0);
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? kAlphabet[n & 63] : '=');
    }
    return out;
}

// Strict inverse of ToBase64: the length must be a multiple of four, and a character outside the
// alphabet, a line break included, fails the whole text. Empty text succeeds with no bytes, so the
// caller has to test for that. `bytes` may be partly filled after a failure.
bool FromBase64(std::string_view text, std::vector<unsigned char>& bytes) {
    std::array<int, 256> value{};
    value.fill(-1);
    for (int i = 0; i < 64; ++i) {
        // The cast matters here and in the lookup below: a plain char can be negative and would
        // index before the table.
        value[static_cast<unsigned char>(kAlphabet[i])] = i;
    }
    if (text.size() % 4 != 0) {
        return false;
    }
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding counts only as the third or fourth character of the last group; elsewhere
            // '=' falls through to the table and is refused as unknown.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0) {
                return false;  // data after padding
            }
            v[k] = value[static_cast<unsigned char>(c)];
            if (v[k] < 0) {
                return false;
            }
        }
        const uint32_t n = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) |
                           uint32_t(v[3]);
        bytes.push_back(static_cast<unsigned char>(n >> 16));
        // Each '=' stands for one byte that was not there: "TQ==" has two, so only the top byte
        // 0x4D is written.
        if (pad < 2) {
            bytes.push_back(static_cast<unsigned char>(n >> 8));
        }
        if (pad < 1) {
            bytes.push_back(static_cast<unsigned char>(n));
        }
    }
    return true;
}

uint32_t Crc32(std::string_view text) {
    return static_cast<uint32_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

}  // namespace

std::string EncodeSaveCode(std::string_view saveText) {
    // compressBound gives the worst case for the buffer; compress2 then overwrites `size` with the
    // length really used, and the buffer is cut to it.
    uLongf size = ::compressBound(static_cast<uLong>(saveText.size()));
    std::vector<unsigned char> packed(size);
    if (::compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(saveText.data()),
                    static_cast<uLong>(saveText.size()), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("the save could not be compressed");
    }
    packed.resize(size);
    return std::string(SaveCodePrefix) + ToBase64(packed) + ":" +
           fmt::format("{:08x}", Crc32(saveText));
}

bool DecodeSaveCode(std::string_view code, std::string& saveText, std::string& error) {
    // Pasted text often carries spaces or line breaks around it.
    while (!code.empty() && (code.front() == ' ' || code.front() == '\n' || code.front() == '\r' ||
                             code.front() == '\t')) {
        code.remove_prefix(1);
    }
    while (!code.empty() && (code.back() == ' ' || code.back() == '\n' || code.back() == '\r' ||
                             code.back() == '\t')) {
        code.remove_suffix(1);
    }
    const std::string_view prefix = SaveCodePrefix;
    if (!code.starts_with(prefix)) {
        error = code.starts_with("KELPMOOR-SAVE-") ? "the code is from another version of the game"
                                                   : "this is not a save code";
        return false;
    }
    code.remove_prefix(prefix.size());
    // The prefix with its own colon is already gone and base64 has none, so the last colon is the
    // one before the checksum. Exactly eight characters must follow it.
    const size_t colon = code.rfind(':');
    if (colon == std::string_view::npos || code.size() - colon - 1 != 8) {
        error = "the code is incomplete";
        return false;
    }
    uint32_t expected = 0;
    const std::string_view sum = code.substr(colon + 1);
    auto [end, ec] = std::from_chars(sum.data(), sum.data() + sum.size(), expected, 16);
    // from_chars stops quietly at the first character that is not a hex digit, so "12g45678" would
    // pass as 0x12 without the test of `end`.
    if (ec != std::errc() || end != sum.data() + sum.size()) {
        error = "the code is damaged";
        return false;
    }
    std::vector<unsigned char> packed;
    if (!FromBase64(code.substr(0, colon), packed) || packed.empty()) {
        error = "the code is damaged";
        return false;
    }
    // Inflated in steps, never past what a save may be.
    std::string text;
    z_stream z{};
    if (::inflateInit(&z) != Z_OK) {
        error = "the code could not be read";
        return false;
    }
    z.next_in = packed.data();
    z.avail_in = static_cast<uInt>(packed.size());
    char buffer[64 * 1024];
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = ::inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            break;
        }
        text.append(buffer, sizeof buffer - z.avail_out);
        // Tested after every step, so the text outgrows the limit by at most one buffer before
        // decoding stops, however far a small input would expand.
        if (text.size() > MaxSaveTextBytes) {
            ::inflateEnd(&z);
            error = "the code holds more than a save may be";
            return false;
        }
        // All input is used and the buffer still has room, so inflate has nothing more to give.
        // With a full buffer, output may still be waiting and the loop goes round again.
        if (result == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            result = Z_DATA_ERROR;  // ended before the stream did
        }
    }
    ::inflateEnd(&z);
    // Bytes left over after the end of the stream also make the code invalid.
    if (result != Z_STREAM_END || z.avail_in != 0) {
        error = "the code is damaged";
        return false;
    }
    if (Crc32(text) != expected) {
        error = "the code's checksum does not match: it was changed or cut";
        return false;
    }
    saveText = std::move(text);
    return true;
}

}  // namespace kelpmoor::runtime::services

#include "kelpmoor/runtime/save/SaveJson.h"

#include "kelpmoor/util/JsonFields.h"
#include "kelpmoor/util/Numbers.h"
#include "platform/NumberText.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace kelpmoor::runtime::services {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is invalid (bad lead or
// continuation bytes, overlong forms, surrogates, code points beyond U+10FFFF).
size_t Utf8SequenceLength(const unsigned char* s, size_t n, size_t i) {
    const unsigned char c = s[i];
    size_t length = 0;
    uint32_t min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > n) {
        return 0;
    }
    uint32_t cp = c & (0xFFu >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (s[i + k] & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// Appends `text` as a JSON string. Invalid UTF-8 becomes U+FFFD: the reader rejects invalid
// UTF-8, so writing it through would make the whole save unreadable. Runs of bytes that need
// no escaping are copied in one go (the signature is built every two seconds).
void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    out.push_back('"');
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t run = 0;
    size_t i = 0;
    auto flush = [&](size_t end) { out.append(text.data() + run, end - run); };
    while (i < n) {
        const unsigned char c = s[i];
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            const size_t length = Utf8SequenceLength(s, n, i);
            if (length != 0) {
                i += length;
                continue;
            }
            flush(i);
            out += kReplacement;
            run = ++i;
            continue;
        }
        flush(i);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                out.append(escape, sizeof escape);
            }
        }
        run = ++i;
    }
    flush(n);
    out.push_back('"');
}

// Shortest text that the reader (decimal -> double -> float) turns back into the same float.
// For a handful of values the float-shortest text rounds twice on the way back; those are
// written with the double's shortest text, which is exact.
void AppendFloat(std::string& out, float value) {
    if (!std::isfinite(value)) {
        // Not representable in JSON. The simulation never stores these; if it ever does, a
        // readable file with 0 beats a save that can never be loaded again.
        out.push_back('0');
        return;
    }
    const std::string text = util::FormatFloatShortest(value);
    double back = 0.0;
    platform::ParseFloating(text.data(), text.data() + text.size(), back);
    const float reread = static_cast<float>(back);
    if (std::memcmp(&reread, &value, sizeof value) == 0) {
        out += text;
    } else {
        out += fmt::format("{}", static_cast<double>(value));
    }
}

class JsonTextWriter {
  public:
    explicit JsonTextWriter(bool indented) : indented_(indented) { out_.reserve(16 * 1024); }

    template <typename Record>
    void WriteRoot(Record& record) {
        WriteRecord(record);
        if (indented_) {
            out_.push_back('\n');
        }
    }

    std::string Take() { return std::move(out_); }

    void Field(std::string_view key, int32_t value) {
        Key(key);
        const fmt::format_int digits(value);
        out_.append(digits.data(), digits.size());
    }
    void Field(std::string_view key, int64_t value) {
        Key(key);
        const fmt::format_int digits(value);
        out_.append(digits.data(), digits.size());
    }
    void Field(std::string_view key, float value) {
        Key(key);
        AppendFloat(out_, value);
    }
    void Field(std::string_view key, bool value) {
        Key(key);
        out_ += value ? "true" : "false";
    }
    void Field(std::string_view key, const std::string& value) {
        Key(key);
        AppendJsonString(out_, value);
    }
    void Field(std::string_view key, std::vector<std::string>& values) {
        Key(key);
        BeginArray(values.empty());
        for (const auto& value : values) {
            Element();
            AppendJsonString(out_, value);
        }
        EndArray(values.empty());
    }
    template <typename Record>
    void Field(std::string_view key, std::vector<Record>& records) {
        Key(key);
        BeginArray(records.empty());
        for (auto& record : records) {
            Element();
            WriteRecord(record);
        }
        EndArray(records.empty());
    }
    template <typename Record>
    requires requires(JsonTextWriter& writer, Record& record) { VisitFields(writer, record); }
    void Field(std::string_view key, Record& record) {
        Key(key);
        WriteRecord(record);
    }

  private:
    template <typename Record>
    void WriteRecord(Record& record) {
        out_.push_back('{');
        first_.push_back(true);
        VisitFields(*this, record);
        const bool empty = first_.back();
        first_.pop_back();
        if (!empty) {
            NewLine();
        }
        out_.push_back('}');
    }

    void BeginArray(bool empty) {
        out_.push_back('[');
        if (!empty) {
            first_.push_back(true);
        }
    }
    void EndArray(bool empty) {
        if (!empty) {
            first_.pop_back();
            NewLine();
        }
        out_.push_back(']');
    }

    void Separator() {
        if (!first_.back()) {
            out_.push_back(',');
        }
        first_.back() = false;
        NewLine();
    }
    void Element() { Separator(); }
    void Key(std::string_view key) {
        Separator();
        out_.push_back('"');
        out_ += key;  // field names are plain ASCII
        out_ += indented_ ? "\": " : "\":";
    }
    void NewLine() {
        if (!indented_) {
            return;
        }
        out_.push_back('\n');
        out_.append(first_.size() * 4, ' ');
    }

    bool indented_;
    std::string out_;
    std::vector<bool> first_;
};

// Deepest bracket nesting of a JSON text, ignoring brackets inside strings; stops counting once
// `limit` is passed. Checked before parsing so that no hostile nesting reaches the parser.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) {
                deepest = depth;
                if (deepest > limit) {
                    return deepest;
                }
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::string WriteSaveJson(const SaveData& data, bool indented) {
    JsonTextWriter writer(indented);
    // The visitor takes records by non-const reference so that reading and writing share one
    // field list; the writer never modifies them.
    writer.WriteRoot(const_cast<SaveData&>(data));
    return writer.Take();
}

bool ReadSaveJson(std::string_view text, SaveData& out, std::vector<std::string>* repairs) {
    if (text.size() > MaxSaveTextBytes) {
        throw SaveFormatError(fmt::format("save text is too large ({} bytes)", text.size()));
    }
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) {
        text.remove_prefix(3);
    }
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return false;
    }
    if (NestingDepth(text, MaxSaveNestingDepth) > MaxSaveNestingDepth) {
        throw SaveFormatError(
            fmt::format("save text is nested deeper than {} levels", MaxSaveNestingDepth));
    }
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw SaveFormatError(e.what());
    }
    if (root.is_null()) {
        return false;
    }
    try {
        out = util::JsonRecordReader::ReadRecord<SaveData>(root, "", /*skipNullItems=*/true,
                                                           nullptr, repairs);
    } catch (const util::JsonFieldError& e) {
        throw SaveFormatError(e.what());
    }
    return true;
}

}  // namespace kelpmoor::runtime::services

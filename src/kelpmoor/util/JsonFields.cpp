/*
 * Moves typed values from a JSON object into the fields of a record. Each Field overload asks Find
 * for the value, leaves the target alone when there is none, checks the type, and then assigns,
 * throws a JsonFieldError or, given a repairs list, mends what it can. Find also remembers the
 * keys asked for when unknown keys are wanted, so NoteUnknownKeys gives a true answer only after
 * the record's fields have all been visited.
 */
#include "kelpmoor/util/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelpmoor::util {

std::string EscapePointerToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    // One pass over the input keeps the '~' written for a slash from being escaped again: "a/b~c"
    // becomes "a~1b~0c".
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string JsonRecordReader::TypeName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "an integer";
        case nlohmann::json::value_t::number_float:
            return "a fractional number";
        default:
            return "an unsupported value";
    }
}

const nlohmann::json* JsonRecordReader::Find(std::string_view key) {
    if (unknownKeys_ != nullptr) {
        // Noted before the lookup, so a key that is present but null still counts as known. The
        // list holds views, so the key text must outlive the reader, as string literals do.
        asked_.push_back(key);
    }
    auto it = object_.find(key);
    if (it == object_.end() || it->is_null()) {
        return nullptr;
    }
    // Points into the document itself, so it is good only while the document lives and is not
    // changed.
    return &*it;
}

std::string JsonRecordReader::ChildPointer(std::string_view key) const {
    return pointer_ + "/" + EscapePointerToken(key);
}

void JsonRecordReader::NoteUnknownKeys() const {
    if (unknownKeys_ == nullptr) {
        return;
    }
    for (auto it = object_.begin(); it != object_.end(); ++it) {
        if (std::find(asked_.begin(), asked_.end(), it.key()) == asked_.end()) {
            unknownKeys_->push_back(ChildPointer(it.key()));
        }
    }
}

namespace {

template <typename Int>
Int ReadInteger(const nlohmann::json& value, const std::string& path,
                std::vector<std::string>* repairs) {
    constexpr Int kMin = std::numeric_limits<Int>::min();
    constexpr Int kMax = std::numeric_limits<Int>::max();
    // The single place where strict and mending reads part: without a repairs list it throws,
    // otherwise it notes the mend and returns the bound for the caller to use.
    auto held = [&](Int bound, const char* what) {
        if (repairs == nullptr) {
            throw JsonFieldError(path, what);
        }
        repairs->push_back(path + ": " + what + ", held at " + std::to_string(bound));
        return bound;
    };
    // Tested first because is_number_integer is also true for unsigned values, and one above the
    // int64_t range would turn negative there. Read into an int32_t, 3000000000 is held at
    // 2147483647 or fails.
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(kMax)) {
            return held(kMax, "integer out of range");
        }
        return static_cast<Int>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        if (v < static_cast<int64_t>(kMin)) {
            return held(kMin, "integer out of range");
        }
        if (v > static_cast<int64_t>(kMax)) {
            return held(kMax, "integer out of range");
        }
        return static_cast<Int>(v);
    }
    // Without a repairs list even 3.0 skips this branch and fails below as a fractional number.
    if (value.is_number_float() && repairs != nullptr) {
        const double d = value.get<double>();
        // Compared as doubles: the range's ends of a 64-bit integer are not all doubles.
        if (!(d > static_cast<double>(kMin))) {
            return held(kMin, "number out of range");
        }
        // For int64_t, kMax as a double rounds up to 2^63, which no longer fits; the strict
        // comparison keeps it away from the cast. A value exactly at an end is also held, which
        // gives the same number plus a note.
        if (!(d < static_cast<double>(kMax))) {
            return held(kMax, "number out of range");
        }
        // Cuts toward zero, so 3.7 gives 3 and -3.7 gives -3. Converting back shows whether
        // anything was lost: 3.0 passes without a note.
        const auto whole = static_cast<Int>(std::trunc(d));
        if (static_cast<double>(whole) != d) {
            repairs->push_back(path + ": fractional number, cut to " + std::to_string(whole));
        }
        return whole;
    }
    throw JsonFieldError(path, "expected an integer, found " + JsonRecordReader::TypeName(value));
}

}  // namespace

void JsonRecordReader::Field(std::string_view key, int32_t& out) {
    if (const auto* value = Find(key)) {
        // ReadInteger throws before the assignment, so a failed read leaves the field's earlier
        // value in place.
        out = ReadInteger<int32_t>(*value, ChildPointer(key), repairs_);
    }
}

void JsonRecordReader::Field(std::string_view key, int64_t& out) {
    if (const auto* value = Find(key)) {
        out = ReadInteger<int64_t>(*value, ChildPointer(key), repairs_);
    }
}

void JsonRecordReader::Field(std::string_view key, float& out) {
    const auto* value = Find(key);
    if (value == nullptr) {
        return;
    }
    // Integers pass as well, so 5 is accepted for a float field.
    if (!value->is_number()) {
        throw JsonFieldError(ChildPointer(key), "expected a number, found " + TypeName(*value));
    }
    const double d = value->get<double>();
    // The largest float is written as "3.4028235e+38", a little above its exact value; only
    // numbers that would round to infinity are out of range.
    constexpr double kFloatOverflow = 0x1.ffffffp+127;
    // The bound lies midway between the largest float and 2^128. A tie there rounds to infinity,
    // hence >= and not >.
    if (!std::isfinite(d) || std::fabs(d) >= kFloatOverflow) {
        if (repairs_ == nullptr) {
            throw JsonFieldError(ChildPointer(key), "number out of range");
        }
        // Uses lowest() for the negative end, since min() is the smallest positive normal float:
        // -1e39 becomes about -3.4e38.
        out = std::signbit(d) ? std::numeric_limits<float>::lowest()
                              : std::numeric_limits<float>::max();
        repairs_->push_back(ChildPointer(key) + ": number out of range, held at the float range");
        return;
    }
    out = static_cast<float>(d);
}

void JsonRecordReader::Field(std::string_view key, bool& out) {
    const auto* value = Find(key);
    if (value == nullptr) {
        return;
    }
    // A wrong type is never mended here: 0, 1 or "true" fails even with a repairs list.
    if (!value->is_boolean()) {
        throw JsonFieldError(ChildPointer(key),
                             "expected true or false, found " + TypeName(*value));
    }
    out = value->get<bool>();
}

void JsonRecordReader::Field(std::string_view key, std::string& out) {
    const auto* value = Find(key);
    if (value == nullptr) {
        return;
    }
    if (!value->is_string()) {
        throw JsonFieldError(ChildPointer(key), "expected a string, found " + TypeName(*value));
    }
    out = value->get<std::string>();
}

void JsonRecordReader::Field(std::string_view key, std::vector<std::string>& out) {
    const auto* value = Find(key);
    if (value == nullptr) {
        return;
    }
    const std::string path = ChildPointer(key);
    if (!value->is_array()) {
        throw JsonFieldError(path, "expected an array, found " + TypeName(*value));
    }
    // Cleared only once the value is known to be an array, so a missing key or a wrong type keeps
    // the old list.
    out.clear();
    for (size_t i = 0; i < value->size(); ++i) {
        const auto& item = (*value)[i];
        if (item.is_null()) {
            // A null keeps its place as an empty string, whatever skipNullItems_ says; record
            // lists treat null differently.
            out.emplace_back();
        } else if (item.is_string()) {
            out.push_back(item.get<std::string>());
        } else if (repairs_ != nullptr) {
            // The path carries the index in the document, which can differ from the index in the
            // result. With repairs, ["a", null, 5, "b"] gives "a", "", "b" and a note for element
            // 2.
            repairs_->push_back(path + "/" + std::to_string(i) + ": expected a string, found " +
                                TypeName(item) + " (element left out)");
        } else {
            throw JsonFieldError(path + "/" + std::to_string(i),
                                 "expected a string, found " + TypeName(item));
        }
    }
}

}  // namespace kelpmoor::util

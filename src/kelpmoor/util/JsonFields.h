#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelpmoor::util {

// A field of a JSON document that does not have the type its record declares. `Pointer()` is
// the JSON pointer of the offending value ("/items/3/heal").
class JsonFieldError : public std::runtime_error {
  public:
    JsonFieldError(std::string pointer, const std::string& what)
        : std::runtime_error(pointer + ": " + what), pointer_(std::move(pointer)) {}
    const std::string& Pointer() const { return pointer_; }

  private:
    std::string pointer_;
};

// Fills a plain record from a JSON object: keys match fields by exact name, unknown keys are
// ignored (or, with an `unknownKeys` list, noted there by JSON pointer), missing keys (and null
// values) keep the field's current value, and a value of the wrong type is an error naming where
// it is. Records describe their fields once with a free
// function `VisitFields(Visitor&, Record&)` that calls `visitor.Field("name", record.name)`.
//
// With a `repairs` list the reader mends what has one plain meaning instead of failing, and
// notes each mend there: a fractional number for an integer is cut to its whole part, a number
// beyond the field's range is held at the range's end, and a list element that cannot be read
// as its record (or string) is left out. A value of another kind (a string for a number) still
// fails. Saves are read this way: one odd field must not cost the whole game.
class JsonRecordReader {
  public:
    // With `skipNullItems`, null elements of record lists are left out instead of failing: a
    // save file may hold them, content files may not.
    JsonRecordReader(const nlohmann::json& object, std::string pointer, bool skipNullItems = false,
                     std::vector<std::string>* unknownKeys = nullptr,
                     std::vector<std::string>* repairs = nullptr)
        : object_(object),
          pointer_(std::move(pointer)),
          skipNullItems_(skipNullItems),
          unknownKeys_(unknownKeys),
          repairs_(repairs) {}

    void Field(std::string_view key, int32_t& out);
    void Field(std::string_view key, int64_t& out);
    void Field(std::string_view key, float& out);
    void Field(std::string_view key, bool& out);
    void Field(std::string_view key, std::string& out);
    void Field(std::string_view key, std::vector<std::string>& out);

    template <typename Record>
    void Field(std::string_view key, std::vector<Record>& out) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) {
            return;
        }
        const std::string path = ChildPointer(key);
        if (!value->is_array()) {
            throw JsonFieldError(path, "expected an array, found " + TypeName(*value));
        }
        out.clear();
        out.reserve(value->size());
        for (size_t i = 0; i < value->size(); ++i) {
            const nlohmann::json& item = (*value)[i];
            if (skipNullItems_ && item.is_null()) {
                continue;
            }
            const std::string itemPath = path + "/" + std::to_string(i);
            if (repairs_ == nullptr) {
                out.push_back(
                    ReadRecord<Record>(item, itemPath, skipNullItems_, unknownKeys_, repairs_));
                continue;
            }
            try {
                out.push_back(
                    ReadRecord<Record>(item, itemPath, skipNullItems_, unknownKeys_, repairs_));
            } catch (const JsonFieldError& e) {
                repairs_->push_back(std::string(e.what()) + " (element left out)");
            }
        }
    }

    // A nested record (an object); a missing key or null keeps the record as it is.
    template <typename Record>
    requires requires(JsonRecordReader& reader, Record& record) { VisitFields(reader, record); }
    void Field(std::string_view key, Record& out) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) {
            return;
        }
        const std::string path = ChildPointer(key);
        if (!value->is_object()) {
            throw JsonFieldError(path, "expected an object, found " + TypeName(*value));
        }
        JsonRecordReader reader(*value, path, skipNullItems_, unknownKeys_, repairs_);
        VisitFields(reader, out);
        reader.NoteUnknownKeys();
    }

    // Reads a whole record from `value`, which must be an object.
    template <typename Record>
    static Record ReadRecord(const nlohmann::json& value, const std::string& pointer,
                             bool skipNullItems = false,
                             std::vector<std::string>* unknownKeys = nullptr,
                             std::vector<std::string>* repairs = nullptr) {
        if (!value.is_object()) {
            throw JsonFieldError(pointer, "expected an object, found " + TypeName(value));
        }
        Record record{};
        JsonRecordReader reader(value, pointer, skipNullItems, unknownKeys, repairs);
        VisitFields(reader, record);
        reader.NoteUnknownKeys();
        return record;
    }

    static std::string TypeName(const nlohmann::json& value);

  private:
    const nlohmann::json* Find(std::string_view key);
    std::string ChildPointer(std::string_view key) const;
    // Adds the pointer of every key of the object that no field asked for.
    void NoteUnknownKeys() const;

    const nlohmann::json& object_;
    std::string pointer_;
    bool skipNullItems_ = false;
    std::vector<std::string>* unknownKeys_ = nullptr;
    std::vector<std::string>* repairs_ = nullptr;
    std::vector<std::string_view> asked_;
};

// Escapes a key for use inside a JSON pointer.
std::string EscapePointerToken(std::string_view key);

}  // namespace kelpmoor::util

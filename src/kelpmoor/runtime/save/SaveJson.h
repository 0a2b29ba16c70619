#pragma once

#include "kelpmoor/runtime/save/SaveData.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelpmoor::runtime::services {

// Why a save text could not be read; the message says where.
class SaveFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Texts larger than this are refused before parsing: a save is a few dozen kilobytes, and a
// damaged or hostile file must not make the reader allocate without bound.
inline constexpr size_t MaxSaveTextBytes = 16u * 1024u * 1024u;
// Deepest nesting the reader accepts. The format itself needs six levels.
inline constexpr int MaxSaveNestingDepth = 64;

// The document of `data`: every field, in declaration order. Indented (four spaces, one field
// per line) for the file, compact for the state signature. Floats are written as the shortest
// text that reads back as the same 32-bit value; the output is always valid JSON and valid
// UTF-8, whatever the strings hold.
std::string WriteSaveJson(const SaveData& data, bool indented);

// Reads a save document. Unknown keys are ignored and missing keys keep the record defaults.
// Returns false when the text holds no document at all (empty, white space or `null`); throws
// SaveFormatError for anything malformed. With `repairs`, what has one plain mend is mended and
// noted there instead (util::JsonRecordReader): a fractional or far too large number for an
// integer, an element of a list that is not the record it should be.
bool ReadSaveJson(std::string_view text, SaveData& out,
                  std::vector<std::string>* repairs = nullptr);

}  // namespace kelpmoor::runtime::services

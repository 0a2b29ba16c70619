#pragma once

#include "kelpmoor/runtime/config/ConfigRepository.h"

#include <string>
#include <vector>

namespace kelpmoor::runtime::services {

// One thing wrong with the content, in words a content designer can act on.
struct ContentProblem {
    std::string file;      // "jobs.json"
    std::string recordId;  // the record's id, or "#<index>" when it has none
    std::string field;     // JSON pointer inside the record, e.g. "/input/1/resourceId"
    std::string message;

    friend bool operator==(const ContentProblem&, const ContentProblem&) = default;
};

// Checks what the rules take for granted of the content: every reference names an existing
// record, ids are unique per file, "food" and "water" exist, a day lasts longer than zero
// seconds, and every construction job is built by exactly one building.
std::vector<ContentProblem> ValidateContent(const ConfigRepository& config);

}  // namespace kelpmoor::runtime::services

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
// record, ids are unique per file, "food" and "water" exist, every construction job is built by
// exactly one building and no building needs itself, however indirectly; every key is one a
// field reads; and numbers lie in their meaningful range (a positive job interval, amounts and
// capacities, levels the cap lets the player reach, a positive default HP, a day of at least a
// second).
std::vector<ContentProblem> ValidateContent(const ConfigRepository& config);

}  // namespace kelpmoor::runtime::services

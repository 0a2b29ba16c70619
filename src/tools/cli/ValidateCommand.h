#pragma once

#include <ostream>
#include <string>

namespace kelpmoor::tools {

// Loads the content and runs the content check. Prints "problem <file> <record id> <field>:
// <what>" per problem, or "ok" with the record counts. Returns 0 when clean, 1 on problems,
// 2 when the content does not load.
int RunValidate(const std::string& contentFolder, std::ostream& out);

}  // namespace kelpmoor::tools

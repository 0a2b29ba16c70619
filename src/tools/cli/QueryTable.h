#pragma once

#include "tools/cli/ScriptSession.h"

#include <string>
#include <vector>

namespace kelpmoor::tools {

// Calls the read-only runtime operation `name` with `args` and returns its value as printed
// after "value ". Throws CommandError for an unknown name, wrong arguments or a missing game.
std::string RunQuery(ScriptSession& session, const std::string& name, const CommandArgs& args);

// The names `query` understands, in order.
std::vector<std::string> QueryNames();

}  // namespace kelpmoor::tools

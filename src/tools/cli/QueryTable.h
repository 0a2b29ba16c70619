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

// The parameter kinds of query `name` as its usage line names them ("TEXT", "INT", "JOB", ...);
// empty for a query without parameters or an unknown name.
std::vector<std::string> QueryParameters(const std::string& name);

}  // namespace kelpmoor::tools

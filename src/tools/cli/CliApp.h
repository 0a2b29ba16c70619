#pragma once

#include <istream>
#include <ostream>

namespace kelpmoor::tools {

// The whole command line of kelpmoor-cli: "run", "validate" and "balance". Returns the exit
// status. `in` is read by "run -".
int RunCli(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace kelpmoor::tools

#pragma once

#include "tools/cli/ScriptSession.h"

#include <map>
#include <string>

namespace kelpmoor::tools {

struct ScriptCommand {
    size_t minArgs = 0;
    size_t maxArgs = 0;
    // Commands that act on the runtime refuse to run before "new" or "load".
    bool needsGame = false;
    const char* usage = "";
    void (*run)(ScriptSession& session, const CommandArgs& args) = nullptr;
};

// Every script command by name.
const std::map<std::string, ScriptCommand>& ScriptCommands();

}  // namespace kelpmoor::tools

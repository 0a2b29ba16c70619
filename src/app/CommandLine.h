#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"

namespace kelpmoor::app {

struct CommandLine {
    engine::app::AppOptions app;
    std::string prefab;
    std::string screenshot;
};

// Parses the arguments; on a bad or help request returns the exit code to leave with.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out);

}  // namespace kelpmoor::app

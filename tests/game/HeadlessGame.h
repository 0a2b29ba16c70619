#pragma once

// Runs the game executable headless, tapping nodes by path, and reads back the UI its last
// frame dumped: the shared step of the tests that play the game as a player would.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace kelpmoor::testing {

struct DumpedNode {
    std::string path;
    bool active = false;
    std::string text;
    std::string sprite;
};

inline const std::filesystem::path kGameExecutable =
    std::filesystem::path(KELPMOOR_BINARY_DIR) / "src/app/kelpmoor";

// Plays `frames` frames of 0.05 s from the save in `data` (a new game when there is none), with
// the taps given as PATH@FRAME. Empty, with the exit status in `output`, when the run fails.
inline std::vector<DumpedNode> PlayHeadless(const std::filesystem::path& data, int frames,
                                            const std::vector<std::string>& taps,
                                            std::string& output) {
    const std::filesystem::path dump = data / "ui.json";
    std::string command = fmt::format(
        "{} --headless --no-gate --scene MainScene --seed 7 --dt 0.05 --size 270x585 --frames {} "
        "--data {} --dump-ui {}",
        kGameExecutable.string(), frames, data.string(), dump.string());
    for (const std::string& tap : taps) {
        command += " --tap-node '" + tap + "'";
    }
    command += " 2>&1";
    output.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return {};
    }
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        output += fmt::format("\n(exit status {})", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return {};
    }
    std::ifstream in(dump);
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    std::vector<DumpedNode> nodes;
    if (json.is_object()) {
        for (const auto& n : json["nodes"]) {
            nodes.push_back({n.value("path", ""), n.value("active", false), n.value("text", ""),
                             n.value("sprite", "")});
        }
    }
    return nodes;
}

}  // namespace kelpmoor::testing

#pragma once

// Runs the game executable headless, tapping nodes by path, and reads back the UI its frames
// dumped: the shared step of the tests that play the game as a player would.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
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
    // Screen pixels from the top-left: x, y, width, height.
    std::array<float, 4> rect{};
};

inline const std::filesystem::path kGameExecutable =
    std::filesystem::path(KELPMOOR_BINARY_DIR) / "src/app/kelpmoor";

// One run of the game from the save in `data` (a new game when there is none).
struct HeadlessRun {
    int frames = 1;
    float dt = 0.05f;
    // PATH@FRAME: a tap on the first active node whose path ends with PATH.
    std::vector<std::string> taps;
    // X,Y@FRAME: a tap at a screen pixel.
    std::vector<std::string> pixelTaps;
    // Frames after which the UI is dumped; none: the last frame only.
    std::vector<int> dumpFrames;
    // The preferences file of `data` is read and written, as a desktop game does.
    bool keepPreferences = false;
};

inline std::vector<DumpedNode> ReadUiDump(const std::filesystem::path& file) {
    std::ifstream in(file);
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    std::vector<DumpedNode> nodes;
    if (json.is_object()) {
        for (const auto& n : json["nodes"]) {
            DumpedNode node{n.value("path", ""), n.value("active", false), n.value("text", ""),
                            n.value("sprite", "")};
            if (n.contains("rect") && n["rect"].is_array() && n["rect"].size() == 4) {
                for (size_t i = 0; i < 4; ++i) {
                    node.rect[i] = n["rect"][i].get<float>();
                }
            }
            nodes.push_back(std::move(node));
        }
    }
    return nodes;
}

// Plays the run at 270 × 585 with seed 7 and fills `dumps` by frame (the last frame under
// `run.frames` when no dump frames are given). False, with the exit status in `output`, when
// the run fails.
inline bool PlayHeadlessRun(const std::filesystem::path& data, const HeadlessRun& run,
                            std::map<int, std::vector<DumpedNode>>& dumps, std::string& output) {
    std::string command = fmt::format(
        "{} --headless --no-gate --scene MainScene --seed 7 --dt {} --size 270x585 --frames {} "
        "--data {}",
        kGameExecutable.string(), run.dt, run.frames, data.string());
    std::vector<int> frames = run.dumpFrames;
    if (frames.empty()) {
        frames.push_back(run.frames);
    }
    for (int frame : frames) {
        command += fmt::format(" --dump-ui {}@{}",
                               (data / fmt::format("ui{}.json", frame)).string(), frame);
    }
    for (const std::string& tap : run.taps) {
        command += " --tap-node '" + tap + "'";
    }
    for (const std::string& tap : run.pixelTaps) {
        command += " --tap '" + tap + "'";
    }
    if (run.keepPreferences) {
        command += " --keep-preferences";
    }
    command += " 2>&1";
    output.clear();
    dumps.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return false;
    }
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        output += fmt::format("\n(exit status {})", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return false;
    }
    for (int frame : frames) {
        dumps[frame] = ReadUiDump(data / fmt::format("ui{}.json", frame));
    }
    return true;
}

// Plays `frames` frames of 0.05 s with the taps given as PATH@FRAME. Empty, with the exit status
// in `output`, when the run fails.
inline std::vector<DumpedNode> PlayHeadless(const std::filesystem::path& data, int frames,
                                            const std::vector<std::string>& taps,
                                            std::string& output) {
    HeadlessRun run;
    run.frames = frames;
    run.taps = taps;
    std::map<int, std::vector<DumpedNode>> dumps;
    if (!PlayHeadlessRun(data, run, dumps, output)) {
        return {};
    }
    return dumps[frames];
}

}  // namespace kelpmoor::testing

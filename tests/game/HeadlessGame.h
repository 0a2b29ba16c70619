#pragma once

// Runs the game executable headless, tapping nodes by path, and reads back the UI its frames
// dumped: the shared step of the tests that play the game as a player would.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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
    // A text's drawn size in pixels; 0 for a node without a text.
    float fontPx = 0.0f;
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
    // The screen in pixels, WxH.
    std::string size = "270x585";
    // The safe area as --safe-area takes it; empty: the whole screen.
    std::string safeArea;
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
            node.fontPx = n.value("fontPx", 0.0f);
            nodes.push_back(std::move(node));
        }
    }
    return nodes;
}

// Plays the run at its size (270 × 585 unless set) with seed 7 and fills `dumps` by frame (the last
// frame under `run.frames` when no dump frames are given). False, with the exit status in `output`,
// when the run fails.
inline bool PlayHeadlessRun(const std::filesystem::path& data, const HeadlessRun& run,
                            std::map<int, std::vector<DumpedNode>>& dumps, std::string& output) {
    std::string command = fmt::format(
        "{} --headless --no-gate --scene MainScene --seed 7 --dt {} --size {} --frames {} "
        "--data {}",
        kGameExecutable.string(), run.dt, run.size, run.frames, data.string());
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
    if (!run.safeArea.empty()) {
        command += " --safe-area " + run.safeArea;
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

using DumpedUi = std::vector<DumpedNode>;

// Plays `frames` frames of 0.05 s with the taps given as PATH@FRAME and returns the UI dumped
// after each of `dumpFrames`, then after the last frame. Empty, with the exit status in
// `output`, when the run fails.
inline std::vector<DumpedUi> PlayHeadlessDumps(const std::filesystem::path& data, int frames,
                                               const std::vector<std::string>& taps,
                                               const std::vector<int>& dumpFrames,
                                               std::string& output) {
    HeadlessRun run;
    run.frames = frames;
    run.taps = taps;
    run.dumpFrames = dumpFrames;
    run.dumpFrames.push_back(frames);
    std::map<int, DumpedUi> dumps;
    if (!PlayHeadlessRun(data, run, dumps, output)) {
        return {};
    }
    std::vector<DumpedUi> ordered;
    for (const int frame : run.dumpFrames) {
        ordered.push_back(dumps[frame]);
    }
    return ordered;
}

// The first node active in the hierarchy whose path ends with `suffix` at a name boundary;
// nullptr when none.
inline const DumpedNode* FindActive(const DumpedUi& nodes, const std::string& suffix) {
    for (const DumpedNode& node : nodes) {
        if (node.active && node.path.ends_with(suffix) &&
            (node.path.size() == suffix.size() ||
             node.path[node.path.size() - suffix.size() - 1] == '/')) {
            return &node;
        }
    }
    return nullptr;
}

inline std::string ActiveText(const DumpedUi& nodes, const std::string& suffix) {
    const DumpedNode* node = FindActive(nodes, suffix);
    return node ? node->text : "<no active " + suffix + ">";
}

// A save in `data` written by the game itself (past the intro, saved from its settings panel),
// with no pirate wave and no random event due for ages, then changed by `edit`. False, with
// the run's output, when the game wrote none.
inline bool PrepareSave(const std::filesystem::path& data,
                        const std::function<void(nlohmann::json&)>& edit, std::string& output) {
    PlayHeadless(
        data, 12,
        {"HUD_IntroStoryPanel/SkipButton@2", "Nav_设置@5", "HUD_settingsPanel/Dialog/saveBtn@8"},
        output);
    const std::filesystem::path file = data / "save.json";
    if (!std::filesystem::exists(file)) {
        return false;
    }
    nlohmann::json save;
    {
        std::ifstream in(file);
        save = nlohmann::json::parse(in, nullptr, false);
    }
    if (!save.is_object()) {
        return false;
    }
    save["pirateNextDay"] = 9999;
    save["eventTimer"] = 1.0e6;
    edit(save);
    std::ofstream(file) << save.dump();
    return true;
}

}  // namespace kelpmoor::testing

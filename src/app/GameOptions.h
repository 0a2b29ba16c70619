#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace kelpmoor::app {

struct TapAt {
    // Screen pixels from the top-left corner, as in a screenshot.
    engine::Vec2 position;
    // Frames count from 1.
    int64_t frame = 1;
};

// `--dump-ui FILE[@FRAME]`: the node listing written after that frame (0: the last frame).
struct UiDumpAt {
    std::string file;
    int64_t frame = 0;
};

// `--tap-node PATH@FRAME`: a tap at the centre of the first active node whose path ends with
// PATH, at the start of FRAME (from 1).
struct TapNodeAt {
    std::string path;
    int64_t frame = 1;
};

// `--app-event EVENT@FRAME`: what the system tells the app at the start of FRAME, as a phone
// would: "background", "foreground" or "terminate"; "back" is the phone's back key.
struct AppEventAt {
    enum class Kind { Background, Foreground, Terminate, Back } kind = Kind::Background;
    int64_t frame = 1;
};

// `--clock-jump SECONDS@FRAME`: the wall clock moves by SECONDS (negative: back) at the start
// of FRAME, on top of the frame steps.
struct ClockJumpAt {
    int64_t seconds = 0;
    int64_t frame = 1;
};

struct GameOptions {
    bool headless = false;
    // A window that plays --frames fixed steps as a headless run does (virtual clock, seeded
    // draws; drawn as a window draws), then quits: what either renderer shows, from outside.
    bool fixedFrames = false;
    engine::render::RendererKind renderer = engine::render::RendererKind::Auto;
    int width = 540;
    int height = 1170;
    std::optional<engine::Rect> safeArea;
    int64_t frames = 1;
    float dt = 1.0f / 60.0f;
    std::string screenshot;
    std::vector<TapAt> taps;
    std::vector<UiDumpAt> uiDumps;
    std::vector<TapNodeAt> nodeTaps;
    std::vector<AppEventAt> appEvents;
    std::vector<ClockJumpAt> clockJumps;
    // Persistent data folder (save file, preferences); headless runs use a fresh temporary
    // folder when none is given, so they never touch the player's save.
    std::string dataDir;
    // Headless: read and write the preferences file in the data folder instead of keeping
    // the preferences in memory.
    bool keepPreferences = false;
    std::string streamingAssetsDir;
    bool bench = false;
    bool complianceGate = true;
    std::optional<int32_t> complianceCode;
    // "MainScene" enters the main scene directly, without the boot scene.
    std::string startScene;
    uint64_t seed = 20260101;
    // Authoring: "sea-scene" writes the block-out prefab to `out`, "art-scene" the sea scene the
    // game loads; "main-hud" writes the HUD
    // prefabs under the resources folder `out`.
    std::string author;
    std::string out;
};

// "X,Y@FRAME" with X, Y at least 0 and FRAME at least 1.
bool ParseTap(const std::string& text, TapAt& tap);
// "FILE" or "FILE@FRAME" with FRAME at least 1; the last '@' followed by digits only splits.
bool ParseUiDump(const std::string& text, UiDumpAt& dump);
// "PATH@FRAME" with a non-empty PATH and FRAME at least 1.
bool ParseTapNode(const std::string& text, TapNodeAt& tap);
// "WxH", both between 1 and 16384.
bool ParseSize(const std::string& text, int& width, int& height);

// Parses the game's command line; on a bad or help request returns the exit code.
std::optional<int> ParseGameOptions(int argc, char** argv, GameOptions& out);

}  // namespace kelpmoor::app

/*
 * Turns the game's command line into a filled GameOptions, or into an exit code when the run
 * should stop. CLI11 handles the flags and simple values and writes many of them straight into the
 * caller's struct; options with a compound form, such as a value tied to a frame, are first
 * collected as raw text. After the parse, small text parsers check each raw string and the results
 * are appended to the struct. Checks that involve several options come last, because they need the
 * parsed values and, in one case, an adjusted frame count. Errors found after the CLI11 parse
 * print one line to stderr and return the usage code.
 */
#include "GameOptions.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "ExitCodes.h"
#include "engine/core/Screen.h"

namespace kelpmoor::app {

// Leaves `tap` untouched unless the whole text is accepted, since the fields are assigned only
// after every check.
bool ParseTap(const std::string& text, TapAt& tap) {
    float x = 0;
    float y = 0;
    long long frame = 0;
    char extra = 0;
    // The trailing %c is there to catch leftovers: "270,900@30" converts three items and passes,
    // while "270,900@30x" converts a fourth and is refused. Without it sscanf would silently
    // ignore the tail. Empty text gives EOF, which is not 3 either.
    if (std::sscanf(text.c_str(), "%f,%f@%lld%c", &x, &y, &frame, &extra) != 3 || x < 0 || y < 0 ||
        frame < 1) {
        return false;
    }
    tap.position = {x, y};
    tap.frame = frame;
    return true;
}

namespace {

// Three outcomes rather than a bool, because a missing frame and a bad frame differ for a caller
// whose frame is optional: ParseUiDump accepts None but refuses Invalid. The callers that need a
// frame accept Valid only.
enum class FrameSuffix { None, Valid, Invalid };

// A frame number after the last '@' (digits only; at least 1); `head` gets what precedes it.
FrameSuffix SplitFrame(const std::string& text, std::string& head, int64_t& frame) {
    // Searching from the end lets the part before the frame contain '@' itself: "a@b@30" splits
    // into "a@b" and 30.
    const size_t at = text.rfind('@');
    if (at == std::string::npos || at + 1 >= text.size() ||
        text.find_first_not_of("0123456789", at + 1) != std::string::npos) {
        return FrameSuffix::None;
    }
    // At most 12 digits, leading zeros included. This keeps the value far inside int64_t, so the
    // stoll below cannot throw out_of_range; the digit check above already rules out
    // invalid_argument.
    if (text.size() - at - 1 > 12) {
        return FrameSuffix::Invalid;
    }
    const int64_t value = std::stoll(text.substr(at + 1));
    // With digits only, the one value that fails here is zero.
    if (value < 1) {
        return FrameSuffix::Invalid;
    }
    // The outputs are written on this path alone. Callers rely on that: after None or Invalid
    // their `head` and `frame` still hold what they were initialised with.
    head = text.substr(0, at);
    frame = value;
    return FrameSuffix::Valid;
}

}  // namespace

bool ParseUiDump(const std::string& text, UiDumpAt& dump) {
    // Starts as the whole text because SplitFrame leaves it alone when there is no frame:
    // "ui.json" keeps its name with frame 0, and "ui.json@30" becomes "ui.json" with frame 30.
    // "ui.json@0" is refused, so 0 can only mean that no frame was given. "@30" is refused for its
    // empty file name.
    std::string file = text;
    int64_t frame = 0;  // no frame: written after the last one
    if (SplitFrame(text, file, frame) == FrameSuffix::Invalid || file.empty()) {
        return false;
    }
    dump.file = file;
    dump.frame = frame;
    return true;
}

bool ParseTapNode(const std::string& text, TapNodeAt& tap) {
    std::string path;
    int64_t frame = 0;
    // Here the frame is required, so None is refused along with Invalid.
    if (SplitFrame(text, path, frame) != FrameSuffix::Valid || path.empty()) {
        return false;
    }
    tap.path = path;
    tap.frame = frame;
    return true;
}

// Event names are matched exactly, lower case included; an empty name, as in "@120", falls through
// to the final refusal.
bool ParseAppEvent(const std::string& text, AppEventAt& event) {
    std::string name;
    int64_t frame = 0;
    if (SplitFrame(text, name, frame) != FrameSuffix::Valid) {
        return false;
    }
    if (name == "background") {
        event.kind = AppEventAt::Kind::Background;
    } else if (name == "foreground") {
        event.kind = AppEventAt::Kind::Foreground;
    } else if (name == "terminate") {
        event.kind = AppEventAt::Kind::Terminate;
    } else if (name == "back") {
        event.kind = AppEventAt::Kind::Back;
    } else {
        return false;
    }
    event.frame = frame;
    return true;
}

// The number of seconds may carry a sign, so it goes through stoll instead of the digits-only
// check used for frames. "-3600@130" gives seconds -3600 and frame 130.
bool ParseClockJump(const std::string& text, ClockJumpAt& jump) {
    std::string seconds;
    int64_t frame = 0;
    // Fifteen characters, sign included, always fit a long long, so a long input is refused here
    // instead of overflowing.
    if (SplitFrame(text, seconds, frame) != FrameSuffix::Valid || seconds.empty() ||
        seconds.size() > 15) {
        return false;
    }
    size_t used = 0;
    long long value = 0;
    try {
        // stoll throws when the text does not start with a number, as in "abc@5"; the catch turns
        // that into an ordinary refusal.
        value = std::stoll(seconds, &used);
    } catch (const std::exception&) {
        return false;
    }
    // stoll stops at the first character it cannot use, so "72x" would read as 72 with `used` at
    // 2. Comparing with the full length refuses it.
    if (used != seconds.size()) {
        return false;
    }
    jump.seconds = value;
    jump.frame = frame;
    return true;
}

bool ParseSize(const std::string& text, int& width, int& height) {
    int w = 0;
    int h = 0;
    char x = 0;
    char extra = 0;
    // As in ParseTap, the last %c detects trailing text. The separator is read as a character so
    // that both "540x1170" and "540X1170" pass.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
        w < 1 || h < 1 || w > 16384 || h > 16384) {
        return false;
    }
    width = w;
    height = h;
    return true;
}

// An empty result means the run may go on with `out`; a value is the exit code to end with, 0 for
// help included. On failure `out` may already be partly filled, since CLI11 and the loops below
// write into it as they go.
std::optional<int> ParseGameOptions(int argc, char** argv, GameOptions& out) {
    CLI::App cli{"Kelpmoor: an idle survival game on the open sea"};
    cli.footer(
        "With --prefab PATH the executable shows one prefab instead (see: kelpmoor --prefab X "
        "--help).\n" +
        std::string(kExitStatusHelp));
    std::string size;
    std::string safeArea;
    std::vector<std::string> taps;
    std::vector<std::string> dumps;
    std::vector<std::string> nodeTaps;
    std::vector<std::string> appEvents;
    std::vector<std::string> clockJumps;
    bool noGate = false;
    int32_t complianceCode = 0;
    cli.add_flag("--headless", out.headless, "Run without a window, with fixed frame steps");
    // The option object is kept because its count tells later whether --frames was given at all;
    // the value alone cannot, as 1 is also the default.
    auto* frames =
        cli.add_option("--frames", out.frames,
                       "Number of frames to run at fixed steps, then quit (headless: default 1); "
                       "in a window too, which then takes the options marked Headless as well")
            ->check(CLI::Range(int64_t{1}, int64_t{100000000}));
    cli.add_option("--dt", out.dt, "Headless: seconds per frame (default 1/60)")
        ->check(CLI::Range(0.0001f, 1.0f));
    std::string renderer;
    cli.add_option("--renderer", renderer,
                   "What draws the window: software (in memory, copied to the window) or "
                   "accelerated (SDL's GPU renderer, OpenGL or OpenGL ES 2, also when the "
                   "machine rasterises it on its CPU); by default the GPU when there is one. "
                   "KELPMOOR_RENDERER=software|accelerated does the same")
        ->check(CLI::IsMember({"software", "accelerated"}));
    cli.add_option("--size", size, "Screen size in pixels, WxH (default 540x1170)");
    cli.add_option(
        "--safe-area", safeArea,
        "Safe area: X,Y,W,H in pixels, bottom-left based, or a phone preset: notch (portrait, "
        "notch and gesture bar) or landscape-notch; clipped to the screen");
    cli.add_option("--screenshot", out.screenshot,
                   "Headless: write a PNG after the last frame (in a window: what it shows)");
    cli.add_option("--tap", taps,
                   "Headless: tap at X,Y (pixels from the top-left) at the start of FRAME "
                   "(from 1), as X,Y@FRAME; may repeat");
    cli.add_option("--tap-node", nodeTaps,
                   "Headless: tap the centre of the first active node, in tree order, whose path "
                   "ends with PATH (names joined by '/'), at the start of FRAME, as PATH@FRAME; "
                   "no such node stops the run with exit 2; may repeat");
    cli.add_option("--app-event", appEvents,
                   "Headless: what the system tells the app at the start of FRAME, as "
                   "EVENT@FRAME with EVENT background (the app is hidden: it saves and stands "
                   "still), foreground (it comes back; after at least five minutes away the "
                   "offline reward is offered), terminate (the system ends it: it saves) or back "
                   "(the back key: closes the top panel, on the main screen asks, then saves "
                   "and quits); may "
                   "repeat");
    cli.add_option("--clock-jump", clockJumps,
                   "Headless: move the wall clock by SECONDS (negative: back) at the start of "
                   "FRAME, as SECONDS@FRAME; may repeat");
    cli.add_option("--dump-ui", dumps,
                   "Headless: after FRAME (default: the last) write FILE, a JSON listing of every "
                   "node in tree order: {\"size\":[W,H],\"nodes\":[{\"path\":\"A/B\","
                   "\"active\":bool,\"rect\":[x,y,w,h],\"text\":\"...\",\"fontPx\":28,"
                   "\"fill\":0.5,"
                   "\"interactable\":bool,\"sprite\":\"name\"}]} - active in the hierarchy, "
                   "rect in screen pixels from the top-left, text as set (rich-text tags kept), "
                   "fontPx the pixel size it is drawn at (the smallest, after best fit), "
                   "fill of a filled image, interactable of a control (fade groups included), "
                   "the picture's name; text and fontPx, fill, interactable and sprite only "
                   "when the node has such a component. "
                   "FILE or FILE@FRAME; may repeat");
    cli.add_option("--data", out.dataDir, "Folder for the save file and preferences");
    cli.add_flag("--keep-preferences", out.keepPreferences,
                 "Headless: read and write the preferences (volumes, video limits) in the data "
                 "folder, so a later run starts from them; by default headless runs keep them in "
                 "memory");
    cli.add_option("--streaming-assets", out.streamingAssetsDir,
                   "Folder holding the content files (config/*.json)");
    cli.add_flag("--bench", out.bench, "Headless: print frame-time percentiles");
    cli.add_flag("--no-gate", noGate, "Skip the login and compliance gate");
    auto* code = cli.add_option("--compliance-code", complianceCode,
                                "Code the local compliance check answers with (500 lets in)");
    cli.add_option("--scene", out.startScene, "Start in this scene (MainScene skips start-up)");
    cli.add_option("--seed", out.seed, "Headless: seed of the random source");
    cli.add_option("--author", out.author,
                   "Authoring command: sea-scene (the block-out scene prefab), art-scene (the "
                   "sea scene the game loads, from the scene pictures) or main-hud (the HUD "
                   "prefab and its popups, under the resources folder or --out)")
        ->check(CLI::IsMember({"sea-scene", "art-scene", "main-hud"}));
    cli.add_option("--out", out.out, "Authoring: where to write the prefab");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11's own codes are no contract: help is success, anything else bad usage.
        return cli.exit(e) == 0 ? kExitOk : kExitUsage;
    }
    // The size has to be settled before the safe area, which is worked out against out.width and
    // out.height below.
    if (!size.empty() && !ParseSize(size, out.width, out.height)) {
        std::fprintf(stderr, "--size expects WxH, e.g. 540x1170; got '%s'\n", size.c_str());
        return kExitUsage;
    }
    if (!safeArea.empty()) {
        out.safeArea = engine::ParseSafeArea(safeArea, out.width, out.height);
        if (!out.safeArea) {
            std::fprintf(stderr,
                         "--safe-area expects X,Y,W,H, notch or landscape-notch; got '%s'\n",
                         safeArea.c_str());
            return kExitUsage;
        }
    }
    // Repeated options keep their command-line order, and the first malformed one ends the parse.
    for (const std::string& text : taps) {
        TapAt tap;
        if (!ParseTap(text, tap)) {
            std::fprintf(stderr, "--tap expects X,Y@FRAME, e.g. 270,900@30; got '%s'\n",
                         text.c_str());
            return kExitUsage;
        }
        out.taps.push_back(tap);
    }
    for (const std::string& text : dumps) {
        UiDumpAt dump;
        if (!ParseUiDump(text, dump)) {
            std::fprintf(stderr,
                         "--dump-ui expects FILE or FILE@FRAME, e.g. ui.json@30; got '%s'\n",
                         text.c_str());
            return kExitUsage;
        }
        out.uiDumps.push_back(dump);
    }
    for (const std::string& text : nodeTaps) {
        TapNodeAt tap;
        if (!ParseTapNode(text, tap)) {
            std::fprintf(stderr,
                         "--tap-node expects PATH@FRAME, e.g. BottomBar/BuildButton@30; got '%s'\n",
                         text.c_str());
            return kExitUsage;
        }
        out.nodeTaps.push_back(tap);
    }
    for (const std::string& text : appEvents) {
        AppEventAt event;
        if (!ParseAppEvent(text, event)) {
            std::fprintf(
                stderr,
                "--app-event expects background, foreground, terminate or back @FRAME, e.g. "
                "background@120; got '%s'\n",
                text.c_str());
            return kExitUsage;
        }
        out.appEvents.push_back(event);
    }
    for (const std::string& text : clockJumps) {
        ClockJumpAt jump;
        if (!ParseClockJump(text, jump)) {
            std::fprintf(stderr, "--clock-jump expects SECONDS@FRAME, e.g. 7200@130; got '%s'\n",
                         text.c_str());
            return kExitUsage;
        }
        out.clockJumps.push_back(jump);
    }
    out.complianceGate = !noGate;
    // Counting uses keeps an explicit 0 distinct from no code: without the option,
    // out.complianceCode keeps what it held.
    if (code->count() > 0) {
        out.complianceCode = complianceCode;
    }
    // Headless runs do not set this, even with --frames. It marks a window that plays a fixed
    // number of steps, which is what lets the check below accept the listed options without
    // --headless.
    out.fixedFrames = !out.headless && frames->count() > 0;
    if (!out.headless && !out.fixedFrames &&
        (out.bench || !out.screenshot.empty() || !out.taps.empty() || !out.uiDumps.empty() ||
         !out.nodeTaps.empty() || !out.appEvents.empty() || !out.clockJumps.empty())) {
        std::fprintf(stderr,
                     "--bench, --screenshot, --tap, --tap-node, --app-event, --clock-jump and "
                     "--dump-ui need --headless or --frames\n");
        return kExitUsage;
    }
    // IsMember has already limited the text to these two words or nothing; when the option is
    // absent, out.renderer keeps its value, Auto by default.
    if (renderer == "software") {
        out.renderer = engine::render::RendererKind::Software;
    } else if (renderer == "accelerated") {
        if (out.headless) {
            std::fprintf(stderr, "--renderer accelerated needs a window (not --headless)\n");
            return kExitUsage;
        }
        out.renderer = engine::render::RendererKind::Accelerated;
    }
    // Percentiles over a single frame say little, so a bench run left at one frame gets 600. This
    // must come before the dump check: with --bench and ui.json@30, frame 30 is in range only
    // after the count is raised.
    if (out.bench && out.frames < 2) {
        out.frames = 600;
    }
    for (const UiDumpAt& dump : out.uiDumps) {
        // A dump without a frame carries 0 and always passes, as it is written after the last
        // frame. A dump at frame 30 of a 10-frame run would never be reached, so it is refused up
        // front.
        if (dump.frame > out.frames) {
            std::fprintf(stderr, "--dump-ui %s: frame %lld is after the last frame (%lld)\n",
                         dump.file.c_str(), static_cast<long long>(dump.frame),
                         static_cast<long long>(out.frames));
            return kExitUsage;
        }
    }
    return std::nullopt;
}

}  // namespace kelpmoor::app

/*
 * Turns the arguments of a run into a CommandLine, or into an exit code when the run should stop
 * here. CLI11 stores the plain options straight into out, while size and safe area stay text until
 * parsing is done. Size is then converted first, because the safe area is worked out against the
 * resulting width and height.
 */
#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "ExitCodes.h"
#include "engine/core/Screen.h"

namespace kelpmoor::app {

namespace {

// "WxH" with both at least 1.
bool ParseSize(const std::string& text, int& w, int& h) {
    int a = 0, b = 0;
    char x = 0, extra = 0;
    // The trailing %c matches only when text is left over, so a count of 3 means nothing follows
    // the height: 1080x2340 gives 3, 1080x2340px gives 4 and is refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X') ||
        a < 1 || b < 1 || a > 16384 || b > 16384) {
        return false;
    }
    w = a;
    h = b;
    return true;
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out) {
    CLI::App cli{"Kelpmoor"};
    cli.footer(kExitStatusHelp);
    std::string size;
    std::string safeArea;
    cli.add_flag("--headless", out.app.headless, "Run without a window (offscreen rendering)");
    cli.add_option("--prefab", out.prefab,
                   "Show one prefab: a resource path (Prefabs/...) or a .json file");
    cli.add_option("--size", size, "Screen size in pixels, WxH (default 540x1170)");
    cli.add_option(
        "--safe-area", safeArea,
        "Safe area: X,Y,W,H in pixels, bottom-left based, or a phone preset: notch (portrait, "
        "notch and gesture bar) or landscape-notch; clipped to the screen");
    cli.add_option("--screenshot", out.screenshot, "Write a PNG of the first frame and exit");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A help request arrives as a ParseError too; exit prints the message and returns 0 for
        // it, so only real errors become kExitUsage.
        return cli.exit(e) == 0 ? kExitOk : kExitUsage;
    }
    if (!size.empty() && !ParseSize(size, out.app.width, out.app.height)) {
        std::fprintf(stderr, "--size expects WxH, e.g. 1080x2340; got '%s'\n", size.c_str());
        return kExitUsage;
    }
    if (!safeArea.empty()) {
        const auto r = engine::ParseSafeArea(safeArea, out.app.width, out.app.height);
        if (!r) {
            std::fprintf(stderr,
                         "--safe-area expects X,Y,W,H (e.g. 0,60,1080,2200), notch or "
                         "landscape-notch; got '%s'\n",
                         safeArea.c_str());
            return kExitUsage;
        }
        out.app.safeArea = *r;
    }
    if (out.app.headless && out.screenshot.empty()) {
        std::fprintf(stderr, "--headless needs --screenshot FILE (there is nothing else to see)\n");
        return kExitUsage;
    }
    return std::nullopt;
}

}  // namespace kelpmoor::app

/*
 * Picks between game mode, which takes the whole command line, and a preview of one prefab. The
 * preview parses its options, starts the application, shows the prefab, and then either saves one
 * picture or runs the window loop; a step that fails ends the process with an exit code.
 */
#include <cstdio>

#include "CommandLine.h"
#include "ExitCodes.h"
#include "GameApp.h"
#include "PrefabPreview.h"
#include "engine/app/Application.h"

int main(int argc, char** argv) {
    if (kelpmoor::app::WantsGameMode(argc, argv)) {
        return kelpmoor::app::RunGameMode(argc, argv);
    }
    kelpmoor::app::CommandLine args;
    if (auto exit = kelpmoor::app::ParseCommandLine(argc, argv, args)) {
        return *exit;
    }
    engine::app::Application app(args.app);
    std::string error;
    if (!app.Init(error)) {
        std::fprintf(stderr, "kelpmoor: %s\n", error.c_str());
        return kelpmoor::app::kExitFailure;
    }
    std::string prefab = args.prefab.empty() ? "Prefabs/Samples/LayoutShowcase" : args.prefab;
    // GetWorld dereferences the world that Init creates, so this must follow a successful Init.
    if (!kelpmoor::app::ShowPrefab(app.GetWorld(), prefab, error)) {
        std::fprintf(stderr, "kelpmoor: %s\n", error.c_str());
        return kelpmoor::app::kExitUsage;
    }
    if (!args.screenshot.empty()) {
        app.RunFrame(1.0f / 60.0f);
        if (!app.GetRenderer().SavePng(args.screenshot)) {
            std::fprintf(stderr, "kelpmoor: cannot write %s\n", args.screenshot.c_str());
            return kelpmoor::app::kExitFailure;
        }
        return kelpmoor::app::kExitOk;
    }
    return app.Run();
}

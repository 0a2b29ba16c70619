#pragma once

namespace kelpmoor::app {

// The exit status of the game executable (kelpmoor-cli uses the same scheme).
inline constexpr int kExitOk = 0;
// Start-up failed, the window or a file could not be made, the run broke.
inline constexpr int kExitFailure = 1;
// An unknown option, a value out of range or of the wrong form, an unknown scene or prefab.
inline constexpr int kExitUsage = 2;

inline constexpr const char* kExitStatusHelp =
    "Exit status: 0 when the run worked, 1 when it failed (start-up failed, no display, a file "
    "that cannot be written), 2 for bad usage (an unknown option, a value of the wrong form or "
    "out of range, an unknown scene or prefab).";

}  // namespace kelpmoor::app

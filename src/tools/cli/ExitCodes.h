#pragma once

namespace kelpmoor::tools {

// The exit status of kelpmoor-cli, the same scheme as the game's: 0 when everything worked, 1
// when the work failed (a script line, content that does not load or does not pass the check, a
// file that cannot be written), 2 for bad usage (unknown command or option, a value out of its
// range, a script that cannot be read).
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

}  // namespace kelpmoor::tools

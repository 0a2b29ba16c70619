#pragma once

namespace kelpmoor::app {

// True when the arguments ask for the game (or its authoring commands) rather than the prefab
// viewer: everything except a run with --prefab.
bool WantsGameMode(int argc, char** argv);

// The game: a window with the gate screen and then the main scene, or a fixed-step headless run
// with injected taps, a final screenshot and optional frame timings; also the authoring command
// that writes the sea-scene block-out. Returns the exit code.
int RunGameMode(int argc, char** argv);

}  // namespace kelpmoor::app

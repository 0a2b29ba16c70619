#pragma once

#include <filesystem>

namespace engine::app {

// Where the app reads its packaged content and keeps its own files.
class AppPaths {
  public:
    // Read-only content ("config/…"): the source tree's assets/StreamingAssets on desktop
    // unless overridden (KELPMOOR_STREAMING_ASSETS or SetStreamingAssets).
    static std::filesystem::path StreamingAssets();
    // An empty path removes the override.
    static void SetStreamingAssets(std::filesystem::path path);
    // Writable folder that survives updates: $KELPMOOR_DATA_DIR, else $XDG_DATA_HOME/kelpmoor,
    // else ~/.local/share/kelpmoor. Created on first use.
    static std::filesystem::path PersistentData();
    // An empty path removes the override.
    static void SetPersistentData(std::filesystem::path path);
};

}  // namespace engine::app

/*
 * Works out the content and data folders afresh on each call: an override set in code wins, then
 * the environment, then a default. The overrides are process-wide and shared through two accessor
 * functions.
 */
#include "engine/app/AppPaths.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace engine::app {

namespace fs = std::filesystem;

namespace {
// A static inside a function is built on first use, so an override can be set even while other
// files' globals are still being initialised.
std::optional<fs::path>& StreamingOverride() {
    static std::optional<fs::path> path;
    return path;
}
std::optional<fs::path>& DataOverride() {
    static std::optional<fs::path> path;
    return path;
}
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to nothing counts as unset: an empty XDG_DATA_HOME falls through to HOME.
    return v && *v ? v : nullptr;
}
}  // namespace

fs::path AppPaths::StreamingAssets() {
    if (StreamingOverride()) {
        return *StreamingOverride();
    }
    if (const char* env = Env("KELPMOOR_STREAMING_ASSETS")) {
        return env;
    }
    return fs::path(KELPMOOR_ASSETS_DIR) / "StreamingAssets";
}

void AppPaths::SetStreamingAssets(fs::path path) {
    if (path.empty()) {
        StreamingOverride().reset();
    } else {
        StreamingOverride() = std::move(path);
    }
}

fs::path AppPaths::PersistentData() {
    fs::path dir;
    if (DataOverride()) {
        dir = *DataOverride();
    } else if (const char* env = Env("KELPMOOR_DATA_DIR")) {
        dir = env;
    } else if (const char* xdg = Env("XDG_DATA_HOME")) {
        dir = fs::path(xdg) / "kelpmoor";
    } else if (const char* home = Env("HOME")) {
        dir = fs::path(home) / ".local" / "share" / "kelpmoor";
    } else {
        dir = fs::temp_directory_path() / "kelpmoor";
    }
    // With an error code, a failed creation does not throw, and the path is returned either way.
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

void AppPaths::SetPersistentData(fs::path path) {
    if (path.empty()) {
        DataOverride().reset();
    } else {
        DataOverride() = std::move(path);
    }
}

}  // namespace engine::app

/*
 * Finds the content folder and loads it, turning exceptions from the loader into a null result
 * with a message, so callers need no try block of their own.
 */
#include "tools/cli/ContentLoader.h"

#include <exception>
#include <filesystem>

namespace kelpmoor::tools {

using runtime::services::ConfigRepository;

std::string DefaultContentFolder() {
    return KELPMOOR_ASSETS_DIR "/StreamingAssets";
}

std::string ResolveContentFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path path(folder);
    if (!ConfigRepository::RequiresWebRequest(folder) &&
        !fs::is_directory(path / ConfigRepository::ConfigFolderName, ec) &&
        fs::is_regular_file(path / "resources.json", ec)) {
        // A trailing slash leaves an empty filename after normalising, so it is dropped first:
        // "assets/config/" becomes "assets/config", whose parent "assets" is returned.
        fs::path parent = path.lexically_normal();
        if (!parent.has_filename()) {
            parent = parent.parent_path();
        }
        if (parent.filename() == ConfigRepository::ConfigFolderName) {
            return parent.parent_path().string();
        }
    }
    return folder;
}

std::unique_ptr<ConfigRepository> LoadContent(const std::string& folder, std::string& error) {
    error.clear();
    try {
        auto config = std::make_unique<ConfigRepository>(ResolveContentFolder(folder));
        config->LoadAll();
        return config;
    } catch (const std::exception& e) {
        error = e.what();
    }
    // An exception may carry an empty text; a null result still comes with a message.
    if (error.empty()) {
        error = "the content could not be loaded";
    }
    return nullptr;
}

}  // namespace kelpmoor::tools

// Preference file bytes -> PreferenceStore. Any input loads (bad contents count as empty or
// lose single entries) and whatever loaded writes a file that reads back to the same file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

const std::filesystem::path& Folder() {
    // Never destroyed, so the exit handler can still remove it.
    static const std::filesystem::path* folder = [] {
        // Memory-backed when available: every input is flushed with fsync twice.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        auto path = base / ("kelpmoor-fuzz-prefs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return new std::filesystem::path(path);
    }();
    static const bool cleanup = [] {
        return std::atexit([] {
                   std::error_code ec;
                   std::filesystem::remove_all(*folder, ec);
               }) == 0;
    }();
    (void)cleanup;
    return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::PreferenceStore;
    static const bool quiet = [] {
        platform::SetConsoleLogEnabled(false);
        return true;
    }();
    (void)quiet;
    const auto file = Folder() / PreferenceStore::DefaultFileName;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string first;
    {
        PreferenceStore store(Folder());
        if (!store.Flush()) {
            std::abort();
        }
        first = ReadAll(file);
    }
    PreferenceStore again(Folder());
    if (!again.Flush() || ReadAll(file) != first) {
        std::abort();
    }
    return 0;
}

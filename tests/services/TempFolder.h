/*
 * Names each folder by process id and a running counter, so concurrent processes and objects get
 * separate paths.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace kelpmoor::tests {

// A fresh folder under the system temp folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("kelpmoor-services-" + std::to_string(::getpid()) + "-" +
                 std::to_string(counter.fetch_add(1)));
        // Process ids get reused and create_directories accepts an existing folder, so leftovers
        // would otherwise survive.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // With ec, a failed removal does not throw, which would terminate the program here.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy's destructor would delete the folder the original still uses.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace kelpmoor::tests

#pragma once

#include <filesystem>
#include <string>

namespace platform {

// An exclusive lock on a data folder, held for the lifetime of the object, so that two copies of
// the game (or of the driver) never save into one folder. The lock is the operating system's on
// an open file in the folder: it goes with the process, also when it is killed, and a stale
// lock file never blocks the next start.
class DataFolderLock {
  public:
    static constexpr const char* LockFileName = ".kelpmoor.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;

    // Creates the folder if needed and takes its lock without waiting. False, with the reason in
    // `error` (in use, not a folder, read-only, a link in place of the lock file, ...), when
    // another process (or another lock in this one) holds it or the folder cannot be used.
    bool Acquire(const std::filesystem::path& folder, std::string& error);
    bool Held() const { return fd_ >= 0; }
    void Release();

  private:
    int fd_ = -1;
};

}  // namespace platform

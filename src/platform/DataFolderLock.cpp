#include "platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

DataFolderLock::~DataFolderLock() {
    Release();
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

namespace {

// What went wrong opening the lock file, in words that say what to do about it.
std::string OpenFailure(const std::filesystem::path& folder, const std::filesystem::path& path,
                        int error) {
    switch (error) {
        case ENOTDIR:
            return folder.string() + " is not a folder";
        case ELOOP:
            return "the lock file " + path.string() + " is a link; remove it";
        case EISDIR:
            return "the lock file " + path.string() + " is a folder; remove it";
        case EROFS:
            return "the data folder " + folder.string() + " is on a read-only disk";
        case EACCES:
        case EPERM:
            return "the data folder " + folder.string() + " cannot be written to (" +
                   std::strerror(error) + ")";
        case ENOENT:
            return "the data folder " + folder.string() + " does not exist and cannot be made";
        default:
            return "cannot open " + path.string() + ": " + std::strerror(error);
    }
}

}  // namespace

bool DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& error) {
    Release();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
        error = folder.string() + " is not a folder";
        return false;
    }
    const std::filesystem::path path = folder / LockFileName;
    // No O_TRUNC and no following a planted link: the file's bytes mean nothing, only its lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = OpenFailure(folder, path, errno);
        return false;
    }
    // flock, not fcntl: its lock belongs to the open file, so a second lock taken in the same
    // process is refused too, and closing another descriptor of the file does not drop it.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        const int reason = errno;
        ::close(fd);
        error = reason == EWOULDBLOCK
                    ? "the data folder " + folder.string() +
                          " is in use by another Kelpmoor; close it first"
                    : "cannot lock " + path.string() + ": " + std::strerror(reason);
        return false;
    }
    fd_ = fd;
    return true;
}

void DataFolderLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_);  // drops the lock
        fd_ = -1;
    }
}

}  // namespace platform

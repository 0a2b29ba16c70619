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

bool DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& error) {
    Release();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path path = folder / LockFileName;
    // No O_TRUNC and no following a planted link: the file's bytes mean nothing, only its lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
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
                    ? "the data folder " + folder.string() + " is in use by another Kelpmoor"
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

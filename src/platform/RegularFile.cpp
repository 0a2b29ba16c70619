/*
 * Loads a file into memory under a size limit and reports failure as a status with a message. The
 * name is opened first and type and size are then checked on the descriptor, so checks and reads
 * concern the same file even if the name is replaced meanwhile. The limit is tested against the
 * reported size and again on each chunk read. Each return after a successful open comes after a
 * close.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

}  // namespace

ReadFileResult ReadRegularFile(const std::filesystem::path& path, size_t maxBytes) {
    ReadFileResult result;
    // Drops text already read, so a failed result never carries part of a file.
    auto fail = [&](ReadFileStatus status, const std::string& why) {
        result.status = status;
        result.text.clear();
        result.error = "'" + path.string() + "' " + why;
        return result;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return fail(error == ENOENT ? ReadFileStatus::Missing : ReadFileStatus::Failed,
                    std::string("cannot be opened: ") + std::strerror(error));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved first, because close and the string building may change errno.
        const int error = errno;
        ::close(fd);
        return fail(ReadFileStatus::Failed, std::string("cannot be read: ") + std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(ReadFileStatus::NotRegular,
                    std::string("is not a regular file (") + KindOf(info.st_mode) + ")");
    }
    // A file of exactly `maxBytes` passes; a larger one is refused before memory is reserved for
    // it.
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return fail(ReadFileStatus::TooLarge,
                    "is larger than " + std::to_string(maxBytes) + " bytes");
    }
    result.text.reserve(static_cast<size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal cut in before any data arrived, so the read is repeated.
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(fd);
            return fail(ReadFileStatus::Failed,
                        std::string("cannot be read: ") + std::strerror(error));
        }
        if (n == 0) {
            break;
        }
        // The file may grow while it is read.
        if (result.text.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            return fail(ReadFileStatus::TooLarge,
                        "is larger than " + std::to_string(maxBytes) + " bytes");
        }
        result.text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    result.status = ReadFileStatus::Ok;
    return result;
}

}  // namespace platform

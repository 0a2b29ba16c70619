#include "kelpmoor/runtime/save/SaveFileOps.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <signal.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <random>
#include <system_error>

namespace kelpmoor::runtime::services {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowErrno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

std::string ParentFolder(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

bool SaveFileOps::IsRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool SaveFileOps::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

int SaveFileOps::OpenForRead(const std::string& path) {
    // Non-blocking open: a FIFO planted under the name would otherwise wait for a writer
    // forever. Only a regular file is read; a link to one is followed.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

ssize_t SaveFileOps::Read(int fd, void* buffer, size_t size) {
    return ::read(fd, buffer, size);
}

namespace {

// EINTR and EAGAIN say "not now", not "cannot": a signal arrived, or the storage was busy.
constexpr int kTransientRetries = 8;

bool IsTransient(int error) {
    return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

void PauseBeforeRetry(int error, int attempt) {
    if (error != EINTR) {
        ::usleep(static_cast<useconds_t>(1000 * (attempt + 1)));
    }
}

}  // namespace

std::string SaveFileOps::ReadAll(const std::string& path, size_t maxBytes) {
    int fd = OpenForRead(path);
    for (int attempt = 0; fd < 0 && IsTransient(errno) && attempt < kTransientRetries; ++attempt) {
        PauseBeforeRetry(errno, attempt);
        fd = OpenForRead(path);
    }
    if (fd < 0) {
        ThrowErrno(errno, "open " + path);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        Close(fd);
        ThrowErrno(error, "stat " + path);
    }
    if (!S_ISREG(info.st_mode)) {
        Close(fd);
        throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                                "read " + path + ": not a regular file");
    }
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
        Close(fd);
        ThrowErrno(EFBIG, "read " + path);
    }
    std::string text;
    text.reserve(static_cast<size_t>(info.st_size));
    char buffer[64 * 1024];
    int retries = 0;
    for (;;) {
        const ssize_t n = Read(fd, buffer, sizeof buffer);
        if (n < 0) {
            const int error = errno;
            if (IsTransient(error) && retries < kTransientRetries) {
                PauseBeforeRetry(error, retries++);
                continue;
            }
            Close(fd);
            ThrowErrno(error, "read " + path);
        }
        if (n == 0) {
            break;
        }
        // The file may grow while it is read.
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            Close(fd);
            ThrowErrno(EFBIG, "read " + path);
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    Close(fd);
    return text;
}

bool IsFileShapeError(const std::error_code& error) {
    if (error.category() != std::generic_category() && error.category() != std::system_category()) {
        return false;
    }
    switch (error.value()) {
        case EINVAL:  // not a regular file
        case EFBIG:   // over the read limit
        case ENOENT:  // a link that leads nowhere
        case ELOOP:   // a link that leads to itself
        case EISDIR:
        case ENOTDIR:
        case ENXIO:  // a device or socket under the name
            return true;
        default:
            return false;
    }
}

void SaveFileOps::CreateDirectories(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        throw std::system_error(ec, "create folder " + folder);
    }
}

std::vector<std::string> SaveFileOps::ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

int SaveFileOps::OpenForWrite(const std::string& path) {
    // Always a new file: an existing name, or a link planted under it, is refused (EEXIST)
    // rather than written through.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

ssize_t SaveFileOps::Write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

int SaveFileOps::Fsync(int fd) {
    return ::fsync(fd);
}

int SaveFileOps::Close(int fd) {
    return ::close(fd);
}

int SaveFileOps::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}

int SaveFileOps::Unlink(const std::string& path) {
    return ::unlink(path.c_str());
}

int SaveFileOps::SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

namespace {

std::atomic<uint64_t> g_temporarySerial{0};

// "<name>.<pid>-<serial>-<random>.tmp": unique per write, so two writers never share a file,
// and the process id tells a later sweep whether its writer can still be alive.
std::string NewTemporaryPath(const std::string& path) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    return path + "." + std::to_string(::getpid()) + "-" +
           std::to_string(g_temporarySerial.fetch_add(1)) + "-" + std::to_string(random() >> 16) +
           ".tmp";
}

}  // namespace

void WriteFileAtomically(SaveFileOps& ops, const std::string& path, const std::string& content) {
    std::string temp = NewTemporaryPath(path);
    int fd = ops.OpenForWrite(temp);
    for (int attempt = 0; fd < 0 && errno == EEXIST && attempt < 8; ++attempt) {
        temp = NewTemporaryPath(path);
        fd = ops.OpenForWrite(temp);
    }
    if (fd < 0) {
        ThrowErrno(errno, "open " + temp);
    }
    auto fail = [&](int error, const std::string& step, bool closeFile) {
        if (closeFile) {
            ops.Close(fd);
        }
        ops.Unlink(temp);
        ThrowErrno(error, step + " " + temp);
    };
    const char* data = content.data();
    size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ops.Write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno, "write", true);
        }
        if (n == 0) {
            fail(EIO, "write", true);
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    if (ops.Fsync(fd) != 0) {
        fail(errno, "fsync", true);
    }
    // A failing close can report a write error the earlier calls did not.
    if (ops.Close(fd) != 0) {
        fail(errno, "close", false);
    }
    if (ops.Rename(temp, path) != 0) {
        fail(errno, "rename to " + path + " from", false);
    }
    if (ops.SyncFolder(ParentFolder(path)) != 0) {
        // The new file is in place; only its survival of a power cut is in doubt.
        ThrowErrno(errno, "fsync folder of " + path);
    }
}

void RemoveStaleTemporaryFiles(SaveFileOps& ops, const std::string& path) {
    const std::string folder = ParentFolder(path);
    const std::string base = fs::path(path).filename().string();
    const std::string prefix = base + ".";
    for (const auto& name : ops.ListFolder(folder)) {
        if (!name.ends_with(".tmp") || name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        bool stale = name == base + ".tmp";  // the fixed name of earlier versions
        if (!stale) {
            const char* first = name.data() + prefix.size();
            const char* last = name.data() + name.size();
            long long pid = 0;
            auto [p, ec] = std::from_chars(first, last, pid);
            if (ec != std::errc() || p == first || *p != '-' || pid <= 0) {
                continue;
            }
            // Only a writer that is gone leaves its file behind for good; a live one (another
            // copy of the game, or this one) may be about to rename it.
            stale = pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        }
        if (stale) {
            ops.Unlink((fs::path(folder) / name).string());
        }
    }
}

namespace {

// "<base>.unreadable-<ticks>[-<n>]" -> (ticks, n); false for other names.
bool ParseQuarantineName(const std::string& name, const std::string& prefix, int64_t& ticks,
                         int64_t& serial) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    auto [p, ec] = std::from_chars(first, last, ticks);
    if (ec != std::errc() || p == first) {
        return false;
    }
    serial = 1;
    if (p == last) {
        return true;
    }
    if (*p != '-') {
        return false;
    }
    auto [q, ec2] = std::from_chars(p + 1, last, serial);
    return ec2 == std::errc() && q == last && q != p + 1;
}

}  // namespace

std::string QuarantineFile(SaveFileOps& ops, const std::string& path, int64_t ticks, size_t keep,
                           const std::string& kind) {
    const std::string folder = ParentFolder(path);
    const std::string prefix = fs::path(path).filename().string() + "." + kind + "-";
    struct Entry {
        int64_t ticks;
        int64_t serial;
        std::string name;
    };
    std::vector<Entry> entries;
    for (const auto& name : ops.ListFolder(folder)) {
        Entry e{0, 0, name};
        if (ParseQuarantineName(name, prefix, e.ticks, e.serial)) {
            entries.push_back(std::move(e));
        }
    }
    // Within one tick the serial counts up from the highest ever given, never into a gap left
    // by a removed file, so the serials keep the order the files were moved in.
    int64_t serial = 0;
    for (const auto& e : entries) {
        if (e.ticks == ticks) {
            serial = std::max(serial, e.serial);
        }
    }
    const std::string base = path + "." + kind + "-" + std::to_string(ticks);
    std::string target;
    do {
        ++serial;
        target = serial == 1 ? base : base + "-" + std::to_string(serial);
    } while (ops.Exists(target));
    if (ops.Rename(path, target) != 0) {
        // Renaming can fail where writing still works (some storage refuses renames of files
        // it did not create); keep a copy instead so the bytes survive the next save.
        const int renameError = errno;
        std::string bytes;
        try {
            bytes = ops.ReadAll(path, SIZE_MAX);
            WriteFileAtomically(ops, target, bytes);
        } catch (const std::system_error&) {
            ThrowErrno(renameError, "move " + path + " to " + target);
        }
    }

    const std::string kept = fs::path(target).filename().string();
    std::erase_if(entries, [&](const Entry& e) { return e.name == kept; });
    // The file just moved aside always stays, even when a clock set back gives it the oldest
    // stamp; the others are kept newest first.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.ticks != b.ticks ? a.ticks > b.ticks : a.serial > b.serial;
    });
    const size_t keepOthers = keep > 0 ? keep - 1 : 0;
    for (size_t i = keepOthers; i < entries.size(); ++i) {
        ops.Unlink((fs::path(folder) / entries[i].name).string());
    }
    return target;
}

}  // namespace kelpmoor::runtime::services

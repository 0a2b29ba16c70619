#include "kelpmoor/runtime/save/SaveFileOps.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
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

std::string SaveFileOps::ReadAll(const std::string& path, size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ThrowErrno(errno, "open " + path);
    }
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(fd);
            ThrowErrno(error, "read " + path);
        }
        if (n == 0) {
            break;
        }
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            ThrowErrno(EFBIG, "read " + path);
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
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
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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

void WriteFileAtomically(SaveFileOps& ops, const std::string& path, const std::string& content) {
    const std::string temp = path + ".tmp";
    const int fd = ops.OpenForWrite(temp);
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

std::string QuarantineFile(SaveFileOps& ops, const std::string& path, int64_t ticks, size_t keep) {
    const std::string base = path + ".unreadable-" + std::to_string(ticks);
    std::string target = base;
    for (int serial = 2; ops.Exists(target); ++serial) {
        target = base + "-" + std::to_string(serial);
    }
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

    const std::string folder = ParentFolder(path);
    const std::string prefix = fs::path(path).filename().string() + ".unreadable-";
    const std::string kept = fs::path(target).filename().string();
    struct Entry {
        int64_t ticks;
        int64_t serial;
        std::string name;
    };
    std::vector<Entry> entries;
    for (const auto& name : ops.ListFolder(folder)) {
        Entry e{0, 0, name};
        if (name != kept && ParseQuarantineName(name, prefix, e.ticks, e.serial)) {
            entries.push_back(std::move(e));
        }
    }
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

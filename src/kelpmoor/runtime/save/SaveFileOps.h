#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace kelpmoor::runtime::services {

// The file-system calls behind the save file, one virtual each so that tests can make any of
// them fail the way a full disk or a dying card does. The POSIX-style ones return -1 and set
// errno on failure.
class SaveFileOps {
  public:
    virtual ~SaveFileOps() = default;

    virtual bool IsRegularFile(const std::string& path);
    virtual bool Exists(const std::string& path);
    // Throws std::system_error when the file cannot be read; refuses files over `maxBytes` and
    // anything but a regular file (a FIFO, a device, a folder) without blocking. Interrupted or
    // would-block opens and reads are tried again a few times before they count as failures.
    virtual std::string ReadAll(const std::string& path, size_t maxBytes);
    // The two calls ReadAll reads through.
    virtual int OpenForRead(const std::string& path);
    virtual ssize_t Read(int fd, void* buffer, size_t size);
    // Throws std::system_error.
    virtual void CreateDirectories(const std::string& folder);
    // Names of the entries of `folder` (no paths); empty when it cannot be listed.
    virtual std::vector<std::string> ListFolder(const std::string& folder);

    // Creates a new file for writing; fails (EEXIST) when the name exists, also as a link.
    virtual int OpenForWrite(const std::string& path);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Unlink(const std::string& path);
    virtual int SyncFolder(const std::string& folder);
};

// Whether a failed read of a save says something about the file itself (it is not a regular
// file, a link that leads nowhere, too large) rather than about the device or the process
// (EIO, EACCES, EMFILE, ENOMEM, ...). Only the first kind is a reason to move the file aside;
// the second may be gone at the next try and must never cost the player the save.
bool IsFileShapeError(const std::error_code& error);

// Replaces `path` with `content` so that a crash at any moment leaves either the old file or
// the new one, never a torn mix: the text goes to a temporary file of its own in the same folder
// (created new, never through an existing name or link, so two writers cannot share one), which is
// flushed to the device, renamed over `path`, and the folder is flushed so the rename itself
// survives a power cut. Throws std::system_error naming the step that failed; until the rename,
// `path` is untouched and the temporary file is removed.
void WriteFileAtomically(SaveFileOps& ops, const std::string& path, const std::string& content);

// Moves a file aside under "<path>.<kind>-<ticks>" (with "-2", "-3", … for later moves within
// the same tick; an existing file is never replaced), then removes all but the `keep` newest
// such files of that kind. Returns the new path; throws std::system_error when the file could
// neither be moved nor copied.
std::string QuarantineFile(SaveFileOps& ops, const std::string& path, int64_t ticks, size_t keep,
                           const std::string& kind = "unreadable");

// Removes the temporary files that writers of `path` which are no longer running left behind
// (a kill or a power cut between creating the file and renaming it).
void RemoveStaleTemporaryFiles(SaveFileOps& ops, const std::string& path);

}  // namespace kelpmoor::runtime::services

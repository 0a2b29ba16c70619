#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

// Why ReadRegularFile gave up.
enum class ReadFileStatus {
    Ok,
    Missing,     // nothing under the name (or a link to nothing)
    NotRegular,  // a folder, FIFO, device or socket
    TooLarge,    // over the caller's limit
    Failed,      // the open or a read failed
};

struct ReadFileResult {
    ReadFileStatus status = ReadFileStatus::Failed;
    std::string text;
    // For anything but Ok: what went wrong, naming the path.
    std::string error;
};

// Reads a whole regular file (a link to one is followed) of at most `maxBytes`. Never blocks on
// a FIFO or a device: such a name is refused as NotRegular without being read.
ReadFileResult ReadRegularFile(const std::filesystem::path& path, size_t maxBytes);

}  // namespace platform

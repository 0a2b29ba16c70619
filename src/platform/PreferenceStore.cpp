/*
 * Keeps typed values in a map guarded by a mutex and persists them as JSON. The constructor loads
 * the file once; after that getters and setters touch only the map, until Flush writes a snapshot
 * back. In the file each key holds an object such as {"type": "float", "value": 0.5}, so the kind
 * survives even when a float is a whole number. Flush takes flushMutex_ before mutex_ and holds
 * the latter only while building the snapshot, so the other calls do not wait for the disk.
 */
#include "platform/PreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/Log.h"
#include "platform/RegularFile.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// Non-finite floats have no JSON number form; they are kept as these words.
Json FloatToJson(float value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    // Widening to double is exact, so narrowing on load restores the same float: 0.1f is stored as
    // 0.10000000149011612 and reads back as 0.1f.
    return static_cast<double>(value);
}

// Accepts any JSON number, so an integer 1 loads as 1.0f, plus the three words FloatToJson writes.
// On false, `out` is left untouched.
bool FloatFromJson(const Json& j, float& out) {
    if (j.is_number()) {
        out = static_cast<float>(j.get<double>());
        return true;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "nan") {
            out = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        if (s == "inf" || s == "-inf") {
            out = s == "inf" ? std::numeric_limits<float>::infinity()
                             : -std::numeric_limits<float>::infinity();
            return true;
        }
    }
    return false;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

// A write may take fewer bytes than asked, so the loop goes on from where it stopped: if 6 of 10
// bytes are taken, the next call starts at byte 6 with 4 left. On false, errno still holds the
// reason for the caller.
bool WriteAll(int fd, const std::string& data) {
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Syncing the directory makes the rename itself durable; syncing the file covers only its
    // contents.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Shared by all stores in the process, so two of them flushing into one folder get different
// counter values.
std::atomic<uint64_t> g_tempCounter{0};

// A part of the temporary name nobody can guess ahead.
uint64_t TemporarySuffix() {
    // The generator changes its state on each call and is not thread-safe, hence the mutex.
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard lock(mutex);
    // Dropping 20 of 64 bits leaves 44, which is at most 14 decimal digits in the file name.
    return random() >> 20;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path folder, std::string fileName)
    : folder_(std::move(folder)) {
    // With an empty folder filePath_ stays empty too, and that is what Flush tests to skip the
    // disk.
    if (!folder_.empty()) {
        filePath_ = folder_ / fileName;
        Load();
    }
}

// Called from the constructor, before another thread can hold the store, so it fills entries_
// without the lock.
void PreferenceStore::Load() {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present and goes on to
    // the reader, which can report it. A missing file is a normal first start and logs nothing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(filePath_, ec))) {
        return;
    }
    // Never blocks on a FIFO or reads a device without end; only a regular file is read.
    const ReadFileResult read = ReadRegularFile(filePath_, MaxFileBytes);
    if (read.status != ReadFileStatus::Ok) {
        LogWarning("[PreferenceStore] {}; starting with empty preferences.", read.error);
        return;
    }
    // With exceptions off, a syntax error gives a discarded value. The object check below also
    // turns away valid JSON of another shape, such as an array.
    const Json root = Json::parse(read.text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) {
        LogWarning("[PreferenceStore] {} is unreadable; starting with empty preferences.",
                   filePath_.string());
        return;
    }
    // Skipped entries are not kept in memory, so the next successful Flush writes the file without
    // them.
    size_t skipped = 0;
    for (const auto& [key, entry] : root.items()) {
        // The order of these tests matters: indexing a const JSON object is valid only for a key
        // that is present, and the string reference taken below needs a string.
        if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") ||
            !entry["type"].is_string()) {
            ++skipped;
            continue;
        }
        const auto& type = entry["type"].get_ref<const std::string&>();
        const Json& value = entry["value"];
        if (type == "int" && value.is_number_integer()) {
            // Read as 64 bits so that the range can be checked before narrowing: 2147483648 is
            // skipped instead of wrapping to a negative number.
            const auto wide = value.get<int64_t>();
            if (wide < std::numeric_limits<int32_t>::min() ||
                wide > std::numeric_limits<int32_t>::max()) {
                ++skipped;
                continue;
            }
            entries_[key] = static_cast<int32_t>(wide);
        } else if (type == "float") {
            float f = 0.0f;
            if (!FloatFromJson(value, f)) {
                ++skipped;
                continue;
            }
            entries_[key] = f;
        } else if (type == "string" && value.is_string()) {
            entries_[key] = value.get<std::string>();
        } else {
            // Reached for an unknown type word and for a value that does not fit its type, such as
            // "int" with 1.5.
            ++skipped;
        }
    }
    if (skipped > 0) {
        // Entry contents are not logged: the store may hold values that are nobody's business.
        LogWarning("[PreferenceStore] Skipped {} unreadable entries in {}.", skipped,
                   filePath_.string());
    }
}

int32_t PreferenceStore::GetInt(const std::string& key, int32_t defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        return defaultValue;
    }
    // get_if gives null for another kind and nothing is converted, so asking GetInt for a key set
    // with SetFloat returns the default.
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        return defaultValue;
    }
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

// Returns a copy, since another thread could change or erase the stored string once the lock is
// released.
std::string PreferenceStore::GetString(const std::string& key,
                                       const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        return defaultValue;
    }
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void PreferenceStore::SetInt(const std::string& key, int32_t value) {
    std::lock_guard lock(mutex_);
    // Assigning replaces the kind along with the value, so a key that held a string becomes an
    // integer.
    entries_[key] = value;
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
    std::lock_guard lock(mutex_);
    entries_[key] = value;
}

void PreferenceStore::SetString(const std::string& key, std::string value) {
    std::lock_guard lock(mutex_);
    entries_[key] = std::move(value);
}

bool PreferenceStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return entries_.count(key) > 0;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    entries_.erase(key);
}

// The file keeps its old entries until Flush replaces it with an empty object.
void PreferenceStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

bool PreferenceStore::Flush() {
    if (filePath_.empty()) {
        return true;
    }
    // One flush at a time, with the snapshot taken inside, so an older snapshot can never be
    // renamed over a newer one.
    std::lock_guard flushLock(flushMutex_);
    // Starts as an object so that an empty store is written as {}. A default Json would be written
    // as null, which Load rejects.
    Json root = Json::object();
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, value] : entries_) {
            Json entry;
            if (const auto* i = std::get_if<int32_t>(&value)) {
                // A braced list of pairs that each start with a string becomes a JSON object. The
                // type words must match those Load compares against.
                entry = {{"type", "int"}, {"value", *i}};
            } else if (const auto* f = std::get_if<float>(&value)) {
                entry = {{"type", "float"}, {"value", FloatToJson(*f)}};
            } else {
                entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
            }
            root[key] = std::move(entry);
        }
    }
    // Invalid UTF-8 in a key or value must not cost every other entry its write.
    const std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

    std::error_code ec;
    // A failure is not checked here; it shows up as the open error below.
    std::filesystem::create_directories(folder_, ec);
    // A new file of our own or nothing: a name that exists (a link planted under it, say) is
    // refused rather than written through, and another name is tried.
    std::filesystem::path temp;
    int fd = -1;
    // Only a name collision is worth another try, with a fresh counter and suffix each time; other
    // errors leave the loop at once.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        // The temporary file sits beside the target because rename can replace a file only within
        // one file system.
        temp = folder_ / (filePath_.filename().string() + ".tmp-" + std::to_string(::getpid()) +
                          "-" + std::to_string(g_tempCounter.fetch_add(1)) + "-" +
                          std::to_string(TemporarySuffix()));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        LogWarning("[PreferenceStore] Could not write {}: {}", temp.string(), ErrnoText());
        return false;
    }
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // incomplete contents.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Saved before close, which may overwrite errno.
    const std::string writeError = written ? std::string() : ErrnoText();
    // Close can report a delayed write error, so its failure counts as a failed write. In either
    // case the temporary file is removed and the old store file stays as it was.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        LogWarning("[PreferenceStore] Could not write {}: {}", temp.string(),
                   written ? ErrnoText() : writeError);
        std::filesystem::remove(temp, ec);
        return false;
    }
    // On the same file system rename replaces the target in one step, so a reader opening the path
    // finds either the old file or the new one.
    if (::rename(temp.c_str(), filePath_.c_str()) != 0) {
        LogWarning("[PreferenceStore] Could not replace {}: {}", filePath_.string(), ErrnoText());
        std::filesystem::remove(temp, ec);
        return false;
    }
    // A failed folder sync is logged but does not change the result, because the new contents are
    // already visible under the store's name.
    if (!SyncFolder(folder_)) {
        // The new file is in place; only its durability across a power cut is in doubt.
        LogWarning("[PreferenceStore] Could not sync folder {}: {}", folder_.string(), ErrnoText());
    }
    return true;
}

}  // namespace platform

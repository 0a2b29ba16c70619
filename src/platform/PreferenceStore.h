#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <variant>

namespace platform {

// The persistent key-value store for player settings and small counters that live outside the
// save file. Each key holds one value: a 32-bit integer, a 32-bit float or a string; reading a
// key as another kind gives the default. Changes stay in memory until `Flush`.
// Thread-safe: local SDK stand-ins write to it from their worker threads.
class PreferenceStore {
  public:
    static constexpr const char* DefaultFileName = "preferences.json";
    // Larger files are not read: the store holds a few dozen small values.
    static constexpr size_t MaxFileBytes = 4u * 1024u * 1024u;

    // Reads `folder`/`fileName` when it exists. An empty folder keeps the store in memory only
    // (Flush succeeds without writing), which tests and tools use.
    explicit PreferenceStore(std::filesystem::path folder, std::string fileName = DefaultFileName);

    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;

    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, std::string value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes every entry atomically: a temporary file in the same folder is written and synced,
    // then renamed over the store file, and the folder is synced, so a crash leaves either the
    // old or the new contents. Returns false (and logs) when the write failed.
    bool Flush();

    // The file the store reads and writes; empty for a memory-only store.
    const std::filesystem::path& FilePath() const { return filePath_; }

  private:
    using Value = std::variant<int32_t, float, std::string>;

    void Load();

    std::filesystem::path folder_;
    std::filesystem::path filePath_;
    mutable std::mutex mutex_;
    std::mutex flushMutex_;
    std::map<std::string, Value> entries_;
};

}  // namespace platform

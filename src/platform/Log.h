#pragma once

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Debug lines are developer notes: captures see them, the console only with KELPMOOR_LOG=debug.
enum class LogLevel { Debug, Info, Warning, Error };

// The platform log. Lines of a service or presenter start with a bracketed area tag, e.g.
// "[SaveRepository] ...": callers write the tag themselves, so the text is the whole line.
void Log(LogLevel level, std::string_view message);

inline void LogDebug(std::string_view message) {
    Log(LogLevel::Debug, message);
}
inline void LogInfo(std::string_view message) {
    Log(LogLevel::Info, message);
}
inline void LogWarning(std::string_view message) {
    Log(LogLevel::Warning, message);
}
inline void LogError(std::string_view message) {
    Log(LogLevel::Error, message);
}

template <typename... Args>
void LogDebug(fmt::format_string<Args...> format, Args&&... args) {
    Log(LogLevel::Debug, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void LogInfo(fmt::format_string<Args...> format, Args&&... args) {
    Log(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void LogWarning(fmt::format_string<Args...> format, Args&&... args) {
    Log(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void LogError(fmt::format_string<Args...> format, Args&&... args) {
    Log(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
}

struct LogRecord {
    LogLevel level;
    std::string message;
};

// Collects every log line written while it lives (tests read them back). Captures nest.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> Records() const;
    std::vector<std::string> Lines() const;
    bool Contains(std::string_view fragment) const;
    size_t Count(std::string_view fragment) const;
    void Clear();

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

// Silences the console output (captures still see every line). Used by tools with their own
// output contract, where the log must not mix into stdout.
void SetConsoleLogEnabled(bool enabled);

}  // namespace platform

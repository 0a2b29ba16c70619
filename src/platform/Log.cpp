/*
 * Delivers each message to the registered captures first and then to a coloured stderr logger, so
 * neither the console switch nor the console level affects what captures see. A capture's records
 * live in a shared Impl that the global list refers to weakly; LogCapture adds it on construction
 * and takes it out on destruction. Locks nest in one order, the list's mutex and then the
 * capture's own, and code that reads records takes just the second.
 */
#include "platform/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

struct LogCapture::Impl {
    mutable std::mutex mutex;
    std::vector<LogRecord> records;
};

namespace {

// A function-local static is built on first use, so a message logged during another file's static
// initialization finds the mutex ready. The list below follows the same pattern.
std::mutex& CaptureMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::weak_ptr<LogCapture::Impl>>& Captures() {
    static std::vector<std::weak_ptr<LogCapture::Impl>> captures;
    return captures;
}

std::atomic<bool> g_consoleEnabled{true};

spdlog::logger& Logger() {
    // Log lines go to stderr so that tools keep stdout for their own output.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto created = std::make_shared<spdlog::logger>("kelpmoor", sink);
        created->set_pattern("%H:%M:%S.%e %^%l%$ %v");
        // The variable is read once, when the first console line is written; changing it later has
        // no effect. Any value other than exactly "debug" leaves the level at info.
        const char* level = std::getenv("KELPMOOR_LOG");
        created->set_level(level && std::strcmp(level, "debug") == 0 ? spdlog::level::debug
                                                                     : spdlog::level::info);
        return created;
    }();
    return *logger;
}

}  // namespace

void Log(LogLevel level, std::string_view message) {
    {
        // The lock ends with this block, so slow console output does not hold up captures. Two
        // threads logging at once may therefore appear on the console in a different order than in
        // a capture.
        std::lock_guard lock(CaptureMutex());
        for (auto& weak : Captures()) {
            // The strong reference keeps the records alive while the line is appended.
            if (auto impl = weak.lock()) {
                std::lock_guard inner(impl->mutex);
                impl->records.push_back(LogRecord{level, std::string(message)});
            }
        }
    }
    // Relaxed order is enough because the flag guards no other data.
    if (!g_consoleEnabled.load(std::memory_order_relaxed)) {
        return;
    }
    switch (level) {
        case LogLevel::Debug:
            // The message is passed as an argument, not as the format, so braces in it are printed
            // as they are.
            Logger().debug("{}", message);
            break;
        case LogLevel::Info:
            Logger().info("{}", message);
            break;
        case LogLevel::Warning:
            Logger().warn("{}", message);
            break;
        case LogLevel::Error:
            Logger().error("{}", message);
            break;
    }
}

void SetConsoleLogEnabled(bool enabled) {
    g_consoleEnabled.store(enabled);
}

LogCapture::LogCapture() : impl_(std::make_shared<Impl>()) {
    std::lock_guard lock(CaptureMutex());
    Captures().push_back(impl_);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(CaptureMutex());
    auto& list = Captures();
    // Expired entries are swept out along with this capture's own, and the others keep their
    // order.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const std::weak_ptr<Impl>& w) {
                                  auto p = w.lock();
                                  return !p || p == impl_;
                              }),
               list.end());
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on logging.
std::vector<LogRecord> LogCapture::Records() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->records;
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<std::string> lines;
    lines.reserve(impl_->records.size());
    for (const auto& r : impl_->records) {
        lines.push_back(r.message);
    }
    return lines;
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

// Counts matching lines, not occurrences: "ab ab" counts once for "ab". An empty fragment matches
// every record.
size_t LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<size_t>(std::count_if(
        impl_->records.begin(), impl_->records.end(),
        [&](const LogRecord& r) { return r.message.find(fragment) != std::string::npos; }));
}

// The capture stays registered, so later lines are collected again from an empty list.
void LogCapture::Clear() {
    std::lock_guard lock(impl_->mutex);
    impl_->records.clear();
}

}  // namespace platform

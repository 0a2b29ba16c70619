/*
 * Supplies the time from the system or from a manually set value, and converts between ticks, Unix
 * seconds and calendar dates. ManualClock stores ticks and derives its seconds and local date from
 * them through the free functions here; its mutex guards both the ticks and the UTC offset.
 * Conversions round down, so moments before an epoch fall into the second or day that contains
 * them.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

namespace platform {

namespace {

// Plain division truncates towards zero: -1 / 86400 is 0, while the day holding that second is -1.
// `b` must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

}  // namespace

int64_t TicksToUnixSeconds(int64_t ticks) {
    // Subtracting first could overflow for ticks near the lower limit; dividing first cannot.
    return FloorDiv(ticks, kTicksPerSecond) - kUnixEpochTicks / kTicksPerSecond;
}

int64_t UnixSecondsToTicks(int64_t unixSeconds) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const int64_t epochSeconds = kUnixEpochTicks / kTicksPerSecond;
    // Compares against a limit worked out by division, because adding or multiplying first could
    // overflow before the check.
    if (unixSeconds > kMax / kTicksPerSecond - epochSeconds) {
        return kMax;
    }
    if (unixSeconds < kMin / kTicksPerSecond + epochSeconds) {
        return kMin;
    }
    return (unixSeconds + epochSeconds) * kTicksPerSecond;
}

LocalDate CivilFromDays(int64_t z) {
    // Howard Hinnant's days-to-civil algorithm.
    z += 719468;
    // The shifted count starts on 1 March of year 0, and an era is 400 years or 146097 days.
    // Subtracting 146096 makes the division round down for negative `z`, so `doe` stays within
    // 0..146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = yoe + era * 400;
    // Years run from March here, which puts the leap day last and spares the month formula a
    // leap-year case.
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the next calendar year. Day 0 gives y 1969, doy 306 and mp
    // 10, hence 1970-01-01.
    return LocalDate{static_cast<int32_t>(y + (m <= 2 ? 1 : 0)), static_cast<int32_t>(m),
                     static_cast<int32_t>(d)};
}

int64_t SystemClock::UtcNowTicks() const {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int64_t hundredNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
    return hundredNs + kUnixEpochTicks;
}

int64_t SystemClock::UnixSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

LocalDate SystemClock::LocalToday() const {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

ManualClock::ManualClock(int64_t unixSeconds, int32_t utcOffsetSeconds)
    : ticks_(UnixSecondsToTicks(unixSeconds)), utcOffsetSeconds_(utcOffsetSeconds) {}

int64_t ManualClock::UtcNowTicks() const {
    std::lock_guard lock(mutex_);
    return ticks_;
}

int64_t ManualClock::UnixSeconds() const {
    std::lock_guard lock(mutex_);
    // Converts ticks_ directly; calling UtcNowTicks() here would lock the non-recursive mutex
    // twice.
    return TicksToUnixSeconds(ticks_);
}

LocalDate ManualClock::LocalToday() const {
    std::lock_guard lock(mutex_);
    // The offset goes in before the split into days: 82800 (23:00) with an offset of 7200 is
    // 90000, which falls on day 1, 1970-01-02.
    const int64_t local = TicksToUnixSeconds(ticks_) + utcOffsetSeconds_;
    return CivilFromDays(FloorDiv(local, 86400));
}

void ManualClock::SetUnixSeconds(int64_t unixSeconds) {
    std::lock_guard lock(mutex_);
    ticks_ = UnixSecondsToTicks(unixSeconds);
}

void ManualClock::AdvanceSeconds(double seconds) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    if (std::isnan(seconds)) {
        return;
    }
    // Saturates at the ends of the tick range instead of wrapping round; a step longer than
    // the whole range lands at its end.
    const double step = seconds * static_cast<double>(kTicksPerSecond);
    std::lock_guard lock(mutex_);
    // The bound lies a little inside the int64_t range, so the cast further down is always
    // defined.
    if (step >= 9.2e18) {
        ticks_ = kMax;
    } else if (step <= -9.2e18) {
        ticks_ = kMin;
    } else if (__builtin_add_overflow(ticks_, static_cast<int64_t>(step), &ticks_)) {
        // The builtin has already stored the wrapped sum in ticks_, so it must be overwritten.
        ticks_ = step > 0 ? kMax : kMin;
    }
}

void ManualClock::SetUtcOffsetSeconds(int32_t offset) {
    std::lock_guard lock(mutex_);
    utcOffsetSeconds_ = offset;
}

}  // namespace platform

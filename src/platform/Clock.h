#pragma once

#include <cstdint>
#include <mutex>

namespace platform {

// 100-nanosecond ticks between 0001-01-01 and 1970-01-01 (UTC).
inline constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
inline constexpr int64_t kTicksPerSecond = 10000000LL;

struct LocalDate {
    int32_t year = 1;
    int32_t month = 1;
    int32_t day = 1;

    friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

// The one source of wall-clock time. Everything that reads "now" takes an IClock so that tests
// and the headless driver can run on virtual time.
class IClock {
  public:
    virtual ~IClock() = default;
    // UTC time in 100-ns ticks counted from 0001-01-01.
    virtual int64_t UtcNowTicks() const = 0;
    // UTC time in whole seconds since 1970-01-01.
    virtual int64_t UnixSeconds() const = 0;
    // The calendar date in the player's time zone.
    virtual LocalDate LocalToday() const = 0;
};

class SystemClock final : public IClock {
  public:
    int64_t UtcNowTicks() const override;
    int64_t UnixSeconds() const override;
    LocalDate LocalToday() const override;
};

// A clock that only moves when told to. The local date is the UTC date shifted by a fixed offset.
class ManualClock final : public IClock {
  public:
    explicit ManualClock(int64_t unixSeconds = 1767225600, int32_t utcOffsetSeconds = 0);

    int64_t UtcNowTicks() const override;
    int64_t UnixSeconds() const override;
    LocalDate LocalToday() const override;

    void SetUnixSeconds(int64_t unixSeconds);
    void AdvanceSeconds(double seconds);
    void SetUtcOffsetSeconds(int32_t offset);

  private:
    mutable std::mutex mutex_;
    int64_t ticks_;
    int32_t utcOffsetSeconds_;
};

// Converts between ticks and Unix seconds without overflowing on extreme inputs.
int64_t TicksToUnixSeconds(int64_t ticks);
int64_t UnixSecondsToTicks(int64_t unixSeconds);
// Civil date of a day count since 1970-01-01.
LocalDate CivilFromDays(int64_t days);

}  // namespace platform

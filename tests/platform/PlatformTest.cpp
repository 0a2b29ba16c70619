/*
 * Checks the clock, random and log helpers that other code and tests build on. Clock cases cover
 * conversion between Unix seconds and 100 ns ticks, saturation at the ends of the range, and local
 * dates. Random cases fix how scripted unit values map onto ranges and that a seed repeats its
 * sequence. Log cases show what nested captures see.
 */
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace platform;

namespace kelpmoor::testing {
namespace {

TEST(Clock, TicksCountFromYearOne) {
    // Year one lies 62135596800 seconds before 1970, and at ten million ticks a second that gives
    // this number.
    EXPECT_EQ(UnixSecondsToTicks(0), 621355968000000000LL);
    EXPECT_EQ(TicksToUnixSeconds(621355968000000000LL), 0);
    EXPECT_EQ(TicksToUnixSeconds(621355968000000000LL + 15'000'000), 1);  // 1.5 s floors
    EXPECT_EQ(TicksToUnixSeconds(0), -62135596800LL);
    // Extremes saturate instead of overflowing.
    EXPECT_EQ(UnixSecondsToTicks(std::numeric_limits<int64_t>::max()),
              std::numeric_limits<int64_t>::max());
    EXPECT_EQ(UnixSecondsToTicks(std::numeric_limits<int64_t>::min()),
              std::numeric_limits<int64_t>::min());
    EXPECT_LT(TicksToUnixSeconds(std::numeric_limits<int64_t>::min()), 0);
}

TEST(Clock, ManualClockMovesOnlyWhenTold) {
    ManualClock clock(1700000000);
    EXPECT_EQ(clock.UnixSeconds(), 1700000000);
    clock.AdvanceSeconds(2.5);
    EXPECT_EQ(clock.UnixSeconds(), 1700000002);
    // The clock keeps the half second that UnixSeconds floors away: 2.5 s is 25,000,000 ticks,
    // while the seconds above moved by only 2.
    EXPECT_EQ(clock.UtcNowTicks(), UnixSecondsToTicks(1700000000) + 25'000'000);
}

TEST(Clock, LocalDateFollowsTheOffset) {
    struct Case {
        int64_t unix;
        int32_t offset;
        LocalDate expected;
    };
    // The offset is in seconds and is added before the date is taken. In the last row 01:00 UTC on
    // 1 January less five hours is 20:00 on 31 December.
    const Case cases[] = {
        {0, 0, {1970, 1, 1}},
        {1709164800, 0, {2024, 2, 29}},           // leap day
        {1735689599, 0, {2024, 12, 31}},          // last second of the year
        {1735689599, 8 * 3600, {2025, 1, 1}},     // already tomorrow in UTC+8
        {1735693200, -5 * 3600, {2024, 12, 31}},  // still yesterday in UTC-5
    };
    for (const auto& c : cases) {
        ManualClock clock(c.unix, c.offset);
        EXPECT_EQ(clock.LocalToday(), c.expected) << c.unix << " " << c.offset;
    }
}

TEST(Random, ScriptedDrawsMapUnitValues) {
    ScriptedRandom random(7);
    // Each draw uses up one value in order. For integers the upper end is excluded, so 0.999 over
    // 0 to 10 gives 9. For floats 0.25 over 45 to 90 gives 45 + 11.25.
    random.Push({0.0, 0.999, 0.5, 0.25, 1.0});
    EXPECT_EQ(random.NextInt(0, 10), 0);
    EXPECT_EQ(random.NextInt(0, 10), 9);
    EXPECT_EQ(random.NextInt(45, 91), 68);  // 45 + floor(0.5 * 46)
    EXPECT_FLOAT_EQ(random.NextFloat(45.0f, 90.0f), 56.25f);
    EXPECT_FLOAT_EQ(random.NextFloat(2.0f, 4.0f), 4.0f);  // the upper end is included
    EXPECT_EQ(random.Pending(), 0u);
    EXPECT_EQ(random.DrawCount(), 5u);
}

TEST(Random, EmptyRangesAndFallbackStayInRange) {
    ScriptedRandom random(3);
    // An empty or reversed range gives its lower bound.
    EXPECT_EQ(random.NextInt(5, 5), 5);
    EXPECT_EQ(random.NextInt(5, 2), 5);
    // Nothing was pushed, so these draws come from the fallback, which must keep the same ends: 4
    // excluded for integers, 2.0 allowed for floats.
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = random.NextInt(-3, 4);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 4);
        const float f = random.NextFloat(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
}

TEST(Random, SameSeedSameSequence) {
    SeededRandom a(42), b(42), c(43);
    bool anyDifferent = false;
    for (int i = 0; i < 50; ++i) {
        const int32_t va = a.NextInt(0, 1000000);
        EXPECT_EQ(va, b.NextInt(0, 1000000));
        // c is drawn once per round like a and b, so the three stay in step. One difference in 50
        // rounds is enough, as single values may coincide.
        anyDifferent |= va != c.NextInt(0, 1000000);
    }
    EXPECT_TRUE(anyDifferent);
}

TEST(Log, CaptureSeesLinesWrittenWhileItLives) {
    LogInfo("before");
    LogCapture capture;
    LogWarning("[Area] value={}", 3);
    {
        LogCapture inner;
        LogError("[Area] nested");
        EXPECT_EQ(inner.Lines().size(), 1u);
    }
    // The outer capture also gets the line written while the inner one lived, so it holds two
    // records where the inner held one.
    ASSERT_EQ(capture.Records().size(), 2u);
    EXPECT_EQ(capture.Records()[0].level, LogLevel::Warning);
    EXPECT_EQ(capture.Lines()[0], "[Area] value=3");
    EXPECT_TRUE(capture.Contains("nested"));
    EXPECT_FALSE(capture.Contains("before"));
}

TEST(ManualClock, StepsSaturateAtTheEndsOfTheTickRange) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Case {
        const char* name;
        int64_t startUnix;
        double step;
        int64_t expectedTicks;
    };
    // The extreme starts already saturate on conversion to ticks, so a further second must stay at
    // the end and not wrap round. A step of 1e300 seconds is far beyond what 64-bit ticks can
    // hold.
    const std::vector<Case> cases = {
        {"one second past the end", kMax, 1.0, kMax},
        {"a huge step", 0, 1e300, kMax},
        {"a huge step back", 0, -1e300, kMin},
        {"one second before the start", std::numeric_limits<int64_t>::min(), -1.0, kMin},
        {"an ordinary step", 0, 2.5, platform::UnixSecondsToTicks(0) + 25000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ManualClock clock(c.startUnix);
        clock.AdvanceSeconds(c.step);
        EXPECT_EQ(clock.UtcNowTicks(), c.expectedTicks);
    }
    platform::ManualClock clock(0);
    const int64_t before = clock.UtcNowTicks();
    // NaN fails every ordered comparison, so range checks alone would not catch it, and converting
    // it to an integer is undefined.
    clock.AdvanceSeconds(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(clock.UtcNowTicks(), before) << "a step that is not a number changes nothing";
}

}  // namespace
}  // namespace kelpmoor::testing

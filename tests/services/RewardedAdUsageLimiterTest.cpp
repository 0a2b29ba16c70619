/*
 * Pins down the rules of the rewarded ad limiter: fifteen plays per local day, 60 seconds between
 * plays, and a message for the refused caller. The tests move a manual clock, call TryReservePlay
 * and then read the stored day, count and last play back from the preference store. Some write
 * those keys first to reach a state directly. The rest covers the parsing of the stored time, the
 * one-time block message and a restart on the same folder.
 */
#include "kelpmoor/services/ads/RewardedAdUsageLimiter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

using kelpmoor::runtime::services::RewardedAdUsageLimiter;
using platform::ManualClock;
using platform::PreferenceStore;

// 2026-01-01 00:00:00 UTC.
constexpr int64_t kNewYear = 1767225600;

// The exact refusal text, which says that ads are cooling down and how many whole seconds remain,
// so comparing it also checks the remaining time.
std::string Cooldown(int seconds) {
    return "广告冷却中，还需" + std::to_string(seconds) + "秒";
}

struct Fixture {
    PreferenceStore store{""};
    // Noon leaves room on both sides: plays a minute apart stay on the same date, and 13 hours
    // back lands on the day before.
    ManualClock clock{kNewYear + 12 * 3600};
    // The limiter is built from the store and the clock, so both must be declared above it.
    RewardedAdUsageLimiter limiter{store, clock};

    std::string Attempt(bool* allowed = nullptr) {
        // A refusal that forgot to set its message would come back as this text and fail the
        // comparison.
        std::string message = "stale";
        const bool ok = limiter.TryReservePlay(message);
        if (allowed != nullptr) {
            *allowed = ok;
        }
        return ok ? std::string("ok") : message;
    }
};

TEST(RewardedAdUsageLimiter, FifteenPlaysADayAndTheSixteenthIsRefused) {
    Fixture f;
    for (int i = 1; i <= RewardedAdUsageLimiter::DailyLimit; ++i) {
        ASSERT_EQ(f.Attempt(), "ok") << "play " << i;
        f.clock.AdvanceSeconds(60);
    }
    // The clock now stands 60 seconds after the fifteenth play, so the cooldown is over and only
    // the daily count can refuse. The text says that today's plays are used up.
    EXPECT_EQ(f.Attempt(), "今日广告次数已用完");
    EXPECT_EQ(f.store.GetInt(RewardedAdUsageLimiter::CountKey), 15);
    // Stored formats: the local date as yyyyMMdd, the count as an integer, the last play as
    // decimal Unix seconds.
    EXPECT_EQ(f.store.GetString(RewardedAdUsageLimiter::DayKey), "20260101");
    // The fifteenth play came 14 minutes after the first; the refused attempt a minute later must
    // not move this value.
    EXPECT_EQ(f.store.GetString(RewardedAdUsageLimiter::LastPlayedUnixKey),
              std::to_string(kNewYear + 12 * 3600 + 14 * 60));
}

TEST(RewardedAdUsageLimiter, CooldownCountsDownFromTheLastPlay) {
    struct Case {
        double secondsAfterPlay;
        std::string expected;
    };
    // The remaining time is 60 minus the whole seconds passed: 0.9 counts as 0 and still gives 60,
    // 59 gives 1, and at exactly 60 the play is allowed.
    const std::vector<Case> cases = {
        {0, Cooldown(60)}, {0.9, Cooldown(60)}, {10, Cooldown(50)},
        {59, Cooldown(1)}, {60, "ok"},          {3600, "ok"},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_EQ(f.Attempt(), "ok");
        f.clock.AdvanceSeconds(c.secondsAfterPlay);
        EXPECT_EQ(f.Attempt(), c.expected) << c.secondsAfterPlay << " s after the play";
    }
}

TEST(RewardedAdUsageLimiter, RefusalsChangeNothingStored) {
    Fixture f;
    ASSERT_EQ(f.Attempt(), "ok");
    const std::string last = f.store.GetString(RewardedAdUsageLimiter::LastPlayedUnixKey);
    // The clock stands still, so each attempt falls into the full cooldown of the first play.
    for (int i = 0; i < 100; ++i) {
        bool allowed = true;
        f.Attempt(&allowed);
        ASSERT_FALSE(allowed);
    }
    EXPECT_EQ(f.store.GetInt(RewardedAdUsageLimiter::CountKey), 1);
    EXPECT_EQ(f.store.GetString(RewardedAdUsageLimiter::LastPlayedUnixKey), last);
}

TEST(RewardedAdUsageLimiter, AnExhaustedDayReportsTheDailyMessageEvenInsideACooldown) {
    Fixture f;
    f.store.SetString(RewardedAdUsageLimiter::DayKey, "20260101");
    f.store.SetInt(RewardedAdUsageLimiter::CountKey, 15);
    // A last play 5 seconds ago would leave 55 seconds of cooldown, so both rules apply and the
    // text shows which one is reported.
    f.store.SetString(RewardedAdUsageLimiter::LastPlayedUnixKey,
                      std::to_string(f.clock.UnixSeconds() - 5));
    EXPECT_EQ(f.Attempt(), "今日广告次数已用完");
}

TEST(RewardedAdUsageLimiter, AClockSetBackBlocksUntilItCatchesUpOrTheDateChanges) {
    Fixture f;
    const int64_t played = f.clock.UnixSeconds();
    ASSERT_EQ(f.Attempt(), "ok");
    struct Step {
        int64_t unix;
        std::string expected;
    };
    // A time before the play counts as no time passed, so it gives the full 60 seconds rather than
    // more. Counting down resumes once the clock passes the play: one second later leaves 59.
    const std::vector<Step> steps = {
        {played - 3600, Cooldown(60)}, {played - 1, Cooldown(60)}, {played, Cooldown(60)},
        {played + 1, Cooldown(59)},    {played + 59, Cooldown(1)},
    };
    for (const Step& s : steps) {
        f.clock.SetUnixSeconds(s.unix);
        EXPECT_EQ(f.Attempt(), s.expected) << "at " << s.unix - played;
    }
    // Back to the previous local day: a different date resets the counter and the cooldown.
    f.clock.SetUnixSeconds(played - 13 * 3600);
    // Noon minus 13 hours is 23:00 on 31 December. The date differs from the stored one, so the
    // last play, now in the future, no longer blocks.
    EXPECT_EQ(f.Attempt(), "ok");
    EXPECT_EQ(f.store.GetString(RewardedAdUsageLimiter::DayKey), "20251231");
    EXPECT_EQ(f.store.GetInt(RewardedAdUsageLimiter::CountKey), 1);
}

TEST(RewardedAdUsageLimiter, ANewLocalDayStartsAFreshCountAndEndsTheCooldown) {
    PreferenceStore store("");
    // UTC+8: local midnight of 2026-01-02 is 16:00 UTC on 2026-01-01.
    ManualClock clock(kNewYear + 16 * 3600 - 15, 8 * 3600);
    RewardedAdUsageLimiter limiter(store, clock);
    std::string message;
    for (int i = 0; i < 15; ++i) {
        // Zero counts as no last play, which lets fifteen reservations succeed within the same
        // second, 23:59:45 local time.
        store.SetString(RewardedAdUsageLimiter::LastPlayedUnixKey, "0");
        ASSERT_TRUE(limiter.TryReservePlay(message));
    }
    clock.AdvanceSeconds(14);  // 23:59:59 local
    EXPECT_FALSE(limiter.TryReservePlay(message));
    EXPECT_EQ(message, "今日广告次数已用完");
    EXPECT_EQ(store.GetString(RewardedAdUsageLimiter::DayKey), "20260101");

    clock.AdvanceSeconds(1);  // local midnight, one second after the block
    // The last play was 15 seconds ago and would still block for 45 seconds, so acceptance shows
    // that the new date ends the cooldown as well as the count.
    EXPECT_TRUE(limiter.TryReservePlay(message));
    EXPECT_EQ(store.GetString(RewardedAdUsageLimiter::DayKey), "20260102");
    EXPECT_EQ(store.GetInt(RewardedAdUsageLimiter::CountKey), 1);
}

TEST(RewardedAdUsageLimiter, TheStoredLastPlayIsReadInIntegerStyleAndGarbageMeansNone) {
    struct Case {
        std::string stored;  // "{now-N}" placeholders are resolved below
        int64_t offsetFromNow;
        bool useOffset;
        std::string expected;
    };
    // Text that does not parse, overflows or is not positive means no last play. The largest
    // 64-bit value does parse and lies in the future, so it blocks for the full 60 seconds, as
    // does a time one second ahead. White space and a plus sign are accepted.
    const std::vector<Case> cases = {
        {"", 0, false, "ok"},
        {"abc", 0, false, "ok"},
        {"12abc", 0, false, "ok"},
        {"-5", 0, false, "ok"},
        {"0", 0, false, "ok"},
        {"99999999999999999999", 0, false, "ok"},
        {"9223372036854775807", 0, false, Cooldown(60)},
        {" \t", -10, true, Cooldown(50)},
        {"+", -30, true, Cooldown(30)},
        {"", 1, true, Cooldown(60)},
    };
    for (const Case& c : cases) {
        Fixture f;
        // The stored day must match the clock; with another date the limiter would start afresh
        // and ignore the last play under test.
        f.store.SetString(RewardedAdUsageLimiter::DayKey, "20260101");
        std::string stored = c.stored;
        if (c.useOffset) {
            // Surround the number with the case's prefix and white space.
            stored = c.stored + std::to_string(f.clock.UnixSeconds() + c.offsetFromNow) + "  ";
        }
        f.store.SetString(RewardedAdUsageLimiter::LastPlayedUnixKey, stored);
        EXPECT_EQ(f.Attempt(), c.expected) << "stored '" << stored << "'";
    }
}

TEST(RewardedAdUsageLimiter, ParseUnixSecondsAcceptsOnlyIntegerStyle) {
    struct Case {
        const char* text;
        std::optional<int64_t> expected;
    };
    // One sign and surrounding white space are allowed, and both ends of the 64-bit range are
    // included. One above the maximum gives no value instead of wrapping or clamping.
    const std::vector<Case> cases = {
        {"42", 42},
        {"  42\n", 42},
        {"+42", 42},
        {"-42", -42},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+-1", std::nullopt},
        {"4 2", std::nullopt},
        {"0x10", std::nullopt},
        {"1.0", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RewardedAdUsageLimiter::ParseUnixSeconds(c.text), c.expected) << c.text;
    }
}

TEST(RewardedAdUsageLimiter, TheBlockMessageIsConsumedOnceThenTheFallbackIsGiven) {
    Fixture f;
    // Nothing has been refused yet, so the caller's own text comes back.
    EXPECT_EQ(f.limiter.ConsumeLastBlockMessage("fallback"), "fallback");
    ASSERT_EQ(f.Attempt(), "ok");
    f.clock.AdvanceSeconds(10);
    ASSERT_EQ(f.Attempt(), Cooldown(50));
    EXPECT_TRUE(f.limiter.HasPendingBlockMessage());
    EXPECT_EQ(f.limiter.ConsumeLastBlockMessage("fallback"), Cooldown(50));
    EXPECT_EQ(f.limiter.ConsumeLastBlockMessage("fallback"), "fallback");

    // The refusal has to be repeated because the message was consumed above; this time it is
    // dropped without being read.
    ASSERT_EQ(f.Attempt(), Cooldown(50));
    f.limiter.ClearLastBlockMessage();
    EXPECT_EQ(f.limiter.ConsumeLastBlockMessage("fallback"), "fallback");

    // A successful reservation leaves nothing pending.
    ASSERT_EQ(f.Attempt(), Cooldown(50));
    // Ten seconds had passed already, so this reaches exactly 60 and the next attempt is accepted.
    f.clock.AdvanceSeconds(50);
    ASSERT_EQ(f.Attempt(), "ok");
    EXPECT_EQ(f.limiter.ConsumeLastBlockMessage("fallback"), "fallback");
}

TEST(RewardedAdUsageLimiter, CountersSurviveARestartBecauseEveryReservationIsFlushed) {
    kelpmoor::testing::TempDir folder;
    ManualClock clock(kNewYear + 3600);
    {
        // The inner scope ends the first store and limiter before the folder is opened again, as a
        // restart would.
        PreferenceStore store(folder.Path());
        RewardedAdUsageLimiter limiter(store, clock);
        std::string message;
        ASSERT_TRUE(limiter.TryReservePlay(message));
    }
    clock.AdvanceSeconds(30);
    // This store starts from what is on disk; a lost last play would let the next attempt through.
    PreferenceStore store(folder.Path());
    RewardedAdUsageLimiter limiter(store, clock);
    std::string message;
    EXPECT_FALSE(limiter.TryReservePlay(message));
    EXPECT_EQ(message, Cooldown(30));
    EXPECT_EQ(store.GetInt(RewardedAdUsageLimiter::CountKey), 1);
}

}  // namespace

}  // namespace kelpmoor::testing

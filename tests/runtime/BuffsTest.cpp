// The three timed energy buffs on the Unix clock and their shared advertisement count.
#include "RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace kelpmoor::testing {
namespace {

using ::testing::ElementsAre;

// The end times below are absolute, so they hold only while the fixture's clock starts at this
// second.
constexpr int64_t kNow = 1767225600;

TEST(EnergyBuffs, FirstOutputAdvertisement) {
    Shelter s;
    s.Build();
    s.rt().ActivateOutputBuffSeconds(1800);
    EXPECT_EQ(s.state.outputBuffUntilUnixSeconds, kNow + 1800);
    EXPECT_EQ(s.state.outputBuffAdCount, 1);
    // One output activation raises the experience count too, because the count is shared. The
    // multiplier is 2 plus a tenth per advertisement, so a count of 1 gives 2.1, but a buff that
    // is not running stays at 1.0 whatever the count.
    EXPECT_EQ(s.state.expBuffAdCount, 1);
    EXPECT_THAT(s.feedback, ElementsAre("产出增益已激活，倍率 x2.1"));
    EXPECT_TRUE(s.rt().IsDoubleLootActive());
    EXPECT_FALSE(s.rt().IsDoubleExpActive());
    EXPECT_FALSE(s.rt().IsAutoWorkActive());
    EXPECT_FLOAT_EQ(s.rt().GetOutputBuffMultiplier(), 2.1f);
    EXPECT_FLOAT_EQ(s.rt().GetExpBuffMultiplier(), 1.0f);
}

TEST(EnergyBuffs, RunningBuffIsExtendedFromItsEnd) {
    Shelter s;
    s.Build();
    s.rt().ActivateOutputBuffSeconds(1800);
    s.clock.AdvanceSeconds(600);
    s.rt().ActivateOutputBuffSeconds(1800);
    // The second 1800 is added to the old end, not to the present: kNow + 1800 + 1800. With 600
    // seconds already gone, 3000 remain.
    EXPECT_EQ(s.state.outputBuffUntilUnixSeconds, kNow + 3600);
    EXPECT_EQ(s.rt().GetOutputBuffRemainingSeconds(), 3000);

    // Once expired it starts again from now.
    s.clock.SetUnixSeconds(kNow + 10000);
    EXPECT_FLOAT_EQ(s.rt().GetOutputBuffMultiplier(), 1.0f);
    EXPECT_EQ(s.rt().GetOutputBuffRemainingSeconds(), 0);
    // A length of 0 is raised to 1, and the expired end no longer counts, so the new end is kNow +
    // 10000 + 1.
    s.rt().ActivateOutputBuffSeconds(0);
    EXPECT_EQ(s.state.outputBuffUntilUnixSeconds, kNow + 10001) << "at least one second";
}

TEST(EnergyBuffs, EveryActivationRaisesTheSharedCount) {
    Shelter s;
    s.Build();
    s.rt().ActivateAutoWorkBuffSeconds(1800);
    s.rt().ActivateOutputBuffSeconds(1800);
    s.rt().ActivateExpBuffSeconds(1800);
    EXPECT_THAT(s.feedback, ElementsAre("自动工作已激活，剩余 30min 0s",
                                        "产出增益已激活，倍率 x2.2", "经验增益已激活，倍率 x2.3"));
    // Output was announced at x2.2 but now gives 2.3: the multiplier follows the current shared
    // count and is not fixed at activation, so a later advertisement for another buff raises it as
    // well.
    EXPECT_FLOAT_EQ(s.rt().GetOutputBuffMultiplier(), 2.3f);
    EXPECT_FLOAT_EQ(s.rt().GetExpBuffMultiplier(), 2.3f);
    EXPECT_EQ(s.rt().GetSharedEnergyBuffAdCount(), 3);
}

TEST(EnergyBuffs, TenthAdvertisementWritesAWholeNumber) {
    Shelter s;
    // The two stored counts disagree on purpose. Counting goes on from 9 rather than 2, so this
    // activation is the tenth: 2 + 10 / 10 = 3, written without a decimal part.
    s.state.outputBuffAdCount = 9;
    s.state.expBuffAdCount = 2;
    s.Build();
    s.rt().ActivateExpBuffSeconds(1800);
    EXPECT_THAT(s.feedback, ElementsAre("经验增益已激活，倍率 x3"));
}

TEST(EnergyBuffs, OlderEntryPointsGrantOnePeriod) {
    Shelter s;
    s.Build();
    // The argument 7 does not change the length: each call gives the same 1800 seconds.
    s.rt().ActivateAutoWorkBuff(7);
    s.rt().ActivateDoubleLootBuff(7);
    s.rt().ActivateDoubleExpBuff(7);
    EXPECT_EQ(s.state.autoWorkBuffUntilUnixSeconds, kNow + 1800);
    EXPECT_EQ(s.state.outputBuffUntilUnixSeconds, kNow + 1800);
    EXPECT_EQ(s.state.expBuffUntilUnixSeconds, kNow + 1800);
}

TEST(EnergyBuffs, DayMirrorsAndRemainingDays) {
    Shelter s;
    s.data.globalBalance.dayDurationSeconds = 600.0f;
    s.state.survivalDays = 4;
    s.Build();
    s.rt().ActivateExpBuffSeconds(1800);
    // 1800 seconds at 600 per day are 3 days, so the mirror is day 4 + 3 = 7. The mirrors of buffs
    // that were not activated stay at -1.
    EXPECT_EQ(s.state.doubleExpUntilDay, 7);
    EXPECT_EQ(s.state.autoWorkUntilDay, -1);
    EXPECT_EQ(s.state.doubleLootUntilDay, -1);
    EXPECT_EQ(s.rt().GetDoubleExpRemainingDays(), 3);
    s.clock.AdvanceSeconds(1799);
    // One second is left, and a started day counts as a whole one, so 1 / 600 rounds up to 1.
    // Remaining days come from the clock, not from the mirror, which still says 7 after the buff
    // has ended.
    EXPECT_EQ(s.rt().GetDoubleExpRemainingDays(), 1);
    s.clock.AdvanceSeconds(1);
    EXPECT_EQ(s.rt().GetDoubleExpRemainingDays(), 0);
    EXPECT_EQ(s.rt().GetAutoWorkRemainingDays(), 0);
    EXPECT_EQ(s.rt().GetDoubleLootRemainingDays(), 0);
    EXPECT_EQ(s.state.doubleExpUntilDay, 7) << "mirrors refresh only on activation";
}

TEST(EnergyBuffs, DurationTexts) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // Seconds appear only below one hour, and hours do not roll over into days: 90061 is 25 * 3600
    // + 61, shown as 25h 1min with the last second dropped. Zero and negative lengths both give
    // 0min.
    for (const Case c :
         {Case{3599, "59min 59s"}, Case{3600, "1h 0min"}, Case{5400, "1h 30min"}, Case{-5, "0min"},
          Case{0, "0min"}, Case{61, "1min 1s"}, Case{59, "0min 59s"}, Case{90061, "25h 1min"}}) {
        EXPECT_EQ(GameplayRuntime::FormatEnergyBuffDuration(c.seconds), c.text) << c.seconds;
    }
}

// Setting the clock back never buys time: the time left is at most what it was before, and it
// runs down again from there.
TEST(EnergyBuffs, AClockSetBackNeverLengthensARunningBuff) {
    struct Case {
        const char* name;
        int64_t setTo;
    };
    // The first two steps are measured from kNow + 600, the time the clock shows just before it is
    // changed. Half the int64 minimum is used for the last, so the distance from there to kNow,
    // about 4.6e18, still fits in an int64.
    const Case cases[] = {
        {"an hour back", kNow + 600 - 3600},
        {"ten years back", kNow + 600 - 10 * 31536000LL},
        {"before 1970", -30000000000LL},
        {"the clock's lowest second", std::numeric_limits<int64_t>::min() / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelter s;
        s.Build();
        s.rt().ActivateOutputBuffSeconds(1800);
        s.rt().ActivateAutoWorkBuffSeconds(1800);
        s.clock.AdvanceSeconds(600);
        s.rt().Tick(0.1f);
        ASSERT_EQ(s.rt().GetOutputBuffRemainingSeconds(), 1200);

        s.clock.SetUnixSeconds(c.setTo);
        // Nothing has ticked since the change, so the getter itself must cope with a clock behind
        // the last time seen. Subtracting the new time from the old end would give 4800 for the
        // hour-back case.
        EXPECT_EQ(s.rt().GetOutputBuffRemainingSeconds(), 1200) << "before the next tick";
        s.rt().Tick(0.1f);
        EXPECT_EQ(s.rt().GetOutputBuffRemainingSeconds(), 1200);
        EXPECT_EQ(s.rt().GetAutoWorkRemainingSeconds(), 1200);
        EXPECT_TRUE(s.rt().IsDoubleLootActive());
        s.clock.AdvanceSeconds(1000);
        s.rt().Tick(0.1f);
        EXPECT_EQ(s.rt().GetOutputBuffRemainingSeconds(), 200) << "and it runs down";
        // Extending it after the change adds to what was left.
        s.rt().ActivateOutputBuffSeconds(1800);
        // 200 seconds were left, and 200 + 1800 = 2000. Auto work is not extended, so it keeps its
        // 200 and ends earlier in the next step.
        EXPECT_EQ(s.rt().GetOutputBuffRemainingSeconds(), 2000);
        s.clock.AdvanceSeconds(2000);
        s.rt().Tick(0.1f);
        EXPECT_FALSE(s.rt().IsDoubleLootActive());
        EXPECT_FALSE(s.rt().IsAutoWorkActive());
    }
}

TEST(EnergyBuffs, AClockThatRunsAheadEndsTheBuffsAsTimePassing) {
    Shelter s;
    s.Build();
    s.rt().ActivateExpBuffSeconds(1800);
    s.clock.SetUnixSeconds(kNow + 100LL * 31536000LL);
    // This tick has to make the expiry permanent. The original end, kNow + 1800, lies ahead again
    // once the clock returns to kNow + 60, so comparing it with the clock alone would revive the
    // buff.
    s.rt().Tick(0.1f);
    EXPECT_EQ(s.rt().GetExpBuffRemainingSeconds(), 0);
    // Back to the right time: it was over, and stays over.
    s.clock.SetUnixSeconds(kNow + 60);
    s.rt().Tick(0.1f);
    EXPECT_EQ(s.rt().GetExpBuffRemainingSeconds(), 0);
}

TEST(EnergyBuffs, AClockBefore1970ShowsNoBuffThatNeverRan) {
    Shelter s;
    // With the clock below zero, even an end time of 0 lies in the future, so plain subtraction
    // would report time left on a buff nobody started. A real activation must still give its full
    // 1800 seconds.
    s.clock.SetUnixSeconds(-30000000000LL);
    s.Build();
    s.rt().Tick(0.1f);
    EXPECT_EQ(s.rt().GetOutputBuffRemainingSeconds(), 0);
    EXPECT_EQ(s.rt().GetAutoWorkRemainingSeconds(), 0);
    EXPECT_FLOAT_EQ(s.rt().GetOutputBuffMultiplier(), 1.0f);
    s.rt().ActivateOutputBuffSeconds(1800);
    EXPECT_EQ(s.rt().GetOutputBuffRemainingSeconds(), 1800);
}

TEST(EnergyBuffs, DamagedFarFutureEndDoesNotWrap) {
    Shelter s;
    // Only 5 seconds below the int64 maximum, so adding 1800 would overflow, which is undefined
    // for signed integers. The end stops at the maximum instead, and the buff still counts as
    // running.
    s.state.autoWorkBuffUntilUnixSeconds = std::numeric_limits<int64_t>::max() - 5;
    s.Build();
    s.rt().ActivateAutoWorkBuffSeconds(1800);
    EXPECT_EQ(s.state.autoWorkBuffUntilUnixSeconds, std::numeric_limits<int64_t>::max());
    EXPECT_TRUE(s.rt().IsAutoWorkActive());
}

}  // namespace
}  // namespace kelpmoor::testing

// Timed energy buffs. They run on the Unix clock so that they keep running while the app is
// closed; the until-day fields are mirrors kept for older saves.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/RuntimeMath.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace kelpmoor::runtime::systems {

// Starts, extends and measures three energy buffs, each held in state_ as the Unix second at which
// it ends. An activation first settles clock changes, then raises the shared count, moves the end
// and refreshes the until-day mirrors before it raises feedback. The getters work out the time
// left from the stored end and BuffClockNow, so no countdown is kept. The output and experience
// multipliers grow with one count, which is stored in two fields that must stay equal.
int64_t GameplayRuntime::GetCurrentUnixSeconds() const {
    return clock_.UnixSeconds();
}

void GameplayRuntime::HoldBuffsAgainstClockChanges() {
    const int64_t now = GetCurrentUnixSeconds();
    // The last seen reading must still be the old one here: storing now first would hand the call
    // the same value twice.
    if (state::HoldBuffsAgainstClockSetBack(state_, buffClockSeenUnixSeconds_, now)) {
        SyncLegacyBuffDays();
    }
    buffClockSeenUnixSeconds_ = now;
}

int64_t GameplayRuntime::BuffClockNow() const {
    // Between a clock set back and the next tick, the time left shows as it was.
    return std::max(GetCurrentUnixSeconds(), buffClockSeenUnixSeconds_);
}

int64_t GameplayRuntime::ExtendUnixBuff(int64_t currentUntilUnixSeconds, int64_t seconds) const {
    // A running buff is lengthened from its end, an expired one restarts from now: with now at
    // 1000 and 300 seconds to add, an end of 1600 becomes 1900 and an end of 500 becomes 1300.
    const int64_t now = GetCurrentUnixSeconds();
    // An end of 0 is no buff: it starts now, also for a clock that reads before 1970.
    const int64_t start =
        currentUntilUnixSeconds == 0 ? now : std::max(now, currentUntilUnixSeconds);
    // A length of zero or less still adds one second, which also keeps the subtraction in the
    // overflow test below in range.
    const int64_t add = std::max<int64_t>(1, seconds);
    // A damaged end far in the future must not wrap into the past.
    if (start > std::numeric_limits<int64_t>::max() - add) {
        return std::numeric_limits<int64_t>::max();
    }
    return start + add;
}

int32_t GameplayRuntime::SharedEnergyBuffAdCountValue() const {
    // The larger field wins when the two differ, so 3 and 5 read as 5, and negative counts read as
    // 0.
    return std::max(0, std::max(state_.outputBuffAdCount, state_.expBuffAdCount));
}

void GameplayRuntime::NormalizeSharedEnergyBuffAdCount() {
    const int32_t count = SharedEnergyBuffAdCountValue();
    state_.outputBuffAdCount = count;
    state_.expBuffAdCount = count;
}

int32_t GameplayRuntime::GetSharedEnergyBuffAdCount() {
    NormalizeSharedEnergyBuffAdCount();
    return state_.outputBuffAdCount;
}

void GameplayRuntime::IncrementSharedEnergyBuffAdCount() {
    NormalizeSharedEnergyBuffAdCount();
    const int32_t count = util::AddSaturating(state_.outputBuffAdCount, 1);
    state_.outputBuffAdCount = count;
    state_.expBuffAdCount = count;
}

void GameplayRuntime::ActivateAutoWorkBuffSeconds(int64_t seconds) {
    HoldBuffsAgainstClockChanges();
    // Auto work has no multiplier of its own, but its activation still raises the count that the
    // output and experience multipliers use.
    IncrementSharedEnergyBuffAdCount();
    state_.autoWorkBuffUntilUnixSeconds =
        ExtendUnixBuff(state_.autoWorkBuffUntilUnixSeconds, seconds);
    SyncLegacyBuffDays();
    RaiseFeedback("自动工作已激活，剩余 " +
                  FormatEnergyBuffDuration(GetAutoWorkRemainingSeconds()));
}

void GameplayRuntime::ActivateOutputBuffSeconds(int64_t seconds) {
    HoldBuffsAgainstClockChanges();
    // Counted before the feedback below is built, so the multiplier shown already includes this
    // activation.
    IncrementSharedEnergyBuffAdCount();
    state_.outputBuffUntilUnixSeconds = ExtendUnixBuff(state_.outputBuffUntilUnixSeconds, seconds);
    SyncLegacyBuffDays();
    RaiseFeedback("产出增益已激活，倍率 x" +
                  util::FormatOneDecimalOptional(GetOutputBuffMultiplier()));
}

void GameplayRuntime::ActivateExpBuffSeconds(int64_t seconds) {
    HoldBuffsAgainstClockChanges();
    IncrementSharedEnergyBuffAdCount();
    state_.expBuffUntilUnixSeconds = ExtendUnixBuff(state_.expBuffUntilUnixSeconds, seconds);
    SyncLegacyBuffDays();
    RaiseFeedback("经验增益已激活，倍率 x" +
                  util::FormatOneDecimalOptional(GetExpBuffMultiplier()));
}

// The day argument is ignored: the buff is extended by the fixed EnergyBuffSeconds.
void GameplayRuntime::ActivateAutoWorkBuff(int32_t /*days*/) {
    ActivateAutoWorkBuffSeconds(EnergyBuffSeconds);
}

void GameplayRuntime::ActivateDoubleLootBuff(int32_t /*days*/) {
    ActivateOutputBuffSeconds(EnergyBuffSeconds);
}

void GameplayRuntime::ActivateDoubleExpBuff(int32_t /*days*/) {
    ActivateExpBuffSeconds(EnergyBuffSeconds);
}

namespace {

// An end of 0 is no buff at all, also for a clock that reads before 1970.
int64_t Remaining(int64_t until, int64_t now) {
    return until != 0 && until > now ? until - now : 0;
}

}  // namespace

int64_t GameplayRuntime::GetAutoWorkRemainingSeconds() const {
    return Remaining(state_.autoWorkBuffUntilUnixSeconds, BuffClockNow());
}

int64_t GameplayRuntime::GetOutputBuffRemainingSeconds() const {
    return Remaining(state_.outputBuffUntilUnixSeconds, BuffClockNow());
}

int64_t GameplayRuntime::GetExpBuffRemainingSeconds() const {
    return Remaining(state_.expBuffUntilUnixSeconds, BuffClockNow());
}

bool GameplayRuntime::IsAutoWorkActive() const {
    return GetAutoWorkRemainingSeconds() > 0;
}

bool GameplayRuntime::IsDoubleLootActive() const {
    return GetOutputBuffRemainingSeconds() > 0;
}

bool GameplayRuntime::IsDoubleExpActive() const {
    return GetExpBuffRemainingSeconds() > 0;
}

int32_t GameplayRuntime::GetAutoWorkRemainingDays() const {
    return SecondsToDisplayedDays(GetAutoWorkRemainingSeconds());
}

int32_t GameplayRuntime::GetDoubleLootRemainingDays() const {
    return SecondsToDisplayedDays(GetOutputBuffRemainingSeconds());
}

int32_t GameplayRuntime::GetDoubleExpRemainingDays() const {
    return SecondsToDisplayedDays(GetExpBuffRemainingSeconds());
}

float GameplayRuntime::EnergyBuffMultiplier(int64_t untilUnixSeconds) const {
    // An inactive buff gives 1, so callers can multiply without a check. While it runs, a base of
    // 1.5, a step of 0.1 and a count of 3 would give 1.8.
    if (Remaining(untilUnixSeconds, BuffClockNow()) <= 0) {
        return 1.0f;
    }
    return EnergyBuffBaseMultiplier +
           EnergyBuffMultiplierPerAd * static_cast<float>(SharedEnergyBuffAdCountValue());
}

float GameplayRuntime::GetOutputBuffMultiplier() const {
    return EnergyBuffMultiplier(state_.outputBuffUntilUnixSeconds);
}

float GameplayRuntime::GetExpBuffMultiplier() const {
    return EnergyBuffMultiplier(state_.expBuffUntilUnixSeconds);
}

int32_t GameplayRuntime::SecondsToDisplayedDays(int64_t seconds) const {
    if (seconds <= 0) {
        return 0;
    }
    // Floored at one second so that a day length of zero cannot divide by zero. Part days round
    // up: with a 600-second day, 601 seconds show as 2 days and 1 second as 1.
    const float day = std::max(1.0f, config_.GlobalBalance().dayDurationSeconds);
    return std::max(1, util::CeilToInt(static_cast<float>(seconds) / day));
}

int32_t GameplayRuntime::SyncLegacyBuffDay(int64_t untilUnixSeconds) const {
    // Uses the raw clock, not BuffClockNow: HoldBuffsAgainstClockChanges comes here before it
    // stores the new reading, when BuffClockNow could still return the older, later one.
    const int64_t remaining = Remaining(untilUnixSeconds, GetCurrentUnixSeconds());
    if (remaining <= 0) {
        // -1 marks no running buff; otherwise the mirror is the current day plus the days shown,
        // so day 10 with 2 days left gives 12.
        return -1;
    }
    return util::AddSaturating(state_.survivalDays, SecondsToDisplayedDays(remaining));
}

void GameplayRuntime::SyncLegacyBuffDays() {
    state_.autoWorkUntilDay = SyncLegacyBuffDay(state_.autoWorkBuffUntilUnixSeconds);
    state_.doubleLootUntilDay = SyncLegacyBuffDay(state_.outputBuffUntilUnixSeconds);
    state_.doubleExpUntilDay = SyncLegacyBuffDay(state_.expBuffUntilUnixSeconds);
}

std::string GameplayRuntime::FormatEnergyBuffDuration(int64_t seconds) {
    const int64_t s = std::max<int64_t>(0, seconds);
    // 3725 seconds give 1h 2min with the seconds dropped, while 65 give 1min 5s.
    if (s >= 3600) {
        return fmt::format("{}h {}min", s / 3600, (s % 3600) / 60);
    }
    if (s == 0) {
        return "0min";
    }
    return fmt::format("{}min {}s", s / 60, s % 60);
}

}  // namespace kelpmoor::runtime::systems

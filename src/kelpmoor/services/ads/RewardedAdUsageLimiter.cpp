/*
 * Decides whether another rewarded video may start, using a daily count and a cooldown kept in the
 * preference store. TryReservePlay first resets the counters if the date has changed, then tests
 * the daily limit, then the cooldown, and only then records the play. A refusal leaves its message
 * in memory, where the caller can collect it once.
 */
#include "kelpmoor/services/ads/RewardedAdUsageLimiter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kelpmoor::runtime::services {

RewardedAdUsageLimiter::RewardedAdUsageLimiter(platform::PreferenceStore& store,
                                               const platform::IClock& clock)
    : store_(store), clock_(clock) {}

std::string RewardedAdUsageLimiter::FormatDay(const platform::LocalDate& date) {
    // Zero padding gives every date one fixed form: 7 March 2024 becomes "20240307".
    return fmt::format("{:04d}{:02d}{:02d}", date.year, date.month, date.day);
}

// Accepts surrounding whitespace and one sign before the digits: " -42 " gives -42, while "",
// "+-5" and "12x" give nullopt.
std::optional<int64_t> RewardedAdUsageLimiter::ParseUnixSeconds(const std::string& text) {
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isSpace(text[end - 1])) {
        --end;
    }
    bool negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
        negative = text[begin] == '-';
        ++begin;
    }
    if (begin == end || !std::isdigit(static_cast<unsigned char>(text[begin]))) {
        return std::nullopt;
    }
    // Parse the magnitude as unsigned so that the most negative value still fits.
    uint64_t magnitude = 0;
    const auto [ptr, err] = std::from_chars(text.data() + begin, text.data() + end, magnitude);
    // Catches both a magnitude too large for 64 bits and characters left over after the digits.
    if (err != std::errc() || ptr != text.data() + end) {
        return std::nullopt;
    }
    constexpr uint64_t kMaxPositive = static_cast<uint64_t>(INT64_MAX);
    if (negative) {
        if (magnitude > kMaxPositive + 1) {
            return std::nullopt;
        }
        // The magnitude of INT64_MIN does not fit in int64_t, so it is returned directly instead
        // of being negated.
        return magnitude == kMaxPositive + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
    }
    if (magnitude > kMaxPositive) {
        return std::nullopt;
    }
    return static_cast<int64_t>(magnitude);
}

void RewardedAdUsageLimiter::EnsureTodayCounter() {
    const std::string today = FormatDay(clock_.LocalToday());
    if (store_.GetString(DayKey, "") == today) {
        return;
    }
    // Any change of date resets, also one back in time: a new day ends a running cooldown too.
    store_.SetString(DayKey, today);
    store_.SetInt(CountKey, 0);
    // Zero stands for no play yet, and TryReservePlay applies the cooldown only to times above it.
    store_.SetString(LastPlayedUnixKey, "0");
    store_.Flush();
}

int64_t RewardedAdUsageLimiter::GetUnixSeconds() const {
    return clock_.UnixSeconds();
}

int64_t RewardedAdUsageLimiter::GetLastPlayedUnixSeconds() const {
    // Unreadable text counts as 0, so a damaged entry causes no cooldown.
    return ParseUnixSeconds(store_.GetString(LastPlayedUnixKey, "0")).value_or(0);
}

void RewardedAdUsageLimiter::Block(std::string message, std::string& blockMessage) {
    blockMessage = message;
    lastBlockMessage_ = std::move(message);
}

bool RewardedAdUsageLimiter::TryReservePlay(std::string& blockMessage) {
    EnsureTodayCounter();
    const int32_t count = store_.GetInt(CountKey, 0);
    // Tested before the cooldown, so when both apply the player is told about the daily limit.
    if (count >= DailyLimit) {
        Block(DailyLimitMessage, blockMessage);
        return false;
    }
    const int64_t now = GetUnixSeconds();
    const int64_t last = GetLastPlayedUnixSeconds();
    if (last > 0) {
        // A clock set back before the last play blocks for the full cooldown. The difference is
        // compared before narrowing, so a far-off stored time can never wrap into a block.
        const int64_t remaining =
            last >= now ? CooldownSeconds
                        : std::min<int64_t>(CooldownSeconds, CooldownSeconds - (now - last));
        // If the cooldown were 60 seconds, a last play at 1000 and a clock at 1045 would leave 15;
        // at 1060 nothing remains and the play goes ahead.
        if (remaining > 0) {
            Block(fmt::format("广告冷却中，还需{}秒", static_cast<int32_t>(remaining)),
                  blockMessage);
            return false;
        }
    }
    // The play is charged here, at reservation. Refusals return earlier, so they neither use up
    // the count nor extend the cooldown.
    store_.SetInt(CountKey, count + 1);
    store_.SetString(LastPlayedUnixKey, std::to_string(now));
    store_.Flush();
    blockMessage.clear();
    lastBlockMessage_.reset();
    return true;
}

std::string RewardedAdUsageLimiter::ConsumeLastBlockMessage(const std::string& fallbackMessage) {
    if (!lastBlockMessage_ || lastBlockMessage_->empty()) {
        return fallbackMessage;
    }
    std::string message = std::move(*lastBlockMessage_);
    // Moving the text out leaves the optional engaged, so it is reset to make the next call return
    // the fallback.
    lastBlockMessage_.reset();
    return message;
}

void RewardedAdUsageLimiter::ClearLastBlockMessage() {
    lastBlockMessage_.reset();
}

}  // namespace kelpmoor::runtime::services

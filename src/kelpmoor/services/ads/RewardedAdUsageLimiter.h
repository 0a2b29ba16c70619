#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/PreferenceStore.h"

namespace kelpmoor::runtime::services {

// Caps rewarded videos: at most DailyLimit plays per local calendar day and CooldownSeconds
// between two plays. The counters live in the preference store so they outlive a new game or a
// deleted save. A refusal leaves its message pending so that the caller, on receiving the ad
// service's false answer, can show the real reason instead of its own fallback text.
// One instance serves the process (the ad service and the HUD share it). Main thread only.
class RewardedAdUsageLimiter {
  public:
    static constexpr int32_t DailyLimit = 15;
    static constexpr int32_t CooldownSeconds = 60;
    static constexpr const char* DayKey = "Kelpmoor.RewardedAdUsage.Day";
    static constexpr const char* CountKey = "Kelpmoor.RewardedAdUsage.Count";
    static constexpr const char* LastPlayedUnixKey = "Kelpmoor.RewardedAdUsage.LastPlayedUnix";
    static constexpr const char* DailyLimitMessage = "今日广告次数已用完";

    RewardedAdUsageLimiter(platform::PreferenceStore& store, const platform::IClock& clock);

    // Reserves one play (counted and starting the cooldown now) or refuses with a message.
    bool TryReservePlay(std::string& blockMessage);
    // Returns and clears the pending block message, or the fallback when none is pending.
    std::string ConsumeLastBlockMessage(const std::string& fallbackMessage);
    void ClearLastBlockMessage();
    bool HasPendingBlockMessage() const { return lastBlockMessage_.has_value(); }

    // "yyyyMMdd" of a date.
    static std::string FormatDay(const platform::LocalDate& date);
    // Integer style: optional surrounding white space and one leading sign; nullopt otherwise.
    static std::optional<int64_t> ParseUnixSeconds(const std::string& text);

  private:
    void EnsureTodayCounter();
    int64_t GetUnixSeconds() const;
    int64_t GetLastPlayedUnixSeconds() const;
    void Block(std::string message, std::string& blockMessage);

    platform::PreferenceStore& store_;
    const platform::IClock& clock_;
    std::optional<std::string> lastBlockMessage_;
};

}  // namespace kelpmoor::runtime::services

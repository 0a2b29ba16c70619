/*
 * Pays out the pending offline reward once, scaled by a multiplier, and turns what was gained into
 * one feedback line. The amounts run from a copied list through AddResource into the text; then
 * the record is cleared, and the message is raised last, when a second claim would already be
 * refused.
 */
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "kelpmoor/util/Numbers.h"

#include <fmt/format.h>

namespace kelpmoor::runtime::systems {

bool GameplayRuntime::TryClaimOfflineReward(int32_t multiplier, std::string& feedback) {
    feedback.clear();
    if (!HasPendingOfflineReward()) {
        feedback = "当前没有可领取的离线收益";
        return false;
    }
    // Anything under 2, zero and negatives included, pays the plain amount.
    const int32_t m = multiplier >= 2 ? multiplier : 1;
    state::OfflineRewardState& reward = state_.offlineReward;
    // AddResource may raise events whose handlers read the state; claim from a copy so the
    // record can be cleared in one place afterwards.
    const std::vector<OfflineRewardEntryState> entries = reward.rewards;
    std::string lines;
    for (const auto& entry : entries) {
        if (entry.resourceId.empty() || entry.amount <= 0) {
            continue;
        }
        // The text reports AddResource's return value, not the request: 40 at x3 asks for 120, but
        // a return of 100 shows +100.
        const int32_t gained = AddResource(entry.resourceId, util::MulSaturating(m, entry.amount),
                                           WorkerResourceGainAnchorId);
        if (gained > 0) {
            if (!lines.empty()) {
                lines.push_back(' ');
            }
            lines += fmt::format("{}+{}", GetResourceName(entry.resourceId), gained);
        }
    }
    reward.pending = false;
    reward.elapsedSeconds = 0;
    reward.rewards.clear();

    if (multiplier < 2) {
        feedback = lines.empty() ? std::string("已领取离线奖励。") : "已领取离线奖励: " + lines;
    } else {
        feedback = lines.empty() ? fmt::format("离线奖励已 x{} 领取。", m)
                                 : fmt::format("离线奖励 x{} 领取: {}", m, lines);
    }
    RaiseFeedback(feedback);
    return true;
}

}  // namespace kelpmoor::runtime::systems

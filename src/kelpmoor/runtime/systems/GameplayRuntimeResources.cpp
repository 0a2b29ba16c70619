// Resources: capacity, the one entry point for gains, cost tests and deductions, and the
// standard texts that name lists of resources.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/RuntimeMath.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace kelpmoor::runtime::systems {

namespace {

// Reads, adds and takes the amounts in state_.resources, where an id without an entry counts as 0.
// Gains go through AddResource, which applies the capacity, keeps the counters and notifies
// subscribers; filling to capacity writes the amounts directly, without counters or notices. Costs
// come as lists that are tested first and then deducted, since a deduction does not refuse.
// Entries without an id or a positive amount are skipped when costs are tested, taken or listed.
bool IsValidEntry(const data::ResourceAmount& entry) {
    return !entry.resourceId.empty() && entry.amount > 0;
}

// Offline reward entries follow the same rule, so both FormatResourceList overloads skip alike.
bool IsValidEntry(const state::OfflineRewardEntryState& entry) {
    return !entry.resourceId.empty() && entry.amount > 0;
}

}  // namespace

int32_t GameplayRuntime::GetResourceValue(const std::string& resourceId) const {
    auto it = state_.resources.find(resourceId);
    return it == state_.resources.end() ? 0 : it->second;
}

std::string GameplayRuntime::GetResourceName(const std::string& resourceId) const {
    const data::ResourceDefinition* resource = FindResource(resourceId);
    return resource == nullptr ? resourceId : resource->name;
}

int32_t GameplayRuntime::GetResourceCapacity(const std::string& resourceId) const {
    const data::ResourceDefinition* resource = FindResource(resourceId);
    if (resource == nullptr) {
        // An unknown id has no cap rather than a cap of 0, so its gains are still stored.
        return std::numeric_limits<int32_t>::max();
    }
    float multiplier = 1.0f;
    auto passives = capacityPassivesByResource_.find(resourceId);
    if (passives != capacityPassivesByResource_.end()) {
        for (const PassiveRef& ref : passives->second) {
            if (IsBuildingBuilt(*ref.buildingId)) {
                // Bonuses add up instead of compounding: two built buildings of 0.25 each give
                // 1.5. With a base capacity of 100, 20 per level and base level 3, that makes 140
                // x 1.5 = 210.
                multiplier += ref.passive->value;
            }
        }
    }
    const int32_t levels = std::max(0, state_.baseLevel - 1);
    const int32_t base = util::AddSaturating(
        resource->baseCapacity, util::MulSaturating(levels, resource->capacityPerLevel));
    const int32_t capacity = util::RoundToInt(multiplier * static_cast<float>(base));
    return std::max(1, capacity);
}

int32_t GameplayRuntime::AddResource(const std::string& resourceId, int32_t amount,
                                     const std::string& sourceAnchorId) {
    if (amount <= 0) {
        return 0;
    }
    const int32_t held = GetResourceValue(resourceId);
    const int32_t cap = GetResourceCapacity(resourceId);
    // 64-bit so that a resource without a cap cannot wrap around.
    const int64_t wanted = static_cast<int64_t>(held) + amount;
    // With 95 held, a cap of 100 and 10 offered, 100 is stored and 5 is reported as gained.
    const int32_t stored = static_cast<int32_t>(std::min<int64_t>(cap, wanted));
    state_.resources[resourceId] = stored;
    // Tested before the return below, so food that finds the store already full counts as a hit
    // too.
    if (resourceId == FoodResourceId && wanted >= cap) {
        AdjustCounter("food_cap_hits", 1);
    }
    const int32_t gained = util::SubSaturating(stored, held);
    if (gained <= 0) {
        return 0;
    }
    AdjustCounter(TotalCollectedResourcesCounter, gained);
    // Raised after the amount and the counter are written, so a subscriber that reads the state
    // sees the new values. The notice is built only if someone listens.
    if (ResourceGained.HasSubscribers()) {
        ResourceGained.Raise(ResourceGainNotice(resourceId, gained, sourceAnchorId));
    }
    return gained;
}

int32_t GameplayRuntime::GrantResource(const std::string& resourceId, int32_t amount,
                                       const std::string& sourceAnchorId) {
    return AddResource(resourceId, amount, sourceAnchorId);
}

bool GameplayRuntime::HasEverHeldResource(const std::string& resourceId) const {
    // A resource at 0 still counts once RememberHeldResources has left its mark, which spending
    // does not remove.
    return GetResourceValue(resourceId) > 0 ||
           GetCounter(HeldResourceCounterPrefix + resourceId) > 0;
}

void GameplayRuntime::RememberHeldResources() {
    const auto& resources = config_.Resources();
    bool anyMark = false;
    for (const auto& [key, value] : state_.counters) {
        if (key.starts_with(HeldResourceCounterPrefix) && value > 0) {
            anyMark = true;
            break;
        }
    }
    // A save with collected resources but no mark cannot tell which ones it held, so all are
    // marked. This is decided before the loop below, since its first mark would change the answer.
    const bool fromBefore = !anyMark && GetCounter(TotalCollectedResourcesCounter) > 0;
    for (const data::ResourceDefinition& resource : resources) {
        if (resource.id.empty()) {
            continue;
        }
        const std::string key = HeldResourceCounterPrefix + resource.id;
        if ((fromBefore || GetResourceValue(resource.id) > 0) && GetCounter(key) <= 0) {
            state_.counters[key] = 1;
        }
    }
}

bool GameplayRuntime::HasEnoughResources(const ResourceAmountList& costs) const {
    for (const data::ResourceAmount& entry : costs) {
        if (!IsValidEntry(entry)) {
            continue;
        }
        auto it = state_.resources.find(entry.resourceId);
        if (it == state_.resources.end() || it->second < entry.amount) {
            return false;
        }
    }
    return true;
}

bool GameplayRuntime::CanAffordResourceCost(const ResourceAmountList& costs) const {
    for (const data::ResourceAmount& entry : costs) {
        if (IsValidEntry(entry) && GetResourceValue(entry.resourceId) < entry.amount) {
            return false;
        }
    }
    return true;
}

void GameplayRuntime::ConsumeResources(const ResourceAmountList& costs) {
    for (const data::ResourceAmount& entry : costs) {
        if (!IsValidEntry(entry)) {
            continue;
        }
        int32_t& held = state_.resources[entry.resourceId];
        // Takes what is there and stops at 0 without reporting a shortfall, so callers test the
        // cost first, as TryCompleteCurrentQuestOnce does.
        held = std::max(0, util::SubSaturating(held, entry.amount));
    }
}

void GameplayRuntime::SpendResourceCost(const ResourceAmountList& costs) {
    for (const data::ResourceAmount& entry : costs) {
        if (!IsValidEntry(entry)) {
            continue;
        }
        const int32_t held = GetResourceValue(entry.resourceId);
        state_.resources[entry.resourceId] = std::max(0, util::SubSaturating(held, entry.amount));
    }
}

std::string GameplayRuntime::FormatResourceList(const ResourceAmountList& items) const {
    std::string text;
    for (const data::ResourceAmount& entry : items) {
        if (!IsValidEntry(entry)) {
            continue;
        }
        // Tests the text, not the position, so skipped entries leave no stray space.
        if (!text.empty()) {
            text += ' ';
        }
        text += fmt::format("{}x{}", GetResourceName(entry.resourceId), entry.amount);
    }
    return text;
}

std::string GameplayRuntime::FormatResourceList(const RewardEntryList& items) const {
    std::string text;
    for (const OfflineRewardEntryState& entry : items) {
        if (!IsValidEntry(entry)) {
            continue;
        }
        if (!text.empty()) {
            text += ' ';
        }
        text += fmt::format("{}x{}", GetResourceName(entry.resourceId), entry.amount);
    }
    return text;
}

std::string GameplayRuntime::BuildResourceCostText(const ResourceAmountList& costs) const {
    std::string text = FormatResourceList(costs);
    // A list with only skipped entries also reads as having no cost.
    return text.empty() ? std::string("无消耗") : text;
}

std::string GameplayRuntime::FormatResourceProgress(const ResourceAmountList& costs) const {
    if (costs.empty()) {
        return "无需提交资源";
    }
    std::string text;
    for (size_t i = 0; i < costs.size(); ++i) {
        const data::ResourceAmount& entry = costs[i];
        if (i > 0) {
            text += "  ";
        }
        // Holdings are capped at the amount asked, so 30 held of 24 reads 24/24. Unlike
        // FormatResourceList, this skips no entries.
        text +=
            fmt::format("{} {}/{}", GetResourceName(entry.resourceId),
                        std::min(GetResourceValue(entry.resourceId), entry.amount), entry.amount);
    }
    return text;
}

bool GameplayRuntime::FillAllResourcesToCapacity() {
    bool changed = false;
    for (const data::ResourceDefinition& resource : config_.Resources()) {
        if (resource.id.empty()) {
            continue;
        }
        const int32_t cap = GetResourceCapacity(resource.id);
        // Only raises: a holding above its capacity stays as it is and does not count as a change.
        if (GetResourceValue(resource.id) < cap) {
            state_.resources[resource.id] = cap;
            changed = true;
        }
    }
    return changed;
}

bool GameplayRuntime::TryFillAllResourcesForJob(const std::string& jobId, std::string& feedback) {
    feedback.clear();
    // Checked first so that an unknown job does not fill the stores.
    if (FindJob(jobId) == nullptr) {
        return Refuse(feedback, "工作不存在。");
    }
    // The job is tried only if the fill changed something. The resources stay filled even when
    // TryStartJob fails, and its result is what the caller gets.
    if (FillAllResourcesToCapacity()) {
        RaiseFeedback("资源已补满");
        return TryStartJob(jobId, feedback);
    }
    return Refuse(feedback, "资源已全部满额");
}

bool GameplayRuntime::IsResourceBelowTipThreshold(const std::string& resourceId) const {
    const int32_t cap = GetResourceCapacity(resourceId);
    // Strictly below: a store exactly at the threshold gives no tip. The casts keep the share from
    // being cut to 0 by integer division.
    return cap > 0 && static_cast<float>(GetResourceValue(resourceId)) / static_cast<float>(cap) <
                          LowResourceTipThreshold;
}

}  // namespace kelpmoor::runtime::systems

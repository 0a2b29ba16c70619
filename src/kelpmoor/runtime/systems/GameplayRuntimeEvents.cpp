// Random events: the timer, building the pending event, resolving the chosen option.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/RuntimeMath.h"
#include "kelpmoor/util/Numbers.h"
#include "platform/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace kelpmoor::runtime::systems {

namespace {

// Handles one event at a time in state_.currentEvent. TickRandomEvent counts the timer down and
// fills the slot; TryResolveCurrentEvent applies the chosen option, empties the slot and restarts
// the timer. Options keep their unscaled amounts, and base level and output buff are applied only
// when resolving or previewing. Events of an exploration run use the same slot and differ by their
// source. Each resolved event raises a counter under this prefix, which GetDistinctEventSeenCount
// later searches for.
constexpr const char* kEventSeenPrefix = "event_seen_";
// The source text is stored in the event, and TryResolveCurrentEvent compares it to decide where
// rewards go.
constexpr const char* kGlobalSource = "global";
constexpr const char* kExplorationSource = "exploration";

std::string JoinLines(const std::vector<std::string>& lines, std::string_view separator) {
    return detail::Join(lines.data(), lines.data() + lines.size(), separator);
}

bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void GameplayRuntime::ResetEventTimer() {
    state_.eventTimer = random_.NextFloat(MinimumEventIntervalSeconds, MaximumEventIntervalSeconds);
}

// Base level 1 gives exactly 1.0 and each further level adds a fixed step. Levels below 1 do not
// shrink the amounts.
float GameplayRuntime::GetEventScale() const {
    return 1.0f + EventScalePerBaseLevel * static_cast<float>(std::max(0, state_.baseLevel - 1));
}

// Rounds up, so a positive amount never scales away: 3 at scale 1.25 is 3.75 and becomes 4. Zero
// and negative amounts give 0.
int32_t GameplayRuntime::ScaleEventAmount(int32_t amount, float scale) {
    if (amount <= 0) {
        return 0;
    }
    return std::max(1, util::CeilToInt(static_cast<float>(amount) * scale));
}

// Scales the magnitude and puts the sign back, so losses round away from zero just as gains do. At
// scale 1.25, -3 becomes -4, while rounding -3.75 up directly would give -3.
int32_t GameplayRuntime::ScaleEventSignedAmount(int32_t amount, float scale) {
    if (amount == 0) {
        return 0;
    }
    // |INT32_MIN| does not fit; the largest magnitude stands in for it.
    const int32_t magnitude = amount == std::numeric_limits<int32_t>::min()
                                  ? std::numeric_limits<int32_t>::max()
                                  : (amount < 0 ? -amount : amount);
    const int32_t scaled = ScaleEventAmount(magnitude, scale);
    return amount < 0 ? -scaled : scaled;
}

// Wraps the single resource and amount of an option in the list form, so that resolving handles
// one shape only. An empty id or an amount of 0 or less gives an empty list.
GameplayRuntime::RewardEntryList GameplayRuntime::BuildLegacyEventEntry(
    const std::string& resourceId, int32_t amount) {
    RewardEntryList entries;
    if (!resourceId.empty() && amount > 0) {
        entries.push_back({resourceId, amount});
    }
    return entries;
}

// Takes the first that is not blank, in the order icon, image, sprite.
std::string GameplayRuntime::ResolveEventOptionIcon(const data::EventOptionDefinition& option) {
    if (!detail::IsBlank(option.icon)) {
        return option.icon;
    }
    if (!detail::IsBlank(option.image)) {
        return option.image;
    }
    if (!detail::IsBlank(option.sprite)) {
        return option.sprite;
    }
    return "";
}

// The bonus is a flat addition to each entry, not a percentage: 5 with a bonus of 2 becomes 7.
// Entries without an id or a positive amount are dropped first, so the bonus cannot bring them
// back.
GameplayRuntime::RewardEntryList GameplayRuntime::ToRewardEntries(const ResourceAmountList& amounts,
                                                                  int32_t positiveBonus) {
    RewardEntryList entries;
    const int32_t bonus = std::max(0, positiveBonus);
    for (const data::ResourceAmount& amount : amounts) {
        if (amount.resourceId.empty() || amount.amount <= 0) {
            continue;
        }
        entries.push_back({amount.resourceId, util::AddSaturating(amount.amount, bonus)});
    }
    return entries;
}

// Drops an event that has no text and no options. CurrentEvent makes the same test, so the two
// must change together.
std::optional<state::ActiveEventState> GameplayRuntime::NormalizeEvent(
    std::optional<state::ActiveEventState> eventState) {
    if (!eventState.has_value()) {
        return std::nullopt;
    }
    const state::ActiveEventState& e = *eventState;
    if (detail::IsBlank(e.eventId) && detail::IsBlank(e.title) && detail::IsBlank(e.description) &&
        e.options.empty()) {
        return std::nullopt;
    }
    return eventState;
}

bool GameplayRuntime::HasPendingEvent() const {
    return CurrentEvent() != nullptr;
}

// The pointer leads into state_.currentEvent and is no longer valid once the slot is cleared or
// refilled.
const state::ActiveEventState* GameplayRuntime::CurrentEvent() const {
    if (!state_.currentEvent.has_value()) {
        return nullptr;
    }
    const state::ActiveEventState& e = *state_.currentEvent;
    if (detail::IsBlank(e.eventId) && detail::IsBlank(e.title) && detail::IsBlank(e.description) &&
        e.options.empty()) {
        return nullptr;
    }
    return &e;
}

// Copies everything needed for display and resolution, so the pending event does not refer back to
// its definition.
state::ActiveEventState GameplayRuntime::BuildGlobalEventState(
    const data::RandomEventDefinition& definition) {
    state::ActiveEventState ev;
    ev.eventId = definition.id;
    ev.title = definition.title;
    ev.description = definition.description;
    ev.source = kGlobalSource;
    ev.advanceExplorationAfterResolve = false;
    ev.serial = state::NextEventSerial();
    for (const data::EventOptionDefinition& option : definition.options) {
        state::EventOptionState o;
        o.label = option.label;
        o.description = option.description;
        o.resourceId = option.resourceId;
        o.resourceAmount = option.resourceAmount;
        o.hpDelta = option.hpDelta;
        o.icon = ResolveEventOptionIcon(option);
        o.rewards = ToRewardEntries(option.rewards, 0);
        o.penalties = ToRewardEntries(option.penalties, 0);
        ev.options.push_back(std::move(o));
    }
    return ev;
}

void GameplayRuntime::TickRandomEvent(float deltaTime) {
    // The timer stands still while an event waits, so events do not pile up.
    if (state_.currentEvent.has_value()) {
        return;
    }
    if (randomEvents_.empty()) {
        return;
    }
    state_.eventTimer -= deltaTime;
    if (state_.eventTimer > 0.0f) {
        return;
    }
    // The result is used as an index without a further check, so the upper bound has to be
    // exclusive.
    const int32_t index = random_.NextInt(0, static_cast<int32_t>(randomEvents_.size()));
    const data::RandomEventDefinition& definition = randomEvents_[static_cast<size_t>(index)];
    if (definition.options.empty()) {
        // An event without options could never be resolved and would block every later event;
        // skip it and wait for the next one.
        platform::LogWarning("[GameplayRuntime] Skipped random event without options: {}",
                             definition.id);
        ResetEventTimer();
        return;
    }
    // The timer is not restarted here but when the event is resolved, so the next interval starts
    // from the player's choice.
    state_.currentEvent = BuildGlobalEventState(definition);
    RaiseFeedback("遭遇事件: " + definition.title);
}

// The refusals at the top leave the event pending, so the player can choose again. The later
// refusal, for a run that cannot pay, also clears the event and ends the run.
bool GameplayRuntime::TryResolveCurrentEvent(int32_t optionIndex, std::string& feedback) {
    feedback.clear();
    const state::ActiveEventState* pending = CurrentEvent();
    if (pending == nullptr) {
        return Refuse(feedback, "当前没有待处理事件。");
    }
    if (optionIndex < 0 || static_cast<size_t>(optionIndex) >= pending->options.size()) {
        return Refuse(feedback, "事件选项无效");
    }
    if (state_.dead) {
        // A fallen survivor comes back only through rebirth, never through an event's healing.
        return Refuse(feedback, "当前无法行动");
    }

    // Work on a copy: the slot is cleared before the run moves on.
    const state::ActiveEventState ev = *pending;
    const state::EventOptionState& option = ev.options[static_cast<size_t>(optionIndex)];
    const float scale = GetEventScale();

    RewardEntryList rewards = option.rewards;
    // Rewards and penalties fall back to the single amount separately. An option with a reward
    // list, no penalty list and an amount of -5 gives its rewards and still costs 5.
    if (rewards.empty()) {
        rewards = BuildLegacyEventEntry(option.resourceId, std::max(0, option.resourceAmount));
    }
    RewardEntryList penalties = option.penalties;
    if (penalties.empty()) {
        // Negates by saturating subtraction, because the lowest integer has no positive
        // counterpart.
        const int32_t taken =
            option.resourceAmount < 0 ? util::SubSaturating(0, option.resourceAmount) : 0;
        penalties = BuildLegacyEventEntry(option.resourceId, taken);
    }

    // Both conditions are needed: if the run is already over, an exploration event pays straight
    // into the stock.
    const bool inRun = ev.source == kExplorationSource && state_.exploration.active;
    std::vector<std::string> lines;

    for (const OfflineRewardEntryState& entry : rewards) {
        const int32_t scaled = ScaleEventAmount(entry.amount, scale);
        // The buff multiplies the amount already scaled and rounded up. With 3, scale 1.25 and
        // multiplier 1.5 that is 4, then 6.
        const int32_t amount =
            std::max(1, util::RoundToInt(GetOutputBuffMultiplier() * static_cast<float>(scaled)));
        // In a run the reward is only staged and listed in full. Otherwise the line shows what
        // AddResource reports as gained.
        if (inRun) {
            StageExplorationReward(entry.resourceId, amount);
            lines.push_back(fmt::format("{}+{}", GetResourceName(entry.resourceId), amount));
        } else {
            const int32_t gained =
                AddResource(entry.resourceId, amount, WorkerResourceGainAnchorId);
            if (gained > 0) {
                lines.push_back(fmt::format("{}+{}", GetResourceName(entry.resourceId), gained));
            }
        }
    }

    // Penalties scale with the base level but not with the output buff. They are collected first
    // so that a run can check the whole cost before any of it is taken.
    ResourceAmountList cost;
    for (const OfflineRewardEntryState& entry : penalties) {
        if (entry.resourceId.empty() || entry.amount <= 0) {
            continue;
        }
        const int32_t scaled = ScaleEventAmount(entry.amount, scale);
        if (scaled > 0) {
            cost.push_back({entry.resourceId, scaled});
        }
    }

    // Only a run is broken off for lack of resources. Elsewhere the loop below takes what is
    // there: a cost of 5 with 3 held takes 3 and forgives the rest.
    if (inRun && !cost.empty() && !CanAffordResourceCost(cost)) {
        const std::string costText = BuildResourceCostText(cost);
        state_.currentEvent.reset();
        ResetEventTimer();
        CompleteExploration("资源不足，探索中断（需要 " + costText + "）", false);
        return Refuse(feedback, ev.title + ": 资源不足，探索中断，需要 " + costText);
    }

    for (const data::ResourceAmount& entry : cost) {
        const int32_t held = GetResourceValue(entry.resourceId);
        const int32_t taken = std::min(entry.amount, held);
        // The floor at 0 also lifts a negative holding to zero.
        state_.resources[entry.resourceId] = std::max(0, held - taken);
        if (taken > 0) {
            lines.push_back(fmt::format("{}-{}", GetResourceName(entry.resourceId), taken));
        }
    }

    const int32_t hpChange = ScaleEventSignedAmount(option.hpDelta, scale);
    if (hpChange != 0) {
        const int32_t oldHp = state_.hp;
        state_.hp = detail::ClampInt(util::AddSaturating(oldHp, hpChange), 0, state_.maxHp);
        state_.dead = state_.hp <= 0;
        // Needs the HP from before the change. It ignores losses by itself, so it can be called
        // for either sign.
        CheckNearDeathHeal(oldHp);
    }

    // Counted when resolved, not when shown, and before CheckAchievements so that achievements see
    // the new count.
    AdjustCounter(kEventSeenPrefix + ev.eventId, 1);
    // Cleared before the exploration advances; clearing afterwards would wipe out an event that
    // advancing put in the slot.
    state_.currentEvent.reset();
    ResetEventTimer();
    CheckAchievements();

    std::string advanceText;
    if (ev.advanceExplorationAfterResolve) {
        AdvanceExplorationAfterEvent(advanceText);
    }

    std::string message;
    // Without advance text, feedback and message are the same and list gains, losses and HP. With
    // it, those details are left out, and only the raised message carries the advance text.
    if (!ev.advanceExplorationAfterResolve || advanceText.empty()) {
        const std::string rewardPart = lines.empty() ? "" : " " + JoinLines(lines, " ");
        // Only gains need a sign added, since a negative number prints its own.
        const std::string hpPart =
            hpChange == 0 ? "" : fmt::format(" HP{}{}", hpChange > 0 ? "+" : "", hpChange);
        feedback = ev.title + ": " + option.label + rewardPart + hpPart;
        message = feedback;
    } else {
        feedback = ev.title + ": " + option.label;
        message = feedback + ", " + advanceText;
    }
    RaiseFeedback(message);
    return true;
}

// A rough value: the single amount plus twice the HP change plus rewards minus penalties, with all
// resources weighing the same. Amount 10, HP -3 and a penalty of 2 score 10 - 6 - 2 = 2. The sum
// is 64-bit and is narrowed only at the end, so large amounts do not wrap.
int32_t GameplayRuntime::ScoreEventOption(const state::EventOptionState* option) {
    if (option == nullptr) {
        return std::numeric_limits<int32_t>::min();
    }
    int64_t score = static_cast<int64_t>(option->resourceAmount) + 2LL * option->hpDelta;
    for (const OfflineRewardEntryState& reward : option->rewards) {
        score += reward.amount;
    }
    for (const OfflineRewardEntryState& penalty : option->penalties) {
        score -= penalty.amount;
    }
    return util::SaturateToInt(score);
}

int32_t GameplayRuntime::GetBestCurrentEventOptionIndex() const {
    const state::ActiveEventState* ev = CurrentEvent();
    if (ev == nullptr || ev->options.empty()) {
        return -1;
    }
    int32_t best = 0;
    int32_t bestScore = std::numeric_limits<int32_t>::min();
    for (size_t i = 0; i < ev->options.size(); ++i) {
        const int32_t score = ScoreEventOption(&ev->options[i]);
        // The strict comparison lets the first option win a tie.
        if (score > bestScore) {
            bestScore = score;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

// Repeats the scaling and buff steps of TryResolveCurrentEvent, so a change to one must be made in
// both. The buff is read now, so the result can differ if it ends before the choice is made.
int32_t GameplayRuntime::GetEventPreviewRewardAmount(int32_t amount) const {
    const int32_t scaled = ScaleEventAmount(amount, GetEventScale());
    if (scaled < 1) {
        return 0;
    }
    return std::max(1, util::RoundToInt(GetOutputBuffMultiplier() * static_cast<float>(scaled)));
}

// Shows the full cost without the buff; outside a run less may be taken if the stock is short.
int32_t GameplayRuntime::GetEventPreviewPenaltyAmount(int32_t amount) const {
    return ScaleEventAmount(amount, GetEventScale());
}

// Shows the change before HP is limited to the range from 0 to maxHp.
int32_t GameplayRuntime::GetEventPreviewHpDelta(int32_t hpDelta) const {
    return ScaleEventSignedAmount(hpDelta, GetEventScale());
}

// Counts the keys, not their values: an event resolved four times adds 1.
int32_t GameplayRuntime::GetDistinctEventSeenCount() const {
    int32_t count = 0;
    for (const auto& [key, value] : state_.counters) {
        if (value > 0 && StartsWith(key, kEventSeenPrefix)) {
            ++count;
        }
    }
    return count;
}

}  // namespace kelpmoor::runtime::systems

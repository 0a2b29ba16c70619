// The message log, feedback, counters and the small player-progress flags.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/RuntimeMath.h"
#include "kelpmoor/runtime/systems/RuntimeText.h"

#include <algorithm>

namespace kelpmoor::runtime::systems {

// Blank messages are dropped, and the oldest entries leave from the front once the list passes
// MaxLogCount, so the order stays oldest to newest.
void GameplayRuntime::AddLog(const std::string& message) {
    if (detail::IsBlank(message)) {
        return;
    }
    auto& logs = state_.logs;
    logs.push_back(message);
    if (logs.size() > MaxLogCount) {
        logs.erase(logs.begin(),
                   logs.begin() + static_cast<std::ptrdiff_t>(logs.size() - MaxLogCount));
    }
}

// A blank message is kept out of the log by AddLog but still reaches FeedbackIssued.
void GameplayRuntime::RaiseFeedback(const std::string& message) {
    AddLog(message);
    FeedbackIssued.Raise(message);
}

bool GameplayRuntime::Refuse(std::string& feedback, std::string reason) {
    feedback = std::move(reason);
    // The reason has been moved from by now, so the text is read from feedback.
    RaiseFeedback(feedback);
    return false;
}

void GameplayRuntime::EnsureCounter(const std::string& key) {
    state_.counters.try_emplace(key, 0);
}

void GameplayRuntime::AdjustCounter(const std::string& counterKey, int32_t amount) {
    int32_t& value = state_.counters[counterKey];
    // The floor at zero can swallow part of a deduction: 3 adjusted by -5 ends at 0.
    value = std::max(0, util::AddSaturating(value, amount));
}

void GameplayRuntime::IncrementCounter(const std::string& counterKey, int32_t amount) {
    // Zero or a negative amount still counts as one.
    AdjustCounter(counterKey, std::max(1, amount));
}

int32_t GameplayRuntime::GetCounter(const std::string& key) const {
    auto it = state_.counters.find(key);
    return it == state_.counters.end() ? 0 : it->second;
}

void GameplayRuntime::MarkCounterFlag(const std::string& counterKey) {
    if (!counterKey.empty()) {
        // Assigned rather than added, so marking twice leaves 1.
        state_.counters[counterKey] = 1;
    }
}

void GameplayRuntime::MarkIntroSeen() {
    state_.introSeen = true;
}

void GameplayRuntime::AdvanceGuideStep() {
    // A negative step goes to 1, the same place 0 goes.
    state_.guideStep = state_.guideStep < 0 ? 1 : util::AddSaturating(state_.guideStep, 1);
}

}  // namespace kelpmoor::runtime::systems

#include "kelpmoor/runtime/systems/GameplayRuntime.h"

namespace kelpmoor::runtime::systems {

// Placeholder until quests land; the features engineer replaces this definition.
bool GameplayRuntime::TryAutoCompleteQuest(std::string& feedback) {
    feedback.clear();
    return false;
}

}  // namespace kelpmoor::runtime::systems

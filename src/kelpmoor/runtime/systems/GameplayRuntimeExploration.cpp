#include "kelpmoor/runtime/systems/GameplayRuntime.h"

namespace kelpmoor::runtime::systems {

// Placeholder until exploration lands; the features engineer replaces these definitions.
int32_t GameplayRuntime::GetExploreDangerReduction() const {
    return 0;
}

void GameplayRuntime::CompleteExploration(const std::string& /*summary*/,
                                          bool /*grantCollectedRewards*/) {}

}  // namespace kelpmoor::runtime::systems

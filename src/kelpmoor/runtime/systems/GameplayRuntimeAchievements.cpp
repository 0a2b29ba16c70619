#include "kelpmoor/runtime/systems/GameplayRuntime.h"

namespace kelpmoor::runtime::systems {

// Placeholder until achievements land; the features engineer replaces this definition.
void GameplayRuntime::CheckAchievements() {}

}  // namespace kelpmoor::runtime::systems

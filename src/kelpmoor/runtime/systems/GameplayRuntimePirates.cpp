#include "kelpmoor/runtime/systems/GameplayRuntime.h"

namespace kelpmoor::runtime::systems {

// Placeholder until pirate attacks land; the features engineer replaces these definitions.
void GameplayRuntime::ProcessPirateAttack() {}

int32_t GameplayRuntime::GetNextPirateStrength() const {
    return 0;
}

}  // namespace kelpmoor::runtime::systems

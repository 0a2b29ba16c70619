#include "kelpmoor/runtime/systems/GameplayRuntime.h"

namespace kelpmoor::runtime::systems {

// Placeholder until random events land; the features engineer replaces these definitions.
void GameplayRuntime::TickRandomEvent(float /*deltaTime*/) {}

std::optional<state::ActiveEventState> GameplayRuntime::NormalizeEvent(
    std::optional<state::ActiveEventState> eventState) {
    return eventState;
}

}  // namespace kelpmoor::runtime::systems

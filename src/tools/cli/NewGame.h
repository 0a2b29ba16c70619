#pragma once

#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/state/GameState.h"

namespace kelpmoor::tools {

// A new game exactly as start-up creates one when there is no save: the default state over the
// configured resources and functions, then every resource at its initial amount.
runtime::state::GameState CreateNewGameState(const runtime::services::ConfigRepository& config);

}  // namespace kelpmoor::tools

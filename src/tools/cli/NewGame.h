#pragma once

// The balance command's name for the shared new-game function.
#include "kelpmoor/runtime/config/NewGame.h"

namespace kelpmoor::tools {

using runtime::services::CreateNewGameState;

}  // namespace kelpmoor::tools

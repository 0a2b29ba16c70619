#pragma once

#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/state/GameState.h"

namespace kelpmoor::runtime::services {

// A new game over the content: default HP, every resource and function in file order, the first
// function selected, and each resource at its configured initial amount. Start-up, the CLI, the
// save loader and every test, benchmark and fuzz target make their new games here.
state::GameState CreateNewGameState(const ConfigData& content);

inline state::GameState CreateNewGameState(const ConfigRepository& config) {
    return CreateNewGameState(config.Data());
}

}  // namespace kelpmoor::runtime::services

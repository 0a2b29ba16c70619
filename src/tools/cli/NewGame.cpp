/*
 * Builds the opening state from loaded content: ids are passed to CreateDefault in content order,
 * then each resource's configured initial amount is written over what it set.
 */
#include "tools/cli/NewGame.h"

namespace kelpmoor::tools {

runtime::state::GameState CreateNewGameState(const runtime::services::ConfigRepository& config) {
    std::vector<std::string> resourceIds;
    for (const auto& r : config.Resources()) {
        resourceIds.push_back(r.id);
    }
    std::vector<std::string> functionIds;
    for (const auto& f : config.Functions()) {
        functionIds.push_back(f.id);
    }
    // Calling front() on an empty vector is undefined, so content without functions yields an
    // empty id.
    const std::string firstFunction = functionIds.empty() ? std::string() : functionIds.front();
    auto state = runtime::state::GameState::CreateDefault(config.GlobalBalance().defaultHp,
                                                          resourceIds, functionIds, firstFunction);
    for (const auto& r : config.Resources()) {
        state.resources[r.id] = r.initialAmount;
    }
    return state;
}

}  // namespace kelpmoor::tools

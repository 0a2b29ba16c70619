/*
 * Builds the starting state from loaded content by creating the defaults from the ids in file
 * order and then writing the configured amounts over them.
 */
#include "kelpmoor/runtime/config/NewGame.h"

namespace kelpmoor::runtime::services {

state::GameState CreateNewGameState(const ConfigData& content) {
    std::vector<std::string> resourceIds;
    for (const auto& r : content.resources) {
        resourceIds.push_back(r.id);
    }
    std::vector<std::string> functionIds;
    for (const auto& f : content.functions) {
        functionIds.push_back(f.id);
    }
    // Content without functions gives an empty id, because front() on an empty vector is
    // undefined.
    const std::string firstFunction = functionIds.empty() ? std::string() : functionIds.front();
    auto state = state::GameState::CreateDefault(content.globalBalance.defaultHp, resourceIds,
                                                 functionIds, firstFunction);
    for (const auto& r : content.resources) {
        state.resources[r.id] = r.initialAmount;
    }
    return state;
}

}  // namespace kelpmoor::runtime::services

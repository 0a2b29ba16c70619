/*
 * Checks how CreateNewGameState turns configuration into a starting state: amounts come from the
 * resource records, hp from the global balance, and the selection from the first function. Each
 * test fills its own ConfigData in memory. One wraps it in a ConfigRepository first, the other
 * hands it over directly.
 */
#include "kelpmoor/runtime/config/NewGame.h"

#include <gtest/gtest.h>

namespace kelpmoor::testing {
namespace {

using runtime::services::ConfigData;
using runtime::services::ConfigRepository;
using runtime::services::CreateNewGameState;

TEST(NewGame, WithoutFunctionsSelectsNothing) {
    ConfigData data;
    data.resources.push_back({"wood", "木材", "", 12, 100, 10});
    data.globalBalance.defaultHp = 80;
    // The data is moved into the repository, so the test must not read it afterwards.
    const ConfigRepository config(std::move(data));
    const auto state = CreateNewGameState(config);
    EXPECT_EQ(state.selectedFunctionId, "");
    EXPECT_EQ(state.resources.at("wood"), 12);
    EXPECT_EQ(state.hp, 80);
}

TEST(NewGame, SelectsTheFirstFunctionAndStartsEveryResourceAtItsInitialAmount) {
    ConfigData data;
    data.resources.push_back({"water", "淡水", "", 7, 100, 10});
    data.resources.push_back({"wood", "木材", "", 0, 50, 10});
    data.functions.resize(2);
    data.functions[0].id = "salvage";
    data.functions[1].id = "explore";
    data.globalBalance.defaultHp = 120;
    const auto state = CreateNewGameState(data);
    EXPECT_EQ(state.selectedFunctionId, "salvage");
    EXPECT_EQ(state.hp, 120);
    EXPECT_EQ(state.maxHp, 120);
    // Copying to a vector lets one comparison cover the ids, their amounts and their order, and
    // shows that there are no extra entries.
    std::vector<std::pair<std::string, int32_t>> resources(state.resources.begin(),
                                                           state.resources.end());
    EXPECT_EQ(resources, (std::vector<std::pair<std::string, int32_t>>{{"water", 7}, {"wood", 0}}));
    EXPECT_EQ(state.functionLevels.at("explore"), 1);
    EXPECT_EQ(state.functionExp.at("salvage"), 0);
}

}  // namespace
}  // namespace kelpmoor::testing

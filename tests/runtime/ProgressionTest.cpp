// Function and base experience, derived maximum HP, buildings, output multiplier and defence.
#include "RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kelpmoor::testing {
namespace {

using ::testing::ElementsAre;

// Three cost ladders: an ordinary function asks for 50 per level, medical for 10 per level, and
// expand follows 20, 30, 50, 70, which no single factor gives. Levels go into the state before
// Build(), with a fresh shelter for each row.
TEST(FunctionExp, ExperienceToNextLevelByFunction) {
    struct Case {
        int32_t level;
        int32_t ordinary;
        int32_t expand;
        int32_t medical;
    };
    for (const Case c :
         {Case{1, 50, 20, 10}, Case{2, 100, 30, 20}, Case{3, 150, 50, 30}, Case{4, 200, 70, 40}}) {
        Shelter s;
        s.state.functionLevels["salvage"] = c.level;
        s.state.functionLevels["expand"] = c.level;
        s.state.functionLevels["medical"] = c.level;
        s.Build();
        EXPECT_EQ(s.rt().GetExpToNextLevel("salvage"), c.ordinary) << "level " << c.level;
        EXPECT_EQ(s.rt().GetExpToNextLevel("expand"), c.expand) << "level " << c.level;
        EXPECT_EQ(s.rt().GetExpToNextLevel("medical"), c.medical) << "level " << c.level;
    }
}

// Experience pays for level after level until it no longer covers the next step or the cap is
// reached, and the rest stays stored. On salvage, 150 pays the steps 50 and 100 and leaves 0 at
// level 3; with a cap of 2, 500 pays one step and leaves 450.
TEST(FunctionExp, LevelsUpSilentlyUpToTheCap) {
    struct Case {
        const char* name;
        std::string function;
        int32_t levelCap;
        int32_t amount;
        int32_t level;
        int32_t exp;
    };
    const std::vector<Case> cases = {
        {"oneLevel", "salvage", 10, 60, 2, 10},
        {"twoLevels", "salvage", 10, 150, 3, 0},
        {"expandConstructionCycle", "expand", 10, 30, 2, 10},
        {"capStopsLevels", "salvage", 2, 500, 2, 450},
        {"capOneKeepsAccumulating", "salvage", 1, 80, 1, 80},
        {"unknownFunctionIgnored", "fishing", 10, 80, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelter s;
        // Indexes 0 and 2 are salvage and expand in DefaultContent(). A function without a
        // definition, such as fishing, drops the experience and reads as level 1 with 0.
        s.data.functions[0].levelCap = c.levelCap;
        s.data.functions[2].levelCap = c.levelCap;
        s.Build();
        s.rt().AddFunctionExp(c.function, c.amount);
        EXPECT_EQ(s.rt().GetFunctionLevel(c.function), c.level);
        EXPECT_EQ(s.rt().GetFunctionExp(c.function), c.exp);
        EXPECT_TRUE(s.feedback.empty());
    }
}

// A known function missing from both maps reads as level 1 with 0 experience. The at() calls throw
// if AddFunctionExp has left either map without its entry.
TEST(FunctionExp, MissingEntriesAreCreated) {
    Shelter s;
    s.state.functionLevels.erase("plant");
    s.state.functionExp.erase("plant");
    s.Build();
    EXPECT_EQ(s.rt().GetFunctionLevel("plant"), 1);
    EXPECT_EQ(s.rt().GetFunctionExp("plant"), 0);
    s.rt().AddFunctionExp("plant", 5);
    EXPECT_EQ(s.state.functionLevels.at("plant"), 1);
    EXPECT_EQ(s.state.functionExp.at("plant"), 5);
}

// The first two base steps cost 50 each, and each level gained adds 25 to maximum HP. So 120
// points pay two steps, leave 20 and give a maximum of 150. Messages come one per level, in order.
TEST(BaseExp, LevelUpsRaiseMessagesAndHp) {
    struct Case {
        const char* name;
        int32_t hp;
        int32_t amount;
        int32_t level;
        int32_t exp;
        int32_t maxHp;
        // HP rises by twice the growth of the maximum, then stops at the new maximum: from 60, one
        // level gives 60 + 25 + 25 = 110, while from 95 the sum of 145 is cut to 125.
        int32_t expectedHp;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"twoLevels", 100, 120, 3, 20, 150, 150, {"基地升至 Lv.2", "基地升至 Lv.3"}},
        {"hpGrowthCountedTwice", 60, 50, 2, 0, 125, 110, {"基地升至 Lv.2"}},
        {"hpNearFull", 95, 50, 2, 0, 125, 125, {"基地升至 Lv.2"}},
        {"notEnough", 100, 49, 1, 49, 100, 100, {}},
        {"zeroIgnored", 100, 0, 1, 0, 100, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelter s;
        s.state.hp = c.hp;
        s.Build();
        s.rt().AddBaseExp(c.amount);
        EXPECT_EQ(s.state.baseLevel, c.level);
        EXPECT_EQ(s.state.baseExp, c.exp);
        EXPECT_EQ(s.state.maxHp, c.maxHp);
        EXPECT_EQ(s.state.hp, c.expectedHp);
        EXPECT_EQ(s.feedback, c.messages);
    }
}

// Levels outside the table use its nearest end: 0 reads like level 1 and 75 like level 50. One
// runtime serves all rows because the getters read baseLevel from the state at call time.
TEST(BaseExp, TableStepsAndTheCap) {
    Shelter s;
    s.Build();
    struct Case {
        int32_t level;
        int32_t need;
        const char* name;
    };
    for (const Case c : {Case{1, 50, "破旧木筏"}, Case{2, 50, "加固木筏"}, Case{3, 100, "双层平台"},
                         Case{49, 70000, "万界之门"}, Case{50, 1, "传说永恒"},
                         Case{75, 1, "传说永恒"}, Case{0, 50, "破旧木筏"}}) {
        s.state.baseLevel = c.level;
        EXPECT_EQ(s.rt().GetBaseExpToNextLevel(), c.need) << "level " << c.level;
        EXPECT_EQ(s.rt().GetBaseDisplayName(), c.name) << "level " << c.level;
    }

    Shelter capped;
    // At the cap no step is paid, although the table asks for just 1 point here, and all 500
    // points stay stored.
    capped.state.baseLevel = 50;
    capped.Build();
    capped.rt().AddBaseExp(500);
    EXPECT_EQ(capped.state.baseLevel, 50);
    EXPECT_EQ(capped.state.baseExp, 500);

    Shelter beyond;
    // With the cap raised past the table, each further level costs the last entry's 1 point: 5
    // points buy levels 51, 52 and 53 and leave 2.
    beyond.data.globalBalance.baseLevelCap = 53;
    beyond.state.baseLevel = 50;
    beyond.Build();
    beyond.rt().AddBaseExp(5);
    EXPECT_EQ(beyond.state.baseLevel, 53);
    EXPECT_EQ(beyond.state.baseExp, 2);
}

// Maximum HP is the default 100, plus 25 for the second base level, plus 30 from the unlocked
// achievement: 155. Build() updates the maximum but leaves HP at 100.
TEST(DerivedStats, MaximumHpFromLevelAndBonus) {
    Shelter s;
    data::AchievementDefinition tough;
    tough.id = "tough";
    tough.metric = "counter";
    tough.metricId = "never";
    // The target is far out of reach, so the bonus depends on the flag the test writes into the
    // state and not on progress.
    tough.targetValue = 1000000;
    tough.hpBonus = 30;
    s.data.achievements = {tough};
    s.state.achievements["tough"] = true;
    s.state.baseLevel = 2;
    s.state.hp = 100;
    s.Build();
    EXPECT_EQ(s.state.maxHp, 155);
    EXPECT_EQ(s.state.hp, 100);

    // A shrinking maximum only clamps when asked to.
    s.state.achievements["tough"] = false;
    s.state.hp = 150;
    s.rt().SyncDerivedStats(false);
    EXPECT_EQ(s.state.maxHp, 125);
    EXPECT_EQ(s.state.hp, 150);
    s.rt().SyncDerivedStats(true);
    EXPECT_EQ(s.state.hp, 125);

    // A growing maximum without clamping raises HP by the growth.
    s.state.achievements["tough"] = true;
    s.state.hp = 40;
    // The growth is measured against the maxHp left by the previous call: 155 - 125 = 30, so HP
    // goes from 40 to 70.
    s.rt().SyncDerivedStats(false);
    EXPECT_EQ(s.state.maxHp, 155);
    EXPECT_EQ(s.state.hp, 70);
}

// An entry set to false and a missing entry both read as not built. The count looks at the flags
// alone, so "removed" is included although it has no definition.
TEST(Buildings, Queries) {
    Shelter s;
    s.data.buildings.push_back(Building("statue", "雕像", ""));
    s.state.buildings["raft"] = true;
    s.state.buildings["statue"] = false;
    s.state.buildings["removed"] = true;
    s.Build();
    EXPECT_TRUE(s.rt().IsBuildingBuilt("raft"));
    EXPECT_FALSE(s.rt().IsBuildingBuilt("statue"));
    EXPECT_FALSE(s.rt().IsBuildingBuilt("never"));
    EXPECT_EQ(s.rt().GetBuiltBuildingCount(), 2);
    EXPECT_EQ(s.rt().GetBuildingName("raft"), "木筏");
    // The lookup by id falls back to the id itself, while the lookup by job gives an empty string
    // when no building belongs to the job.
    EXPECT_EQ(s.rt().GetBuildingName("removed"), "removed");
    EXPECT_EQ(s.rt().GetBuildingName(""), "");
    EXPECT_EQ(s.rt().GetBuildingNameByJob("build_raft"), "木筏");
    EXPECT_EQ(s.rt().GetBuildingNameByJob("salvage_wood"), "");
}

struct OutputCase {
    const char* name;
    int32_t baseLevel;
    int32_t functionLevel;
    float perLevel;
    std::vector<data::BuildingPassiveDefinition> passives;
    float outputBonus;
    float salvageBonus;
    std::string function;
    float expected;
};

class OutputMultiplier : public ::testing::TestWithParam<OutputCase> {};

// The factors multiply: 5 percent for each base level above 1, perLevel for each function level
// above 1, each matching passive and the bonuses. Base level 11 and function level 3 give 1.5 *
// 1.2 = 1.8; passives of 0.5 and 1.0 give 1.5 * 2.0 = 3.0, where adding them would give 2.5.
TEST_P(OutputMultiplier, ProductOfLevelBuildingAndBonusFactors) {
    const OutputCase& c = GetParam();
    Shelter s;
    s.data.functions[0].outputBonusPerLevel = c.perLevel;
    s.data.buildings.push_back(Building("mill", "磨坊", "", c.passives));
    data::AchievementDefinition a;
    a.id = "bonus";
    a.metric = "counter";
    a.metricId = "never";
    a.targetValue = 1000000;
    a.outputBonus = c.outputBonus;
    a.salvageBonus = c.salvageBonus;
    s.data.achievements = {a};
    // ResetState() replaces the whole state from the changed content, so flags and levels must be
    // set after it.
    s.ResetState();
    s.state.achievements["bonus"] = true;
    s.state.buildings["mill"] = true;
    s.state.baseLevel = c.baseLevel;
    s.state.functionLevels[c.function] = c.functionLevel;
    s.Build();
    EXPECT_FLOAT_EQ(s.rt().GetOutputMultiplier(c.function), c.expected);
}

// salvageBonus is a further factor for salvage alone: 1.2 * 1.5 = 1.8 there, but 1.2 for plant. An
// unknown function still gets the base level factor. The row names become test names, so they must
// be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, OutputMultiplier,
    ::testing::Values(OutputCase{"levelsOnly", 11, 3, 0.1f, {}, 0.0f, 0.0f, "salvage", 1.8f},
                      OutputCase{"plain", 1, 1, 0.1f, {}, 0.0f, 0.0f, "salvage", 1.0f},
                      OutputCase{"globalBuildingForAll",
                                 1,
                                 1,
                                 0.0f,
                                 {Passive("global_output_bonus", "", 0, 0.5f)},
                                 0.0f,
                                 0.0f,
                                 "plant",
                                 1.5f},
                      OutputCase{"globalBuildingForOther",
                                 1,
                                 1,
                                 0.0f,
                                 {Passive("global_output_bonus", "salvage", 0, 0.5f)},
                                 0.0f,
                                 0.0f,
                                 "plant",
                                 1.0f},
                      OutputCase{"buildingFactorsMultiply",
                                 1,
                                 1,
                                 0.0f,
                                 {Passive("global_output_bonus", "", 0, 0.5f),
                                  Passive("global_output_bonus", "plant", 0, 1.0f)},
                                 0.0f,
                                 0.0f,
                                 "plant",
                                 3.0f},
                      OutputCase{"achievementBonuses", 1, 1, 0.0f, {}, 0.2f, 0.5f, "salvage", 1.8f},
                      OutputCase{
                          "salvageBonusOnlyForSalvage", 1, 1, 0.0f, {}, 0.2f, 0.5f, "plant", 1.2f},
                      OutputCase{"unknownFunction", 3, 1, 0.0f, {}, 0.0f, 0.0f, "fishing", 1.1f}),
    [](const auto& info) { return std::string(info.param.name); });

// Ties round to the even number: 15 raised by 10 percent is 16.5 and becomes 16. A negative bonus
// counts as 0, and a total below zero, such as -30 + 5, ends as 0.
TEST(Defense, TotalWithBuildingsAndBonus) {
    struct Case {
        const char* name;
        int32_t defenseValue;
        int32_t buildingDefense;
        float defenseBonus;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"halfRoundsToEven", 15, 0, 0.1f, 16},
        {"buildingAdds", 15, 5, 0.0f, 20},
        {"negativeBonusIgnored", 10, 0, -0.5f, 10},
        {"neverNegative", -30, 5, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shelter s;
        // Defence reads the passive's amount, whereas the capacity and output passives carry their
        // bonus in value.
        s.data.buildings.push_back(
            Building("wall", "围墙", "", {Passive("defense_bonus", "", c.buildingDefense, 0)}));
        data::PrivilegeDefinition p;
        p.id = "guard";
        p.defenseBonus = c.defenseBonus;
        s.data.privileges = {p};
        s.ResetState();
        s.state.buildings["wall"] = true;
        s.state.privileges["guard"] = true;
        s.state.defenseValue = c.defenseValue;
        s.Build();
        EXPECT_EQ(s.rt().GetTotalDefense(), c.expected);
        EXPECT_EQ(s.rt().GetTotalDefenseValue(), c.expected);
    }
}

TEST(StatusSummary, DayLineAndExplorationLine) {
    Shelter s;
    s.state.survivalDays = 7;
    s.state.population = 2;
    s.state.dayTimer = 30.0f;  // half of a 60 s day
    s.state.defenseValue = 12;
    s.state.pirateNextDay = 20;
    s.state.activeJobs["salvage"] = {"salvage", "salvage_wood", 0.0f, false};
    s.Build();
    const std::string line = s.rt().GetStatusSummary();
    // The pirate strength comes from the runtime itself, so this checks the layout of the line and
    // not the strength formula. The wait is 20 - 7 = 13 days.
    const std::string expected = "第7天  白天  人口 2  工作 1  海盗 13天后  防御 12/" +
                                 std::to_string(s.rt().GetNextPirateStrength());
    EXPECT_EQ(line, expected);

    // A due day that has already passed shows as 0 days instead of 3 - 7 = -4.
    s.state.pirateNextDay = 3;
    EXPECT_THAT(s.rt().GetStatusSummary(), ::testing::HasSubstr("  海盗 0天后  "));

    // An active exploration replaces the whole day line.
    s.state.exploration.active = true;
    s.state.exploration.dungeonName = "沉船";
    s.state.exploration.currentFloor = 2;
    s.state.exploration.maxFloors = 5;
    EXPECT_EQ(s.rt().GetStatusSummary(), "沉船 第2/5层");
}

}  // namespace
}  // namespace kelpmoor::testing

// Capacity, gains, costs and the standard resource texts.
#include "RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace kelpmoor::testing {
namespace {

using ::testing::ElementsAre;

// One row for the capacity of wood. The passives belong to a single building that counts only when
// built is true.
struct CapacityCase {
    const char* name;
    int32_t baseCapacity;
    int32_t perLevel;
    int32_t baseLevel;
    std::vector<data::BuildingPassiveDefinition> passives;
    bool built;
    int32_t expected;
};

class Capacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(Capacity, MultiplierTimesLevelledBaseRoundedHalfToEven) {
    const CapacityCase& c = GetParam();
    Shelter s;
    // Index 2 is wood in DefaultContent(). The replacement must keep that id, since the check asks
    // for wood.
    s.data.resources[2] = Resource("wood", "木材", c.baseCapacity, c.perLevel);
    s.data.buildings.push_back(Building("silo", "仓库", "", c.passives));
    s.ResetState();
    s.state.baseLevel = c.baseLevel;
    if (c.built) {
        s.state.buildings["silo"] = true;
    }
    s.Build();
    EXPECT_EQ(s.rt().GetResourceCapacity("wood"), c.expected);
}

// Matching passives add up before they multiply: 1 + 0.5 + 0.25 gives 175, where 1.5 * 1.25 would
// give 187.5. An empty resource id matches wood too, another resource's id does not, and the
// result never drops below 1, even when the multiplier is 1 - 3 = -2.
INSTANTIATE_TEST_SUITE_P(
    Rules, Capacity,
    ::testing::Values(
        CapacityCase{"levelOnly", 100, 20, 3, {}, false, 140},
        CapacityCase{
            "quarterForAll", 100, 20, 3, {Passive("capacity_bonus", "", 0, 0.25f)}, true, 175},
        CapacityCase{
            "halfTiesToEven", 20, 0, 1, {Passive("capacity_bonus", "", 0, 0.125f)}, true, 22},
        CapacityCase{
            "namedResource", 100, 0, 1, {Passive("capacity_bonus", "wood", 0, 0.5f)}, true, 150},
        CapacityCase{
            "otherResource", 100, 0, 1, {Passive("capacity_bonus", "food", 0, 0.5f)}, true, 100},
        CapacityCase{"notBuilt", 100, 0, 1, {Passive("capacity_bonus", "", 0, 0.5f)}, false, 100},
        CapacityCase{
            "passivesAdd",
            100,
            0,
            1,
            {Passive("capacity_bonus", "", 0, 0.5f), Passive("capacity_bonus", "wood", 0, 0.25f)},
            true,
            175},
        CapacityCase{
            "otherTypeIgnored", 100, 0, 1, {Passive("daily_resource", "wood", 9, 9.0f)}, true, 100},
        CapacityCase{"atLeastOne", 0, 0, 1, {}, false, 1},
        CapacityCase{"negativeMultiplierAtLeastOne",
                     100,
                     0,
                     1,
                     {Passive("capacity_bonus", "", 0, -3.0f)},
                     true,
                     1}),
    [](const auto& info) { return std::string(info.param.name); });

// A resource without a definition gets the largest int32_t as its capacity, so callers can compare
// against it without a special case.
TEST(Capacity, UnknownResourceHasNoCap) {
    Shelter s;
    s.Build();
    EXPECT_EQ(s.rt().GetResourceCapacity("pearls"), std::numeric_limits<int32_t>::max());
}

// expectedReturn is the part that was really added, which can be less than amount.
struct GainCase {
    const char* name;
    std::string resource;
    int32_t held;  // -1: no entry
    int32_t amount;
    int32_t expectedReturn;
    int32_t expectedStored;
    int32_t expectedFoodCapHits;
};

class AddResource : public ::testing::TestWithParam<GainCase> {};

// The return value, the collected total and the gain notice must all report the same number, the
// part that fitted. A gain of nothing sends no notice.
TEST_P(AddResource, ClampsCountsAndNotifies) {
    const GainCase& c = GetParam();
    Shelter s;
    // Erasing first makes the -1 rows start without an entry even if the new game state has one.
    s.state.resources.erase(c.resource);
    if (c.held >= 0) {
        s.state.resources[c.resource] = c.held;
    }
    s.Build();
    const int32_t collectedBefore = s.rt().TotalCollectedResources();
    EXPECT_EQ(s.rt().AddResource(c.resource, c.amount, "workerHead"), c.expectedReturn);
    EXPECT_EQ(s.rt().GetResourceValue(c.resource), c.expectedStored);
    EXPECT_EQ(s.rt().GetCounter("food_cap_hits"), c.expectedFoodCapHits);
    EXPECT_EQ(s.rt().TotalCollectedResources() - collectedBefore, c.expectedReturn);
    if (c.expectedReturn > 0) {
        ASSERT_EQ(s.gains.size(), 1u);
        EXPECT_EQ(s.gains[0].ResourceId(), c.resource);
        EXPECT_EQ(s.gains[0].Amount(), c.expectedReturn);
        EXPECT_EQ(s.gains[0].SourceAnchorId(), "workerHead");
    } else {
        EXPECT_TRUE(s.gains.empty());
    }
}

// Capacity is 100 here. The food counter goes up when a gain ends at the cap, even if nothing was
// added: 97 + 3 and 100 + 3 count, 96 + 3 does not. Holdings above the cap are cut down to it by a
// gain of 1. Without a cap, the int32_t limit still holds: 2147483000 has room for 647 more.
INSTANTIATE_TEST_SUITE_P(
    Rules, AddResource,
    ::testing::Values(GainCase{"partlyFits", "wood", 95, 10, 5, 100, 0},
                      GainCase{"fitsWhole", "wood", 10, 10, 10, 20, 0},
                      GainCase{"foodAlreadyFull", "food", 100, 3, 0, 100, 1},
                      GainCase{"foodReachesCap", "food", 97, 3, 3, 100, 1},
                      GainCase{"foodBelowCap", "food", 96, 3, 3, 99, 0},
                      GainCase{"aboveCapIsCutDown", "wood", 120, 1, 0, 100, 0},
                      GainCase{"zeroAmountIgnored", "wood", 50, 0, 0, 50, 0},
                      GainCase{"negativeAmountIgnored", "wood", 50, -5, 0, 50, 0},
                      GainCase{"absentEntryCreated", "wood", -1, 7, 7, 7, 0},
                      GainCase{"unknownResourceUncapped", "pearls", 1000, 5000, 5000, 6000, 0},
                      GainCase{"uncappedDoesNotWrap", "pearls", 2147483000, 5000, 647, 2147483647,
                               0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AddResource, GrantResourceIsTheSameAndEmptyAnchorMeansNoSource) {
    Shelter s;
    s.Build();
    EXPECT_EQ(s.rt().GrantResource("wood", 4, ""), 4);
    ASSERT_EQ(s.gains.size(), 1u);
    EXPECT_EQ(s.gains[0].SourceAnchorId(), "");
}

// An entry with an empty id or an amount of 0 or less asks for nothing, so a cost made up of such
// entries is affordable. A resource with no entry counts as 0 held.
TEST(Costs, AffordabilityAndDeduction) {
    Shelter s;
    s.state.resources["wood"] = 10;
    s.state.resources["rope"] = 2;
    s.state.resources.erase("water");
    s.Build();
    struct Case {
        const char* name;
        std::vector<ResourceAmount> cost;
        bool affordable;
    };
    const std::vector<Case> cases = {
        {"empty", {}, true},
        {"exact", {{"wood", 10}, {"rope", 2}}, true},
        {"short", {{"wood", 11}}, false},
        {"absentEntry", {{"water", 1}}, false},
        {"invalidEntriesSkipped", {{"", 50}, {"wood", 0}, {"rope", -4}, {"water", 0}}, true},
        {"unknownResource", {{"pearls", 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.rt().HasEnoughResources(c.cost), c.affordable);
        EXPECT_EQ(s.rt().CanAffordResourceCost(c.cost), c.affordable);
    }
    s.rt().ConsumeResources({{"wood", 4}, {"rope", 0}, {"", 3}});
    EXPECT_EQ(s.rt().GetResourceValue("wood"), 6);
    EXPECT_EQ(s.rt().GetResourceValue("rope"), 2);
    // Deduction does not check affordability: taking 9 from 6 stops at 0, and water, which had no
    // entry, gets one with 0.
    s.rt().SpendResourceCost({{"wood", 9}, {"water", 3}});
    EXPECT_EQ(s.rt().GetResourceValue("wood"), 0);
    ASSERT_EQ(s.state.resources.count("water"), 1u);
    EXPECT_EQ(s.state.resources.at("water"), 0);
}

// Lists skip entries with an empty id or a zero amount and show the id when a resource has no
// definition. With nothing left to show, the plain list is empty while the cost text says so in
// words.
TEST(ResourceTexts, StandardFormats) {
    Shelter s;
    s.state.resources["wood"] = 3;
    s.state.resources["rope"] = 12;
    s.Build();
    const std::vector<ResourceAmount> cost = {{"wood", 5}, {"", 2}, {"rope", 4}, {"pearls", 1}};
    EXPECT_EQ(s.rt().FormatResourceList(cost), "木材x5 绳索x4 pearlsx1");
    EXPECT_EQ(s.rt().BuildResourceCostText(cost), "木材x5 绳索x4 pearlsx1");
    // The element type is spelled out because the function also takes offline reward entries, and
    // bare braces would not tell the two overloads apart.
    EXPECT_EQ(s.rt().FormatResourceList(std::vector<ResourceAmount>{}), "");
    EXPECT_EQ(s.rt().BuildResourceCostText({}), "无消耗");
    EXPECT_EQ(s.rt().BuildResourceCostText({{"wood", 0}}), "无消耗");
    // Progress shows no more than what is required: 12 rope held against 4 reads 4/4. A zero
    // amount stays in the text as 0/0, unlike in the lists.
    EXPECT_EQ(s.rt().FormatResourceProgress({{"wood", 5}, {"rope", 4}}), "木材 3/5  绳索 4/4");
    EXPECT_EQ(s.rt().FormatResourceProgress({{"wood", 0}}), "木材 0/0");
    EXPECT_EQ(s.rt().FormatResourceProgress({}), "无需提交资源");
    EXPECT_EQ(s.rt().FormatResourceList(
                  std::vector<runtime::state::OfflineRewardEntryState>{{"food", 2}, {"water", 0}}),
              "食物x2");
    EXPECT_EQ(s.rt().GetResourceName("food"), "食物");
    EXPECT_EQ(s.rt().GetResourceName("pearls"), "pearls");
}

// The result tells whether anything was raised, so a second call returns false. Unlike a normal
// gain, filling leaves a holding above capacity as it is.
TEST(FillAll, FillsEveryResourceWithoutEventsOrCounters) {
    Shelter s;
    s.state.resources["wood"] = 30;
    s.state.resources["food"] = 150;  // above its capacity: left alone
    s.Build();
    const auto countersBefore = s.state.counters;
    EXPECT_TRUE(s.rt().FillAllResourcesToCapacity());
    EXPECT_EQ(s.rt().GetResourceValue("wood"), 100);
    EXPECT_EQ(s.rt().GetResourceValue("water"), 100);
    EXPECT_EQ(s.rt().GetResourceValue("food"), 150);
    EXPECT_TRUE(s.gains.empty());
    EXPECT_EQ(s.state.counters, countersBefore);
    EXPECT_FALSE(s.rt().FillAllResourcesToCapacity());
}

// An unknown job is refused before anything is filled, and full stores are refused before a start
// is tried. Otherwise the fill comes first and the start follows, so the fill message is there
// even when the start fails.
TEST(FillAll, ForJobAnswers) {
    {
        Shelter s;
        s.Build();
        // The old text must be overwritten by the answer.
        std::string feedback = "stale";
        EXPECT_FALSE(s.rt().TryFillAllResourcesForJob("nope", feedback));
        EXPECT_EQ(feedback, "工作不存在。");
        EXPECT_THAT(s.feedback, ElementsAre("工作不存在。"));
        EXPECT_EQ(s.rt().GetResourceValue("wood"), 0);
    }
    {
        Shelter s;
        s.Build();
        s.rt().FillAllResourcesToCapacity();
        std::string feedback;
        EXPECT_FALSE(s.rt().TryFillAllResourcesForJob("plant_food", feedback));
        EXPECT_EQ(feedback, "资源已全部满额");
        EXPECT_THAT(s.feedback, ElementsAre("资源已全部满额"));
    }
    {
        // Filling makes the food output full, so the start is refused with its own message.
        Shelter s;
        s.Build();
        std::string feedback;
        EXPECT_FALSE(s.rt().TryFillAllResourcesForJob("plant_food", feedback));
        EXPECT_EQ(feedback, "种植蔬菜 产出资源已满，请先消耗或扩容");
        EXPECT_THAT(s.feedback, ElementsAre("资源已补满", feedback));
    }
    {
        Shelter s;
        s.Build();
        std::string feedback;
        // Wood starts at 0 in this content, so the 10 wood for the raft can come only from the
        // fill. The job has no output that a full store could block.
        EXPECT_TRUE(s.rt().TryFillAllResourcesForJob("build_raft", feedback));
        EXPECT_EQ(feedback, "开始建造 木筏");
        EXPECT_THAT(s.feedback, ElementsAre("资源已补满", "开始建造 木筏"));
        // Running jobs are keyed by the function they belong to, not by job id.
        EXPECT_EQ(s.state.activeJobs.at("expand").jobId, "build_raft");
    }
}

// The limit itself is not below: with a capacity of 100, 29 held gives the tip and 30 does not.
TEST(TipThreshold, BelowThirtyPercent) {
    struct Case {
        int32_t held;
        bool below;
    };
    for (const Case c : {Case{0, true}, Case{29, true}, Case{30, false}, Case{100, false}}) {
        Shelter s;
        s.state.resources["food"] = c.held;
        s.Build();
        EXPECT_EQ(s.rt().IsResourceBelowTipThreshold("food"), c.below) << c.held;
    }
}

}  // namespace
}  // namespace kelpmoor::testing

/*
 * Builds small game contents and wires a gameplay runtime to them, so that tests can drive it and
 * read back what it reports. Free functions fill single definitions, the content functions
 * assemble them, and Shelter makes a new game state from the result. Build() hands the content,
 * state, clock and random source to the runtime and subscribes recorders that append what its
 * signals deliver to vectors. The runtime works on the same state object as the test, so state
 * changes made after Build() also take effect.
 */
#pragma once

// A small shelter to test the runtime on, with a fixed clock and a scripted random source. Two
// contents: DefaultContent() (a handful of resources, the named functions, one job per rule) and
// FeatureContent() (the ten basic resources with room to spare and the salvage, expand and
// explore functions, for the feature rules, whose tests add the events, dungeons, quests and
// achievements they need). Tests change `data` or `state` before calling Build().

#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/config/NewGame.h"
#include "kelpmoor/runtime/state/GameState.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "platform/Clock.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kelpmoor::testing {

using data::AchievementDefinition;
using data::BuildingDefinition;
using data::BuildingPassiveDefinition;
using data::EventOptionDefinition;
using data::ExplorationDungeonDefinition;
using data::ExplorationEventDefinition;
using data::ExplorationRoomDefinition;
using data::FunctionDefinition;
using data::JobDefinition;
using data::PrivilegeDefinition;
using data::QuestDefinition;
using data::RandomEventDefinition;
using data::ResourceAmount;
using data::ResourceDefinition;
using data::SceneDefinition;
using runtime::services::ConfigData;
using runtime::services::ConfigRepository;
using runtime::services::CreateNewGameState;
using runtime::state::ActiveEventState;
using runtime::state::GameState;
using runtime::state::JobRuntimeState;
using runtime::state::OfflineRewardEntryState;
using runtime::systems::GameplayRuntime;
using runtime::systems::ResourceGainNotice;
using Entries = std::vector<OfflineRewardEntryState>;

// With the defaults, capacity is 100 at base level 1 and 20 more for each level above it, and a
// new game starts with none held.
inline ResourceDefinition Resource(std::string id, std::string name, int32_t baseCapacity = 100,
                                   int32_t capacityPerLevel = 20, int32_t initialAmount = 0) {
    ResourceDefinition r;
    r.id = std::move(id);
    r.name = std::move(name);
    r.initialAmount = initialAmount;
    r.baseCapacity = baseCapacity;
    r.capacityPerLevel = capacityPerLevel;
    return r;
}

// Both per-level values default to 0, so a function adds no level bonus until a test sets one.
inline FunctionDefinition Function(std::string id, std::string name, int32_t levelCap = 10,
                                   float outputBonusPerLevel = 0.0f,
                                   float intervalReductionPerLevel = 0.0f) {
    FunctionDefinition f;
    f.id = std::move(id);
    f.name = std::move(name);
    f.levelCap = levelCap;
    f.outputBonusPerLevel = outputBonusPerLevel;
    f.intervalReductionPerLevel = intervalReductionPerLevel;
    return f;
}

inline JobDefinition Job(std::string id, std::string functionId, std::string name,
                         float intervalSeconds, std::vector<ResourceAmount> output = {},
                         std::vector<ResourceAmount> input = {}) {
    JobDefinition j;
    j.id = std::move(id);
    j.functionId = std::move(functionId);
    j.name = std::move(name);
    j.intervalSeconds = intervalSeconds;
    j.output = std::move(output);
    j.input = std::move(input);
    return j;
}

// Which number counts depends on the type: the tests give defence as whole points in amount, and
// capacity and output bonuses as fractions in value. For those two bonuses, an empty resourceId
// applies to everything.
inline BuildingPassiveDefinition Passive(std::string type, std::string resourceId, int32_t amount,
                                         float value) {
    BuildingPassiveDefinition p;
    p.type = std::move(type);
    p.resourceId = std::move(resourceId);
    p.amount = amount;
    p.value = value;
    return p;
}

// jobId links the building to the job that constructs it. With an empty one no job leads to it,
// and tests mark it built in the state.
inline BuildingDefinition Building(std::string id, std::string name, std::string jobId,
                                   std::vector<BuildingPassiveDefinition> passives = {}) {
    BuildingDefinition b;
    b.id = std::move(id);
    b.name = std::move(name);
    b.jobId = std::move(jobId);
    b.passives = std::move(passives);
    return b;
}

inline ConfigData DefaultContent() {
    ConfigData d;
    // Tests replace wood as resources[2] and change salvage and expand as functions[0] and
    // functions[2], so new entries belong at the end of these lists.
    d.resources = {Resource("food", "食物"), Resource("water", "淡水"), Resource("wood", "木材"),
                   Resource("rope", "绳索")};
    d.functions = {Function("salvage", "打捞"), Function("plant", "种植"),
                   Function("expand", "扩建"), Function("medical", "医疗"),
                   Function("explore", "探索")};
    d.jobs = {
        Job("salvage_wood", "salvage", "打捞木材", 3.0f, {{"wood", 5}}),
        Job("plant_food", "plant", "种植蔬菜", 4.0f, {{"food", 4}}, {{"water", 1}}),
        Job("build_raft", "expand", "建造木筏", 4.0f, {}, {{"wood", 10}}),
        Job("bandage", "medical", "包扎", 3.0f),
        Job("scout", "explore", "侦察", 3.0f, {{"rope", 2}}),
    };
    // Indexes 2 and 3 are build_raft and bandage. A job inserted before them would move these
    // settings to the wrong jobs.
    d.jobs[2].isConstruction = true;
    d.jobs[3].heal = 5;
    d.buildings = {Building("raft", "木筏", "build_raft")};
    d.globalBalance.defaultHp = 100;
    d.globalBalance.baseLevelCap = 50;
    d.globalBalance.dayDurationSeconds = 60.0f;
    d.globalBalance.safeDays = 3;
    d.globalBalance.lowHpRetreatThreshold = 0.25f;
    return d;
}

inline EventOptionDefinition Option(std::string label, std::vector<ResourceAmount> rewards = {},
                                    std::vector<ResourceAmount> penalties = {},
                                    int32_t hpDelta = 0) {
    EventOptionDefinition o;
    o.label = std::move(label);
    o.rewards = std::move(rewards);
    o.penalties = std::move(penalties);
    o.hpDelta = hpDelta;
    return o;
}

inline RandomEventDefinition Event(std::string id, std::string title,
                                   std::vector<EventOptionDefinition> options) {
    RandomEventDefinition e;
    e.id = std::move(id);
    e.title = std::move(title);
    e.description = "描述";
    e.options = std::move(options);
    return e;
}

inline ExplorationDungeonDefinition Dungeon(std::string id, std::string name, int32_t maxFloors,
                                            int32_t exitStartFloor = 0, int32_t rewardTier = 1) {
    ExplorationDungeonDefinition d;
    d.id = std::move(id);
    d.name = std::move(name);
    d.unlockLevel = 1;
    d.maxFloors = maxFloors;
    d.exitStartFloor = exitStartFloor;
    d.rewardTier = rewardTier;
    // The 50 food and 50 water that FeatureContent() starts with cover this cost 25 times, until
    // the food is gone.
    d.floorCost = {{"food", 2}, {"water", 1}};
    return d;
}

inline ExplorationRoomDefinition Room(std::string id, std::string dungeonId, std::string type,
                                      std::vector<ResourceAmount> output = {}, int32_t danger = 0,
                                      int32_t heal = 0) {
    ExplorationRoomDefinition r;
    r.id = std::move(id);
    r.dungeonId = std::move(dungeonId);
    r.roomType = std::move(type);
    // The texts read r.id because the id parameter has already been moved from.
    r.name = "房间 " + r.id;
    r.icon = "icon_" + r.id;
    r.description = "说明 " + r.id;
    r.output = std::move(output);
    r.danger = danger;
    r.heal = heal;
    return r;
}

inline AchievementDefinition Achievement(std::string id, std::string name, std::string metric,
                                         std::string metricId, int32_t target) {
    AchievementDefinition a;
    a.id = std::move(id);
    a.name = std::move(name);
    a.metric = std::move(metric);
    a.metricId = std::move(metricId);
    a.targetValue = target;
    return a;
}

inline QuestDefinition Quest(std::string id, std::string name, std::string type, std::string metric,
                             std::string metricId, int32_t target, int32_t exp,
                             std::vector<ResourceAmount> cost = {}) {
    QuestDefinition q;
    q.id = std::move(id);
    q.name = std::move(name);
    // This too must use the stored id, not the moved-from parameter.
    q.description = "说明 " + q.id;
    q.type = std::move(type);
    q.metric = std::move(metric);
    q.metricId = std::move(metricId);
    q.targetValue = target;
    q.baseExpReward = exp;
    q.cost = std::move(cost);
    return q;
}

inline ConfigData FeatureContent() {
    ConfigData d;
    // Room to spare: capacity 1000 at every level.
    const auto res = [](std::string id, std::string name, int32_t initial = 0) {
        return Resource(std::move(id), std::move(name), 1000, 0, initial);
    };
    d.resources = {res("wood", "木材", 50), res("plastic", "塑料", 50), res("metal", "金属", 50),
                   res("food", "食物", 50), res("water", "淡水", 50),   res("rope", "绳索"),
                   res("cloth", "布料"),    res("parts", "零件"),       res("medicine", "药品"),
                   res("tools", "工具")};
    d.functions = {Function("salvage", "打捞"), Function("expand", "扩建"),
                   Function("explore", "探索")};
    d.globalBalance.defaultHp = 100;
    d.globalBalance.baseLevelCap = 50;
    d.globalBalance.dayDurationSeconds = 60.0f;
    // DefaultContent() has 3 safe days and a retreat threshold of 0.25 instead. A feature test
    // about either rule has to set its own value before Build().
    d.globalBalance.safeDays = 1000;
    d.globalBalance.lowHpRetreatThreshold = 0.0f;
    return d;
}

// Unit value that makes NextInt(min, max) return `value`.
inline double IntDraw(int32_t value, int32_t min, int32_t max) {
    // The added 0.5 aims at the middle of the value's slot, so floating point rounding cannot push
    // the draw into a neighbour. For 3 in the range 1 to 5 the result is 2.5 / 4 = 0.625, and
    // 0.625 * 4 = 2.5 falls in the third slot. max is exclusive and must be greater than min.
    return (static_cast<double>(value - min) + 0.5) / static_cast<double>(max - min);
}

// Everything one test needs. The clock starts at a fixed instant; nothing is random unless a
// test queues unit values.
struct Shelter {
    ConfigData data;
    GameState state;
    platform::ManualClock clock{1767225600};
    platform::ScriptedRandom random;
    // Members are destroyed in reverse order, so the runtime goes before the repository, random
    // source, clock and state it was given. Keep it declared after them.
    std::unique_ptr<ConfigRepository> config;
    std::unique_ptr<GameplayRuntime> runtime;
    std::vector<std::string> feedback;
    std::vector<ResourceGainNotice> gains;
    std::vector<std::string> builtEvents;
    std::vector<Entries> explorationPayouts;
    std::vector<std::string> unlocked;

    explicit Shelter(ConfigData content = DefaultContent()) : data(std::move(content)) {
        // data is already filled at this point, which ResetState() needs.
        ResetState();
    }

    // A new game for the current content, resources at their initial amounts (after a test
    // changed `data`).
    void ResetState() { state = CreateNewGameState(data); }

    GameplayRuntime& Build() {
        // On a repeated call the old runtime has to go before the repository it was given is
        // replaced. The state and the recorded lists are kept, so a rebuild continues the same
        // game and earlier messages stay in feedback.
        runtime.reset();
        config = std::make_unique<ConfigRepository>(data);
        runtime = std::make_unique<GameplayRuntime>(*config, state, clock, random);
        // Subscribing comes after construction, so a message sent by the runtime's constructor
        // would not be recorded. The callbacks hold this, so a Shelter must stay where it is once
        // built.
        subscriptions.clear();
        subscriptions.push_back(runtime->FeedbackIssued.Subscribe(
            [this](const std::string& message) { feedback.push_back(message); }));
        gainSubscription = runtime->ResourceGained.Subscribe(
            [this](const ResourceGainNotice& notice) { gains.push_back(notice); });
        // The marker also goes into feedback, which lets a test check where the completion falls
        // among the messages.
        subscriptions.push_back(runtime->BuildingCompleted.Subscribe([this](const std::string& id) {
            builtEvents.push_back(id);
            feedback.push_back("<BuildingCompleted " + id + ">");
        }));
        payoutSubscription = runtime->ExplorationRewardsGranted.Subscribe(
            [this](const Entries& entries) { explorationPayouts.push_back(entries); });
        achievementSubscription = runtime->AchievementUnlocked.Subscribe(
            [this](const AchievementDefinition& a) { unlocked.push_back(a.id); });
        return *runtime;
    }

    // Valid only after Build(), because the pointer is null until then.
    GameplayRuntime& rt() { return *runtime; }

    // Hands over the messages so far and leaves the list empty, so the next check sees just what
    // came later.
    std::vector<std::string> TakeFeedback() {
        std::vector<std::string> out;
        out.swap(feedback);
        return out;
    }

    // Makes the output buff run with the given shared ad count (multiplier 2 + 0.1 * count).
    void RunOutputBuff(int32_t adCount) {
        // The deadline lies 1000 seconds ahead of the test clock. Both ad counts get the same
        // value because they stand for one shared count: 5 gives a multiplier of 2.5.
        state.outputBuffUntilUnixSeconds = clock.UnixSeconds() + 1000;
        state.outputBuffAdCount = adCount;
        state.expBuffAdCount = adCount;
    }
    void RunExpBuff(int32_t adCount) {
        // Only the experience deadline is set, so an output buff that is already running keeps its
        // own deadline but takes over the new count.
        state.expBuffUntilUnixSeconds = clock.UnixSeconds() + 1000;
        state.outputBuffAdCount = adCount;
        state.expBuffAdCount = adCount;
    }

    // Every scripted draw was consumed, and no draw fell through to the seeded fallback.
    void ExpectDraws(size_t total) const {
        EXPECT_EQ(random.Pending(), 0u) << "scripted draws left over";
        // With three draws queued, a rule that draws twice fails the check above, and one that
        // draws four times fails this one.
        EXPECT_EQ(random.DrawCount(), total) << "draws made";
    }

    // Reads the state directly, so it works before Build() as well. Using find() instead of the
    // index operator keeps a missing entry missing.
    int32_t Held(const std::string& id) const {
        const auto it = state.resources.find(id);
        return it == state.resources.end() ? 0 : it->second;
    }

  private:
    // Declared last and so destroyed first, while the runtime and the lists the callbacks write to
    // still exist. Signals with other argument types have their own subscription types and cannot
    // share this vector.
    std::vector<runtime::systems::Signal<const std::string&>::Subscription> subscriptions;
    runtime::systems::Signal<const ResourceGainNotice&>::Subscription gainSubscription;
    runtime::systems::Signal<const Entries&>::Subscription payoutSubscription;
    runtime::systems::Signal<const AchievementDefinition&>::Subscription achievementSubscription;
};

// The shelter over FeatureContent().
struct FeatureShelter : Shelter {
    // The base constructor already creates the new game, so wood, plastic, metal, food and water
    // start at 50 without a further reset.
    FeatureShelter() : Shelter(FeatureContent()) {}
};

}  // namespace kelpmoor::testing

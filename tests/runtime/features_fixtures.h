/*
 * Small builder functions fill one definition struct each, and FeatureShelter turns the collected
 * content into a running GameplayRuntime. Its constructor derives `state` from `data`. Build()
 * then creates the repository and the runtime from the fixture's own members and subscribes to
 * three of the runtime's signals. What those signals raise piles up in `feedback`,
 * `explorationPayouts` and `unlocked`, where tests read it. Content has to be in `data` before
 * Build(), and new starting amounts also need a ResetState() call before it.
 */
#pragma once

// A small shelter for the feature rules: the ten basic resources with room to spare, the
// salvage, expand and explore functions, a fixed clock and a scripted random source. Tests add
// the events, dungeons, quests and achievements they need to `data` (and change `state`)
// before calling Build().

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

namespace kelpmoor::features_test {

using data::AchievementDefinition;
using data::EventOptionDefinition;
using data::ExplorationDungeonDefinition;
using data::ExplorationEventDefinition;
using data::ExplorationRoomDefinition;
using data::PrivilegeDefinition;
using data::QuestDefinition;
using data::RandomEventDefinition;
using data::ResourceAmount;
using runtime::services::ConfigData;
using runtime::services::ConfigRepository;
using runtime::services::CreateNewGameState;
using runtime::state::ActiveEventState;
using runtime::state::GameState;
using runtime::state::OfflineRewardEntryState;
using runtime::systems::GameplayRuntime;
using Entries = std::vector<OfflineRewardEntryState>;

inline data::ResourceDefinition Res(std::string id, std::string name, int32_t initial = 0) {
    data::ResourceDefinition r;
    r.id = std::move(id);
    r.name = std::move(name);
    r.initialAmount = initial;
    // A capacity of 1000 against a start of 50 leaves room for 950 more, so rewards of ordinary
    // size are not cut off. With capacityPerLevel at 0 the figure has no share that depends on a
    // level.
    r.baseCapacity = 1000;
    r.capacityPerLevel = 0;
    return r;
}

inline data::FunctionDefinition Fn(std::string id, std::string name) {
    data::FunctionDefinition f;
    f.id = std::move(id);
    f.name = std::move(name);
    f.levelCap = 10;
    return f;
}

// With the defaults an option changes nothing when chosen, so a test spells out just the effect it
// is about.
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
    // Paid out of the 50 food and 50 water of FeatureContent(), this cost can be met 25 times
    // before food runs out; water would last for 50.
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
    // The texts are built from r.id because the parameter `id` has already been moved from. Room
    // "a" gets the icon "icon_a", so a test can tell from the text which room it is looking at.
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
    // As in Room(), this reads q.id and not the moved-from parameter, so it must stay below the
    // assignment of q.id.
    q.description = "说明 " + q.id;
    q.type = std::move(type);
    q.metric = std::move(metric);
    q.metricId = std::move(metricId);
    q.targetValue = target;
    q.baseExpReward = exp;
    q.cost = std::move(cost);
    return q;
}

// Wood, plastic, metal, food and water start at 50; the other five start at 0, so any amount of
// those must have come from the rule under test.
inline ConfigData FeatureContent() {
    ConfigData d;
    d.resources = {Res("wood", "木材", 50), Res("plastic", "塑料", 50), Res("metal", "金属", 50),
                   Res("food", "食物", 50), Res("water", "淡水", 50),   Res("rope", "绳索"),
                   Res("cloth", "布料"),    Res("parts", "零件"),       Res("medicine", "药品"),
                   Res("tools", "工具")};
    d.functions = {Fn("salvage", "打捞"), Fn("expand", "扩建"), Fn("explore", "探索")};
    d.globalBalance.defaultHp = 100;
    d.globalBalance.baseLevelCap = 50;
    // Short days and a long run of safe days: 1000 days of 60 seconds are 60000 seconds of play.
    d.globalBalance.dayDurationSeconds = 60.0f;
    d.globalBalance.safeDays = 1000;
    d.globalBalance.lowHpRetreatThreshold = 0.0f;
    return d;
}

// Unit value that makes NextInt(min, max) return `value`.
inline double IntDraw(int32_t value, int32_t min, int32_t max) {
    // The half aims at the middle of the value's slot, so rounding cannot tip the draw into a
    // neighbour. IntDraw(3, 0, 10) is 0.35, and 0.35 * 10 = 3.5 lands on 3. `max` is exclusive:
    // `value` must lie in [min, max), and `max` must be greater than `min`.
    return (static_cast<double>(value - min) + 0.5) / static_cast<double>(max - min);
}

struct FeatureShelter {
    ConfigData data = FeatureContent();
    GameState state;
    platform::ManualClock clock{1767225600};
    platform::ScriptedRandom random;
    std::unique_ptr<ConfigRepository> config;
    // Declared after config, state, clock and random, so the runtime is destroyed before the
    // objects it was built with.
    std::unique_ptr<GameplayRuntime> runtime;
    std::vector<std::string> feedback;
    std::vector<Entries> explorationPayouts;
    std::vector<std::string> unlocked;

    FeatureShelter() { ResetState(); }

    // A new game for the current content, resources at their initial amounts.
    void ResetState() { state = CreateNewGameState(data); }

    // May be called again after `data` changes. The state, the clock, the random source and the
    // collected messages carry over; the repository, the runtime and the subscriptions are new.
    GameplayRuntime& Build() {
        // The order matters on a second call: subscriptions go first, then the runtime, and only
        // then is the repository replaced, because the old runtime was built on the old
        // repository.
        subscriptions_ = {};
        runtime.reset();
        config = std::make_unique<ConfigRepository>(data);
        runtime = std::make_unique<GameplayRuntime>(*config, state, clock, random);
        // The handlers capture `this`, so the fixture has to stay at one address once Build() has
        // run.
        subscriptions_.feedback = runtime->FeedbackIssued.Subscribe(
            [this](const std::string& message) { feedback.push_back(message); });
        subscriptions_.payouts = runtime->ExplorationRewardsGranted.Subscribe(
            [this](const Entries& entries) { explorationPayouts.push_back(entries); });
        subscriptions_.achievements = runtime->AchievementUnlocked.Subscribe(
            [this](const AchievementDefinition& a) { unlocked.push_back(a.id); });
        return *runtime;
    }

    // Needs an earlier Build(); before that the pointer is null.
    GameplayRuntime& rt() { return *runtime; }

    // The swap empties the list, so each call returns just the messages issued since the previous
    // one.
    std::vector<std::string> TakeFeedback() {
        std::vector<std::string> out;
        out.swap(feedback);
        return out;
    }

    // Makes the output buff run with the given shared ad count (multiplier 2 + 0.1 * count).
    void RunOutputBuff(int32_t adCount) {
        // The end time is relative to the manual clock, so the buff runs until a test advances
        // that clock by 1000 seconds.
        state.outputBuffUntilUnixSeconds = clock.UnixSeconds() + 1000;
        state.outputBuffAdCount = adCount;
        state.expBuffAdCount = adCount;
    }
    void RunExpBuff(int32_t adCount) {
        state.expBuffUntilUnixSeconds = clock.UnixSeconds() + 1000;
        // Both counts are written here too. After RunOutputBuff(2) and RunExpBuff(5) both buffs
        // are running and both counts are 5.
        state.outputBuffAdCount = adCount;
        state.expBuffAdCount = adCount;
    }

    // Every scripted draw was consumed, and no draw fell through to the seeded fallback.
    void ExpectDraws(size_t total) const {
        // The totals run from the construction of the fixture, since nothing here resets `random`,
        // not even Build().
        EXPECT_EQ(random.Pending(), 0u) << "scripted draws left over";
        EXPECT_EQ(random.DrawCount(), total) << "draws made";
    }

    // An id without an entry counts as 0. Using find keeps the lookup from adding an entry to the
    // state.
    int32_t Held(const std::string& id) const {
        const auto it = state.resources.find(id);
        return it == state.resources.end() ? 0 : it->second;
    }

  private:
    struct Subscriptions {
        runtime::systems::Signal<const std::string&>::Subscription feedback;
        runtime::systems::Signal<const Entries&>::Subscription payouts;
        runtime::systems::Signal<const AchievementDefinition&>::Subscription achievements;
    };
    // The last member is destroyed first, so the handlers are gone before the runtime and the
    // lists they write to.
    Subscriptions subscriptions_;
};

}  // namespace kelpmoor::features_test

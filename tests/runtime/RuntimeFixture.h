#pragma once

// A small shelter to test the runtime on: a handful of resources, the named functions, one job
// per rule, a fixed clock and a scripted random source. Tests change `data` or `state` before
// calling Build().

#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/config/NewGame.h"
#include "kelpmoor/runtime/state/GameState.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "platform/Clock.h"
#include "platform/Random.h"

#include <memory>
#include <string>
#include <vector>

namespace kelpmoor::testing {

using data::BuildingDefinition;
using data::BuildingPassiveDefinition;
using data::FunctionDefinition;
using data::JobDefinition;
using data::ResourceAmount;
using data::ResourceDefinition;
using data::SceneDefinition;
using runtime::services::ConfigData;
using runtime::services::ConfigRepository;
using runtime::services::CreateNewGameState;
using runtime::state::GameState;
using runtime::state::JobRuntimeState;
using runtime::systems::GameplayRuntime;
using runtime::systems::ResourceGainNotice;

inline ResourceDefinition Resource(std::string id, std::string name, int32_t baseCapacity = 100,
                                   int32_t capacityPerLevel = 20) {
    ResourceDefinition r;
    r.id = std::move(id);
    r.name = std::move(name);
    r.baseCapacity = baseCapacity;
    r.capacityPerLevel = capacityPerLevel;
    return r;
}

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

inline BuildingPassiveDefinition Passive(std::string type, std::string resourceId, int32_t amount,
                                         float value) {
    BuildingPassiveDefinition p;
    p.type = std::move(type);
    p.resourceId = std::move(resourceId);
    p.amount = amount;
    p.value = value;
    return p;
}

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

// Everything one test needs. The clock starts at a fixed instant; nothing is random unless a
// test queues unit values.
struct Shelter {
    ConfigData data = DefaultContent();
    GameState state;
    platform::ManualClock clock{1767225600};
    platform::ScriptedRandom random;
    std::unique_ptr<ConfigRepository> config;
    std::unique_ptr<GameplayRuntime> runtime;
    std::vector<std::string> feedback;
    std::vector<ResourceGainNotice> gains;
    std::vector<std::string> builtEvents;

    Shelter() { ResetState(); }

    // Rebuilds the state for the current content (after a test changed `data`).
    void ResetState() { state = CreateNewGameState(data); }

    GameplayRuntime& Build() {
        runtime.reset();
        config = std::make_unique<ConfigRepository>(data);
        runtime = std::make_unique<GameplayRuntime>(*config, state, clock, random);
        subscriptions.clear();
        subscriptions.push_back(runtime->FeedbackIssued.Subscribe(
            [this](const std::string& message) { feedback.push_back(message); }));
        gainSubscription = runtime->ResourceGained.Subscribe(
            [this](const ResourceGainNotice& notice) { gains.push_back(notice); });
        subscriptions.push_back(runtime->BuildingCompleted.Subscribe([this](const std::string& id) {
            builtEvents.push_back(id);
            feedback.push_back("<BuildingCompleted " + id + ">");
        }));
        return *runtime;
    }

    GameplayRuntime& rt() { return *runtime; }

    // Unit value that makes NextInt(min, max) return `value`.
    static double UnitFor(int32_t value, int32_t min, int32_t max) {
        return (static_cast<double>(value - min) + 0.5) / static_cast<double>(max - min);
    }

    std::vector<std::string> TakeFeedback() {
        std::vector<std::string> out;
        out.swap(feedback);
        return out;
    }

  private:
    std::vector<runtime::systems::Signal<const std::string&>::Subscription> subscriptions;
    runtime::systems::Signal<const ResourceGainNotice&>::Subscription gainSubscription;
};

}  // namespace kelpmoor::testing

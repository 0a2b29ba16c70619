/*
 * Holds the records that describe the game's content and, for those read from files, a VisitFields
 * overload that hands each member to a visitor under its name in the file. The visitor gets a
 * mutable reference, so one field list can serve reading and writing. Records refer to each other
 * by text ids, not pointers, and nothing here checks that an id resolves. Numbers start at 0,
 * flags at false, strings and lists empty. A new field needs both the member and its line in
 * VisitFields, or a visitor does not see it.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Definition records: the game's content as read from the configuration files. Plain data,
// read-only once loaded. Each record lists its fields once in VisitFields, in file order.
namespace kelpmoor::data {

// The id and count pair used for costs, outputs, rewards and penalties in the records below. A
// plain aggregate: ResourceAmount{"wood", 5} sets resourceId to wood and amount to 5. The amount
// is signed, and its type does not rule out 0 or less.
struct ResourceAmount {
    std::string resourceId;
    int32_t amount = 0;
};

// Three int32_t fields stand side by side, so a positional initialiser with two of them swapped
// still compiles: in the order 10, 100, 20 they mean initialAmount 10, baseCapacity 100 and
// capacityPerLevel 20.
struct ResourceDefinition {
    std::string id;
    std::string name;
    std::string icon;
    int32_t initialAmount = 0;
    int32_t baseCapacity = 0;
    int32_t capacityPerLevel = 0;
};

struct FunctionDefinition {
    std::string id;
    std::string name;
    std::string colorKey;
    int32_t levelCap = 0;
    int32_t expBase = 0;
    float outputBonusPerLevel = 0.0f;
    float intervalReductionPerLevel = 0.0f;
    bool supportsAutoWork = false;
};

struct SceneDefinition {
    std::string id;
    std::string functionId;
    std::string name;
    int32_t unlockLevel = 0;
    std::string requireBuildingId;
};

// Jobs carry baseExp and baseExpReward as separate fields, each with its own name in the file;
// setting one leaves the other at 0. heal comes before danger here, but danger before heal in
// ExplorationRoomDefinition, so positional initialisers can't be carried over between the two.
struct JobDefinition {
    std::string id;
    std::string functionId;
    std::string sceneId;
    std::string name;
    // Defaults to 0, so code that divides by the interval must rule that out first.
    float intervalSeconds = 0.0f;
    int32_t unlockLevel = 0;
    std::string requireBuildingId;
    std::vector<ResourceAmount> output;
    std::vector<ResourceAmount> input;
    int32_t heal = 0;
    int32_t baseExp = 0;
    int32_t baseExpReward = 0;
    int32_t danger = 0;
    int32_t defenseOutput = 0;
    bool isConstruction = false;
};

struct BuildingPassiveDefinition {
    std::string type;
    std::string resourceId;
    int32_t amount = 0;
    float value = 0.0f;
};

struct BuildingDefinition {
    std::string id;
    std::string name;
    std::string jobId;
    std::vector<BuildingPassiveDefinition> passives;
};

// Shared by RandomEventDefinition and ExplorationEventDefinition, so a change to it alters both
// kinds of event. An option can carry a single resourceId and resourceAmount pair as well as the
// rewards and penalties lists; these are independent, and none is derived from another here.
struct EventOptionDefinition {
    std::string label;
    std::string description;
    std::string icon;
    std::string image;
    std::string sprite;
    std::string resourceId;
    int32_t resourceAmount = 0;
    // Signed, so one field can hold a gain or a loss, such as 5 or -5.
    int32_t hpDelta = 0;
    std::vector<ResourceAmount> rewards;
    std::vector<ResourceAmount> penalties;
};

struct RandomEventDefinition {
    std::string id;
    std::string title;
    std::string description;
    std::vector<EventOptionDefinition> options;
};

// Progress is described by metric, metricId and targetValue, the same trio AchievementDefinition
// has, so a change to how they are read touches both.
struct QuestDefinition {
    std::string id;
    std::string name;
    std::string description;
    std::string type;
    std::string metric;
    std::string metricId;
    int32_t targetValue = 0;
    int32_t baseExpReward = 0;
    std::vector<ResourceAmount> cost;
};

// The eight bonus fields, hpBonus to expBonus, match PrivilegeDefinition and
// AchievementBonusSnapshot in name, type and order. A new bonus has to be added to all three, and
// to the two field lists, to be carried through.
struct AchievementDefinition {
    std::string id;
    std::string name;
    std::string category;
    std::string description;
    std::string metric;
    std::string metricId;
    int32_t targetValue = 0;
    std::string progressSuffix;
    int32_t hpBonus = 0;
    float buildSpeedBonus = 0.0f;
    float salvageBonus = 0.0f;
    float exploreBonus = 0.0f;
    float foodSaveBonus = 0.0f;
    float outputBonus = 0.0f;
    float defenseBonus = 0.0f;
    float expBonus = 0.0f;
    std::string rewardDescription;
};

// Sum of the bonuses of unlocked achievements and active privileges.
struct AchievementBonusSnapshot {
    int32_t hpBonus = 0;
    float buildSpeedBonus = 0.0f;
    float salvageBonus = 0.0f;
    float exploreBonus = 0.0f;
    float foodSaveBonus = 0.0f;
    float outputBonus = 0.0f;
    float defenseBonus = 0.0f;
    float expBonus = 0.0f;

    // Needed because the eight-argument constructor below would otherwise suppress the implicit
    // default one; it leaves every bonus at 0, the start for a sum.
    AchievementBonusSnapshot() = default;
    // The last seven parameters are all float, so swapped arguments still compile; they must
    // follow the member order. For example (10, 0.1f, 0, 0, 0, 0.2f, 0, 0) gives hpBonus 10,
    // buildSpeedBonus 0.1, outputBonus 0.2 and 0 for the rest.
    AchievementBonusSnapshot(int32_t hp, float buildSpeed, float salvage, float explore,
                             float foodSave, float output, float defense, float exp)
        : hpBonus(hp),
          buildSpeedBonus(buildSpeed),
          salvageBonus(salvage),
          exploreBonus(explore),
          foodSaveBonus(foodSave),
          outputBonus(output),
          defenseBonus(defense),
          expBonus(exp) {}
};

struct PrivilegeDefinition {
    std::string id;
    std::string name;
    std::string description;
    int32_t unlockLevel = 0;
    int32_t hpBonus = 0;
    float buildSpeedBonus = 0.0f;
    float salvageBonus = 0.0f;
    float exploreBonus = 0.0f;
    float foodSaveBonus = 0.0f;
    float outputBonus = 0.0f;
    float defenseBonus = 0.0f;
    float expBonus = 0.0f;
};

// Has no id and no collection alias below, unlike the records that come in lists: it is a single
// object of values.
struct GlobalBalanceDefinition {
    int32_t defaultHp = 0;
    int32_t baseLevelCap = 0;
    int32_t functionLevelCap = 0;
    float dayDurationSeconds = 0.0f;
    int32_t safeDays = 0;
    float lowHpRetreatThreshold = 0.0f;
    float reviveHpRatio = 0.0f;
    int32_t autoWorkBuffDays = 0;
    int32_t doubleLootBuffDays = 0;
    int32_t doubleExpBuffDays = 0;
};

struct ExplorationDungeonDefinition {
    std::string id;
    std::string name;
    std::string description;
    std::string iconKey;
    int32_t unlockLevel = 0;
    std::string requireBuildingId;
    int32_t maxFloors = 0;
    int32_t exitStartFloor = 0;
    int32_t baseDanger = 0;
    int32_t rewardTier = 0;
    std::vector<ResourceAmount> floorCost;
    std::vector<ResourceAmount> entryCost;
};

// Belongs to a dungeon through dungeonId, as ExplorationEventDefinition does; the dungeon itself
// holds no list of its rooms or events, so finding them means filtering by that id.
struct ExplorationRoomDefinition {
    std::string id;
    std::string dungeonId;
    std::string roomType;
    std::string name;
    std::string icon;
    std::string description;
    std::vector<ResourceAmount> output;
    int32_t danger = 0;
    int32_t heal = 0;
};

struct ExplorationEventDefinition {
    std::string id;
    std::string dungeonId;
    std::string title;
    std::string description;
    std::vector<EventOptionDefinition> options;
};

// A collection file's root: one `items` array.
template <typename Item>
struct DefinitionCollection {
    std::vector<Item> items;
};

using ResourceDefinitionCollection = DefinitionCollection<ResourceDefinition>;
using FunctionDefinitionCollection = DefinitionCollection<FunctionDefinition>;
using SceneDefinitionCollection = DefinitionCollection<SceneDefinition>;
using JobDefinitionCollection = DefinitionCollection<JobDefinition>;
using BuildingDefinitionCollection = DefinitionCollection<BuildingDefinition>;
using RandomEventDefinitionCollection = DefinitionCollection<RandomEventDefinition>;
using QuestDefinitionCollection = DefinitionCollection<QuestDefinition>;
using AchievementDefinitionCollection = DefinitionCollection<AchievementDefinition>;
using PrivilegeDefinitionCollection = DefinitionCollection<PrivilegeDefinition>;
using ExplorationDungeonDefinitionCollection = DefinitionCollection<ExplorationDungeonDefinition>;
using ExplorationRoomDefinitionCollection = DefinitionCollection<ExplorationRoomDefinition>;
using ExplorationEventDefinitionCollection = DefinitionCollection<ExplorationEventDefinition>;

// Field lists, in declaration order. A visitor has `Field(name, member)` overloads.
template <typename V>
void VisitFields(V& v, ResourceAmount& r) {
    // The name string is the key in the file and is independent of the member name: renaming the
    // C++ member leaves the file format alone, changing the string does not.
    v.Field("resourceId", r.resourceId);
    v.Field("amount", r.amount);
}

// Overloads are chosen by the record's type, so a visitor that meets a nested record can call
// VisitFields on it again; argument-dependent lookup finds the overload in this namespace.
template <typename V>
void VisitFields(V& v, ResourceDefinition& r) {
    v.Field("id", r.id);
    v.Field("name", r.name);
    v.Field("icon", r.icon);
    v.Field("initialAmount", r.initialAmount);
    v.Field("baseCapacity", r.baseCapacity);
    v.Field("capacityPerLevel", r.capacityPerLevel);
}

template <typename V>
void VisitFields(V& v, FunctionDefinition& r) {
    v.Field("id", r.id);
    v.Field("name", r.name);
    v.Field("colorKey", r.colorKey);
    v.Field("levelCap", r.levelCap);
    v.Field("expBase", r.expBase);
    v.Field("outputBonusPerLevel", r.outputBonusPerLevel);
    v.Field("intervalReductionPerLevel", r.intervalReductionPerLevel);
    v.Field("supportsAutoWork", r.supportsAutoWork);
}

template <typename V>
void VisitFields(V& v, SceneDefinition& r) {
    v.Field("id", r.id);
    v.Field("functionId", r.functionId);
    v.Field("name", r.name);
    v.Field("unlockLevel", r.unlockLevel);
    v.Field("requireBuildingId", r.requireBuildingId);
}

template <typename V>
void VisitFields(V& v, JobDefinition& r) {
    v.Field("id", r.id);
    v.Field("functionId", r.functionId);
    v.Field("sceneId", r.sceneId);
    v.Field("name", r.name);
    v.Field("intervalSeconds", r.intervalSeconds);
    v.Field("unlockLevel", r.unlockLevel);
    v.Field("requireBuildingId", r.requireBuildingId);
    // The visitor needs a Field overload for vectors as well as for strings, numbers and flags;
    // for output and input it has to visit each ResourceAmount in turn.
    v.Field("output", r.output);
    v.Field("input", r.input);
    v.Field("heal", r.heal);
    v.Field("baseExp", r.baseExp);
    v.Field("baseExpReward", r.baseExpReward);
    v.Field("danger", r.danger);
    v.Field("defenseOutput", r.defenseOutput);
    v.Field("isConstruction", r.isConstruction);
}

template <typename V>
void VisitFields(V& v, BuildingPassiveDefinition& r) {
    v.Field("type", r.type);
    v.Field("resourceId", r.resourceId);
    v.Field("amount", r.amount);
    v.Field("value", r.value);
}

template <typename V>
void VisitFields(V& v, BuildingDefinition& r) {
    v.Field("id", r.id);
    v.Field("name", r.name);
    v.Field("jobId", r.jobId);
    v.Field("passives", r.passives);
}

template <typename V>
void VisitFields(V& v, EventOptionDefinition& r) {
    v.Field("label", r.label);
    v.Field("description", r.description);
    v.Field("icon", r.icon);
    v.Field("image", r.image);
    v.Field("sprite", r.sprite);
    v.Field("resourceId", r.resourceId);
    v.Field("resourceAmount", r.resourceAmount);
    v.Field("hpDelta", r.hpDelta);
    v.Field("rewards", r.rewards);
    v.Field("penalties", r.penalties);
}

template <typename V>
void VisitFields(V& v, RandomEventDefinition& r) {
    v.Field("id", r.id);
    v.Field("title", r.title);
    v.Field("description", r.description);
    // Two levels deep: an event's options each hold rewards and penalties, themselves lists of
    // ResourceAmount.
    v.Field("options", r.options);
}

template <typename V>
void VisitFields(V& v, QuestDefinition& r) {
    v.Field("id", r.id);
    v.Field("name", r.name);
    v.Field("description", r.description);
    v.Field("type", r.type);
    v.Field("metric", r.metric);
    v.Field("metricId", r.metricId);
    v.Field("targetValue", r.targetValue);
    v.Field("baseExpReward", r.baseExpReward);
    v.Field("cost", r.cost);
}

template <typename V>
void VisitFields(V& v, AchievementDefinition& r) {
    v.Field("id", r.id);
    v.Field("name", r.name);
    v.Field("category", r.category);
    v.Field("description", r.description);
    v.Field("metric", r.metric);
    v.Field("metricId", r.metricId);
    v.Field("targetValue", r.targetValue);
    v.Field("progressSuffix", r.progressSuffix);
    // From here to expBonus the names and order are those of PrivilegeDefinition's list; keep the
    // two alike.
    v.Field("hpBonus", r.hpBonus);
    v.Field("buildSpeedBonus", r.buildSpeedBonus);
    v.Field("salvageBonus", r.salvageBonus);
    v.Field("exploreBonus", r.exploreBonus);
    v.Field("foodSaveBonus", r.foodSaveBonus);
    v.Field("outputBonus", r.outputBonus);
    v.Field("defenseBonus", r.defenseBonus);
    v.Field("expBonus", r.expBonus);
    v.Field("rewardDescription", r.rewardDescription);
}

template <typename V>
void VisitFields(V& v, PrivilegeDefinition& r) {
    v.Field("id", r.id);
    v.Field("name", r.name);
    v.Field("description", r.description);
    v.Field("unlockLevel", r.unlockLevel);
    v.Field("hpBonus", r.hpBonus);
    v.Field("buildSpeedBonus", r.buildSpeedBonus);
    v.Field("salvageBonus", r.salvageBonus);
    v.Field("exploreBonus", r.exploreBonus);
    v.Field("foodSaveBonus", r.foodSaveBonus);
    v.Field("outputBonus", r.outputBonus);
    v.Field("defenseBonus", r.defenseBonus);
    v.Field("expBonus", r.expBonus);
}

template <typename V>
void VisitFields(V& v, GlobalBalanceDefinition& r) {
    v.Field("defaultHp", r.defaultHp);
    v.Field("baseLevelCap", r.baseLevelCap);
    v.Field("functionLevelCap", r.functionLevelCap);
    v.Field("dayDurationSeconds", r.dayDurationSeconds);
    v.Field("safeDays", r.safeDays);
    v.Field("lowHpRetreatThreshold", r.lowHpRetreatThreshold);
    v.Field("reviveHpRatio", r.reviveHpRatio);
    v.Field("autoWorkBuffDays", r.autoWorkBuffDays);
    v.Field("doubleLootBuffDays", r.doubleLootBuffDays);
    v.Field("doubleExpBuffDays", r.doubleExpBuffDays);
}

template <typename V>
void VisitFields(V& v, ExplorationDungeonDefinition& r) {
    v.Field("id", r.id);
    v.Field("name", r.name);
    v.Field("description", r.description);
    v.Field("iconKey", r.iconKey);
    v.Field("unlockLevel", r.unlockLevel);
    v.Field("requireBuildingId", r.requireBuildingId);
    v.Field("maxFloors", r.maxFloors);
    v.Field("exitStartFloor", r.exitStartFloor);
    v.Field("baseDanger", r.baseDanger);
    v.Field("rewardTier", r.rewardTier);
    v.Field("floorCost", r.floorCost);
    v.Field("entryCost", r.entryCost);
}

template <typename V>
void VisitFields(V& v, ExplorationRoomDefinition& r) {
    v.Field("id", r.id);
    v.Field("dungeonId", r.dungeonId);
    v.Field("roomType", r.roomType);
    v.Field("name", r.name);
    v.Field("icon", r.icon);
    v.Field("description", r.description);
    v.Field("output", r.output);
    v.Field("danger", r.danger);
    v.Field("heal", r.heal);
}

template <typename V>
void VisitFields(V& v, ExplorationEventDefinition& r) {
    v.Field("id", r.id);
    v.Field("dungeonId", r.dungeonId);
    v.Field("title", r.title);
    v.Field("description", r.description);
    v.Field("options", r.options);
}

// Matches a collection of any record type, so one overload serves all the aliases above, and a new
// record type needs only its own field list and, for convenience, an alias.
template <typename V, typename Item>
void VisitFields(V& v, DefinitionCollection<Item>& r) {
    v.Field("items", r.items);
}

}  // namespace kelpmoor::data

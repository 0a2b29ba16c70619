/*
 * Writes a small set of JSON content into a temporary folder, so that the CLI tests work against
 * known numbers instead of the shipped content. The files refer to each other by id: scenes and
 * jobs name functions, jobs and events name resources, and the hut names its construction job. A
 * test calls this first and may then replace single files before it starts the program. Expected
 * output elsewhere repeats these values, so a change here also changes what those tests must
 * expect.
 */
#pragma once

#include "support/TempDir.h"

#include <string>

namespace kelpmoor::testing {

// A small content set, written as the thirteen files under <folder>/config. Day length 100 s,
// one safe day; two random events; a hut built from 4 wood; one quest, achievement, privilege
// and dungeon.
inline void WriteFixtureContent(const TempDir& dir) {
    // Wood starts at 0 and food at 10, so a test can read one job's output, or an untouched start
    // value, straight from a query.
    dir.Write("config/resources.json", R"({"items": [
        {"id": "food", "name": "食物", "initialAmount": 10, "baseCapacity": 100, "capacityPerLevel": 10},
        {"id": "water", "name": "淡水", "initialAmount": 10, "baseCapacity": 100, "capacityPerLevel": 10},
        {"id": "wood", "name": "木材", "initialAmount": 0, "baseCapacity": 50, "capacityPerLevel": 10}]})");
    dir.Write("config/functions.json", R"({"items": [
        {"id": "salvage", "name": "打捞", "levelCap": 10},
        {"id": "expand", "name": "扩建", "levelCap": 5},
        {"id": "explore", "name": "探索", "levelCap": 5}]})");
    dir.Write("config/scenes.json", R"({"items": [
        {"id": "shore", "functionId": "salvage", "name": "浅滩", "unlockLevel": 1}]})");
    // No job here yields water, which is what brings the idle player down. The raw string keeps
    // both backslashes, and JSON then reads them as one, so the name of odd_job is a, backslash,
    // b.
    dir.Write("config/jobs.json", R"({"items": [
        {"id": "collect_wood", "functionId": "salvage", "sceneId": "shore", "name": "打捞木头",
         "intervalSeconds": 2, "unlockLevel": 1, "output": [{"resourceId": "wood", "amount": 2}],
         "baseExpReward": 1},
        {"id": "odd_job", "functionId": "salvage", "sceneId": "shore", "name": "a\\b",
         "intervalSeconds": 6, "unlockLevel": 1, "output": [{"resourceId": "food", "amount": 1}]},
        {"id": "build_hut", "functionId": "expand", "name": "建造小屋", "intervalSeconds": 2,
         "unlockLevel": 1, "input": [{"resourceId": "wood", "amount": 4}], "baseExpReward": 5,
         "isConstruction": true}]})");
    dir.Write("config/buildings.json", R"({"items": [
        {"id": "hut", "name": "小屋", "jobId": "build_hut",
         "passives": [{"type": "daily_resource", "resourceId": "food", "amount": 3}]}]})");
    // Both events have a single option, so index 0 fits whichever one is drawn.
    dir.Write("config/random_events.json", R"({"items": [
        {"id": "storm", "title": "风暴", "description": "风浪很大。",
         "options": [{"label": "躲避", "hpDelta": -3}]},
        {"id": "gift", "title": "礼物", "description": "漂来一个箱子。",
         "options": [{"label": "收下", "rewards": [{"resourceId": "wood", "amount": 5}]}]}]})");
    dir.Write("config/quests.json", R"({"items": [
        {"id": "q1", "name": "第一次", "description": "打捞两次", "type": "action",
         "metric": "counter", "metricId": "salvage_jobs", "targetValue": 2, "baseExpReward": 10}]})");
    dir.Write("config/achievements.json", R"({"items": [
        {"id": "a1", "name": "建成", "metric": "built_buildings", "targetValue": 1,
         "hpBonus": 10, "rewardDescription": "HP+10"}]})");
    dir.Write("config/privileges.json", R"({"items": [
        {"id": "p1", "name": "木筏", "description": "产出提升", "unlockLevel": 1,
         "outputBonus": 0.5}]})");
    dir.Write("config/exploration_dungeons.json", R"({"items": [
        {"id": "cave", "name": "洞穴", "unlockLevel": 1, "maxFloors": 3, "exitStartFloor": 3,
         "rewardTier": 1, "floorCost": [{"resourceId": "food", "amount": 1}]}]})");
    // Empty lists still count as content: validate reports them as exploration_rooms=0 and
    // exploration_events=0.
    dir.Write("config/exploration_rooms.json", R"({"items": []})");
    dir.Write("config/exploration_events.json", R"({"items": []})");
    dir.Write("config/balance_global.json", R"({"defaultHp": 100, "baseLevelCap": 50,
        "functionLevelCap": 10, "dayDurationSeconds": 100, "safeDays": 1,
        "lowHpRetreatThreshold": 0.25, "reviveHpRatio": 0.5})");
}

}  // namespace kelpmoor::testing

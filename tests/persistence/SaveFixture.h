/*
 * Supplies the fixed moment, the small content set and the filled-in state that the persistence
 * tests build on. SmallContent fills the ConfigData from which a test makes its ConfigRepository;
 * MidGame takes that repository, starts from CreateNewGameState and overwrites fields on top. Tick
 * stamps and the buff deadline derive from kNowUnix, so tests that compare against them start
 * their ManualClock there.
 */
#pragma once

#include "kelpmoor/runtime/config/ConfigRepository.h"
#include "kelpmoor/runtime/config/NewGame.h"
#include "kelpmoor/runtime/save/SaveRepository.h"
#include "kelpmoor/runtime/state/GameState.h"
#include "platform/Clock.h"

#include <ostream>
#include <string>
#include <vector>

namespace kelpmoor::runtime::state {

// Sits in the namespace of its argument because GoogleTest finds PrintTo by argument-dependent
// lookup. A failed comparison then shows ten wood as "woodx10" instead of raw bytes.
inline void PrintTo(const OfflineRewardEntryState& entry, std::ostream* os) {
    *os << entry.resourceId << "x" << entry.amount;
}

}  // namespace kelpmoor::runtime::state

namespace kelpmoor::testing {

using runtime::services::ConfigData;
using runtime::services::ConfigRepository;
using runtime::services::CreateNewGameState;
using runtime::services::SaveData;
using runtime::services::SaveRepository;
using runtime::state::GameState;

// 2026-01-01T00:00:00Z, the moment every persistence test runs at unless it moves the clock.
inline constexpr int64_t kNowUnix = 1767225600;
// One second is 10,000,000 ticks and the added constant is the tick count at Unix second 0, which
// gives 639028224000000000 here.
inline constexpr int64_t kNowTicks = kNowUnix * 10000000LL + 621355968000000000LL;

// Counts back from the fixed kNowTicks, not from a clock that a test has advanced: 60 seconds
// gives kNowTicks - 600000000. A negative argument gives a later moment.
inline int64_t TicksSecondsAgo(int64_t seconds) {
    return kNowTicks - seconds * 10000000LL;
}

// A small content set: the nine offline-reward resources plus medicine, three functions (the
// second is the renamed "plant"), one job each plus a second salvage job, and a storage
// building that raises every capacity by a quarter.
inline ConfigData SmallContent() {
    ConfigData c;
    auto resource = [&](const char* id, const char* name, int initial, int base, int perLevel) {
        data::ResourceDefinition r;
        r.id = id;
        r.name = name;
        r.initialAmount = initial;
        r.baseCapacity = base;
        r.capacityPerLevel = perLevel;
        c.resources.push_back(r);
    };
    resource("wood", "木材", 10, 100, 20);
    resource("plastic", "塑料", 0, 100, 20);
    resource("metal", "金属", 0, 100, 20);
    resource("food", "食物", 5, 100, 20);
    resource("water", "淡水", 5, 100, 20);
    resource("rope", "绳索", 0, 100, 20);
    resource("cloth", "布料", 0, 40, 10);
    resource("tools", "工具", 0, 40, 10);
    resource("parts", "零件", 0, 40, 10);
    resource("medicine", "药品", 0, 20, 5);

    auto function = [&](const char* id, const char* name) {
        data::FunctionDefinition f;
        f.id = id;
        f.name = name;
        f.levelCap = 10;
        f.expBase = 20;
        c.functions.push_back(f);
    };
    function("salvage", "打捞");
    function("plant", "种植");
    function("expand", "扩建");

    // The functionId given here repeats an id passed to function() above, so a renamed function
    // has to be renamed in both places.
    auto job = [&](const char* id, const char* functionId, const char* name, int unlockLevel) {
        data::JobDefinition j;
        j.id = id;
        j.functionId = functionId;
        j.name = name;
        j.intervalSeconds = 3.0f;
        j.unlockLevel = unlockLevel;
        j.output.push_back({"wood", 2});
        c.jobs.push_back(j);
    };
    job("salvage_driftwood", "salvage", "打捞浮木", 1);
    job("salvage_crates", "salvage", "打捞木箱", 2);
    job("plant_kelp", "plant", "种海带", 1);
    job("expand_deck", "expand", "扩建甲板", 1);

    data::BuildingDefinition storage;
    storage.id = "storage";
    storage.name = "仓库";
    storage.jobId = "expand_deck";
    storage.passives.push_back({"capacity_bonus", "", 0, 0.25f});
    c.buildings.push_back(storage);

    c.globalBalance.defaultHp = 100;
    c.globalBalance.baseLevelCap = 50;
    c.globalBalance.functionLevelCap = 10;
    c.globalBalance.dayDurationSeconds = 60.0f;
    return c;
}

// A state that uses every kind of field, already in the shape a load produces.
inline GameState MidGame(const ConfigRepository& config) {
    GameState s = CreateNewGameState(config);
    s.hp = 73;
    s.baseLevel = 4;
    s.baseExp = 215;
    s.survivalDays = 23;
    s.population = 3;
    s.dayTimer = 12.7f;
    s.eventTimer = 0.1f;
    s.selectedFunctionId = "plant";
    s.introSeen = true;
    s.guideStep = 5;
    s.resources["wood"] = 88;
    s.resources["food"] = 41;
    s.functionLevels["plant"] = 3;
    s.functionExp["plant"] = 17;
    s.buildings["storage"] = true;
    s.buildings["raft_net"] = false;
    // activeJobs is saved as bare records with no separate key, so the map key and the functionId
    // inside the record have to agree for a load to rebuild this entry.
    s.activeJobs["plant"] = {"plant", "plant_kelp", 1.25f, true};
    s.achievements["first_day"] = true;
    s.privileges["vip_storage"] = false;
    s.counters["salvage_jobs"] = 12;
    // A load adds this counter when it is absent. Without the line, the first save and the save
    // after a load would differ.
    s.counters["expand_jobs"] = 0;
    s.counters["near_death_heals"] = 1;
    s.counters["event_seen_storm"] = 1;
    s.exploration.active = true;
    s.exploration.dungeonId = "reef";
    s.exploration.dungeonName = "珊瑚礁";
    s.exploration.currentFloor = 2;
    s.exploration.maxFloors = 5;
    // The values are positional, and the empty fourth one is the icon, which is not saved, so a
    // filled one would be lost on load. The quotes and the newline in the description make the
    // writer escape them.
    s.exploration.rooms.push_back(
        {"treasure", "reef_chest", "宝箱", "", "小心\"暗流\"\n", "metal", 4, -3, {{"rope", 2}}});
    s.exploration.collectedRewards = {{"wood", 6}, {"cloth", 1}};
    s.exploration.usedEventIds = {"reef_echo", "reef_shark"};
    s.exploration.lastSummary = "第 1 层：收获木材x6";
    runtime::state::ActiveEventState event;
    event.eventId = "storm";
    event.title = "风暴";
    event.description = "乌云压境";
    event.source = "global";
    // This option has a penalty and no reward, the next one a reward and no penalty, so both lists
    // are written once filled and once empty.
    event.options.push_back({"加固", "消耗木材", "icon_hammer", "wood", 5, 0, {}, {{"wood", 5}}});
    event.options.push_back({"硬扛", "", "", "", 0, -10, {{"food", 1}}, {}});
    s.currentEvent = event;
    s.pirateResult = {true, 1, 40, 55, false, 12, 0, 60, {}, {{"wood", 9}}};
    s.offlineReward = {true, 3600, {{"wood", 10}, {"tools", 2}}};
    s.defenseValue = 18;
    s.pirateNextDay = 30;
    s.pirateWave = 1;
    s.questIndex = 7;
    s.autoWorkUntilDay = -1;
    s.doubleLootUntilDay = 24;
    s.doubleExpUntilDay = -1;
    // Fifteen minutes ahead of the clock, so the deadline is still in the future after a test
    // advances the clock by a few seconds.
    s.outputBuffUntilUnixSeconds = kNowUnix + 900;
    s.outputBuffAdCount = 4;
    s.expBuffAdCount = 4;
    s.logs = {"开始工作 种海带", "风暴来袭！", "获得 木材x6"};
    return s;
}

}  // namespace kelpmoor::testing

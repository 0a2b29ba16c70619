// Exploration runs: dungeons, floor costs, room generation and application, staged rewards.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/RuntimeMath.h"
#include "kelpmoor/util/Numbers.h"

#include <fmt/format.h>

#include <algorithm>

namespace kelpmoor::runtime::systems {

namespace {

constexpr const char* kExploreFunctionId = "explore";
constexpr const char* kDungeonClearedPrefix = "dungeon_cleared_";
constexpr const char* kDangerReductionPassive = "explore_danger_reduction";

float FloorScale(int32_t floor) {
    return 1.0f +
           GameplayRuntime::ExploreFloorScalePerFloor * static_cast<float>(std::max(0, floor - 1));
}

bool IsValidAmount(const data::ResourceAmount& amount) {
    return !amount.resourceId.empty() && amount.amount > 0;
}

}  // namespace

// ---- Dungeons and costs ----

const data::ExplorationDungeonDefinition* GameplayRuntime::FindDungeon(
    const std::string& dungeonId) const {
    const auto it = dungeonsById_.find(dungeonId);
    return it == dungeonsById_.end() ? nullptr : it->second;
}

bool GameplayRuntime::IsDungeonUnlocked(const data::ExplorationDungeonDefinition* dungeon) const {
    if (dungeon == nullptr) {
        return false;
    }
    if (GetFunctionLevel(kExploreFunctionId) < dungeon->unlockLevel) {
        return false;
    }
    return dungeon->requireBuildingId.empty() || IsBuildingBuilt(dungeon->requireBuildingId);
}

std::vector<const data::ExplorationDungeonDefinition*> GameplayRuntime::GetUnlockedDungeons()
    const {
    std::vector<const data::ExplorationDungeonDefinition*> unlocked;
    for (const data::ExplorationDungeonDefinition& dungeon : config_.ExplorationDungeons()) {
        if (IsDungeonUnlocked(&dungeon)) {
            unlocked.push_back(&dungeon);
        }
    }
    // Names compare ordinally: the tie-break only orders dungeons of the same level.
    std::stable_sort(unlocked.begin(), unlocked.end(), [](const auto* a, const auto* b) {
        if (a->unlockLevel != b->unlockLevel) {
            return a->unlockLevel < b->unlockLevel;
        }
        return a->name < b->name;
    });
    return unlocked;
}

GameplayRuntime::ResourceAmountList GameplayRuntime::GetExplorationFloorCost(
    const data::ExplorationDungeonDefinition& dungeon) const {
    ResourceAmountList cost;
    for (const data::ResourceAmount& entry : dungeon.floorCost) {
        if (IsValidAmount(entry)) {
            cost.push_back(entry);
        }
    }
    if (cost.empty()) {
        for (const data::ResourceAmount& entry : dungeon.entryCost) {
            if (IsValidAmount(entry)) {
                cost.push_back(entry);
            }
        }
    }
    if (cost.empty()) {
        cost = {{FoodResourceId, 1}, {WaterResourceId, 1}};
    }
    return cost;
}

std::string GameplayRuntime::GetExplorationFloorCostSummary(
    const data::ExplorationDungeonDefinition& dungeon) const {
    return BuildResourceCostText(GetExplorationFloorCost(dungeon));
}

int32_t GameplayRuntime::GetExploreDangerReduction() const {
    int32_t total = 0;
    for (const data::BuildingDefinition& building : config_.Buildings()) {
        if (!IsBuildingBuilt(building.id)) {
            continue;
        }
        for (const data::BuildingPassiveDefinition& passive : building.passives) {
            if (passive.type == kDangerReductionPassive) {
                total = util::AddSaturating(total, passive.amount);
            }
        }
    }
    return total;
}

int32_t GameplayRuntime::GetDistinctDungeonClearedCount() const {
    const std::string_view prefix = kDungeonClearedPrefix;
    int32_t count = 0;
    for (const auto& [key, value] : state_.counters) {
        if (value > 0 && key.size() >= prefix.size() &&
            key.compare(0, prefix.size(), prefix) == 0) {
            ++count;
        }
    }
    return count;
}

// ---- Starting and moving through a run ----

bool GameplayRuntime::TryStartExploration(const std::string& dungeonId, std::string& feedback) {
    feedback.clear();
    if (state_.dead) {
        return Refuse(feedback, "当前无法探索");
    }
    if (state_.exploration.active) {
        return Refuse(feedback, "已有探索正在进行");
    }
    const data::ExplorationDungeonDefinition* dungeon = FindDungeon(dungeonId);
    if (dungeon == nullptr) {
        return Refuse(feedback, "探索区域不存在。");
    }
    if (!IsDungeonUnlocked(dungeon)) {
        return Refuse(feedback, "探索区域尚未解锁");
    }
    const ResourceAmountList cost = GetExplorationFloorCost(*dungeon);
    const std::string costText = BuildResourceCostText(cost);
    if (!CanAffordResourceCost(cost)) {
        return Refuse(feedback, "资源不足，探索第1层需要 " + costText);
    }

    state_.activeJobs.clear();
    SpendResourceCost(cost);

    state::ExplorationRunState& run = state_.exploration;
    run.active = true;
    run.dungeonId = dungeon->id;
    run.dungeonName = dungeon->name;
    run.currentFloor = 1;
    run.maxFloors = std::max(3, dungeon->maxFloors);
    run.lastSummary = "进入 " + dungeon->name;
    run.collectedRewards.clear();
    run.usedEventIds.clear();
    GenerateExplorationRooms(*dungeon, 1);

    feedback = "开始探索 " + dungeon->name + "，第1层消耗 " + costText;
    RaiseFeedback(feedback);
    return true;
}

bool GameplayRuntime::TryChooseExplorationRoom(int32_t roomIndex, std::string& feedback) {
    feedback.clear();
    const auto proceed = [&](std::string message) {
        feedback = std::move(message);
        RaiseFeedback(feedback);
        return true;
    };
    state::ExplorationRunState& run = state_.exploration;
    if (!run.active) {
        return Refuse(feedback, "当前没有探索");
    }
    if (roomIndex < 0 || static_cast<size_t>(roomIndex) >= run.rooms.size()) {
        return Refuse(feedback, "房间选择无效");
    }
    if (HasPendingEvent()) {
        return Refuse(feedback, "请先处理当前事件");
    }
    const data::ExplorationDungeonDefinition* dungeon = FindDungeon(run.dungeonId);
    if (dungeon == nullptr) {
        CompleteExploration("探索已中断", false);
        return Refuse(feedback, "探索已中断。");
    }
    if (state_.dead) {
        // The survivor fell during the run (a day's damage): the run is lost, and no room may
        // heal a fallen survivor back to life.
        CompleteExploration("探索失败", false);
        return Refuse(feedback, "探索失败");
    }

    // A copy: applying the room may end the run or replace the floor's rooms.
    const state::ExplorationRoomState room = run.rooms[static_cast<size_t>(roomIndex)];
    if (room.roomType == "event") {
        TriggerExplorationEvent(room, *dungeon);
        return proceed("触发探索事件");
    }

    ApplyExplorationRoom(room, *dungeon);
    if (state_.dead) {
        CompleteExploration("探索失败", false);
        return Refuse(feedback, "探索失败");
    }
    if (!run.active) {
        return Refuse(feedback, run.lastSummary);
    }
    if (room.roomType == "exit" || room.roomType == "final") {
        CompleteExploration(room.roomType == "final" ? "带着宝物安全归来" : "找到出口，安全撤离",
                            true);
        return proceed("探索结束");
    }

    run.currentFloor += 1;
    if (run.currentFloor > run.maxFloors) {
        CompleteExploration("抵达最深层并完成探索", true);
        return proceed("探索完成");
    }
    std::string costText;
    std::string shortage;
    if (TrySpendExplorationFloorCost(*dungeon, run.currentFloor, costText, shortage)) {
        GenerateExplorationRooms(*dungeon, run.currentFloor);
        return proceed(fmt::format("进入第 {} 层，消耗 {}。", run.currentFloor, costText));
    }
    return Refuse(feedback, shortage);
}

void GameplayRuntime::AdvanceExplorationAfterEvent(std::string& feedback) {
    feedback.clear();
    state::ExplorationRunState& run = state_.exploration;
    if (!run.active) {
        return;
    }
    const data::ExplorationDungeonDefinition* dungeon = FindDungeon(run.dungeonId);
    if (dungeon == nullptr) {
        CompleteExploration("探索已中断", false);
        feedback = "探索已中断。";
        return;
    }
    if (state_.dead) {
        CompleteExploration("探索失败", false);
        feedback = "探索失败";
        return;
    }
    run.currentFloor += 1;
    if (run.currentFloor > run.maxFloors) {
        CompleteExploration("事件后抵达地牢深处并完成探索", true);
        feedback = "探索完成";
        return;
    }
    std::string costText;
    std::string shortage;
    if (TrySpendExplorationFloorCost(*dungeon, run.currentFloor, costText, shortage)) {
        GenerateExplorationRooms(*dungeon, run.currentFloor);
        feedback = fmt::format("进入第 {} 层，消耗 {}。", run.currentFloor, costText);
    } else {
        feedback = shortage;
    }
}

bool GameplayRuntime::TrySpendExplorationFloorCost(const DungeonDefinition& dungeon, int32_t floor,
                                                   std::string& costText, std::string& feedback) {
    const ResourceAmountList cost = GetExplorationFloorCost(dungeon);
    costText = BuildResourceCostText(cost);
    if (CanAffordResourceCost(cost)) {
        SpendResourceCost(cost);
        feedback.clear();
        return true;
    }
    feedback = fmt::format("资源不足，探索中断，进入第 {} 层需要 {}", floor, costText);
    CompleteExploration(fmt::format("资源不足，探索中断（进入第 {} 层需要 {}）", floor, costText),
                        false);
    return false;
}

// ---- Rooms ----

void GameplayRuntime::GenerateExplorationRooms(const DungeonDefinition& dungeon, int32_t floor) {
    std::vector<state::ExplorationRoomState>& rooms = state_.exploration.rooms;
    rooms.clear();
    if (floor < dungeon.maxFloors) {
        const float healingLimit = ExploreHealingChance;
        const float hazardLimit = healingLimit + ExploreHazardChance;
        const float eventLimit = hazardLimit + ExploreEventChance;
        bool eventOffered = false;
        for (int32_t i = 0; i < ExploreRoomsPerFloor; ++i) {
            const float v = random_.NextFloat(0.0f, 1.0f);
            std::string type;
            if (v < healingLimit) {
                type = "healing";
            } else if (v < hazardLimit) {
                type = "hazard";
            } else if (v < eventLimit && !eventOffered) {
                // One event per floor: a later draw in this band becomes a resource room.
                type = "event";
                eventOffered = true;
            } else {
                type = "resource";
            }
            const data::ExplorationRoomDefinition* roomTemplate =
                PickExplorationRoomTemplate(dungeon.id, type);
            rooms.push_back(BuildExplorationRoomState(roomTemplate, dungeon, floor, type));
        }
        if (floor >= std::max(ExploreExitMinFloor, dungeon.exitStartFloor)) {
            const float v = random_.NextFloat(0.0f, 1.0f);
            if (v < ExploreExitChance) {
                rooms.back() = BuildExitRoomState();
            }
        }
        return;
    }
    // The final floor: the treasure room and two more, never an exit or an event.
    rooms.push_back(BuildExplorationRoomState(PickExplorationRoomTemplate(dungeon.id, "final"),
                                              dungeon, floor, "final"));
    while (rooms.size() < static_cast<size_t>(ExploreRoomsPerFloor)) {
        rooms.push_back(BuildRandomExplorationRoom(dungeon, floor, false));
    }
}

state::ExplorationRoomState GameplayRuntime::BuildRandomExplorationRoom(
    const DungeonDefinition& dungeon, int32_t floor, bool allowEvent) {
    const float healingLimit = ExploreHealingChance;
    const float hazardLimit = healingLimit + ExploreHazardChance;
    const float eventLimit = hazardLimit + ExploreEventChance;
    const float v = random_.NextFloat(0.0f, 1.0f);
    std::string type;
    if (v < healingLimit) {
        type = "healing";
    } else if (v < hazardLimit) {
        type = "hazard";
    } else if (allowEvent && v < eventLimit) {
        type = "event";
    } else {
        type = "resource";
    }
    return BuildExplorationRoomState(PickExplorationRoomTemplate(dungeon.id, type), dungeon, floor,
                                     type);
}

const data::ExplorationRoomDefinition* GameplayRuntime::PickExplorationRoomTemplate(
    const std::string& dungeonId, const std::string& roomType) {
    const auto group = explorationRoomsByDungeon_.find(dungeonId);
    if (group == explorationRoomsByDungeon_.end()) {
        return nullptr;
    }
    std::vector<const data::ExplorationRoomDefinition*> matching;
    for (const data::ExplorationRoomDefinition* room : group->second) {
        if (room != nullptr && room->roomType == roomType) {
            matching.push_back(room);
        }
    }
    if (matching.empty()) {
        return nullptr;
    }
    const int32_t index = random_.NextInt(0, static_cast<int32_t>(matching.size()));
    return matching[static_cast<size_t>(index)];
}

state::ExplorationRoomState GameplayRuntime::BuildExplorationRoomState(
    const data::ExplorationRoomDefinition* roomTemplate, const DungeonDefinition& dungeon,
    int32_t floor, const std::string& fallbackRoomType) {
    if (roomTemplate == nullptr) {
        return BuildFallbackExplorationRoom(dungeon, floor, fallbackRoomType);
    }
    const float scale = FloorScale(floor);
    state::ExplorationRoomState room;
    for (const data::ResourceAmount& entry : roomTemplate->output) {
        if (!IsValidAmount(entry)) {
            continue;
        }
        const float value = scale * static_cast<float>(entry.amount) *
                            GetOutputMultiplier(kExploreFunctionId) * GetOutputBuffMultiplier();
        room.rewards.push_back({entry.resourceId, std::max(1, util::RoundToInt(value))});
    }

    int32_t hpDelta = 0;
    if (roomTemplate->heal > 0) {
        hpDelta = std::max(1, util::RoundToInt(scale * static_cast<float>(roomTemplate->heal)));
    } else if (roomTemplate->danger > 0) {
        const int32_t d =
            std::max(1, util::RoundToInt(scale * static_cast<float>(roomTemplate->danger)));
        const int32_t r = random_.NextInt(0, util::AddSaturating(util::AddSaturating(d, d), 1));
        const int32_t raw =
            std::max(1, util::SubSaturating(util::AddSaturating(util::MulSaturating(3, d), r),
                                            GetExploreDangerReduction()));
        const float exploreBonus = GetAchievementBonuses().exploreBonus;
        const float factor = exploreBonus >= 0.0f ? 1.0f - std::min(exploreBonus, 1.0f) : 1.0f;
        hpDelta = -std::max(1, util::RoundToInt(factor * static_cast<float>(raw)));
    }

    room.roomType = roomTemplate->roomType;
    room.roomId = roomTemplate->id;
    room.title = roomTemplate->name;
    room.icon = roomTemplate->icon;
    room.description = roomTemplate->description;
    room.hpDelta = hpDelta;
    if (room.rewards.size() == 1) {
        room.resourceId = room.rewards.front().resourceId;
        room.resourceAmount = room.rewards.front().amount;
    }
    return room;
}

state::ExplorationRoomState GameplayRuntime::BuildFallbackExplorationRoom(
    const DungeonDefinition& dungeon, int32_t floor, const std::string& roomType) {
    const int32_t tier = std::max(1, dungeon.rewardTier);
    state::ExplorationRoomState room;
    if (roomType == "final") {
        room = {"final",
                "final_fallback",
                "终点宝库",
                "treasure",
                "拿下核心物资后，准备安全撤离。",
                "",
                0,
                0,
                {{"parts", util::AddSaturating(tier, 2)}}};
    } else if (roomType == "hazard") {
        room = {"hazard",
                "hazard_fallback",
                "危险通道",
                "hazard",
                "前方危机四伏，但也许藏着额外物资。",
                "",
                0,
                util::SubSaturating(util::SubSaturating(0, floor), dungeon.baseDanger),
                {{"parts", tier}}};
    } else if (roomType == "healing") {
        room = {"healing", "healing_fallback",           "临时救护点",
                "medical", "稍作休整，恢复一些体力。",   "",
                0,         util::AddSaturating(tier, 8), {}};
    } else if (roomType == "event") {
        room = {"event",
                "event_fallback",
                "异响房间",
                "event",
                "继续深入，可能触发随机遭遇。",
                "",
                0,
                0,
                {}};
    } else {
        room = {"resource",
                "resource_fallback",
                "补给储藏点",
                "box",
                fmt::format("在第 {} 层发现了散落的补给。", floor),
                "",
                0,
                0,
                {{floor % 2 != 0 ? "wood" : "metal", util::AddSaturating(tier, 2)}}};
    }
    return room;
}

state::ExplorationRoomState GameplayRuntime::BuildExitRoomState() {
    state::ExplorationRoomState room;
    room.roomType = "exit";
    room.roomId = "exit";
    room.icon = "exit";
    room.title = "发现出口";
    room.description = "可以安全撤离并保留已收集的物资";
    return room;
}

void GameplayRuntime::ApplyExplorationRoom(const state::ExplorationRoomState& room,
                                           const DungeonDefinition& dungeon) {
    if (!room.rewards.empty()) {
        StageExplorationRewards(room.rewards);
    } else if (!room.resourceId.empty() && room.resourceAmount > 0) {
        const float value = GetOutputMultiplier(kExploreFunctionId) *
                            static_cast<float>(room.resourceAmount) * GetOutputBuffMultiplier();
        StageExplorationReward(room.resourceId, std::max(1, util::RoundToInt(value)));
    }

    if (room.hpDelta != 0) {
        int32_t change = room.hpDelta;
        if (change < 0) {
            // Building protection never turns damage into healing.
            change = std::min(0, util::AddSaturating(change, GetExploreDangerReduction()));
        }
        const int32_t oldHp = state_.hp;
        state_.hp = detail::ClampInt(util::AddSaturating(oldHp, change), 0, state_.maxHp);
        state_.dead = state_.hp <= 0;
        if (change > 0) {
            // Measured from the HP before the heal: a heal cut off at the maximum must not make
            // the survivor look as if it started nearer to death than it did.
            CheckNearDeathHeal(oldHp);
        }
    }

    AddFunctionExp(kExploreFunctionId,
                   util::AddSaturating(util::MulSaturating(dungeon.rewardTier, 2), 6));
    state_.exploration.lastSummary = room.description;

    if (!state_.dead) {
        const float threshold =
            detail::ClampFloat(config_.GlobalBalance().lowHpRetreatThreshold, 0.0f, 1.0f);
        const int32_t limit = util::CeilToInt(threshold * static_cast<float>(state_.maxHp));
        if (limit >= state_.hp) {
            CompleteExploration("HP 过低，被迫撤离探索，临时收获已丢失", false);
        }
    }
}

// ---- Exploration events ----

const data::ExplorationEventDefinition* GameplayRuntime::PickExplorationEvent(
    const std::string& dungeonId) {
    if (dungeonId.empty()) {
        return nullptr;
    }
    const auto group = explorationEventsByDungeon_.find(dungeonId);
    if (group == explorationEventsByDungeon_.end()) {
        return nullptr;
    }
    const std::vector<std::string>& used = state_.exploration.usedEventIds;
    std::vector<const data::ExplorationEventDefinition*> fresh;
    for (const data::ExplorationEventDefinition* ev : group->second) {
        if (ev != nullptr && !ev->id.empty() &&
            std::find(used.begin(), used.end(), ev->id) == used.end()) {
            fresh.push_back(ev);
        }
    }
    if (fresh.empty()) {
        return nullptr;
    }
    const data::ExplorationEventDefinition* picked =
        fresh[static_cast<size_t>(random_.NextInt(0, static_cast<int32_t>(fresh.size())))];
    state_.exploration.usedEventIds.push_back(picked->id);
    return picked;
}

void GameplayRuntime::TriggerExplorationEvent(const state::ExplorationRoomState& room,
                                              const DungeonDefinition& dungeon) {
    const data::ExplorationEventDefinition* dungeonEvent = PickExplorationEvent(dungeon.id);
    const data::RandomEventDefinition* globalEvent = nullptr;
    if (dungeonEvent == nullptr && !randomEvents_.empty()) {
        const int32_t index = random_.NextInt(0, static_cast<int32_t>(randomEvents_.size()));
        globalEvent = &randomEvents_[static_cast<size_t>(index)];
    }
    const std::vector<data::EventOptionDefinition>* options =
        dungeonEvent != nullptr ? &dungeonEvent->options
                                : (globalEvent != nullptr ? &globalEvent->options : nullptr);
    if (options == nullptr || options->empty()) {
        // No event to raise (or one without options, which could never be resolved and would
        // leave the run stuck): the room counts as an ordinary room and the run moves on.
        ApplyExplorationRoom(room, dungeon);
        std::string ignored;
        AdvanceExplorationAfterEvent(ignored);
        return;
    }

    state::ActiveEventState ev;
    ev.eventId = dungeonEvent != nullptr ? dungeonEvent->id : globalEvent->id;
    ev.title = "探索事件: " + (dungeonEvent != nullptr ? dungeonEvent->title : globalEvent->title);
    ev.description =
        room.description + "\n" +
        (dungeonEvent != nullptr ? dungeonEvent->description : globalEvent->description);
    ev.source = "exploration";
    ev.advanceExplorationAfterResolve = true;
    const int32_t tierBonus = util::SubSaturating(dungeon.rewardTier, 1);
    for (const data::EventOptionDefinition& option : *options) {
        state::EventOptionState o;
        o.label = option.label;
        o.description = option.description;
        o.resourceId = option.resourceId;
        o.hpDelta = option.hpDelta;
        o.resourceAmount = option.resourceAmount > 0
                               ? util::AddSaturating(option.resourceAmount, tierBonus)
                               : option.resourceAmount;
        o.rewards = ToRewardEntries(option.rewards, tierBonus);
        o.penalties = ToRewardEntries(option.penalties, 0);
        if (globalEvent != nullptr) {
            o.icon = ResolveEventOptionIcon(option);
        }
        ev.options.push_back(std::move(o));
    }
    state_.currentEvent = std::move(ev);
}

// ---- Staged rewards and the end of a run ----

void GameplayRuntime::StageExplorationReward(const std::string& resourceId, int32_t amount) {
    if (resourceId.empty() || amount <= 0) {
        return;
    }
    for (OfflineRewardEntryState& entry : state_.exploration.collectedRewards) {
        if (entry.resourceId == resourceId) {
            entry.amount = util::AddSaturating(entry.amount, amount);
            return;
        }
    }
    state_.exploration.collectedRewards.push_back({resourceId, amount});
}

void GameplayRuntime::StageExplorationRewards(const RewardEntryList& rewards) {
    for (const OfflineRewardEntryState& entry : rewards) {
        StageExplorationReward(entry.resourceId, entry.amount);
    }
}

GameplayRuntime::RewardEntryList GameplayRuntime::GrantCollectedExplorationRewards() {
    RewardEntryList granted;
    std::vector<std::string> lines;
    // A copy: a gain's listeners must not see the list change under them.
    const RewardEntryList staged = state_.exploration.collectedRewards;
    for (const OfflineRewardEntryState& entry : staged) {
        const int32_t gained =
            AddResource(entry.resourceId, entry.amount, WorkerResourceGainAnchorId);
        if (gained > 0) {
            granted.push_back({entry.resourceId, gained});
            lines.push_back(fmt::format("{}+{}", GetResourceName(entry.resourceId), gained));
        }
    }
    if (!lines.empty()) {
        RaiseFeedback("探索收获入库: " +
                      detail::Join(lines.data(), lines.data() + lines.size(), " "));
    }
    return granted;
}

void GameplayRuntime::CompleteExploration(const std::string& summary, bool grantCollectedRewards) {
    state::ExplorationRunState& run = state_.exploration;
    RewardEntryList granted;
    if (grantCollectedRewards) {
        granted = GrantCollectedExplorationRewards();
        AdjustCounter("explore_runs", 1);
        if (!run.dungeonId.empty()) {
            MarkCounterFlag(kDungeonClearedPrefix + run.dungeonId);
        }
    }
    run.lastSummary = summary;
    run.active = false;
    run.rooms.clear();
    run.collectedRewards.clear();
    run.usedEventIds.clear();
    if (grantCollectedRewards) {
        CheckAchievements();
        if (!granted.empty()) {
            ExplorationRewardsGranted.Raise(granted);
        }
    }
}

void GameplayRuntime::RetreatExploration() {
    if (!state_.exploration.active) {
        return;
    }
    CompleteExploration("主动撤离探索，临时收获已丢失", false);
    RaiseFeedback("已主动撤离探索，临时收获已丢失");
}

}  // namespace kelpmoor::runtime::systems

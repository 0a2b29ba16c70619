// Exploration runs: dungeons and floor costs, starting a run, moving from floor to floor,
// staged rewards and the end of a run. The rooms are made in GameplayRuntimeExplorationRooms.cpp
// and take effect in GameplayRuntimeExplorationRoomEffects.cpp.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/ExplorationDetail.h"
#include "kelpmoor/runtime/systems/RuntimeMath.h"
#include "kelpmoor/util/Numbers.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

namespace kelpmoor::runtime::systems {

namespace {

using detail::IsValidAmount;
using detail::kExploreFunctionId;

// CompleteExploration appends the dungeon id to this prefix to mark a success, and
// GetDistinctDungeonClearedCount finds those marks by the same prefix. Counters already stored
// under the old text would stop counting if it changed.
constexpr const char* kDungeonClearedPrefix = "dungeon_cleared_";
constexpr const char* kDangerReductionPassive = "explore_danger_reduction";

}  // namespace

// ---- Dungeons and costs ----

const data::ExplorationDungeonDefinition* GameplayRuntime::FindDungeon(
    const std::string& dungeonId) const {
    const auto it = dungeonsById_.find(dungeonId);
    return it == dungeonsById_.end() ? nullptr : it->second;
}

// Accepts null, so the result of FindDungeon can be passed on directly and an unknown dungeon
// counts as locked. An empty requireBuildingId means that the explore level alone decides.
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
        // Lower unlock level comes first, then name; the stable sort leaves full ties in
        // configuration order. Level 3 "B", level 1 "C", level 3 "A" becomes C, A, B.
        if (a->unlockLevel != b->unlockLevel) {
            return a->unlockLevel < b->unlockLevel;
        }
        return a->name < b->name;
    });
    return unlocked;
}

// Falls back in three steps: the dungeon's floor cost, then its entry cost, then one food and one
// water. The list is therefore never empty, and leaving both costs out of the configuration does
// not make a dungeon free. The same price applies to the first floor and to later ones, since no
// floor number enters here.
GameplayRuntime::ResourceAmountList GameplayRuntime::GetExplorationFloorCost(
    const data::ExplorationDungeonDefinition& dungeon) const {
    ResourceAmountList cost;
    for (const data::ResourceAmount& entry : dungeon.floorCost) {
        if (IsValidAmount(entry)) {
            cost.push_back(entry);
        }
    }
    // Tested after filtering, so a floor cost whose entries are all invalid falls through just
    // like a missing one.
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

// Adds up the matching passives of built buildings. The result is a flat number of HP taken off
// damage, not a percentage, and the sum saturates instead of wrapping round to a negative
// reduction.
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

// A dungeon has one counter key, so clearing it again does not raise the result. With
// dungeon_cleared_a = 1, dungeon_cleared_b = 1 and explore_runs = 5 the answer is 2.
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
    // Every refusal comes before the first change, so a failed start leaves the jobs, the
    // resources and the last run as they were. Keep new checks above the point where the jobs are
    // cleared.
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
    // The first floor is paid here; TrySpendExplorationFloorCost charges from the second floor on.
    // The text is built from the same list that is spent, so the message and the price agree.
    const ResourceAmountList cost = GetExplorationFloorCost(*dungeon);
    const std::string costText = BuildResourceCostText(cost);
    if (!CanAffordResourceCost(cost)) {
        return Refuse(feedback, "资源不足，探索第1层需要 " + costText);
    }

    // Work and exploration exclude each other: running jobs are dropped here, and TryStartJob
    // refuses while a run is active.
    state_.activeJobs.clear();
    SpendResourceCost(cost);

    state::ExplorationRunState& run = state_.exploration;
    run.active = true;
    run.dungeonId = dungeon->id;
    run.dungeonName = dungeon->name;
    run.currentFloor = 1;
    // A run is at least three floors long: a configured 1 becomes 3, while 5 stays 5.
    run.maxFloors = std::max(3, dungeon->maxFloors);
    run.lastSummary = "进入 " + dungeon->name;
    // Both lists must start empty. StageExplorationReward adds to entries it finds, and
    // PickExplorationEvent skips ids it finds, so leftovers would pay out old finds or hide events
    // from the new run.
    run.collectedRewards.clear();
    run.usedEventIds.clear();
    GenerateExplorationRooms(*dungeon, 1);

    feedback = "开始探索 " + dungeon->name + "，第1层消耗 " + costText;
    RaiseFeedback(feedback);
    return true;
}

// True means that the run went on, an event room was entered or the run ended in success. False
// covers plain refusals, but also runs that ended in failure after the room had taken effect, so a
// caller must not read it as "nothing changed".
bool GameplayRuntime::TryChooseExplorationRoom(int32_t roomIndex, std::string& feedback) {
    feedback.clear();
    // The counterpart of Refuse for the good outcomes: stores the message, raises it and yields
    // true.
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
    // An event leaves the rooms of the floor in place, so without this check another room could be
    // chosen before the event is answered, and a second event would replace the first.
    if (HasPendingEvent()) {
        return Refuse(feedback, "请先处理当前事件");
    }
    // The run keeps the dungeon's id and not a pointer, so the definition is looked up for each
    // choice. If the id no longer resolves, the run ends and its staged rewards are lost.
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
    // An event room returns early because the floor must not advance until the event is resolved.
    // AdvanceExplorationAfterEvent does the floor change for this path.
    if (room.roomType == "event") {
        TriggerExplorationEvent(room, *dungeon);
        return proceed("触发探索事件");
    }

    ApplyExplorationRoom(room, *dungeon);
    // ApplyExplorationRoom sets the dead flag but leaves the run active, so the loss is settled
    // here. This comes before the exit test: dying in the final room must not bring the rewards
    // home.
    if (state_.dead) {
        CompleteExploration("探索失败", false);
        return Refuse(feedback, "探索失败");
    }
    // A living survivor with an inactive run means that ApplyExplorationRoom forced a retreat at
    // low HP. CompleteExploration left the reason in lastSummary, and going on would charge a
    // floor for a run that is over.
    if (!run.active) {
        return Refuse(feedback, run.lastSummary);
    }
    // Leaving through an exit or the final room is settled before the floor counter moves, so no
    // further floor is charged.
    if (room.roomType == "exit" || room.roomType == "final") {
        CompleteExploration(room.roomType == "final" ? "带着宝物安全归来" : "找到出口，安全撤离",
                            true);
        return proceed("探索结束");
    }

    // Passing the deepest floor is a success and costs nothing more: with maxFloors 3, an ordinary
    // room on floor 3 raises the counter to 4 and completes the run.
    run.currentFloor += 1;
    if (run.currentFloor > run.maxFloors) {
        CompleteExploration("抵达最深层并完成探索", true);
        return proceed("探索完成");
    }
    std::string costText;
    std::string shortage;
    // On a shortage the call has already ended the run, so rooms may be generated on success
    // alone. The shortage text is what remains to report.
    if (TrySpendExplorationFloorCost(*dungeon, run.currentFloor, costText, shortage)) {
        GenerateExplorationRooms(*dungeon, run.currentFloor);
        return proceed(fmt::format("进入第 {} 层，消耗 {}。", run.currentFloor, costText));
    }
    return Refuse(feedback, shortage);
}

// Takes over the second half of TryChooseExplorationRoom for event rooms, with the same order:
// ended run, missing dungeon, death, last floor, payment. The messages go back through feedback
// and are not raised here.
void GameplayRuntime::AdvanceExplorationAfterEvent(std::string& feedback) {
    feedback.clear();
    state::ExplorationRunState& run = state_.exploration;
    // TriggerExplorationEvent may call this right after applying a room that forced a retreat. The
    // run is then already closed, and the feedback stays empty.
    if (!run.active) {
        return;
    }
    const data::ExplorationDungeonDefinition* dungeon = FindDungeon(run.dungeonId);
    if (dungeon == nullptr) {
        CompleteExploration("探索已中断", false);
        feedback = "探索已中断。";
        return;
    }
    // Whatever was resolved before this call may have killed the survivor, so death is settled
    // before a floor is counted or paid.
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

// Pays in full or not at all. When the cost can't be met it ends the run itself and the staged
// rewards are lost, so callers must not touch the floor's rooms after a false. costText is filled
// in both cases.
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

// ---- Staged rewards and the end of a run ----

void GameplayRuntime::StageExplorationReward(const std::string& resourceId, int32_t amount) {
    // Finds stay in the run and reach the stores on a successful end, which is why a retreat can
    // lose them. Amounts merge by resource: 3 wood and then 4 wood make one entry of 7, so the
    // list holds one positive entry per resource.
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

// Moves the staged finds into the stores and returns what was really gained: if 10 are staged and
// AddResource reports 4, the list and the message both say 4. The staged list itself is left
// alone; CompleteExploration clears it.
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

// The single way out of a run, for success and failure alike. The flag decides more than the
// rewards: the run counter, the cleared mark, the achievement check and the reward signal also
// depend on it.
void GameplayRuntime::CompleteExploration(const std::string& summary, bool grantCollectedRewards) {
    state::ExplorationRunState& run = state_.exploration;
    RewardEntryList granted;
    if (grantCollectedRewards) {
        // Must run before the lists are cleared below, as it reads the staged rewards from the
        // run.
        granted = GrantCollectedExplorationRewards();
        AdjustCounter("explore_runs", 1);
        // An empty id would store the bare prefix, which GetDistinctDungeonClearedCount would
        // count as one more dungeon.
        if (!run.dungeonId.empty()) {
            MarkCounterFlag(kDungeonClearedPrefix + run.dungeonId);
        }
    }
    run.lastSummary = summary;
    run.active = false;
    run.rooms.clear();
    run.collectedRewards.clear();
    run.usedEventIds.clear();
    // Achievements and listeners come last, so they see the run closed, its lists empty and the
    // counters already raised. A success that gained nothing raises no signal.
    if (grantCollectedRewards) {
        CheckAchievements();
        if (!granted.empty()) {
            ExplorationRewardsGranted.Raise(granted);
        }
    }
}

void GameplayRuntime::RetreatExploration() {
    // Without this check a late call would overwrite the summary of a run that has already ended.
    if (!state_.exploration.active) {
        return;
    }
    CompleteExploration("主动撤离探索，临时收获已丢失", false);
    RaiseFeedback("已主动撤离探索，临时收获已丢失");
}

}  // namespace kelpmoor::runtime::systems

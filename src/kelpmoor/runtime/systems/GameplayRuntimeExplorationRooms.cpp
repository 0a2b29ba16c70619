// Exploration rooms: the three choices of a floor, drawn from the dungeon's room templates
// or made up when a dungeon has none, and the exit.
#include "kelpmoor/runtime/systems/GameplayRuntime.h"

#include "kelpmoor/runtime/systems/ExplorationDetail.h"
#include "kelpmoor/util/Numbers.h"

#include <fmt/format.h>

#include <algorithm>

namespace kelpmoor::runtime::systems {

namespace {

using detail::IsValidAmount;
using detail::kExploreFunctionId;

// Growth is linear from the first floor: floor 1 gives 1, floor 3 gives 1 plus two steps. Floor 0
// or a negative one also counts as 1, so the scale does not drop below 1 through the floor number.
float FloorScale(int32_t floor) {
    return 1.0f +
           GameplayRuntime::ExploreFloorScalePerFloor * static_cast<float>(std::max(0, floor - 1));
}

}  // namespace

// ---- Rooms ----

void GameplayRuntime::GenerateExplorationRooms(const DungeonDefinition& dungeon, int32_t floor) {
    // Replaces the rooms in place, so references to the old ones end here. Floors below the
    // dungeon's maxFloors get random rooms and perhaps an exit: with maxFloors 5 that is floors 1
    // to 4, and floor 5 gets the treasure room.
    std::vector<state::ExplorationRoomState>& rooms = state_.exploration.rooms;
    rooms.clear();
    if (floor < dungeon.maxFloors) {
        // The limits are running sums, so one draw picks the type. If the chances were 0.2, 0.3
        // and 0.1, the limits would be 0.2, 0.5 and 0.6: a draw of 0.3 is a hazard, 0.55 an event
        // and 0.8 a resource room.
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
            // May be null when the dungeon has no template of this type. The type is passed along
            // so that the fallback room is still of the kind drawn.
            const data::ExplorationRoomDefinition* roomTemplate =
                PickExplorationRoomTemplate(dungeon.id, type);
            rooms.push_back(BuildExplorationRoomState(roomTemplate, dungeon, floor, type));
        }
        // Both minimums must be met, so an exitStartFloor below ExploreExitMinFloor changes
        // nothing. The exit replaces the last room instead of joining the list, which keeps the
        // number of choices and can remove the floor's event.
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
    // Fills up to the usual number of choices behind the treasure room, which stays first. Passing
    // false for allowEvent is what keeps events off this floor.
    while (rooms.size() < static_cast<size_t>(ExploreRoomsPerFloor)) {
        rooms.push_back(BuildRandomExplorationRoom(dungeon, floor, false));
    }
}

// Uses the same bands as GenerateExplorationRooms, so a change to one belongs in the other. With
// allowEvent false, a draw in the event band falls through to a resource room, and healing and
// hazard keep their shares.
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

// Templates of the right type are equally likely. Null is a normal answer, for a dungeon without
// templates or without this type, and BuildExplorationRoomState turns it into a fallback room. No
// random number is drawn in that case.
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

// Fixes the room's numbers when the floor is made: random damage is rolled here, not when the room
// is chosen. The output and achievement bonuses in force at this moment are the ones that count
// for a template's rewards and damage.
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
        // With a scale of 1.5, an amount of 4 and both multipliers at 1 this gives 6. At least 1
        // remains, so a valid entry does not vanish through rounding.
        const float value = scale * static_cast<float>(entry.amount) *
                            GetOutputMultiplier(kExploreFunctionId) * GetOutputBuffMultiplier();
        room.rewards.push_back({entry.resourceId, std::max(1, util::RoundToInt(value))});
    }

    int32_t hpDelta = 0;
    // Healing wins when a template sets both: its danger is then ignored.
    if (roomTemplate->heal > 0) {
        hpDelta = std::max(1, util::RoundToInt(scale * static_cast<float>(roomTemplate->heal)));
    } else if (roomTemplate->danger > 0) {
        // The scaled danger d sets a spread of 3d to 5d, as r runs from 0 to 2d. For d = 4 that is
        // 12 to 20, and a reduction of 5 leaves 7 to 15. The lower bound of 1 applies before the
        // achievement factor.
        const int32_t d =
            std::max(1, util::RoundToInt(scale * static_cast<float>(roomTemplate->danger)));
        const int32_t r = random_.NextInt(0, util::AddSaturating(util::AddSaturating(d, d), 1));
        const int32_t raw =
            std::max(1, util::SubSaturating(util::AddSaturating(util::MulSaturating(3, d), r),
                                            GetExploreDangerReduction()));
        const float exploreBonus = GetAchievementBonuses().exploreBonus;
        // A bonus of 0.25 leaves three quarters of the damage, so 12 becomes 9. A negative bonus
        // is ignored, and one of 1 or more gives factor 0, where the outer minimum still takes 1
        // HP.
        const float factor = exploreBonus >= 0.0f ? 1.0f - std::min(exploreBonus, 1.0f) : 1.0f;
        hpDelta = -std::max(1, util::RoundToInt(factor * static_cast<float>(raw)));
    }

    room.roomType = roomTemplate->roomType;
    room.roomId = roomTemplate->id;
    room.title = roomTemplate->name;
    room.icon = roomTemplate->icon;
    room.description = roomTemplate->description;
    room.hpDelta = hpDelta;
    // Mirrors a lone reward into the single-resource fields; with several rewards those fields
    // keep their defaults. ApplyExplorationRoom looks at the list first, so the copy does not pay
    // out again.
    if (room.rewards.size() == 1) {
        room.resourceId = room.rewards.front().resourceId;
        room.resourceAmount = room.rewards.front().amount;
    }
    return room;
}

// Supplies a plain room of the given type. The braces fill the struct by position (type, id,
// title, icon, description, resource, amount, HP change, rewards), so reordering its fields would
// shift the values.
state::ExplorationRoomState GameplayRuntime::BuildFallbackExplorationRoom(
    const DungeonDefinition& dungeon, int32_t floor, const std::string& roomType) {
    // Keeps a tier of 0 or less from producing empty or negative rewards.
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
        // Damage grows with depth: floor 4 with a base danger of 3 gives -7. No building reduction
        // is taken off here, since ApplyExplorationRoom does that when the room is chosen.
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
        // Heals 8 plus the tier, so 10 at tier 2, whatever the floor.
        room = {"healing", "healing_fallback",           "临时救护点",
                "medical", "稍作休整，恢复一些体力。",   "",
                0,         util::AddSaturating(tier, 8), {}};
    } else if (roomType == "event") {
        // Carries no finds and no HP change. If no event can be raised, applying it gives the
        // experience alone.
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
        // Also catches any type not named above, and the room then reports itself as "resource".
        // Odd floors give wood and even ones metal: floor 3 at tier 1 yields 3 wood.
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

// Holds no finds of its own. TryChooseExplorationRoom recognises the type "exit" and ends the run
// with the staged rewards, so that text must match there.
state::ExplorationRoomState GameplayRuntime::BuildExitRoomState() {
    state::ExplorationRoomState room;
    room.roomType = "exit";
    room.roomId = "exit";
    room.icon = "exit";
    room.title = "发现出口";
    room.description = "可以安全撤离并保留已收集的物资";
    return room;
}

}  // namespace kelpmoor::runtime::systems

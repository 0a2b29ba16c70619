#pragma once

#include <array>
#include <string>
#include <string_view>

// Resource paths of the game's pictures, the one list of them: the presenters, the views and the
// builders take their names from here, and the art test checks every one. Every path here is
// drawn by assets/art and rasterised into the build's generated resources.
namespace kelpmoor::ui::views::art {

inline constexpr std::string_view IntroStoryBackground = "Images/intro_story_bg";
// The one event drawn with a picture beside its title.
inline constexpr std::string_view PlasticIslandEventTitle = "Images/Events/plastic_island";
inline constexpr std::string_view PirateShip = "Generated/prop_pirate_ship_q";
// The pirate ship is drawn for this many pixels per scene unit (the presenter's default).
inline constexpr float PirateShipPixelsPerUnit = 760.0f;
inline constexpr std::string_view WhiteSquare = "Sprites/KelpmoorWhiteSquare";
// Every particle of the celebration burst is drawn with this picture.
inline constexpr std::string_view CelebrationSpark = "Scene/Effects/spark";

// Folders the HUD loads whole: work icons by the function's Chinese name, job card art by job
// name (or the alias of the job's name).
inline constexpr std::string_view WorkIconFolder = "WorkIcons";
inline constexpr std::string_view JobCardArtFolder = "gongzuotupian";

struct NamePair {
    const char* key;
    const char* value;
};

// Function id -> the Chinese name its work icon is stored under.
inline constexpr std::array<NamePair, 9> WorkIconNamesByFunctionId = {{
    {"salvage", "打捞"},
    {"fishing", "捕鱼"},
    {"plant", "种植"},
    {"purify", "净水"},
    {"craft", "制造"},
    {"medical", "医疗"},
    {"expand", "扩建"},
    {"defense", "防御"},
    {"explore", "探索"},
}};

// Job name -> the name of the picture drawn for it, where the two differ.
inline constexpr std::array<NamePair, 7> JobCardArtAliases = {{
    {"收集塑料", "收集塑料瓶"},
    {"编织草席", "编制草席"},
    {"炭层净化", "碳层净化"},
    {"治疗创伤", "包扎伤口"},
    {"全面诊疗", "全面诊断"},
    {"建造庇护所", "建造仓库"},
    {"建瞭望塔", "建造瞭望台"},
}};

// The card picture a defense job falls back to when its own is missing.
inline constexpr std::string_view DefenseCardFallback = "站岗放哨";

// Icons by the keys the content files give.
inline std::string ResourceIconPath(std::string_view iconKey) {  // resources.json "icon"
    return "Icons/Resources/" + std::string(iconKey);
}
inline std::string EventOptionIconPath(std::string_view key) {  // resolved option icon
    return "Icons/Events/" + std::string(key);
}
inline std::string DungeonIconPath(std::string_view iconKey) {  // exploration_dungeons "iconKey"
    return "Icons/Dungeons/" + std::string(iconKey);
}
inline constexpr std::string_view DefaultDungeonIcon = "Icons/Dungeons/dungeon_default";
// The dungeon icons the explore panel carries, by exploration_dungeons "iconKey"; a dungeon whose
// key is not here shows the default icon.
inline constexpr std::array<std::string_view, 6> DungeonIconKeys = {
    "dungeon_drift_belt", "dungeon_coral_reef",   "dungeon_sunken_freighter",
    "dungeon_storm_eye",  "dungeon_abyss_trench", "dungeon_ghost_fleet"};
inline std::string RoomTypeIconPath(std::string_view roomType) {
    return "Icons/Rooms/room_" + std::string(roomType);
}
inline constexpr std::array<std::string_view, 6> RoomTypes = {"resource", "hazard", "healing",
                                                              "event",    "exit",   "final"};
inline std::string AchievementCategoryIconPath(std::string_view category) {
    return "Icons/Achievements/ach_" + std::string(category);
}
inline constexpr std::string_view DefaultAchievementIcon = "Icons/Achievements/ach_default";
// Privilege icons by bonus kind, and the one for none or several kinds.
inline std::string PrivilegeIconPath(std::string_view kind) {
    return "Icons/Privileges/priv_" + std::string(kind);
}
inline constexpr std::array<std::string_view, 9> PrivilegeIconKinds = {
    "output", "defense", "salvage", "build_speed", "explore", "food_save", "exp", "hp", "default"};

// Privilege card backgrounds, drawn at the card's size and stretched whole.
inline constexpr std::string_view PrivilegeCardLocked = "UI/Panels/card_privilege";
inline constexpr std::string_view PrivilegeCardActivated = "UI/Panels/card_privilege_active";

// Small HUD marks.
inline constexpr std::array<std::string_view, 13> HudMarks = {
    "UI/Icons/lock",  "UI/Icons/sun",     "UI/Icons/moon",   "UI/Icons/exp_star",
    "UI/Icons/hp",    "UI/Icons/defense", "UI/Icons/pirate", "UI/Icons/ad_play",
    "UI/Icons/close", "UI/Icons/timer",   "UI/Icons/energy", "UI/Icons/check",
    "UI/Icons/alert"};
// The utility column's buttons.
inline constexpr std::array<std::string_view, 6> UtilityIcons = {
    "UI/Utility/explore",     "UI/Utility/achievement", "UI/Utility/privilege",
    "UI/Utility/leaderboard", "UI/Utility/log",         "UI/Utility/settings"};

// Stretchable HUD pictures, with the border (pixels from each edge: left, bottom, right, top)
// that stays unscaled when an image draws them sliced.
struct SlicedPicture {
    std::string_view path;
    std::array<float, 4> border;
};
// Navigation items and scene tabs, one picture per state (normal, selected, locked), also sliced.
inline constexpr std::array<SlicedPicture, 3> NavStates = {{
    {"UI/Nav/nav_normal", {40, 40, 40, 40}},
    {"UI/Nav/nav_selected", {40, 40, 40, 40}},
    {"UI/Nav/nav_locked", {40, 40, 40, 40}},
}};
inline constexpr std::array<SlicedPicture, 3> TabStates = {{
    {"UI/Tabs/tab_normal", {44, 30, 44, 30}},
    {"UI/Tabs/tab_selected", {44, 30, 44, 30}},
    {"UI/Tabs/tab_locked", {44, 30, 44, 30}},
}};
inline constexpr std::array<SlicedPicture, 12> HudFrames = {{
    {"UI/Panels/panel_dialog", {48, 48, 48, 48}},
    {"UI/Panels/panel_dark", {32, 32, 32, 32}},
    {"UI/Panels/panel_header", {40, 24, 40, 24}},
    {"UI/Panels/card_job", {40, 40, 40, 40}},
    {"UI/Buttons/button_primary", {36, 36, 36, 36}},
    {"UI/Buttons/button_secondary", {36, 36, 36, 36}},
    {"UI/Buttons/button_ad", {36, 36, 36, 36}},
    {"UI/Chips/chip_resource", {32, 28, 32, 28}},
    {"UI/Chips/chip_pirate", {32, 28, 32, 28}},
    {"UI/Bars/progress_track", {20, 16, 20, 16}},
    {"UI/Bars/progress_fill", {16, 12, 16, 12}},
    {"UI/Panels/panel_toast", {40, 32, 40, 32}},
}};

// ---------------------------------------------------------------- sea scene
// Scene pictures are drawn at 200 pixels per scene unit: sprites load at 100, so scene nodes
// show them at scale 0.5 (the sky and horizon are unit pictures stretched by the sky).

inline constexpr int BaseStageCount = 10;
inline std::string BaseStagePath(int stage) {
    return "Scene/Base/base_stage_" + std::to_string(stage);
}

// Scene node -> its picture.
inline constexpr std::array<NamePair, 8> BuildingPictures = {{
    {"Buildings/Shelter", "Scene/Buildings/Shelter"},
    {"Buildings/Greenhouse", "Scene/Buildings/Greenhouse"},
    {"Buildings/Medical", "Scene/Buildings/Medical"},
    {"Buildings/Storage", "Scene/Buildings/Storage"},
    {"Buildings/Waterstation", "Scene/Buildings/Waterstation"},
    {"Buildings/Workshop", "Scene/Buildings/Workshop"},
    {"Buildings/Radar", "Scene/Buildings/Radar"},
    {"Buildings/Crane", "Scene/Buildings/Crane"},
}};

inline constexpr std::array<std::string_view, 11> PropPictures = {
    "Scene/Props/Boat",      "Scene/Props/Barrel",    "Scene/Props/CrateBlue",
    "Scene/Props/CrateGold", "Scene/Props/Driftwood", "Scene/Props/Buoy",
    "Scene/Props/LifeRing",  "Scene/Props/Wave",      "Scene/Props/Swell",
    "Scene/Props/Shipwreck", "Scene/Props/Island"};

inline constexpr std::array<std::string_view, 6> SkyPictures = {
    "Scene/Sky/sky_gradient", "Scene/Sky/horizon_glow", "Scene/Sky/sun",
    "Scene/Sky/moon",         "Scene/Sky/cloud_a",      "Scene/Sky/cloud_b"};

// The worker's sheets: cells read left to right from the top row, as the clip table cuts them.
struct WorkerSheet {
    std::string_view clipKey;
    std::string_view path;
    int columns;
    int rows;
    int frames;
};
inline constexpr std::array<WorkerSheet, 8> WorkerSheets = {{
    {"__idle", "Scene/Worker/worker_idle", 4, 3, 10},
    {"__move", "Scene/Worker/worker_move", 4, 2, 7},
    {"salvage", "Scene/Worker/worker_salvage", 4, 4, 14},
    {"fishing", "Scene/Worker/worker_fishing", 3, 3, 9},
    {"plant", "Scene/Worker/worker_plant", 4, 4, 15},
    {"purify", "Scene/Worker/worker_purify", 4, 2, 5},
    {"medical", "Scene/Worker/worker_medical", 3, 3, 9},
    {"craft_expand_defense", "Scene/Worker/worker_craft_expand_defense", 4, 3, 12},
}};
// Pixel size of one worker cell.
inline constexpr int WorkerCellWidth = 288;
inline constexpr int WorkerCellHeight = 384;

}  // namespace kelpmoor::ui::views::art

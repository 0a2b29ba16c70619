/*
 * Checks ValidateContent by breaking known good content in one place at a time and comparing the
 * single problem that results. ValidContent builds the baseline as plain structs, a case changes
 * one copy of it, and a ConfigRepository made from that copy goes to the validator without any
 * JSON being read. Two further tests do load JSON: one for keys that no field takes up, which
 * exist only in the text, and one for the content in the assets folder. The cases rely on the
 * baseline having no problems and on the order of its records, because they address them by index.
 */
#include "kelpmoor/runtime/config/ContentValidator.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <string>

using namespace kelpmoor::data;
using kelpmoor::runtime::services::ConfigData;
using kelpmoor::runtime::services::ConfigRepository;
using kelpmoor::runtime::services::ContentProblem;
using kelpmoor::runtime::services::ValidateContent;

namespace kelpmoor::runtime::services {
// GoogleTest calls this to print a problem when a comparison fails. It finds the function by
// argument-dependent lookup, so it has to stay in the namespace of ContentProblem.
void PrintTo(const ContentProblem& p, std::ostream* out) {
    *out << p.file << " " << p.recordId << " " << p.field << ": " << p.message;
}
}  // namespace kelpmoor::runtime::services

namespace kelpmoor::testing {
namespace {

// Keep the order of the records when changing this: the cases take resources 0, 1 and 2 as food,
// water and wood, and jobs 0 and 1 as collect_wood and build_shelter. A new record that refers to
// an existing one can also make a case yield two problems where one is expected.
ConfigData ValidContent() {
    ConfigData d;
    // Nothing else in the baseline refers to water, so erasing it gives just the problem about
    // daily consumption and no broken references.
    d.resources = {{"food", "食物", "", 5, 50, 10},
                   {"water", "淡水", "", 5, 50, 10},
                   {"wood", "木材", "", 0, 80, 10}};
    // The level caps matter to the unlock cases: salvage stops at 10, so a job at level 11 or a
    // scene at level 12 can never be unlocked.
    d.functions = {{"salvage", "打捞", "", 10, 0, 0.1f, 0.05f, true},
                   {"expand", "扩建", "", 5, 0, 0, 0, false}};
    d.scenes = {{"shore", "salvage", "浅滩", 1, ""}};
    JobDefinition collect;
    collect.id = "collect_wood";
    collect.functionId = "salvage";
    collect.sceneId = "shore";
    collect.output = {{"wood", 2}};
    collect.intervalSeconds = 3.0f;
    JobDefinition build;
    build.id = "build_shelter";
    build.functionId = "expand";
    // A construction job is tied to its result from the other side: the building names the job in
    // jobId, and the job does not name the building. This one has no scene and no output, which is
    // accepted.
    build.isConstruction = true;
    build.input = {{"wood", 10}};
    build.intervalSeconds = 5.0f;
    d.jobs = {collect, build};
    BuildingDefinition shelter;
    shelter.id = "shelter";
    shelter.jobId = "build_shelter";
    // The capacity bonus names no resource and passes, while the daily resource must name one that
    // exists and give more than 0 of it. It is entry 1, hence /passives/1/amount in the case that
    // sets it to zero.
    shelter.passives = {{"capacity_bonus", "", 0, 0.2f}, {"daily_resource", "food", 2, 0}};
    d.buildings = {shelter};
    ExplorationDungeonDefinition reef;
    // This id belongs to a dungeon, and the unknown scene case uses it as a scene id. That must
    // still fail, since ids are looked up among records of the right kind.
    reef.id = "reef";
    reef.entryCost = {{"food", 2}};
    d.explorationDungeons = {reef};
    // Defaults would not do here, because 0 hit points and a day under one second are problems in
    // themselves. The base level cap of 50 is the limit for privileges.
    d.globalBalance.defaultHp = 100;
    d.globalBalance.baseLevelCap = 50;
    d.globalBalance.dayDurationSeconds = 120.0f;
    return d;
}

}  // namespace

// The fault cases below depend on this result: a problem in the baseline would be added to the one
// each of them expects.
TEST(ContentValidator, ValidContentHasNoProblems) {
    ConfigRepository config(ValidContent());
    EXPECT_TRUE(ValidateContent(config).empty());
}

TEST(ContentValidator, EachFaultIsReportedWithFileRecordAndField) {
    struct Case {
        const char* name;
        // Changes the fresh copy in place and must cause exactly one problem, so a case that adds
        // records has to make them valid in all other respects.
        std::function<void(ConfigData&)> breakIt;
        ContentProblem expected;
    };
    // Expected values are the file, the record id, the path of the field within the record and the
    // message. A list index in the path counts from 0, and "-" stands in for the record id where
    // the file is a single record, as in balance_global.json.
    const Case cases[] = {
        {"unknown function of a job",
         [](ConfigData& d) { d.jobs[0].functionId = "fishing"; },
         {"jobs.json", "collect_wood", "/functionId",
          "names the function \"fishing\", which does not exist"}},
        {"unknown scene of a job",
         [](ConfigData& d) { d.jobs[0].sceneId = "reef"; },
         {"jobs.json", "collect_wood", "/sceneId",
          "names the scene \"reef\", which does not exist"}},
        {"unknown resource in a list",
         [](ConfigData& d) {
             // The job already has wood at index 0, so the new entry is reported at /input/1. Its
             // amount of 1 is valid, which leaves the unknown id as the sole problem.
             d.jobs[1].input.push_back({"stone", 1});
         },
         {"jobs.json", "build_shelter", "/input/1/resourceId",
          "names the resource \"stone\", which does not exist"}},
        {"unknown building required by a scene",
         [](ConfigData& d) { d.scenes[0].requireBuildingId = "radar"; },
         {"scenes.json", "shore", "/requireBuildingId",
          "names the building \"radar\", which does not exist"}},
        {"duplicate id",
         [](ConfigData& d) {
             // The later of the two records is the one at fault, and its capacity of 10 keeps the
             // capacity check quiet.
             d.resources.push_back({"wood", "x", "", 0, 10, 0});
         },
         {"resources.json", "wood", "/id", "the id is used by an earlier record of this file"}},
        {"no water",
         [](ConfigData& d) { d.resources.erase(d.resources.begin() + 1); },
         {"resources.json", "water", "/id",
          "the resource \"water\" is consumed every day and must exist"}},
        {"day of zero seconds",
         [](ConfigData& d) { d.globalBalance.dayDurationSeconds = 0; },
         {"balance_global.json", "-", "/dayDurationSeconds",
          "a day must last at least one second"}},
        {"day shorter than a second",
         [](ConfigData& d) { d.globalBalance.dayDurationSeconds = 0.5f; },
         {"balance_global.json", "-", "/dayDurationSeconds",
          "a day must last at least one second"}},
        {"no default HP",
         [](ConfigData& d) { d.globalBalance.defaultHp = 0; },
         {"balance_global.json", "-", "/defaultHp", "must be greater than 0, got 0"}},
        {"negative job interval",
         [](ConfigData& d) { d.jobs[0].intervalSeconds = -3.0f; },
         {"jobs.json", "collect_wood", "/intervalSeconds", "must be greater than 0"}},
        {"job interval left out",
         [](ConfigData& d) { d.jobs[1].intervalSeconds = 0.0f; },
         {"jobs.json", "build_shelter", "/intervalSeconds", "must be greater than 0"}},
        {"job interval not a number",
         [](ConfigData& d) { d.jobs[0].intervalSeconds = std::numeric_limits<float>::quiet_NaN(); },
         {"jobs.json", "collect_wood", "/intervalSeconds", "must be greater than 0"}},
        {"zero amount in a list",
         [](ConfigData& d) { d.jobs[0].output[0].amount = 0; },
         {"jobs.json", "collect_wood", "/output/0/amount", "must be greater than 0, got 0"}},
        {"negative dungeon cost",
         [](ConfigData& d) { d.explorationDungeons[0].entryCost[0].amount = -2; },
         {"exploration_dungeons.json", "reef", "/entryCost/0/amount",
          "must be greater than 0, got -2"}},
        {"daily resource of nothing",
         [](ConfigData& d) { d.buildings[0].passives[1].amount = 0; },
         {"buildings.json", "shelter", "/passives/1/amount", "must be greater than 0, got 0"}},
        {"negative starting amount",
         [](ConfigData& d) { d.resources[2].initialAmount = -1; },
         {"resources.json", "wood", "/initialAmount", "must not be negative, got -1"}},
        {"no room for a resource",
         [](ConfigData& d) { d.resources[0].baseCapacity = 0; },
         {"resources.json", "food", "/baseCapacity", "must be greater than 0, got 0"}},
        {"capacity shrinking with the level",
         [](ConfigData& d) { d.resources[1].capacityPerLevel = -5; },
         {"resources.json", "water", "/capacityPerLevel", "must not be negative, got -5"}},
        {"job above its function's level cap",
         [](ConfigData& d) { d.jobs[0].unlockLevel = 11; },
         {"jobs.json", "collect_wood", "/unlockLevel",
          "level 11 is above the level cap 10 of the function \"salvage\", so it is never "
          "reached"}},
        {"scene above its function's level cap",
         [](ConfigData& d) { d.scenes[0].unlockLevel = 12; },
         {"scenes.json", "shore", "/unlockLevel",
          "level 12 is above the level cap 10 of the function \"salvage\", so it is never "
          "reached"}},
        {"dungeon above the explore level cap",
         [](ConfigData& d) {
             // A dungeon names no function of its own; its limit is the level cap of the function
             // with the id "explore". The cap added here is 5, so level 6 is out of reach.
             d.functions.push_back({"explore", "探索", "", 5, 0, 0, 0, false});
             d.explorationDungeons[0].unlockLevel = 6;
         },
         {"exploration_dungeons.json", "reef", "/unlockLevel",
          "level 6 is above the level cap 5 of the function \"explore\", so it is never "
          "reached"}},
        {"privilege above the base level cap",
         [](ConfigData& d) {
             PrivilegeDefinition p;
             p.id = "captain";
             // One above the baseLevelCap of 50 set in ValidContent, the smallest value that
             // fails.
             p.unlockLevel = 51;
             d.privileges.push_back(p);
         },
         {"privileges.json", "captain", "/unlockLevel",
          "level 51 is above the level cap 50 of the base (baseLevelCap), so it is never "
          "reached"}},
        {"construction job that needs its own building",
         [](ConfigData& d) { d.jobs[1].requireBuildingId = "shelter"; },
         {"jobs.json", "build_shelter", "/requireBuildingId",
          "needs the building \"shelter\" that this construction job builds"}},
        {"construction job in a scene that needs its own building",
         [](ConfigData& d) {
             // The job asks for no building itself, but its scene does: build_shelter runs in the
             // yard, the yard needs the shelter, and the shelter comes from build_shelter. The
             // problem is reported on the job's sceneId, not on the scene.
             d.scenes.push_back({"yard", "expand", "船坞", 1, "shelter"});
             d.jobs[1].sceneId = "yard";
         },
         {"jobs.json", "build_shelter", "/sceneId",
          "needs the building \"shelter\" that this construction job builds"}},
        {"two buildings that need each other",
         [](ConfigData& d) {
             // The copy is taken before the original changes, so build_dock needs the shelter
             // while build_shelter comes to need the dock. Neither can be started first. The cycle
             // is reported once, on build_dock, and not again for the other job.
             JobDefinition dock = d.jobs[1];
             dock.id = "build_dock";
             dock.requireBuildingId = "shelter";
             d.jobs.push_back(dock);
             d.jobs[1].requireBuildingId = "dock";
             d.buildings.push_back({"dock", "码头", "build_dock", {}});
         },
         {"jobs.json", "build_dock", "/requireBuildingId",
          "needs the building \"shelter\", which cannot be built before \"dock\": a "
          "requirement cycle \"shelter\" -> \"dock\" -> \"shelter\""}},
        {"construction job without a building",
         [](ConfigData& d) { d.buildings[0].jobId.clear(); },
         {"jobs.json", "build_shelter", "/isConstruction",
          "no building names this construction job, so finishing it builds nothing"}},
        {"two buildings for one job",
         [](ConfigData& d) {
             BuildingDefinition twin;
             twin.id = "twin";
             twin.jobId = "build_shelter";
             // The first building keeps the job and the second is reported. The job itself still
             // has a building, so no problem arises on the job's side.
             d.buildings.push_back(twin);
         },
         {"buildings.json", "twin", "/jobId",
          "the construction job \"build_shelter\" already builds another building"}},
        {"building on a job that builds nothing",
         [](ConfigData& d) {
             // The copy, renamed to hut, keeps naming build_shelter. Without it that job would
             // have no building once the shelter moves to collect_wood, and a second problem would
             // appear.
             d.buildings.push_back(d.buildings[0]);
             d.buildings[1].id = "hut";
             d.buildings[0].jobId = "collect_wood";
         },
         {"buildings.json", "shelter", "/jobId",
          "names the job \"collect_wood\", which is not a construction job"}},
        {"dungeon cost in an unknown resource",
         [](ConfigData& d) {
             // The floor cost is checked apart from the entry cost, which stays valid here, and
             // the path tells the two lists apart.
             d.explorationDungeons[0].floorCost = {{"gold", 1}};
         },
         {"exploration_dungeons.json", "reef", "/floorCost/0/resourceId",
          "names the resource \"gold\", which does not exist"}},
        {"room of an unknown dungeon",
         [](ConfigData& d) {
             ExplorationRoomDefinition room;
             room.id = "cave";
             room.dungeonId = "abyss";
             d.explorationRooms.push_back(room);
         },
         {"exploration_rooms.json", "cave", "/dungeonId",
          "names the dungeon \"abyss\", which does not exist"}},
        {"event option with an unknown resource",
         [](ConfigData& d) {
             RandomEventDefinition e;
             e.id = "plastic_island";
             EventOptionDefinition opt;
             opt.resourceId = "plastik";
             opt.resourceAmount = 3;
             // The first option is left at its defaults and names no resource, which is allowed.
             // The faulty one comes second, so the path has to carry index 1.
             e.options = {EventOptionDefinition{}, opt};
             d.randomEvents.push_back(e);
         },
         {"random_events.json", "plastic_island", "/options/1/resourceId",
          "names the resource \"plastik\", which does not exist"}},
        {"quest on an unknown function level",
         [](ConfigData& d) {
             QuestDefinition q;
             q.id = "q1";
             // This metric makes the validator look metricId up among the functions, so "fishing"
             // is reported as an unknown function.
             q.metric = "function_level";
             q.metricId = "fishing";
             d.quests.push_back(q);
         },
         {"quests.json", "q1", "/metricId",
          "names the function \"fishing\", which does not exist"}},
        {"record without an id",
         [](ConfigData& d) {
             // With no id to show, the record is named by its zero-based position: shore is #0, so
             // this one is #1.
             d.scenes.push_back(SceneDefinition{"", "salvage", "", 0, ""});
         },
         {"scenes.json", "#1", "/id", "every record needs an id"}},
    };
    for (const auto& c : cases) {
        // Each case starts from a new baseline, so a change made by one cannot reach the next.
        ConfigData d = ValidContent();
        c.breakIt(d);
        ConfigRepository config(std::move(d));
        const auto problems = ValidateContent(config);
        // An exact count catches side effects of a fault as well as a missed one. It is fatal
        // because the next line reads problems[0].
        ASSERT_EQ(problems.size(), 1u) << c.name;
        EXPECT_EQ(problems[0], c.expected)
            << c.name << ": got " << problems[0].file << " " << problems[0].recordId << " "
            << problems[0].field << ": " << problems[0].message;
    }
}

TEST(ContentValidator, KeysNoFieldReadsAreProblemsNotLoadFailures) {
    std::map<std::string, std::string> texts;
    // These are required files with list content, given here as empty lists so that the load
    // succeeds. The optional room and event files are left out, and the jobs and global balance
    // texts are set further down.
    for (const char* file :
         {"resources.json", "functions.json", "scenes.json", "buildings.json", "random_events.json",
          "quests.json", "achievements.json", "privileges.json", "exploration_dungeons.json"}) {
        texts[file] = R"({"items": []})";
    }
    // Food and water must both exist with room for them, or the validator would add problems that
    // have nothing to do with keys.
    texts["resources.json"] = R"({"items": [
        {"id": "food", "baseCapacity": 10}, {"id": "water", "baseCapacity": 10}]})";
    texts["functions.json"] = R"({"items": [{"id": "salvage", "levelCap": 5}]})";
    // The stray keys sit at three depths: "amonut" inside an output entry, "intervallSeconds" and
    // "Heal" in a record, and "itmes" at the root. "Heal" differs from the known key by case
    // alone, so keys are matched with case.
    texts["jobs.json"] = R"({"items": [
        {"id": "fish", "functionId": "salvage", "intervalSeconds": 2,
         "output": [{"resourceId": "food", "amount": 1}]},
        {"id": "net", "functionId": "salvage", "intervallSeconds": 4,
         "output": [{"resourceId": "food", "amonut": 1}]},
        {"functionId": "salvage", "intervalSeconds": 2, "Heal": 3}],
        "itmes": []})";
    texts["balance_global.json"] = R"({"defaultHp": 100, "dayDurationSeconds": 60, "safedays": 2})";
    ConfigRepository config{ConfigData{}};
    // The texts have to go through the loader, since content built as structs has no JSON keys
    // left to report.
    config.LoadAllFromTexts(texts);
    ASSERT_TRUE(config.IsLoaded());
    std::vector<ContentProblem> unknown;
    for (const auto& p : ValidateContent(config)) {
        // The misspelt keys leave their real fields unset and the third job has no id, so the
        // validator finds other problems too. Filtering by message keeps this test to the unread
        // keys.
        if (p.message == "no field reads this key, so it has no effect") {
            unknown.push_back(p);
        }
    }
    const std::string message = "no field reads this key, so it has no effect";
    // The comparison depends on order: keys in a nested entry come before those of the record
    // around it, then later records, then the root of the file, and then the next file.
    EXPECT_EQ(unknown, (std::vector<ContentProblem>{
                           {"jobs.json", "net", "/output/0/amonut", message},
                           {"jobs.json", "net", "/intervallSeconds", message},
                           {"jobs.json", "#2", "/Heal", message},
                           {"jobs.json", "-", "/itmes", message},
                           {"balance_global.json", "-", "/safedays", message},
                       }));
}

TEST(ContentValidator, ShippedContentLoadsAndPasses) {
    // The macro is set by the build and must expand to a C string. The repository adds "/config/"
    // to this path by itself.
    ConfigRepository config(std::string(KELPMOOR_ASSETS_DIR) + "/StreamingAssets");
    config.LoadAll();
    for (const auto& p : ValidateContent(config)) {
        // This failure is not fatal, so one run lists all the problems in the content.
        ADD_FAILURE() << p.file << " " << p.recordId << " " << p.field << ": " << p.message;
    }
    // Resources and functions are held to exact counts, so adding or removing one means updating
    // these two lines. The lists below have only a lower bound and can grow freely.
    EXPECT_EQ(config.Resources().size(), 10u);
    EXPECT_EQ(config.Functions().size(), 9u);
    EXPECT_GE(config.RandomEvents().size(), 15u);
    EXPECT_GE(config.Quests().size(), 12u);
    EXPECT_GE(config.Achievements().size(), 20u);
    EXPECT_GE(config.Privileges().size(), 6u);
    EXPECT_GE(config.ExplorationDungeons().size(), 3u);
}

}  // namespace kelpmoor::testing

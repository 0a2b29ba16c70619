/*
 * Runs ValidateContent on a small content set that passes, on copies of it with one fault each,
 * and on the shipped content. ValidContent supplies the base; a case edits a fresh copy, wraps it
 * in a ConfigRepository and compares the single reported ContentProblem with the expected one. The
 * base must stay free of problems, since one there would add a second report to the cases. The
 * last test reads its content from the assets folder instead.
 */
#include "kelpmoor/runtime/config/ContentValidator.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kelpmoor::data;
using kelpmoor::runtime::services::ConfigData;
using kelpmoor::runtime::services::ConfigRepository;
using kelpmoor::runtime::services::ContentProblem;
using kelpmoor::runtime::services::ValidateContent;

namespace {

// Builds content whose cross-references all resolve: scene to function, job to function and scene,
// building to job, and costs to resources. It returns a new value on each call, so callers may
// alter it freely.
ConfigData ValidContent() {
    ConfigData d;
    // The "no water" case erases the record at index 1, so water must stay second.
    d.resources = {{"food", "食物", "", 5, 50, 10},
                   {"water", "淡水", "", 5, 50, 10},
                   {"wood", "木材", "", 0, 80, 10}};
    d.functions = {{"salvage", "打捞", "", 10, 0, 0.1f, 0.05f, true},
                   {"expand", "扩建", "", 5, 0, 0, 0, false}};
    d.scenes = {{"shore", "salvage", "浅滩", 1, ""}};
    JobDefinition collect;
    collect.id = "collect_wood";
    collect.functionId = "salvage";
    collect.sceneId = "shore";
    collect.output = {{"wood", 2}};
    JobDefinition build;
    build.id = "build_shelter";
    build.functionId = "expand";
    build.isConstruction = true;
    build.input = {{"wood", 10}};
    // The cases reach these by position: jobs[0] is collect_wood and jobs[1] is build_shelter.
    d.jobs = {collect, build};
    BuildingDefinition shelter;
    shelter.id = "shelter";
    shelter.jobId = "build_shelter";
    shelter.passives = {{"capacity_bonus", "", 0, 0.2f}, {"daily_resource", "food", 2, 0}};
    d.buildings = {shelter};
    ExplorationDungeonDefinition reef;
    reef.id = "reef";
    reef.entryCost = {{"food", 2}};
    d.explorationDungeons = {reef};
    d.globalBalance.dayDurationSeconds = 120.0f;
    return d;
}

}  // namespace

TEST(ContentValidator, ValidContentHasNoProblems) {
    ConfigRepository config(ValidContent());
    EXPECT_TRUE(ValidateContent(config).empty());
}

TEST(ContentValidator, EachFaultIsReportedWithFileRecordAndField) {
    struct Case {
        const char* name;
        // Gets the copy by reference and should introduce one fault only, because the loop below
        // accepts exactly one problem.
        std::function<void(ConfigData&)> breakIt;
        ContentProblem expected;
    };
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
             // The wood cost already holds index 0, so the new entry lands at index 1, which is
             // the number in the expected field path.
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
             // The base already has wood, and the later of the two records is the one reported.
             d.resources.push_back({"wood", "x", "", 0, 0, 0});
         },
         {"resources.json", "wood", "/id", "the id is used by an earlier record of this file"}},
        {"no water",
         [](ConfigData& d) { d.resources.erase(d.resources.begin() + 1); },
         {"resources.json", "water", "/id",
          "the resource \"water\" is consumed every day and must exist"}},
        {"day of zero seconds",
         [](ConfigData& d) { d.globalBalance.dayDurationSeconds = 0; },
         {"balance_global.json", "-", "/dayDurationSeconds", "must be greater than 0"}},
        {"construction job without a building",
         [](ConfigData& d) { d.buildings[0].jobId.clear(); },
         {"jobs.json", "build_shelter", "/isConstruction",
          "no building names this construction job, so finishing it builds nothing"}},
        {"two buildings for one job",
         [](ConfigData& d) {
             // The shelter comes first and keeps the job, so the report names the twin.
             BuildingDefinition twin;
             twin.id = "twin";
             twin.jobId = "build_shelter";
             d.buildings.push_back(twin);
         },
         {"buildings.json", "twin", "/jobId",
          "the construction job \"build_shelter\" already builds another building"}},
        {"building on a job that builds nothing",
         [](ConfigData& d) {
             // The copy, renamed to hut, keeps build_shelter supplied with a building. Without it,
             // moving the shelter to another job would also leave that construction job without
             // one and add a second problem. The rename avoids a duplicate id.
             d.buildings.push_back(d.buildings[0]);
             d.buildings[1].id = "hut";
             d.buildings[0].jobId = "collect_wood";
         },
         {"buildings.json", "shelter", "/jobId",
          "names the job \"collect_wood\", which is not a construction job"}},
        {"dungeon cost in an unknown resource",
         [](ConfigData& d) {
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
             // The first option is left at its defaults and raises no problem, so an option may
             // name no resource. The bad one sits second to show that the path carries the real
             // index.
             RandomEventDefinition e;
             e.id = "plastic_island";
             EventOptionDefinition opt;
             opt.resourceId = "plastik";
             opt.resourceAmount = 3;
             e.options = {EventOptionDefinition{}, opt};
             d.randomEvents.push_back(e);
         },
         {"random_events.json", "plastic_island", "/options/1/resourceId",
          "names the resource \"plastik\", which does not exist"}},
        {"quest on an unknown function level",
         [](ConfigData& d) {
             // With the metric function_level, metricId is looked up among the functions, and the
             // base has only salvage and expand.
             QuestDefinition q;
             q.id = "q1";
             q.metric = "function_level";
             q.metricId = "fishing";
             d.quests.push_back(q);
         },
         {"quests.json", "q1", "/metricId",
          "names the function \"fishing\", which does not exist"}},
        {"record without an id",
         [](ConfigData& d) {
             // Without an id the record is named by its zero-based position: shore is 0, so this
             // one is "#1".
             d.scenes.push_back(SceneDefinition{"", "salvage", "", 0, ""});
         },
         {"scenes.json", "#1", "/id", "every record needs an id"}},
    };
    for (const auto& c : cases) {
        ConfigData d = ValidContent();
        c.breakIt(d);
        ConfigRepository config(std::move(d));
        const auto problems = ValidateContent(config);
        // ASSERT ends the test here, before problems[0] could be read from an empty list. It also
        // means that the cases after a wrong count are not run.
        ASSERT_EQ(problems.size(), 1u) << c.name;
        EXPECT_EQ(problems[0], c.expected)
            << c.name << ": got " << problems[0].file << " " << problems[0].recordId << " "
            << problems[0].field << ": " << problems[0].message;
    }
}

TEST(ContentValidator, ShippedContentLoadsAndPasses) {
    ConfigRepository config(std::string(KELPMOOR_ASSETS_DIR) + "/StreamingAssets");
    // This repository is given a folder rather than data, so the content has to be loaded before
    // it is validated.
    config.LoadAll();
    for (const auto& p : ValidateContent(config)) {
        // ADD_FAILURE does not stop the test, so one run lists every problem found.
        ADD_FAILURE() << p.file << " " << p.recordId << " " << p.field << ": " << p.message;
    }
    // Resources and functions have exact counts, so adding one means changing this test; the other
    // lists have lower bounds and may grow.
    EXPECT_EQ(config.Resources().size(), 10u);
    EXPECT_EQ(config.Functions().size(), 9u);
    EXPECT_GE(config.RandomEvents().size(), 15u);
    EXPECT_GE(config.Quests().size(), 12u);
    EXPECT_GE(config.Achievements().size(), 20u);
    EXPECT_GE(config.Privileges().size(), 6u);
    EXPECT_GE(config.ExplorationDungeons().size(), 3u);
}

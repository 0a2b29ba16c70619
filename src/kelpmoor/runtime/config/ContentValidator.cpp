/*
 * Checks loaded game content and collects what is wrong as a list, carrying on after a problem so
 * that one run reports as much as it can. A Checker first gathers the ids of the lists that other
 * records refer to, then runs its checks in a fixed order, which is also the order of the result.
 * The checks share those id sets and one problem list, and use small helpers to test a reference,
 * a list of amounts or a level against its cap. The last check follows the buildings that
 * construction jobs need and reports requirement cycles.
 */
#include "kelpmoor/runtime/config/ContentValidator.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace kelpmoor::runtime::services {

namespace {

using data::ResourceAmount;

// Keeps a reference to the repository and pointers into its lists, so the repository must outlive
// the checker and stay unchanged during a run.
class Checker {
  public:
    // The sets are filled before a check runs, because a record may refer to one that comes later
    // or sits in another list. Duplicate ids collapse into one entry here, so UniqueIds goes back
    // to the lists to find them.
    explicit Checker(const ConfigRepository& config) : config_(config) {
        for (const auto& r : config.Resources())
            resources_.insert(r.id);
        for (const auto& f : config.Functions())
            functions_.insert(f.id);
        for (const auto& s : config.Scenes())
            scenes_.insert(s.id);
        for (const auto& j : config.Jobs())
            jobs_.insert(j.id);
        for (const auto& b : config.Buildings())
            buildings_.insert(b.id);
        for (const auto& d : config.ExplorationDungeons())
            dungeons_.insert(d.id);
    }

    // Meant for one call per checker, since the problems are moved out at the end. A duplicate or
    // empty id does not stop the later checks from looking at the same record.
    std::vector<ContentProblem> Run() {
        UniqueIds("resources.json", config_.Resources());
        UniqueIds("functions.json", config_.Functions());
        UniqueIds("scenes.json", config_.Scenes());
        UniqueIds("jobs.json", config_.Jobs());
        UniqueIds("buildings.json", config_.Buildings());
        UniqueIds("random_events.json", config_.RandomEvents());
        UniqueIds("quests.json", config_.Quests());
        UniqueIds("achievements.json", config_.Achievements());
        UniqueIds("privileges.json", config_.Privileges());
        UniqueIds("exploration_dungeons.json", config_.ExplorationDungeons());
        UniqueIds("exploration_rooms.json", config_.ExplorationRooms());
        UniqueIds("exploration_events.json", config_.ExplorationEvents());

        for (const char* required : {"food", "water"}) {
            if (!resources_.contains(required)) {
                Add("resources.json", required, "/id",
                    std::string("the resource \"") + required +
                        "\" is consumed every day and must exist");
            }
        }
        for (const UnknownConfigKey& key : config_.UnknownKeys()) {
            Add(key.file, key.recordId, key.field, "no field reads this key, so it has no effect");
        }
        CheckBalance();
        CheckResources();

        CheckScenes();
        CheckJobs();
        CheckBuildings();
        CheckEvents();
        CheckQuestsAndAchievements();
        CheckExploration();
        CheckPrivileges();
        CheckRequirementCycles();
        return std::move(problems_);
    }

  private:
    // Gives a problem something to point at when the record has no id: its zero-based place in the
    // list, so the third record becomes "#2".
    template <typename Record>
    static std::string IdOf(const Record& record, size_t index) {
        if (!record.id.empty()) {
            return record.id;
        }
        std::string placeholder = "#";
        placeholder += std::to_string(index);
        return placeholder;
    }

    // Three records sharing one id give two problems, as the first use is accepted. Empty ids
    // never enter `seen`, so they are reported as missing and not as duplicates.
    template <typename List>
    void UniqueIds(const std::string& file, const List& list) {
        std::unordered_set<std::string> seen;
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& id = list[i].id;
            if (id.empty()) {
                Add(file, IdOf(list[i], i), "/id", "every record needs an id");
            } else if (!seen.insert(id).second) {
                Add(file, id, "/id", "the id is used by an earlier record of this file");
            }
        }
    }

    void Add(std::string file, std::string id, std::string field, std::string message) {
        problems_.push_back(
            ContentProblem{std::move(file), std::move(id), std::move(field), std::move(message)});
    }

    // An empty value ends the check either way: it is accepted when optional and gives one problem
    // when required. `what` only words the message, so it must match the set passed as `known`.
    void Ref(const std::string& file, const std::string& id, const std::string& field,
             const std::string& value, const std::unordered_set<std::string>& known,
             std::string_view what, bool optional) {
        if (value.empty()) {
            if (!optional) {
                Add(file, id, field, std::string("must name a ") + std::string(what));
            }
            return;
        }
        if (!known.contains(value)) {
            Add(file, id, field,
                "names the " + std::string(what) + " \"" + value + "\", which does not exist");
        }
    }

    // With field "/input", the second entry's resource is reported at "/input/1/resourceId".
    // Resource and amount are tested separately, so one entry can give two problems. An empty list
    // passes.
    void Amounts(const std::string& file, const std::string& id, const std::string& field,
                 const std::vector<ResourceAmount>& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string item = field + "/" + std::to_string(i);
            Ref(file, id, item + "/resourceId", list[i].resourceId, resources_, "resource", false);
            if (list[i].amount <= 0) {
                Add(file, id, item + "/amount",
                    "must be greater than 0, got " + std::to_string(list[i].amount));
            }
        }
    }

    // The highest level a function reaches: a cap of 1 or less keeps it at level 1.
    int32_t FunctionLevelCap(const std::string& functionId) const {
        for (const auto& f : config_.Functions()) {
            if (f.id == functionId) {
                return std::max(1, f.levelCap);
            }
        }
        // No function has this id. A real cap is at least 1, so 0 tells Reachable to skip the
        // comparison.
        return 0;
    }

    // A level no player can reach makes its record unreachable.
    void Reachable(const std::string& file, const std::string& id, const std::string& field,
                   int32_t level, int32_t cap, const std::string& whose) {
        // With a cap of 10, level 10 passes and level 11 is reported.
        if (cap > 0 && level > cap) {
            Add(file, id, field,
                "level " + std::to_string(level) + " is above the level cap " +
                    std::to_string(cap) + " of " + whose + ", so it is never reached");
        }
    }

    void CheckBalance() {
        const auto& balance = config_.GlobalBalance();
        if (balance.defaultHp <= 0) {
            Add("balance_global.json", "-", "/defaultHp",
                "must be greater than 0, got " + std::to_string(balance.defaultHp));
        }
        // Also false for NaN.
        if (!(balance.dayDurationSeconds >= 1.0f)) {
            Add("balance_global.json", "-", "/dayDurationSeconds",
                "a day must last at least one second");
        }
    }

    // A starting amount of 0 and a capacity that does not grow are accepted, but a base capacity
    // of 0 is not, hence the mix of < and <=.
    void CheckResources() {
        const auto& resources = config_.Resources();
        for (size_t i = 0; i < resources.size(); ++i) {
            const auto& r = resources[i];
            const std::string id = IdOf(r, i);
            if (r.initialAmount < 0) {
                Add("resources.json", id, "/initialAmount",
                    "must not be negative, got " + std::to_string(r.initialAmount));
            }
            if (r.baseCapacity <= 0) {
                Add("resources.json", id, "/baseCapacity",
                    "must be greater than 0, got " + std::to_string(r.baseCapacity));
            }
            if (r.capacityPerLevel < 0) {
                Add("resources.json", id, "/capacityPerLevel",
                    "must not be negative, got " + std::to_string(r.capacityPerLevel));
            }
        }
    }

    // A misspelt function gives one problem, not two: Ref reports it, and the level test is
    // skipped because the cap comes back as 0.
    void CheckScenes() {
        const auto& scenes = config_.Scenes();
        for (size_t i = 0; i < scenes.size(); ++i) {
            const auto& s = scenes[i];
            const std::string id = IdOf(s, i);
            Ref("scenes.json", id, "/functionId", s.functionId, functions_, "function", false);
            Ref("scenes.json", id, "/requireBuildingId", s.requireBuildingId, buildings_,
                "building", true);
            Reachable("scenes.json", id, "/unlockLevel", s.unlockLevel,
                      FunctionLevelCap(s.functionId), "the function \"" + s.functionId + "\"");
        }
    }

    // A job may leave out its scene and building but not its function. Its input and output lists
    // may be empty.
    void CheckJobs() {
        const auto& jobs = config_.Jobs();
        for (size_t i = 0; i < jobs.size(); ++i) {
            const auto& j = jobs[i];
            const std::string id = IdOf(j, i);
            Ref("jobs.json", id, "/functionId", j.functionId, functions_, "function", false);
            Ref("jobs.json", id, "/sceneId", j.sceneId, scenes_, "scene", true);
            Ref("jobs.json", id, "/requireBuildingId", j.requireBuildingId, buildings_, "building",
                true);
            Amounts("jobs.json", id, "/output", j.output);
            Amounts("jobs.json", id, "/input", j.input);
            // Also true for NaN. The cycle is clamped to 2..6 s, so a non-positive interval
            // would silently run at the floor.
            if (!(j.intervalSeconds > 0.0f)) {
                Add("jobs.json", id, "/intervalSeconds", "must be greater than 0");
            }
            Reachable("jobs.json", id, "/unlockLevel", j.unlockLevel,
                      FunctionLevelCap(j.functionId), "the function \"" + j.functionId + "\"");
        }
    }

    // Works in two passes: the first counts how many buildings build each construction job, the
    // second finds the jobs with a count of 0. The counts are complete only after the last
    // building, so the order matters.
    void CheckBuildings() {
        std::unordered_map<std::string, int> buildersOfJob;
        std::unordered_map<std::string, const data::JobDefinition*> jobById;
        for (const auto& j : config_.Jobs())
            jobById.emplace(j.id, &j);
        const auto& buildings = config_.Buildings();
        for (size_t i = 0; i < buildings.size(); ++i) {
            const auto& b = buildings[i];
            const std::string id = IdOf(b, i);
            if (!b.jobId.empty()) {
                auto it = jobById.find(b.jobId);
                if (it == jobById.end()) {
                    Add("buildings.json", id, "/jobId",
                        "names the job \"" + b.jobId + "\", which does not exist");
                } else if (!it->second->isConstruction) {
                    Add("buildings.json", id, "/jobId",
                        "names the job \"" + b.jobId + "\", which is not a construction job");
                } else if (++buildersOfJob[b.jobId] > 1) {
                    // The first building brings the job's count to 1 and passes; later ones are
                    // reported, so the problem lands on them and not on the first.
                    Add("buildings.json", id, "/jobId",
                        "the construction job \"" + b.jobId + "\" already builds another building");
                }
            }
            for (size_t p = 0; p < b.passives.size(); ++p) {
                const auto& passive = b.passives[p];
                const std::string field = "/passives/" + std::to_string(p) + "/resourceId";
                // What resourceId means depends on the passive type. capacity_bonus may leave it
                // empty, daily_resource may not.
                if (passive.type == "capacity_bonus" || passive.type == "daily_resource") {
                    Ref("buildings.json", id, field, passive.resourceId, resources_, "resource",
                        passive.type == "capacity_bonus");
                } else if (passive.type == "global_output_bonus") {
                    // For this type the resourceId field holds a function id, so it is looked up
                    // among the functions.
                    Ref("buildings.json", id, field, passive.resourceId, functions_, "function",
                        true);
                } else if (passive.type != "daily_heal" && passive.type != "defense_bonus" &&
                           passive.type != "explore_danger_reduction") {
                    Add("buildings.json", id, "/passives/" + std::to_string(p) + "/type",
                        "unknown passive type \"" + passive.type + "\" has no effect");
                }
                // The other two known types are left out, so an amount of 0 is no problem there. A
                // new type that uses the amount has to be added here as well as to the chain
                // above.
                const bool readsAmount =
                    passive.type == "daily_resource" || passive.type == "daily_heal" ||
                    passive.type == "defense_bonus" || passive.type == "explore_danger_reduction";
                if (readsAmount && passive.amount <= 0) {
                    Add("buildings.json", id, "/passives/" + std::to_string(p) + "/amount",
                        "must be greater than 0, got " + std::to_string(passive.amount));
                }
            }
        }
        const auto& jobs = config_.Jobs();
        for (size_t i = 0; i < jobs.size(); ++i) {
            const auto& j = jobs[i];
            // operator[] inserts a 0 for a job that no building named, which is the case looked
            // for here.
            if (j.isConstruction && buildersOfJob[j.id] == 0) {
                Add("jobs.json", IdOf(j, i), "/isConstruction",
                    "no building names this construction job, so finishing it builds nothing");
            }
        }
    }

    // Shared by random and exploration events. An option's own resource is optional, unlike those
    // in its rewards and penalties, where the first option's second reward is reported under
    // "/options/0/rewards/1".
    void Options(const std::string& file, const std::string& id,
                 const std::vector<data::EventOptionDefinition>& options) {
        for (size_t o = 0; o < options.size(); ++o) {
            const auto& opt = options[o];
            const std::string base = "/options/" + std::to_string(o);
            Ref(file, id, base + "/resourceId", opt.resourceId, resources_, "resource", true);
            Amounts(file, id, base + "/rewards", opt.rewards);
            Amounts(file, id, base + "/penalties", opt.penalties);
        }
    }

    void CheckEvents() {
        const auto& events = config_.RandomEvents();
        for (size_t i = 0; i < events.size(); ++i) {
            Options("random_events.json", IdOf(events[i], i), events[i].options);
        }
    }

    // The metric decides which list metricId is looked up in. A metric other than these three
    // passes without a look at metricId.
    template <typename Record>
    void Metric(const std::string& file, const std::string& id, const Record& r) {
        if (r.metric == "function_level") {
            Ref(file, id, "/metricId", r.metricId, functions_, "function", false);
        } else if (r.metric == "resource_amount") {
            Ref(file, id, "/metricId", r.metricId, resources_, "resource", false);
        } else if (r.metric == "counter") {
            // The content has no definition list for counters, so only a missing name can be
            // reported.
            if (r.metricId.empty()) {
                Add(file, id, "/metricId", "must name a counter");
            }
        }
    }

    void CheckQuestsAndAchievements() {
        const auto& quests = config_.Quests();
        for (size_t i = 0; i < quests.size(); ++i) {
            const std::string id = IdOf(quests[i], i);
            Metric("quests.json", id, quests[i]);
            Amounts("quests.json", id, "/cost", quests[i].cost);
        }
        const auto& achievements = config_.Achievements();
        for (size_t i = 0; i < achievements.size(); ++i) {
            Metric("achievements.json", IdOf(achievements[i], i), achievements[i]);
        }
    }

    void CheckExploration() {
        const auto& dungeons = config_.ExplorationDungeons();
        for (size_t i = 0; i < dungeons.size(); ++i) {
            const auto& d = dungeons[i];
            const std::string id = IdOf(d, i);
            Ref("exploration_dungeons.json", id, "/requireBuildingId", d.requireBuildingId,
                buildings_, "building", true);
            // A dungeon's level is measured against the function with the id "explore". Without
            // such a function the cap is 0 and the level is not compared.
            Reachable("exploration_dungeons.json", id, "/unlockLevel", d.unlockLevel,
                      FunctionLevelCap("explore"), "the function \"explore\"");
            Amounts("exploration_dungeons.json", id, "/floorCost", d.floorCost);
            Amounts("exploration_dungeons.json", id, "/entryCost", d.entryCost);
        }
        const auto& rooms = config_.ExplorationRooms();
        for (size_t i = 0; i < rooms.size(); ++i) {
            const auto& r = rooms[i];
            const std::string id = IdOf(r, i);
            Ref("exploration_rooms.json", id, "/dungeonId", r.dungeonId, dungeons_, "dungeon",
                true);
            Amounts("exploration_rooms.json", id, "/output", r.output);
        }
        const auto& events = config_.ExplorationEvents();
        for (size_t i = 0; i < events.size(); ++i) {
            const auto& e = events[i];
            const std::string id = IdOf(e, i);
            Ref("exploration_events.json", id, "/dungeonId", e.dungeonId, dungeons_, "dungeon",
                true);
            Options("exploration_events.json", id, e.options);
        }
    }

    void CheckPrivileges() {
        const auto& privileges = config_.Privileges();
        // The floor of 1 matches FunctionLevelCap and keeps Reachable from taking a configured 0
        // as no cap: with baseLevelCap 0, a privilege at level 2 is reported.
        const int32_t cap = std::max(1, config_.GlobalBalance().baseLevelCap);
        for (size_t i = 0; i < privileges.size(); ++i) {
            Reachable("privileges.json", IdOf(privileges[i], i), "/unlockLevel",
                      privileges[i].unlockLevel, cap, "the base (baseLevelCap)");
        }
    }

    // The buildings a construction job needs before it can start: its own requirement and its
    // scene's.
    std::vector<std::string> BuildingsNeededBy(const data::JobDefinition& job) const {
        std::vector<std::string> needed;
        if (!job.requireBuildingId.empty()) {
            needed.push_back(job.requireBuildingId);
        }
        // The first scene with the job's sceneId decides, whether or not it needs a building. An
        // id that matches no scene adds nothing here; CheckJobs reports it.
        for (const auto& s : config_.Scenes()) {
            if (s.id == job.sceneId) {
                if (!s.requireBuildingId.empty()) {
                    needed.push_back(s.requireBuildingId);
                }
                break;
            }
        }
        return needed;
    }

    // A building whose construction needs, directly or through other buildings, the building
    // itself can never be built. Reported once per cycle, on the job that closes it.
    void CheckRequirementCycles() {
        std::unordered_map<std::string, const data::JobDefinition*> jobById;
        for (const auto& j : config_.Jobs())
            jobById.emplace(j.id, &j);
        // building -> (its construction job, the buildings that job needs)
        std::map<std::string, std::pair<const data::JobDefinition*, std::vector<std::string>>>
            needs;
        // A building enters the map only when an existing construction job builds it, as only then
        // are there requirements to follow. With a repeated building id, the first such building
        // counts.
        for (const auto& b : config_.Buildings()) {
            const auto it = jobById.find(b.jobId);
            if (!b.id.empty() && it != jobById.end() && it->second->isConstruction &&
                !needs.contains(b.id)) {
                needs[b.id] = {it->second, BuildingsNeededBy(*it->second)};
            }
        }
        // Unvisited must stay the first value: marks[...] creates a missing entry as zero, which
        // has to mean not visited yet. OnPath means the building's needs are still being followed,
        // Done that they all have been.
        enum class Mark { Unvisited, OnPath, Done };
        std::map<std::string, Mark> marks;
        // Holds the buildings marked OnPath in the order they were entered; ReportCycle prints the
        // cycle from it.
        std::vector<std::string> path;
        // Depth-first walk along the needs. If A needs B, B needs C and C needs A, a start at A
        // enters A, B and C, then meets A while it is still OnPath and reports the cycle on C's
        // job. It is a std::function so that the lambda can call itself.
        std::function<void(const std::string&)> visit = [&](const std::string& building) {
            marks[building] = Mark::OnPath;
            path.push_back(building);
            const auto& [job, needed] = needs.at(building);
            for (const std::string& next : needed) {
                // A building outside the map has no construction job to follow, so it cannot be
                // part of a cycle.
                if (!needs.contains(next)) {
                    continue;
                }
                // A Done building is passed over, since walking it again would only repeat its
                // reports.
                const Mark mark = marks[next];
                if (mark == Mark::OnPath) {
                    ReportCycle(*job, next, path);
                } else if (mark == Mark::Unvisited) {
                    visit(next);
                }
            }
            // Both steps undo the entry above: a building left OnPath would make a later need for
            // it look like a cycle.
            path.pop_back();
            marks[building] = Mark::Done;
        };
        // In file order, so the cycle is reported on the job of its last building.
        for (const auto& b : config_.Buildings()) {
            if (needs.contains(b.id) && marks[b.id] == Mark::Unvisited) {
                visit(b.id);
            }
        }
    }

    // Expects `needed` to be on the path and the path to end with the building that `job` builds,
    // as it does when visit calls this.
    void ReportCycle(const data::JobDefinition& job, const std::string& needed,
                     const std::vector<std::string>& path) {
        // If the job's own requirement is not the one, the need came through its scene, so the
        // problem points at sceneId.
        const std::string field =
            job.requireBuildingId == needed ? "/requireBuildingId" : "/sceneId";
        const std::string& built = path.back();
        if (needed == built) {
            Add("jobs.json", job.id, field,
                "needs the building \"" + needed + "\" that this construction job builds");
            return;
        }
        std::string chain;
        // Drops the buildings that only lead to the cycle: with the path X, A, B, C and A needed
        // again, the chain runs from A through B and C back to A.
        const auto from = std::find(path.begin(), path.end(), needed);
        for (auto it = from; it != path.end(); ++it) {
            chain += "\"" + *it + "\" -> ";
        }
        chain += "\"" + needed + "\"";
        Add("jobs.json", job.id, field,
            "needs the building \"" + needed + "\", which cannot be built before \"" + built +
                "\": a requirement cycle " + chain);
    }

    const ConfigRepository& config_;
    std::unordered_set<std::string> resources_, functions_, scenes_, jobs_, buildings_, dungeons_;
    std::vector<ContentProblem> problems_;
};

}  // namespace

// The result is empty when no check found a problem. Its entries own their strings, so it can
// outlive `config`.
std::vector<ContentProblem> ValidateContent(const ConfigRepository& config) {
    return Checker(config).Run();
}

}  // namespace kelpmoor::runtime::services

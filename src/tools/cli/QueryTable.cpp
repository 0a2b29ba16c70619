/*
 * Answers the read-only `query` command by looking a name up in a table that pairs it with its
 * parameter kinds and a function. RunQuery finds the entry, checks the number of words and calls
 * the entry's function; Call then turns each word into a typed value, runs the operation and
 * prints the result through a Show overload. Game and Static build the entries, the first passing
 * the session's runtime to the operation and the second leaving it out. Bad names, counts and
 * words are all reported by throwing CommandError. The table is built once and also supplies the
 * names and parameters shown in help and usage texts.
 */
#include "tools/cli/QueryTable.h"

#include "tools/cli/OutputText.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace kelpmoor::tools {

namespace {

using runtime::systems::GameplayRuntime;
using RewardEntryList = GameplayRuntime::RewardEntryList;
using ResourceAmountList = GameplayRuntime::ResourceAmountList;

// ---- Arguments: how each parameter kind is read from its word ----

struct Text {
    using Type = std::string;
    // Every parameter kind offers the same three members: Type for the parsed value, Name for the
    // usage line and Parse for the conversion. Game, Static and Call reach them by these names, so
    // a new kind needs all three.
    static constexpr const char* Name = "TEXT";
    // `""` stands for the empty string, which a word cannot otherwise hold.
    static Type Parse(ScriptSession&, const std::string& word) {
        return word == "\"\"" ? std::string() : word;
    }
};

struct Int32 {
    using Type = int32_t;
    static constexpr const char* Name = "INT";
    // Overflow fails like any other bad text: 3000000000 is refused here but is a valid Int64.
    static Type Parse(ScriptSession&, const std::string& word) {
        int32_t v = 0;
        if (!ParseInt32(word, v)) {
            throw CommandError("not a 32-bit integer: \"" + word + "\"");
        }
        return v;
    }
};

struct Int64 {
    using Type = int64_t;
    static constexpr const char* Name = "INT64";
    static Type Parse(ScriptSession&, const std::string& word) {
        int64_t v = 0;
        if (!ParseInt64(word, v)) {
            throw CommandError("not a 64-bit integer: \"" + word + "\"");
        }
        return v;
    }
};

struct Float32 {
    using Type = float;
    static constexpr const char* Name = "FLOAT";
    // Takes finite numbers only, because ParseFloat turns down infinity and NaN.
    static Type Parse(ScriptSession&, const std::string& word) {
        float v = 0;
        if (!ParseFloat(word, v)) {
            throw CommandError("not a number: \"" + word + "\"");
        }
        return v;
    }
};

// A list of amounts, written as it is printed: "wood:3,food:2" (`""` for none).
struct Costs {
    using Type = ResourceAmountList;
    static constexpr const char* Name = "ID:AMOUNT[,ID:AMOUNT...]";
    // For "wood:3,food:2" the first comma is at 6, so the first item is "wood:3" and `start`
    // becomes 7. No further comma is found, `end` becomes 13, the second item is "food:2", and
    // `start` at 14 ends the loop.
    static Type Parse(ScriptSession&, const std::string& word) {
        Type list;
        if (word == "\"\"") {
            return list;
        }
        size_t start = 0;
        // The comparison includes equality on purpose: after a trailing comma, as in "wood:3,",
        // `start` equals the size and one more round sees an empty item, which is refused. An
        // empty word fails in the same way.
        while (start <= word.size()) {
            // find() gives npos when no comma is left, and min() turns that into the end of the
            // word.
            const size_t end = std::min(word.find(',', start), word.size());
            const std::string item = word.substr(start, end - start);
            // Searching from the right lets an id contain a colon itself: "a:b:3" is 3 of "a:b".
            const size_t colon = item.rfind(':');
            int32_t amount = 0;
            // A colon at 0 means an empty id. The amount may be negative, since ParseInt32 accepts
            // a minus sign.
            if (colon == std::string::npos || colon == 0 ||
                !ParseInt32(item.substr(colon + 1), amount)) {
                throw CommandError("not an ID:AMOUNT list: \"" + word + "\"");
            }
            // An id that occurs twice stays as two entries; nothing is added up here.
            list.push_back({item.substr(0, colon), amount});
            start = end + 1;
        }
        return list;
    }
};

// Scans in order and returns the first match, or null. The result points into `records`, so it is
// valid only while that vector lives and is not changed.
template <typename Record>
const Record* FindById(const std::vector<Record>& records, const std::string& id) {
    for (const auto& r : records) {
        if (r.id == id) {
            return &r;
        }
    }
    return nullptr;
}

// Turns a failed lookup into an error that names the kind and the id. Whatever passes through here
// is not null, which the rows that dereference their job or dungeon depend on.
template <typename Record>
const Record* Require(const Record* record, const char* kind, const std::string& id) {
    if (record == nullptr) {
        throw CommandError(std::string("no ") + kind + " with id \"" + id + "\"");
    }
    return record;
}

struct JobRef {
    using Type = const data::JobDefinition*;
    static constexpr const char* Name = "JOB";
    static Type Parse(ScriptSession& s, const std::string& id) {
        return Require(s.Runtime().FindJob(id), "job", id);
    }
};

struct SceneRef {
    using Type = const data::SceneDefinition*;
    static constexpr const char* Name = "SCENE";
    static Type Parse(ScriptSession& s, const std::string& id) {
        return Require(FindById(s.Runtime().Config().Scenes(), id), "scene", id);
    }
};

struct DungeonRef {
    using Type = const data::ExplorationDungeonDefinition*;
    static constexpr const char* Name = "DUNGEON";
    static Type Parse(ScriptSession& s, const std::string& id) {
        return Require(s.Runtime().FindDungeon(id), "dungeon", id);
    }
};

struct AchievementRef {
    using Type = const data::AchievementDefinition*;
    static constexpr const char* Name = "ACHIEVEMENT";
    static Type Parse(ScriptSession& s, const std::string& id) {
        return Require(FindById(s.Runtime().AchievementDefinitions(), id), "achievement", id);
    }
};

struct PrivilegeRef {
    using Type = const data::PrivilegeDefinition*;
    static constexpr const char* Name = "PRIVILEGE";
    static Type Parse(ScriptSession& s, const std::string& id) {
        return Require(FindById(s.Runtime().PrivilegeDefinitions(), id), "privilege", id);
    }
};

// A configured quest by id, or a repeatable one by its generated id ("rq_salvage_0").
struct QuestRef {
    using Type = data::QuestDefinition;
    static constexpr const char* Name = "QUEST";
    // Returns the quest by value, unlike the other lookups: a repeatable quest is built on the
    // spot and has no lasting place to point to. Configured quests are searched first, so they win
    // if an id exists in both forms.
    static Type Parse(ScriptSession& s, const std::string& id) {
        if (const auto* q = FindById(s.Runtime().Config().Quests(), id)) {
            return *q;
        }
        // The index is what follows the last underscore: in "rq_salvage_0" that underscore is at
        // 10, and "0" gives index 0.
        const auto cut = id.rfind('_');
        int32_t repeatIndex = 0;
        // rfind with position 0 can match only at the start, which makes it a prefix test. The
        // substr call relies on the npos test before it, and negative indexes stop here before
        // anything is built.
        if (id.rfind("rq_", 0) == 0 && cut != std::string::npos &&
            ParseInt32(id.substr(cut + 1), repeatIndex) && repeatIndex >= 0) {
            auto built = GameplayRuntime::BuildRepeatableQuest(repeatIndex);
            // The middle part of the id has not been looked at so far, so the built quest must
            // carry exactly the id asked for. This also refuses other spellings of the index, such
            // as "rq_salvage_00", which parse to the same number.
            if (built.has_value() && built->id == id) {
                return *built;
            }
        }
        throw CommandError("no quest with id \"" + id + "\"");
    }
};

// ---- Values: how each result type is printed ----

std::string Show(bool v) {
    // The Show overloads have to be declared above Call. For plain types such as int32_t a
    // template finds only the overloads visible where it is defined, so one added further down
    // would not be considered.
    return ValueText(v);
}
std::string Show(int32_t v) {
    return ValueText(v);
}
std::string Show(int64_t v) {
    return ValueText(v);
}
std::string Show(float v) {
    return ValueText(v);
}
std::string Show(const std::string& v) {
    return v;
}

// A definition prints as its id; none as "-".
template <typename Record>
std::string Show(const Record* record) {
    return record == nullptr ? std::string("-") : record->id;
}

// Joins the ids with commas in the order given, with "-" for a null entry. An empty list prints as
// empty text, which differs from the "-" of a single missing record.
template <typename Record>
std::string Show(const std::vector<const Record*>& records) {
    std::string out;
    for (const auto* r : records) {
        if (!out.empty()) {
            out += ',';
        }
        out += r == nullptr ? std::string("-") : r->id;
    }
    return out;
}

// Prints the form that Costs::Parse reads, so a printed list can be used as an argument as long as
// no id contains a comma. The exception is an empty list: it prints as nothing, but has to be
// typed as `""`.
std::string Show(const ResourceAmountList& list) {
    std::string out;
    for (const auto& e : list) {
        if (!out.empty()) {
            out += ',';
        }
        out += e.resourceId + ":" + std::to_string(e.amount);
    }
    return out;
}

// One log line after the other; the line breaks are escaped when printed.
std::string Show(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Tests the index and not whether `out` is empty, so an empty first line still gets its
        // line break and the number of lines is kept.
        if (i > 0) {
            out += '\n';
        }
        out += lines[i];
    }
    return out;
}

// Writes name=value pairs in a fixed order with one space between them, so the whole snapshot fits
// on one line.
std::string Show(const data::AchievementBonusSnapshot& b) {
    return "hpBonus=" + ValueText(b.hpBonus) + " buildSpeedBonus=" + ValueText(b.buildSpeedBonus) +
           " salvageBonus=" + ValueText(b.salvageBonus) +
           " exploreBonus=" + ValueText(b.exploreBonus) +
           " foodSaveBonus=" + ValueText(b.foodSaveBonus) +
           " outputBonus=" + ValueText(b.outputBonus) +
           " defenseBonus=" + ValueText(b.defenseBonus) + " expBonus=" + ValueText(b.expBonus);
}

// ---- The table ----

struct QueryEntry {
    // The Name of each parameter, in order. The length of this list is also the number of words
    // the query takes.
    std::vector<const char*> params;
    // Reads the words by position without checking that they exist, so the count must have been
    // compared with `params` before the call, as RunQuery does.
    std::function<std::string(ScriptSession&, const CommandArgs&)> run;
};

template <typename... Params, typename Fn, size_t... I>
std::string Call(const Fn& fn, ScriptSession& s, const CommandArgs& args,
                 std::index_sequence<I...>) {
    // Braced initialisation parses the words left to right, so the first bad word is named.
    std::tuple<typename Params::Type...> parsed{Params::Parse(s, args[I])...};
    // The operation gets references into `parsed`, which lives until this function returns. A row
    // may therefore pass on the address of a parsed quest, because the result has become text
    // before the tuple is destroyed.
    return std::apply([&](auto&... values) { return Show(fn(s, values...)); }, parsed);
}

// An operation of the runtime: needs a game.
template <typename... Params, typename Fn>
QueryEntry Game(Fn fn) {
    // The stored function keeps its own copy of `fn`, since the parameter is gone once Game
    // returns. The inner lambda may hold a reference because it is used only during the call.
    return {{Params::Name...}, [fn](ScriptSession& s, const CommandArgs& args) {
                auto bound = [&fn](ScriptSession& session, auto&... values) {
                    // The runtime is fetched from the session on every call, so the table itself
                    // keeps no game. Call has parsed all the words by the time this runs, so a
                    // malformed number is reported before this step is reached.
                    return fn(session.Runtime(), values...);
                };
                return Call<Params...>(bound, s, args, std::index_sequence_for<Params...>{});
            }};
}

// A static operation: answers without a game.
template <typename... Params, typename Fn>
QueryEntry Static(Fn fn) {
    return {{Params::Name...}, [fn](ScriptSession& s, const CommandArgs& args) {
                // Accepts the session only to fit the shape Call expects, and drops it.
                auto bound = [&fn](ScriptSession&, auto&... values) { return fn(values...); };
                return Call<Params...>(bound, s, args, std::index_sequence_for<Params...>{});
            }};
}

using R = GameplayRuntime;
using Str = const std::string&;

// To add a query, add one row: the kinds in the angle brackets must match the lambda's parameters
// after the runtime, in the same order, and the result type needs a Show overload.
const std::map<std::string, QueryEntry>& Table() {
    // Built on the first call and constant afterwards. The map keeps the names sorted, which fixes
    // the order in the help text, and if a name were listed twice only one of its rows would be
    // kept, without an error.
    static const std::map<std::string, QueryEntry> table = {
        // Construction, log, counters
        {"HasPendingOfflineReward", Game<>([](R& r) { return r.HasPendingOfflineReward(); })},
        {"TotalCollectedResources", Game<>([](R& r) { return r.TotalCollectedResources(); })},
        {"TotalPerformedActions", Game<>([](R& r) { return r.TotalPerformedActions(); })},
        {"GetSceneOrder", Game<Text>([](R& r, Str id) { return r.GetSceneOrder(id); })},
        {"GetAutoWorkFunctionPriority",
         Game<Text>([](R& r, Str id) { return r.GetAutoWorkFunctionPriority(id); })},
        {"GetLogs", Game<>([](R& r) { return r.GetLogs(); })},
        {"GetCounter", Game<Text>([](R& r, Str key) { return r.GetCounter(key); })},
        // Resources, capacity and costs
        {"GetResourceValue", Game<Text>([](R& r, Str id) { return r.GetResourceValue(id); })},
        {"HasEverHeldResource", Game<Text>([](R& r, Str id) { return r.HasEverHeldResource(id); })},
        {"GetResourceName", Game<Text>([](R& r, Str id) { return r.GetResourceName(id); })},
        {"GetResourceCapacity", Game<Text>([](R& r, Str id) { return r.GetResourceCapacity(id); })},
        {"HasEnoughResources",
         Game<Costs>([](R& r, const ResourceAmountList& c) { return r.HasEnoughResources(c); })},
        {"CanAffordResourceCost",
         Game<Costs>([](R& r, const ResourceAmountList& c) { return r.CanAffordResourceCost(c); })},
        {"FormatResourceList",
         Game<Costs>([](R& r, const ResourceAmountList& c) { return r.FormatResourceList(c); })},
        {"FormatResourceProgress", Game<Costs>([](R& r, const ResourceAmountList& c) {
             return r.FormatResourceProgress(c);
         })},
        {"IsResourceBelowTipThreshold",
         Game<Text>([](R& r, Str id) { return r.IsResourceBelowTipThreshold(id); })},
        // Progression
        {"GetFunctionLevel", Game<Text>([](R& r, Str id) { return r.GetFunctionLevel(id); })},
        {"GetFunctionExp", Game<Text>([](R& r, Str id) { return r.GetFunctionExp(id); })},
        {"GetExpToNextLevel", Game<Text>([](R& r, Str id) { return r.GetExpToNextLevel(id); })},
        {"GetBaseExpToNextLevel", Game<>([](R& r) { return r.GetBaseExpToNextLevel(); })},
        {"GetBaseDisplayName", Game<>([](R& r) { return r.GetBaseDisplayName(); })},
        {"IsBuildingBuilt", Game<Text>([](R& r, Str id) { return r.IsBuildingBuilt(id); })},
        {"GetBuildingName", Game<Text>([](R& r, Str id) { return r.GetBuildingName(id); })},
        {"GetBuiltBuildingCount", Game<>([](R& r) { return r.GetBuiltBuildingCount(); })},
        {"GetOutputMultiplier", Game<Text>([](R& r, Str id) { return r.GetOutputMultiplier(id); })},
        {"GetTotalDefense", Game<>([](R& r) { return r.GetTotalDefense(); })},
        {"GetTotalDefenseValue", Game<>([](R& r) { return r.GetTotalDefenseValue(); })},
        {"GetStatusSummary", Game<>([](R& r) { return r.GetStatusSummary(); })},
        // Timed energy buffs
        {"IsAutoWorkActive", Game<>([](R& r) { return r.IsAutoWorkActive(); })},
        {"IsDoubleLootActive", Game<>([](R& r) { return r.IsDoubleLootActive(); })},
        {"IsDoubleExpActive", Game<>([](R& r) { return r.IsDoubleExpActive(); })},
        {"GetAutoWorkRemainingSeconds",
         Game<>([](R& r) { return r.GetAutoWorkRemainingSeconds(); })},
        {"GetOutputBuffRemainingSeconds",
         Game<>([](R& r) { return r.GetOutputBuffRemainingSeconds(); })},
        {"GetExpBuffRemainingSeconds", Game<>([](R& r) { return r.GetExpBuffRemainingSeconds(); })},
        {"GetAutoWorkRemainingDays", Game<>([](R& r) { return r.GetAutoWorkRemainingDays(); })},
        {"GetDoubleLootRemainingDays", Game<>([](R& r) { return r.GetDoubleLootRemainingDays(); })},
        {"GetDoubleExpRemainingDays", Game<>([](R& r) { return r.GetDoubleExpRemainingDays(); })},
        {"GetOutputBuffMultiplier", Game<>([](R& r) { return r.GetOutputBuffMultiplier(); })},
        {"GetExpBuffMultiplier", Game<>([](R& r) { return r.GetExpBuffMultiplier(); })},
        {"GetSharedEnergyBuffAdCount", Game<>([](R& r) { return r.GetSharedEnergyBuffAdCount(); })},
        {"FormatEnergyBuffDuration",
         Static<Int64>([](int64_t s) { return R::FormatEnergyBuffDuration(s); })},
        {"GetCurrentUnixSeconds", Game<>([](R& r) { return r.GetCurrentUnixSeconds(); })},
        // Jobs and work cycles
        {"GetJobsForFunction", Game<Text>([](R& r, Str id) { return r.GetJobsForFunction(id); })},
        {"GetScenesForFunction",
         Game<Text>([](R& r, Str id) { return r.GetScenesForFunction(id); })},
        {"IsSceneUnlocked",
         Game<SceneRef>([](R& r, auto scene) { return r.IsSceneUnlocked(scene); })},
        {"IsJobUnlocked", Game<JobRef>([](R& r, auto job) { return r.IsJobUnlocked(job); })},
        {"IsJobOutputFull", Game<JobRef>([](R& r, auto job) { return r.IsJobOutputFull(job); })},
        {"HasMissingResourcesForJob",
         Game<Text>([](R& r, Str id) { return r.HasMissingResourcesForJob(id); })},
        {"HasFullOutputForJob", Game<Text>([](R& r, Str id) { return r.HasFullOutputForJob(id); })},
        {"GetBuildingNameByJob",
         Game<Text>([](R& r, Str id) { return r.GetBuildingNameByJob(id); })},
        {"GetAdjustedInterval",
         Game<JobRef>([](R& r, auto job) { return r.GetAdjustedInterval(*job); })},
        {"GetAutoWorkCandidate", Game<>([](R& r) { return r.GetAutoWorkCandidate(); })},
        {"GetAutoWorkOutputPerSecond",
         Game<JobRef>([](R& r, auto job) { return r.GetAutoWorkOutputPerSecond(job); })},
        // Day cycle and survival
        {"GetDailyHealAmount", Game<>([](R& r) { return r.GetDailyHealAmount(); })},
        {"GetDayEndFoodWaterNeed", Game<>([](R& r) { return r.GetDayEndFoodWaterNeed(); })},
        {"GetCurrentDayProgress", Game<>([](R& r) { return r.GetCurrentDayProgress(); })},
        {"GetDayPhaseDisplayName", Game<>([](R& r) { return r.GetDayPhaseDisplayName(); })},
        // Achievement and privilege bonuses
        {"GetAchievementBonuses", Game<>([](R& r) { return r.GetAchievementBonuses(); })},
        {"IsAchievementUnlocked",
         Game<Text>([](R& r, Str id) { return r.IsAchievementUnlocked(id); })},
        {"IsPrivilegeActive", Game<Text>([](R& r, Str id) { return r.IsPrivilegeActive(id); })},
        // Random events
        {"HasPendingEvent", Game<>([](R& r) { return r.HasPendingEvent(); })},
        {"GetBestCurrentEventOptionIndex",
         Game<>([](R& r) { return r.GetBestCurrentEventOptionIndex(); })},
        {"GetEventPreviewRewardAmount",
         Game<Int32>([](R& r, int32_t a) { return r.GetEventPreviewRewardAmount(a); })},
        {"GetEventPreviewPenaltyAmount",
         Game<Int32>([](R& r, int32_t a) { return r.GetEventPreviewPenaltyAmount(a); })},
        {"GetEventPreviewHpDelta",
         Game<Int32>([](R& r, int32_t a) { return r.GetEventPreviewHpDelta(a); })},
        {"ScaleEventAmount", Static<Int32, Float32>([](int32_t a, float scale) {
             // The words arrive already typed: `query ScaleEventAmount 10 0.5` calls this with a =
             // 10 and scale = 0.5.
             return R::ScaleEventAmount(a, scale);
         })},
        {"ScaleEventSignedAmount", Static<Int32, Float32>([](int32_t a, float scale) {
             return R::ScaleEventSignedAmount(a, scale);
         })},
        {"GetDistinctEventSeenCount", Game<>([](R& r) { return r.GetDistinctEventSeenCount(); })},
        {"GetEventScale", Game<>([](R& r) { return r.GetEventScale(); })},
        // Exploration
        {"GetUnlockedDungeons", Game<>([](R& r) { return r.GetUnlockedDungeons(); })},
        {"IsDungeonUnlocked",
         Game<DungeonRef>([](R& r, auto d) { return r.IsDungeonUnlocked(d); })},
        {"GetExplorationFloorCost",
         Game<DungeonRef>([](R& r, auto d) { return r.GetExplorationFloorCost(*d); })},
        {"GetExplorationFloorCostSummary",
         Game<DungeonRef>([](R& r, auto d) { return r.GetExplorationFloorCostSummary(*d); })},
        {"GetDistinctDungeonClearedCount",
         Game<>([](R& r) { return r.GetDistinctDungeonClearedCount(); })},
        {"GetExploreDangerReduction", Game<>([](R& r) { return r.GetExploreDangerReduction(); })},
        // Pirates
        {"GetPirateStrengthByWave",
         Static<Int32>([](int32_t wave) { return R::GetPirateStrengthByWave(wave); })},
        {"GetNextPirateStrength", Game<>([](R& r) { return r.GetNextPirateStrength(); })},
        {"GetDaysUntilPirateAttack", Game<>([](R& r) { return r.GetDaysUntilPirateAttack(); })},
        {"HasPendingPirateResult", Game<>([](R& r) { return r.HasPendingPirateResult(); })},
        {"GetPirateVictoryExpGain",
         Game<Int32>([](R& r, int32_t wave) { return r.GetPirateVictoryExpGain(wave); })},
        // Quests
        {"HasCurrentQuest", Game<>([](R& r) { return r.HasCurrentQuest(); })},
        {"IsRepeatableQuestIndex",
         Game<Int32>([](R& r, int32_t i) { return r.IsRepeatableQuestIndex(i); })},
        {"CanClaimCurrentQuest", Game<>([](R& r) { return r.CanClaimCurrentQuest(); })},
        {"GetMetricValue",
         Game<Text, Text>([](R& r, Str metric, Str id) { return r.GetMetricValue(metric, id); })},
        {"GetQuestBaseExpReward", Game<QuestRef>([](R& r, const data::QuestDefinition& q) {
             // The quest belongs to the tuple in Call, so this pointer is good for the length of
             // the query and no longer.
             return r.GetQuestBaseExpReward(&q);
         })},
        {"GetCurrentQuestSummary", Game<>([](R& r) { return r.GetCurrentQuestSummary(); })},
        {"GetQuestProgressText", Game<QuestRef>([](R& r, const data::QuestDefinition& q) {
             return r.GetQuestProgressText(&q);
         })},
        {"GetCurrentQuestPanelBody", Game<>([](R& r) { return r.GetCurrentQuestPanelBody(); })},
        {"GetCurrentQuestRequirementText",
         Game<>([](R& r) { return r.GetCurrentQuestRequirementText(); })},
        {"GetCurrentQuestRewardText", Game<>([](R& r) { return r.GetCurrentQuestRewardText(); })},
        {"GetQuestPanelRewardText", Game<QuestRef>([](R& r, const data::QuestDefinition& q) {
             return r.GetQuestPanelRewardText(&q);
         })},
        {"GetCurrentQuestButtonText", Game<>([](R& r) { return r.GetCurrentQuestButtonText(); })},
        {"GetCurrentQuestFunctionId", Game<>([](R& r) { return r.GetCurrentQuestFunctionId(); })},
        // Achievements and privileges
        {"GetAchievementCurrentValue",
         Game<AchievementRef>([](R& r, auto a) { return r.GetAchievementCurrentValue(a); })},
        {"GetPrivilegeSummary", Game<>([](R& r) { return r.GetPrivilegeSummary(); })},
        {"IsPrivilegeUnlocked",
         Game<PrivilegeRef>([](R& r, auto p) { return r.IsPrivilegeUnlocked(p); })},
    };
    return table;
}

// Edit distance, ignoring case: "getresourcevalue" is one step from nothing.
size_t Distance(const std::string& a, const std::string& b) {
    const auto lower = [](char c) {
        // tolower is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes, hence the cast to unsigned char first.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    // One row of the Levenshtein table is enough: after round i, row[j] is the number of edits
    // between the first i characters of `a` and the first j of `b`.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        // Starting from an empty text, j characters take j insertions.
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous round's value from one column to the left, which the next line is
        // about to overwrite.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Read before row[j] is replaced; it is still the previous round's value and becomes
            // the diagonal of the next column.
            const size_t above = row[j];
            const size_t substitute = diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
            // The cheapest of deleting a character, inserting one, or replacing one, which is free
            // when the letters match. For "ab" against "b" the row goes from 0,1 to 1,1 and then
            // 2,1, so the distance is 1.
            row[j] = std::min({above + 1, row[j - 1] + 1, substitute});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The nearest query name, when it is near enough to be what was meant (at most a third of the
// name wrong); empty otherwise.
std::string NearestName(const std::string& name) {
    std::string best;
    // The largest possible value lets the first candidate win, so `best` is set as soon as the
    // table has been entered.
    size_t bestDistance = std::numeric_limits<size_t>::max();
    for (const auto& [candidate, entry] : Table()) {
        const size_t d = Distance(name, candidate);
        // The strict comparison keeps the earlier name on a tie, which is the alphabetically first
        // one because the map is sorted.
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    // "GetResorceValue" has 15 letters, so up to 5 edits pass, and the real name is 1 away. The
    // lower bound of 1 matters for names under three letters, where the division gives 0 and no
    // typing slip would be forgiven.
    return bestDistance <= std::max<size_t>(1, name.size() / 3) ? best : std::string();
}

}  // namespace

// Returns the bare value as text, which may hold real line breaks, as with GetLogs; escaping is
// left to whoever prints it.
std::string RunQuery(ScriptSession& session, const std::string& name, const CommandArgs& args) {
    const auto& table = Table();
    // The lookup respects case, but the suggestion does not: "getresourcevalue" is not found here,
    // yet has distance 0 from the proper spelling and is answered with it.
    const auto it = table.find(name);
    if (it == table.end()) {
        const std::string nearest = NearestName(name);
        throw CommandError("unknown query \"" + name + "\"" +
                           (nearest.empty() ? "" : "; did you mean \"" + nearest + "\"?"));
    }
    const QueryEntry& entry = it->second;
    // This check guards the positional reads in Call, so it has to come before entry.run. Too many
    // words are refused as well as too few.
    if (args.size() != entry.params.size()) {
        std::string usage = "usage: query " + name;
        // For GetMetricValue the message reads "usage: query GetMetricValue TEXT TEXT".
        for (const char* p : entry.params) {
            usage += std::string(" ") + p;
        }
        throw CommandError(usage);
    }
    return entry.run(session, args);
}

// An unknown name and a query without parameters both give an empty list, so a caller that needs
// to tell them apart must check the name against QueryNames.
std::vector<std::string> QueryParameters(const std::string& name) {
    const auto& table = Table();
    const auto it = table.find(name);
    if (it == table.end()) {
        return {};
    }
    return {it->second.params.begin(), it->second.params.end()};
}

// The names come out in the map's sorted order, and the help of `run` prints them as they arrive.
std::vector<std::string> QueryNames() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : Table()) {
        names.push_back(name);
    }
    return names;
}

}  // namespace kelpmoor::tools

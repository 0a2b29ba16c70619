/*
 * Checks how the loader turns saves with old, missing, blank, negative or contradictory fields
 * into a game state. A table holds JSON bodies with a check on the result, and one parameterised
 * test runs each through `TryLoadFromText`; gaps are filled from the small content set that every
 * load is given. Further tests call the repository's static helpers directly, for input such as a
 * null log, missing content or damaged bytes. The clock stands at a fixed time so that buff ends
 * can be compared exactly, and only the last test moves it, between making the save and loading
 * it.
 */
#include "SaveFixture.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace kelpmoor::testing {
namespace {

using platform::LogCapture;
using platform::ManualClock;
using runtime::state::OfflineRewardEntryState;
using Rewards = std::vector<OfflineRewardEntryState>;

struct MigrationCase {
    const char* name;
    std::string json;  // the body of the root object
    std::function<void(const GameState&)> check;
};

void PrintTo(const MigrationCase& c, std::ostream* os) {
    *os << c.name;
}

// Lists the jobs as map key and job id, such as plant=plant_kelp, so one comparison shows which
// jobs stayed and under which function.
std::vector<std::string> JobKeys(const GameState& s) {
    std::vector<std::string> keys;
    for (const auto& [key, job] : s.activeJobs) {
        keys.push_back(key + "=" + job.jobId);
    }
    return keys;
}

// Counts from 1, so the number in a line tells its age: NumberedLines(3, "m") gives m1, m2, m3.
std::vector<std::string> NumberedLines(int count, const char* stem) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) {
        lines.push_back(stem + std::to_string(i));
    }
    return lines;
}

// Lines are pasted in unescaped, so a caller must pass text that is already valid inside a JSON
// string. An empty list gives [].
std::string JsonLines(const std::vector<std::string>& lines) {
    std::string out = "[";
    for (size_t i = 0; i < lines.size(); ++i) {
        out += (i ? ",\"" : "\"") + lines[i] + "\"";
    }
    return out + "]";
}

const std::vector<MigrationCase>& Cases() {
    static const std::vector<MigrationCase> cases = {
        {"SelectedFunctionJobWinsAndTheOtherIsLogged",
         R"("selectedFunctionId":"plant","activeJobs":[
             {"functionId":"salvage","jobId":"salvage_driftwood","elapsedSeconds":1.5},
             {"functionId":"plant","jobId":"plant_kelp","elapsedSeconds":2.5,"autoStarted":true}])",
         [](const GameState& s) {
             // Only one job survives a load. The selected function's job wins even though salvage
             // comes first in the file, and the loser is logged as function/job.
             EXPECT_EQ(JobKeys(s), (std::vector<std::string>{"plant=plant_kelp"}));
             EXPECT_EQ(s.activeJobs.at("plant").elapsedSeconds, 2.5f);
             EXPECT_TRUE(s.activeJobs.at("plant").autoStarted);
             EXPECT_EQ(s.logs.back(), "迁移丢弃多余工作进度: salvage/salvage_driftwood");
         }},
        {"PlantingAndPlantJobsKeepTheFirstUnderPlant",
         R"("selectedFunctionId":"salvage","activeJobs":[
             {"functionId":"planting","jobId":"plant_kelp"},
             {"functionId":"plant","jobId":"salvage_crates"}])",
         [](const GameState& s) {
             // The name planting is read as plant, so both entries claim one function and the
             // first in the file stays.
             EXPECT_EQ(JobKeys(s), (std::vector<std::string>{"plant=plant_kelp"}));
             EXPECT_EQ(s.activeJobs.at("plant").functionId, "plant");
             EXPECT_EQ(
                 s.logs,
                 (std::vector<std::string>{"迁移丢弃重复功能工作进度: plant/salvage_crates"}));
         }},
        {"UnknownJobIsDroppedWithItsId",
         R"("activeJobs":[{"functionId":"salvage","jobId":"salvage_gone"},
                          {"functionId":"","jobId":""}])",
         [](const GameState& s) {
             EXPECT_TRUE(s.activeJobs.empty());
             EXPECT_EQ(s.logs,
                       (std::vector<std::string>{"迁移丢弃无法匹配的工作进度: salvage_gone"}));
         }},
        {"JobWithoutFunctionTakesItsDefinitionsAndNegativeProgressIsZero",
         R"("activeJobs":[{"jobId":"expand_deck","elapsedSeconds":-4.0}])",
         [](const GameState& s) {
             // The entry names no function, so it is taken from the job's definition in the
             // content.
             EXPECT_EQ(JobKeys(s), (std::vector<std::string>{"expand=expand_deck"}));
             EXPECT_EQ(s.activeJobs.at("expand").elapsedSeconds, 0.0f);
         }},
        {"WithoutSelectionTheEarlierConfiguredFunctionWins",
         R"("selectedFunctionId":"nowhere","activeJobs":[
             {"functionId":"expand","jobId":"expand_deck"},
             {"functionId":"salvage","jobId":"salvage_crates"}])",
         [](const GameState& s) {
             // No job belongs to the selection, so the order of functions in the content decides;
             // salvage comes before expand there, whatever the file's order.
             EXPECT_EQ(JobKeys(s), (std::vector<std::string>{"salvage=salvage_crates"}));
             EXPECT_EQ(s.logs.back(), "迁移丢弃多余工作进度: expand/expand_deck");
         }},
        {"UnknownFunctionsFallBackToUnlockLevelThenName",
         R"("activeJobs":[
             {"functionId":"ghost_b","jobId":"salvage_crates"},
             {"functionId":"ghost_a","jobId":"salvage_driftwood"}])",
         [](const GameState& s) {
             // Equal priority (no such functions); unlock level 1 beats 2.
             EXPECT_EQ(JobKeys(s), (std::vector<std::string>{"ghost_a=salvage_driftwood"}));
         }},
        {"DayBasedOutputBuffBecomesUnixEnd",
         R"("survivalDays":5,"doubleLootUntilDay":7,"outputBuffUntilUnixSeconds":0)",
         [](const GameState& s) {
             // Two days are left, 7 minus 5, at 60 seconds each.
             EXPECT_EQ(s.outputBuffUntilUnixSeconds, kNowUnix + 120);
             EXPECT_EQ(s.doubleLootUntilDay, 7);
             EXPECT_EQ(s.autoWorkBuffUntilUnixSeconds, 0);
             EXPECT_EQ(s.expBuffUntilUnixSeconds, 0);
         }},
        {"DayBasedBuffEndingTodayIsGone",
         R"("survivalDays":5,"doubleLootUntilDay":5,"autoWorkUntilDay":2)",
         [](const GameState& s) {
             // No days are left, 5 minus 5, and the other buff ended three days ago; either way
             // the result is 0 and not a time in the past.
             EXPECT_EQ(s.outputBuffUntilUnixSeconds, 0);
             EXPECT_EQ(s.autoWorkBuffUntilUnixSeconds, 0);
         }},
        {"UnixBuffEndsAreKept",
         R"("survivalDays":5,"expBuffUntilUnixSeconds":1767230000,"doubleExpUntilDay":9)",
         [](const GameState& s) { EXPECT_EQ(s.expBuffUntilUnixSeconds, 1767230000); }},
        {"FileWithoutBuffKeysHasNoBuffs", R"("survivalDays":5)",
         [](const GameState& s) {
             // A missing day key reads as -1, which lies before day 5, so no end time is derived
             // from it.
             EXPECT_EQ(s.autoWorkUntilDay, -1);
             EXPECT_EQ(s.doubleLootUntilDay, -1);
             EXPECT_EQ(s.doubleExpUntilDay, -1);
             EXPECT_EQ(s.autoWorkBuffUntilUnixSeconds, 0);
             EXPECT_EQ(s.outputBuffUntilUnixSeconds, 0);
             EXPECT_EQ(s.expBuffUntilUnixSeconds, 0);
         }},
        {"AdCountsBecomeTheLargerOfTheTwo", R"("outputBuffAdCount":3,"expBuffAdCount":1)",
         [](const GameState& s) {
             EXPECT_EQ(s.outputBuffAdCount, 3);
             EXPECT_EQ(s.expBuffAdCount, 3);
         }},
        {"NegativeAdCountsBecomeZero", R"("outputBuffAdCount":-2,"expBuffAdCount":-5)",
         [](const GameState& s) {
             // The larger of -2 and -5 is still negative, so the floor of 0 has to come on top of
             // the merge.
             EXPECT_EQ(s.outputBuffAdCount, 0);
             EXPECT_EQ(s.expBuffAdCount, 0);
         }},
        {"PirateDayAndQuestIndexBelowOneTakeDefaults",
         R"("pirateNextDay":0,"questIndex":-3,"pirateWave":4,"defenseValue":-7)",
         [](const GameState& s) {
             EXPECT_EQ(s.pirateNextDay, 20);
             EXPECT_EQ(s.questIndex, 1);
             EXPECT_EQ(s.pirateWave, 4);
             EXPECT_EQ(s.defenseValue, -7);
         }},
        {"QuestIndexZeroIsOne", R"("questIndex":0,"pirateNextDay":31)",
         [](const GameState& s) {
             EXPECT_EQ(s.questIndex, 1);
             EXPECT_EQ(s.pirateNextDay, 31);
         }},
        {"BlankLinesGoFirstThenTheNewestEightyStay",
         R"("logs":)" +
             [] {
                 auto lines = NumberedLines(85, "line ");
                 lines.insert(lines.begin() + 10, "   ");
                 lines.insert(lines.begin() + 20, "");
                 // An ideographic space and a tab. The tab is written as a JSON escape, because a
                 // raw control character is not allowed in a JSON string.
                 lines.insert(lines.begin() + 30, "\u3000\\t");
                 return JsonLines(lines);
             }(),
         [](const GameState& s) {
             ASSERT_EQ(s.logs.size(), 80u);
             EXPECT_EQ(s.logs.front(), "line 6");
             EXPECT_EQ(s.logs.back(), "line 85");
         }},
        {"BlankEventRecordIsNoEvent",
         R"("currentEvent":{"eventId":" ","title":"","description":"\t","options":[]})",
         [](const GameState& s) { EXPECT_FALSE(s.currentEvent.has_value()); }},
        {"BlankEventWithAnOptionIsAnEvent",
         R"("currentEvent":{"eventId":"","options":[{"label":"走","rewards":[
             {"resourceId":"wood","amount":3},{"resourceId":"food","amount":0},
             {"resourceId":"","amount":2},{"resourceId":"rope","amount":-1}]}]})",
         [](const GameState& s) {
             ASSERT_TRUE(s.currentEvent.has_value());
             ASSERT_EQ(s.currentEvent->options.size(), 1u);
             EXPECT_EQ(s.currentEvent->options[0].label, "走");
             // Entries without a resource id or with an amount of 0 or less are dropped, which
             // leaves one of four.
             EXPECT_EQ(s.currentEvent->options[0].rewards, (Rewards{{"wood", 3}}));
         }},
        {"PendingOfflineRewardWithOnlyZeroAmountsIsNone",
         R"("savedAtTicks":1,"offlineReward":{"pending":true,"elapsedSeconds":600,"rewards":[
             {"resourceId":"wood","amount":0},{"resourceId":"food","amount":-3}]})",
         [](const GameState& s) {
             // Not pending, and a pending record in the file also blocks a new computation.
             EXPECT_FALSE(s.offlineReward.pending);
             EXPECT_EQ(s.offlineReward.elapsedSeconds, 0);
             EXPECT_TRUE(s.offlineReward.rewards.empty());
         }},
        {"PendingOfflineRewardIsKeptAsSaved",
         R"("savedAtTicks":1,"offlineReward":{"pending":true,"elapsedSeconds":-5,"rewards":[
             {"resourceId":"wood","amount":7},{"resourceId":"tools","amount":0}]})",
         [](const GameState& s) {
             // One positive amount keeps the record. The stamp of 1 would otherwise give a
             // computed reward, so an elapsed time of 0 shows that the saved one was used, with -5
             // raised to 0.
             EXPECT_TRUE(s.offlineReward.pending);
             EXPECT_EQ(s.offlineReward.elapsedSeconds, 0);
             EXPECT_EQ(s.offlineReward.rewards, (Rewards{{"wood", 7}}));
         }},
        {"MissingResourcesAndFunctionsAreFilledFromContent",
         R"("resources":[{"key":"food","value":2},{"key":"pearl","value":1}],
            "functionLevels":[{"key":"plant","value":4}],"functionExp":[])",
         [](const GameState& s) {
             EXPECT_EQ(s.resources.at("food"), 2);
             EXPECT_EQ(s.resources.at("pearl"), 1);
             // Keys the file lacks are added with the content's starting amounts; keys it has keep
             // their saved values.
             EXPECT_EQ(s.resources.at("wood"), 10);
             EXPECT_EQ(s.resources.at("plastic"), 0);
             EXPECT_EQ(s.resources.begin()->first, "food") << "file entries come first";
             EXPECT_EQ(s.functionLevels.at("plant"), 4);
             EXPECT_EQ(s.functionLevels.at("salvage"), 1);
             EXPECT_EQ(s.functionExp.at("expand"), 0);
         }},
        {"PlantingLevelsAreRenamedAndTheLaterEntryWins",
         R"("functionLevels":[{"key":"planting","value":3},{"key":"plant","value":2},
                              {"key":"","value":9}],
            "functionExp":[{"key":"plant","value":5},{"key":"planting","value":1}])",
         [](const GameState& s) {
             // Entries are applied in file order after the rename: 3 from planting, then 2 from
             // plant. The experience list has the names the other way round and ends at 1, so the
             // later entry wins under either name.
             EXPECT_EQ(s.functionLevels.at("plant"), 2);
             EXPECT_FALSE(s.functionLevels.contains("planting"));
             EXPECT_FALSE(s.functionLevels.contains(""));
             EXPECT_EQ(s.functionExp.at("plant"), 1);
         }},
        {"SelectedPlantingBecomesPlant", R"("selectedFunctionId":"planting")",
         [](const GameState& s) { EXPECT_EQ(s.selectedFunctionId, "plant"); }},
        {"UnknownOrEmptySelectionBecomesTheFirstFunction", R"("selectedFunctionId":"fishing")",
         [](const GameState& s) { EXPECT_EQ(s.selectedFunctionId, "salvage"); }},
        {"OverfullResourcesAndHpLoadUnchanged",
         R"("hp":500,"maxHp":100,"resources":[{"key":"wood","value":9999},
                                              {"key":"food","value":-4}])",
         [](const GameState& s) {
             // The loader leaves hp above maxHp and negative amounts alone; bringing hp into range
             // is the runtime's part.
             EXPECT_EQ(s.hp, 500);
             EXPECT_EQ(s.maxHp, 100);
             EXPECT_EQ(s.resources.at("wood"), 9999);
             EXPECT_EQ(s.resources.at("food"), -4);
         }},
        {"MissingCountersAreAddedButTheFileListReplacesTheDefaults",
         R"("counters":[{"key":"expand_jobs","value":6},{"key":"event_seen_storm","value":1}])",
         [](const GameState& s) {
             // The map keeps insertion order, so the key list shows both sources: the file's two
             // entries first, then the five counters it lacks.
             std::vector<std::string> keys;
             for (const auto& [key, value] : s.counters) {
                 keys.push_back(key);
             }
             EXPECT_EQ(keys, (std::vector<std::string>{
                                 "expand_jobs", "event_seen_storm", "salvage_jobs", "explore_runs",
                                 "food_cap_hits", "pirate_victories", "pirate_defeats"}));
             EXPECT_EQ(s.counters.at("expand_jobs"), 6);
         }},
        {"ExplorationIdsAreDeduplicatedAndRewardsFiltered",
         R"("exploration":{"active":true,"dungeonId":"reef","currentFloor":2,
             "usedEventIds":["a"," ","b","a",""],
             "collectedRewards":[{"resourceId":"wood","amount":4},{"resourceId":"x","amount":0}]})",
         [](const GameState& s) {
             EXPECT_TRUE(s.exploration.active);
             EXPECT_EQ(s.exploration.usedEventIds, (std::vector<std::string>{"a", "b"}));
             EXPECT_EQ(s.exploration.collectedRewards, (Rewards{{"wood", 4}}));
         }},
        {"NegativeGuideStepAndPirateGainsAreZero",
         R"("guideStep":-3,"pirateResult":{"pending":true,"expGain":-9,"defenseValueBefore":-1,
             "hpLoss":-2,"losses":[{"resourceId":"wood","amount":5}]})",
         [](const GameState& s) {
             EXPECT_EQ(s.guideStep, 0);
             EXPECT_TRUE(s.pirateResult.pending);
             EXPECT_EQ(s.pirateResult.expGain, 0);
             EXPECT_EQ(s.pirateResult.defenseValueBefore, 0);
             // hpLoss is the exception: it keeps its sign while the experience gain and the
             // defence value are raised to 0.
             EXPECT_EQ(s.pirateResult.hpLoss, -2);
             EXPECT_EQ(s.pirateResult.losses, (Rewards{{"wood", 5}}));
         }},
    };
    return cases;
}

class SaveMigrationTest : public ::testing::TestWithParam<MigrationCase> {};

TEST_P(SaveMigrationTest, LoadsAsExpected) {
    ConfigRepository config{SmallContent()};
    ManualClock clock{kNowUnix};
    SaveRepository repo("/unused", clock);
    std::optional<GameState> state;
    LogCapture log;
    ASSERT_TRUE(repo.TryLoadFromText(config, "{" + GetParam().json + "}", state))
        << ::testing::PrintToString(log.Lines());
    GetParam().check(*state);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveMigrationTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveMigration, RepeatedKeyInAnEntryListFailsTheWholeLoad) {
    ConfigRepository config{SmallContent()};
    ManualClock clock{kNowUnix};
    SaveRepository repo("/unused", clock);
    for (const char* list : {"resources", "counters", "buildings", "achievements", "privileges"}) {
        SCOPED_TRACE(list);
        // The value must fit the list's type. An entry with a wrong kind of value would be left
        // out, and then no repeated key would be found.
        const bool isBool = std::string(list) == "buildings" ||
                            std::string(list) == "achievements" ||
                            std::string(list) == "privileges";
        const std::string value = isBool ? "true" : "1";
        // The two entries are identical, so the repetition itself is refused and not a conflict of
        // values.
        const std::string json = std::string("{\"") + list +
                                 "\":[{\"key\":\"a\",\"value\":" + value +
                                 "},{\"key\":\"a\",\"value\":" + value + "}]}";
        LogCapture log;
        std::optional<GameState> state;
        EXPECT_FALSE(repo.TryLoadFromText(config, json, state));
        EXPECT_FALSE(state.has_value());
        EXPECT_EQ(log.Count("读取本地存档失败: "), 1u);
        EXPECT_TRUE(log.Contains(std::string("repeated key \"a\" in ") + list));
    }
}

TEST(SaveMigration, BuildActiveJobDictionaryWithoutLogStillChooses) {
    ConfigRepository config{SmallContent()};
    // A null log pointer only turns off the report: one job must still be chosen, and the one for
    // salvage wins.
    const auto jobs = SaveRepository::BuildActiveJobDictionary(
        config, {{"salvage", "salvage_crates", 1.0f, false}, {"plant", "plant_kelp", 2.0f, true}},
        nullptr, "");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.begin()->second.jobId, "salvage_crates");
}

TEST(SaveMigration, TrimLogsDropsBlankLinesThenKeepsTheNewest) {
    std::vector<std::string> logs = NumberedLines(82, "m");
    // A no-break space here and an em space at the end: blank covers Unicode spaces, not just the
    // ASCII ones.
    logs.insert(logs.begin(), " \u00A0");
    logs.push_back("\u2003");
    SaveRepository::TrimLogs(logs);
    // The two blanks go first, then m1 and m2 as the oldest of the 82.
    ASSERT_EQ(logs.size(), 80u);
    EXPECT_EQ(logs.front(), "m3");
    EXPECT_EQ(logs.back(), "m82");
    std::vector<std::string> none;
    SaveRepository::TrimLogs(none);
    EXPECT_TRUE(none.empty());
}

TEST(SaveMigration, TrimLogsKeepsDamagedLinesTheRuntimeKeeps) {
    // E2 00 80 is no UTF-8; read loosely it would be U+2000, a space. The runtime logs it as
    // visible text, so the save must keep it too.
    const std::string damaged("\xE2\x00\x80", 3);
    // C0 A0 is the overlong form of a plain space, which UTF-8 forbids. A lenient decoder would
    // see blank text and drop the line.
    std::vector<std::string> logs = {damaged, "\xC0\xA0", "ok"};
    SaveRepository::TrimLogs(logs);
    EXPECT_EQ(logs, (std::vector<std::string>{damaged, "\xC0\xA0", "ok"}));
}

TEST(SaveMigration, MigrateBuffHandlesMissingContentAndExtremes) {
    ManualClock clock{kNowUnix};
    GameState state;
    struct Case {
        const char* name;
        int64_t saved;
        int32_t legacyDay;
        int32_t survivalDays;
        float dayDuration;  // < 0: no configuration
        int64_t expected;
    };
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
    // The end is now plus days left times day length, rounded up to whole seconds: one day of 90.5
    // seconds gives 91. Without content, two days of 120 seconds give 240. A day of 0.25 seconds
    // is raised to 1, so three days give 3. The largest span, 4,294,967,295 days, needs a
    // subtraction wider than 32 bits, and its expected value is worked out in float so that the
    // rounding agrees. A product past the int64 range is held at the largest value.
    const std::vector<Case> cases = {
        {"saved end wins", 5, 99, 1, 60.0f, 5},
        {"no content means 120 s days", 0, 3, 1, -1.0f, kNowUnix + 240},
        {"day shorter than a second counts as one", 0, 4, 1, 0.25f, kNowUnix + 3},
        {"fractional day rounds up", 0, 2, 1, 90.5f, kNowUnix + 91},
        {"days far apart do not overflow 32 bits", 0, kIntMax, kIntMin, 60.0f,
         kNowUnix + static_cast<int64_t>(60.0f * static_cast<float>(4294967295.0))},
        {"endless day saturates", 0, kIntMax, 0, 3.0e38f, kMax},
        {"day in the past", 0, kIntMin, kIntMax, 60.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.survivalDays = c.survivalDays;
        ConfigData data = SmallContent();
        data.globalBalance.dayDurationSeconds = c.dayDuration;
        ConfigRepository config{data};
        EXPECT_EQ(SaveRepository::MigrateBuffUntilUnixSeconds(
                      c.saved, c.legacyDay, state, c.dayDuration < 0 ? nullptr : &config, clock),
                  c.expected);
    }
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

// A clock set back while the game was closed leaves each buff with what it had when saved.
TEST(SaveClockChanges, AClockSetBackBeforeTheLoadKeepsTheBuffsAsSaved) {
    ConfigRepository config{SmallContent()};
    struct Case {
        const char* name;
        int64_t loadAt;
    };
    const Case cases[] = {
        {"a day back", kNowUnix - 86400},
        {"ten years back", kNowUnix - 10 * 31536000LL},
        {"before 1970", -30000000000LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock clock{kNowUnix};
        GameState saved = CreateNewGameState(config);
        saved.outputBuffUntilUnixSeconds = kNowUnix + 1800;
        saved.expBuffUntilUnixSeconds = kNowUnix - 5;  // over before the save
        // Taken while the clock still shows kNowUnix. The data must be made before the clock is
        // set back, or there would be no jump for the load to meet.
        const SaveData data = SaveRepository::FromGameState(saved, clock);
        clock.SetUnixSeconds(c.loadAt);
        const GameState loaded = SaveRepository::ToGameState(config, data, clock);
        // What counts is the time left. With the clock a day back, an end kept as an absolute time
        // would leave 88,200 seconds instead of 1800.
        EXPECT_EQ(loaded.outputBuffUntilUnixSeconds - c.loadAt, 1800);
        // Kept as it was, an end 5 seconds before the save would seem 86,395 seconds ahead once
        // the clock is a day back.
        EXPECT_LE(loaded.expBuffUntilUnixSeconds, c.loadAt) << "stays over";
        // Zero marks the absence of a buff, so it must not be moved along with the clock.
        EXPECT_EQ(loaded.autoWorkBuffUntilUnixSeconds, 0) << "none stays none";
    }
}

}  // namespace
}  // namespace kelpmoor::testing

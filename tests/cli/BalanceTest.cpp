// The balance report's columns and summary lines, over the small inline content.
#include "CliFixture.h"
#include "CliProcess.h"
#include "tools/cli/BalanceReport.h"
#include "tools/cli/ContentLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace kelpmoor::testing {
namespace {

using kelpmoor::testing::ReadFile;
using kelpmoor::testing::RunCli;
using kelpmoor::testing::ShellQuote;
using kelpmoor::testing::TempDir;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The inline content plus a water job, so that the attentive player lives on it.
void WriteLivableContent(const TempDir& content) {
    kelpmoor::testing::WriteFixtureContent(content);
    content.Write("config/jobs.json", R"({"items": [
        {"id": "collect_wood", "functionId": "salvage", "sceneId": "shore", "name": "打捞木头",
         "intervalSeconds": 2, "unlockLevel": 1, "output": [{"resourceId": "wood", "amount": 2}],
         "baseExpReward": 1},
        {"id": "odd_job", "functionId": "salvage", "sceneId": "shore", "name": "a\\b",
         "intervalSeconds": 6, "unlockLevel": 1, "output": [{"resourceId": "food", "amount": 1}]},
        {"id": "collect_rain", "functionId": "salvage", "sceneId": "shore", "name": "接雨水",
         "intervalSeconds": 2, "unlockLevel": 1, "output": [{"resourceId": "water", "amount": 2}]},
        {"id": "build_hut", "functionId": "expand", "name": "建造小屋", "intervalSeconds": 2,
         "unlockLevel": 1, "input": [{"resourceId": "wood", "amount": 4}], "baseExpReward": 5,
         "isConstruction": true}]})");
}

std::vector<std::string> Split(const std::string& line, char separator = ' ') {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, separator)) {
        cells.push_back(cell);
    }
    return cells;
}

// The rest of the first line that starts with `prefix`.
std::string After(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const auto& line : lines) {
        if (line.rfind(prefix, 0) == 0) {
            return line.substr(prefix.size());
        }
    }
    return "(missing)";
}

// The word that follows `key` in `text`.
std::string Field(const std::string& text, const std::string& key) {
    const auto words = Split(text);
    const auto it = std::find(words.begin(), words.end(), key);
    return it == words.end() || it + 1 == words.end() ? "(missing)" : *(it + 1);
}

TEST(CliBalance, EachRowEndsWithEveryStoresShareOfItsCapacity) {
    TempDir content;
    WriteLivableContent(content);
    const auto result = RunCli("balance --days 12 --config " + ShellQuote(content.Str()));
    ASSERT_EQ(result.exitStatus, 0);
    const auto header = Split(result.lines.at(0));
    ASSERT_GE(header.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(header.end() - 3, header.end()),
                ::testing::ElementsAre("food%", "water%", "wood%"));
    // Capacity at base level L: base + (L - 1) x per level (the hut adds none).
    struct Store {
        const char* id;
        int base;
        int perLevel;
    };
    const Store stores[] = {{"food", 100, 10}, {"water", 100, 10}, {"wood", 50, 10}};
    bool sawPartialStore = false;
    for (int day = 1; day <= 12; ++day) {
        const auto cells = Split(result.lines.at(day));
        ASSERT_EQ(cells.size(), header.size()) << result.lines.at(day);
        const int level = std::stoi(cells[1]);
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::string(stores[i].id) + " on row " + cells[0]);
            const int held = std::stoi(cells[5 + i]);
            const int cap = stores[i].base + (level - 1) * stores[i].perLevel;
            EXPECT_EQ(std::stoi(cells[header.size() - 3 + i]), held * 100 / cap);
            sawPartialStore = sawPartialStore || (held > 0 && held < cap);
        }
    }
    EXPECT_TRUE(sawPartialStore);
}

TEST(CliBalance, TheSummaryDatesBuildingsPrivilegesDungeonsAndWaves) {
    TempDir content;
    WriteLivableContent(content);
    const auto attentive = RunCli("balance --days 31 --config " + ShellQuote(content.Str()));
    ASSERT_EQ(attentive.exitStatus, 0);
    const auto& lines = attentive.lines;
    // The hut is built on the day its construction completes; the same day is on its row.
    const std::string hutDay = After(lines, "summary built-on-day hut:");
    ASSERT_NE(hutDay, "(missing)");
    const int built = std::stoi(hutDay);
    const auto firstBuiltRow = std::find_if(lines.begin() + 1, lines.end(), [](const auto& l) {
        const auto cells = Split(l);
        return cells.size() > 8 && std::isdigit(static_cast<unsigned char>(cells[0][0])) &&
               cells[8] == "1";
    });
    ASSERT_NE(firstBuiltRow, lines.end());
    EXPECT_EQ(std::stoi(Split(*firstBuiltRow)[0]), built + 1);
    // p1 needs base level 1: unlocked from the start, never activated without advertisements.
    EXPECT_EQ(After(lines, "summary privilege-unlocked-on-day "), "p1:1");
    EXPECT_EQ(After(lines, "summary privilege-activated-on-day "), "p1:-");
    EXPECT_EQ(After(lines, "summary dungeon-unlocked-on-day "), "cave:1");
    // Waves come on days 20 and 30; nothing here gives defence.
    EXPECT_EQ(After(lines, "summary wave 1 "), "day 20 strength 150 defense 0 lost");
    EXPECT_EQ(After(lines, "summary wave 2 "), "day 30 strength 250 defense 0 lost");
    EXPECT_EQ(After(lines, "summary pirates won "), "0 lost 2");
    EXPECT_EQ(After(lines, "summary wave 3 "), "(missing)");

    const auto player =
        RunCli("balance --days 3 --policy player --config " + ShellQuote(content.Str()));
    ASSERT_EQ(player.exitStatus, 0);
    EXPECT_EQ(After(player.lines, "summary privilege-activated-on-day "), "p1:1");
}

TEST(CliBalance, WorkSharesAddUpAndExplorationOutcomesAddUp) {
    TempDir content;
    WriteLivableContent(content);
    const auto result = RunCli("balance --days 10 --config " + ShellQuote(content.Str()));
    ASSERT_EQ(result.exitStatus, 0);
    const auto shares = Split(After(result.lines, "summary job-time-share "));
    double total = 0;
    double previous = 101;
    std::vector<std::string> jobs;
    for (const auto& entry : shares) {
        const auto colon = entry.find(':');
        ASSERT_NE(colon, std::string::npos) << entry;
        ASSERT_EQ(entry.back(), '%') << entry;
        const double share = std::stod(entry.substr(colon + 1));
        EXPECT_LE(share, previous) << "largest first: " << entry;
        previous = share;
        total += share;
        jobs.push_back(entry.substr(0, colon));
    }
    // Rounded to tenths, so a few tenths either way.
    EXPECT_NEAR(total, 100.0, 0.3);
    EXPECT_THAT(jobs, ::testing::IsSupersetOf({"collect_wood", "collect_rain", "build_hut"}));

    const std::string runs = After(result.lines, "summary exploration ");
    const int started = std::stoi(Field(runs, "started"));
    int ended = 0;
    for (const char* outcome : {"completed", "fell", "forced-retreat", "broke-off", "retreated"}) {
        ended += std::stoi(Field(runs, outcome));
    }
    EXPECT_GE(started, 1);
    // A run still under way when the days run out has no outcome yet.
    EXPECT_THAT(ended, ::testing::AnyOf(started, started - 1));
    EXPECT_EQ(Field(runs, "completed"),
              Field(After(result.lines, "summary expeditions "), "completed"));
    EXPECT_LE(std::stoi(Field(runs, "units-granted")), std::stoi(Field(runs, "units-staged")));
}

TEST(CliBalance, SeveralSeedsGiveTheMedianAndRangeOfTheSingleRuns) {
    TempDir content;
    WriteLivableContent(content);
    const std::string config = " --config " + ShellQuote(content.Str());
    std::vector<int> granted;
    for (const char* seed : {"4", "5", "6"}) {
        const auto one = RunCli("balance --days 8 --seed " + std::string(seed) + config);
        ASSERT_EQ(one.exitStatus, 0);
        granted.push_back(
            std::stoi(Field(After(one.lines, "summary exploration "), "units-granted")));
    }
    TempDir out;
    const auto csv = out.Path() / "rows.csv";
    const auto many =
        RunCli("balance --days 8 --seed 4 --seeds 3 --csv " + ShellQuote(csv.string()) + config);
    ASSERT_EQ(many.exitStatus, 0);
    // No daily rows on the screen: the summary comes first.
    EXPECT_EQ(
        many.lines.at(0),
        "summary policy attentive seeds 4-6 days 8 of 8 (medians, [ranges] where seeds differ)");
    std::sort(granted.begin(), granted.end());
    std::string expected = std::to_string(granted[1]);
    if (granted[0] != granted[2]) {
        expected += "[" + std::to_string(granted[0]) + "-" + std::to_string(granted[2]) + "]";
    }
    EXPECT_EQ(Field(After(many.lines, "summary exploration "), "units-granted"), expected);
    // The file keeps every seed's rows behind a seed column.
    const auto rows = Split(ReadFile(csv), '\n');
    ASSERT_EQ(rows.size(), 1u + 3 * 8);
    EXPECT_THAT(rows[0], StartsWith("seed,day,level,"));
    EXPECT_THAT(rows[1], StartsWith("4,2,"));
    EXPECT_THAT(rows[9], StartsWith("5,2,"));
    EXPECT_THAT(rows[24], StartsWith("6,9,"));
}

TEST(CliBalance, TheTargetTableJudgesEachRow) {
    TempDir content;
    WriteLivableContent(content);
    const auto result = RunCli("balance --days 31 --config " + ShellQuote(content.Str()));
    ASSERT_EQ(result.exitStatus, 0);
    std::vector<std::string> targets;
    for (const auto& line : result.lines) {
        if (line.rfind("summary target ", 0) == 0) {
            targets.push_back(line);
        }
    }
    ASSERT_EQ(targets.size(), 13u);
    for (const auto& line : targets) {
        SCOPED_TRACE(line);
        const bool met = line.find(" met: ") != std::string::npos;
        EXPECT_NE(met, line.find(" missed: ") != std::string::npos);
        // A row is met exactly when none of its parts fails.
        EXPECT_EQ(met,
                  line.find(" no;") == std::string::npos && line.substr(line.size() - 3) != " no");
    }
    // Nothing here gives defence, so wave 1 is lost; the quest chain has a single quest.
    EXPECT_THAT(targets[3], StartsWith("summary target day 20 missed: wave 1 won 0 (want 1) no;"));
    EXPECT_THAT(targets[3],
                HasSubstr("most chain quests on one day after day 5 0 (want at most 2) ok"));
    // Every job of the content ran.
    EXPECT_THAT(targets[7], HasSubstr("jobs never run 0 (want 0) ok"));
}

TEST(CliBalance, AnIdlePlayerOnTheShippedContentOutlivesTheSafeDays) {
    // The shipped content has three safe days: whoever only starts one job must still be up
    // when the first day with consumption has ended.
    const auto result = RunCli("balance --days 30 --policy idle");
    ASSERT_EQ(result.exitStatus, 0);
    const std::string falls = After(result.lines, "summary falls ");
    if (falls != "0") {
        const auto day = falls.find("stayed down on day ");
        ASSERT_NE(day, std::string::npos) << falls;
        EXPECT_GT(std::stoi(falls.substr(day + 19)), 4) << falls;
    }
}

TEST(CliBalance, TheAttentivePlayerRefillsAStoreThatRunsDry) {
    // Carving eats wood for more experience than anything else; the attentive player carves
    // once the hut stands (day 10 on this seed), but brings wood back up whenever it falls
    // below a tenth of its capacity of 50, so no later day ends with almost no wood.
    TempDir content;
    WriteLivableContent(content);
    const std::string jobs = ReadFile(content.Path() / "config/jobs.json");
    const auto end = jobs.rfind("]}");
    ASSERT_NE(end, std::string::npos);
    content.Write("config/jobs.json", jobs.substr(0, end) + R"(,
        {"id": "carve", "functionId": "salvage", "sceneId": "shore", "name": "雕刻",
         "intervalSeconds": 2, "unlockLevel": 1, "input": [{"resourceId": "wood", "amount": 2}],
         "baseExpReward": 5}]})");
    const auto result = RunCli("balance --days 30 --config " + ShellQuote(content.Str()));
    ASSERT_EQ(result.exitStatus, 0);
    EXPECT_THAT(After(result.lines, "summary job-time-share "), HasSubstr("carve:"));
    const auto header = Split(result.lines.at(0));
    ASSERT_EQ(header.back(), "wood%");
    int rows = 0;
    for (size_t i = 1; i < result.lines.size(); ++i) {
        const auto cells = Split(result.lines[i]);
        if (cells.size() != header.size() || std::stoi(cells[0]) <= 10) {
            continue;
        }
        ++rows;
        EXPECT_GE(std::stoi(cells.back()), 5) << result.lines[i];
    }
    EXPECT_EQ(rows, 21);
}

TEST(CliBalance, LeftAloneTheBaseStandsUntilItFalls) {
    // Played attentively up to day 12, then left alone with the app open: the last job runs
    // until its store is full, the hut's 3 food a day do not feed anyone, and the first fall
    // ends the run.
    TempDir content;
    WriteLivableContent(content);
    const auto result =
        RunCli("balance --days 40 --idle-from 12 --config " + ShellQuote(content.Str()));
    ASSERT_EQ(result.exitStatus, 0);
    const std::string falls = After(result.lines, "summary falls ");
    const auto at = falls.find("(stayed down on day ");
    ASSERT_NE(at, std::string::npos) << falls;
    const int down = std::stoi(falls.substr(at + 20));
    EXPECT_GT(down, 12);
    const std::string alone = After(result.lines, "summary left-alone ");
    EXPECT_EQ(Field(alone, "on-day"), "12");
    EXPECT_EQ(Field(alone, "stood-days"), std::to_string(down - 12));
    EXPECT_EQ(After(result.lines, "summary target left alone "),
              std::string(down - 12 >= 20 ? "met" : "missed") +
                  ": days the base stood after day 12 " + std::to_string(down - 12) +
                  " (want at least 20) " + (down - 12 >= 20 ? "ok" : "no"));
    // Without the option there is neither line.
    const auto played = RunCli("balance --days 5 --config " + ShellQuote(content.Str()));
    EXPECT_EQ(After(played.lines, "summary left-alone "), "(missing)");
    EXPECT_EQ(After(played.lines, "summary target left alone "), "(missing)");
}

// The later rows of the target table over hand-made runs of the small content: each figure is
// worked out here from the runs' numbers.
class BalanceTargets : public ::testing::Test {
  protected:
    void SetUp() override {
        kelpmoor::testing::WriteFixtureContent(content_);
        // A defence job, and a quest that only waits for the calendar (one of two).
        const std::string jobs = ReadFile(content_.Path() / "config/jobs.json");
        content_.Write("config/jobs.json", jobs.substr(0, jobs.rfind("]}")) + R"(,
            {"id": "guard", "functionId": "salvage", "sceneId": "shore", "name": "守夜",
             "intervalSeconds": 4, "unlockLevel": 1, "defenseOutput": 2}]})");
        const std::string quests = ReadFile(content_.Path() / "config/quests.json");
        content_.Write("config/quests.json", quests.substr(0, quests.rfind("]}")) + R"(,
            {"id": "q2", "name": "等待", "description": "坚持", "type": "action",
             "metric": "survival_days", "targetValue": 9}]})");
        std::string error;
        config_ = kelpmoor::tools::LoadContent(content_.Str(), error);
        ASSERT_NE(config_, nullptr) << error;
        ASSERT_EQ(config_->Jobs().size(), 4u);
    }

    // One day of work: seconds on collect_wood, odd_job, build_hut and guard.
    static kelpmoor::tools::BalanceDay Day(int day, std::vector<double> seconds) {
        kelpmoor::tools::BalanceDay d;
        d.day = day;
        d.jobSeconds = std::move(seconds);
        return d;
    }

    static kelpmoor::tools::BalanceSeedReport Run(std::vector<kelpmoor::tools::BalanceDay> days) {
        kelpmoor::tools::BalanceSeedReport r;
        r.firstDay = 1;
        r.daysPlayed = 299;
        r.daysAsked = 299;
        r.days = std::move(days);
        return r;
    }

    // The target row called `row`.
    std::string Target(const std::vector<kelpmoor::tools::BalanceSeedReport>& runs,
                       const std::string& row) const {
        std::ostringstream out;
        kelpmoor::tools::PrintBalanceSummary(*config_, "attentive", runs, out);
        const auto lines = Split(out.str(), '\n');
        return After(lines, "summary target " + row + " ");
    }

    TempDir content_;
    std::unique_ptr<kelpmoor::runtime::services::ConfigRepository> config_;
};

TEST_F(BalanceTargets, JobAndFunctionSharesAreMediansOverTheRuns) {
    // Shares per run (collect_wood, odd_job, build_hut): 60/20/20, 30/30/40, 50/40/10; days
    // after 300 do not count.
    const std::vector<kelpmoor::tools::BalanceSeedReport> runs = {
        Run({Day(1, {60, 20, 20, 0}), Day(301, {0, 500, 0, 0})}), Run({Day(1, {30, 30, 40, 0})}),
        Run({Day(1, {50, 40, 10, 0})})};
    // collect_wood has the largest median (50 against 30 and 20); of the functions with jobs,
    // expand has the smallest (20 against salvage's 80); explore has no jobs and is not judged.
    EXPECT_EQ(Target(runs, "work days 1-300"),
              "missed: largest job share collect_wood 50%[30-60] (want at most 25%) no; smallest "
              "function share expand 20%[10-40] (want at least 3%) ok");
}

TEST_F(BalanceTargets, ExpeditionOutcomesAndLootLost) {
    auto run = [](int completed, int fell, int forced, int brokeOff, int retreated, int staged,
                  int granted) {
        auto r = Run({});
        r.exploration = {completed + fell + forced + brokeOff + retreated + 1,
                         completed,
                         fell,
                         forced,
                         brokeOff,
                         retreated,
                         staged,
                         granted};
        return r;
    };
    // Completed 6 of 10, 9 of 10, 3 of 4 (the run still under way has no outcome); lost 10 of
    // 100, 50 of 200, nothing of nothing.
    EXPECT_EQ(Target({run(6, 1, 1, 1, 1, 100, 90), run(9, 0, 1, 0, 0, 200, 150),
                      run(3, 0, 0, 1, 0, 0, 0)},
                     "expeditions"),
              "met: completed 75%[60-90] (want 60-85%) ok; loot lost to full stores 10%[0-25] "
              "(want at most 15%) ok");
    EXPECT_EQ(Target({run(9, 0, 0, 0, 1, 100, 80)}, "expeditions"),
              "missed: completed 90% (want 60-85%) no; loot lost to full stores 20% (want at most "
              "15%) no");
}

TEST_F(BalanceTargets, DefenceShareIsJudgedInEachPeriod) {
    // guard is the defence job: 10 %, 20 % and 4 % of the work in the three periods; day 20
    // is before the first.
    const auto r = Run({Day(20, {0, 0, 0, 100}), Day(50, {90, 0, 0, 10}), Day(120, {40, 40, 0, 20}),
                        Day(200, {96, 0, 0, 4})});
    EXPECT_EQ(Target({r}, "defence share"),
              "missed: days 21-100 10% (want 5-18%) ok; days 100-150 20% (want 5-18%) no; days "
              "151-300 4% (want 5-18%) no");
}

TEST_F(BalanceTargets, TheLateGoalGapEndsOnDay300) {
    // A goal every ten days from day 100 to day 300 except between 200 and 216, then nothing
    // up to the end of the run on day 400: only days up to 300 count.
    auto r = Run({});
    r.daysPlayed = 399;
    for (int day = 100; day <= 300; day += 10) {
        if (day != 210) {
            r.achievementDay.emplace("a" + std::to_string(day), day);
        }
    }
    r.achievementDay.emplace("late", 216);
    r.achievementDay.erase("a200");
    r.buildingDay.emplace("hut", 200);
    EXPECT_EQ(Target({r}, "day 100-300"),
              "missed: longest gap between goals days 100-300 16 (want at most 15 days) no");
    r.achievementDay.emplace("filler", 208);
    EXPECT_EQ(Target({r}, "day 100-300"),
              "met: longest gap between goals days 100-300 10 (want at most 15 days) ok");
}

TEST_F(BalanceTargets, ContentCountsAndTheLeftAloneRow) {
    // Two events, one dungeon without rooms or events, one quest of two a calendar gate; no
    // run was left alone, so there is no such row.
    EXPECT_EQ(Target({Run({})}, "content"),
              "missed: random events 2 (want at least 40) no; dungeons 1 (want at least 6) no; "
              "dungeons without rooms of their own 1 (want 0) no; dungeons without events of "
              "their own 1 (want 0) no; calendar-gate quests 50% (want at most 20%) no");
    EXPECT_EQ(Target({Run({})}, "left alone"), "(missing)");

    // Put down on day 36 and fallen on day 50; put down on day 40 and standing at the end (day
    // 300); put down on day 35 and fallen on day 80.
    auto alone = [](int left, int downOn) {
        auto r = Run({});
        r.idleFromDay = 35;
        r.leftAloneDay = left;
        r.stayedDown = downOn > 0;
        r.stayedDownDay = downOn;
        return r;
    };
    EXPECT_EQ(Target({alone(36, 50), alone(40, 0), alone(35, 80)}, "left alone"),
              "met: days the base stood after day 35 45[14-260] (want at least 20) ok");
}

}  // namespace

}  // namespace kelpmoor::testing

/*
 * Feeds scripts to RunScript inside the test process and compares the printed lines, and usually
 * the exit status, with what is expected. ScriptSessionTest writes fresh fixture content for each
 * test, and its Run method turns a script string into a ScriptOutput. Each call is a new session
 * with its own game and clock; only files in a data folder carry over to another one. Tables of
 * cases cover the commands, and separate tests cover saves, content that fails, a pirate wave, the
 * text helpers and the moving of a game by save code.
 */
#include "CliFixture.h"
#include "tools/cli/OutputText.h"
#include "tools/cli/QueryTable.h"
#include "tools/cli/ScriptSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

using kelpmoor::testing::TempDir;
using kelpmoor::tools::RunOptions;
using kelpmoor::tools::RunScript;
using ::testing::ElementsAreArray;

namespace kelpmoor::testing {
namespace {

// What one script run left behind: its printed lines without their line breaks, and the status
// RunScript returned.
struct ScriptOutput {
    std::vector<std::string> lines;
    int exitStatus = 0;
};

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // The break at the end of the text adds no empty last line, while a blank line in the middle
    // is kept: "a\n\nb\n" gives three entries.
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// googletest builds a new object for every TEST_F, so a test may overwrite files in content_
// without disturbing the others.
class ScriptSessionTest : public ::testing::Test {
  protected:
    void SetUp() override { kelpmoor::testing::WriteFixtureContent(content_); }

    // The options are taken by value, so filling in the content folder leaves the caller's copy
    // alone. A test that sets its own folder keeps it, which is how the tests with broken content
    // get past the fixture.
    ScriptOutput Run(const std::string& script, RunOptions options = {}) {
        if (options.contentFolder.empty()) {
            options.contentFolder = content_.Str();
        }
        std::istringstream in(script);
        std::ostringstream out;
        ScriptOutput result;
        result.exitStatus = RunScript(options, in, out);
        result.lines = SplitLines(out.str());
        return result;
    }

    TempDir content_;
};

// One row of the table below. A row passes only if both the lines and the status match.
struct Case {
    const char* name;
    // Unix seconds at which the session's clock starts. Rows that print the time use 1000, to keep
    // the sums easy to follow.
    int64_t clock;
    const char* script;
    // Every line the script prints, in order. A command that prints nothing, such as a successful
    // tick with no event in it, has no entry.
    std::vector<std::string> expected;
    // 1 as soon as one line printed an error. A refused action that answers "result false" is not
    // an error and leaves the status at 0.
    int exitStatus;
};

// Error numbers count every line of the script, blank lines and comments included: in the second
// case "tick x" follows an empty line and a note and is therefore error 6. An error never ends the
// run, so one script can hold many bad lines.
TEST_F(ScriptSessionTest, ScriptsPrintWhatHappensInOrder) {
    // Sums behind some rows: "run 4 0.5" is eight frames and two cycles of 2 wood, all of which
    // the hut uses up. A buff of 1800 seconds started at 1000 has 1200 left after +600 and is over
    // at 2800. "run 0.5 0.2" brings the clock from 1013 to 1013.5, still shown as 1013, and "tick
    // 0.5" makes it 1014. Exploring three floors at 1 food each takes food from 10 to 7.
    const Case cases[] = {
        {"comments and blank lines do nothing",
         1767225600,
         "# a comment\n\n   \n\t# indented\nnew\n",
         {"ok"},
         0},
        {"every bad line is an error naming its line, and the run goes on",
         1767225600,
         "bogus\nnew\nstart\n\n# note\ntick x\nrng 1\nquery NoSuch\nquery GetResourceValue\n"
         "query IsJobUnlocked nope\nbuff big\nclock 5\nevent x\nrun 1 0\ntick 20000000\n"
         "clock +1e12\nclock =soon\n",
         {"error 1: unknown command \"bogus\"", "ok", "error 3: usage: start JOB",
          "error 6: the frame length must be a number of seconds, 0 or more: \"x\"",
          "error 7: random values must lie in [0, 1): \"1\"", "error 8: unknown query \"NoSuch\"",
          "error 9: usage: query GetResourceValue TEXT", "error 10: no job with id \"nope\"",
          "error 11: usage: buff auto|output|exp", "error 12: usage: clock +SECONDS | clock =UNIX",
          "error 13: the option index must be an integer: \"x\"",
          "error 14: the frame length must be greater than 0",
          "error 15: the frame length must be at most 10000000 seconds: \"20000000\"",
          "error 16: the clock step must be at most 100000000000 seconds: \"1e12\"",
          "error 17: the clock time must be whole Unix seconds: \"=soon\""},
         1},
        {"commands on the game refuse before there is one; static queries answer",
         1767225600,
         "tick 1\nstate\nquery GetResourceValue food\nquery FormatEnergyBuffDuration 3600\n"
         "query GetPirateStrengthByWave 2\nsave\n",
         {"error 1: no game: start one with \"new\" or \"load\"",
          "error 2: no game: start one with \"new\" or \"load\"",
          "error 3: no game: start one with \"new\" or \"load\"", "value 1h 0min", "value 250",
          "error 6: no game: start one with \"new\" or \"load\""},
         1},
        {"a try operation prints its feedback, then its result",
         1767225600,
         "new\nstart collect_wood\nstart collect_wood\nstart nope\nselect nope\nselect expand\n",
         {"ok", "feedback 开始工作 打捞木头", "result true 开始工作 打捞木头",
          "feedback 该工作正在进行中", "result false 该工作正在进行中", "feedback 工作不存在。",
          "result false 工作不存在。", "result false ", "result true "},
         0},
        {"work cycles gain resources from the worker and complete the quest",
         1767225600,
         "new\nstart collect_wood\ntick 2\ntick 2\nquery GetCurrentQuestSummary\n",
         {"ok", "feedback 开始工作 打捞木头", "result true 开始工作 打捞木头",
          "gained wood 2 workerHead", "feedback 打捞木头 完成: 木材+2", "gained wood 2 workerHead",
          "feedback 打捞木头 完成: 木材+2", "feedback 任务完成: 第一次，基地经验 +10",
          "value 循环任务 1\\n循环任务：持续打捞\\n2/30  完成 30 次打捞工作"},
         0},
        {"a construction reports the building and the achievement it unlocks",
         1767225600,
         "new\nstart collect_wood\nrun 4 0.5\nstart build_hut\ntick 2\nquery IsBuildingBuilt hut\n"
         "query GetResourceValue wood\nquery GetAchievementBonuses\n",
         {"ok", "feedback 开始工作 打捞木头", "result true 开始工作 打捞木头",
          "gained wood 2 workerHead", "feedback 打捞木头 完成: 木材+2", "gained wood 2 workerHead",
          "feedback 打捞木头 完成: 木材+2", "feedback 任务完成: 第一次，基地经验 +10",
          "feedback 开始建造 小屋", "result true 开始建造 小屋", "built hut",
          "feedback 小屋 已建成", "achievement a1", "feedback 成就解锁: 建成 - HP+10", "value true",
          "value 0",
          "value hpBonus=10 buildSpeedBonus=0 salvageBonus=0 exploreBonus=0 foodSaveBonus=0 "
          "outputBonus=0 defenseBonus=0 expBonus=0"},
         0},
        {"queued values decide integer and float draws, then the seed takes over",
         1767225600,
         "new\nrng 0.5 0.5\ntick 60\nevent 0\ntick 67\nrng 0\ntick 0.5\nevent 0\n",
         {"ok", "feedback 遭遇事件: 礼物", "gained wood 5 workerHead", "feedback 礼物: 收下 木材+5",
          "result true 礼物: 收下 木材+5", "feedback 第 2 天总结: 安全期免消耗 1 天",
          "feedback 遭遇事件: 风暴", "feedback 风暴: 躲避 HP-3", "result true 风暴: 躲避 HP-3"},
         0},
        {"backslashes and line breaks stay on one line",
         1767225600,
         "new\nstart odd_job\nquery GetLogs\n",
         {"ok", "feedback 开始工作 a\\\\b", "result true 开始工作 a\\\\b", "value 开始工作 a\\\\b"},
         0},
        {"the wall clock moves buffs without ticking",
         1000,
         "new\nbuff output\nquery GetOutputBuffRemainingSeconds\nclock +600\n"
         "query GetOutputBuffRemainingSeconds\nquery GetOutputBuffMultiplier\nclock =2800\n"
         "query IsDoubleLootActive\nquery GetOutputBuffMultiplier\nclock +50000000\n"
         "query GetCurrentUnixSeconds\n",
         {"ok", "feedback 产出增益已激活，倍率 x2.1", "value 1800", "value 1200", "value 2.1",
          "value false", "value 1", "value 50002800"},
         0},
        {"frames move the clock with the game, without drift",
         1000,
         "new\nrun 12 0.5\nquery GetCurrentDayProgress\nquery GetCurrentUnixSeconds\nrun 1\n"
         "query GetCurrentUnixSeconds\nrun 0.5 0.2\nquery GetCurrentUnixSeconds\ntick 0.5\n"
         "query GetCurrentUnixSeconds\n",
         {"ok", "value 0.12", "value 1012", "value 1013", "value 1013", "value 1014"},
         0},
        {"queries print numbers, texts, ids and lists",
         1767225600,
         "new\nquery GetScenesForFunction salvage\nquery GetResourceName wood\n"
         "query GetResourceName nope\nquery IsJobUnlocked collect_wood\n"
         "query GetMetricValue base_level \"\"\nquery GetAdjustedInterval collect_wood\n"
         "query ScaleEventAmount 7 1.1\nquery GetAutoWorkCandidate\n"
         "query GetExplorationFloorCost cave\nquery GetUnlockedDungeons\n"
         "query GetQuestBaseExpReward q1\nquery GetQuestPanelRewardText rq_salvage_6\n"
         "query GetQuestProgressText rq_nope_1\nquery FormatResourceList wood:3,food:2\n"
         "query HasEnoughResources food:5,water:50\nquery HasEnoughResources food:5\n"
         "query FormatResourceList wood:\n",
         {"ok", "value shore", "value 木材", "value nope", "value true", "value 1", "value 2",
          "value 8", "value collect_wood", "value food:1", "value cave", "value 10",
          "value 基地经验 +14", "error 14: no quest with id \"rq_nope_1\"", "value 木材x3 食物x2",
          "value false", "value true", "error 18: not an ID:AMOUNT list: \"wood:\""},
         1},
        {"the remaining actions each print what they did",
         1767225600,
         "new\ndamage 0\ndamage 150\nstart collect_wood\nrebirth\nrebirth\npirate-reverse\n"
         "pirate-ack\nprivilege p1\nprivilege p1\nquest\nfill collect_wood\nbuff auto\n"
         "buff exp\nexplore cave\nretreat\n",
         {"ok",
          "feedback 伤害值无效。",
          "feedback 受到 150 点伤害，幸存者倒下了。",
          "feedback 当前无法行动",
          "result false 当前无法行动",
          "feedback 重生成功，HP 恢复至 50/100",
          "result true 重生成功，HP 恢复至 50/100",
          "feedback 当前无需重生",
          "result false 当前无需重生",
          "result false 当前没有可逆转的海盗战败结果",
          "feedback 特权激活: 木筏 - 产出提升",
          "result true 特权激活: 木筏 - 产出提升",
          "feedback 特权已激活",
          "result false 特权已激活",
          "result false 第一次: 尚未完成，0/2  打捞两次",
          "feedback 资源已补满",
          "feedback 打捞木头 产出资源已满，请先消耗或扩容",
          "result false 打捞木头 产出资源已满，请先消耗或扩容",
          "feedback 自动工作已激活，剩余 30min 0s",
          "feedback 经验增益已激活，倍率 x2.2",
          "feedback 开始探索 洞穴，第1层消耗 食物x1",
          "result true 开始探索 洞穴，第1层消耗 食物x1",
          "feedback 已主动撤离探索，临时收获已丢失"},
         0},
        {"an exploration run pays out what it staged",
         1767225600,
         "new\nrng 0.6 0.7 0.9\nexplore cave\nrng 0.9 0.9 0.9\nroom 1\nrng 0.9 0.9\nroom 0\n"
         "room 0\nquery GetResourceValue food\nquery GetDistinctDungeonClearedCount\n",
         {"ok", "feedback 开始探索 洞穴，第1层消耗 食物x1",
          "result true 开始探索 洞穴，第1层消耗 食物x1", "feedback 进入第 2 层，消耗 食物x1。",
          "result true 进入第 2 层，消耗 食物x1。", "feedback 进入第 3 层，消耗 食物x1。",
          "result true 进入第 3 层，消耗 食物x1。", "gained wood 3 workerHead",
          "gained metal 3 workerHead", "gained parts 3 workerHead",
          "feedback 探索收获入库: 木材+3 metal+3 parts+3", "granted wood:3,metal:3,parts:3",
          "feedback 探索结束", "result true 探索结束", "value 7", "value 1"},
         0},
    };
    for (const auto& c : cases) {
        // Names the case in any failure below, since all of them fail at the same source line.
        SCOPED_TRACE(c.name);
        // New options for each case, so that no clock setting carries over to the next.
        RunOptions options;
        options.clockUnixSeconds = c.clock;
        const auto out = Run(c.script, options);
        // Compares number and order as well as text, so one extra feedback line fails the case.
        EXPECT_THAT(out.lines, ElementsAreArray(c.expected));
        EXPECT_EQ(out.exitStatus, c.exitStatus);
    }
}

// The driver's clock and runs at their limits: the clock saturates instead of wrapping, a run
// that would take more frames than the bound is refused, and error texts keep every byte.
TEST_F(ScriptSessionTest, ClockAndRunLimitsAndWholeErrorTexts) {
    const std::string saturated = "value 860201606885";  // the last whole second of the ticks
    std::string tenSteps = "new\n";
    // Each step is exactly the largest one allowed, so none is refused. Starting at 1767225600,
    // eight steps reach 801767225600 and the ninth would pass the end, where the clock has to stay
    // through the tenth.
    for (int i = 0; i < 10; ++i) {
        tenSteps += "clock +100000000000\n";
    }
    tenSteps += "query GetCurrentUnixSeconds\n";
    // The script is a std::string here because one case holds a NUL byte, at which a plain C
    // string would end.
    struct LimitCase {
        const char* name;
        std::string script;
        std::vector<std::string> expected;
    };
    // 1 second in frames of 1e-12 makes 1e12 frames, and 10000000 seconds in frames of 0.001 make
    // 1e10, both above the bound of 1e9. The clock still at its start shows that nothing was
    // played. The lengths 11 and 37 count the NUL byte; without them the strings would stop after
    // "bogus".
    const std::vector<LimitCase> cases = {
        {"ten steps each within the limit", tenSteps, {"ok", saturated}},
        {"a step past the end of time",
         "new\nclock =9223372036854775807\nclock +1\nquery GetCurrentUnixSeconds\n",
         {"ok", saturated}},
        {"a run of too many frames",
         "new\nrun 1 0.000000000001\nrun 10000000 0.001\nquery GetCurrentUnixSeconds\n",
         {"ok", "error 2: the run would take 1000000000000 frames; at most 1000000000 are allowed",
          "error 3: the run would take 10000000000 frames; at most 1000000000 are allowed",
          "value 1767225600"}},
        {"an error text with a NUL byte",
         std::string("bogus\0word\n", 11),
         {std::string("error 1: unknown command \"bogus\0word\"", 37)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = Run(c.script);
        EXPECT_THAT(out.lines, ElementsAreArray(c.expected));
    }
}

TEST_F(ScriptSessionTest, QueryAloneListsTheNamesAndAMisspeltOneSuggestsTheNearest) {
    // No game is started, since neither the list of names nor the suggestions need one. One name
    // lacks its last letter, one is in the wrong case, and NoSuch is too far from every name to
    // get a suggestion.
    const auto out =
        Run("query\nquery GetResourceValu food\nquery getresourcevalue food\n"
            "query NoSuch\n",
            RunOptions{});
    ASSERT_EQ(out.lines.size(), 4u);
    std::string names = "value";
    // Builds the expected line from the table itself, so a new query needs no change here. The
    // printed order must be the table's order.
    for (const std::string& name : kelpmoor::tools::QueryNames()) {
        names += " " + name;
    }
    EXPECT_EQ(out.lines[0], names);
    EXPECT_EQ(out.lines[1],
              "error 2: unknown query \"GetResourceValu\"; did you mean \"GetResourceValue\"?");
    EXPECT_EQ(out.lines[2],
              "error 3: unknown query \"getresourcevalue\"; did you mean \"GetResourceValue\"?");
    EXPECT_EQ(out.lines[3], "error 4: unknown query \"NoSuch\"");
    // "query" alone succeeds; the three misspelt names are what makes the status 1.
    EXPECT_EQ(out.exitStatus, 1);
}

TEST_F(ScriptSessionTest, SaveLoadAndDeleteUseTheDataFolder) {
    TempDir data;
    RunOptions options;
    options.dataFolder = data.Str();
    // The tick of 3 seconds completes one cycle of 2 and leaves the next one half done, so the
    // saved state includes work in progress.
    const auto out = Run(
        "load\nnew\nstart collect_wood\ntick 3\nstate\nsave\nload\nstate\ndelete\nload\n", options);
    // By index: load 0, new 1, start 2 and 3, tick 4 and 5, state 6, save 7, load 8, state 9,
    // delete 10, load 11. Any added output line shifts the checks below.
    ASSERT_EQ(out.lines.size(), 12u);
    // Loading from a folder without a save is an answer and not an error, which is why the status
    // at the end is 0.
    EXPECT_EQ(out.lines[0], "result false");
    EXPECT_EQ(out.lines[1], "ok");
    EXPECT_EQ(out.lines[7], "ok");  // save
    EXPECT_EQ(out.lines[8], "ok");  // load
    // Saving and loading at the same moment gives back the same state.
    EXPECT_EQ(out.lines[6].rfind("state {", 0), 0u);
    EXPECT_EQ(out.lines[9], out.lines[6]);
    EXPECT_EQ(out.lines[10], "ok");  // delete
    EXPECT_EQ(out.lines[11], "result false");
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "save.json"));
    EXPECT_EQ(out.exitStatus, 0);
}

TEST_F(ScriptSessionTest, AnOfflineRewardWaitsAfterALoadLaterOnTheClock) {
    TempDir data;
    RunOptions options;
    options.dataFolder = data.Str();
    // The clock moves 600 seconds between save and load, and that gap becomes the offline reward.
    // Claimed three times over it pays 3 wood, 6 food and 6 water, so a single claim is 1, 2 and
    // 2. The second claim finds nothing, as the first one used the reward up.
    const auto out =
        Run("new\nsave\nclock +600\nload\nquery HasPendingOfflineReward\noffline 3\noffline 1\n",
            options);
    EXPECT_THAT(out.lines, ElementsAreArray(std::vector<std::string>{
                               "ok", "ok", "ok", "value true", "gained wood 3 workerHead",
                               "gained food 6 workerHead", "gained water 6 workerHead",
                               "feedback 离线奖励 x3 领取: 木材+3 食物+6 淡水+6",
                               "result true 离线奖励 x3 领取: 木材+3 食物+6 淡水+6",
                               "result false 当前没有可领取的离线收益"}));
    EXPECT_EQ(out.exitStatus, 0);
}

TEST_F(ScriptSessionTest, ContentTheRuntimeRefusesIsAnErrorOfTheLineThatStartsTheGame) {
    TempDir duplicate;
    kelpmoor::testing::WriteFixtureContent(duplicate);
    // Valid JSON with the same id twice. The content can be read, and the refusal comes only when
    // "new" builds a game from it.
    duplicate.Write("config/functions.json", R"({"items": [
        {"id": "salvage", "name": "打捞", "levelCap": 10},
        {"id": "salvage", "name": "又一个", "levelCap": 10}]})");
    RunOptions options;
    options.contentFolder = duplicate.Str();
    const auto out = Run("new\nquery GetResourceValue food\n", options);
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_THAT(out.lines[0], ::testing::StartsWith("error 1: "));
    EXPECT_THAT(out.lines[0], ::testing::HasSubstr("salvage"));
    // The failed "new" leaves no game behind, so the query is refused for that reason and not
    // answered from half-built state.
    EXPECT_THAT(out.lines[1], ::testing::StartsWith("error 2: no game"));
    EXPECT_EQ(out.exitStatus, 1);
}

TEST_F(ScriptSessionTest, APirateDefeatCanBeReversedAndIsAcknowledged) {
    // Thirty safe days: nothing is eaten before the first wave on day 20.
    content_.Write("config/balance_global.json", R"({"defaultHp": 100, "baseLevelCap": 50,
        "dayDurationSeconds": 100, "safeDays": 30, "lowHpRetreatThreshold": 0.25})");
    const auto out =
        Run("new\nrun 1950 1\nquery HasPendingPirateResult\nquery GetResourceValue food\n"
            "pirate-reverse\npirate-ack\nquery HasPendingPirateResult\nquery "
            "GetDaysUntilPirateAttack\n");
    // Looks for a whole line anywhere in the output, because the many days before the wave print
    // lines of their own.
    auto has = [&](const std::string& line) {
        return std::find(out.lines.begin(), out.lines.end(), line) != out.lines.end();
    };
    EXPECT_TRUE(has("feedback 第1波海盗来袭，防线失守，HP -50 食物-2 淡水-2 HP-50"));
    EXPECT_TRUE(has("feedback 第 20 天总结: 安全期免消耗 30 天 海盗来袭: 防线被突破"));
    // The pending result and the food left, then the reversal (its refunds and rewards are
    // drawn at random), then the acknowledged result and the next wave in 10 days.
    const auto pending = std::find(out.lines.begin(), out.lines.end(), "value true");
    // ASSERT and not EXPECT, because the iterators are dereferenced next and the end must not be.
    ASSERT_NE(pending, out.lines.end());
    ASSERT_NE(pending + 1, out.lines.end());
    // 10 food at the start less the 2 the pirates took; the days themselves cost none.
    EXPECT_EQ(*(pending + 1), "value 8");
    ASSERT_GE(out.lines.size(), 3u);
    // Counted from the end, since the number of lines the reversal prints depends on the draws.
    // pirate-ack prints nothing, so the last three are the reversal's result and the two queries.
    const size_t n = out.lines.size();
    EXPECT_THAT(out.lines[n - 3], ::testing::StartsWith("result true 海盗战败已逆转为胜利。"));
    EXPECT_EQ(out.lines[n - 2], "value false");
    EXPECT_EQ(out.lines[n - 1], "value 10");
    EXPECT_EQ(out.exitStatus, 0);
}

TEST_F(ScriptSessionTest, ContentThatDoesNotLoadIsAnErrorOfEveryLineThatNeedsIt) {
    TempDir broken;
    kelpmoor::testing::WriteFixtureContent(broken);
    // The outer brace is never closed, so the file fails to parse.
    broken.Write("config/jobs.json", "{\"items\": [ {\"id\": 3} ]");
    RunOptions options;
    options.contentFolder = broken.Str();
    // "clock +5" needs no content and prints nothing. "new" and "load" each try the content and
    // each report it, which makes two lines from three commands.
    const auto out = Run("clock +5\nnew\nload\n", options);
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_THAT(out.lines[0], ::testing::StartsWith("error 2: "));
    EXPECT_THAT(out.lines[0], ::testing::HasSubstr("jobs.json"));
    EXPECT_THAT(out.lines[1], ::testing::StartsWith("error 3: "));
    EXPECT_EQ(out.exitStatus, 1);
}

TEST(OutputText, EscapingKeepsEveryItemOnOneLineAndIsReversible) {
    // Left is the raw text, right the escaped form. The fourth row is the delicate one: a
    // backslash followed by the letter n must get its backslash doubled, or unescaping would turn
    // it into a line break.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"a\nb", "a\\nb"},
        {"back\\slash", "back\\\\slash"},
        {"\\n literally", "\\\\n literally"},
        {"end\n", "end\\n"},
        {"", ""},
    };
    // Each pair is checked in both directions, which proves the round trip for these texts.
    for (const auto& [raw, escaped] : cases) {
        EXPECT_EQ(kelpmoor::tools::EscapeLine(raw), escaped) << raw;
        EXPECT_EQ(kelpmoor::tools::UnescapeLine(escaped), raw) << escaped;
    }
}

// Covers the rule that trailing characters, an empty word, a second sign and the words nan and inf
// are all refused.
TEST(OutputText, NumbersParseOnlyWhenTheWholeWordIsANumber) {
    struct NumberCase {
        const char* text;
        bool isInt;
        bool isDouble;
    };
    // 1.5 and 1e3 are numbers but not integers, even though 1e3 has a whole value. 99999999999 is
    // above the int32 limit of 2147483647, so it parses only as a double.
    const NumberCase cases[] = {
        {"12", true, true},    {"-3", true, true},           {"+4", true, true},
        {"1.5", false, true},  {"1e3", false, true},         {"", false, false},
        {"12x", false, false}, {"nan", false, false},        {"inf", false, false},
        {"+-1", false, false}, {"99999999999", false, true},
    };
    for (const auto& c : cases) {
        int32_t i = 0;
        double d = 0;
        EXPECT_EQ(kelpmoor::tools::ParseInt32(c.text, i), c.isInt) << c.text;
        EXPECT_EQ(kelpmoor::tools::ParseDouble(c.text, d), c.isDouble) << c.text;
    }
}

}  // namespace

}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

// A game leaves one data folder as a code and arrives in another, whose own save is kept aside.
TEST(ScriptSaveCodes, ExportAndImportCarryAGameBetweenDataFolders) {
    TempDir from;
    TempDir to;
    // Sets only the data folder, so these sessions run on the default content. Each call starts
    // from nothing but what that folder holds, as a separate run of the program would.
    auto run = [](const std::string& folder, const std::string& script) {
        RunOptions options;
        options.dataFolder = folder;
        std::istringstream in(script);
        std::ostringstream out;
        const int status = RunScript(options, in, out);
        return std::make_pair(status, out.str());
    };
    // The state is printed after the export with no tick between them, so it describes the same
    // game as the code.
    const auto [exported, first] =
        run(from.Str(), "new\nstart collect_wood\ntick 3\nexport\nstate\n");
    ASSERT_EQ(exported, 0) << first;
    // export writes the code to this file in the data folder and also prints it on a "code " line.
    const std::string code = ReadFile(from.Path() / "save-code.txt");
    EXPECT_TRUE(code.starts_with("KELPMOOR-SAVE-1:"));
    // The last character of the file is its line break, which is cut off before the code is looked
    // for in the output.
    EXPECT_NE(first.find("code " + code.substr(0, code.size() - 1)), std::string::npos);

    // The target folder saves a game of its own first; without it the import would have nothing to
    // keep aside.
    const auto [saved, second] = run(
        to.Str(), "new\nsave\nimport " + (from.Path() / "save-code.txt").string() + "\nstate\n");
    ASSERT_EQ(saved, 0) << second;
    EXPECT_NE(second.find("ok base level 1, day 1"), std::string::npos) << second;
    // The game that arrived is the one that left (stamped by each session's own clock).
    auto unstamped = [](const std::string& output) {
        std::string state = output.substr(output.find("state "));
        const size_t at = state.find("\"savedAtTicks\":");
        const size_t end = state.find(',', at);
        return state.erase(at, end - at);
    };
    EXPECT_EQ(unstamped(second), unstamped(first));
    bool keptAside = false;
    // The name of the kept save has a part after the prefix that the test doesn't fix, so the
    // folder is searched for the prefix.
    for (const auto& entry : std::filesystem::directory_iterator(to.Path())) {
        keptAside =
            keptAside || entry.path().filename().string().starts_with("save.json.before-import-");
    }
    EXPECT_TRUE(keptAside);

    // A bad code changes nothing and says why.
    const std::filesystem::path bad = to.Write("bad.txt", "KELPMOOR-SAVE-1:AAAA:00000000");
    // Taken just before the failed import, so the comparison at the end shows that the refusal
    // left save.json unchanged byte for byte.
    const std::string before = ReadFile(to.Path() / "save.json");
    // No "new" comes first: an import doesn't need a running game, and a refused one sets the
    // status to 1.
    const auto [status, third] = run(to.Str(), "import " + bad.string() + "\n");
    EXPECT_EQ(status, 1) << third;
    EXPECT_NE(third.find("not imported: the code"), std::string::npos) << third;
    EXPECT_EQ(ReadFile(to.Path() / "save.json"), before);
}

}  // namespace
}  // namespace kelpmoor::testing

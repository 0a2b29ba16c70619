/*
 * Feeds malformed, oversized and out-of-range save texts to the loader and checks that each one
 * either fails with a single logged warning or gives a game the runtime can run. A table pairs
 * every text with an expected failure message or, where it loads, an optional check on the state.
 * One parameterised test takes each loading entry through load, check, runtime construction, one
 * tick and a reload of the written text, in that order. A last test repeats load, runtime and save
 * on a real folder to show that the file settles.
 */
#include "SaveFixture.h"
#include "kelpmoor/runtime/save/SaveJson.h"
#include "kelpmoor/runtime/systems/GameplayRuntime.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace kelpmoor::testing {
namespace {

using platform::LogCapture;
using platform::ManualClock;
using runtime::services::WriteSaveJson;
using runtime::systems::GameplayRuntime;

// `failure` is a piece of the log line to look for. `check` sees the state as the loader made it,
// before the runtime has repaired anything.
struct HostileCase {
    const char* name;
    std::string text;
    const char* failure;  // nullptr: the text loads
    std::function<void(const GameState&)> check = nullptr;
};

std::string Nested(size_t depth, char open, char close, const std::string& inner = "") {
    std::string text(depth, open);
    text += inner;
    text.append(depth, close);
    return text;
}

// Each level is the value of the one outside it: a depth of 2 gives {"a":{"a":1}}.
std::string NestedObjects(size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) {
        text += "{\"a\":";
    }
    text += "1";
    text.append(depth, '}');
    return text;
}

// Built on the first call and kept, so the reference handed to the generator stays valid.
const std::vector<HostileCase>& Cases() {
    // Static, because the check functions capture nothing and still bind these limits by reference
    // in `EXPECT_EQ`.
    static constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
    static constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
    // Depth is held to a limit of 64, so 100,000 levels must end in a message and not in an
    // exhausted stack; brackets within a string do not count. Texts that are not valid JSON,
    // numbers beyond a double, and a wrong kind of value for a top-level field fail the load. A
    // number that fits a double but not its field is held at the field's nearest end, and list
    // entries of the wrong shape are skipped.
    static const std::vector<HostileCase> cases = {
        {"HundredThousandNestedArrays", Nested(100000, '[', ']'), "nested deeper than 64"},
        {"HundredThousandNestedArraysInAField", "{\"logs\":" + Nested(100000, '[', ']') + "}",
         "nested deeper than 64"},
        {"HundredThousandNestedObjects", NestedObjects(100000), "nested deeper than 64"},
        {"UnclosedNesting", std::string(100000, '{'), "nested deeper than 64"},
        {"BracketsInsideAStringAreNotNesting",
         "{\"selectedFunctionId\":\"" + std::string(1000, '[') + "\"}", nullptr},
        {"NumberBeyondDouble", R"({"dayTimer": 1e309})", "number overflow"},
        {"NumberBeyondDoubleInAnUnknownKey", R"({"future": -1e400})", "number overflow"},
        {"NaN", R"({"dayTimer": NaN})", "parse error"},
        {"Infinity", R"({"eventTimer": Infinity})", "parse error"},
        // Numbers beyond a field's range are held at its end; fractions for integers are cut.
        {"FloatThatRoundsToInfinity", R"({"dayTimer": 3.4028236e38})", nullptr,
         [](const GameState& s) { EXPECT_EQ(s.dayTimer, std::numeric_limits<float>::max()); }},
        {"TinyFloatIsZero", R"({"dayTimer": 1e-50})", nullptr,
         [](const GameState& s) { EXPECT_EQ(s.dayTimer, 0.0f); }},
        {"IntBeyond32Bits", R"({"hp": 2147483648})", nullptr,
         [](const GameState& s) { EXPECT_EQ(s.hp, kIntMax); }},
        {"IntBelow32Bits", R"({"hp": -2147483649})", nullptr,
         [](const GameState& s) { EXPECT_EQ(s.hp, kIntMin); }},
        {"IntBeyond64Bits", R"({"hp": 18446744073709551616})", nullptr,
         [](const GameState& s) { EXPECT_EQ(s.hp, kIntMax); }},
        {"LongBeyond64Bits", R"({"savedAtTicks": 9223372036854775808})", nullptr,
         [](const GameState& s) { EXPECT_FALSE(s.offlineReward.pending); }},
        {"ResourceOf1e300IsHeldAtTheLargestInt",
         R"({"resources":[{"key":"wood","value":1e300},{"key":"food","value":-1e300}]})", nullptr,
         [](const GameState& s) {
             // 1e300 is a valid double, so it is held at the end of the int range and does not
             // wrap.
             EXPECT_EQ(s.resources.at("wood"), kIntMax);
             EXPECT_EQ(s.resources.at("food"), kIntMin);
         }},
        {"FractionalBaseLevelIsCut", R"({"baseLevel": 2.5, "survivalDays": -3.9})", nullptr,
         [](const GameState& s) {
             // Cut towards zero: 2.5 becomes 2, and -3.9 becomes -3 where rounding down would give
             // -4.
             EXPECT_EQ(s.baseLevel, 2);
             EXPECT_EQ(s.survivalDays, -3);
         }},
        {"EntriesThatAreNotRecordsAreLeftOut",
         R"({"privileges":["vip_storage",{"key":"vip_food","value":true},
                          {"key":"vip_wood","value":"yes"},7],
             "logs":["a",3,"b"],
             "resources":[{"key":"wood","value":"many"},{"key":"food","value":9}]})",
         nullptr,
         [](const GameState& s) {
             // Of the four entries a bare string, a number and one whose value is no boolean are
             // dropped, which leaves vip_food.
             ASSERT_EQ(s.privileges.size(), 1u);
             EXPECT_TRUE(s.privileges.at("vip_food"));
             EXPECT_EQ(s.logs, (std::vector<std::string>{"a", "b"}));
             EXPECT_EQ(s.resources.at("food"), 9);
             // The entry with the text value is dropped, so wood counts as missing and is filled
             // in.
             EXPECT_EQ(s.resources.at("wood"), 10) << "the content's initial amount";
         }},
        // A value of another kind for a top-level field has no one meaning: the backup decides.
        {"StringForANumberStillFails", R"({"hp": "forty"})", "/hp: expected an integer"},
        // Two entries for one key stay an error (which one would be the game?).
        {"RepeatedResourceEntryStillFails",
         R"({"resources":[{"key":"wood","value":1},{"key":"wood","value":2}]})", "wood"},
        {"HugeIntegerLiteral", "{\"baseExp\": 1" + std::string(400, '0') + "}", "number overflow"},
        {"FractionForAnInt", R"({"resources":[{"key":"wood","value":1.5}]})", nullptr,
         [](const GameState& s) { EXPECT_EQ(s.resources.at("wood"), 1); }},
        {"NullEntryInAList", R"({"activeJobs":[null]})", nullptr,
         [](const GameState& s) { EXPECT_TRUE(s.activeJobs.empty()); }},
        {"NullEntriesAreSkippedAndTheRestKept",
         R"({"activeJobs":[null,{"functionId":"plant","jobId":"plant_kelp","elapsedSeconds":1.5}],
             "functionLevels":[null,{"key":"plant","value":3}],
             "offlineReward":{"pending":true,"elapsedSeconds":600,
                              "rewards":[null,{"resourceId":"wood","amount":4}]}})",
         nullptr,
         [](const GameState& s) {
             ASSERT_EQ(s.activeJobs.size(), 1u);
             EXPECT_EQ(s.activeJobs.at("plant").jobId, "plant_kelp");
             EXPECT_EQ(s.functionLevels.at("plant"), 3);
             ASSERT_EQ(s.offlineReward.rewards.size(), 1u);
             EXPECT_EQ(s.offlineReward.rewards[0].amount, 4);
         }},
        {"LoneSurrogate", R"({"logs":["\ud800"]})", "parse error"},
        {"TrailingGarbage", R"({"hp": 3} x)", "parse error"},
        {"TooLarge", std::string(runtime::services::MaxSaveTextBytes, ' ') + "{}", "too large"},
        {"ByteOrderMarkIsTolerated", "\xEF\xBB\xBF{\"hp\": 3}", nullptr},
        {"RepeatedObjectKeyKeepsTheLast", R"({"hp": 3, "hp": 4})", nullptr,
         [](const GameState& s) { EXPECT_EQ(s.hp, 4); }},
        {"NulCharacterInAString", R"({"logs":["a\u0000b"]})", nullptr,
         [](const GameState& s) { EXPECT_EQ(s.logs.at(0), std::string("a\0b", 3)); }},
        {"LargestStampGivesNoReward", R"({"savedAtTicks": 9223372036854775807})", nullptr,
         [](const GameState& s) { EXPECT_FALSE(s.offlineReward.pending); }},
        {"SmallestStampGivesNoReward", R"({"savedAtTicks": -9223372036854775808})", nullptr,
         [](const GameState& s) { EXPECT_FALSE(s.offlineReward.pending); }},
        {"AncientStampGivesACappedReward", R"({"savedAtTicks": 1})", nullptr,
         [](const GameState& s) {
             // A stamp of 1 lies so far back that the time away exceeds the cap; the reward is
             // held at 10,800 seconds, three hours.
             EXPECT_TRUE(s.offlineReward.pending);
             EXPECT_EQ(s.offlineReward.elapsedSeconds, 10800);
         }},
        {"ExtremeNumbersAreRepairedByTheRuntime",
         "{\"hp\":" + std::to_string(kIntMax) + ",\"maxHp\":" + std::to_string(kIntMin) +
             ",\"baseLevel\":" + std::to_string(kIntMin) + ",\"survivalDays\":" +
             std::to_string(kIntMin) + ",\"doubleLootUntilDay\":" + std::to_string(kIntMax) +
             ",\"questIndex\":" + std::to_string(kIntMin) + ",\"outputBuffAdCount\":" +
             std::to_string(kIntMax) + ",\"dayTimer\":-3.4e38,\"eventTimer\":3.4e38" +
             ",\"resources\":[{\"key\":\"wood\",\"value\":" + std::to_string(kIntMin) + "}]" +
             ",\"offlineReward\":{\"pending\":true,\"elapsedSeconds\":" + std::to_string(kIntMin) +
             ",\"rewards\":[{\"resourceId\":\"wood\",\"amount\":" + std::to_string(kIntMax) +
             "}]}}",
         nullptr,
         [](const GameState& s) {
             // The file has no end time, so the end comes from the day fields: kIntMax minus
             // kIntMin is 4,294,967,295 days, which in 32 bits would wrap to -1 and give no buff.
             EXPECT_GT(s.outputBuffUntilUnixSeconds, kNowUnix);
             EXPECT_EQ(s.offlineReward.elapsedSeconds, 0);
         }},
    };
    return cases;
}

// gtest prints parameters through this. Without it a failing case would be shown as a dump of the
// object's bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveHostileInputTest : public ::testing::TestWithParam<HostileCase> {};

// Every input either loads, and then survives runtime construction and writes a file that loads
// again, or fails with the load warning.
TEST_P(SaveHostileInputTest, LoadsOrFailsWithTheWarning) {
    const HostileCase& c = GetParam();
    ConfigRepository config{SmallContent()};
    ManualClock clock{kNowUnix};
    platform::SeededRandom random;
    SaveRepository repo("/unused", clock);
    LogCapture log;
    std::optional<GameState> state;
    const bool loaded = repo.TryLoadFromText(config, c.text, state);
    if (c.failure != nullptr) {
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(state.has_value());
        ASSERT_EQ(log.Count("读取本地存档失败: "), 1u);
        EXPECT_TRUE(log.Contains(c.failure)) << ::testing::PrintToString(log.Lines());
        return;
    }
    ASSERT_TRUE(loaded) << ::testing::PrintToString(log.Lines());
    if (c.check) {
        c.check(*state);
    }
    // The runtime works on this same state, so the checks below see its repairs. IntBelow32Bits,
    // for one, loads hp as the smallest int and has to be at least 0 here.
    GameplayRuntime runtime(config, *state, clock, random);
    runtime.Tick(0.5f);
    EXPECT_GE(state->hp, 0);
    EXPECT_LE(state->hp, state->maxHp);
    EXPECT_GE(state->baseLevel, 1);
    EXPECT_GE(state->questIndex, 1);
    std::optional<GameState> again;
    // The signature of a state is itself save text, so it can be loaded again to show that the
    // repaired state is writable.
    EXPECT_TRUE(repo.TryLoadFromText(config, repo.BuildStateSignature(*state), again));
}

// Each name becomes part of a test name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SaveHostileInputTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveRuntimeRoundTrip, ALoadedGameIsStableThroughTheRuntime) {
    ConfigRepository config{SmallContent()};
    // Never moved in this test, so time cannot make one pass's file differ from the next.
    ManualClock clock{kNowUnix};
    platform::SeededRandom random;
    TempDir dir;
    SaveRepository repo(dir.Str(), clock);
    ASSERT_TRUE(repo.Save(MidGame(config)));

    std::vector<std::string> files;
    for (int pass = 0; pass < 3; ++pass) {
        std::optional<GameState> state;
        ASSERT_TRUE(repo.TryLoad(config, state));
        GameplayRuntime runtime(config, *state, clock, random);
        ASSERT_TRUE(repo.Save(*state));
        files.push_back(ReadFile(dir.Path() / "save.json"));
    }
    // The first pass may repair (derived maximum HP, runtime counters); after that nothing moves.
    EXPECT_EQ(files[1], files[0]);
    EXPECT_EQ(files[2], files[1]);
}

}  // namespace
}  // namespace kelpmoor::testing

/*
 * Tests the JSON form of a save: key names and order, float and string text, empty records, and
 * what the reader makes of missing, null or unknown keys. Many tests turn a GameState into a
 * SaveData record with FromGameState, then either write it with WriteSaveJson and inspect the
 * text, or bring it back with ToGameState and compare. Two tests go through real files with Save
 * and TryLoad. The compact text from BuildStateSignature serves as an equality check on whole
 * states; it includes the save time, so states compared that way need the same clock reading.
 */
#include "SaveFixture.h"
#include "kelpmoor/runtime/save/SaveJson.h"
#include "platform/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>

namespace kelpmoor::testing {
namespace {

using platform::LogCapture;
using platform::ManualClock;
using runtime::services::ReadSaveJson;
using runtime::services::WriteSaveJson;

// Takes ordered_json because that type keeps keys in document order; plain nlohmann::json sorts
// them by name, and the order checks would then say nothing about the writer.
std::vector<std::string> KeysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

// GoogleTest builds a new fixture object for each test, so moving the clock or changing config in
// one test does not reach the next.
class SaveFormatTest : public ::testing::Test {
  protected:
    ConfigRepository config{SmallContent()};
    // Stands still unless a test advances it, which is what lets the tests predict savedAtTicks
    // exactly.
    ManualClock clock{kNowUnix};
};

// Compares whole key lists, so a key that is added, dropped, renamed or moved fails here. A
// deliberate change to a record must be mirrored in the table below.
TEST_F(SaveFormatTest, EveryRecordWritesEveryFieldInItsOrder) {
    const std::string text = WriteSaveJson(SaveRepository::FromGameState(MidGame(config), clock),
                                           /*indented=*/true);
    const auto doc = nlohmann::ordered_json::parse(text);
    struct Case {
        const char* pointer;
        std::vector<std::string> keys;
    };
    // The empty pointer selects the document root. A pointer ending in an index, such as
    // /resources/0, takes the first entry of a list as the sample of that record's keys.
    const std::vector<Case> cases = {
        {"",
         {"version",
          "savedAtTicks",
          "hp",
          "maxHp",
          "baseLevel",
          "baseExp",
          "survivalDays",
          "population",
          "dayTimer",
          "eventTimer",
          "selectedFunctionId",
          "dead",
          "introSeen",
          "guideStep",
          "logs",
          "resources",
          "functionLevels",
          "functionExp",
          "buildings",
          "activeJobs",
          "achievements",
          "privileges",
          "counters",
          "exploration",
          "currentEvent",
          "pirateResult",
          "offlineReward",
          "defenseValue",
          "pirateNextDay",
          "pirateWave",
          "questIndex",
          "autoWorkUntilDay",
          "doubleLootUntilDay",
          "doubleExpUntilDay",
          "autoWorkBuffUntilUnixSeconds",
          "outputBuffUntilUnixSeconds",
          "expBuffUntilUnixSeconds",
          "outputBuffAdCount",
          "expBuffAdCount"}},
        {"/resources/0", {"key", "value"}},
        {"/buildings/0", {"key", "value"}},
        {"/activeJobs/0", {"functionId", "jobId", "elapsedSeconds", "autoStarted"}},
        {"/exploration",
         {"active", "dungeonId", "dungeonName", "currentFloor", "maxFloors", "lastSummary",
          "collectedRewards", "usedEventIds", "rooms"}},
        {"/exploration/rooms/0",
         {"roomType", "roomId", "title", "description", "resourceId", "resourceAmount", "hpDelta",
          "rewards"}},
        {"/exploration/collectedRewards/0", {"resourceId", "amount"}},
        {"/currentEvent",
         {"eventId", "title", "description", "source", "advanceExplorationAfterResolve",
          "options"}},
        {"/currentEvent/options/0",
         {"label", "description", "icon", "resourceId", "resourceAmount", "hpDelta", "rewards",
          "penalties"}},
        {"/pirateResult",
         {"pending", "wave", "defense", "pirateStrength", "victory", "hpLoss", "expGain",
          "defenseValueBefore", "rewards", "losses"}},
        {"/offlineReward", {"pending", "elapsedSeconds", "rewards"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        // at() throws when a pointer does not resolve, so MidGame must put at least one entry in
        // each list that the table indexes.
        EXPECT_EQ(KeysOf(doc.at(nlohmann::ordered_json::json_pointer(c.pointer))), c.keys);
    }
    EXPECT_EQ(doc["version"], 2);
    EXPECT_EQ(doc["savedAtTicks"], kNowTicks);
}

TEST_F(SaveFormatTest, FileIsIndentedAndSignatureIsTheSameDocumentCompact) {
    // Neither Save nor TryLoad is called on this repository, so the path is just a placeholder;
    // the same goes for the other "/unused" ones.
    SaveRepository repo("/unused", clock);
    const GameState state = MidGame(config);
    const std::string indented =
        WriteSaveJson(SaveRepository::FromGameState(state, clock), /*indented=*/true);
    const std::string signature = repo.BuildStateSignature(state);

    // rfind with position 0 can match only at the start of the string, so a result of 0 means
    // "starts with". This pins the four-space indent and the first three keys.
    EXPECT_EQ(indented.rfind("{\n    \"version\": 2,\n    \"savedAtTicks\": " +
                                 std::to_string(kNowTicks) + ",\n    \"hp\": 73,\n",
                             0),
              0u)
        << indented.substr(0, 120);
    // Indentation grows by four spaces per level: the entry's brace sits at 8 and its members at
    // 12.
    EXPECT_NE(indented.find("    \"resources\": [\n        {\n            \"key\": \"wood\",\n"
                            "            \"value\": 88\n        },\n"),
              std::string::npos);
    EXPECT_NE(indented.find("\"achievements\": [\n"), std::string::npos);
    EXPECT_EQ(indented.back(), '\n');

    EXPECT_EQ(
        signature.rfind(
            "{\"version\":2,\"savedAtTicks\":" + std::to_string(kNowTicks) + ",\"hp\":73,", 0),
        0u);
    EXPECT_EQ(signature.find('\n'), std::string::npos);
    // Equality of ordered_json objects depends on key order too, so this shows that the two forms
    // differ in whitespace alone.
    EXPECT_EQ(nlohmann::ordered_json::parse(signature), nlohmann::ordered_json::parse(indented));
}

// An absent event is still written as a full object with blank fields rather than as null or a
// missing key, and empty lists are written as [].
TEST_F(SaveFormatTest, EmptyListsAndAbsentRecordsAreWrittenEmpty) {
    GameState state = CreateNewGameState(config);
    state.currentEvent.reset();
    const auto doc = nlohmann::json::parse(
        WriteSaveJson(SaveRepository::FromGameState(state, clock), /*indented=*/true));
    EXPECT_EQ(doc["logs"], nlohmann::json::array());
    EXPECT_EQ(doc["activeJobs"], nlohmann::json::array());
    // Plain json ignores key order when comparing, so this checks just the keys and values; the
    // order of the event's keys is covered by the first test.
    EXPECT_EQ(doc["currentEvent"],
              nlohmann::json::parse(R"({"eventId":"","title":"","description":"","source":"",
                                        "advanceExplorationAfterResolve":false,"options":[]})"));
    EXPECT_EQ(doc["exploration"]["rooms"], nlohmann::json::array());
    EXPECT_EQ(doc["offlineReward"]["pending"], false);

    // ...and the empty event record reads back as no event.
    const GameState back =
        SaveRepository::ToGameState(config, SaveRepository::FromGameState(state, clock), clock);
    EXPECT_FALSE(back.currentEvent.has_value());
}

TEST_F(SaveFormatTest, TheEventSerialIsNotSaved) {
    GameState state = CreateNewGameState(config);
    runtime::state::ActiveEventState event;
    event.eventId = "storm";
    event.title = "风暴";
    // A non-zero value, so that the 0 expected after the trip shows the serial was dropped and not
    // merely left at its default.
    event.serial = 41;
    state.currentEvent = event;
    const std::string json =
        WriteSaveJson(SaveRepository::FromGameState(state, clock), /*indented=*/false);
    // Searches the entire text, so a key or string value containing "serial" anywhere in this
    // state would also fail the check.
    EXPECT_EQ(json.find("serial"), std::string::npos);
    const GameState back =
        SaveRepository::ToGameState(config, SaveRepository::FromGameState(state, clock), clock);
    ASSERT_TRUE(back.currentEvent.has_value());
    EXPECT_EQ(back.currentEvent->eventId, "storm");
    // The runtime that takes the loaded state gives it a fresh serial.
    EXPECT_EQ(back.currentEvent->serial, 0u);
}

TEST_F(SaveFormatTest, MapsAreWrittenInInsertionOrder) {
    GameState state = CreateNewGameState(config);
    // Drops the counters a new game starts with, so the written list holds exactly the four keys
    // added below.
    state.counters.clear();
    // The keys are in neither ascending nor descending order, so a writer that sorted them either
    // way would be caught.
    for (const char* key : {"zeta", "alpha", "mid", "beta"}) {
        state.counters[key] = static_cast<int32_t>(std::strlen(key));
    }
    // Plain json is enough here: counters are written as an array of key/value entries, and arrays
    // keep their order in either json type.
    const auto doc = nlohmann::json::parse(
        WriteSaveJson(SaveRepository::FromGameState(state, clock), /*indented=*/false));
    std::vector<std::string> keys;
    for (const auto& entry : doc["counters"]) {
        keys.push_back(entry["key"]);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid", "beta"}));
}

// The marks of resources once held are plain counters: a save carries them there and back
// unchanged, in their place, beside the counters every build knows.
TEST_F(SaveFormatTest, HeldResourceMarksTravelAsCounters) {
    GameState state = CreateNewGameState(config);
    state.counters["expand_jobs"] = 3;  // a load adds it when missing
    state.counters["held_wood"] = 1;
    state.counters["held_rope"] = 1;
    SaveData read;
    // Goes through the text and the reader, unlike tests that hand the SaveData record straight
    // back to ToGameState.
    ASSERT_TRUE(ReadSaveJson(
        WriteSaveJson(SaveRepository::FromGameState(state, clock), /*indented=*/false), read));
    const GameState back = SaveRepository::ToGameState(config, read, clock);
    EXPECT_EQ(back.counters.at("held_wood"), 1);
    EXPECT_EQ(back.counters.at("held_rope"), 1);
    std::vector<std::string> before;
    std::vector<std::string> after;
    for (const auto& [key, value] : state.counters) {
        before.push_back(key);
    }
    for (const auto& [key, value] : back.counters) {
        after.push_back(key);
    }
    // Compares the key sequences, so a counter that the load added, lost or moved would fail even
    // if both marks kept their values.
    EXPECT_EQ(after, before);
}

// Covers ordinary values and the extremes of the type: 3.4028235e38 is the largest finite float
// and 1.17549435e-38 the smallest normal one. Whole values are written without a fraction, 3.0f as
// "3".
TEST_F(SaveFormatTest, FloatsAreWrittenShortestAndReadBackExactly) {
    struct Case {
        float value;
        const char* text;  // nullptr: only the round trip is checked
    };
    const std::vector<Case> cases = {
        {0.1f, "0.1"},
        {12.7f, "12.7"},
        {3.0f, "3"},
        {0.0f, "0"},
        {-2.5f, "-2.5"},
        {1.0e-7f, nullptr},
        {3.4028235e38f, nullptr},
        {1.17549435e-38f, nullptr},
        // Its shortest float text rounds twice on the way back through a double.
        {7.038531e-26f, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SaveData data;
        // Set directly on the record, so the writer and reader are tested without the conversion
        // to and from GameState.
        data.dayTimer = c.value;
        const std::string text = WriteSaveJson(data, /*indented=*/false);
        if (c.text != nullptr) {
            // The colon and comma anchor both ends of the number, so 0.1 cannot match the start of
            // 0.10000000149011612. The comma relies on dayTimer not being the last key.
            EXPECT_NE(text.find(std::string("\"dayTimer\":") + c.text + ","), std::string::npos)
                << text;
        }
        SaveData back;
        ASSERT_TRUE(ReadSaveJson(text, back));
        // Compares bits rather than values, which also tells 0.0 from -0.0; operator== treats
        // those two as equal.
        EXPECT_EQ(std::memcmp(&back.dayTimer, &c.value, sizeof(float)), 0)
            << "read back " << back.dayTimer;
    }
}

TEST_F(SaveFormatTest, ReaderAcceptsTheLongFloatFormToo) {
    SaveData data;
    // 0.10000000149011612 is 0.1f widened to a double, so narrowing it must give back the same
    // float. The 60 checks that an integer literal is accepted for a float field.
    ASSERT_TRUE(ReadSaveJson(R"({"dayTimer":0.10000000149011612,"eventTimer":60})", data));
    EXPECT_EQ(data.dayTimer, 0.1f);
    EXPECT_EQ(data.eventTimer, 60.0f);
}

TEST_F(SaveFormatTest, MissingKeysKeepTheRecordDefaults) {
    SaveData data;
    data.hp = 55;  // the reader starts from a fresh record, not from what it is given
    // The exploration object is given in part, so defaults must also fill in the missing keys
    // inside a nested record.
    ASSERT_TRUE(ReadSaveJson(R"({"hp": 7, "exploration": {"currentFloor": 2}})", data));
    EXPECT_EQ(data.hp, 7);
    EXPECT_EQ(data.version, 0);
    EXPECT_EQ(data.savedAtTicks, 0);
    // The day-based limits default to -1 and the Unix-second ones to 0, so a record simply filled
    // with zeros would not pass.
    EXPECT_EQ(data.autoWorkUntilDay, -1);
    EXPECT_EQ(data.doubleLootUntilDay, -1);
    EXPECT_EQ(data.doubleExpUntilDay, -1);
    EXPECT_EQ(data.autoWorkBuffUntilUnixSeconds, 0);
    EXPECT_EQ(data.outputBuffUntilUnixSeconds, 0);
    EXPECT_EQ(data.expBuffUntilUnixSeconds, 0);
    EXPECT_EQ(data.exploration.currentFloor, 2);
    EXPECT_FALSE(data.exploration.active);
    EXPECT_TRUE(data.currentEvent.eventId.empty());
    EXPECT_TRUE(data.logs.empty());
}

TEST_F(SaveFormatTest, UnknownKeysAndNullsAreIgnored) {
    SaveData data;
    // Puts unknown keys at three depths: the root, a nested record and a list entry. The nested
    // value of futureField has to be skipped whole for the keys after it to be read.
    ASSERT_TRUE(ReadSaveJson(R"({"hp": 9, "futureField": {"deep": [1, 2]}, "maxHp": null,
        "exploration": {"weather": "fog", "maxFloors": 4},
        "resources": [{"key": "wood", "value": 3, "note": "x"}]})",
                             data));
    EXPECT_EQ(data.hp, 9);
    // A null leaves the field at its default, just as if the key were missing.
    EXPECT_EQ(data.maxHp, 0);
    EXPECT_EQ(data.exploration.maxFloors, 4);
    ASSERT_EQ(data.resources.size(), 1u);
    EXPECT_EQ(data.resources[0].key, "wood");
    EXPECT_EQ(data.resources[0].value, 3);
}

TEST_F(SaveFormatTest, VersionIsAlwaysWrittenAsTwoAndNeverRead) {
    SaveData data = SaveRepository::FromGameState(MidGame(config), clock);
    // The 7 must disappear on the way from record to state to record to text, since the text is
    // expected to say 2.
    data.version = 7;
    EXPECT_EQ(
        nlohmann::json::parse(WriteSaveJson(
            SaveRepository::FromGameState(SaveRepository::ToGameState(config, data, clock), clock),
            false))["version"],
        2);
    SaveRepository repo("/unused", clock);
    std::vector<std::string> signatures;
    // The same save with no version, an old one and a far higher one. Equal signatures show that
    // the loaded state does not depend on the number.
    for (const char* version : {"", "\"version\": 1, ", "\"version\": 99, "}) {
        std::optional<GameState> state;
        ASSERT_TRUE(repo.TryLoadFromText(
            config, std::string("{") + version + R"("hp": 40, "survivalDays": 3})", state));
        signatures.push_back(repo.BuildStateSignature(*state));
    }
    EXPECT_EQ(signatures[0], signatures[1]);
    EXPECT_EQ(signatures[0], signatures[2]);
}

TEST_F(SaveFormatTest, RoomIconIsNotSavedButEverythingElseIs) {
    GameState state = CreateNewGameState(config);
    // Initialised by position: type, id, title, icon, description, resource, amount, hp change,
    // rewards. A member inserted in the middle of the struct would shift these values.
    state.exploration.rooms.push_back(
        {"hazard", "reef_eel", "电鳗", "icon_eel", "危险", "medicine", 2, -8, {{"parts", 1}}});
    const GameState back =
        SaveRepository::ToGameState(config, SaveRepository::FromGameState(state, clock), clock);
    ASSERT_EQ(back.exploration.rooms.size(), 1u);
    const auto& room = back.exploration.rooms[0];
    EXPECT_EQ(room.icon, "");
    EXPECT_EQ(room.roomType, "hazard");
    EXPECT_EQ(room.roomId, "reef_eel");
    EXPECT_EQ(room.title, "电鳗");
    EXPECT_EQ(room.description, "危险");
    EXPECT_EQ(room.resourceId, "medicine");
    EXPECT_EQ(room.resourceAmount, 2);
    EXPECT_EQ(room.hpDelta, -8);
    EXPECT_EQ(room.rewards, (std::vector<runtime::state::OfflineRewardEntryState>{{"parts", 1}}));
}

TEST_F(SaveFormatTest, StringsSurviveEscapingAndInvalidUtf8IsReplaced) {
    GameState state = CreateNewGameState(config);
    // The first entry needs JSON escapes but is valid UTF-8. The second has a lead byte followed
    // by a non-continuation byte, and the third ends inside a three-byte character.
    state.logs = {"引号\" 反斜杠\\ 换行\n 制表\t 控制\x01 结束", "bad \xC3\x28 byte",
                  "cut \xE6\x9C"};
    TempDir dir;
    SaveRepository repo(dir.Str(), clock);
    ASSERT_TRUE(repo.Save(state));
    std::optional<GameState> back;
    ASSERT_TRUE(repo.TryLoad(config, back));
    ASSERT_EQ(back->logs.size(), 3u);
    EXPECT_EQ(back->logs[0], state.logs[0]);
    // 0xC3 announces a two-byte character, but 0x28 is a plain "(". Just the lead byte becomes
    // U+FFFD (EF BF BD), and the parenthesis is kept.
    EXPECT_EQ(back->logs[1], "bad \xEF\xBF\xBD( byte");
    // Both bytes of the cut-off character are replaced separately, giving two U+FFFD marks rather
    // than one.
    EXPECT_EQ(back->logs[2], "cut \xEF\xBF\xBD\xEF\xBF\xBD");
}

// Byte equality requires MidGame to hold already whatever a load would add, such as the
// "expand_jobs" counter; otherwise the second file would gain it.
TEST_F(SaveFormatTest, StateSurvivesSaveLoadSaveByteForByte) {
    TempDir dir;
    SaveRepository repo(dir.Str(), clock);
    const std::string path = repo.GetSavePath();
    ASSERT_TRUE(repo.Save(MidGame(config)));
    const std::string first = ReadFile(path);

    // The repository sees this advance through the shared clock, so the load and second save both
    // happen 42 seconds after the first save.
    clock.AdvanceSeconds(42);  // only savedAtTicks may differ
    std::optional<GameState> loaded;
    ASSERT_TRUE(repo.TryLoad(config, loaded));
    ASSERT_TRUE(repo.Save(*loaded));
    std::string second = ReadFile(path);

    const std::string oldStamp = "\"savedAtTicks\": " + std::to_string(kNowTicks) + ",";
    // Ticks run at 10,000,000 per second, so 42 seconds add 420,000,000. The LL suffix keeps the
    // product in 64 bits.
    const std::string newStamp =
        "\"savedAtTicks\": " + std::to_string(kNowTicks + 42 * 10000000LL) + ",";
    const size_t at = second.find(newStamp);
    ASSERT_NE(at, std::string::npos);
    // Puts the old stamp back so the files can be compared whole; any other field that changed
    // with the elapsed time would still show up.
    second.replace(at, newStamp.size(), oldStamp);
    EXPECT_EQ(second, first);
}

TEST_F(SaveFormatTest, DefaultStateIsStableAfterItsFirstLoad) {
    // A new game gains the "expand_jobs" counter on its first load and is unchanged after.
    const GameState fresh = CreateNewGameState(config);
    const GameState once =
        SaveRepository::ToGameState(config, SaveRepository::FromGameState(fresh, clock), clock);
    const GameState twice =
        SaveRepository::ToGameState(config, SaveRepository::FromGameState(once, clock), clock);
    SaveRepository repo("/unused", clock);
    EXPECT_EQ(repo.BuildStateSignature(once), repo.BuildStateSignature(twice));
    GameState expected = fresh;
    // Counters are written in insertion order and the signature reflects that, so this match
    // requires the load to append the key after the existing ones, with value 0.
    expected.counters["expand_jobs"] = 0;
    EXPECT_EQ(repo.BuildStateSignature(once), repo.BuildStateSignature(expected));
}

}  // namespace
}  // namespace kelpmoor::testing

/*
 * Checks the text code with which a player carries a game from one place to another.
 * ExportSaveCode turns a state into one line, CheckSaveCode decodes and validates it into a state
 * and its save text without touching the disk, and ImportSaveText then puts that text in place of
 * the current save. Repo() makes a new repository for each call, so only the folder and the manual
 * clock carry anything between the steps.
 */
#include "SaveFixture.h"
#include "kelpmoor/runtime/save/SaveCode.h"
#include "kelpmoor/runtime/save/SaveJson.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <functional>
#include <set>

namespace kelpmoor::testing {
namespace {

namespace fs = std::filesystem;
using platform::ManualClock;
using runtime::services::DecodeSaveCode;
using runtime::services::EncodeSaveCode;

class SaveCodeTest : public ::testing::Test {
  protected:
    SaveRepository Repo() { return SaveRepository(dir.Str(), clock); }

    TempDir dir;
    ConfigRepository config{SmallContent()};
    ManualClock clock{kNowUnix};
};

TEST_F(SaveCodeTest, ACodeCarriesTheWholeGame) {
    const GameState game = MidGame(config);
    const std::string code = Repo().ExportSaveCode(game);
    EXPECT_TRUE(code.starts_with("KELPMOOR-SAVE-1:"));
    EXPECT_EQ(code.find_first_of(" \n\t"), std::string::npos) << "one line to paste";
    std::optional<GameState> back;
    std::string text;
    std::string error;
    // The spaces and the line break stand for what gets picked up when a code is copied and
    // pasted; they must not matter.
    ASSERT_TRUE(Repo().CheckSaveCode(config, "  " + code + "\n", back, text, error)) << error;
    EXPECT_EQ(text, Repo().BuildSaveText(game));
    // The original goes through the same conversion to save form and back before it is compared,
    // so anything the conversion itself normalizes is equal on both sides.
    EXPECT_EQ(Repo().BuildStateSignature(*back),
              Repo().BuildStateSignature(SaveRepository::ToGameState(
                  config, SaveRepository::FromGameState(game, clock), clock)));
}

TEST_F(SaveCodeTest, ABadCodeIsRefusedWithItsReason) {
    const std::string good = Repo().ExportSaveCode(MidGame(config));
    const size_t lastColon = good.rfind(':');
    std::string flipped = good;
    // The prefix takes 16 characters, so index 30 falls in the encoded text. The swap always
    // changes the letter: A becomes B, anything else becomes A.
    flipped[30] = flipped[30] == 'A' ? 'B' : 'A';
    std::string wrongSum = good;
    // The checksum follows the last colon, and its first digit is changed here.
    wrongSum[lastColon + 1] = wrongSum[lastColon + 1] == '0' ? '1' : '0';
    // A code whose text is valid but is not a game, and one from a newer format.
    auto codeOf = [](const std::string& text) { return EncodeSaveCode(text); };
    // A small code that inflates far past what a save may be.
    std::string bomb = std::string(runtime::services::MaxSaveTextBytes + 1, ' ');
    struct Case {
        const char* name;
        std::string code;
        const char* reason;
    };
    // Cases made with codeOf carry a correct prefix and checksum, so they get past the outer
    // checks and are refused for their content. The bomb is one byte over the limit.
    const std::vector<Case> cases = {
        {"empty", "", "not a save code"},
        {"some text", "hello", "not a save code"},
        {"another version", "KELPMOOR-SAVE-9:abcd:00000000", "another version"},
        {"cut short", good.substr(0, good.size() / 2), "incomplete"},
        {"no checksum", good.substr(0, lastColon), "incomplete"},
        {"a changed letter", flipped, ""},
        {"a changed checksum", wrongSum, "checksum"},
        {"not base64", "KELPMOOR-SAVE-1:!!!!:00000000", "damaged"},
        {"not a game", codeOf("[1, 2]"), "no game"},
        {"a newer format", codeOf(R"({"version": 3, "hp": 5})"), "newer version"},
        {"a repeated key", codeOf(R"({"resources":[{"key":"wood"},{"key":"wood"}]})"), "no game"},
        {"a bomb", codeOf(bomb), "more than a save"},
    };
    ASSERT_TRUE(Repo().Save(MidGame(config)));
    // A real save is in place during all cases, so the comparison at the end can show that
    // refusing a code writes nothing.
    const std::string before = ReadFile(dir.Path() / "save.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<GameState> game;
        std::string text = "untouched";
        std::string error;
        EXPECT_FALSE(Repo().CheckSaveCode(config, c.code, game, text, error));
        EXPECT_FALSE(game.has_value());
        // The output text was filled beforehand, so a refused code that wrote to it would show.
        EXPECT_EQ(text, "untouched");
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(ReadFile(dir.Path() / "save.json"), before) << "nothing changed";
}

TEST_F(SaveCodeTest, AnImportKeepsTheCurrentSaveAside) {
    GameState mine = CreateNewGameState(config);
    mine.survivalDays = 3;
    ASSERT_TRUE(Repo().Save(mine));
    const std::string mineBytes = ReadFile(dir.Path() / "save.json");
    const std::string code = Repo().ExportSaveCode(MidGame(config));

    std::optional<GameState> game;
    std::string text;
    std::string error;
    ASSERT_TRUE(Repo().CheckSaveCode(config, code, game, text, error)) << error;
    EXPECT_EQ(game->baseLevel, 4);
    EXPECT_EQ(game->survivalDays, 23);
    // Moves the import to a later moment than the save. The manual clock then stands still, so the
    // ticks used for the file name below are those of the import.
    clock.AdvanceSeconds(5);
    ASSERT_TRUE(Repo().ImportSaveText(text, error)) << error;
    EXPECT_EQ(
        ReadFile(dir.Path() / ("save.json.before-import-" + std::to_string(clock.UtcNowTicks()))),
        mineBytes);
    std::optional<GameState> loaded;
    ASSERT_TRUE(Repo().TryLoad(config, loaded));
    // Loaded from disk again: 23 days come from the imported game, 3 were in the one set aside.
    EXPECT_EQ(loaded->survivalDays, 23);
}

}  // namespace
}  // namespace kelpmoor::testing

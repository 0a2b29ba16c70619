/*
 * Checks that the pictures named by the art tables, the shipped content files and the prefabs can
 * be found and decoded by the engine's own loader, and that sheets, base stages and sliced frames
 * have the geometry their users need. Small helpers read the JSON and turn a load into a test
 * result; the tests gather names and pass them through these. Most tests take the loader's search
 * path as they find it. The last two replace that shared path with temporary folders and set it
 * back, because other tests in the same process depend on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/Texture.h"
#include "kelpmoor/ui/views/ArtPaths.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

namespace fs = std::filesystem;
namespace art = ui::views::art;
using nlohmann::json;

// With exceptions switched off, a missing or malformed file gives a discarded value instead of a
// throw. That value is neither object nor array, so Items turns it into an empty list.
json ReadJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return json::parse(in, nullptr, false);
}

// The records of one shipped content file ({"items": [...]}).
json Items(const std::string& file) {
    json doc = ReadJson(fs::path(KELPMOOR_ASSETS_DIR) / "StreamingAssets" / "config" / file);
    if (doc.is_object() && doc.contains("items")) {
        return doc["items"];
    }
    // Callers assert that the list is not empty, so an unreadable file fails the test instead of
    // passing a loop that checks nothing.
    return json::array();
}

// A missing field and a field of another type both give an empty string, so callers need no
// separate test for either.
std::string Str(const json& record, const char* field) {
    auto it = record.find(field);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An empty string is blank too, since all_of holds for an empty range; a field that Str did not
// find therefore counts as blank. The unsigned char parameter matters because isspace is undefined
// for negative values.
bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Works byte by byte, with the same unsigned char rule as Blank. Both sides of a comparison must
// go through it.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A picture that loads through the resource loader, as the game loads it.
::testing::AssertionResult Loads(const std::string& path) {
    // Returning an AssertionResult instead of a bool puts the path and the reason into the message
    // of the EXPECT_TRUE around the call.
    auto texture = engine::Resources::LoadTexture(path);
    if (!texture) {
        return ::testing::AssertionFailure() << "missing picture " << path;
    }
    if (texture->Width() <= 0 || texture->Height() <= 0) {
        return ::testing::AssertionFailure() << "empty picture " << path;
    }
    return ::testing::AssertionSuccess();
}

// Names (lower case, ignoring case as the HUD does) of the pictures in a folder.
std::set<std::string> FolderNames(std::string_view folder) {
    std::set<std::string> names;
    for (const auto& sprite : engine::Resources::LoadAllSprites(folder)) {
        const std::string& path = sprite->ResourcePath();
        // Keeps the part after the last slash, so "Folder/Dig" becomes "dig". Without a slash,
        // npos + 1 wraps to 0 and the whole path is the name.
        names.insert(Lower(path.substr(path.find_last_of('/') + 1)));
    }
    return names;
}

// Finds the row for a job name, ignoring case, and returns the picture name it points to. The
// first match wins; an empty string means the job has no alias.
std::string AliasOf(const std::string& name) {
    for (const auto& [from, to] : art::JobCardArtAliases) {
        if (Lower(std::string(from)) == Lower(name)) {
            return std::string(to);
        }
    }
    return {};
}

TEST(ArtSet, EveryBuiltPictureDecodesAtItsPath) {
    // The list holds one resource path per line, without the extension; blank lines are skipped.
    std::ifstream list(KELPMOOR_ART_NAMES_FILE);
    ASSERT_TRUE(list) << KELPMOOR_ART_NAMES_FILE;
    int count = 0;
    for (std::string name; std::getline(list, name);) {
        if (name.empty()) {
            continue;
        }
        SCOPED_TRACE(name);
        ++count;
        // Looks in the generated folder directly. The loader asks the source tree first, so Loads
        // alone could be satisfied by a picture of the same name there.
        EXPECT_TRUE(
            fs::is_regular_file(fs::path(KELPMOOR_GENERATED_RESOURCES_DIR) / (name + ".png")));
        EXPECT_TRUE(Loads(name));
    }
    // An empty list would otherwise pass, as the loop would have nothing to check.
    EXPECT_GT(count, 0);
}

TEST(ArtSet, NamedPicturesOfTheGameAreShipped) {
    // All paths are gathered first and loaded in one loop at the end. A new table in the art
    // header is covered only once it is added here.
    std::vector<std::string> paths = {
        std::string(art::IntroStoryBackground), std::string(art::PlasticIslandEventTitle),
        std::string(art::PirateShip),           std::string(art::WhiteSquare),
        std::string(art::DefaultDungeonIcon),   std::string(art::DefaultAchievementIcon),
        std::string(art::PrivilegeCardLocked),  std::string(art::PrivilegeCardActivated),
        std::string(art::CelebrationSpark)};
    for (auto p : art::HudMarks)
        paths.emplace_back(p);
    for (auto p : art::UtilityIcons)
        paths.emplace_back(p);
    for (const auto& state : art::NavStates)
        paths.emplace_back(state.path);
    for (const auto& state : art::TabStates)
        paths.emplace_back(state.path);
    for (const auto& frame : art::HudFrames)
        paths.emplace_back(frame.path);
    // Room types, privilege kinds and base stages are not listed as paths; the art functions
    // derive the path from the type, kind or index.
    for (auto type : art::RoomTypes)
        paths.push_back(art::RoomTypeIconPath(type));
    for (auto kind : art::PrivilegeIconKinds)
        paths.push_back(art::PrivilegeIconPath(kind));
    for (int i = 0; i < art::BaseStageCount; ++i)
        paths.push_back(art::BaseStagePath(i));
    for (const auto& b : art::BuildingPictures)
        paths.emplace_back(b.value);
    for (auto p : art::PropPictures)
        paths.emplace_back(p);
    for (auto p : art::SkyPictures)
        paths.emplace_back(p);
    for (const auto& sheet : art::WorkerSheets)
        paths.emplace_back(sheet.path);
    for (const auto& path : paths) {
        // EXPECT and not ASSERT, so one run names every missing picture.
        EXPECT_TRUE(Loads(path));
    }
}

TEST(ArtSet, ContentFilesFindTheirIcons) {
    // Pairs a content file with a function that turns one record into the picture paths it needs.
    // It returns a list because an event has several options and may need no picture at all.
    struct Case {
        const char* file;
        std::function<std::vector<std::string>(const json&)> paths;
    };
    const std::vector<Case> cases = {
        {"resources.json",
         [](const json& r) { return std::vector{art::ResourceIconPath(Str(r, "icon"))}; }},
        {"exploration_dungeons.json",
         [](const json& d) { return std::vector{art::DungeonIconPath(Str(d, "iconKey"))}; }},
        {"exploration_rooms.json",
         [](const json& r) { return std::vector{art::RoomTypeIconPath(Str(r, "roomType"))}; }},
        {"achievements.json",
         [](const json& a) {
             return std::vector{art::AchievementCategoryIconPath(Str(a, "category"))};
         }},
        // An option's icon is its icon, else image, else sprite; options without one show none.
        {"random_events.json",
         [](const json& e) {
             // An event without "options" falls back to an empty array and so asks for no
             // pictures.
             std::vector<std::string> out;
             for (const auto& option : e.value("options", json::array())) {
                 // For example, an option whose icon is only spaces and whose image is "x" is
                 // checked with the path for "x"; its sprite is then not looked at.
                 std::string key = Str(option, "icon");
                 if (Blank(key))
                     key = Str(option, "image");
                 if (Blank(key))
                     key = Str(option, "sprite");
                 if (!Blank(key))
                     out.push_back(art::EventOptionIconPath(key));
             }
             return out;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const json items = Items(c.file);
        // Ends the whole test, so files later in the list are not checked once one comes back
        // empty.
        ASSERT_FALSE(items.empty());
        for (const auto& record : items) {
            SCOPED_TRACE(Str(record, "id"));
            for (const auto& path : c.paths(record)) {
                EXPECT_TRUE(Loads(path));
            }
        }
    }
}

// The explore panel is authored with the icons of this table only: a dungeon added to the
// content without a row here would show the default icon.
TEST(ArtSet, EveryShippedDungeonHasItsIconInThePanelTable) {
    const json dungeons = Items("exploration_dungeons.json");
    ASSERT_FALSE(dungeons.empty());
    for (const auto& dungeon : dungeons) {
        const std::string key = Str(dungeon, "iconKey");
        SCOPED_TRACE(Str(dungeon, "id") + " " + key);
        // The key must match a table row exactly, including case.
        EXPECT_TRUE(std::ranges::find(art::DungeonIconKeys, key) != art::DungeonIconKeys.end())
            << "no row in the panel's dungeon icon table";
    }
    // The other direction: each row of the table must have a picture, even one that no shipped
    // dungeon uses.
    for (auto key : art::DungeonIconKeys) {
        EXPECT_TRUE(Loads(art::DungeonIconPath(key)));
    }
}

TEST(ArtSet, EveryJobCardFindsItsOwnPictureAndEveryFunctionAFallback) {
    const std::set<std::string> cards = FolderNames(art::JobCardArtFolder);
    const json jobs = Items("jobs.json");
    ASSERT_FALSE(jobs.empty());
    std::set<std::string> functions;
    for (const auto& job : jobs) {
        const std::string name = Str(job, "name");
        SCOPED_TRACE(Str(job, "id") + " " + name);
        // Only the job's name or its alias counts here. The picture of its function does not, so a
        // job that would merely fall back to it fails.
        const bool own = cards.count(Lower(name)) > 0 || cards.count(Lower(AliasOf(name))) > 0;
        EXPECT_TRUE(own) << "no card picture named after the job or its alias";
        functions.insert(Str(job, "functionId"));
    }
    // A job added later without its own picture still gets its function's picture.
    for (const auto& function : functions) {
        SCOPED_TRACE(function);
        // The defense function's picture has a name of its own; for the others the function id is
        // the picture name.
        const std::string fallback =
            Lower(function) == "defense" ? std::string(art::DefenseCardFallback) : function;
        EXPECT_TRUE(cards.count(Lower(fallback)) > 0);
    }
}

TEST(ArtSet, EveryConfiguredFunctionHasAWorkIconByItsName) {
    const std::set<std::string> icons = FolderNames(art::WorkIconFolder);
    const json functions = Items("functions.json");
    ASSERT_FALSE(functions.empty());
    for (const auto& function : functions) {
        SCOPED_TRACE(Str(function, "id"));
        // The icon is looked up by the function's display name, not its id, so renaming a function
        // in the content also needs a renamed icon.
        EXPECT_TRUE(icons.count(Lower(Str(function, "name"))) > 0);
    }
    // This table is checked by itself, so a row whose id is not in the content file still needs
    // its icon.
    for (const auto& [id, name] : art::WorkIconNamesByFunctionId) {
        SCOPED_TRACE(std::string(id));
        EXPECT_TRUE(icons.count(Lower(std::string(name))) > 0);
    }
}

// Every picture a shipped prefab references, wherever in its tree.
void CollectSprites(const json& node, std::set<std::string>& out) {
    // Walks the whole tree. A non-empty string under "sprite" or "texture" is taken; any other
    // value is searched further, so an object under one of these keys is still entered. Plain
    // values end the recursion, and the set drops repeated pictures.
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            if ((it.key() == "sprite" || it.key() == "texture") && it->is_string() &&
                !it->get<std::string>().empty()) {
                out.insert(it->get<std::string>());
            } else {
                CollectSprites(*it, out);
            }
        }
    } else if (node.is_array()) {
        for (const auto& item : node) {
            CollectSprites(item, out);
        }
    }
}

TEST(ArtSet, ShippedPrefabsFindTheirPictures) {
    const fs::path prefabs = fs::path(KELPMOOR_ASSETS_DIR) / "Resources" / "Prefabs";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(prefabs)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        ++files;
        SCOPED_TRACE(entry.path().string());
        std::set<std::string> sprites;
        CollectSprites(ReadJson(entry.path()), sprites);
        for (const auto& sprite : sprites) {
            EXPECT_TRUE(Loads(sprite));
        }
    }
    // Guards against a folder without JSON files, where the loop would check nothing.
    EXPECT_GT(files, 0);
}

TEST(ArtSet, WorkerSheetsCutIntoWholeEqualCells) {
    for (const auto& sheet : art::WorkerSheets) {
        SCOPED_TRACE(std::string(sheet.path));
        auto texture = engine::Resources::LoadTexture(sheet.path);
        ASSERT_NE(texture, nullptr);
        // Exact equality: a sheet even one pixel too wide or too high would not divide into cells.
        EXPECT_EQ(texture->Width(), sheet.columns * art::WorkerCellWidth);
        EXPECT_EQ(texture->Height(), sheet.rows * art::WorkerCellHeight);
        EXPECT_LE(sheet.frames, sheet.columns * sheet.rows);
        // Every frame the clip plays has a figure in it; cells past the last frame may be empty.
        for (int i = 0; i < sheet.frames; ++i) {
            // Frames run along a row before the next row starts: with 4 columns, frame 5 is column
            // 1 of row 1.
            const int column = i % sheet.columns;
            const int row = i / sheet.columns;
            int opaque = 0;
            // Every fourth pixel in both directions is sampled, one in sixteen, which keeps the
            // test quick.
            for (int y = 0; y < art::WorkerCellHeight; y += 4) {
                for (int x = 0; x < art::WorkerCellWidth; x += 4) {
                    const int px = column * art::WorkerCellWidth + x;
                    // Sheet rows are counted from the opposite edge to GetPixel's y, so the
                    // coordinate is flipped: y 0 of row 0 becomes Height() - 1.
                    const int py = texture->Height() - 1 - (row * art::WorkerCellHeight + y);
                    opaque += texture->GetPixel(px, py).a > 0.5f ? 1 : 0;
                }
            }
            // More than 40 samples must be over half opaque, which stands for roughly 650 pixels;
            // a few stray dots do not pass as a figure.
            EXPECT_GT(opaque, 40) << "frame " << i << " is empty";
        }
    }
}

TEST(ArtSet, BaseStagesShareOneCanvasAndGrow) {
    std::vector<int> covered;
    int width = -1;
    int height = -1;
    for (int i = 0; i < art::BaseStageCount; ++i) {
        SCOPED_TRACE(i);
        auto texture = engine::Resources::LoadTexture(art::BaseStagePath(i));
        ASSERT_NE(texture, nullptr);
        // The first stage sets the size that the others are compared with; -1 marks that none has
        // been seen yet.
        if (width < 0) {
            width = texture->Width();
            height = texture->Height();
        }
        // The presenter swaps pictures on one node: a stage of another size would jump.
        EXPECT_EQ(texture->Width(), width);
        EXPECT_EQ(texture->Height(), height);
        // Counts on the same grid in each stage, so with equal canvas sizes the numbers compare
        // directly as covered area.
        int opaque = 0;
        for (int y = 0; y < height; y += 4) {
            for (int x = 0; x < width; x += 4) {
                opaque += texture->GetPixel(x, y).a > 0.5f ? 1 : 0;
            }
        }
        covered.push_back(opaque);
    }
    // Each stage must cover strictly more than the one before; an equal count fails too. Stage 0
    // has no predecessor, so the loop starts at 1.
    for (size_t i = 1; i < covered.size(); ++i) {
        EXPECT_GT(covered[i], covered[i - 1]) << "stage " << i << " is not larger than " << i - 1;
    }
}

TEST(ArtSet, SlicedPicturesLeaveAMiddleToStretch) {
    std::vector<art::SlicedPicture> sliced(art::HudFrames.begin(), art::HudFrames.end());
    sliced.insert(sliced.end(), art::NavStates.begin(), art::NavStates.end());
    sliced.insert(sliced.end(), art::TabStates.begin(), art::TabStates.end());
    for (const auto& picture : sliced) {
        SCOPED_TRACE(std::string(picture.path));
        auto texture = engine::Resources::LoadTexture(picture.path);
        ASSERT_NE(texture, nullptr);
        // The order of the border values is left, bottom, right, top; swapping two names here
        // would compare against the wrong side.
        const auto& [left, bottom, right, top] = picture.border;
        // Strictly less, so at least part of a pixel column remains between the borders: on a
        // picture 64 wide, borders of 32 and 32 fail.
        EXPECT_LT(left + right, static_cast<float>(texture->Width()));
        EXPECT_LT(bottom + top, static_cast<float>(texture->Height()));
        // The smallest of the four is above 0 only if all are, so each edge must have a border.
        EXPECT_GT(std::min({left, bottom, right, top}), 0.0f);
    }
}

TEST(ArtSet, UiFontIsPackaged) {
    // Checks only that the loader finds the font, not what it contains.
    EXPECT_TRUE(engine::Resources::FindFont("Fonts/KelpmoorUIFont").has_value());
}

TEST(ResourceSearchPath, SourceTreeBringsTheGeneratedFolderAFixtureDoesNot) {
    // The root is shared by the whole process, so it is kept here and set again below.
    const fs::path previous = engine::Resources::Root();
    TempDir fixture;
    fixture.Write("Images/only_here.png", "not a picture");
    engine::Resources::SetRoot(fixture.Path());
    // A root outside the source tree stands alone. If the generated folder were added here as
    // well, a fixture could find shipped pictures it never wrote.
    EXPECT_EQ(engine::Resources::SearchPath().size(), 1u);
    EXPECT_FALSE(engine::Resources::FindFile(art::IntroStoryBackground, {".png"}));
    // FindFile goes by name alone, so the text written above is found although it is no picture.
    EXPECT_TRUE(engine::Resources::FindFile("Images/only_here", {".png"}));

    // Setting the old root again also brings the generated folder back, as the second entry.
    engine::Resources::SetRoot(previous);
    ASSERT_EQ(engine::Resources::SearchPath().size(), 2u);
    EXPECT_EQ(engine::Resources::SearchPath()[1], fs::path(KELPMOOR_GENERATED_RESOURCES_DIR));
    EXPECT_TRUE(engine::Resources::FindFile(art::IntroStoryBackground, {".png"}));
    // The source tree still answers first.
    EXPECT_EQ(engine::Resources::FindFile(art::WhiteSquare, {".png"})->parent_path().parent_path(),
              previous);
}

TEST(ResourceSearchPath, MissingFoldersAreSkippedAndFoldersMergeByName) {
    const fs::path previous = engine::Resources::Root();
    TempDir a;
    TempDir b;
    a.Write("Icons/b.png", "first");
    b.Write("Icons/b.png", "second");
    b.Write("Icons/a.png", "only in b");
    // The order is the priority. The first folder does not exist and must be passed over without
    // an error; "b" is in both others and "a" only in the last.
    engine::Resources::SetSearchPath({a.Path() / "missing", a.Path(), b.Path()});
    auto found = engine::Resources::FindFile("Icons/b", {".png"});
    ASSERT_TRUE(found);
    // The earlier folder wins for a name that both have, while the next line shows that a name it
    // lacks is still found in the later one.
    EXPECT_EQ(*found, a.Path() / "Icons/b.png");
    EXPECT_EQ(*engine::Resources::FindFile("Icons/a", {".png"}), b.Path() / "Icons/a.png");
    // Neither decodes: the folder listing skips them without failing.
    EXPECT_TRUE(engine::Resources::LoadAllSprites("Icons").empty());
    // An empty list brings back the default path of two folders instead of leaving none.
    engine::Resources::SetSearchPath({});
    EXPECT_EQ(engine::Resources::SearchPath().size(), 2u);
    engine::Resources::SetRoot(previous);
}

}  // namespace
}  // namespace kelpmoor::testing

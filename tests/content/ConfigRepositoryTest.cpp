/*
 * Runs ConfigRepository against content that the tests make themselves: the JSON texts of
 * MinimalFiles, changed where a test needs a gap or a fault, then written to a temporary folder,
 * packed into a zip archive or handed over in memory. A repository is built on a base path,
 * loaded, and asked for its lists; where a load should fail, LoadError turns the thrown
 * ConfigLoadError into text to compare. No state is shared between tests, and a TempDir has to
 * stay alive until the load that reads from it has ended.
 */
#include "kelpmoor/runtime/config/ConfigRepository.h"

#include "support/TempDir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>

using kelpmoor::runtime::services::ConfigLoadError;
using kelpmoor::runtime::services::ConfigRepository;
using kelpmoor::testing::TempDir;

namespace kelpmoor::testing {
namespace {

// The smallest content that loads: one of everything the required files need.
std::map<std::string, std::string> MinimalFiles() {
    // The job names the function "salvage" and the scene "shore", which are both here. The room
    // names the dungeon "reef", which the empty dungeon list does not hold, and the content still
    // loads: LoadAll does not check references between files. The map is returned by value, so a
    // test can erase or replace entries without affecting another.
    return {
        {"resources.json",
         R"({"items":[{"id":"food","name":"食物","initialAmount":5,"baseCapacity":50},{"id":"water","name":"淡水"}]})"},
        {"functions.json",
         R"({"items":[{"id":"salvage","name":"打捞","levelCap":10,"outputBonusPerLevel":0.1}]})"},
        {"scenes.json", R"({"items":[{"id":"shore","functionId":"salvage","name":"浅滩"}]})"},
        {"jobs.json",
         R"({"items":[{"id":"collect_plastic","functionId":"salvage","sceneId":"shore","name":"收集塑料","intervalSeconds":3.5,"output":[{"resourceId":"food","amount":2}]}]})"},
        {"buildings.json", R"({"items":[]})"},
        {"random_events.json", R"({"items":[]})"},
        {"quests.json", R"({"items":[]})"},
        {"achievements.json", R"({"items":[]})"},
        {"privileges.json", R"({"items":[]})"},
        {"exploration_dungeons.json", R"({"items":[]})"},
        {"exploration_rooms.json",
         R"({"items":[{"id":"r1","dungeonId":"reef","roomType":"resource"}]})"},
        {"exploration_events.json", R"({"items":[]})"},
        {"balance_global.json",
         R"({"defaultHp":100,"baseLevelCap":50,"dayDurationSeconds":120.0,"safeDays":3,"lowHpRetreatThreshold":0.25})"},
    };
}

// The repository adds "config/" to its base path, so the files go one folder below the directory
// that tests pass to it. A name that is not in the map is not written, which is how a test makes a
// file absent.
void WriteAll(const TempDir& dir, const std::map<std::string, std::string>& files) {
    for (const auto& [name, text] : files) {
        dir.Write("config/" + name, text);
    }
}

// An empty result means that the load succeeded. Other exception types are not caught, so they
// reach the test and fail it instead of passing for a load error.
std::string LoadError(ConfigRepository& repo) {
    try {
        repo.LoadAll();
    } catch (const ConfigLoadError& e) {
        return e.what();
    }
    return "";
}

// Builds a package holding `files` under "assets/config/".
void WriteArchive(const std::string& path, const std::map<std::string, std::string>& files) {
    // The ASSERT macros below return from the function they stand in, so this helper has to return
    // void. Such a failure is recorded for the running test but does not end it.
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, text] : files) {
        // The final 0 tells libzip not to free the buffer, which still belongs to the map. The
        // texts must stay alive and unchanged until zip_close has read them.
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        ASSERT_NE(source, nullptr);
        // The result is the index of the new entry, so the first file gives 0 and a failure gives
        // -1. On success the archive takes over the source, which must not be freed here.
        ASSERT_GE(
            zip_file_add(archive, ("assets/config/" + name).c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    // libzip writes the archive to disk in this call, so the package can be opened only after it
    // succeeds.
    ASSERT_EQ(zip_close(archive), 0);
}

}  // namespace

TEST(ConfigRepository, LoadsEveryFileFromAFolder) {
    TempDir dir;
    WriteAll(dir, MinimalFiles());
    ConfigRepository repo(dir.Str());
    repo.LoadAll();
    ASSERT_TRUE(repo.IsLoaded());
    // This check is fatal because the lines below index the list at 0 and 1.
    ASSERT_EQ(repo.Resources().size(), 2u);
    EXPECT_EQ(repo.Resources()[0].name, "食物");
    EXPECT_EQ(repo.Resources()[0].initialAmount, 5);
    EXPECT_EQ(repo.Resources()[1].baseCapacity, 0);  // missing key keeps the default
    // 0.1 has no exact binary form, so the comparison allows for rounding in the last places.
    EXPECT_FLOAT_EQ(repo.Functions()[0].outputBonusPerLevel, 0.1f);
    EXPECT_EQ(repo.Jobs()[0].output[0].amount, 2);
    EXPECT_EQ(repo.Jobs()[0].heal, 0);
    EXPECT_EQ(repo.ExplorationRooms().size(), 1u);
    EXPECT_EQ(repo.GlobalBalance().defaultHp, 100);
    EXPECT_FLOAT_EQ(repo.GlobalBalance().lowHpRetreatThreshold, 0.25f);
    EXPECT_EQ(repo.GetConfigPath("jobs.json"), dir.Str() + "/config/jobs.json");
}

TEST(ConfigRepository, OptionalFilesMayBeAbsentAndCollectionsMayBeEmpty) {
    TempDir dir;
    auto files = MinimalFiles();
    files.erase("exploration_rooms.json");
    files.erase("exploration_events.json");
    // An object without an "items" key counts as an empty list, and so does an explicit null in
    // the next file.
    files["quests.json"] = "{}";
    files["achievements.json"] = R"({"items": null})";
    // The three leading bytes are the UTF-8 byte order mark, which has to be skipped before
    // parsing. The unknown key holds nested values, so skipping it must cover the whole subtree.
    files["privileges.json"] = "\xEF\xBB\xBF{\"items\":[],\"unknownKey\":{\"deep\":[1,2]}}";
    WriteAll(dir, files);
    ConfigRepository repo(dir.Str());
    repo.LoadAll();
    EXPECT_TRUE(repo.ExplorationRooms().empty());
    EXPECT_TRUE(repo.ExplorationEvents().empty());
    EXPECT_TRUE(repo.Quests().empty());
    EXPECT_TRUE(repo.Achievements().empty());
    EXPECT_TRUE(repo.Privileges().empty());
}

TEST(ConfigRepository, FailuresNameTheFile) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;      // nullptr: the file is removed
        const char* expected;  // the start of the error message
    };
    // A type error is located by record and JSON path: "heal" as the string "5" in the first job
    // gives record "a" and /items/0/heal, and without an id the record is named by its zero-based
    // index, "#0". The value 4294967296 is 2 to the power 32, so it cannot fit a 32-bit integer
    // and must be refused, not wrapped to 0. An optional file may be absent, but once present it
    // has to parse.
    const Case cases[] = {
        {"missing required file", "quests.json", nullptr, "Could not find file '"},
        {"empty single record", "balance_global.json", "",
         "Failed to parse config file: balance_global.json"},
        {"null single record", "balance_global.json", "null",
         "Failed to parse config file: balance_global.json"},
        {"root is an array", "jobs.json", "[]", "Failed to parse config file: jobs.json"},
        {"malformed json", "scenes.json", "{\"items\": [",
         "Failed to parse config file: scenes.json ("},
        {"string where an int belongs", "jobs.json",
         R"({"items":[{"id":"a","functionId":"salvage","heal":"5"}]})",
         "Failed to parse config file: jobs.json (record \"a\": /items/0/heal: expected an "
         "integer, "
         "found a "
         "string)"},
        {"fraction where an int belongs", "resources.json",
         R"({"items":[{"id":"food","baseCapacity":1.5}]})",
         "Failed to parse config file: resources.json (record \"food\": /items/0/baseCapacity: "
         "expected an integer"},
        {"int beyond 32 bits", "resources.json",
         R"({"items":[{"id":"food","baseCapacity":4294967296}]})",
         "Failed to parse config file: resources.json (record \"food\": /items/0/baseCapacity: "
         "integer out of "
         "range)"},
        {"items is not a list", "functions.json", R"({"items":{"id":"x"}})",
         "Failed to parse config file: functions.json (/items: expected an array"},
        {"optional file that does not parse", "exploration_events.json", "{oops",
         "Failed to parse config file: exploration_events.json ("},
        {"wrong type in a record without an id", "jobs.json", R"({"items":[{"heal":"5"}]})",
         "Failed to parse config file: jobs.json (record \"#0\": /items/0/heal: "},
        {"bool as a number", "functions.json", R"({"items":[{"id":"x","supportsAutoWork":1}]})",
         "Failed to parse config file: functions.json (record \"x\": /items/0/supportsAutoWork: "
         "expected true or "
         "false"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        auto files = MinimalFiles();
        // A null text and an empty one differ: null leaves the file out, while "" writes a file
        // with no content, which is a parse failure for balance_global.json.
        if (c.text == nullptr) {
            files.erase(c.file);
        } else {
            files[c.file] = c.text;
        }
        WriteAll(dir, files);
        ConfigRepository repo(dir.Str());
        const std::string error = LoadError(repo);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The rest of the message, such as the parser's own wording, stays free to change.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.name << ": " << error;
        EXPECT_FALSE(repo.IsLoaded()) << c.name;
    }
}

// A content file that exists but is not a file is reported as such, without blocking, for
// required and optional files alike.
TEST(ConfigRepository, ContentFilesThatAreNotFilesAreNamedAsSuch) {
    struct Case {
        const char* name;
        const char* file;
        bool fifo;  // else a folder
        const char* kind;
    };
    const Case cases[] = {
        {"required file is a folder", "quests.json", false, "(a folder)"},
        {"required file is a FIFO", "jobs.json", true, "(a FIFO)"},
        {"optional file is a FIFO", "exploration_events.json", true, "(a FIFO)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto files = MinimalFiles();
        // The regular file must not be written, or mkfifo and create_directory would find the name
        // taken. The other files still go first, since neither call creates the missing "config"
        // folder.
        files.erase(c.file);
        WriteAll(dir, files);
        const auto path = dir.Path() / "config" / c.file;
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        } else {
            std::filesystem::create_directory(path);
        }
        ConfigRepository repo(dir.Str());
        // Opening a FIFO for reading can wait forever for a writer, so the load runs on its own
        // thread where the test can time it. The lambda holds a reference to repo, which is
        // declared before the future and so outlives it.
        auto done = std::async(std::launch::async, [&] { return LoadError(repo); });
        if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "loading blocked";
            // A non-blocking open for writing succeeds only if a reader has the FIFO open or is
            // waiting to open it. That releases the stuck loader, and closing the descriptor gives
            // it end of file, so done.get() below can return.
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
            }
        }
        // Waiting for the result also orders the loader's writes before the IsLoaded call below.
        const std::string error = done.get();
        // The path exists, so the message must not claim that the file is missing.
        EXPECT_EQ(error.find("Could not find file"), std::string::npos) << error;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("is not a regular file ") + c.kind), std::string::npos)
            << error;
        EXPECT_FALSE(repo.IsLoaded());
    }
}

TEST(ConfigRepository, FirstFailureLeavesLaterListsUnset) {
    TempDir dir;
    auto files = MinimalFiles();
    files["jobs.json"] = "{bad";
    WriteAll(dir, files);
    ConfigRepository repo(dir.Str());
    EXPECT_FALSE(LoadError(repo).empty());
    // Lists are filled file by file and are not rolled back: with jobs.json broken, resources and
    // scenes stay, while jobs, rooms and the global balance keep their initial state.
    EXPECT_EQ(repo.Resources().size(), 2u);  // loaded before the failure
    EXPECT_EQ(repo.Scenes().size(), 1u);
    EXPECT_TRUE(repo.Jobs().empty());
    EXPECT_TRUE(repo.ExplorationRooms().empty());
    EXPECT_EQ(repo.GlobalBalance().defaultHp, 0);
}

TEST(ConfigRepository, WebRequestPathsAreRecognised) {
    // A colon alone does not make a URL, as the drive letter shows, and a path with no scheme
    // still needs a request when "!/" points inside a package.
    const std::pair<const char*, bool> cases[] = {
        {"/data/app/assets", false},
        {"C:\\game\\StreamingAssets", false},
        {"jar:file:///data/app/base.apk!/assets", true},
        {"file:///sdcard/assets", true},
        {"/data/app/base.apk!/assets", true},
        {"https://example.invalid/x", true},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(ConfigRepository::RequiresWebRequest(path), expected) << path;
    }
}

TEST(ConfigRepository, ReadsThroughFileUrls) {
    TempDir dir;
    WriteAll(dir, MinimalFiles());
    ConfigRepository repo("file://" + dir.Str());
    repo.LoadAll();
    EXPECT_EQ(repo.Jobs()[0].name, "收集塑料");
}

TEST(ConfigRepository, ReadsFromAPackagedArchive) {
    TempDir dir;
    auto files = MinimalFiles();
    files.erase("exploration_events.json");  // optional, absent inside the package
    const std::string apk = (dir.Path() / "base.apk").string();
    WriteArchive(apk, files);
    // The part before "!/" is the archive on disk and the part after it is the folder inside, so
    // jobs.json is looked up as the entry "assets/config/jobs.json".
    ConfigRepository repo("jar:file://" + apk + "!/assets");
    repo.LoadAll();
    EXPECT_EQ(repo.Resources()[0].id, "food");
    EXPECT_EQ(repo.ExplorationRooms().size(), 1u);
    EXPECT_TRUE(repo.ExplorationEvents().empty());
    EXPECT_EQ(repo.GetConfigPath("jobs.json"), "jar:file://" + apk + "!/assets/config/jobs.json");
}

TEST(ConfigRepository, MissingRequiredFileThroughARequestNamesThePath) {
    TempDir dir;
    auto files = MinimalFiles();
    files.erase("quests.json");
    const std::string apk = (dir.Path() / "base.apk").string();
    WriteArchive(apk, files);
    ConfigRepository repo("jar:file://" + apk + "!/assets");
    const std::string error = LoadError(repo);
    // A required file missing from a package is reported as a failed read of the full URL, unlike
    // the "Could not find file" message for a plain folder.
    const std::string expected =
        "Failed to read streaming asset 'jar:file://" + apk + "!/assets/config/quests.json': ";
    EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
    EXPECT_GT(error.size(), expected.size());  // the request's own error text follows
}

TEST(ConfigRepository, UnsupportedSchemesFailThroughTheSameErrorPath) {
    EXPECT_THROW(
        {
            try {
                ConfigRepository::ReadStreamingAssetTextWithWebRequest("ftp://host/x.json");
            } catch (const ConfigLoadError& e) {
                EXPECT_STREQ(
                    e.what(),
                    "Failed to read streaming asset 'ftp://host/x.json': Unsupported URL scheme");
                // Rethrowing lets EXPECT_THROW see the exception after its text has been checked.
                // Without it the macro would report that nothing was thrown.
                throw;
            }
        },
        ConfigLoadError);
    // The old value shows that a failed read clears the output instead of leaving it as it was.
    std::string text = "stale";
    EXPECT_FALSE(ConfigRepository::TryReadStreamingAssetText("ftp://host/x.json", text));
    EXPECT_TRUE(text.empty());
}

TEST(ConfigRepository, LoadsFromInMemoryTexts) {
    // Braces are needed here: with parentheses the line would declare a function named repo.
    ConfigRepository repo{std::string()};
    auto files = MinimalFiles();
    // A key absent from the map is treated like an absent file, so an optional one just gives an
    // empty list.
    files.erase("exploration_rooms.json");
    repo.LoadAllFromTexts(files);
    EXPECT_TRUE(repo.IsLoaded());
    EXPECT_EQ(repo.Functions()[0].levelCap, 10);
    EXPECT_TRUE(repo.ExplorationRooms().empty());
}

}  // namespace kelpmoor::testing

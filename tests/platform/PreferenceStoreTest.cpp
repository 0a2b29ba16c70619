/*
 * Exercises PreferenceStore, a typed key-value store that lives in memory and is written as JSON
 * to one file in a folder. Many tests set values in one store, call Flush and open another store
 * on the same folder, so the values they compare have passed through the file. Others plant a
 * damaged or foreign file before the store exists, to see what loading makes of it. LogCapture is
 * created before the store wherever a loading message is expected, since it has to be in place
 * when the message is logged.
 */
#include "platform/PreferenceStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

using kelpmoor::testing::TempDir;
using platform::LogCapture;
using platform::PreferenceStore;

// Binary mode keeps the bytes exactly as given, which the control-byte and invalid UTF-8 cases
// depend on. The stream closes when the function returns, so a store opened next sees the whole
// text.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Lists bare names without descending into subfolders. The iteration order of a directory is
// unspecified, so comparing the result with a fixed list is only sound when a single entry is
// expected.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.push_back(e.path().filename().string());
    }
    return names;
}

TEST(PreferenceStore, EachKeyHoldsOneKindAndOtherKindsReadAsTheDefault) {
    PreferenceStore store("");
    store.SetInt("i", 7);
    store.SetFloat("f", 0.25f);
    store.SetString("s", "text");

    EXPECT_EQ(store.GetInt("i", -1), 7);
    // A read of the wrong kind gives the caller's default and does not convert: the stored 7 is
    // not returned as 7.0f, nor is 0.25f cut down to 0 further on.
    EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetFloat("f", -1.0f), 0.25f);
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetString("s", "d"), "text");
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetInt("missing", 42), 42);
    EXPECT_EQ(store.GetString("missing"), "");

    // Setting a key with another kind replaces the entry, so the earlier int 7 is gone and the int
    // read falls back to -1.
    store.SetString("i", "now a string");
    EXPECT_EQ(store.GetInt("i", -1), -1);
    EXPECT_EQ(store.GetString("i"), "now a string");

    EXPECT_TRUE(store.HasKey("f"));
    store.DeleteKey("f");
    EXPECT_FALSE(store.HasKey("f"));
    EXPECT_EQ(store.GetFloat("f", 3.0f), 3.0f);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("s"));
}

TEST(PreferenceStore, FlushedValuesReadBackExactlyInANewStore) {
    TempDir folder;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    {
        // This store is destroyed at the end of the block, so the checks that follow can only be
        // met from the file.
        PreferenceStore store(folder.Path());
        store.SetInt("int.max", std::numeric_limits<int32_t>::max());
        store.SetInt("int.min", std::numeric_limits<int32_t>::min());
        // Both floats are later compared for exact equality, so the written text needs enough
        // digits to restore the identical bits. 1.0e-38f also lies below the smallest normal
        // float, which covers subnormal values.
        store.SetFloat("float.tenth", 0.1f);
        store.SetFloat("float.small", 1.0e-38f);
        // JSON numbers cannot express NaN or the infinities, so these three need some other form
        // in the file that still reads back as a float.
        store.SetFloat("float.nan", nan);
        store.SetFloat("float.inf", inf);
        store.SetFloat("float.-inf", -inf);
        store.SetString("string.chinese", "今日广告次数已用完");
        store.SetString("string.empty", "");
        // Quote, newline and backslash must be escaped inside a JSON string; a missed escape would
        // corrupt the file or change the text.
        store.SetString("string.quotes", "a \"b\"\n\\c");
        // Set and deleted before the flush, so the key must leave no trace in the file.
        store.SetString("删除", "gone");
        store.DeleteKey("删除");
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore reread(folder.Path());
    EXPECT_EQ(reread.GetInt("int.max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(reread.GetInt("int.min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(reread.GetFloat("float.tenth"), 0.1f);
    EXPECT_EQ(reread.GetFloat("float.small"), 1.0e-38f);
    // NaN is unequal to itself, so an equality check would fail even on a correct value.
    EXPECT_TRUE(std::isnan(reread.GetFloat("float.nan")));
    EXPECT_EQ(reread.GetFloat("float.inf"), inf);
    EXPECT_EQ(reread.GetFloat("float.-inf"), -inf);
    EXPECT_EQ(reread.GetString("string.chinese"), "今日广告次数已用完");
    // HasKey separates a stored empty string from an absent key, and the "x" default on the next
    // read would show up if the entry had been lost.
    EXPECT_TRUE(reread.HasKey("string.empty"));
    EXPECT_EQ(reread.GetString("string.empty", "x"), "");
    EXPECT_EQ(reread.GetString("string.quotes"), "a \"b\"\n\\c");
    EXPECT_FALSE(reread.HasKey("删除"));
    // The temporary file was renamed away.
    EXPECT_EQ(FolderEntries(folder.Path()),
              std::vector<std::string>{PreferenceStore::DefaultFileName});
}

TEST(PreferenceStore, ChangesAreNotOnDiskUntilFlushed) {
    TempDir folder;
    PreferenceStore store(folder.Path());
    store.SetInt("count", 3);
    // A temporary store loads the file afresh, so -1 shows that SetInt alone wrote nothing.
    EXPECT_EQ(PreferenceStore(folder.Path()).GetInt("count", -1), -1);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(PreferenceStore(folder.Path()).GetInt("count", -1), 3);
    store.SetInt("count", 4);
    // The first store now holds 4 in memory while the file still carries the flushed 3.
    EXPECT_EQ(PreferenceStore(folder.Path()).GetInt("count", -1), 3);
}

TEST(PreferenceStore, UnreadableContentsAreLoggedAndTreatedAsEmpty) {
    struct Case {
        const char* name;
        std::string contents;
        bool expectWarning;
    };
    // Each row is the content of a whole file. The array and the plain number are valid JSON, but
    // their top level is not an object of entries, so they are refused like the malformed rows.
    const std::vector<Case> cases = {
        {"empty file", "", true},
        {"garbage", "\x01\x02 not json {{{", true},
        {"truncated", "{\"a\": {\"type\": \"int\", \"value\": 1", true},
        {"array", "[1, 2, 3]", true},
        {"plain number", "17", true},
        {"invalid utf-8", "{\"\xff\xfe\": {\"type\":\"int\",\"value\":1}}", true},
    };
    for (const Case& c : cases) {
        TempDir folder;
        WriteFile(folder.Path() / PreferenceStore::DefaultFileName, c.contents);
        LogCapture capture;
        PreferenceStore store(folder.Path());
        EXPECT_FALSE(store.HasKey("a")) << c.name;
        // Comparing two booleans lets a row demand a warning or demand silence.
        EXPECT_EQ(capture.Count("[PreferenceStore]") > 0, c.expectWarning) << c.name;
        // The store stays usable and a flush replaces the bad file.
        store.SetInt("a", 5);
        EXPECT_TRUE(store.Flush()) << c.name;
        // Reading through a new store proves that the flush replaced the unusable content, not
        // just that it returned true.
        EXPECT_EQ(PreferenceStore(folder.Path()).GetInt("a"), 5) << c.name;
    }
}

TEST(PreferenceStore, BadEntriesAreSkippedAndTheRestKept) {
    TempDir folder;
    // Of the nine entries, two are sound and seven each break one rule. For example, 4294967296 is
    // 2 to the power 32 and does not fit int32_t, and 1.5 is refused as an int instead of being
    // rounded.
    WriteFile(folder.Path() / PreferenceStore::DefaultFileName, R"({
        "good.int": {"type": "int", "value": 12},
        "good.string": {"type": "string", "value": "ok"},
        "int.too.big": {"type": "int", "value": 4294967296},
        "int.fraction": {"type": "int", "value": 1.5},
        "float.text": {"type": "float", "value": "twelve"},
        "string.number": {"type": "string", "value": 3},
        "unknown.type": {"type": "bool", "value": true},
        "no.value": {"type": "int"},
        "not.object": 5
    })");
    LogCapture capture;
    PreferenceStore store(folder.Path());
    EXPECT_EQ(store.GetInt("good.int"), 12);
    EXPECT_EQ(store.GetString("good.string"), "ok");
    for (const char* key : {"int.too.big", "int.fraction", "float.text", "string.number",
                            "unknown.type", "no.value", "not.object"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
    }
    // The skipped entries are reported as one total, so this 7 has to change together with the bad
    // entries in the file text and the key list in the loop.
    EXPECT_TRUE(capture.Contains("[PreferenceStore] Skipped 7 unreadable entries"));
}

TEST(PreferenceStore, FlushCreatesAMissingFolderAndReportsAnUnwritableOne) {
    TempDir folder;
    {
        // Neither "nested" nor "deeper" exists yet, so Flush has to create both levels.
        PreferenceStore store(folder.Path() / "nested" / "deeper");
        store.SetInt("a", 1);
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(PreferenceStore(folder.Path() / "nested" / "deeper").GetInt("a"), 1);
    }
    // A file where the folder should be: the write fails, is logged, and nothing is left over.
    WriteFile(folder.Path() / "blocker", "x");
    LogCapture capture;
    // The store's folder path names a regular file, so no file can be created beneath it and Flush
    // must return false.
    PreferenceStore store(folder.Path() / "blocker");
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(capture.Contains("[PreferenceStore] Could not write"));
}

TEST(PreferenceStore, InvalidUtf8InAValueDoesNotCostTheOtherEntriesTheirWrite) {
    TempDir folder;
    PreferenceStore store(folder.Path());
    // The bytes FF and FE never occur in valid UTF-8, so the value cannot go into JSON text as it
    // stands. The test asks only that the key survives and leaves open what its value becomes.
    store.SetString("bad", "\xff\xfe");
    store.SetInt("good", 9);
    ASSERT_TRUE(store.Flush());
    PreferenceStore reread(folder.Path());
    EXPECT_EQ(reread.GetInt("good"), 9);
    EXPECT_TRUE(reread.HasKey("bad"));
}

TEST(PreferenceStore, MemoryOnlyStoreFlushesWithoutWriting) {
    PreferenceStore store("");
    store.SetInt("a", 1);
    // With no path there is nothing to write, and that counts as success, so callers need not
    // treat a memory-only store specially.
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.FilePath().empty());
    EXPECT_EQ(store.GetInt("a"), 1);
}

TEST(PreferenceStore, ConcurrentWritersAndFlushesLeaveTheLastValues) {
    TempDir folder;
    PreferenceStore store(folder.Path());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop variable changes while threads
        // run. Each thread writes its own key, so the expected final value does not depend on
        // scheduling.
        threads.emplace_back([&, t] {
            for (int i = 0; i <= 50; ++i) {
                store.SetInt("writer." + std::to_string(t), i);
                // Flushes at 0, 10, 20, 30, 40 and 50 make six per thread and 24 in all,
                // overlapping with the other threads' writes.
                if (i % 10 == 0) {
                    EXPECT_TRUE(store.Flush());
                }
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    // By now the writers have been joined, so this flush is certain to see 50 under each key,
    // whatever order the earlier flushes finished in.
    ASSERT_TRUE(store.Flush());
    PreferenceStore reread(folder.Path());
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(reread.GetInt("writer." + std::to_string(t)), 50);
    }
    // One entry means that no temporary file of the competing flushes was left behind.
    EXPECT_EQ(FolderEntries(folder.Path()).size(), 1u);
}

}  // namespace

namespace {

// What the folder may hold in place of the store file: the store starts empty, promptly, and
// its next flush writes a regular file of its own.
TEST(PreferenceStore, StrangeFilesInPlaceOfTheStoreAreNeverReadNorWrittenThrough) {
    struct Case {
        const char* name;
        // Receives the path where the store file would be and puts something else there.
        std::function<void(const std::filesystem::path&)> plant;
    };
    // Each row would hang a plain read: opening a FIFO for reading waits for a writer, and
    // /dev/zero never reaches an end.
    const std::vector<Case> cases = {
        {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"link to /dev/zero",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir.Path() / PreferenceStore::DefaultFileName;
        c.plant(file);
        LogCapture log;
        // The async policy forces a separate thread, so this one can time the load. A deferred
        // task would not start until get() and could block the test run.
        auto done = std::async(std::launch::async, [&] {
            PreferenceStore store(dir.Path());
            EXPECT_FALSE(store.HasKey("anything"));
        });
        if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "loading blocked";
            // Frees a loader stuck on the FIFO: opening the write end lets its open finish, and
            // closing it gives end of file. O_NONBLOCK keeps this open from waiting in turn; with
            // no reader it fails and fd is negative.
            const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
            }
        }
        done.get();
        EXPECT_FALSE(log.Lines().empty()) << "the strange file is reported";
    }
}

TEST(PreferenceStore, PlantedTemporaryLinksAreNeverFollowed) {
    TempDir dir;
    TempDir outside;
    const auto victim = outside.Path() / "victim.txt";
    WriteFile(victim, "precious");
    // The names the next flushes of this process would pick.
    for (int serial = 0; serial < 200; ++serial) {
        // Each link has the name form the store file name, ".tmp-", process id, "-", serial, with
        // serials 0 to 199. A flush that opened such a name without refusing links would overwrite
        // the victim in the other folder.
        std::filesystem::create_symlink(
            victim, dir.Path() / (std::string(PreferenceStore::DefaultFileName) + ".tmp-" +
                                  std::to_string(::getpid()) + "-" + std::to_string(serial)));
    }
    PreferenceStore store(dir.Path());
    store.SetInt("level", 3);
    for (int i = 0; i < 3; ++i) {
        // The result is ignored here because what counts first is that the victim stays unchanged;
        // success is required of the later flush.
        store.Flush();
    }
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(PreferenceStore(dir.Path()).GetInt("level"), 3);
}

}  // namespace
}  // namespace kelpmoor::testing

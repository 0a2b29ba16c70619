/*
 * Runs SaveRepository on a real temporary folder through a file layer that can be told to fail at
 * a chosen step, and judges it by the bytes and names left in the folder, its return values and
 * its log. The fixture and its repositories share one FaultyFileOps, so a fault set on ops also
 * reaches a repository that already exists, and assigning a fresh object clears the faults. The
 * tests follow a save through writing, flushing, renaming and folder sync, and a load through
 * retries, moving an unusable file aside and falling back to the backup.
 */
#include "SaveFixture.h"
#include "platform/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

namespace kelpmoor::testing {
namespace {

namespace fs = std::filesystem;
using platform::LogCapture;
using platform::ManualClock;
using runtime::services::SaveFileOps;

// The real file system, with any one call made to fail the way a full or dying disk does.
class FaultyFileOps : public SaveFileOps {
  public:
    // Writes accept this many bytes in total, then fail with `writeError`.
    size_t writeBudget = SIZE_MAX;
    // Used only once writeBudget has run out. The other error fields hold an errno value as well,
    // and 0 there leaves the real call in place.
    int writeError = ENOSPC;
    int openError = 0;
    int fsyncError = 0;
    int closeError = 0;
    int renameError = 0;
    int syncFolderError = 0;
    int readError = 0;
    int unlinkError = 0;
    // The next `openReadFailures` opens of a file for reading fail with `openReadError`, and the
    // next `readFailures` reads with `readCallError` (a negative count: every one).
    int openReadError = 0;
    // Counts down by one per failed open. 1 fails once and then lets the retry through; -1 only
    // moves further from 0, so the fault stays until it is reset.
    int openReadFailures = 0;
    int readCallError = 0;
    int readFailures = 0;
    // Counts failed opens as well as good ones, which lets a test see that a load was tried again.
    int readOpens = 0;

    int OpenForRead(const std::string& path) override {
        ++readOpens;
        if (openReadError != 0 && openReadFailures != 0) {
            --openReadFailures;
            errno = openReadError;
            return -1;
        }
        return SaveFileOps::OpenForRead(path);
    }
    // Fails on a descriptor that was opened properly, the case of a file that can be opened but
    // not read.
    ssize_t Read(int fd, void* buffer, size_t size) override {
        if (readCallError != 0 && readFailures != 0) {
            --readFailures;
            errno = readCallError;
            return -1;
        }
        return SaveFileOps::Read(fd, buffer, size);
    }

    int OpenForWrite(const std::string& path) override {
        if (openError != 0) {
            errno = openError;
            return -1;
        }
        return SaveFileOps::OpenForWrite(path);
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        // With a budget of 5000 and a longer buffer, the first call writes 4096 bytes, the second
        // the remaining 904, and the third fails. That leaves a partly written temporary file
        // behind for the caller to deal with.
        if (writeBudget == 0) {
            errno = writeError;
            return -1;
        }
        // Short writes as well, so the loop that finishes them is exercised.
        const size_t n = std::min({size, writeBudget, size_t{4096}});
        writeBudget -= n;
        return SaveFileOps::Write(fd, data, n);
    }
    int Fsync(int fd) override {
        return Fail(fsyncError, [&] { return SaveFileOps::Fsync(fd); });
    }
    int Close(int fd) override {
        // The real close runs first even when a failure is to be reported, so the descriptor is
        // freed and a long run does not use them up. The comma expression sets errno and then
        // yields -1.
        const int result = SaveFileOps::Close(fd);
        return closeError != 0 ? (errno = closeError, -1) : result;
    }
    int Rename(const std::string& from, const std::string& to) override {
        return Fail(renameError, [&] { return SaveFileOps::Rename(from, to); });
    }
    int SyncFolder(const std::string& folder) override {
        return Fail(syncFolderError, [&] { return SaveFileOps::SyncFolder(folder); });
    }
    int Unlink(const std::string& path) override {
        return Fail(unlinkError, [&] { return SaveFileOps::Unlink(path); });
    }
    std::string ReadAll(const std::string& path, size_t maxBytes) override {
        // Reports by exception where the other calls return -1 and set errno.
        if (readError != 0) {
            throw std::system_error(readError, std::generic_category(), "read " + path);
        }
        return SaveFileOps::ReadAll(path, maxBytes);
    }

  private:
    // With an error set, the real call is not made at all: a failed rename leaves both names as
    // they were, and a failed unlink leaves the file. Otherwise the result of the real call is
    // passed on.
    static int Fail(int error, const std::function<int()>& call) {
        if (error != 0) {
            errno = error;
            return -1;
        }
        return call();
    }
};

// A sorted set, so that comparisons do not depend on the order in which the system lists the
// folder. It looks at one level only.
std::set<std::string> FolderNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class SaveFileSafetyTest : public ::testing::Test {
  protected:
    // Each call gives a repository with no memory of earlier loads. Tests that ask for
    // LastLoadStatus or the block on saving therefore keep one in a variable.
    SaveRepository Repo() { return SaveRepository(dir.Str(), clock, ops); }
    std::string SavePath() const { return (dir.Path() / "save.json").string(); }
    // The name a file gets when it is moved aside: the clock's ticks, then a suffix such as -2
    // when that name is already taken.
    std::string Quarantined(int64_t ticks, const char* suffix = "") const {
        return "save.json.unreadable-" + std::to_string(ticks) + suffix;
    }

    TempDir dir;
    ConfigRepository config{SmallContent()};
    ManualClock clock{kNowUnix};
    // Held by shared pointer because the repositories keep using it while the test changes its
    // fields.
    std::shared_ptr<FaultyFileOps> ops = std::make_shared<FaultyFileOps>();
};

TEST_F(SaveFileSafetyTest, FailedWritesLeaveThePreviousFileByteForByte) {
    struct Case {
        const char* name;
        std::function<void(FaultyFileOps&)> fail;
        const char* detail;
    };
    // One fault for each step of a save, in the order the steps run. The detail is a piece of text
    // the warning must hold, either the name of the failed step or the system's wording for the
    // error.
    const std::vector<Case> cases = {
        {"disk full at once", [](FaultyFileOps& o) { o.writeBudget = 0; }, "write"},
        {"disk full half way", [](FaultyFileOps& o) { o.writeBudget = 5000; }, "write"},
        {"write I/O error", [](FaultyFileOps& o) { o.writeBudget = 100, o.writeError = EIO; },
         "Input/output error"},
        {"cannot create the temporary file", [](FaultyFileOps& o) { o.openError = EACCES; },
         "Permission denied"},
        {"fsync I/O error", [](FaultyFileOps& o) { o.fsyncError = EIO; }, "fsync"},
        {"fsync disk full", [](FaultyFileOps& o) { o.fsyncError = ENOSPC; },
         "No space left on device"},
        {"close reports a late error", [](FaultyFileOps& o) { o.closeError = EIO; }, "close"},
        {"rename I/O error", [](FaultyFileOps& o) { o.renameError = EIO; }, "rename"},
        {"rename disk full", [](FaultyFileOps& o) { o.renameError = ENOSPC; },
         "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *ops = FaultyFileOps{};
        // The faults of the previous case were cleared just before, so this save goes through and
        // gives the file that has to survive.
        ASSERT_TRUE(Repo().Save(MidGame(config)));
        const std::string before = ReadFile(SavePath());
        // Taken before the fault is switched on. Comparing names as well as bytes catches a
        // temporary file that was left behind.
        const auto namesBefore = FolderNames(dir.Path());

        c.fail(*ops);
        GameState changed = MidGame(config);
        changed.survivalDays = 99;
        changed.logs.assign(80, std::string(200, 'x'));  // larger than one short write
        // Moves the clock on, so the failed save does not share its time with the good one.
        clock.AdvanceSeconds(5);
        LogCapture log;
        EXPECT_FALSE(Repo().Save(changed));

        EXPECT_EQ(ReadFile(SavePath()), before);
        EXPECT_EQ(FolderNames(dir.Path()), namesBefore) << "the temporary file is cleaned up";
        // Exactly one warning for each failed save, so a fault is neither hidden nor reported at
        // several levels.
        ASSERT_EQ(log.Count("写入本地存档失败: "), 1u);
        EXPECT_TRUE(log.Contains(c.detail)) << ::testing::PrintToString(log.Lines());
        EXPECT_EQ(log.Records().front().level, platform::LogLevel::Warning);
    }
}

// The folder is synced after the rename, so at that point the new file already has its final name.
// Save returns false because it cannot promise that the rename survives a power cut, but false
// does not mean here that the old game is still on disk: the load below finds the 23 days of the
// second save.
TEST_F(SaveFileSafetyTest, FolderSyncFailureIsReportedAfterTheNewFileIsInPlace) {
    ASSERT_TRUE(Repo().Save(CreateNewGameState(config)));
    ops->syncFolderError = EIO;
    LogCapture log;
    EXPECT_FALSE(Repo().Save(MidGame(config)));
    EXPECT_TRUE(log.Contains("写入本地存档失败: "));
    std::optional<GameState> back;
    ops->syncFolderError = 0;
    ASSERT_TRUE(Repo().TryLoad(config, back));
    EXPECT_EQ(back->survivalDays, 23);
}

TEST_F(SaveFileSafetyTest, SaveCreatesTheFolderAndNothingElse) {
    // Neither a nor b exists yet, so both levels have to be created by the save.
    SaveRepository repo((dir.Path() / "a" / "b").string(), clock, ops);
    ASSERT_TRUE(repo.Save(CreateNewGameState(config)));
    // No temporary file stays behind, and there is no backup, because that is made by a load and
    // not by a save.
    EXPECT_EQ(FolderNames(dir.Path() / "a" / "b"), (std::set<std::string>{"save.json"}));
    EXPECT_EQ(repo.GetSavePath(), (dir.Path() / "a" / "b" / "save.json").string());
}

TEST_F(SaveFileSafetyTest, MissingFileIsNoErrorAndChangesNothing) {
    LogCapture log;
    // Filled on purpose: a load that finds nothing has to clear the caller's state and not leave
    // an old game in it.
    std::optional<GameState> state = CreateNewGameState(config);
    EXPECT_FALSE(Repo().TryLoad(config, state));
    EXPECT_FALSE(state.has_value());
    // A first start has no save, so this ordinary case must not log a warning.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(FolderNames(dir.Path()).empty());
}

TEST_F(SaveFileSafetyTest, UnreadableFilesAreMovedAsideWithTheirBytes) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The cases fail at different depths: no JSON at all, JSON cut short, valid JSON of the wrong
    // shape, and values that cannot be held. The byte FF never occurs in UTF-8, 1e309 is beyond
    // the largest double (about 1.8e308), and 100000 open brackets would overflow the stack of a
    // parser that recurses without a limit.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"white space", " \n\t"},
        {"null", "null"},
        {"not an object", "[1, 2]"},
        {"torn write", R"({"version": 2, "hp": 40, "resour)"},
        {"wrong type", R"({"hp": "forty"})"},
        {"repeated key", R"({"resources": [{"key": "wood"}, {"key": "wood"}]})"},
        {"invalid UTF-8", "{\"selectedFunctionId\": \"\xFF\"}"},
        {"number too large", R"({"dayTimer": 1e309})"},
        {"deep nesting", std::string(100000, '[')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case its own ticks and so its own plain name; with the same ticks the later
        // ones would get a number added.
        clock.AdvanceSeconds(1);
        const int64_t ticks = clock.UtcNowTicks();
        dir.Write("save.json", c.text);
        LogCapture log;
        std::optional<GameState> state;
        EXPECT_FALSE(Repo().TryLoad(config, state));
        EXPECT_FALSE(state.has_value());
        // Moved, not copied: the name save.json is free again for a new game.
        EXPECT_FALSE(fs::exists(SavePath()));
        const fs::path moved = dir.Path() / Quarantined(ticks);
        EXPECT_EQ(ReadFile(moved), c.text);
        EXPECT_TRUE(log.Contains("读取本地存档失败: "));
        EXPECT_TRUE(log.Contains("Unreadable save moved to " + moved.string()));
    }
}

TEST_F(SaveFileSafetyTest, QuarantineNamesAreUniqueAndNeverOverwritten) {
    for (int i = 0; i < 3; ++i) {
        dir.Write("save.json", "broken " + std::to_string(i));
        std::optional<GameState> state;
        EXPECT_FALSE(Repo().TryLoad(config, state));
    }
    // Same clock tick all three times.
    EXPECT_EQ(ReadFile(dir.Path() / Quarantined(kNowTicks)), "broken 0");
    // The second and third file of the same tick are numbered from 2, so the earlier ones keep
    // their bytes.
    EXPECT_EQ(ReadFile(dir.Path() / Quarantined(kNowTicks, "-2")), "broken 1");
    EXPECT_EQ(ReadFile(dir.Path() / Quarantined(kNowTicks, "-3")), "broken 2");

    // The new game's saves never touch them.
    ASSERT_TRUE(Repo().Save(CreateNewGameState(config)));
    ASSERT_TRUE(Repo().Save(MidGame(config)));
    EXPECT_EQ(ReadFile(dir.Path() / Quarantined(kNowTicks)), "broken 0");
    // Three files set aside and save.json. No load succeeded, so there is no backup.
    EXPECT_EQ(FolderNames(dir.Path()).size(), 4u);
}

TEST_F(SaveFileSafetyTest, OnlyTheThreeNewestUnreadableFilesAreKept) {
    // It has the prefix but no number after it, so the clean-up must neither count it among the
    // three nor delete it.
    dir.Write("save.json.unreadable-notanumber", "other");  // not ours to remove
    std::vector<int64_t> stamps;
    for (int i = 0; i < 5; ++i) {
        clock.AdvanceSeconds(60);
        stamps.push_back(clock.UtcNowTicks());
        dir.Write("save.json", "bad " + std::to_string(i));
        std::optional<GameState> state;
        EXPECT_FALSE(Repo().TryLoad(config, state));
    }
    // Of the five stamps, 60 s apart, the two oldest are gone.
    EXPECT_EQ(FolderNames(dir.Path()),
              (std::set<std::string>{Quarantined(stamps[2]), Quarantined(stamps[3]),
                                     Quarantined(stamps[4]), "save.json.unreadable-notanumber"}));

    // A clock set back still keeps the file it just moved aside.
    clock.SetUnixSeconds(kNowUnix - 86400);
    // The clock now stands a day before the test's start, so this file gets the lowest stamp of
    // all. Sorted by number alone it would be the first to go, straight after being moved aside.
    dir.Write("save.json", "bad after clock change");
    std::optional<GameState> state;
    EXPECT_FALSE(Repo().TryLoad(config, state));
    const auto names = FolderNames(dir.Path());
    EXPECT_TRUE(names.contains(Quarantined(clock.UtcNowTicks())));
    EXPECT_TRUE(names.contains(Quarantined(stamps[4])));
    EXPECT_TRUE(names.contains(Quarantined(stamps[3])));
    // The file just moved counts as one of the three, so the oldest of the others makes room for
    // it.
    EXPECT_FALSE(names.contains(Quarantined(stamps[2])));
}

TEST_F(SaveFileSafetyTest, UnreadableFileIsCopiedWhenItCannotBeRenamed) {
    dir.Write("save.json", "{broken");
    // Renaming the save fails; the copy goes through the atomic write, whose own rename of the
    // temporary file works.
    struct RenameOnlyTemps : FaultyFileOps {
        int Rename(const std::string& from, const std::string& to) override {
            // Only the temporary file of the atomic write may be renamed. Any other rename fails
            // with EXDEV, the error for a rename across file systems, which pushes the repository
            // to its copying path.
            if (from.ends_with(".tmp")) {
                return SaveFileOps::Rename(from, to);
            }
            errno = EXDEV;
            return -1;
        }
    };
    auto renameOnlyTemps = std::make_shared<RenameOnlyTemps>();
    SaveRepository repo(dir.Str(), clock, renameOnlyTemps);
    std::optional<GameState> state;
    LogCapture log;
    EXPECT_FALSE(repo.TryLoad(config, state));
    // The copy has to carry the same name and bytes as a rename would have given.
    EXPECT_EQ(ReadFile(dir.Path() / Quarantined(kNowTicks)), "{broken");
    EXPECT_TRUE(log.Contains("Unreadable save moved to"));
}

// What the device says when it cannot give the bytes of a perfectly good save.
const std::vector<int> kDeviceErrors = {EIO, EMFILE, ENFILE, ENOMEM, EACCES, EAGAIN, EINTR, EPERM};

// These errors say something about the device at that moment and nothing about the file. A load
// that took them for damage would move a good save aside, so it has to try again first.
TEST_F(SaveFileSafetyTest, OneFailedOpenOrReadOfAGoodSaveStillLoadsIt) {
    ASSERT_TRUE(Repo().Save(MidGame(config)));
    const std::string bytes = ReadFile(SavePath());
    // The flag picks whether the open or the read fails. The conditional expressions below yield
    // the field itself, so the assignment goes to the chosen one. With eight errors this makes 16
    // passes.
    for (const bool onOpen : {true, false}) {
        for (const int error : kDeviceErrors) {
            SCOPED_TRACE(std::string(onOpen ? "open " : "read ") + std::strerror(error));
            *ops = FaultyFileOps{};
            (onOpen ? ops->openReadError : ops->readCallError) = error;
            (onOpen ? ops->openReadFailures : ops->readFailures) = 1;
            std::optional<GameState> state;
            ASSERT_TRUE(Repo().TryLoad(config, state));
            EXPECT_EQ(state->survivalDays, 23);
            EXPECT_EQ(ReadFile(SavePath()), bytes);
            // The save still has its own name and nothing was moved aside; the backup comes from
            // the load that succeeded.
            EXPECT_EQ(FolderNames(dir.Path()),
                      (std::set<std::string>{"save.json", "save.json.bak"}));
        }
    }
}

TEST_F(SaveFileSafetyTest, ASaveTheDeviceKeepsRefusingStaysAndIsNeverSavedOver) {
    const GameState saved = MidGame(config);
    for (const bool onOpen : {true, false}) {
        for (const int error : kDeviceErrors) {
            SCOPED_TRACE(std::string(onOpen ? "open " : "read ") + std::strerror(error));
            // The previous pass ends with a successful load, which leaves a backup. It has to go,
            // or this pass could fall back to it. FolderNames returns its own set, so removing
            // files during the loop is fine.
            for (const auto& name : FolderNames(dir.Path())) {
                fs::remove(dir.Path() / name);
            }
            *ops = FaultyFileOps{};
            // One repository for the whole pass, because the block on saving is remembered in the
            // object.
            SaveRepository repo = Repo();
            ASSERT_TRUE(repo.Save(saved));
            const std::string bytes = ReadFile(SavePath());
            (onOpen ? ops->openReadError : ops->readCallError) = error;
            (onOpen ? ops->openReadFailures : ops->readFailures) = -1;

            LogCapture log;
            std::optional<GameState> state;
            EXPECT_FALSE(repo.TryLoad(config, state));
            EXPECT_FALSE(state.has_value());
            // ReadFailed is kept apart from Unreadable: the content was never seen, so the file
            // must stay where it is.
            EXPECT_EQ(repo.LastLoadStatus(), SaveRepository::LoadStatus::ReadFailed);
            EXPECT_TRUE(repo.SavesBlockedByReadFailure());
            EXPECT_TRUE(log.Contains("读取本地存档失败: "));
            EXPECT_GE(ops->readOpens, SaveRepository::ReadAttempts) << "tried again";
            // Neither moved aside nor replaced by the new game the caller might start.
            EXPECT_FALSE(repo.Save(CreateNewGameState(config)));
            repo.SaveInBackground(CreateNewGameState(config));
            // Waits before looking at the file, since a background write still under way could
            // otherwise change it after the check.
            EXPECT_TRUE(repo.WaitForBackgroundSaves(std::chrono::seconds(10)));
            EXPECT_EQ(ReadFile(SavePath()), bytes);
            EXPECT_EQ(FolderNames(dir.Path()), (std::set<std::string>{"save.json"}));

            // Once the device answers again, the save loads and saving resumes.
            *ops = FaultyFileOps{};
            // The faults were cleared on the shared object, so the same repository sees them gone.
            // It is the successful load that lifts the block.
            ASSERT_TRUE(repo.TryLoad(config, state));
            EXPECT_EQ(state->survivalDays, 23);
            EXPECT_FALSE(repo.SavesBlockedByReadFailure());
            EXPECT_TRUE(repo.Save(*state));
        }
    }
}

TEST_F(SaveFileSafetyTest, TheSaveThatLoadedIsKeptAsTheBackup) {
    ASSERT_TRUE(Repo().Save(MidGame(config)));
    const std::string bytes = ReadFile(SavePath());
    std::optional<GameState> state;
    ASSERT_TRUE(Repo().TryLoad(config, state));
    // The backup is a byte copy of the file that was read, not a state written out anew.
    EXPECT_EQ(ReadFile(dir.Path() / "save.json.bak"), bytes);
    // Later saves leave it alone: it is the last file known to load.
    state->survivalDays = 40;
    // A save replaces only save.json. If it refreshed the backup too, a bad file could take the
    // place of the one copy known to load.
    ASSERT_TRUE(Repo().Save(*state));
    EXPECT_EQ(ReadFile(dir.Path() / "save.json.bak"), bytes);
}

TEST_F(SaveFileSafetyTest, AnUnusableSaveFallsBackToTheBackup) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"torn write", R"({"version": 2, "hp": 40, "resour)"},
        {"repeated key", R"({"resources": [{"key": "wood"}, {"key": "wood"}]})"},
        {"not an object", "[1, 2]"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty folder, so the backup found later is the one made in this
        // case.
        for (const auto& name : FolderNames(dir.Path())) {
            fs::remove(dir.Path() / name);
        }
        clock.AdvanceSeconds(1);
        ASSERT_TRUE(Repo().Save(MidGame(config)));
        std::optional<GameState> state;
        ASSERT_TRUE(Repo().TryLoad(config, state));  // becomes the backup
        const std::string good = ReadFile(SavePath());
        dir.Write("save.json", c.text);

        // Kept in a variable, since the status is asked of the same object that did the load.
        SaveRepository repo = Repo();
        LogCapture log;
        ASSERT_TRUE(repo.TryLoad(config, state));
        EXPECT_EQ(repo.LastLoadStatus(), SaveRepository::LoadStatus::FromBackup);
        EXPECT_EQ(state->survivalDays, 23);
        // The damaged file is still set aside with its bytes, even though the backup saved the
        // day.
        EXPECT_EQ(ReadFile(dir.Path() / Quarantined(clock.UtcNowTicks())), c.text);
        // Back in place, so that the game goes on as a loaded one.
        EXPECT_EQ(ReadFile(SavePath()), good);
        EXPECT_TRUE(log.Contains("Loaded the backup"));
    }
}

// The last stage of a load: the save is moved aside, the backup fails as well, and only then is
// the result Unreadable. The backup keeps its name and bytes, so its content can still be
// recovered by hand.
TEST_F(SaveFileSafetyTest, ANewGameStartsOnlyWhenNeitherTheSaveNorItsBackupLoads) {
    dir.Write("save.json", "{broken");
    dir.Write("save.json.bak", "{broken too");
    SaveRepository repo = Repo();
    std::optional<GameState> state;
    EXPECT_FALSE(repo.TryLoad(config, state));
    EXPECT_EQ(repo.LastLoadStatus(), SaveRepository::LoadStatus::Unreadable);
    EXPECT_EQ(ReadFile(dir.Path() / Quarantined(kNowTicks)), "{broken");
    EXPECT_EQ(ReadFile(dir.Path() / "save.json.bak"), "{broken too") << "left for a person";
    EXPECT_FALSE(fs::exists(SavePath()));
}

TEST_F(SaveFileSafetyTest, DeleteRemovesTheFileAndReportsFailures) {
    ASSERT_TRUE(Repo().Save(MidGame(config)));
    {
        // The call's result is not used here, so the file that is still there and the log line are
        // what show the failure.
        ops->unlinkError = EACCES;
        LogCapture log;
        Repo().DeleteSave();
        EXPECT_TRUE(fs::exists(SavePath()));
        EXPECT_TRUE(log.Contains("删除本地存档失败: "));
    }
    ops->unlinkError = 0;
    std::optional<GameState> state;
    ASSERT_TRUE(Repo().TryLoad(config, state));  // leaves a backup
    // A new capture, so the failure logged above does not count against the empty log expected at
    // the end.
    LogCapture log;
    Repo().DeleteSave();
    EXPECT_FALSE(fs::exists(SavePath()));
    // The backup has to go with the save, because a load falls back to it and would bring the
    // deleted game back.
    EXPECT_FALSE(fs::exists(dir.Path() / "save.json.bak")) << "a replay would come back";
    Repo().DeleteSave();  // nothing to delete: no warning
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveFileSafetyTest, LeftoverTemporaryFileDoesNotDisturbLoadOrSave) {
    ASSERT_TRUE(Repo().Save(MidGame(config)));
    // What a crash in the middle of a save leaves behind. Its hp of 1 differs from the real save's
    // 73, so the check below shows which file was read.
    dir.Write("save.json.tmp", "{\"hp\": 1, torn");
    std::optional<GameState> state;
    ASSERT_TRUE(Repo().TryLoad(config, state));
    EXPECT_EQ(state->hp, 73);
    ASSERT_TRUE(Repo().Save(*state));
    // The second save used the same temporary name and renamed it into place, so the leftover is
    // gone without a clean-up of its own.
    EXPECT_EQ(FolderNames(dir.Path()), (std::set<std::string>{"save.json", "save.json.bak"}));
}

}  // namespace
}  // namespace kelpmoor::testing

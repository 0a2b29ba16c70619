// The save folder as an attacker or a second copy of the game leaves it: planted links, files
// that are not files, a second writer, huge lists and saves from a newer version.
#include "SaveFixture.h"
#include "kelpmoor/runtime/save/SaveJson.h"
#include "platform/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <set>

namespace kelpmoor::testing {
namespace {

namespace fs = std::filesystem;
using platform::LogCapture;
using platform::ManualClock;
using runtime::services::SaveFileOps;

// Entries are listed by name alone, so a dangling link shows up like a file. The set lets a test
// compare the whole folder with a literal list, whatever order the directory gives.
std::set<std::string> FolderNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Runs `call` on another thread and fails when it does not return within `seconds`; `unblock`
// then frees the call so the test can end.
void ExpectReturnsPromptly(const std::function<void()>& call, const std::function<void()>& unblock,
                           double seconds = 5.0) {
    // The async policy forces a thread of its own. Under a deferred policy the call would only run
    // inside `get()`, and the timed wait could not catch a hang.
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready) {
        ADD_FAILURE() << "the call blocked";
        // Must come before `get()`, which waits for the call without a limit.
        unblock();
    }
    done.get();
}

// Opens and closes the writing end of a FIFO, which ends a reader waiting for a writer.
void ReleaseFifoReader(const fs::path& fifo) {
    // Non-blocking, so that with no reader on the other end the open fails at once with ENXIO
    // instead of waiting for one; the descriptor is then negative and there is nothing to close.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
    }
}

// Shares one save folder, one folder beside it and one settable clock among the steps of a test.
// Each `Repo()` call builds a new repository over the same folder, so a load works from the files
// and not from an earlier object.
class SaveHostileFilesTest : public ::testing::Test {
  protected:
    SaveRepository Repo(std::shared_ptr<SaveFileOps> ops = nullptr) {
        return SaveRepository(dir.Str(), clock, std::move(ops));
    }
    fs::path SavePath() const { return dir.Path() / "save.json"; }

    TempDir dir;
    // Holds link targets, so a write that goes through a link shows up outside the save folder.
    TempDir outside;
    ConfigRepository config{SmallContent()};
    ManualClock clock{kNowUnix};
};

// A second game writing while the first is half way through its file.
class InterleavingOps : public SaveFileOps {
  public:
    std::function<void()> duringFirstWrite;

    ssize_t Write(int fd, const void* data, size_t size) override {
        // A short write is legal for `write`, and the cap makes any text over 4096 bytes take
        // several calls. That leaves the outer file incomplete when the hook runs.
        const size_t n = std::min(size, size_t{4096});
        const ssize_t written = SaveFileOps::Write(fd, data, n);
        // The exchange empties the member before the hook is called, so later writes of the same
        // save do not start it again.
        if (auto hook = std::exchange(duringFirstWrite, nullptr)) {
            hook();
        }
        return written;
    }
};

TEST_F(SaveHostileFilesTest, ASecondWriterMidWayNeverTearsTheSave) {
    auto ops = std::make_shared<InterleavingOps>();
    GameState first = MidGame(config);
    // 80 lines of 300 characters are 24,000 bytes of log alone, so at 4096 bytes a call the save
    // needs at least six writes.
    first.logs.assign(80, std::string(300, 'a'));  // many short writes
    first.guideStep = 1;
    GameState second = MidGame(config);
    second.guideStep = 2;
    bool secondSaved = false;
    // The second save runs from start to end, rename included, within the first save's opening
    // write. Its marker 2 would be left in save.json if the first save did not rename after it.
    ops->duringFirstWrite = [&] { secondSaved = Repo().Save(second); };

    EXPECT_TRUE(Repo(ops).Save(first));
    EXPECT_TRUE(secondSaved);
    SaveData data;
    const std::string text = ReadFile(SavePath());
    ASSERT_NO_THROW(ASSERT_TRUE(runtime::services::ReadSaveJson(text, data))) << "torn save";
    EXPECT_EQ(data.guideStep, 1) << "the later rename wins";
    EXPECT_EQ(FolderNames(dir.Path()), (std::set<std::string>{"save.json"}));
}

TEST_F(SaveHostileFilesTest, APlantedTemporaryLinkIsNeverFollowed) {
    const fs::path victim = outside.Write("victim.txt", "precious");
    // The old fixed name and a few guesses at unique ones.
    fs::create_symlink(victim, dir.Path() / "save.json.tmp");
    for (int pid : {static_cast<int>(::getpid()), 1}) {
        fs::create_symlink(victim, dir.Path() / ("save.json." + std::to_string(pid) + ".tmp"));
    }
    ASSERT_TRUE(Repo().Save(MidGame(config)));
    ASSERT_TRUE(Repo().Save(MidGame(config)));
    EXPECT_TRUE(ReadFile(victim) == "precious") << "the link was followed";
    // Looks at the entry itself: plain `status` would follow a link and report the regular file
    // behind it.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(SavePath())));
    std::optional<GameState> back;
    ASSERT_TRUE(Repo().TryLoad(config, back));
    EXPECT_EQ(back->survivalDays, 23);
}

// What the folder may hold in place of save.json, and what load and the next save must do.
TEST_F(SaveHostileFilesTest, StrangeFilesInPlaceOfTheSave) {
    // A complete save, so that the two link cases which lead to it must load, and a later
    // comparison can tell whether the target was written.
    const std::string goodSave = runtime::services::WriteSaveJson(
        SaveRepository::FromGameState(MidGame(config), clock), true);
    struct Case {
        const char* name;
        std::function<void(const fs::path& save)> plant;
        bool loads;  // else it is moved aside
        const char* note;
    };
    // The kind of file has to be settled before any reading: opening a FIFO to read waits for a
    // writer, and /dev/zero has no end. A link is judged by its target, so links to a regular file
    // load whether it lies inside the folder or out of it, while a dangling one reports the
    // missing target.
    const std::vector<Case> cases = {
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, false, "regular"},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false,
         "regular"},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false,
         "regular"},
        {"dangling link", [](const fs::path& p) { fs::create_symlink(p.string() + ".gone", p); },
         false, "No such file"},
        {"link out of the folder",
         [&](const fs::path& p) { fs::create_symlink(outside.Write("out.json", goodSave), p); },
         true, ""},
        {"link within the folder",
         [&](const fs::path& p) { fs::create_symlink(dir.Write("other.json", goodSave), p); }, true,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        for (const auto& name : FolderNames(dir.Path())) {
            // Removes a link and not what it points to. The names were gathered beforehand, so the
            // loop does not delete under a running directory iterator.
            fs::remove_all(dir.Path() / name, ec);
        }
        // The name for a moved file contains the clock's ticks, so each case gets one of its own.
        clock.AdvanceSeconds(1);
        c.plant(SavePath());
        std::set<std::string> othersBefore = FolderNames(dir.Path());
        othersBefore.erase("save.json");

        LogCapture log;
        std::optional<GameState> state;
        bool loaded = false;
        ExpectReturnsPromptly([&] { loaded = Repo().TryLoad(config, state); },
                              [&] { ReleaseFifoReader(SavePath()); });
        EXPECT_EQ(loaded, c.loads);
        EXPECT_EQ(state.has_value(), c.loads);
        if (c.loads) {
            EXPECT_EQ(state->survivalDays, 23);
        } else {
            EXPECT_TRUE(log.Contains("读取本地存档失败: "))
                << ::testing::PrintToString(log.Lines());
            EXPECT_TRUE(log.Contains(c.note)) << ::testing::PrintToString(log.Lines());
            const std::string moved = "save.json.unreadable-" + std::to_string(clock.UtcNowTicks());
            // The moved entry can itself be a dangling link, which `exists` on the plain path
            // would report as absent.
            EXPECT_TRUE(fs::exists(fs::symlink_status(dir.Path() / moved))) << "kept aside";
            EXPECT_FALSE(fs::exists(fs::symlink_status(SavePath())));
        }

        // The next save is a regular file in the folder; a link's target is left alone.
        ASSERT_TRUE(Repo().Save(CreateNewGameState(config)));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(SavePath())));
        if (c.loads) {
            // out.json exists only in the case that links out of the folder, so its presence tells
            // which target to compare.
            const fs::path target = fs::exists(outside.Path() / "out.json")
                                        ? outside.Path() / "out.json"
                                        : dir.Path() / "other.json";
            EXPECT_TRUE(ReadFile(target) == goodSave) << "the link target changed";
            // The cleanup at the top of the loop covers `dir` alone. Left here, out.json would be
            // taken for the target of the next link case.
            fs::remove(outside.Path() / "out.json", ec);
        }
        std::set<std::string> othersAfter = FolderNames(dir.Path());
        othersAfter.erase("save.json");
        for (const auto& name : othersBefore) {
            EXPECT_TRUE(othersAfter.contains(name)) << name;
        }
    }
}

// A disk that refuses writes: read-only or full, told by the file calls.
TEST_F(SaveHostileFilesTest, ReadOnlyOrFullDiskKeepsThePreviousSave) {
    // Fails like the system calls do, with -1 and `errno` set, and passes the call on when the
    // matching error is 0.
    struct RefusingOps : SaveFileOps {
        int openError = 0;
        int writeError = 0;
        int OpenForWrite(const std::string& path) override {
            return openError != 0 ? (errno = openError, -1) : SaveFileOps::OpenForWrite(path);
        }
        ssize_t Write(int fd, const void* data, size_t size) override {
            return writeError != 0 ? (errno = writeError, -1) : SaveFileOps::Write(fd, data, size);
        }
    };
    struct Case {
        const char* name;
        int openError;
        int writeError;
        const char* detail;
    };
    // The first case stops at the open; the second gets a file open and fails at the write, so it
    // also leaves something to clean up.
    const std::vector<Case> cases = {
        {"read-only", EROFS, 0, "Read-only file system"},
        {"full", 0, ENOSPC, "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Repo().Save(MidGame(config)));
        const std::string before = ReadFile(SavePath());
        auto ops = std::make_shared<RefusingOps>();
        ops->openError = c.openError;
        ops->writeError = c.writeError;
        GameState changed = CreateNewGameState(config);
        LogCapture log;
        EXPECT_FALSE(Repo(ops).Save(changed));
        EXPECT_TRUE(log.Contains(c.detail)) << ::testing::PrintToString(log.Lines());
        EXPECT_TRUE(ReadFile(SavePath()) == before) << "the previous file changed";
        EXPECT_EQ(FolderNames(dir.Path()), (std::set<std::string>{"save.json"}));
    }
}

TEST_F(SaveHostileFilesTest, QuarantineKeepsTheThreeMovedLast) {
    // Every move at the same clock tick.
    for (int i = 1; i <= 6; ++i) {
        dir.Write("save.json", "broken " + std::to_string(i));
        std::optional<GameState> state;
        EXPECT_FALSE(Repo().TryLoad(config, state));
    }
    // Contents are compared and not names, so the test does not depend on how files moved at one
    // tick are told apart. Of six moves the first three are gone.
    std::set<std::string> kept;
    for (const auto& name : FolderNames(dir.Path())) {
        kept.insert(ReadFile(dir.Path() / name));
    }
    EXPECT_EQ(kept, (std::set<std::string>{"broken 4", "broken 5", "broken 6"}));
}

TEST_F(SaveHostileFilesTest, AHugeUncappedListLoadsAndIsWrittenBackReadable) {
    SaveData data = SaveRepository::FromGameState(MidGame(config), clock);
    data.exploration.active = true;
    data.exploration.dungeonId = "reef";
    for (int i = 0; i < 1000000; ++i) {
        data.exploration.usedEventIds.push_back("evt_" + std::to_string(i));
    }
    const std::string text = runtime::services::WriteSaveJson(data, false);
    // If the text were over the limit, the load would be refused for its size and the list cap
    // would go untested.
    ASSERT_LT(text.size(), runtime::services::MaxSaveTextBytes);
    dir.Write("save.json", text);

    std::optional<GameState> state;
    ASSERT_TRUE(Repo().TryLoad(config, state));
    const auto& ids = state->exploration.usedEventIds;
    ASSERT_FALSE(ids.empty());
    EXPECT_LE(ids.size(), SaveRepository::MaxSavedListEntries);
    EXPECT_EQ(ids.back(), "evt_999999") << "the newest ids are kept";
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());

    ASSERT_TRUE(Repo().Save(*state));
    EXPECT_LT(fs::file_size(SavePath()), runtime::services::MaxSaveTextBytes);
    std::optional<GameState> back;
    ASSERT_TRUE(Repo().TryLoad(config, back));
    EXPECT_EQ(back->exploration.usedEventIds, ids);
}

TEST_F(SaveHostileFilesTest, ASaveOverTheReadLimitIsRefusedAndThePreviousFileStays) {
    ASSERT_TRUE(Repo().Save(MidGame(config)));
    const std::string before = ReadFile(SavePath());
    GameState huge = MidGame(config);
    // One line, so the cap on the number of log lines does not cut it. Its text alone is as long
    // as the limit, and the JSON around it takes the file over.
    huge.logs.assign(1, std::string(runtime::services::MaxSaveTextBytes, 'x'));
    LogCapture log;
    EXPECT_FALSE(Repo().Save(huge));
    EXPECT_TRUE(log.Contains("写入本地存档失败: ")) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(ReadFile(SavePath()) == before) << "the previous file changed";
    EXPECT_EQ(FolderNames(dir.Path()), (std::set<std::string>{"save.json"}));
}

TEST_F(SaveHostileFilesTest, ASaveFromANewerVersionIsLoadedButNeverOverwritten) {
    SaveData data = SaveRepository::FromGameState(MidGame(config), clock);
    data.version = SaveRepository::SaveVersion + 1;
    std::string text = runtime::services::WriteSaveJson(data, true);
    // The field is added by hand after the writer has run, so the byte comparison below also
    // covers something `SaveData` was not given.
    text.insert(text.find('{') + 1, "\n    \"fieldOfTheFuture\": [1, 2, 3],");
    dir.Write("save.json", text);

    LogCapture log;
    std::optional<GameState> state;
    ASSERT_TRUE(Repo().TryLoad(config, state));
    EXPECT_EQ(state->survivalDays, 23);
    EXPECT_TRUE(log.Contains("newer")) << ::testing::PrintToString(log.Lines());
    ASSERT_TRUE(Repo().Save(*state));

    std::vector<std::string> keptAside;
    for (const auto& name : FolderNames(dir.Path())) {
        if (name != "save.json") {
            keptAside.push_back(name);
        }
    }
    ASSERT_EQ(keptAside.size(), 1u) << ::testing::PrintToString(keptAside);
    EXPECT_TRUE(ReadFile(dir.Path() / keptAside[0]) == text) << "not kept byte for byte";
    EXPECT_TRUE(log.Contains(keptAside[0])) << ::testing::PrintToString(log.Lines());
}

}  // namespace
}  // namespace kelpmoor::testing

namespace kelpmoor::testing {
namespace {

// Two processes saving to one folder as fast as they can, while a reader checks every state of
// save.json it can catch.
TEST(SaveTwoWritersStressTest, TwoProcessesSavingToOneFolderNeverTearTheSave) {
    TempDir dir;
    ConfigRepository config{SmallContent()};
    ManualClock clock{kNowUnix};
    const SaveRepository repo(dir.Str(), clock);
    GameState state = MidGame(config);
    state.logs.assign(80, std::string(150, 'w'));
    // Saved before the forks, so the reader finds a whole file from its first read on.
    ASSERT_TRUE(repo.Save(state));

    std::vector<pid_t> writers;
    for (int writer = 0; writer < 2; ++writer) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Ends a child whose save hangs. Death by SIGALRM is no normal exit, so the check
            // after `waitpid` reports it.
            alarm(30);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            for (int32_t n = 0; std::chrono::steady_clock::now() < end; ++n) {
                state.guideStep = writer * 1000000 + n;
                repo.Save(state);
            }
            // Leaves at once, without exit handlers or unwinding, so the child neither goes on
            // with the test nor runs the destructor of `dir`.
            _exit(0);
        }
        writers.push_back(child);
    }
    int reads = 0;
    int bad = 0;
    std::string firstBad;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        const std::string text = ReadFile(dir.Path() / "save.json");
        ++reads;
        SaveData data;
        bool whole = false;
        try {
            whole = runtime::services::ReadSaveJson(text, data);
        } catch (const std::exception&) {
        }
        if (!whole) {
            ++bad;
            if (firstBad.empty()) {
                firstBad = text.substr(0, 200);
            }
        }
    }
    // Both writers must be over before the folder is listed, or a temporary file in use would
    // count as a leftover.
    for (const pid_t child : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(bad, 0) << "of " << reads << " reads; first: " << firstBad;
    EXPECT_GT(reads, 0);
    std::optional<GameState> back;
    ASSERT_TRUE(repo.TryLoad(config, back));
    std::set<std::string> leftovers = FolderNames(dir.Path());
    leftovers.erase("save.json");
    leftovers.erase("save.json.bak");  // the copy of the save that loaded just now
    EXPECT_TRUE(leftovers.empty()) << ::testing::PrintToString(leftovers);
}

}  // namespace
}  // namespace kelpmoor::testing

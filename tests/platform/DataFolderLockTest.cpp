/*
 * Checks that a data folder has one holder at a time, within a process and between processes, and
 * that a refused Acquire returns false with a text naming the cause. The locks work on real
 * temporary folders, and the second process is a fork of the test that answers through its exit
 * code.
 */
#include "platform/DataFolderLock.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace kelpmoor::testing {
namespace {

using platform::DataFolderLock;

TEST(DataFolderLock, OneHolderAtATimeAcrossLocksAndProcesses) {
    TempDir dir;
    const auto folder = dir.Path() / "data";
    std::string error;
    DataFolderLock first;
    ASSERT_TRUE(first.Acquire(folder, error)) << error;

    DataFolderLock second;
    EXPECT_FALSE(second.Acquire(folder, error));
    EXPECT_NE(error.find("in use by another Kelpmoor"), std::string::npos) << error;

    // Another process is refused as well, and may take the lock once it is released.
    auto tryInChild = [&] {
        const pid_t child = fork();
        if (child == 0) {
            DataFolderLock lock;
            std::string childError;
            // _exit ends the child without unwinding the stack copied from the parent or running
            // exit handlers, so the test's cleanup is not done twice. Code 0 means acquired, 3
            // refused.
            _exit(lock.Acquire(folder, childError) ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child killed by a signal gives -1, which matches neither expected code, so a crash
        // cannot pass as a refusal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(tryInChild(), 3);
    first.Release();
    EXPECT_EQ(tryInChild(), 0);
    // The child ended without Release or a destructor call, so its lock must end with its process
    // for this to succeed.
    EXPECT_TRUE(second.Acquire(folder, error)) << error;
}

TEST(DataFolderLock, APlantedLinkInPlaceOfTheLockFileIsNotFollowed) {
    TempDir dir;
    TempDir outside;
    const auto victim = outside.Write("victim.txt", "precious");
    std::filesystem::create_symlink(victim, dir.Path() / DataFolderLock::LockFileName);
    DataFolderLock lock;
    std::string error;
    EXPECT_FALSE(lock.Acquire(dir.Path(), error));
    EXPECT_NE(error.find("is a link; remove it"), std::string::npos) << error;
    // The target exists and has contents, so truncating it through the link would show here.
    EXPECT_EQ(ReadFile(victim), "precious");
}

// Each refusal says what is wrong; only a folder in use is something to close.
TEST(DataFolderLock, EachRefusalSaysWhatIsWrong) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<std::filesystem::path()> plant;
        const char* says;
    };
    // Each plant runs just before its own Acquire, and the cases share dir, so they use different
    // names.
    const std::vector<Case> cases = {
        {"a file in place of the folder", [&] { return dir.Write("plain.txt", "x"); },
         "is not a folder"},
        {"a folder under a file", [&] { return dir.Write("plain2.txt", "x") / "sub"; },
         "is not a folder"},
        {"a folder in place of the lock file",
         [&] {
             std::filesystem::create_directories(dir.Path() / "f" / DataFolderLock::LockFileName);
             return dir.Path() / "f";
         },
         "is a folder; remove it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolderLock lock;
        std::string error;
        EXPECT_FALSE(lock.Acquire(c.plant(), error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find("close it first"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace kelpmoor::testing

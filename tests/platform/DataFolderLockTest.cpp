/*
 * Checks that a data folder has one holder at a time, both between two lock objects in one process
 * and between processes, and that a symbolic link in place of the lock file makes Acquire fail.
 * Folders are temporary, and a forked child plays the other process.
 */
#include "platform/DataFolderLock.h"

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
        // The child reports through its exit status: 0 for acquired, 3 for refused. It leaves with
        // _exit so that it never runs the parent's remaining tests or exit handlers. A child that
        // dies abnormally gives -1, which matches neither expectation.
        const pid_t child = fork();
        if (child == 0) {
            DataFolderLock lock;
            std::string childError;
            _exit(lock.Acquire(folder, childError) ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(tryInChild(), 3);
    first.Release();
    EXPECT_EQ(tryInChild(), 0);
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
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(victim), "precious");
}

}  // namespace
}  // namespace kelpmoor::testing

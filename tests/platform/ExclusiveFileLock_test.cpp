/*
 * Tests ExclusiveFileLock in a fresh temporary folder. Only one holder is allowed at a time,
 * whether the other is another object or a forked process, and the holder may acquire again. The
 * lock file has mode 0600, release or destruction frees it, and a missing folder fails with
 * ENOENT.
 */
#include "platform/ExclusiveFileLock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {

using Result = ExclusiveFileLock::Result;

TEST(ExclusiveFileLock, OneHolderAtATimeUntilReleasedOrGone) {
    std::string folder = std::filesystem::temp_directory_path() / "saltaro-lock-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/lock";
    int error = 0;
    {
        ExclusiveFileLock first;
        ASSERT_EQ(first.TryAcquire(path, error), Result::kAcquired);
        EXPECT_EQ(first.TryAcquire(path, error), Result::kAcquired) << "already its own";
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);

        ExclusiveFileLock second;
        EXPECT_EQ(second.TryAcquire(path, error), Result::kHeldElsewhere);
        EXPECT_FALSE(second.IsHeld());

        // Another process meets the same refusal.
        const pid_t child = fork();
        // The child leaves through _exit so its copy of the test runner runs no exit handlers; the
        // exit status carries the result.
        if (child == 0) {
            ExclusiveFileLock other;
            int e = 0;
            _exit(other.TryAcquire(path, e) == Result::kHeldElsewhere ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        first.Release();
        EXPECT_EQ(second.TryAcquire(path, error), Result::kAcquired);
    }
    // first and second were destroyed at the block's end, so a new object acquires.
    ExclusiveFileLock afterDestruction;
    EXPECT_EQ(afterDestruction.TryAcquire(path, error), Result::kAcquired);
    EXPECT_EQ(ExclusiveFileLock().TryAcquire(folder + "/missing/lock", error), Result::kFailed);
    EXPECT_EQ(error, ENOENT);
    std::filesystem::remove_all(folder);
}

}  // namespace

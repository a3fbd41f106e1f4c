#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/ChildExec.h"

// A program run against a file system that is really full: a child takes a mount namespace of its
// own, mounts a 64 KiB tmpfs on mountPoint (an empty folder), fills it to the last byte and then
// runs the program with its stderr in stderrPath (a path outside the mount). Needs the right to
// mount, which root in a container usually has; without it the result is kSkipped.
struct FullFileSystem {
    static constexpr int kSkipped = 77;

    // The program's exit code; -1 when it did not exit normally.
    static int Run(const std::string& mountPoint, const std::vector<std::string>& argv,
                   const std::string& stderrPath) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
                ::_exit(kSkipped);
            }
            FillUp(mountPoint + "/filler");
            const int log = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (log < 0 || ::dup2(log, STDERR_FILENO) < 0) {
                ::_exit(126);
            }
            ExecInChild(argv);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
            return -1;
        }
        return WEXITSTATUS(status);
    }

    static void FillUp(const std::string& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        char block[4096] = {};
        while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {
        }
        // The last pages may take a shorter write.
        while (fd >= 0 && ::write(fd, block, 1) > 0) {
        }
        ::close(fd);
    }
};

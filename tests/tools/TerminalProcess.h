#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/ChildExec.h"

// Runs argv (argv[0] a path) with its stdout and stderr on a pseudo-terminal, as a user at a
// terminal runs it, and returns every byte the terminal received.
inline std::string RunOnTerminal(const std::vector<std::string>& argv) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        return "(no pseudo-terminal)";
    }
    const std::string slave = ::ptsname(master);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const int terminal = ::open(slave.c_str(), O_RDWR);
        if (terminal < 0 || ::dup2(terminal, STDOUT_FILENO) < 0 ||
            ::dup2(terminal, STDERR_FILENO) < 0) {
            ::_exit(126);
        }
        ExecInChild(argv);
    }
    std::string received;
    char buffer[4096];
    // Ends with EIO once the program has exited and closed the terminal.
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
        received.append(buffer, static_cast<std::size_t>(n));
    }
    ::waitpid(child, nullptr, 0);
    ::close(master);
    return received;
}

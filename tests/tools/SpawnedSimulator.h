/*
 * Starts the mervaldo-sim program for a test and stops it afterwards. PrivatePortsFolder creates a
 * temporary folder and points XDG_RUNTIME_DIR at it for this whole process. It must exist before
 * any SpawnedSimulator is built, because the child takes its environment at spawn time.
 * SpawnedSimulator reads the child's stdout through a pipe and waits up to ten seconds for its
 * first line, taking the number after "COM" as the port. On destruction it sends SIGTERM and reaps
 * the child.
 */
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

// A private ports folder for the simulators of one test, so parallel tests never see each
// other's virtual ports.
class PrivatePortsFolder {
public:
    PrivatePortsFolder() {
        char pattern[] = "/tmp/saltaro-threads-test-XXXXXX";
        if (mkdtemp(pattern)) {
            path_ = pattern;
            setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
        }
    }
    ~PrivatePortsFolder() {
        // Unset even when mkdtemp failed; any earlier value of the variable is not restored.
        unsetenv("XDG_RUNTIME_DIR");
        if (!path_.empty()) {
            std::filesystem::remove_all(path_);
        }
    }

private:
    std::string path_;
};

// One mervaldo-sim process; Port() is 0 when it never became ready. The simulator is ended with
// SIGTERM so that it removes its registration.
class SpawnedSimulator {
public:
    explicit SpawnedSimulator(std::vector<std::string> options) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        options.insert(options.begin(), MERVALDO_SIM_PATH);
        std::vector<char*> argv;
        for (std::string& option : options) {
            argv.push_back(option.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, MERVALDO_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its copy of the write end, so reads see end of file once the child
        // exits or when it was never started; a failed spawn then leaves the port at 0.
        close(out[1]);
        stdout_ = out[0];
        ReadReadyLine();
    }
    ~SpawnedSimulator() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) {
            close(stdout_);
        }
    }
    // Copying is barred, so no two objects signal the same child or close the same descriptor.
    SpawnedSimulator(const SpawnedSimulator&) = delete;
    SpawnedSimulator& operator=(const SpawnedSimulator&) = delete;

    int Port() const { return port_; }

private:
    void ReadReadyLine() {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Polls in 100 ms steps until a newline arrives or the deadline passes; end of file or a
        // read error stops at once.
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p{stdout_, POLLIN, 0};
            char buffer[128];
            if (poll(&p, 1, 100) != 1) {
                continue;
            }
            const ssize_t n = read(stdout_, buffer, sizeof buffer);
            if (n <= 0) {
                return;
            }
            line.append(buffer, static_cast<std::size_t>(n));
        }
        if (line.starts_with("COM")) {
            // atoi stops at the first non-digit, so "COM7\n" gives 7; any other first line leaves
            // the port at 0.
            port_ = std::atoi(line.c_str() + 3);
        }
    }

    pid_t pid_ = -1;
    int stdout_ = -1;
    int port_ = 0;
};

#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

struct CliResult {
    int exitCode = -1;
    std::string errorOutput;
};

// One saltaro-cli process started with the arguments in the current environment; its stderr is
// collected as it comes, so a test can act in the middle of a run.
class CliProcess {
public:
    explicit CliProcess(const std::vector<std::string>& arguments) {
        int err[2];
        if (::pipe(err) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        std::vector<std::string> args{SALTARO_CLI_PATH};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, SALTARO_CLI_PATH, &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(err[1]);
        m_err = err[0];
    }
    ~CliProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_err >= 0) {
            ::close(m_err);
        }
    }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // Reads stderr until it holds text; false when the time ran out or stderr ended first.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (m_output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline || !ReadSome(100)) {
                return m_output.find(text) != std::string::npos;
            }
        }
        return true;
    }
    void Signal(int signalNumber) { ::kill(m_pid, signalNumber); }
    // Ends the process the hard way, as a crash would.
    void Kill() {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    // Reads stderr to its end and waits for the exit; exitCode -1 when it did not exit normally.
    CliResult Finish() {
        while (ReadSome(-1)) {
        }
        CliResult result;
        int status = 0;
        if (m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status)) {
            result.exitCode = WEXITSTATUS(status);
        }
        m_pid = -1;
        result.errorOutput = m_output;
        return result;
    }

private:
    // False at the end of stderr. A poll that times out counts as not ended.
    bool ReadSome(int timeoutMs) {
        pollfd p{m_err, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) == 0) {
            return true;
        }
        char buffer[4096];
        const ssize_t n = ::read(m_err, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        m_output.append(buffer, static_cast<size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_err = -1;
    std::string m_output;
};

// Runs saltaro-cli with the arguments in the current environment and collects its stderr.
inline CliResult RunCli(const std::vector<std::string>& arguments) {
    return CliProcess(arguments).Finish();
}

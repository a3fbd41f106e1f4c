#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

// One saltaro-cli process in the current environment, its stderr collected into a pipe. Wait()
// reads it to the end; Kill() ends the process the hard way, as a crash would.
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
            Kill();
        }
        if (m_err >= 0) {
            ::close(m_err);
        }
    }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    // The exit code, or -1 when it did not exit normally.
    int Wait() {
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_err, buffer, sizeof buffer)) > 0;) {
            errorOutput.append(buffer, static_cast<size_t>(n));
        }
        int status = 0;
        const bool ended = m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Kill() {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    std::string errorOutput;

private:
    pid_t m_pid = -1;
    int m_err = -1;
};

struct CliResult {
    int exitCode = -1;
    std::string errorOutput;
};

inline CliResult RunCliToEnd(const std::vector<std::string>& arguments) {
    CliProcess process(arguments);
    CliResult result;
    result.exitCode = process.Wait();
    result.errorOutput = process.errorOutput;
    return result;
}

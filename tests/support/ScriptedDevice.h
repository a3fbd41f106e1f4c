/*
 * A background thread reads the pseudo-terminal's master side and splits what arrives at CR LF. It
 * records each line with its arrival time and writes back the bytes ScriptedAnswers gives for it.
 * Send writes the test's own bytes to the same master. One mutex guards both the command list and
 * every write, so a test's Send never lands in the middle of an answer. The constructor registers
 * the slave path as a virtual port and starts the thread only if the terminal opened. The
 * destructor stops and joins the thread before it unregisters the port.
 */
#pragma once

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/PseudoTerminal.h"
#include "platform/VirtualPortRegistry.h"
#include "tests/support/ScriptedAnswers.h"

// A timing device played by the test on a real pseudo-terminal registered as a virtual port. It
// records every command line it receives, with its arrival time, answers as ScriptedAnswers says,
// and sends whatever bytes the test gives it.
class ScriptedDevice {
public:
    using Clock = std::chrono::steady_clock;
    struct Command {
        std::string text;
        Clock::time_point at;
    };

    // When Open fails it returns before registering, so m_port stays 0 and no thread runs to
    // answer.
    explicit ScriptedDevice(std::string friendlyName = "Veltrax USB UART") {
        if (m_pty.Open() != 0) {
            return;
        }
        VirtualPortRegistry registry;
        registry.Register(m_pty.SlavePath(), friendlyName, 0, m_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~ScriptedDevice() {
        // The thread must be joined here, because destroying a still-joinable std::thread member
        // calls std::terminate.
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        // m_port is still 0 when the terminal never opened, and then there is nothing to
        // unregister.
        if (m_port != 0) {
            VirtualPortRegistry().Unregister(m_port);
        }
    }
    ScriptedDevice(const ScriptedDevice&) = delete;
    ScriptedDevice& operator=(const ScriptedDevice&) = delete;

    int Port() const { return m_port; }
    void SetIdentification(const std::string& answer) { m_answers.SetIdentification(answer); }
    void SetAnswering(bool on) { m_answers.SetAnswering(on); }
    // A device left measuring: it answers QMID with edge reports until PREP stops it.
    void SetMeasuring(bool on) { m_answers.SetMeasuring(on); }
    bool IsMeasuring() const { return m_answers.IsMeasuring(); }
    void Send(const std::string& bytes) {
        std::lock_guard<std::mutex> lock(m_mutex);
        WriteAll(bytes);
    }
    // The device is unplugged: the port's user sees a hang-up.
    void HangUp() {
        // The serving thread is stopped before the hang-up, so nothing is recorded or answered
        // afterwards. The destructor's later join is skipped because the thread is no longer
        // joinable.
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        m_pty.HangUp();
    }
    std::vector<Command> Commands() {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Hands back a copy, so callers can walk it without holding the mutex while Serve keeps
        // appending.
        return m_commands;
    }
    std::vector<std::string> CommandTexts() {
        std::vector<std::string> texts;
        for (const Command& command : Commands()) {
            texts.push_back(command.text);
        }
        return texts;
    }
    void ClearCommands() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_commands.clear();
    }
    // Waits until a command with this text has arrived.
    bool WaitForCommand(const std::string& text, std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        // Checks every 2 ms against all commands since the last ClearCommands, so one that arrived
        // before the call also counts.
        while (Clock::now() < deadline) {
            for (const Command& command : Commands()) {
                if (command.text == text) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

private:
    void Serve() {
        std::string pending;
        while (!m_stop) {
            pollfd fd{m_pty.MasterFd(), POLLIN, 0};
            // The 5 ms poll timeout bounds how long m_stop goes unseen. Timeouts, errors and empty
            // reads simply loop again.
            if (::poll(&fd, 1, 5) <= 0 || (fd.revents & POLLIN) == 0) {
                continue;
            }
            char buffer[256];
            const ssize_t n = ::read(m_pty.MasterFd(), buffer, sizeof buffer);
            if (n <= 0) {
                continue;
            }
            pending.append(buffer, static_cast<size_t>(n));
            // A single read may carry several commands, and each is answered in order. A partial
            // line waits in pending for its CR LF. For example, "PREP\r\nQM" answers "PREP" and
            // keeps "QM".
            for (size_t end = pending.find("\r\n"); end != std::string::npos;
                 end = pending.find("\r\n")) {
                Answer(pending.substr(0, end));
                pending.erase(0, end + 2);
            }
        }
    }
    void Answer(const std::string& line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The command is recorded and its answer written under one lock, so the record's order
        // matches what went out on the line.
        m_commands.push_back({line, Clock::now()});
        WriteAll(m_answers.AnswerTo(line));
    }
    void WriteAll(const std::string& bytes) {
        size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n =
                ::write(m_pty.MasterFd(), bytes.data() + written, bytes.size() - written);
            // If a write returns an error or zero, the rest of the bytes are dropped without a
            // retry.
            if (n <= 0) {
                return;
            }
            written += static_cast<size_t>(n);
        }
    }

    PseudoTerminal m_pty;
    int m_port = 0;
    std::mutex m_mutex;
    std::vector<Command> m_commands;
    ScriptedAnswers m_answers;
    // Atomic because the test thread sets it while Serve reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

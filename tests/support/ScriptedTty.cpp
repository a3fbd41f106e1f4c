/*
 * Each write to the port goes first to FakeTty. The output the fake collected is then taken and
 * cut at the protocol line end into the wire record. Each finished line's answer is fed back as
 * input before Write returns. m_wireMutex guards the wire record and the unfinished tail of
 * output, which NotePause shares, so pauses and commands stay in the order they happened.
 */
#include "tests/support/ScriptedTty.h"

#include <thread>

#include "device/MervaldoProtocol.h"

std::vector<std::string> ScriptedTty::CommandTexts() const {
    std::vector<std::string> commands;
    for (const std::string& entry : Wire()) {
        // Pause notes share the wire record and are told apart only by their prefix.
        if (!entry.starts_with(kPausePrefix)) {
            commands.push_back(entry);
        }
    }
    return commands;
}

void ScriptedTty::ClearCommands() {
    std::lock_guard lock(m_wireMutex);
    m_wire.clear();
}

bool ScriptedTty::WaitForCommand(const std::string& text, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The do-while checks at least once, even with a zero timeout.
    do {
        for (const std::string& command : CommandTexts()) {
            if (command == text) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void ScriptedTty::NotePause(std::uint32_t ms) {
    std::lock_guard lock(m_wireMutex);
    m_wire.push_back(kPausePrefix + std::to_string(ms));
}

std::vector<std::string> ScriptedTty::Wire() const {
    std::lock_guard lock(m_wireMutex);
    return m_wire;
}

int ScriptedTty::Write(int fd, const std::uint8_t* buffer, std::size_t length,
                       std::size_t& written) {
    const int error = FakeTty::Write(fd, buffer, length, written);
    const std::string bytes = TakeOutput();
    std::vector<std::string> lines;
    {
        std::lock_guard lock(m_wireMutex);
        // A line split across writes waits in m_pending until its line end arrives.
        m_pending += bytes;
        const std::string end = MervaldoProtocol::kLineEnd;
        for (std::size_t at = m_pending.find(end); at != std::string::npos;
             at = m_pending.find(end)) {
            lines.push_back(m_pending.substr(0, at));
            m_wire.push_back(lines.back());
            m_pending.erase(0, at + end.size());
        }
    }
    // Answers are fed after the lock is released, so m_wireMutex is not held while FeedInput runs.
    for (const std::string& line : lines) {
        FeedInput(m_answers.AnswerTo(line));
    }
    return error;
}

#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/FakeTty.h"
#include "tests/support/ScriptedAnswers.h"

// A timing device played on the fake tty: every command line written to the port is recorded and
// answered at once, as ScriptedAnswers says, so what the device got is known the moment the
// write returns. The pauses the test notes (NotePause) go into the same record as the commands.
class ScriptedTty : public FakeTty {
public:
    // Any port number will do; the fake opens whatever path it names.
    static constexpr int kPort = 1;

    int Port() const { return kPort; }
    void SetIdentification(const std::string& answer) { m_answers.SetIdentification(answer); }
    void SetAnswering(bool on) { m_answers.SetAnswering(on); }
    // A device left measuring: it answers QMID with edge reports until PREP stops it.
    void SetMeasuring(bool on) { m_answers.SetMeasuring(on); }
    bool IsMeasuring() const { return m_answers.IsMeasuring(); }
    // The device sends these bytes.
    void Send(const std::string& bytes) { FeedInput(bytes); }

    // The command lines received, oldest first.
    std::vector<std::string> CommandTexts() const;
    void ClearCommands();
    // Whether a command with this text has arrived within timeout (a write that the port left
    // to its drain thread arrives a little later).
    bool WaitForCommand(const std::string& text, std::chrono::milliseconds timeout) const;

    // Commands and noted pauses in the order they happened: "EDGE,  1,  1", "pause 50", ...
    void NotePause(std::uint32_t ms);
    std::vector<std::string> Wire() const;

    int Write(int fd, const std::uint8_t* buffer, std::size_t length,
              std::size_t& written) override;

private:
    static constexpr char kPausePrefix[] = "pause ";

    ScriptedAnswers m_answers;
    mutable std::mutex m_wireMutex;
    std::string m_pending;
    std::vector<std::string> m_wire;
};

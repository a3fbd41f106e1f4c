#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "EdgeSchedule.h"
#include "JumpSeries.h"
#include "SimOptions.h"
#include "platform/PseudoTerminal.h"
#include "platform/VirtualPortRegistry.h"

// The simulated timing device: answers commands on the pty master and plays edges after STAR.
class DeviceSimulator {
public:
    using Clock = std::chrono::steady_clock;

    // script: the series to play; without one the athlete model plays.
    DeviceSimulator(const SimOptions& options, std::optional<JumpSeries> script);
    ~DeviceSimulator();

    // Registers, prints the ready line and serves until a signal or a hang-up fault. Returns
    // the process exit code.
    int Run();

private:
    bool Start(std::string& error);
    void Unregister();
    bool ServeOnce(int signalFd);
    void ReadCommands();
    void HandleCommand(const std::string& command);
    void AnswerIdentification();
    void Send(const std::string& bytes);
    // text and the line end.
    void SendLine(const std::string& text);
    void StartSeries();
    void EmitDueEdges();
    void EmitEdge(const TimedEdge& edge);
    void InjectFaults();
    Clock::time_point DueTime(const TimedEdge& edge) const;
    int PollTimeoutMs() const;
    uint32_t CounterNow() const;

    SimOptions options_;
    std::optional<JumpSeries> script_;
    PseudoTerminal pty_;
    VirtualPortRegistry registry_;
    int port_ = 0;
    std::ofstream log_;
    std::string input_;

    Clock::time_point startedAt_ = Clock::now();
    std::optional<EdgeSchedule> schedule_;
    std::optional<TimedEdge> nextEdge_;
    Clock::time_point starAt_{};
    Clock::time_point lastEdgeAt_{};
    uint32_t counterAtStar_ = 0;
    uint32_t fastCounter_ = 0;
    int edgesSent_ = 0;
    bool hungUp_ = false;

    std::optional<Clock::time_point> delayedAt_;
    std::string delayedBytes_;
};

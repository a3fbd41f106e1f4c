#pragma once

#include <csignal>

// Ctrl+C, SIGTERM and SIGHUP (the terminal closed) as the stop command of a headless
// measurement, so that a started device is always told PREP: while an object lives the signals
// only raise a flag that the message loop looks at; afterwards they act as before.
class RecordInterrupt {
public:
    RecordInterrupt();
    ~RecordInterrupt();
    RecordInterrupt(const RecordInterrupt&) = delete;
    RecordInterrupt& operator=(const RecordInterrupt&) = delete;

    static bool Raised();

private:
    struct sigaction m_previousInt {};
    struct sigaction m_previousTerm {};
    struct sigaction m_previousHangUp {};
};

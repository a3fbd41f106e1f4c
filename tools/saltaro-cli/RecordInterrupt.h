#pragma once

#include <csignal>

// Ctrl+C (and SIGTERM) as the stop command of a headless measurement: while an object lives the
// signals only raise a flag that the message loop looks at; afterwards they act as before.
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
};

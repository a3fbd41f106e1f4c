#pragma once

#include <chrono>

class ManualResetEvent;

// The time the metronome's tick thread reads and waits on. The program uses the steady clock;
// a test steps a clock of its own, so that it checks the beat without waiting real periods.
class IMetronomeClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~IMetronomeClock() = default;
    virtual TimePoint Now() = 0;
    // Waits until the deadline or until wake is set; true when wake was set.
    virtual bool WaitUntil(ManualResetEvent& wake, TimePoint deadline) = 0;
};

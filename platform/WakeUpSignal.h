#pragma once

// A descriptor another thread can make readable, so that a thread sleeping in poll on a tty
// wakes at once (an eventfd). Signals add up until Clear; a signal given before the sleeper
// starts waiting is not lost.
class WakeUpSignal {
public:
    WakeUpSignal();
    ~WakeUpSignal();
    WakeUpSignal(const WakeUpSignal&) = delete;
    WakeUpSignal& operator=(const WakeUpSignal&) = delete;

    // -1 when the system gave no descriptor; sleepers then have to wake on their own.
    int Fd() const { return m_fd; }
    bool IsValid() const { return m_fd >= 0; }
    void Signal();
    // Takes back every signal given so far.
    void Clear();

private:
    int m_fd = -1;
};

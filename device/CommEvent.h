#pragma once

#include <condition_variable>
#include <mutex>

// Manual-reset event: stays signalled until reset; any number of waiters are released.
class CommEvent {
public:
    void Set();
    void Reset();
    bool IsSet() const;
    // True when the event is (or becomes) signalled within timeoutMs.
    bool Wait(int timeoutMs) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_signalled = false;
};

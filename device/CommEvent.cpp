/*
 * A manual-reset event built on a mutex and a condition variable: Set wakes every waiter and stays
 * signalled until Reset, and Wait reports whether the event was set within the time-out.
 */
#include "device/CommEvent.h"

#include <chrono>

void CommEvent::Set() {
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    // notify_all is called after the lock is released, so woken waiters do not block on the mutex
    // at once.
    m_changed.notify_all();
}

void CommEvent::Reset() {
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

bool CommEvent::IsSet() const {
    std::lock_guard lock(m_mutex);
    return m_signalled;
}

bool CommEvent::Wait(int timeoutMs) const {
    std::unique_lock lock(m_mutex);
    // The predicate covers spurious wake-ups and an event set before the call; the result is false
    // only if the time-out passes unsignalled.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return m_signalled; });
}

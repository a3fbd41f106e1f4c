/*
 * Records one operation's outcome in atomics that a worker thread sets and another reads;
 * completion then sets the optional event.
 */
#include "device/CommOverlapped.h"

#include "platform/ManualResetEvent.h"

void CommOverlapped::MarkPending() {
    m_bytes.store(0, std::memory_order_release);
    m_error.store(0, std::memory_order_release);
    m_pending.store(true, std::memory_order_release);
}

void CommOverlapped::Complete(std::uint32_t bytesTransferred, int error) {
    m_bytes.store(bytesTransferred, std::memory_order_release);
    m_error.store(error, std::memory_order_release);
    // Stored last, so whoever sees not pending also sees bytes and error.
    m_pending.store(false, std::memory_order_release);
    if (hEvent != nullptr) {
        hEvent->Set();
    }
}

void CommOverlapped::Clear() {
    m_pending.store(false, std::memory_order_release);
    m_bytes.store(0, std::memory_order_release);
    m_error.store(0, std::memory_order_release);
}

#pragma once

#include <atomic>
#include <cstdint>

class ManualResetEvent;

// One started operation (read, write or line-event watch): whether it is still running, what it
// delivered, and the event that is set when it completes.
class CommOverlapped {
public:
    ManualResetEvent* hEvent = nullptr;

    void MarkPending();
    // Records the outcome and sets the event.
    void Complete(std::uint32_t bytesTransferred, int error);
    bool IsPending() const { return m_pending.load(std::memory_order_acquire); }
    std::uint32_t BytesTransferred() const { return m_bytes.load(std::memory_order_acquire); }
    int Error() const { return m_error.load(std::memory_order_acquire); }
    // Forgets any previous outcome (not pending, nothing transferred).
    void Clear();

private:
    std::atomic<bool> m_pending{false};
    std::atomic<std::uint32_t> m_bytes{0};
    std::atomic<int> m_error{0};
};

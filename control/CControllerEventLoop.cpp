/*
 * Runs the measurement controller without a GUI event loop: other threads post messages and
 * notices, and RunUntil hands queued messages and due timers to the controller until a condition
 * holds or the timeout passes. The message queue, the woken flag and the notice handler sit under
 * one mutex and are signalled through one condition variable. Timers and interval overrides are
 * not locked. Each pass dispatches at most one item, a message before any timer, then checks the
 * condition again.
 */
#include "control/CControllerEventLoop.h"

#include <cstdio>

#include "control/CMeasurementController.h"

namespace {

// Upper bound of one wait, so that flags set outside the loop (a signal) are seen promptly.
constexpr std::chrono::milliseconds kLongestWait{20};

}  // namespace

// With no handler set, notices go to standard error as "title: text".
CControllerEventLoop::CControllerEventLoop()
    : m_noticeHandler([](const std::string& title, const std::string& text) {
          std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
      }) {}

void CControllerEventLoop::PostMessage(std::uint32_t message) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(message);
    }
    m_changed.notify_all();
}

// The handler is copied under the lock and called outside it, so a handler may itself call
// SetNoticeHandler or PostMessage without blocking on the mutex.
void CControllerEventLoop::ShowNotice(const std::string& title, const std::string& text) {
    NoticeHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handler = m_noticeHandler;
    }
    if (handler) {
        handler(title, text);
    }
}

void CControllerEventLoop::SetNoticeHandler(NoticeHandler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_noticeHandler = std::move(handler);
}

void CControllerEventLoop::Wake() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
    }
    m_changed.notify_all();
}

// An override for this id replaces the requested interval; starting an id again replaces its
// schedule, first firing one interval from now.
void CControllerEventLoop::StartTimer(std::uint32_t id, std::uint32_t intervalMs) {
    const auto override = m_intervalOverrides.find(id);
    const std::chrono::milliseconds interval{
        override != m_intervalOverrides.end() ? override->second : intervalMs};
    m_timers[id] = Timer{interval, Clock::now() + interval};
}

void CControllerEventLoop::KillTimer(std::uint32_t id) {
    m_timers.erase(id);
}

void CControllerEventLoop::SetIntervalOverride(std::uint32_t id, std::uint32_t intervalMs) {
    m_intervalOverrides[id] = intervalMs;
}

bool CControllerEventLoop::RunUntil(const std::function<bool()>& done,
                                    std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!done()) {
        if (DispatchMessage() || DispatchDueTimer()) {
            continue;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        WaitForWork(deadline);
    }
    return true;
}

bool CControllerEventLoop::DispatchMessage() {
    std::uint32_t message = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_messages.empty()) {
            return false;
        }
        message = m_messages.front();
        m_messages.pop_front();
    }
    // With no controller the message is still taken off the queue and counts as work done.
    if (m_controller == nullptr) {
        return true;
    }
    m_controller->OnThreadMessage(message);
    return true;
}

bool CControllerEventLoop::DispatchDueTimer() {
    const Clock::time_point now = Clock::now();
    // Of several overdue timers the one due earliest fires; on a tie the first in map order wins.
    auto earliest = m_timers.end();
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second.due <= now &&
            (earliest == m_timers.end() || it->second.due < earliest->second.due)) {
            earliest = it;
        }
    }
    if (earliest == m_timers.end()) {
        return false;
    }
    const std::uint32_t id = earliest->first;
    // A window timer fires again one interval after it was last handled.
    earliest->second.due = now + earliest->second.interval;
    if (m_controller != nullptr) {
        m_controller->OnTimer(id);
    }
    return true;
}

void CControllerEventLoop::WaitForWork(Clock::time_point deadline) {
    // Sleeps until the deadline, the next timer or 20 ms, whichever comes first; a message or Wake
    // ends it sooner. With the deadline 1 s away and a timer due in 5 ms, the wait is at most 5
    // ms.
    Clock::time_point until = std::min(deadline, Clock::now() + kLongestWait);
    for (const auto& [id, timer] : m_timers) {
        until = std::min(until, timer.due);
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_until(lock, until, [this] { return !m_messages.empty() || m_woken; });
    m_woken = false;
}

#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "device/IThreadMessageSink.h"

class CMeasurementController;

// A message loop for the controller without a window toolkit: the worker threads post their
// messages here, the controller's timers run here, and the loop hands both to the controller on
// the thread that runs it, messages first and timers only when no message waits, as a window's
// message queue does. Used by the command line and by tests.
class CControllerEventLoop : public IThreadMessageSink {
public:
    using NoticeHandler = std::function<void(const std::string& title, const std::string& text)>;

    CControllerEventLoop();

    void Attach(CMeasurementController* controller) { m_controller = controller; }

    // Worker-thread side.
    void PostMessage(std::uint32_t message) override;
    // A headless notice has nobody to dismiss it: it is handed to the handler and returns.
    void ShowNotice(const std::string& title, const std::string& text) override;
    void SetNoticeHandler(NoticeHandler handler);
    // Wakes a waiting loop, e.g. after a signal; safe from any thread (not from a signal handler).
    void Wake();

    // Loop-thread side.
    void StartTimer(std::uint32_t id, std::uint32_t intervalMs);
    void KillTimer(std::uint32_t id);
    bool IsTimerRunning(std::uint32_t id) const { return m_timers.count(id) != 0; }
    // Runs timer id with this interval instead of the one asked for (tests shorten the countdown).
    void SetIntervalOverride(std::uint32_t id, std::uint32_t intervalMs);
    // Dispatches messages and due timers until done() holds (checked before every dispatch) or
    // the time is up; true when done() held.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

private:
    using Clock = std::chrono::steady_clock;
    struct Timer {
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };

    bool DispatchMessage();
    bool DispatchDueTimer();
    void WaitForWork(Clock::time_point deadline);

    CMeasurementController* m_controller = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::uint32_t> m_messages;
    bool m_woken = false;
    NoticeHandler m_noticeHandler;
    std::map<std::uint32_t, Timer> m_timers;
    std::map<std::uint32_t, std::uint32_t> m_intervalOverrides;
};

#pragma once

#include <chrono>
#include <functional>

class QObject;
class QTimer;

// Spaces the view's frames: a frame that is due goes out with the change that finds it due, and
// a change within the interval waits for a timer a little after the frame is due. The clock is
// injected so that the pacing can be tested without waiting real time.
class FramePacer {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr int kFrameIntervalMs = 12;
    // How much later than due the timer sends a frame that no change sent.
    static constexpr int kFrameGraceMs = 3;

    // sendFrame is called when a frame is to go out; the timer lives as a child of owner.
    FramePacer(QObject* owner, std::function<void()> sendFrame,
               Clock clock = &std::chrono::steady_clock::now, int intervalMs = kFrameIntervalMs);

    // A change waits for a frame: sent now when one is due, else by the timer.
    void Request();
    // A frame went out now, whoever sent it.
    void FrameSent();
    bool IsTimerWaiting() const;
    // Milliseconds the waiting timer was set for; -1 when none waits.
    int TimerIntervalMs() const;
    // A frame sent by the old clock is no time point of the new one: the next request is due.
    void SetClock(Clock clock) {
        m_clock = std::move(clock);
        m_anyFrame = false;
    }

private:
    Clock m_clock;
    std::function<void()> m_sendFrame;
    QTimer* m_timer = nullptr;
    int m_intervalMs = kFrameIntervalMs;
    bool m_anyFrame = false;
    std::chrono::steady_clock::time_point m_lastFrame{};
};

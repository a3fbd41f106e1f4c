#include "ui/FramePacer.h"

#include <QObject>
#include <QTimer>

FramePacer::FramePacer(QObject* owner, std::function<void()> sendFrame, Clock clock,
                       int intervalMs)
    : m_clock(std::move(clock)),
      m_sendFrame(std::move(sendFrame)),
      m_timer(new QTimer(owner)),
      m_intervalMs(intervalMs) {
    m_timer->setSingleShot(true);
    QObject::connect(m_timer, &QTimer::timeout, owner, [this] { m_sendFrame(); });
}

// A frame that is due goes out with the change that finds it due. In a stream of replies that is
// nearly always so, and the timer, a little later than the frame is due, only serves the last
// changes of a burst: one wake-up of the window's thread less per frame.
void FramePacer::Request() {
    const auto since = m_anyFrame ? std::chrono::duration_cast<std::chrono::milliseconds>(
                                        m_clock() - m_lastFrame)
                                        .count()
                                  : m_intervalMs;
    if (since >= m_intervalMs) {
        m_timer->stop();
        m_sendFrame();
    } else if (!m_timer->isActive()) {
        m_timer->start(static_cast<int>(m_intervalMs + kFrameGraceMs - since));
    }
}

void FramePacer::FrameSent() {
    m_anyFrame = true;
    m_lastFrame = m_clock();
}

bool FramePacer::IsTimerWaiting() const {
    return m_timer->isActive();
}

int FramePacer::TimerIntervalMs() const {
    return m_timer->isActive() ? m_timer->interval() : -1;
}

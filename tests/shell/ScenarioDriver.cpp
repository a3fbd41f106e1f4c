/*
 * Runs the added steps strictly in order once Start begins a 20 ms poll: each tick tests only the
 * next step's condition, advances and queues its action, and polling ends once all are done or one
 * times out.
 */
#include "ScenarioDriver.h"

namespace {

constexpr int kPollMs = 20;

}  // namespace

ScenarioDriver::ScenarioDriver(int stepTimeoutMs) : m_stepTimeoutMs(stepTimeoutMs) {
    connect(&m_poll, &QTimer::timeout, this, &ScenarioDriver::Poll);
}

void ScenarioDriver::Add(std::string name, std::function<bool()> ready, std::function<void()> act) {
    m_steps.push_back({std::move(name), std::move(ready), std::move(act)});
}

void ScenarioDriver::Start() {
    m_stepClock.start();
    m_poll.start(kPollMs);
}

void ScenarioDriver::Poll() {
    if (Finished()) {
        m_poll.stop();
        return;
    }
    const Step& step = m_steps[m_next];
    if (step.ready()) {
        ++m_next;
        // Each step's timeout counts from the moment the previous step became ready.
        m_stepClock.restart();
        if (step.act) {
            QTimer::singleShot(0, this, step.act);
        }
        return;
    }
    if (m_stepClock.elapsed() > m_stepTimeoutMs) {
        m_poll.stop();
        if (m_onTimeout) {
            m_onTimeout(step.name);
        }
    }
}

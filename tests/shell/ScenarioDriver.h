#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

// Runs a scripted user session against the real window: each step waits until its condition
// holds, then acts. Actions run from their own zero-delay timer, so one that opens a modal dialog
// does not stop the polling that answers that dialog.
class ScenarioDriver : public QObject {
    Q_OBJECT

public:
    struct Step {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit ScenarioDriver(int stepTimeoutMs);

    void Add(std::string name, std::function<bool()> ready, std::function<void()> act = {});
    void Start();
    bool Finished() const { return m_next >= m_steps.size(); }
    // Called with the name of the step that did not become ready in time.
    void OnTimeout(std::function<void(const std::string&)> handler) {
        m_onTimeout = std::move(handler);
    }

private:
    void Poll();

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    int m_stepTimeoutMs;
    QTimer m_poll;
    QElapsedTimer m_stepClock;
    std::function<void(const std::string&)> m_onTimeout;
};

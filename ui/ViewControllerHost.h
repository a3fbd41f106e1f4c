#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "control/IControllerHost.h"

class QTimer;
class QWidget;

// The window services the controller uses: its timers, pauses, the message boxes and the
// conditions dialog, each box owned by the view's window. Boxes and the dialog can be replaced
// for tests and scripted runs.
class ViewControllerHost : public IControllerHost {
public:
    using ConditionsDialogRunner =
        std::function<bool(CSaltaroQmDoc& document, IDeviceLink& device, QWidget* parent)>;
    using MessagePresenter = std::function<void(const std::string& text)>;
    using QuestionPresenter = std::function<bool(const std::string& text)>;
    using TimerHandler = std::function<void(uint32_t id)>;
    using NoticeServer = std::function<void()>;

    explicit ViewControllerHost(QWidget& window);

    // Where the timers' ticks go (the controller's OnTimer).
    void SetTimerHandler(TimerHandler handler) { m_onTimer = std::move(handler); }
    // What serves the worker threads' notices while the controller waits for them.
    void SetNoticeServer(NoticeServer server) { m_serveNotices = std::move(server); }
    // nullptr restores the conditions dialog.
    void SetConditionsDialogRunner(ConditionsDialogRunner runner) {
        m_runDialog = std::move(runner);
    }
    // nullptr restores the message boxes.
    void SetMessagePresenter(MessagePresenter presenter) { m_showMessage = std::move(presenter); }
    void SetQuestionPresenter(QuestionPresenter presenter) { m_askQuestion = std::move(presenter); }
    const MessagePresenter& MessagePresenterInUse() const { return m_showMessage; }
    // Stops every timer; none ticks again until started anew.
    void StopTimers();

    void StartTimer(uint32_t id, uint32_t intervalMs) override;
    void KillTimer(uint32_t id) override;
    void Pause(uint32_t ms) override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    bool RunConditionsDialog(CSaltaroQmDoc& document, IDeviceLink& device) override;
    void ServePendingNotices() override;

private:
    QWidget& m_window;
    std::map<uint32_t, QTimer*> m_timers;
    TimerHandler m_onTimer;
    NoticeServer m_serveNotices;
    ConditionsDialogRunner m_runDialog;
    MessagePresenter m_showMessage;
    QuestionPresenter m_askQuestion;
};

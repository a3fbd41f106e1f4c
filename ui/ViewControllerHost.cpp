/*
 * Provides the controller's window services on Qt. Timers are QTimer objects kept by id and
 * parented to the window, and every tick goes to the handler set with SetTimerHandler. Each box,
 * the dialog and notice serving first try an injected function and otherwise show a Qt message box
 * or CCommDlg on the window.
 */
#include "ui/ViewControllerHost.h"

#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "app/model/ProgramCaption.h"
#include "ui/CCommDlg.h"

ViewControllerHost::ViewControllerHost(QWidget& window)
    : m_window(window), m_runDialog(&CCommDlg::Run) {}

void ViewControllerHost::StartTimer(uint32_t id, uint32_t intervalMs) {
    // The map's operator[] makes an empty slot on the first start of an id; the timer is created
    // and connected once, so starting the id again reuses it.
    QTimer*& timer = m_timers[id];
    if (timer == nullptr) {
        timer = new QTimer(&m_window);
        QObject::connect(timer, &QTimer::timeout, &m_window, [this, id] {
            if (m_onTimer) {
                m_onTimer(id);
            }
        });
    }
    // QTimer takes an int interval, so values above INT_MAX are clamped rather than turned
    // negative.
    timer->start(static_cast<int>(std::min<uint32_t>(intervalMs, INT_MAX)));
}

void ViewControllerHost::KillTimer(uint32_t id) {
    const auto found = m_timers.find(id);
    if (found != m_timers.end()) {
        // The timer stays in the map, so a later StartTimer with this id restarts it.
        found->second->stop();
    }
}

void ViewControllerHost::StopTimers() {
    for (auto& [id, timer] : m_timers) {
        timer->stop();
    }
}

void ViewControllerHost::Pause(uint32_t ms) {
    // Sleeps the calling thread; it handles no events until the pause ends.
    QThread::msleep(ms);
}

void ViewControllerHost::ShowMessage(const std::string& text) {
    if (m_showMessage) {
        m_showMessage(text);
        return;
    }
    // The original framework's icon for an OK box that names none.
    QMessageBox box(QMessageBox::Warning, kProgramCaption, QString::fromStdString(text),
                    QMessageBox::Ok, &m_window);
    box.exec();
}

bool ViewControllerHost::AskYesNo(const std::string& text) {
    if (m_askQuestion) {
        return m_askQuestion(text);
    }
    QMessageBox box(QMessageBox::Question, kProgramCaption, QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, &m_window);
    // Yes is the default button, so Enter answers yes.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

bool ViewControllerHost::RunConditionsDialog(CSaltaroQmDoc& document, IDeviceLink& device) {
    // A runner cleared with nullptr falls back to CCommDlg::Run.
    return m_runDialog ? m_runDialog(document, device, &m_window)
                       : CCommDlg::Run(document, device, &m_window);
}

void ViewControllerHost::ServePendingNotices() {
    if (m_serveNotices) {
        m_serveNotices();
    }
}

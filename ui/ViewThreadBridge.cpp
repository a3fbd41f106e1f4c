/*
 * Carries worker-thread traffic to the window's thread through Qt queued invocations. Messages and
 * reply-pane text are posted as lambdas that check m_closed when they run, so anything still
 * queued after Close is dropped. A worker's notice goes into a mutex-guarded queue and is shown on
 * the window thread by ServePendingNotices. The worker polls the notice's promise until the box is
 * dismissed or m_closing is set. Close sets both flags and then drains the queue, which fulfils
 * the waiting promises without showing boxes.
 */
#include "ui/ViewThreadBridge.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <chrono>

#include "app/model/ProgramCaption.h"
#include "device/CMervaldoLib.h"
#include "ui/ViewControllerHost.h"

namespace {

constexpr auto kNoticePoll = std::chrono::milliseconds(20);

}  // namespace

ViewThreadBridge::ViewThreadBridge(QObject& window, const ViewControllerHost& host)
    : m_window(window), m_host(host) {}

void ViewThreadBridge::Close() {
    // The flags are set before draining so that ServePendingNotices skips the boxes.
    m_closed = true;
    m_closing = true;
    ServePendingNotices();
}

void ViewThreadBridge::PostMessage(uint32_t message) {
    QMetaObject::invokeMethod(
        &m_window,
        [this, message] {
            if (!m_closed && m_onMessage) {
                m_onMessage(message);
            }
        },
        Qt::QueuedConnection);
}

void ViewThreadBridge::ShowNotice(const std::string& title, const std::string& text) {
    // On the window's own thread the box is shown directly, because waiting there would block the
    // loop that serves the queue.
    if (QThread::currentThread() == m_window.thread()) {
        Notice notice{title, text, {}};
        ShowNoticeBox(notice);
        return;
    }
    if (m_closing) {
        return;
    }
    // A shared_ptr lets the queue keep the notice alive after a closing worker has stopped waiting
    // on it.
    auto notice = std::make_shared<Notice>();
    notice->title = title;
    notice->text = text;
    std::future<void> done = notice->done.get_future();
    {
        std::lock_guard lock(m_noticeMutex);
        m_notices.push_back(notice);
    }
    QMetaObject::invokeMethod(
        &m_window, [this] { ServePendingNotices(); }, Qt::QueuedConnection);
    // A closing view dismisses notices instead of waiting for a user.
    while (done.wait_for(kNoticePoll) != std::future_status::ready) {
        // Polling every 20 ms lets a Close that happens during the wait release the worker even
        // though no box answers.
        if (m_closing) {
            return;
        }
    }
}

void ViewThreadBridge::ShowReaderMessage(const std::string& text) {
    ShowNotice(kProgramCaption, text);
}

// A dropped line is no reason to stop the reader with a box: the pane shows it, as it shows a
// line that fails to parse.
void ViewThreadBridge::ReportDroppedReply(int32_t errorCode) {
    std::string text;
    // The error text is looked up on the calling thread and captured by value into the lambda.
    CMervaldoLib::GetErrorText(errorCode, text);
    QMetaObject::invokeMethod(
        &m_window,
        [this, text] {
            if (!m_closed && m_onReplyText) {
                m_onReplyText(text);
            }
        },
        Qt::QueuedConnection);
}

void ViewThreadBridge::ServePendingNotices() {
    for (;;) {
        std::shared_ptr<Notice> notice;
        {
            std::lock_guard lock(m_noticeMutex);
            if (m_notices.empty()) {
                return;
            }
            notice = m_notices.front();
            m_notices.pop_front();
        }
        if (!m_closing) {
            ShowNoticeBox(*notice);
        }
        // The promise is fulfilled even when no box was shown, so the waiting worker resumes.
        notice->done.set_value();
    }
}

void ViewThreadBridge::ShowNoticeBox(Notice& notice) {
    // A host presenter receives only the text, and the title is not passed to it.
    if (const auto& present = m_host.MessagePresenterInUse()) {
        present(notice.text);
        return;
    }
    // The worker threads' system errors: information icon and no owner window.
    QMessageBox box(QMessageBox::Information, QString::fromStdString(notice.title),
                    QString::fromStdString(notice.text), QMessageBox::Ok, nullptr);
    box.exec();
}

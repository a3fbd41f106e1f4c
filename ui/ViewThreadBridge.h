#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "device/IReaderNotice.h"
#include "device/IThreadMessageSink.h"

class QObject;
class ViewControllerHost;

// The worker threads' way into the window's thread: their messages are queued into its event
// loop, their notices are shown there while the worker waits, and a reader's dropped reply
// reaches the reply pane. After Close nothing more is delivered and waiting workers go on.
class ViewThreadBridge : public IThreadMessageSink, public IReaderNotice {
public:
    using MessageHandler = std::function<void(uint32_t message)>;
    using ReplyTextHandler = std::function<void(const std::string& text)>;

    // window: the object whose thread and event loop receive everything; host: its message
    // presenter, when a test replaced the boxes, shows the notices too.
    ViewThreadBridge(QObject& window, const ViewControllerHost& host);

    void SetMessageHandler(MessageHandler handler) { m_onMessage = std::move(handler); }
    void SetReplyTextHandler(ReplyTextHandler handler) { m_onReplyText = std::move(handler); }

    // Dismisses the notices waiting and every later one; messages queued are dropped.
    void Close();
    bool IsClosed() const { return m_closed; }
    // Shows the notices that wait for the window's thread; called on that thread.
    void ServePendingNotices();

    // IThreadMessageSink, called on worker threads
    void PostMessage(uint32_t message) override;
    void ShowNotice(const std::string& title, const std::string& text) override;

    // IReaderNotice, called on the event thread: through the same hand-over as the notices.
    void ShowReaderMessage(const std::string& text) override;
    void ReportDroppedReply(int32_t errorCode) override;

private:
    struct Notice {
        std::string title;
        std::string text;
        std::promise<void> done;
    };

    void ShowNoticeBox(Notice& notice);

    QObject& m_window;
    const ViewControllerHost& m_host;
    MessageHandler m_onMessage;
    ReplyTextHandler m_onReplyText;
    std::mutex m_noticeMutex;
    std::deque<std::shared_ptr<Notice>> m_notices;
    // Read by waiting workers; the rest is touched on the window's thread only.
    std::atomic<bool> m_closing{false};
    bool m_closed = false;
};

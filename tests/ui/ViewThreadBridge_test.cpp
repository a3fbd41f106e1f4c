#include "ui/ViewThreadBridge.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <thread>
#include <vector>

#include "ViewTestSupport.h"
#include "device/CMervaldoLib.h"
#include "device/IThreadMessageSink.h"
#include "ui/ViewControllerHost.h"

namespace {

class ViewThreadBridgeTest : public ::testing::Test {
protected:
    ViewThreadBridgeTest() {
        host.SetMessagePresenter([this](const std::string& text) {
            boxes.push_back(text);
            boxesOnWindowThread.push_back(QThread::currentThread() == window.thread());
        });
        bridge.SetMessageHandler([this](uint32_t message) { messages.push_back(message); });
        bridge.SetReplyTextHandler([this](const std::string& text) { replyTexts.push_back(text); });
    }

    QWidget window;
    ViewControllerHost host{window};
    ViewThreadBridge bridge{window, host};
    std::vector<uint32_t> messages;
    std::vector<std::string> replyTexts;
    std::vector<std::string> boxes;
    std::vector<bool> boxesOnWindowThread;
};

TEST_F(ViewThreadBridgeTest, MessagesOfAWorkerArriveInOrderOnTheWindowThread) {
    std::thread worker([&] {
        bridge.PostMessage(WM_METRONOME_END);
        bridge.PostMessage(WM_METRONOME_ABORT);
    });
    worker.join();
    EXPECT_TRUE(messages.empty()) << "nothing runs before the event loop does";
    ASSERT_TRUE(PumpUntil([&] { return messages.size() == 2; }));
    EXPECT_EQ(messages, (std::vector<uint32_t>{WM_METRONOME_END, WM_METRONOME_ABORT}));
}

// A notice of the window's own thread is shown at once; a worker's waits for the window's
// thread, and a dropped reply goes to the pane, not into a box.
TEST_F(ViewThreadBridgeTest, NoticesAreShownOnTheWindowThreadAndDroppedRepliesInThePane) {
    bridge.ShowNotice("Error", "own thread");
    EXPECT_EQ(boxes, std::vector<std::string>{"own thread"});
    std::atomic<bool> returned{false};
    std::thread reader([&] {
        bridge.ShowReaderMessage("NG(2-2)");
        bridge.ReportDroppedReply(200001);
        returned = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return returned.load(); }));
    reader.join();
    std::string dropped;
    CMervaldoLib::GetErrorText(200001, dropped);
    ASSERT_TRUE(PumpUntil([&] { return !replyTexts.empty(); }));
    EXPECT_EQ(replyTexts, std::vector<std::string>{dropped});
    EXPECT_EQ(boxes, (std::vector<std::string>{"own thread", "NG(2-2)"}));
    EXPECT_EQ(boxesOnWindowThread, (std::vector<bool>{true, true}));
}

// After the close a waiting worker goes on without a box, later notices return at once, and
// what was queued before is dropped.
TEST_F(ViewThreadBridgeTest, AClosedBridgeDeliversNothingAndHoldsNoWorker) {
    bridge.PostMessage(WM_METRONOME_END);
    bridge.ReportDroppedReply(200001);
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        bridge.ShowNotice("Error", "never shown");
        returned = true;
    });
    while (!returned) {
        bridge.Close();  // the notice may be queued before or after: either way it is let go
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_TRUE(bridge.IsClosed());
    std::thread late([&] { bridge.ShowNotice("Error", "late"); });
    late.join();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(replyTexts.empty());
    EXPECT_TRUE(boxes.empty());
}

}  // namespace

/*
 * Runs the real reader thread against a simulator process, with the test thread acting as the
 * user-interface thread that receives posted messages. Open starts the simulator with an edge log,
 * opens device_ on its port, starts the thread and sends STAR. Each WM_DEVICE_REPLY must then be
 * answered by Consume, which empties the reply list and signals the reply alarm. The edge replies
 * received are compared with the simulator's log, so order and completeness are checked against
 * what was actually sent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/CMervaldoLib.h"
#include "device/IReaderNotice.h"
#include "device/IThreadMessageSink.h"
#include "device/QmEventThread.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TemporaryHome.h"

using namespace std::chrono_literals;

namespace {

// The view's message queue: the test thread plays the user-interface thread.
class MessageQueueSink : public IThreadMessageSink, public IReaderNotice {
public:
    // Appends under the lock and notifies after releasing it, so a waiter in Next can take the
    // lock at once.
    void PostMessage(std::uint32_t message) override {
        {
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
        }
        changed_.notify_all();
    }
    // Folds a titled notice into the same list as plain reader messages, as "title: text".
    void ShowNotice(const std::string& title, const std::string& text) override {
        ShowReaderMessage(title + ": " + text);
    }
    void ShowReaderMessage(const std::string& text) override {
        std::lock_guard lock(mutex_);
        notices_.push_back(text);
    }
    // Dropped-reply reports are ignored by these tests.
    void ReportDroppedReply(int32_t) override {}

    // Returns the oldest posted message, waiting up to timeout. Returns nullopt when none arrives
    // in time; with 0ms it only looks.
    std::optional<std::uint32_t> Next(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, timeout, [this] { return !messages_.empty(); })) {
            return std::nullopt;
        }
        const std::uint32_t message = messages_.front();
        messages_.pop_front();
        return message;
    }
    std::vector<std::string> Notices() {
        std::lock_guard lock(mutex_);
        return notices_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::uint32_t> messages_;
    std::vector<std::string> notices_;
};

// Reads the file line by line without newlines; a file that does not open gives an empty list.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

class EventThreadOnSimulator : public ::testing::Test {
protected:
    // The notice sink is set before the port opens, and the thread block is cleared before the
    // thread starts. STAR is sent last, once the thread is running, so its reply "OK" is the first
    // one the thread delivers.
    void Open(std::vector<std::string> options) {
        logPath_ = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/edges.log";
        // The simulator writes each edge line it sends to logPath_; EdgeReplies is later compared
        // with that file.
        options.insert(options.end(), {"--fast", "--gap-ms", "10", "--log", logPath_});
        sim_ = std::make_unique<SimulatorProcess>(MERVALDO_SIM_PATH, options);
        ASSERT_NE(sim_->Port(), 0);
        device_.SetReaderNotice(&sink_);
        ASSERT_EQ(device_.SetDcbExchange(sim_->Port(), 256000, 0, 8, 0), 0);
        ClearQmEventThreadBlock();
        ASSERT_TRUE(StartQmEventThread(&sink_, &device_));
        int32_t error = 0;
        ASSERT_TRUE(device_.SetSendData("STAR", error)) << error;
    }
    // The thread is stopped before the port closes; the last test shows Close returning 0 once the
    // thread has ended.
    void TearDown() override {
        StopQmEventThread();
        ClearQmEventThreadBlock();
        device_.Close();
    }

    // What the view does with WM_DEVICE_REPLY: walk the list, empty it, let the reader go on.
    void Consume() {
        // Copies length bytes of each node and drops CR and LF wherever they appear. It then
        // clears the list and resets the pending count before signalling, so the reader resumes
        // only after the list has been emptied.
        for (const ReplyNode* node = device_.LinkedListReply_First(); node;
             node = device_.LinkedListReply_Next()) {
            std::string line(node->data.begin(), node->data.begin() + node->length);
            std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
            replies_.push_back(line);
        }
        device_.LinkedListReply_Clear();
        device_.ExchangePendingReplyCount(0);
        SignalQmReplyAlarm();
    }
    // Keeps only replies starting with PUTD, the edge lines that the log is compared with.
    std::vector<std::string> EdgeReplies() const {
        std::vector<std::string> edges;
        for (const std::string& reply : replies_) {
            if (reply.starts_with("PUTD")) {
                edges.push_back(reply);
            }
        }
        return edges;
    }

    TemporaryHome home_;  // the simulators' ports are this test's alone
    std::string logPath_;
    std::unique_ptr<SimulatorProcess> sim_;
    MessageQueueSink sink_;
    CMervaldoLib device_;
    std::vector<std::string> replies_;
};

}  // namespace

TEST_F(EventThreadOnSimulator, RepliesArriveInOrderAndTheThreadWaitsForTheConsumer) {
    Open({"--jumps", "4"});
    // With --jumps 4 the loop waits for 2 + 2 * 4 = 10 edge replies.
    constexpr std::size_t kEdges = 2 + 2 * 4;
    ASSERT_EQ(sink_.Next(2s), WM_DEVICE_REPLY);

    // Not consumed yet: the reader holds still although the simulator keeps sending.
    const int32_t pending = device_.PendingReplyCount();
    EXPECT_GT(pending, 0);
    // The pending count stays the same across 150 ms and no second message is posted, showing the
    // reader is blocked until Consume signals.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(device_.PendingReplyCount(), pending);
    EXPECT_EQ(sink_.Next(0ms), std::nullopt);
    Consume();

    // Each further message must arrive within 3 s and is consumed before waiting again.
    while (EdgeReplies().size() < kEdges) {
        const std::optional<std::uint32_t> message = sink_.Next(3s);
        ASSERT_EQ(message, WM_DEVICE_REPLY) << "after " << replies_.size() << " replies";
        Consume();
    }
    ASSERT_FALSE(replies_.empty());
    EXPECT_EQ(replies_.front(), "OK") << "STAR is answered first";
    EXPECT_EQ(EdgeReplies(), ReadLines(logPath_)) << "every edge, in the order sent";
    EXPECT_TRUE(sink_.Notices().empty());
}

TEST_F(EventThreadOnSimulator, AReaderFailurePostsTheFailureMessageAndEndsTheThread) {
    // With --hangup-after 3 the log ends up with three edges. Replies are consumed until a message
    // other than WM_DEVICE_REPLY arrives, or until nullopt after 3 s, which fails the assertion
    // below.
    Open({"--jumps", "0", "--hangup-after", "3"});
    std::optional<std::uint32_t> message;
    while ((message = sink_.Next(3s)) == WM_DEVICE_REPLY) {
        Consume();
    }
    ASSERT_EQ(message, WM_DEVICE_FAILURE);
    // Stopping a thread that has already ended on its own must still leave it reported as not
    // running.
    StopQmEventThread();
    EXPECT_FALSE(IsQmEventThreadRunning());
    EXPECT_EQ(sink_.Next(100ms), std::nullopt) << "nothing after the failure";
    // A hang-up may swallow what was still in flight; what did arrive came in order.
    const std::vector<std::string> sent = ReadLines(logPath_);
    const std::vector<std::string> received = EdgeReplies();
    ASSERT_EQ(sent.size(), 3u);
    ASSERT_LE(received.size(), sent.size());
    EXPECT_TRUE(std::equal(received.begin(), received.end(), sent.begin()));
    EXPECT_EQ(sink_.Notices(), std::vector<std::string>{"NG(1)"});
}

TEST_F(EventThreadOnSimulator, StoppingWhileItWaitsForTheConsumerEndsItWithoutPosting) {
    Open({"--jumps", "0"});
    // The first reply is left unconsumed, so the thread is waiting for the consumer when it is
    // stopped.
    ASSERT_EQ(sink_.Next(2s), WM_DEVICE_REPLY);
    std::this_thread::sleep_for(50ms);
    StopQmEventThread();
    EXPECT_FALSE(IsQmEventThreadRunning());
    EXPECT_EQ(sink_.Next(100ms), std::nullopt);
    EXPECT_EQ(device_.Close(), 0) << "the port closes once the thread has ended";
}

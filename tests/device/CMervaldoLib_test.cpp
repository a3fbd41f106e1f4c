/*
 * Tests CMervaldoLib, which frames commands with CR LF, collects the device's replies into a list
 * of complete lines, turns lines into TimingDeviceEvents and feeds the QmEventThread.
 * RecordingNotice stores the reader's messages and dropped-reply codes. MessageLog stores
 * worker-thread messages behind a mutex and a condition variable, so a test can wait for the n-th
 * one. The MervaldoLibOnPty fixture registers a pty slave as a virtual port, opens it through
 * SetDcbExchange at 256000 baud and acts as the device on the master. The other tests use a
 * FakeTty or no port. As the tests show, WaitEvent returns 260 for "call again", 1 while replies
 * are pending and 2 on failure, and a consumer clears the list and the pending count together.
 */
#include "device/CMervaldoLib.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/IReaderNotice.h"
#include "device/IThreadMessageSink.h"
#include "device/QmEventThread.h"
#include "platform/PseudoTerminal.h"
#include "platform/VirtualPortRegistry.h"
#include "tests/support/FakeTty.h"

namespace {

class RecordingNotice : public IReaderNotice {
public:
    void ShowReaderMessage(const std::string& text) override { messages.push_back(text); }
    void ReportDroppedReply(int32_t errorCode) override { dropped.push_back(errorCode); }

    std::vector<std::string> messages;
    std::vector<int32_t> dropped;
};

// Worker-thread messages, in the order they came.
class MessageLog : public IThreadMessageSink {
public:
    // Notifying after the lock is released lets the woken waiter take the mutex at once.
    void PostMessage(std::uint32_t message) override {
        {
            std::lock_guard lock(mutex_);
            messages_.push_back(message);
        }
        changed_.notify_all();
    }
    void ShowNotice(const std::string&, const std::string&) override {}

    // Waits up to timeout for the count-th message and returns it (0: none came).
    std::uint32_t WaitFor(std::size_t count, std::chrono::milliseconds timeout) {
        // `count` is 1-based. The predicate also covers messages that came before the wait began;
        // WaitFor(2, ...) returns messages_[1], or 0 on time-out.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return messages_.size() >= count; });
        return messages_.size() >= count ? messages_[count - 1] : 0;
    }
    std::size_t Count() {
        std::lock_guard lock(mutex_);
        return messages_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint32_t> messages_;
};

// The device's side is the master of a real pty, registered as a virtual port in a private
// ports folder; the library opens it by number like any port.
class MervaldoLibOnPty : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mervaldo-lib-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtimeDir_ = pattern;
        // No old value is saved here; TearDown simply unsets the variable.
        setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        ASSERT_EQ(pty_.Open(), 0);
        VirtualPortRegistry registry;
        // Port number 0 is requested; the number granted is written to port_.
        ASSERT_EQ(registry.Register(pty_.SlavePath(), "Veltrax USB UART", 0, port_), 0);
        lib_.SetReaderNotice(&notice_);
        // This call opens the port with these settings; TearDown closes it only if it is still
        // open.
        ASSERT_EQ(lib_.SetDcbExchange(port_, 256000, 0, 8, 0), 0);
    }

    void TearDown() override {
        if (lib_.IsOpen()) {
            lib_.Close();
        }
        pty_.HangUp();
        std::filesystem::remove_all(runtimeDir_);
        unsetenv("XDG_RUNTIME_DIR");
    }

    void DeviceSends(const std::string& bytes) {
        ASSERT_EQ(write(pty_.MasterFd(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }

    // Each chunk may take up to 2 s; a time-out or end of file stops early with what has arrived.
    std::string DeviceReceives(size_t expected) {
        std::string got;
        while (got.size() < expected) {
            pollfd p{pty_.MasterFd(), POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) {
                break;
            }
            char buffer[2048];
            const ssize_t n = read(pty_.MasterFd(), buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }

    // Nothing readable on the master within 50 ms counts as nothing sent.
    bool DeviceHasNothing() {
        pollfd p{pty_.MasterFd(), POLLIN, 0};
        return poll(&p, 1, 50) == 0;
    }

    // Calls the reader until it reports something other than "call again", as the event
    // thread does.
    std::uint32_t ReadUntilSettled() {
        // The event thread's loop: repeat while the result is 260, giving up after 2000 calls and
        // returning 260.
        for (int i = 0; i < 2000; ++i) {
            const std::uint32_t result = lib_.WaitEvent();
            if (result != 260) {
                return result;
            }
        }
        return 260;
    }

    std::vector<std::string> QueuedLines() {
        std::vector<std::string> lines;
        // Next takes no node, so the walk depends on a position kept inside lib_ and only one walk
        // can run at a time.
        for (const ReplyNode* node = lib_.LinkedListReply_First(); node != nullptr;
             node = lib_.LinkedListReply_Next()) {
            lines.emplace_back(node->data.begin(), node->data.end());
        }
        return lines;
    }

    void ConsumeAll() {
        // Both are needed: a list cleared while the pending count stays would keep WaitEvent
        // returning 1.
        lib_.LinkedListReply_Clear();
        lib_.ExchangePendingReplyCount(0);
    }

    std::string runtimeDir_;
    PseudoTerminal pty_;
    int port_ = 0;
    RecordingNotice notice_;
    CMervaldoLib lib_;
};

TEST_F(MervaldoLibOnPty, CommandsGoOutFramedWithCrLf) {
    EXPECT_EQ(lib_.SendEdge(3, 1), 0);
    // Each argument is right-aligned in three columns, so the command is 14 bytes.
    EXPECT_EQ(DeviceReceives(14), "EDGE,  3,  1\r\n");
    EXPECT_EQ(lib_.SendEdge(257, 258), 0);  // arguments keep their low 8 bits
    EXPECT_EQ(DeviceReceives(14), "EDGE,  1,  2\r\n");
    EXPECT_EQ(lib_.SendPrep(), 0);
    EXPECT_EQ(DeviceReceives(6), "PREP\r\n");
    int32_t error = -1;
    // SetSendData sends at once; the 10 bytes are the 8 given plus CR LF.
    EXPECT_TRUE(lib_.SetSendData("MEAS,  2", error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(lib_.SendLength(), 10);
    EXPECT_EQ(DeviceReceives(10), "MEAS,  2\r\n");
    EXPECT_EQ(lib_.SendMeasure(), 0);  // the timed-edge mode, the one the program reads
    EXPECT_EQ(DeviceReceives(10), "MEAS,  2\r\n");
    EXPECT_EQ(lib_.SendStart(), 0);
    EXPECT_EQ(DeviceReceives(6), "STAR\r\n");
}

TEST_F(MervaldoLibOnPty, CommandLengthLimits) {
    int32_t error = 0;
    // 1024 bytes is the longest payload accepted, 1026 on the wire; 1025 and the empty string are
    // refused with 200002 and nothing is sent.
    EXPECT_TRUE(lib_.SetSendData(std::string(1024, 'Q'), error));
    EXPECT_EQ(lib_.SendLength(), 1026);
    EXPECT_EQ(DeviceReceives(1026), std::string(1024, 'Q') + "\r\n");
    EXPECT_FALSE(lib_.SetSendData(std::string(1025, 'Q'), error));
    EXPECT_EQ(error, 200002);
    EXPECT_FALSE(lib_.SetSendData("", error));
    EXPECT_EQ(error, 200002);
    EXPECT_TRUE(DeviceHasNothing());
}

TEST_F(MervaldoLibOnPty, ReaderQueuesCompleteLinesAndKeepsTheHalfLine) {
    // Two complete lines are queued with their CR LF; the trailing "PU" is kept until its line
    // ends.
    DeviceSends("OK\r\nPUTD,  2,  1,100\r\nPU");
    EXPECT_EQ(ReadUntilSettled(), 1u);
    EXPECT_EQ(QueuedLines(), (std::vector<std::string>{"OK\r\n", "PUTD,  2,  1,100\r\n"}));
    EXPECT_EQ(lib_.PendingReplyCount(), 2);
    // Nothing new but lines still pending: the reader keeps announcing them.
    EXPECT_EQ(lib_.WaitEvent(), 1u);
    ConsumeAll();
    // With the list emptied and nothing new, the reader asks to be called again.
    EXPECT_EQ(lib_.WaitEvent(), 260u);
    // The next bytes finish the held half line into "PUTD,  1,  1,200\r\n".
    DeviceSends("TD,  1,  1,200\r\n");
    EXPECT_EQ(ReadUntilSettled(), 1u);
    EXPECT_EQ(QueuedLines(), (std::vector<std::string>{"PUTD,  1,  1,200\r\n"}));
    EXPECT_TRUE(notice_.messages.empty());
}

// A full list holds the reader back: configuring 12 pulses answers 14 "OK"s while the consumer
// is busy, and none of them may be lost or fail the link.
TEST_F(MervaldoLibOnPty, LinesBeyondTheLimitWaitForTheConsumer) {
    std::string lines;
    for (int i = 0; i < 12; ++i) {
        lines += "OK\r\n";
    }
    DeviceSends(lines + "PUTD,  2,  1,100\r\nPUTD,  1,  1,2");
    std::vector<std::string> all;
    for (int round = 0; round < 4; ++round) {
        ASSERT_EQ(ReadUntilSettled(), 1u) << "round " << round;
        // At most five lines are pending per round, and the list holds exactly that many.
        EXPECT_LE(lib_.PendingReplyCount(), 5);
        const std::vector<std::string> queued = QueuedLines();
        EXPECT_EQ(static_cast<int>(queued.size()), lib_.PendingReplyCount());
        all.insert(all.end(), queued.begin(), queued.end());
        ConsumeAll();
        // 13 complete lines in all: the twelve OKs and the first PUTD. The last PUTD is still
        // incomplete.
        if (all.size() == 13u) {
            break;
        }
    }
    std::vector<std::string> expected(12, "OK\r\n");
    expected.push_back("PUTD,  2,  1,100\r\n");
    EXPECT_EQ(all, expected);
    EXPECT_EQ(lib_.WaitEvent(), 260u);  // the half line goes on waiting for its end
    DeviceSends("00\r\n");
    EXPECT_EQ(ReadUntilSettled(), 1u);
    EXPECT_EQ(QueuedLines(), (std::vector<std::string>{"PUTD,  1,  1,200\r\n"}));
    EXPECT_TRUE(notice_.messages.empty());
}

TEST_F(MervaldoLibOnPty, ALimitBelowOneStillFailsTheSixthLine) {
    // With the limit set to 0, a single OK line already makes the reader fail with "NG(3-2)".
    lib_.SetPendingReplyLimit(0);
    DeviceSends("OK\r\n");
    EXPECT_EQ(ReadUntilSettled(), 2u);
    ASSERT_EQ(notice_.messages.size(), 1u);
    EXPECT_EQ(notice_.messages[0], "NG(3-2)");
}

TEST_F(MervaldoLibOnPty, OverlongLineIsReportedAndTheReaderGoesOn) {
    // The 100-character line is dropped and reported with 200001, and the reader still queues the
    // line after it.
    DeviceSends(std::string(100, 'X') + "\r\nPUTD,  2,  1,7\r\n");
    EXPECT_EQ(ReadUntilSettled(), 1u);
    EXPECT_EQ(QueuedLines(), (std::vector<std::string>{"PUTD,  2,  1,7\r\n"}));
    EXPECT_EQ(notice_.dropped, (std::vector<int32_t>{200001}));
}

// The event thread sleeps on the port while the device is silent; a line, a hang-up and a stop
// each reach it at once.
TEST_F(MervaldoLibOnPty, EventThreadSleepsUntilTheLineHasSomethingAndStopsAtOnce) {
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    MessageLog log;
    // The block is cleared before each start of the thread.
    ClearQmEventThreadBlock();
    ASSERT_TRUE(StartQmEventThread(&log, &lib_));
    // 100 ms of silence on the line must post no message.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(log.Count(), 0u);

    DeviceSends("PUTD,  2,  1,100\r\n");
    EXPECT_EQ(log.WaitFor(1, 1000ms), WM_DEVICE_REPLY);
    EXPECT_EQ(QueuedLines(), (std::vector<std::string>{"PUTD,  2,  1,100\r\n"}));
    ConsumeAll();
    // After the list is emptied the alarm is signalled; the second reply then posts the second
    // WM_DEVICE_REPLY.
    ASSERT_TRUE(SignalQmReplyAlarm());
    DeviceSends("OK\r\n");
    EXPECT_EQ(log.WaitFor(2, 1000ms), WM_DEVICE_REPLY);
    ConsumeAll();
    ASSERT_TRUE(SignalQmReplyAlarm());

    // Asleep again: the stop wakes it.
    std::this_thread::sleep_for(50ms);
    const auto stopBegin = Clock::now();
    StopQmEventThread();
    // A sleeping thread stops within 200 ms, and stopping posts no further message.
    EXPECT_LT(Clock::now() - stopBegin, 200ms);
    EXPECT_FALSE(IsQmEventThreadRunning());
    EXPECT_EQ(log.Count(), 2u);

    // Asleep, then the line hangs up: the failure comes at once.
    ClearQmEventThreadBlock();
    ASSERT_TRUE(StartQmEventThread(&log, &lib_));
    std::this_thread::sleep_for(50ms);
    pty_.HangUp();
    // The hang-up reaches the sleeping thread as a third message, WM_DEVICE_FAILURE.
    EXPECT_EQ(log.WaitFor(3, 1000ms), WM_DEVICE_FAILURE);
    StopQmEventThread();
}

TEST_F(MervaldoLibOnPty, HangUpEndsTheReader) {
    pty_.HangUp();
    // A hang-up ends the reader with 2 and the notice "NG(1)".
    EXPECT_EQ(ReadUntilSettled(), 2u);
    EXPECT_EQ(notice_.messages, (std::vector<std::string>{"NG(1)"}));
}

TEST_F(MervaldoLibOnPty, IdentificationAnswer) {
    std::string text;
    int32_t error = 0;
    // With nothing on the line there is no reply, and the error is 200001.
    EXPECT_FALSE(lib_.ReadReplyLine(text, error));  // nothing arrived
    EXPECT_EQ(error, 200001);
    DeviceSends("MervaldoQm\r\n");
    // 20 ms lets the bytes reach the slave before the read.
    usleep(20000);
    EXPECT_TRUE(lib_.ReadReplyLine(text, error));
    EXPECT_EQ(error, 0);
    // The line comes back without its CR LF.
    EXPECT_EQ(text, "MervaldoQm");
}

TEST(MervaldoLib, SetDcbExchangeRefusesBadSettingsWithoutOpening) {
    CMervaldoLib lib;
    // Port 201 with baud 12345 is refused with -1; the port is not opened and the DCB's fNull
    // stays 1.
    EXPECT_EQ(lib.SetDcbExchange(201, 12345, 0, 8, 0), -1);
    EXPECT_FALSE(lib.IsOpen());
    EXPECT_EQ(lib.Dcb().fNull, 1u);
}

// With nothing on the line the reader answers at once: waiting out the read time-out would wake
// the event thread once more after every reply. What is there, a failing port and a hang-up
// still go through the read.
TEST(MervaldoLib, ReaderAnswersAnEmptyLineWithoutWaitingOutTheReadTimeOut) {
    struct Case {
        const char* name;
        std::function<void(FakeTty&)> then;
        std::uint32_t result;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"a reply", [](FakeTty& tty) { tty.FeedInput("OK\r\n"); }, 1u, {}},
        {"a failing port", [](FakeTty& tty) { tty.FailCall(FakeTty::Call::Poll, EIO); }, 2u,
         {"NG(1)"}},
        {"a hang-up", [](FakeTty& tty) { tty.HangUp(); }, 2u, {"NG(1)"}},
    };
    for (const Case& c : cases) {
        FakeTty tty;
        RecordingNotice notice;
        CMervaldoLib lib(tty);
        lib.SetReaderNotice(&notice);
        ASSERT_EQ(lib.SetDcbExchange(1, 256000, 0, 8, 0), 0) << c.name;
        // Twenty idle calls each return 260, and none of them may spend a poll time-out.
        for (int i = 0; i < 20; ++i) {
            ASSERT_EQ(lib.WaitEvent(), 260u) << c.name;
        }
        EXPECT_EQ(tty.TimedOutPolls(), 0) << c.name;
        c.then(tty);
        EXPECT_EQ(lib.WaitEvent(), c.result) << c.name;
        EXPECT_EQ(notice.messages, c.messages) << c.name;
        lib.Close();
    }
}

TEST(MervaldoLib, ReaderOnClosedPortFails) {
    CMervaldoLib lib;
    RecordingNotice notice;
    lib.SetReaderNotice(&notice);
    EXPECT_EQ(lib.WaitEvent(), 2u);
    EXPECT_EQ(notice.messages, (std::vector<std::string>{"NG(1)"}));
    int32_t error = 0;
    EXPECT_FALSE(lib.SetSendData("PREP", error));
    // -54 is the port's not-open code, the same one CCommQm traces for a read or write on a closed
    // port.
    EXPECT_EQ(error, -54);
    EXPECT_EQ(lib.SendLength(), 0);
}

TEST(MervaldoLib, ErrorCodesAndTexts) {
    EXPECT_EQ(CMervaldoLib::SetError(1), 200001);
    EXPECT_EQ(CMervaldoLib::SetError(2), 200002);
    // Only 1 and 2 map to library codes (200001 and 200002); anything else gives -1.
    EXPECT_EQ(CMervaldoLib::SetError(0), -1);
    EXPECT_EQ(CMervaldoLib::SetError(3), -1);
    std::string text;
    ASSERT_TRUE(CMervaldoLib::GetErrorText(200001, text));
    EXPECT_EQ(text, "Error No. [200001] : Wrong reply format.");
    ASSERT_TRUE(CMervaldoLib::GetErrorText(200002, text));
    EXPECT_EQ(text, "Error No. [200002] : Lack area 4 add data to send.");
    EXPECT_FALSE(CMervaldoLib::GetErrorText(200003, text));
    // The texts cover the library's own codes, the port's negative codes such as -59, and system
    // errnos such as 5; unknown codes like -20 and 200003 give false.
    ASSERT_TRUE(CMervaldoLib::GetErrorText(-59, text));
    EXPECT_EQ(text, "Error No. [-59] : タイムアウトが発生しました。");
    EXPECT_FALSE(CMervaldoLib::GetErrorText(-20, text));
    ASSERT_TRUE(CMervaldoLib::GetErrorText(5, text));
    EXPECT_EQ(text.rfind("Error No. [5] : ", 0), 0u);
}

// What each reply line is to the measurement: the kind of event, which edge, and the number the
// reply pane shows.
TEST(MervaldoLib, ReplyLinesBecomeEvents) {
    using Type = TimingDeviceEvent::Type;
    using Input = TimingDeviceEvent::Input;
    struct Case {
        const char* line;
        Type type;
        int replyNumber;
        Input input;
    };
    // replyNumber by kind: 1 OK/NG, 2 PUTN, 3 PUTD, 4 OFLW, 5 TOUT, 6 TOUT with an argument, 7
    // STAT, 0 unknown. In PUTD the first field 1 is a landing, 2 a take-off, and anything else is
    // other.
    const Case cases[] = {
        {"OK\r\n", Type::kAnswer, 1, Input::kOther},
        {"NG\r\n", Type::kAnswer, 1, Input::kOther},
        {"PUTN,  1,  2\r\n", Type::kPulse, 2, Input::kOther},
        {"PUTD,  1,  1,1000250\r\n", Type::kEdge, 3, Input::kLanding},
        {"PUTD,  2,  1,999\r\n", Type::kEdge, 3, Input::kTakeOff},
        {"PUTD,  3,  1,77\r\n", Type::kEdge, 3, Input::kOther},
        {"OFLW\r\n", Type::kOverflow, 4, Input::kOther},
        {"TOUT\r\n", Type::kTimeout, 5, Input::kOther},
        {"TOUT,  3\r\n", Type::kOther, 6, Input::kOther},
        {"STAT,  1\r\n", Type::kOther, 7, Input::kOther},
        {"ABC\r\n", Type::kOther, 0, Input::kOther},
    };
    for (const Case& c : cases) {
        const std::string line = c.line;
        ReplyRecord record;
        ASSERT_EQ(CMervaldoLib::ParseReply(static_cast<int32_t>(line.size()),
                                           reinterpret_cast<const uint8_t*>(line.data()), record),
                  0)
            << line;
        const TimingDeviceEvent event = CMervaldoLib::EventOf(record);
        EXPECT_EQ(event.type, c.type) << line;
        EXPECT_EQ(event.replyNumber, c.replyNumber) << line;
        EXPECT_EQ(event.input, c.input) << line;
    }
    // A hand-built timed-edge record: EventOf copies time, user as inputNumber, and capture;
    // 4000000123 is above the int32 range, so the time must stay unsigned.
    const TimingDeviceEvent edge = CMervaldoLib::EventOf([] {
        ReplyRecord record;
        record.kind = kReplyTimedEdge;
        record.user = 2;
        record.capture = 4;
        record.time = 4000000123u;
        return record;
    }());
    EXPECT_EQ(edge.timeUs, 4000000123u);
    EXPECT_EQ(edge.inputNumber, 2u);
    EXPECT_EQ(edge.capture, 4u);
    // For an OK/NG record the second field decides ok: 0 is NG, 1 is OK.
    EXPECT_FALSE(CMervaldoLib::EventOf(ReplyRecord{kReplyOkNg, 0, 0, 0, 0}).ok) << "NG";
    EXPECT_TRUE(CMervaldoLib::EventOf(ReplyRecord{kReplyOkNg, 1, 0, 0, 0}).ok) << "OK";
}

// Every queued line comes out once, an unreadable one as a failure in the device's words, and
// the reader may queue again afterwards.
TEST(MervaldoLib, TakeRepliesHandsEveryLineOnceAndEmptiesTheList) {
    FakeTty tty;
    CMervaldoLib lib(tty);
    ASSERT_EQ(lib.SetDcbExchange(1, 256000, 0, 8, 0), 0);
    tty.FeedInput("OK\r\nHELLO\r\nPUTD,  2,  1,500\r\n");
    // Up to ten reader calls to queue all three lines.
    for (int i = 0; i < 10 && lib.PendingReplyCount() < 3; ++i) {
        lib.WaitEvent();
    }
    ASSERT_EQ(lib.PendingReplyCount(), 3);
    std::vector<TimingDeviceEvent> events;
    EXPECT_EQ(lib.TakeReplies([&](const TimingDeviceEvent& event) { events.push_back(event); }), 3);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, TimingDeviceEvent::Type::kAnswer);
    // "HELLO" is no known reply, so it comes out as a failure carrying kErrWrongFormat and its
    // text.
    EXPECT_EQ(events[1].type, TimingDeviceEvent::Type::kFailure);
    EXPECT_EQ(events[1].failureCode, CMervaldoLib::kErrWrongFormat);
    EXPECT_EQ(events[1].failureText, lib.ErrorText(CMervaldoLib::kErrWrongFormat));
    EXPECT_EQ(events[2].type, TimingDeviceEvent::Type::kEdge);
    EXPECT_EQ(events[2].timeUs, 500u);
    EXPECT_EQ(lib.LinkedListReply_First(), nullptr);
    EXPECT_EQ(lib.PendingReplyCount(), 0);
    // The list is empty now, so the callback is not called and the count is 0.
    EXPECT_EQ(lib.TakeReplies([&](const TimingDeviceEvent&) { FAIL() << "nothing is left"; }), 0);
    // A code without a text gets only the "Error No. [...]" prefix.
    EXPECT_EQ(lib.ErrorText(200003), "Error No. [200003]") << "a code without a text";
    lib.Close();
}

}  // namespace

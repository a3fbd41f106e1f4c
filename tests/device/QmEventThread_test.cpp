/*
 * Tests the event thread's loop, with a ScriptedReader in place of the port reader and a
 * RecordingThreadSink collecting posted messages. As these expectations show, a WaitEvent result
 * of 1 posts WM_DEVICE_REPLY and 260 makes the thread call again at once. Any other result posts
 * WM_DEVICE_FAILURE and ends the thread. After posting replies the thread calls WaitForActivity
 * once, then reads nothing until SignalQmReplyAlarm. Thread state and the reply alarm are global,
 * so the fixture clears the block around each test and tests stop the thread before their reader
 * is destroyed.
 */
#include "device/QmEventThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "RecordingThreadSink.h"
#include "device/CThreadQm_Interface.h"
#include "device/IThreadMessageSink.h"
#include "platform/ManualResetEventHandle.h"

using namespace std::chrono_literals;

namespace {

// A reader that plays a script of results; once the script is used up it keeps saying
// "nothing yet", as an idle port does.
class ScriptedReader : public CThreadQm_Interface {
public:
    explicit ScriptedReader(std::deque<std::uint32_t> script) : script_(std::move(script)) {}

    // Takes the next scripted result and the one-shot hook under the lock, but runs the hook after
    // releasing it. A hook that blocks therefore does not stop Calls or Append from other threads.
    std::uint32_t WaitEvent() override {
        std::function<void()> hook;
        std::uint32_t result = kWaitEventAgain;
        {
            std::lock_guard lock(mutex_);
            ++calls_;
            if (!script_.empty()) {
                result = script_.front();
                script_.pop_front();
            }
            hook = std::exchange(onNextCall_, {});
        }
        if (hook) {
            hook();
        }
        // Only the again result sleeps, as an idle read would; scripted results return at once.
        if (result == kWaitEventAgain) {
            std::this_thread::sleep_for(1ms);  // the port's read wait
        }
        return result;
    }

    // Only counts the call and returns at once.
    void WaitForActivity() override {
        std::lock_guard lock(mutex_);
        ++activityWaits_;
    }

    int Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    int ActivityWaits() const {
        std::lock_guard lock(mutex_);
        return activityWaits_;
    }
    void Append(std::uint32_t result) {
        std::lock_guard lock(mutex_);
        script_.push_back(result);
    }
    // The hook runs on the next WaitEvent call only, because std::exchange empties it when taken.
    void OnNextCall(std::function<void()> hook) {
        std::lock_guard lock(mutex_);
        onNextCall_ = std::move(hook);
    }

private:
    mutable std::mutex mutex_;
    std::deque<std::uint32_t> script_;
    std::function<void()> onNextCall_;
    int calls_ = 0;
    int activityWaits_ = 0;
};

// Polls every millisecond. Returns true once the thread has ended, false if it still runs at the
// timeout.
bool WaitUntilEnded(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (IsQmEventThreadRunning() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(1ms);
    }
    return !IsQmEventThreadRunning();
}

class QmEventThreadTest : public ::testing::Test {
protected:
    // A block left by an earlier test would make StartQmEventThread refuse, as StartRefusals
    // shows.
    void SetUp() override { ClearQmEventThreadBlock(); }
    void TearDown() override {
        StopQmEventThread();
        ClearQmEventThreadBlock();
    }

    RecordingThreadSink sink_;
};

}  // namespace

TEST_F(QmEventThreadTest, RepliesArePostedInOrderAndTheThreadWaitsForTheConsumer) {
    // The three 260 results are re-read without any post, then 1 posts the first reply, making 4
    // calls in all.
    ScriptedReader reader({260, 260, 260, 1});
    ASSERT_TRUE(StartQmEventThread(&sink_, &reader));
    ASSERT_TRUE(sink_.WaitForMessages(1, 2s));
    EXPECT_EQ(sink_.Messages(), std::vector<std::uint32_t>{WM_DEVICE_REPLY});

    const int callsAfterPost = reader.Calls();
    EXPECT_EQ(callsAfterPost, 4) << "260 is called again at once, without waiting";
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(reader.Calls(), callsAfterPost) << "the reader must wait for the consumer";
    EXPECT_TRUE(IsQmEventThreadRunning());

    // 0x101 has low byte 1, so it posts a reply just as 1 does.
    reader.Append(0x101);  // only the low 8 bits count
    ASSERT_TRUE(SignalQmReplyAlarm());
    ASSERT_TRUE(sink_.WaitForMessages(2, 2s));
    // 2 is a failure result, so the third message is WM_DEVICE_FAILURE.
    reader.Append(2);
    ASSERT_TRUE(SignalQmReplyAlarm());
    ASSERT_TRUE(sink_.WaitForMessages(3, 2s));
    EXPECT_EQ(sink_.Messages(),
              (std::vector<std::uint32_t>{WM_DEVICE_REPLY, WM_DEVICE_REPLY, WM_DEVICE_FAILURE}));
}

// Between edges the thread sleeps on the port alone: one wake-up per edge when the consumer has
// taken the replies by the next one. It still reads nothing before the consumer's signal.
TEST_F(QmEventThreadTest, AfterPostingTheThreadWaitsOnThePortBeforeItWaitsForTheConsumer) {
    ScriptedReader reader({1});
    ASSERT_TRUE(StartQmEventThread(&sink_, &reader));
    ASSERT_TRUE(sink_.WaitForMessages(1, 2s));
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (reader.ActivityWaits() == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(1ms);
    }
    // Exactly one WaitForActivity follows the post, and no more occur while the thread waits for
    // the consumer.
    EXPECT_EQ(reader.ActivityWaits(), 1);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(reader.Calls(), 1) << "nothing is read before the consumer has taken the replies";
    EXPECT_EQ(reader.ActivityWaits(), 1);

    reader.Append(1);
    ASSERT_TRUE(SignalQmReplyAlarm());
    ASSERT_TRUE(sink_.WaitForMessages(2, 2s));
    EXPECT_EQ(reader.Calls(), 2);
    StopQmEventThread();  // before the reader goes out of scope
}

TEST_F(QmEventThreadTest, AnyResultButRepliesAndAgainIsAFailureThatEndsTheThread) {
    // Each value, including 0x102 whose low byte is 2, ends the thread with a single failure
    // message. Every round uses its own sink and reader and clears the block first.
    for (std::uint32_t result : {2u, 0u, 0x102u, 259u, 261u}) {
        RecordingThreadSink sink;
        ScriptedReader reader({result});
        ClearQmEventThreadBlock();
        ASSERT_TRUE(StartQmEventThread(&sink, &reader)) << result;
        ASSERT_TRUE(sink.WaitForMessages(1, 2s)) << result;
        EXPECT_TRUE(WaitUntilEnded(2s)) << result;
        EXPECT_EQ(sink.Messages(), std::vector<std::uint32_t>{WM_DEVICE_FAILURE}) << result;
        EXPECT_TRUE(ReplyAlarm().IsEmpty()) << "the ending thread closes the alarm";
        StopQmEventThread();
    }
}

TEST_F(QmEventThreadTest, StoppingWhileWaitingCallsTheReaderOnceMoreAndPostsNothing) {
    ScriptedReader reader({1});
    ASSERT_TRUE(StartQmEventThread(&sink_, &reader));
    ASSERT_TRUE(sink_.WaitForMessages(1, 2s));
    reader.Append(1);
    const int callsBefore = reader.Calls();
    StopQmEventThread();
    EXPECT_FALSE(IsQmEventThreadRunning());
    // The appended 1 is read by the one extra call made while stopping, yet no second reply is
    // posted.
    EXPECT_EQ(reader.Calls(), callsBefore + 1);
    EXPECT_EQ(sink_.Messages(), std::vector<std::uint32_t>{WM_DEVICE_REPLY});
    EXPECT_TRUE(ReplyAlarm().IsEmpty());
}

TEST_F(QmEventThreadTest, StartRefusals) {
    ScriptedReader reader({});
    EXPECT_FALSE(StartQmEventThread(nullptr, &reader));
    EXPECT_FALSE(StartQmEventThread(&sink_, nullptr));

    // An alarm created by hand occupies the global alarm, so starting is refused until the block
    // is cleared.
    ASSERT_TRUE(ReplyAlarm().Create("left over"));
    EXPECT_FALSE(StartQmEventThread(&sink_, &reader)) << "the alarm variable is occupied";
    ClearQmEventThreadBlock();

    ASSERT_TRUE(StartQmEventThread(&sink_, &reader));
    // Closing the alarm does not allow a second start while the first thread still runs.
    ReplyAlarm().Close();
    EXPECT_FALSE(StartQmEventThread(&sink_, &reader)) << "a thread already runs";
    EXPECT_TRUE(IsQmEventThreadRunning());
    StopQmEventThread();  // before the reader goes out of scope
}

TEST(QmEventThreadProc, RefusesAnUnusableBlock) {
    // A default-constructed block is rejected just like a null pointer.
    QmEventThreadBlock block;
    EXPECT_EQ(EventThreadProc(nullptr), -1);
    EXPECT_EQ(EventThreadProc(&block), -1);
}

// The reader shows its notices through the user-interface thread and waits for them to be
// dismissed. An owner that stops the thread meanwhile must still get its answer to the user.
TEST_F(QmEventThreadTest, StoppingWhileTheReaderWaitsForANoticeDoesNotDeadlock) {
    std::mutex mutex;
    std::condition_variable changed;
    bool noticeAsked = false;
    bool noticeDismissed = false;
    ScriptedReader reader({});
    // The hook blocks inside WaitEvent until the notice is dismissed, like a reader that shows a
    // notice and waits for OK.
    reader.OnNextCall([&] {
        std::unique_lock lock(mutex);
        noticeAsked = true;
        changed.notify_all();
        changed.wait(lock, [&] { return noticeDismissed; });
    });
    ASSERT_TRUE(StartQmEventThread(&sink_, &reader));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 2s, [&] { return noticeAsked; }));
    }
    int served = 0;
    // StopQmEventThread keeps invoking this callback while it waits for the thread to end. The
    // notice is dismissed only on the third call, so a stop that served it just once would never
    // see the thread end.
    StopQmEventThread([&] {
        std::lock_guard lock(mutex);
        if (++served == 3) {  // the user reads it for a moment, then presses OK
            noticeDismissed = true;
            changed.notify_all();
        }
    });
    EXPECT_GE(served, 3);
    EXPECT_FALSE(IsQmEventThreadRunning());
    // Once dismissed, the reader returns the again result from its empty script, so nothing is
    // posted before the thread stops.
    EXPECT_TRUE(sink_.Messages().empty());
}

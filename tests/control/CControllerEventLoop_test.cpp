/*
 * Checks the event loop that feeds the CMeasurementController on a test host. The loop delivers
 * messages posted to it and timers that fall due to the attached controller. One test checks the
 * order of delivery: posted messages first, in the order they were posted, then due timers. The
 * other checks that an interval override shortens a timer and that Run gives up when its condition
 * never holds.
 */
#include "control/CControllerEventLoop.h"

#include <gtest/gtest.h>

#include <thread>

#include "control/CMeasurementController.h"
#include "device/TimingDeviceFactory.h"
#include "control/ControllerTexts.h"
#include "tests/control/ControllerTestHost.h"
#include "tests/support/RecordingDocumentShell.h"

namespace {

using namespace std::chrono_literals;

class ControllerEventLoopTest : public ::testing::Test {
protected:
    // Attached before any timer or message, so the controller is the one handling them.
    void SetUp() override { host.loop.Attach(&controller); }

    RecordingDocumentShell shell;
    CSaltaroQmDoc document{shell};
    ControllerTestHost host;
    CMeasurementController controller{document, host, host, MakeTimingDevice()};
};

TEST_F(ControllerEventLoopTest, PostedMessagesGoBeforeDueTimersInPostingOrder) {
    // The time limit on a closed port reports the failed PREP: that marks the timer's turn.
    host.loop.StartTimer(kTimeLimitTimer, 0);
    // Posted from another thread, so PostMessage is exercised off the loop's thread.
    std::thread worker([this] {
        host.loop.PostMessage(WM_METRONOME_END);
        host.loop.PostMessage(WM_METRONOME_ABORT);
    });
    worker.join();
    ASSERT_TRUE(host.Run([this] { return !host.messages.empty(); }, 1s));
    const auto events = host.Events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], std::string("Reply ") + ControllerTexts::kMetronomeEnded);
    EXPECT_EQ(events[1], std::string("Reply ") + ControllerTexts::kMetronomeAborted);
    EXPECT_EQ(events[2].rfind("Message Error No. [-54]", 0), 0u) << events[2];
    EXPECT_FALSE(host.loop.IsTimerRunning(kTimeLimitTimer));
}

TEST_F(ControllerEventLoopTest, IntervalOverrideShortensATimer) {
    // The override replaces the 1000 ms with 5 ms, so the timer fires well inside the 500 ms
    // checked below.
    host.loop.SetIntervalOverride(kCountdownTimer, 5);
    host.loop.StartTimer(kCountdownTimer, 1000);
    const auto started = std::chrono::steady_clock::now();
    // Countdown ticks without a start: each tick ends the (absent) countdown and kills the timer.
    ASSERT_TRUE(host.Run([this] { return !host.loop.IsTimerRunning(kCountdownTimer); }, 1s));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms);
    EXPECT_FALSE(host.Run([] { return false; }, 30ms)) << "times out when nothing is done";
}

}  // namespace

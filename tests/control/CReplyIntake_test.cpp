/*
 * Tests how the controller turns batches of device reply lines into recorded edge times, plotted
 * jumps, statistics, status texts and stops. Each test starts after ConnectWithoutThread, so the
 * configuration's answers are already taken in and the fake device stays silent. Deliver sends the
 * given lines, waits until that many replies are queued and calls OnDeviceReply once, so each
 * Deliver call is exactly one batch. The host records every effect as a list (reply texts,
 * repaints, plotted jumps, relayouts, messages), and the expectations compare those lists.
 */
#include "control/CReplyIntake.h"

#include <gtest/gtest.h>

#include "control/ControllerTexts.h"
#include "device/QmEventThread.h"
#include "platform/ManualResetEventHandle.h"
#include "tests/control/ControllerFixture.h"

namespace {

class ReplyIntakeTest : public ControllerFixture {
protected:
    // Connecting here means every test begins Ready, with the host records cleared by
    // ConnectWithoutThread.
    void SetUp() override {
        ControllerFixture::SetUp();
        ConnectWithoutThread();
    }

    // Counts edges, not jumps: in these tests a user 2 edge opens a flight and a user 1 edge ends
    // it.
    size_t EdgeCount() { return document.record.GetTimes().size(); }
    // Expected status text of a PUTD edge reply; EdgeText(1, 1750000) gives "Reply[3], User[1],
    // Capture[1], Time[1750000]".
    static std::string EdgeText(int user, uint32_t time) {
        return "Reply[3], User[" + std::to_string(user) + "], Capture[1], Time[" +
               std::to_string(time) + "]";
    }
};

TEST_F(ReplyIntakeTest, FourAlternatingEdgesInOneBatchCompleteTheFirstJump) {
    Deliver(Edge(2, 0) + Edge(1, 1000000) + Edge(2, 1250000) + Edge(1, 1750000));
    EXPECT_EQ(document.record.GetTimes(), (std::vector<uint32_t>{0, 1000000, 1250000, 1750000}));
    // One auto-scale call for the batch; it reports no change, so only the new jump is plotted and
    // nothing is laid out again.
    EXPECT_EQ(host.autoScaleCalls, std::vector<bool>{false});
    EXPECT_EQ(host.plottedJumps, std::vector<uint32_t>{1});
    EXPECT_TRUE(host.relayouts.empty());
    // Worked numbers: 1250000 - 1000000 = 250000 gives 0.25, and 1750000 - 1250000 = 500000 gives
    // 0.5, so the times are read in millionths.
    EXPECT_DOUBLE_EQ(document.statistics[0].mean, 0.25) << "contact time of jump 1";
    EXPECT_DOUBLE_EQ(document.statistics[1].mean, 0.5) << "flight time of jump 1";
    EXPECT_TRUE(host.messages.empty()) << "a list of one row is not a sort failure";
    EXPECT_EQ(host.replyTexts.size(), 4u);
    EXPECT_EQ(host.replyTexts.back(), EdgeText(1, 1750000));
    // One repaint per reply line, each asking for the same true flag.
    EXPECT_EQ(host.repaints, std::vector<bool>(4, true));
    EXPECT_EQ(controller.EdgeLevel(), 1);
}

TEST_F(ReplyIntakeTest, ChangedRangeReplotsEverythingInsteadOfOneJump) {
    // When auto-scaling reports a changed range, the batch is laid out again as a whole instead of
    // plotting the single jump.
    host.autoScaleChanges = true;
    Deliver(Edge(2, 0) + Edge(1, 1000000) + Edge(2, 1250000) + Edge(1, 1750000));
    EXPECT_EQ(host.relayouts, std::vector<bool>{false});
    EXPECT_TRUE(host.plottedJumps.empty());
}

TEST_F(ReplyIntakeTest, LandingFirstAndDuplicatesAreIgnoredWithoutStatusText) {
    Deliver(Edge(1, 10));  // the subject stands on the mat after configuration
    EXPECT_EQ(EdgeCount(), 0u);
    EXPECT_TRUE(host.replyTexts.empty());

    // 25 repeats the take-off at 20 and 35 repeats the landing at 30; the repeats are dropped
    // without even a status text.
    Deliver(Edge(2, 20) + Edge(2, 25) + Edge(1, 30) + Edge(1, 35));
    EXPECT_EQ(document.record.GetTimes(), (std::vector<uint32_t>{20, 30}));
    EXPECT_EQ(host.replyTexts, (std::vector<std::string>{EdgeText(2, 20), EdgeText(1, 30)}));
}

TEST_F(ReplyIntakeTest, EdgeOfAnotherUserAddsNothingButIsShown) {
    // A raw PUTD line with spaces after the commas; user 3 is neither edge kind, so it is shown
    // and repainted but not recorded.
    Deliver("PUTD,  3,  1,77\r\n");
    EXPECT_EQ(EdgeCount(), 0u);
    EXPECT_EQ(host.replyTexts, std::vector<std::string>{EdgeText(3, 77)});
    EXPECT_EQ(host.repaints, std::vector<bool>{true});
}

TEST_F(ReplyIntakeTest, EveryReplyKindHasItsStatusText) {
    // Each reply kind has its own Reply number; "ABC" still gives Reply[0], while "HELLO" is a
    // format error shown with its error number.
    const std::pair<const char*, const char*> cases[] = {
        {"OK\r\n", "Reply[1], OK"},
        {"NG\r\n", "Reply[1], NG"},
        {"PUTN,  4,  2\r\n", "Reply[2], User[4], Capture[2]"},
        {"OFLW\r\n", "Reply[4], OverFlow"},
        {"TOUT,  3\r\n", "Reply[6]"},
        {"STAT,  1\r\n", "Reply[7]"},
        {"ABC\r\n", "Reply[0]"},
        {"HELLO\r\n", "Error No. [200001] : Wrong reply format."},
    };
    for (const auto& [line, text] : cases) {
        host.replyTexts.clear();
        Deliver(line);
        EXPECT_EQ(host.replyTexts, std::vector<std::string>{text}) << line;
    }
    // None of these lines opens a message box or leaves Ready, including "TOUT,  3", unlike the
    // bare "TOUT" further down.
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(controller.State(), ControllerState::Ready);
}

TEST_F(ReplyIntakeTest, ParseFailureSkipsOnlyTheUnreadableReply) {
    // The reply alarm is a named event; creating it lets the test see that the batch sets it when
    // done.
    ASSERT_TRUE(ReplyAlarm().Create(kReplyAlarmName));
    Deliver("OK\r\n" + std::string("HELLO\r\n") + Edge(2, 100));
    EXPECT_EQ(host.replyTexts,
              (std::vector<std::string>{"Reply[1], OK", "Error No. [200001] : Wrong reply format.",
                                        EdgeText(2, 100)}));
    EXPECT_EQ(document.record.GetTimes(), std::vector<uint32_t>{100}) << "the third is kept";
    // After the batch the reply list is empty and the pending count is zero, even though one line
    // could not be read.
    EXPECT_EQ(lib.LinkedListReply_First(), nullptr);
    EXPECT_EQ(lib.PendingReplyCount(), 0);
    EXPECT_TRUE(ReplyAlarm().Get()->IsSet()) << "the event thread may read on";
    ReplyAlarm().Close();
}

TEST_F(ReplyIntakeTest, NoiseLineInsideASeriesKeepsTheJumpsPaired) {
    // The noise line between the two pairs does not shift the pairing: 0/400 and 600/1000 still
    // complete jump 1.
    Deliver(Edge(2, 0) + Edge(1, 400) + "#GARBAGE#\r\n" + Edge(2, 600) + Edge(1, 1000));
    EXPECT_EQ(document.record.GetTimes(), (std::vector<uint32_t>{0, 400, 600, 1000}));
    EXPECT_EQ(host.plottedJumps, std::vector<uint32_t>{1});
}

TEST_F(ReplyIntakeTest, EmptyBatchIsReportedAndStillReleasesTheThread) {
    ASSERT_TRUE(ReplyAlarm().Create(kReplyAlarmName));
    // Claims three pending replies while the list is empty, so OnDeviceReply meets an empty batch.
    lib.ExchangePendingReplyCount(3);
    controller.OnDeviceReply();
    EXPECT_EQ(host.replyTexts, std::vector<std::string>{ControllerTexts::kEmptyReplyList});
    EXPECT_EQ(lib.PendingReplyCount(), 0);
    EXPECT_TRUE(ReplyAlarm().Get()->IsSet());
    ReplyAlarm().Close();
}

// Traced: the first batch records 0, 400, 600; the second records 1000, which completes jump 1,
// then 1200 and 1600, which complete jump 2 and stop the series, so 1800 and 2200 are neither
// recorded nor shown.
TEST_F(ReplyIntakeTest, JumpCountStopsAtTheCompletingLandingAndIgnoresTheRest) {
    document.settings.measureType = SaltaroSettings::kMeasureByCount;
    document.settings.measureCount = 2;
    StartMeasuring();
    device.ClearCommands();
    Deliver(Edge(2, 0) + Edge(1, 400) + Edge(2, 600));
    Deliver(Edge(1, 1000) + Edge(2, 1200) + Edge(1, 1600) + Edge(2, 1800) + Edge(1, 2200));
    EXPECT_EQ(document.record.GetJumpCount(), 2u);
    EXPECT_EQ(EdgeCount(), 6u);
    EXPECT_EQ(controller.State(), ControllerState::Stopping);
    // The stop goes to the device as a PREP command.
    EXPECT_TRUE(device.WaitForCommand("PREP", 1s));
    EXPECT_EQ(host.replyTexts.back(), EdgeText(1, 1600));

    Deliver(Edge(2, 2400));  // a later batch, before the stop has completed
    EXPECT_EQ(EdgeCount(), 6u);
    ASSERT_TRUE(RunUntilReady());
    // The stopped series counts as unsaved results.
    EXPECT_FALSE(document.resultsSaved);
}

TEST_F(ReplyIntakeTest, JumpCountZeroStopsAtTheFirstTakeOff) {
    document.settings.measureType = SaltaroSettings::kMeasureByCount;
    // A count of zero stops at the first take-off, so the landing at 400 is dropped.
    document.settings.measureCount = 0;
    StartMeasuring();
    Deliver(Edge(2, 0) + Edge(1, 400));
    EXPECT_EQ(EdgeCount(), 1u);
    EXPECT_EQ(controller.State(), ControllerState::Stopping);
}

TEST_F(ReplyIntakeTest, DeviceTimeoutShowsItsTextThenItsMessageThenStops) {
    StartMeasuring();
    device.ClearCommands();
    // A bare TOUT reads as Reply[5]; it must be shown before its message, and the edge after it in
    // the same batch is dropped.
    Deliver("TOUT\r\n" + Edge(2, 10));
    const auto events = host.Events();
    const auto text = std::find(events.begin(), events.end(), "Reply Reply[5], Timeout");
    const auto message = std::find(events.begin(), events.end(),
                                   std::string("Message ") + ControllerTexts::kDeviceTimeout);
    ASSERT_NE(text, events.end());
    ASSERT_NE(message, events.end());
    EXPECT_LT(text, message);
    EXPECT_EQ(controller.State(), ControllerState::Stopping);
    EXPECT_EQ(EdgeCount(), 0u) << "edges after the time-out are not taken";
    EXPECT_TRUE(device.WaitForCommand("PREP", 1s));
}

TEST_F(ReplyIntakeTest, SortFailureIsShownOncePerMeasurement) {
    StartMeasuring();
    document.sorter.orderType = 0;  // as left by an order type outside 1..2
    // The first batch completes jump 1 and the second jump 2; each plot tries the sort, but the
    // failure message is shown only once.
    Deliver(Edge(2, 0) + Edge(1, 100) + Edge(2, 200) + Edge(1, 300));
    Deliver(Edge(2, 400) + Edge(1, 500));
    EXPECT_EQ(host.plottedJumps, (std::vector<uint32_t>{1, 2}));
    std::string text;
    CJumpMeasuredSorter::GetErrorText(CJumpMeasuredSorter::kErrorSortSettings, text);
    EXPECT_EQ(host.messages, std::vector<std::string>{text});
}

}  // namespace

/*
 * Checks CMeasurementController against a scripted device and a test host. Covered are the
 * command-enabling table, start-time stamps, the commands that configure the device, the countdown
 * and start, and stops by command, time limit, device time-out, link failure and program exit.
 * ControllerFixture supplies the document, host and device along with helpers such as Connect,
 * StartMeasuring, Deliver and RunUntilReady. The host records messages, repaints, countdown values
 * and timer starts, and its loop delivers the timers. The device records each command and the wire
 * traffic with its pauses, so many tests compare exact sequences and count how often STAR was
 * sent.
 */
#include "control/CMeasurementController.h"

#include <gtest/gtest.h>

#include <ctime>

#include "control/CommandEnablingTable.h"
#include "control/ControllerTexts.h"
#include "control/StartTimeStamp.h"
#include "device/QmEventThread.h"
#include "platform/IToneSink.h"
#include "tests/control/ControllerFixture.h"

namespace {

// The device library's text for an error code, so tests can compare the shown message without
// spelling it out.
std::string DeviceText(int32_t code) {
    std::string text;
    CMervaldoLib::GetErrorText(code, text);
    return text;
}

TEST(CommandEnablingTable, FollowsTheControllerState) {
    struct Case {
        int32_t state;
        bool conditions, start, stop;
    };
    // Rows list the state, then whether conditions, start and stop are enabled. Only state 2
    // enables stop, and states -1 and 4 enable nothing.
    const Case cases[] = {
        {0, true, false, false}, {1, true, true, false},    {2, false, false, true},
        {3, true, true, false},  {-1, false, false, false}, {4, false, false, false},
    };
    for (const Case& c : cases) {
        const CommandEnabling enabling = CommandEnablingFor(c.state);
        EXPECT_EQ(enabling.conditions, c.conditions) << "state " << c.state;
        EXPECT_EQ(enabling.start, c.start) << "state " << c.state;
        EXPECT_EQ(enabling.stop, c.stop) << "state " << c.state;
    }
    EXPECT_FALSE(IsCommandEnabled(32775, 1));
}

TEST(CommandEnablingTable, ReplacingTheDocumentOnlyWhenNoMeasurementRuns) {
    // Replacing the document is allowed in states 0 and 1 only.
    const bool expected[] = {true, true, false, false};
    for (int32_t state = 0; state <= 3; ++state) {
        EXPECT_EQ(CommandEnablingFor(state).replaceDocument, expected[state]) << "state " << state;
    }
    EXPECT_FALSE(CommandEnablingFor(-1).replaceDocument);
    EXPECT_FALSE(CommandEnablingFor(4).replaceDocument);
}

TEST(StartTimeFromLocalTime, KeepsTwoDigitYearAndRejectsImpossibleFields) {
    struct Case {
        int year, month, day, hour, minute, second;
        bool stored;
    };
    const Case cases[] = {
        {2024, 3, 5, 7, 8, 9, true},   {1999, 12, 31, 23, 59, 59, true},
        {2024, 3, 5, 7, 8, 60, false},  // a leap second does not fit the record
        {2024, 3, 5, 24, 0, 0, false}, {2024, 3, 0, 7, 8, 9, false},
    };
    for (const Case& c : cases) {
        std::tm local{};
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        // Filled with 1s beforehand, so a refused time can be seen to leave the stamp untouched.
        CJumpResultIo::StartTime stamp{1, 1, 1, 1, 1, 1};
        EXPECT_EQ(StartTimeFromLocalTime(local, stamp), c.stored);
        if (c.stored) {
            // The year keeps two digits: 2024 is stored as 24 and 1999 as 99.
            EXPECT_EQ(stamp.year, c.year % 100);
            EXPECT_EQ(stamp.month, c.month);
            EXPECT_EQ(stamp.day, c.day);
            EXPECT_EQ(stamp.hour, c.hour);
            EXPECT_EQ(stamp.minute, c.minute);
            EXPECT_EQ(stamp.second, c.second);
        } else {
            EXPECT_EQ(stamp.month, 1) << "an invalid time leaves the stamp as it was";
        }
    }
}

using ControllerConditionsTest = ControllerFixture;

TEST_F(ControllerConditionsTest, ConfiguresPulsesModeAndPrepareInOrder) {
    // Pulse 2's mode is set to 2, so its EDGE command shows that the mode comes from the settings.
    document.settings.edgeModes[1] = 2;
    Connect();
    // Identification first, then one EDGE per pulse with the pulse number and its mode, then MEAS,
    // then PREP.
    const std::vector<std::string> expected = {"QMID",         "EDGE,  1,  1", "EDGE,  2,  2",
                                               "EDGE,  3,  1", "MEAS,  2",     "PREP"};
    ASSERT_EQ(device.CommandTexts(), expected);
    // The wire adds pauses of 200 around QMID, 50 after each EDGE and 1 between MEAS and PREP.
    const std::vector<std::string> wire = {"pause 200",    "QMID",     "pause 200",    "pause 200",
                                           "EDGE,  1,  1", "pause 50", "EDGE,  2,  2", "pause 50",
                                           "EDGE,  3,  1", "pause 50", "MEAS,  2",     "pause 1",
                                           "PREP"};
    EXPECT_EQ(device.Wire(), wire) << "pause after each EDGE; the identification's pauses";
    EXPECT_TRUE(controller.IsPortOpen());
    EXPECT_EQ(controller.EdgeLevel(), 1);
    EXPECT_TRUE(host.messages.empty());
    ASSERT_FALSE(host.repaints.empty());
    EXPECT_TRUE(host.repaints.back()) << "the view is repainted with erasing at the end";
}

TEST_F(ControllerConditionsTest, SendsNoMoreEdgeCommandsThanModesAreHeld) {
    // More pulses are asked for than modes are held, and only 12 EDGE commands go out.
    document.settings.pulseCount = 15;
    controller.OnConditions();
    ASSERT_TRUE(device.WaitForCommand("PREP", 2s));
    const auto texts = device.CommandTexts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("EDGE", 0) == 0; }),
              12);
    EXPECT_EQ(texts.back(), "PREP");
}

TEST_F(ControllerConditionsTest, EventThreadThatCannotStartIsShownButTheDeviceCountsAsConfigured) {
    controller.OnConditions();  // no message sink: the thread cannot start
    EXPECT_EQ(host.messages, std::vector<std::string>{ControllerTexts::kEventThreadFailed});
    // The configuration still counts: the state is Ready and the port open; only the message
    // reports the thread.
    EXPECT_EQ(controller.State(), ControllerState::Ready);
    EXPECT_TRUE(controller.IsPortOpen());
}

TEST_F(ControllerConditionsTest, FailedIdentificationIsSilentAndKeepsTheState) {
    // An identification answer that differs only in letter case is refused.
    device.SetIdentification("MERVALDOQM");
    controller.OnConditions();
    EXPECT_EQ(controller.State(), ControllerState::Disconnected);
    EXPECT_FALSE(controller.IsPortOpen());
    EXPECT_TRUE(host.messages.empty());
    // Nothing beyond QMID is sent once identification fails.
    EXPECT_EQ(device.CommandTexts(), std::vector<std::string>{"QMID"});

    device.SetIdentification("MervaldoQm");
    Connect();
    device.SetIdentification("MERVALDOQM");
    controller.OnConditions();
    EXPECT_EQ(controller.State(), ControllerState::Ready) << "an earlier configuration stays";
    // The refused identification still closes the port that the earlier configuration opened.
    EXPECT_FALSE(controller.IsPortOpen());
    EXPECT_TRUE(host.messages.empty());

    // The start command is still offered; the start is then refused by the closed port.
    StartMeasuring();
    // The start is tried on the closed port and fails with device error -54, shown as the
    // library's text.
    EXPECT_EQ(host.messages, std::vector<std::string>{DeviceText(-54)});
}

TEST_F(ControllerConditionsTest, CancelledDialogStillReconfiguresWithTheSameSettings) {
    Connect();
    // Set before the dialog, which then returns false as if cancelled.
    document.sorter.orderType = 2;
    device.ClearCommands();
    host.dialog = [](CSaltaroQmDoc&, IDeviceLink&) { return false; };
    controller.OnConditions();
    ASSERT_TRUE(device.WaitForCommand("PREP", 2s));
    // Even after a cancel, the whole sequence runs again from QMID.
    EXPECT_EQ(device.CommandTexts().front(), "QMID");
    EXPECT_EQ(controller.State(), ControllerState::Ready);
    EXPECT_EQ(document.sorter.orderType, 2) << "the list settings are applied only on OK";
    EXPECT_EQ(host.relayouts.size(), 2u);
}

using ControllerStartTest = ControllerFixture;

TEST_F(ControllerStartTest, CountdownRunsFiveTicksThenStartsTheDevice) {
    ConnectWithoutThread();
    // Measuring by time for 30 seconds gives a time limit of 30 × 1000 = 30000 ms.
    document.settings.measureType = SaltaroSettings::kMeasureByTime;
    document.settings.measureTime = 30;
    StartMeasuring();
    // Five ticks count down, and 0 is reported when the countdown ends and the device is started.
    EXPECT_EQ(host.countdowns, (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
    EXPECT_FALSE(host.loop.IsTimerRunning(kCountdownTimer));
    EXPECT_TRUE(host.loop.IsTimerRunning(kTimeLimitTimer));
    EXPECT_EQ(host.timerStarts.back(), (std::pair<uint32_t, uint32_t>{kTimeLimitTimer, 30000}));
    EXPECT_TRUE(device.WaitForCommand("STAR", 1s));
    EXPECT_NE(document.record.startTime.month, 0) << "start time stamped";
    // No jump has come in yet, so the results still count as saved.
    EXPECT_TRUE(document.resultsSaved);
}

TEST_F(ControllerStartTest, StartToneSoundsWhenItsSwitchIsOn) {
    struct RecordingTone : IToneSink {
        void Beep(std::uint32_t frequency, std::uint32_t duration) override {
            tones.push_back({frequency, duration});
        }
        std::vector<std::pair<uint32_t, uint32_t>> tones;
    } tone;
    controller.SetToneSink(&tone);
    ConnectWithoutThread();
    document.settings.startBuzzerFlag = true;
    StartMeasuring();
    // A single beep, with 440 and 1000 passed to Beep as frequency and duration.
    EXPECT_EQ(tone.tones, (std::vector<std::pair<uint32_t, uint32_t>>{{440, 1000}}));
}

TEST_F(ControllerStartTest, KeysObeyTheEnablingTable) {
    controller.OnStartStop(kStopCommand);  // disconnected: no PREP to no device
    // Disconnected, so start is not enabled and nothing happens.
    controller.OnStartStop(kStartCommand);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(controller.State(), ControllerState::Disconnected);
    EXPECT_EQ(controller.Countdown(), 0);

    ConnectWithoutThread();
    StartMeasuring();
    // Two edges go into the running record.
    Deliver(Edge(2, 100) + Edge(1, 200));
    controller.OnStartStop(kStartCommand);  // measuring: would clear the running record
    device.ClearCommands();
    controller.OnConditions();  // measuring: would close the port under the measurement
    EXPECT_TRUE(controller.IsPortOpen());
    EXPECT_TRUE(device.CommandTexts().empty());
    // The ignored start left the two recorded times in place.
    EXPECT_EQ(document.record.GetTimes().size(), 2u);
    EXPECT_EQ(controller.Countdown(), 0);
    EXPECT_EQ(controller.State(), ControllerState::Measuring);
}

// The dialog's event loop once let the countdown send STAR to the port the command had closed.
TEST_F(ControllerConditionsTest, ConditionsDuringTheCountdownEndItFirst) {
    Connect();
    host.loop.SetIntervalOverride(kCountdownTimer, 50);
    controller.OnStartStop(kStartCommand);
    // Waits until the countdown reaches 3, so the dialog opens in the middle of it.
    ASSERT_TRUE(host.Run([this] { return controller.Countdown() == 3; }, 2s));
    EXPECT_FALSE(controller.OnUpdateCommands().replaceDocument) << "the countdown counts";
    EXPECT_TRUE(controller.IsMeasurementRunning());
    device.ClearCommands();
    host.ClearRecords();
    // The dialog runs the loop for a while, sets the test device's port and a baud rate of 256000,
    // and returns true.
    host.dialog = [this](CSaltaroQmDoc& doc, IDeviceLink&) {
        // A modal dialog keeps the window's timers running.
        host.Run([] { return false; }, 400ms);
        doc.settings.portNumber = static_cast<uint8_t>(device.Port());
        doc.settings.baudRate = 256000;
        return true;
    };
    controller.OnConditions();
    // The countdown was ended before the dialog ran, so no tick during the dialog could start the
    // device.
    EXPECT_EQ(controller.Countdown(), 0);
    EXPECT_FALSE(host.loop.IsTimerRunning(kCountdownTimer));
    ASSERT_FALSE(host.countdowns.empty());
    EXPECT_EQ(host.countdowns.front(), 0) << "the countdown ended before the dialog";
    // Lets any late tick or configuration answer arrive before the checks.
    host.Run([] { return false; }, 400ms);
    EXPECT_EQ(controller.State(), ControllerState::Ready);
    EXPECT_TRUE(controller.IsPortOpen());
    EXPECT_FALSE(controller.IsMeasurementRunning());
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    const auto texts = device.CommandTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "STAR"), 0);
    EXPECT_EQ(texts.back(), "PREP") << "configured again";
}

// A device left measuring answered the identification with edges and was never found again.
TEST_F(ControllerConditionsTest, ADeviceStillMeasuringIsStoppedAndAskedOnceMore) {
    struct Case {
        bool measuring;
        const char* identification;
        std::vector<std::string> identifyCommands;
        bool configured;
    };
    // Each row gives: device measuring or not, its identification answer, the commands expected
    // during identification, and whether the port ends up open.
    const Case cases[] = {
        {false, "MervaldoQm", {"QMID"}, true},
        {true, "MervaldoQm", {"QMID", "PREP", "QMID"}, true},
        {false, "MERVALDOQM", {"QMID"}, false},
    };
    // With a message sink the event thread can start, so the configuration's answers come through
    // the loop.
    controller.SetMessageSink(&host.loop);
    for (const Case& c : cases) {
        // Each case starts from a released device.
        controller.ReleaseDevice();
        host.Run([] { return false; }, 100ms);  // the last configuration's answers
        host.ClearRecords();
        device.ClearCommands();
        device.SetIdentification(c.identification);
        device.SetMeasuring(c.measuring);
        controller.OnConditions();
        EXPECT_EQ(controller.IsPortOpen(), c.configured) << c.identification << c.measuring;
        EXPECT_FALSE(device.IsMeasuring());
        std::vector<std::string> texts = device.CommandTexts();
        if (c.configured) {
            ASSERT_TRUE(device.WaitForCommand("MEAS,  2", 2s));
            texts = device.CommandTexts();
            // Keeps only the identification part, because the configuration commands follow it.
            texts.resize(c.identifyCommands.size());
        }
        EXPECT_EQ(texts, c.identifyCommands) << c.identification << " " << c.measuring;
        EXPECT_TRUE(host.messages.empty());
    }
}

using ControllerStopTest = ControllerFixture;

struct ExitCase {
    const char* name;
    int jumps;           // -1: still in the countdown
    bool stopRequested;  // the stop command came just before
};

class ControllerExitTest : public ControllerFixture,
                           public ::testing::WithParamInterface<ExitCase> {};

// Closing the program during a countdown or a measurement once left the device streaming.
TEST_P(ControllerExitTest, StopForExitStopsTheDeviceClosesThePortAndKeepsTheJumps) {
    const ExitCase& c = GetParam();
    ConnectWithoutThread();
    document.settings.measureType = SaltaroSettings::kMeasureByTime;
    document.settings.measureTime = 60;
    // A negative count means stopping while the countdown shows 4.
    if (c.jumps < 0) {
        host.loop.SetIntervalOverride(kCountdownTimer, 100);
        controller.OnStartStop(kStartCommand);
        ASSERT_TRUE(host.Run([this] { return controller.Countdown() == 4; }, 2s));
    } else {
        StartMeasuring();
        // The first edge pair starts the series, and each further pair, 200 apart, adds one jump,
        // so the record holds c.jumps jumps.
        Deliver(Edge(2, 100) + Edge(1, 200));
        for (int jump = 0; jump < c.jumps; ++jump) {
            Deliver(Edge(2, 300 + 200 * jump) + Edge(1, 400 + 200 * jump));
        }
        ASSERT_EQ(document.record.GetJumpCount(), static_cast<uint32_t>(c.jumps));
        const auto sent = device.CommandTexts();
        // Exactly one STAR before the exit, so the checks below can show that none follows.
        ASSERT_EQ(std::count(sent.begin(), sent.end(), "STAR"), 1);
    }
    device.ClearCommands();
    host.ClearRecords();
    if (c.stopRequested) {
        controller.RequestStop();  // its PREP is the one the device gets
    }
    controller.StopForExit();
    EXPECT_TRUE(device.WaitForCommand("PREP", 1s));
    EXPECT_EQ(controller.State(), ControllerState::Disconnected);
    EXPECT_FALSE(controller.IsPortOpen());
    EXPECT_FALSE(controller.IsMeasurementRunning());
    EXPECT_EQ(controller.Countdown(), 0);
    for (uint32_t timer : {kCountdownTimer, kTimeLimitTimer, kStopTimer}) {
        EXPECT_FALSE(host.loop.IsTimerRunning(timer)) << timer;
    }
    // With at least one jump the results stay unsaved; a countdown or a jumpless series leaves
    // them saved.
    EXPECT_EQ(document.resultsSaved, c.jumps <= 0) << "a series with a jump waits";
    // The jumps already recorded are kept through the exit.
    EXPECT_EQ(document.record.GetJumpCount(), static_cast<uint32_t>(std::max(c.jumps, 0)));
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    host.Run([] { return false; }, 300ms);
    const auto texts = device.CommandTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "STAR"), 0);
    // One PREP in all, whether or not a stop was requested first, and nothing after the port
    // closed.
    EXPECT_EQ(texts, std::vector<std::string>{"PREP"}) << "nothing after the port closed";
}

INSTANTIATE_TEST_SUITE_P(RunningStates, ControllerExitTest,
                         ::testing::Values(ExitCase{"countdown", -1, false},
                                           ExitCase{"measuringNoJump", 0, false},
                                           ExitCase{"measuringTwoJumps", 2, false},
                                           ExitCase{"stoppingOneJump", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerStopTest, ReleasingTheDeviceDuringAMeasurementStopsItFirst) {
    Connect();
    StartMeasuring();
    device.ClearCommands();
    // Releasing during a measurement sends PREP before closing the port, and stops the event
    // thread.
    controller.ReleaseDevice();
    EXPECT_TRUE(device.WaitForCommand("PREP", 1s));
    EXPECT_FALSE(controller.IsPortOpen());
    EXPECT_FALSE(IsQmEventThreadRunning());

    device.ClearCommands();
    controller.ReleaseDevice();  // nothing runs any more
    EXPECT_TRUE(device.CommandTexts().empty());
}

TEST_F(ControllerStopTest, StopCompletesToReadyWithUnsavedResultsAndNoPendingTimeLimit) {
    ConnectWithoutThread();
    document.settings.measureType = SaltaroSettings::kMeasureByTime;
    document.settings.measureTime = 60;
    StartMeasuring();
    device.ClearCommands();
    controller.OnStartStop(kStopCommand);
    // The stop command leaves the controller Stopping; only the loop brings it to Ready.
    EXPECT_EQ(controller.State(), ControllerState::Stopping);
    EXPECT_FALSE(host.loop.IsTimerRunning(kTimeLimitTimer)) << "a stale limit would stop later";
    EXPECT_TRUE(device.WaitForCommand("PREP", 1s));
    ASSERT_TRUE(RunUntilReady());
    EXPECT_EQ(controller.EdgeLevel(), 1);
    // A finished series with edges leaves the results unsaved.
    EXPECT_FALSE(document.resultsSaved);
    EXPECT_FALSE(host.loop.IsTimerRunning(kStopTimer));
}

TEST_F(ControllerStopTest, TimeLimitStopsTheMeasurement) {
    ConnectWithoutThread();
    // Shortens the five-second time limit to 50 ms.
    host.loop.SetIntervalOverride(kTimeLimitTimer, 50);
    document.settings.measureType = SaltaroSettings::kMeasureByTime;
    document.settings.measureTime = 5;
    StartMeasuring();
    device.ClearCommands();
    ASSERT_TRUE(host.Run([this] { return controller.State() == ControllerState::Stopping; }, 1s));
    EXPECT_TRUE(device.WaitForCommand("PREP", 1s));
    ASSERT_TRUE(RunUntilReady());
    EXPECT_FALSE(host.loop.IsTimerRunning(kTimeLimitTimer));
}

TEST_F(ControllerStopTest, StopDuringTheCountdownEndsIt) {
    ConnectWithoutThread();
    host.loop.SetIntervalOverride(kCountdownTimer, 100);
    controller.OnStartStop(kStartCommand);
    ASSERT_TRUE(host.Run([this] { return controller.Countdown() == 3; }, 2s));
    Deliver("TOUT\r\n");  // the device's time-out requests the stop
    EXPECT_EQ(controller.Countdown(), 0);
    EXPECT_FALSE(host.loop.IsTimerRunning(kCountdownTimer));
    // The last countdown value reported is 0.
    EXPECT_EQ(host.countdowns.back(), 0);
    ASSERT_TRUE(RunUntilReady());
    host.Run([] { return false; }, 300ms);
    EXPECT_EQ(controller.State(), ControllerState::Ready) << "the measurement did not start";
    const auto texts = device.CommandTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "STAR"), 0);
}

TEST_F(ControllerStopTest, CommunicationFailureDuringTheCountdownEndsIt) {
    Connect();
    host.loop.SetIntervalOverride(kCountdownTimer, 100);
    controller.OnStartStop(kStartCommand);
    // The link fails while the countdown is still running.
    device.HangUp();
    ASSERT_TRUE(
        host.Run([this] { return controller.State() == ControllerState::Disconnected; }, 3s));
    EXPECT_EQ(host.messages.back(), ControllerTexts::kCommunicationFailure);
    EXPECT_FALSE(controller.IsPortOpen());
    EXPECT_EQ(controller.Countdown(), 0);
    // Waits past the remaining ticks to make sure none of them starts the device.
    host.Run([] { return false; }, 700ms);
    EXPECT_EQ(controller.State(), ControllerState::Disconnected) << "no start on a dead link";
    // The communication failure is the only message shown.
    EXPECT_EQ(host.messages.size(), 1u);
}

}  // namespace

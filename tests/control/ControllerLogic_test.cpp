/*
 * Tests the controller's decisions on the in-memory device of InMemoryControllerFixture: applying
 * list and graph settings at configuration, the unsaved-results question and subject checks at
 * start, setting up or refusing the metronome, the start check and series-end hooks, the order of
 * device operations, and how device events become jumps and stops. The device records each
 * operation it receives as a string in calls, and the host records messages, questions and status
 * texts, so the expectations compare those lists. Several tests repeat the reply-intake cases with
 * events queued directly instead of reply lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/ControllerTexts.h"
#include "device/QmMetronome.h"
#include "measurement/CJumpMeasuredSorter.h"
#include "tests/control/InMemoryControllerFixture.h"

// What the controller decides from the settings, the user's answers and its timers, on a device
// held in memory.
namespace {

// Expected message text for a sorter error code.
std::string SorterText(int32_t code) {
    std::string text;
    CJumpMeasuredSorter::GetErrorText(code, text);
    return text;
}

using ControllerConditionsTest = InMemoryControllerFixture;
using ControllerStartTest = InMemoryControllerFixture;
using ControllerMetronomeTest = InMemoryControllerFixture;
using ControllerStopTest = InMemoryControllerFixture;

TEST_F(ControllerConditionsTest, ListSettingsOutsideTheirRangesAreReportedAndLeftAtZero) {
    struct Case {
        uint8_t orderType, sortItem;
        std::vector<std::string> messages;
        uint8_t heldOrder, heldItem;
    };
    // The same cases as in the ConditionsApplication test, here reached through Connect, with the
    // expected codes given as numbers.
    const Case cases[] = {
        {3, 5, {SorterText(-2305)}, 0, 5},
        {1, 9, {SorterText(-2302)}, 1, 0},
        {0, 0, {SorterText(-2305), SorterText(-2302)}, 0, 0},
        {2, 6, {}, 2, 6},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        // A row added before each Connect proves the rows are emptied every time.
        document.sorter.rows.push_back(MeasuredRow{});
        document.settings.listOrderType = c.orderType;
        document.settings.listSortItem = c.sortItem;
        document.settings.listSortFlag = true;
        Connect();
        EXPECT_EQ(host.messages, c.messages);
        EXPECT_EQ(document.sorter.orderType, c.heldOrder);
        EXPECT_EQ(document.sorter.sortItem, c.heldItem);
        EXPECT_EQ(document.sorter.sortFlag, 1);
        EXPECT_TRUE(document.sorter.rows.empty());
    }
}

TEST_F(ControllerConditionsTest, GraphRangesFollowTheirTypes) {
    // Traced: range 0 with type 1 becomes 1 and -1, overriding the preset 7; range 1 with type 2
    // becomes 1 and 0; range 2 with type 3 takes the set 150 and 20.
    document.settings.graphRangeTypes = {1, 2, 3, 1, 1, 1};
    document.settings.graphRangeUppers[2] = 150.0f;
    document.settings.graphRangeLowers[2] = 20.0f;
    document.settings.effectiveUppers[0] = 7.0f;
    controller.OnConditions();
    EXPECT_EQ(document.settings.effectiveUppers[0], 1.0f);
    EXPECT_EQ(document.settings.effectiveLowers[0], -1.0f);
    EXPECT_EQ(document.settings.effectiveUppers[1], 1.0f);
    EXPECT_EQ(document.settings.effectiveLowers[1], 0.0f);
    EXPECT_EQ(document.settings.effectiveUppers[2], 150.0f);
    EXPECT_EQ(document.settings.effectiveLowers[2], 20.0f);
    EXPECT_TRUE(host.autoScaleCalls.empty()) << "no jump yet: no auto-scale update";
}

TEST_F(ControllerStartTest, AnsweringNoToTheUnsavedQuestionLeavesEverything) {
    ConnectWithoutThread();
    document.resultsSaved = false;
    document.record.AddTime(1000);
    // Answering no keeps the one recorded time, leaves the results unsaved and starts no countdown
    // or timer; answering yes empties the record, marks it saved and sets the countdown to 5.
    host.answerYes = false;
    controller.OnStartStop(kStartCommand);
    EXPECT_EQ(host.questions, std::vector<std::string>{ControllerTexts::kOverwriteQuestion});
    EXPECT_EQ(document.record.GetTimes().size(), 1u);
    EXPECT_FALSE(document.resultsSaved);
    EXPECT_EQ(controller.Countdown(), 0);
    EXPECT_FALSE(host.loop.IsTimerRunning(kCountdownTimer));

    host.answerYes = true;
    controller.OnStartStop(kStartCommand);
    EXPECT_TRUE(document.record.GetTimes().empty());
    EXPECT_TRUE(document.resultsSaved);
    EXPECT_EQ(controller.Countdown(), 5);
}

TEST_F(ControllerStartTest, InvalidSubjectValuesAreShownAndTheCountdownStartsAnyway) {
    ConnectWithoutThread();
    struct Case {
        int32_t subject;
        float weight;
        int32_t trial;
        uint8_t type;
        uint32_t time;
        std::vector<std::string> messages;
    };
    // Invalid values give one message each but never block the countdown; the planned count still
    // follows the measure type, 20 for the type 1 cases and 0 for the type 2 case whose time is 0.
    const Case cases[] = {
        {0, 60.0f, 1, 1, 10, {RecordText(-2103)}},
        {1, 0.0f, 1, 1, 10, {RecordText(-2105)}},
        {1, 60.0f, 0, 1, 10, {RecordText(-2106)}},
        {0,
         -1.0f,
         0,
         2,
         0,
         {RecordText(-2103), RecordText(-2105), RecordText(-2106), RecordText(-2107)}},
        {7, 62.5f, 3, 2, 30, {}},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        document.resultsSaved = true;
        document.settings.subjectNumber = c.subject;
        document.settings.subjectWeight = c.weight;
        document.settings.trialNumber = c.trial;
        document.settings.measureType = c.type;
        document.settings.measureTime = c.time;
        document.settings.subjectName = "跳 太郎";
        controller.OnStartStop(kStartCommand);
        EXPECT_EQ(host.messages, c.messages);
        EXPECT_EQ(controller.Countdown(), 5);
        EXPECT_EQ(document.record.GetSubjectName(), "跳 太郎");
        EXPECT_EQ(document.record.subjectNumber, c.subject);  // 0 is never stored
        EXPECT_EQ(document.plannedJumpCount, c.messages.empty() ? 30u : (c.time == 0 ? 0u : 20u));
    }
}

TEST_F(ControllerMetronomeTest, PeriodToneAndDurationComeFromTheSettings) {
    struct Case {
        uint8_t rhythmType;
        uint32_t rhythm;
        uint32_t period;
    };
    // The expected periods fit 60000 / 120 = 500 and 1000 / 3 = 333 with the remainder dropped;
    // tone type 3 and duration type 1 are expected as 880 and 250.
    const Case cases[] = {{1, 120, 500}, {2, 3, 333}};
    Connect();
    document.settings.metronomeFlag = true;
    document.settings.toneType = 3;
    document.settings.durationType = 1;
    for (const Case& c : cases) {
        document.settings.rhythmType = c.rhythmType;
        document.settings.rhythmValue = c.rhythm;
        StartMeasuring();
        EXPECT_TRUE(host.messages.empty());
        EXPECT_TRUE(IsQmMetronomeTicking());
        EXPECT_EQ(MetronomeBlock().period, c.period);
        EXPECT_EQ(MetronomeBlock().frequency, 880u);
        EXPECT_EQ(MetronomeBlock().duration, 250u);
        // Each case stops and waits for Ready and for the metronome to stop, so the next start
        // begins clean.
        controller.OnStartStop(kStopCommand);
        ASSERT_TRUE(RunUntilReady());
        ASSERT_TRUE(host.Run([] { return !IsQmMetronomeTicking(); }, 2s));
    }
}

TEST_F(ControllerMetronomeTest, UnusableSettingsRefuseTheMetronomeButNotTheMeasurement) {
    struct Case {
        uint32_t rhythm;
        uint8_t toneType, durationType;
    };
    // A zero rhythm, tone type 0 and duration type 4 each refuse the metronome with a single
    // message, while StartMeasuring still reaches Measuring.
    const Case cases[] = {{0, 2, 2}, {2, 0, 2}, {2, 2, 4}};
    Connect();
    document.settings.metronomeFlag = true;
    for (const Case& c : cases) {
        host.messages.clear();
        document.settings.rhythmValue = c.rhythm;
        document.settings.toneType = c.toneType;
        document.settings.durationType = c.durationType;
        document.settings.measureType = SaltaroSettings::kMeasureByCount;
        document.settings.measureCount = 20;
        document.settings.rhythmType = SaltaroSettings::kRhythmHz;
        StartMeasuring();
        EXPECT_EQ(host.messages, std::vector<std::string>{ControllerTexts::kMetronomeFailed});
        EXPECT_FALSE(IsQmMetronomeTicking());
        controller.OnStartStop(kStopCommand);
        ASSERT_TRUE(RunUntilReady());
    }
}

TEST_F(ControllerMetronomeTest, MetronomeMessagesGoToTheStatusPane) {
    // Both metronome events go to the status pane, not to message boxes.
    controller.OnMetronomeEnd();
    controller.OnMetronomeAbort();
    EXPECT_EQ(host.replyTexts, (std::vector<std::string>{ControllerTexts::kMetronomeEnded,
                                                         ControllerTexts::kMetronomeAborted}));
}

// A translator that marks every text of the controller's list, so a text shown untranslated shows.
std::string MarkedControllerText(const char* context, const char* source) {
    // Only texts of the ControllerTexts context get the "EN:" mark; any other text passes through
    // unchanged.
    return std::string(context) == "ControllerTexts" ? std::string("EN:") + source : source;
}

TEST_F(ControllerStartTest, MessagesQuestionsAndStatusTextsAreShownInTheInterfaceLanguage) {
    struct Installed {
        // The guard object removes the translator when the test returns, even when an ASSERT
        // returns early.
        Installed() { SetUserTextTranslator(&MarkedControllerText); }
        ~Installed() { SetUserTextTranslator(nullptr); }
    } translator;
    ConnectWithoutThread();
    document.resultsSaved = false;
    document.record.AddTime(1000);
    host.answerYes = false;
    // Collects a translated question, then a status text, then, after a real start, the time-out
    // message from a queued event.
    controller.OnStartStop(kStartCommand);
    controller.OnMetronomeEnd();
    host.answerYes = true;
    StartMeasuring();
    device.Queue(device.Timeout());
    controller.OnDeviceReply();
    ASSERT_FALSE(host.questions.empty());
    EXPECT_EQ(host.questions.front(), std::string("EN:") + ControllerTexts::kOverwriteQuestion);
    EXPECT_NE(std::find(host.replyTexts.begin(), host.replyTexts.end(),
                        std::string("EN:") + ControllerTexts::kMetronomeEnded),
              host.replyTexts.end());
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), std::string("EN:") + ControllerTexts::kDeviceTimeout);
}

// A team session holds a start back when nobody is left and saves each series as it stops; the
// stop of an exit is no series end it may save.
TEST_F(ControllerStopTest, StartCheckAndSeriesEndFrameEachSeriesButNotAnExit) {
    ConnectWithoutThread();
    bool allowStart = false;
    int checks = 0;
    int ends = 0;
    // The start check runs on every start command; returning false starts no countdown and no
    // timer.
    controller.SetStartCheck([&] {
        ++checks;
        return allowStart;
    });
    controller.SetSeriesEndedHandler([&] {
        ++ends;
        EXPECT_EQ(controller.State(), ControllerState::Ready) << "told once the stop is complete";
    });
    controller.OnStartStop(kStartCommand);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(controller.Countdown(), 0);
    EXPECT_FALSE(host.loop.IsTimerRunning(kCountdownTimer));

    allowStart = true;
    StartMeasuring();
    controller.OnStartStop(kStopCommand);
    ASSERT_TRUE(RunUntilReady());
    EXPECT_EQ(ends, 1);

    // Marking the results saved lets the second start skip the overwrite question.
    document.resultsSaved = true;
    StartMeasuring();
    controller.StopForExit();
    // Runs the loop for 100 ms so that a late series-end call would still be counted.
    host.Run([] { return false; }, 100ms);
    EXPECT_EQ(ends, 1);
}

// The controller speaks to the device through its operations only, in this order.
TEST_F(ControllerConditionsTest, ConfiguresTheDeviceThroughItsOperations) {
    Connect();
    // Identify and open first, then the reader, then one Edge call per held pulse with that
    // pulse's edge mode, then Measure and Prep.
    std::vector<std::string> expected{"Identify 3", "Open 3", "StartReader"};
    for (std::size_t pulse = 1; pulse <= document.settings.PulsesHeld(); ++pulse) {
        expected.push_back("Edge " + std::to_string(pulse) + " " +
                           std::to_string(document.settings.edgeModes[pulse - 1]));
    }
    expected.insert(expected.end(), {"Measure", "Prep"});
    EXPECT_EQ(device.calls, expected);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(ControllerConditionsTest, ADeviceOfAnotherModelIsLeftAlone) {
    // When identification fails, nothing after Identify is called and no message box is shown.
    device.identifies = false;
    controller.OnConditions();
    EXPECT_EQ(device.calls, std::vector<std::string>{"Identify 3"});
    EXPECT_EQ(controller.State(), ControllerState::Disconnected);
    EXPECT_TRUE(host.messages.empty());
}

// Events, not reply lines: edges pair into jumps, an unreadable reply costs only itself, and the
// device's time-out stops the series.
TEST_F(ControllerStopTest, DeviceEventsMakeTheJumpsAndEndTheSeries) {
    ConnectWithoutThread();
    StartMeasuring();
    TimingDeviceEvent unreadable;
    unreadable.type = TimingDeviceEvent::Type::kFailure;
    unreadable.failureCode = 200001;
    unreadable.failureText = "unreadable";
    // The failure event sits between the two pairs; its text is shown once and the pairing
    // continues past it.
    for (const TimingDeviceEvent& event : {device.TakeOff(0), device.Landing(400250), unreadable,
                                           device.TakeOff(600500), device.Landing(1000750)}) {
        device.Queue(event);
    }
    controller.OnDeviceReply();
    EXPECT_EQ(document.record.GetTimes(), (std::vector<uint32_t>{0, 400250, 600500, 1000750}));
    EXPECT_EQ(host.plottedJumps, std::vector<uint32_t>{1});
    EXPECT_EQ(std::count(host.replyTexts.begin(), host.replyTexts.end(), "unreadable"), 1);

    device.calls.clear();
    // The take-off queued after the time-out must not be recorded; the only device operation is
    // Stop.
    device.Queue(device.Timeout());
    device.Queue(device.TakeOff(1200000));
    controller.OnDeviceReply();
    EXPECT_EQ(host.messages.back(), ControllerTexts::kDeviceTimeout);
    EXPECT_EQ(controller.State(), ControllerState::Stopping);
    EXPECT_EQ(device.calls, std::vector<std::string>{"Stop"});
    EXPECT_EQ(document.record.GetTimes().size(), 4u) << "no edge after the time-out";
    ASSERT_TRUE(RunUntilReady());
}

TEST_F(ControllerStopTest, AFailedStopIsShownInTheDevicesOwnWords) {
    ConnectWithoutThread();
    StartMeasuring();
    host.ClearRecords();
    // Makes the in-memory device fail Stop with this code; the message is the device's own text
    // for it, and the controller still reaches Ready.
    device.failures["Stop"] = 200002;
    controller.OnStartStop(kStopCommand);
    EXPECT_EQ(host.messages, std::vector<std::string>{device.ErrorText(200002)});
    ASSERT_TRUE(RunUntilReady());
}

TEST_F(ControllerStartTest, EmptyBatchIsReported) {
    ConnectWithoutThread();
    controller.OnDeviceReply();
    EXPECT_EQ(host.replyTexts, std::vector<std::string>{ControllerTexts::kEmptyReplyList});
    // The empty queue was read once by the single OnDeviceReply call.
    EXPECT_EQ(device.takes, 1);
}

}  // namespace

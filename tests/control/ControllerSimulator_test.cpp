// The controller with the real device layers and event thread against mervaldo-sim on a pty.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/model/CSaltaroQmDoc.h"
#include "control/CMeasurementController.h"
#include "device/TimingDeviceFactory.h"
#include "control/ControllerTexts.h"
#include "device/CMervaldoLib.h"
#include "tests/control/ControllerTestHost.h"
#include "tests/control/JumpScript.h"
#include "tests/support/RecordingDocumentShell.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TemporaryHome.h"

using namespace std::chrono_literals;

namespace {

// Members are built in declaration order: the temporary home first and the controller last, after
// the document and host it refers to. They are destroyed in reverse, so the controller goes before
// the simulator process is ended.
class ControllerSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Attaching the controller lets the loop's timers and messages reach it. The countdown
        // timer's interval is overridden to 1 ms.
        host.loop.Attach(&controller);
        host.loop.SetIntervalOverride(kCountdownTimer, 1);
        controller.SetMessageSink(&host.loop);
        // The same weight is passed to JumpScript::DataLines, so the saved lines can be compared
        // with the expected ones.
        document.settings.subjectWeight = 62.5f;
        // The script is written under the temporary root before any launch; LaunchScript passes
        // this path to the simulator.
        JumpScript::Write(environment.Root() + "/jumps.txt");
    }

    void Launch(std::vector<std::string> options) {
        simulator = std::make_unique<SimulatorProcess>(MERVALDO_SIM_PATH, options);
        const int port = simulator->Port();
        // A port of 0 means the simulator did not become ready.
        ASSERT_NE(port, 0) << "simulator not ready";
        // The dialog is replaced by a lambda that writes the simulator's port, kept in eight bits,
        // and 256000 baud into the settings and reports success. It captures port by value because
        // it runs after Launch has returned.
        host.dialog = [port](CSaltaroQmDoc& doc, IDeviceLink&) {
            doc.settings.portNumber = static_cast<uint8_t>(port);
            doc.settings.baudRate = 256000;
            return true;
        };
        // OnConditions runs that dialog and configures the device on the chosen port; it must end
        // in Ready.
        controller.OnConditions();
        ASSERT_EQ(controller.State(), ControllerState::Ready);
        // The predicate is never true, so this just pumps the loop for 200 ms to take in the
        // configuration replies. ClearRecords then drops them so each test sees only its own
        // calls.
        host.Run([] { return false; }, 200ms);  // the configuration's answers
        host.ClearRecords();
    }
    void LaunchScript(std::vector<std::string> faults = {}) {
        std::vector<std::string> options{"--fast", "--gap-ms", "10", "--script",
                                         environment.Root() + "/jumps.txt"};
        // Fault options are appended after the script options, for example {"--tout-after", "5"}.
        options.insert(options.end(), faults.begin(), faults.end());
        Launch(options);
    }

    void Start() {
        controller.OnStartStop(kStartCommand);
        // Measuring has to be reached within 2 s of the start command.
        ASSERT_TRUE(
            host.Run([this] { return controller.State() == ControllerState::Measuring; }, 2s));
    }
    bool RunUntilStopped(std::chrono::milliseconds timeout) {
        return host.Run(
            [this] {
                // The wait ends once the document holds results not yet saved or the controller
                // has lost the device, and it returns false if the timeout comes first.
                return !document.resultsSaved ||
                       controller.State() == ControllerState::Disconnected;
            },
            timeout);
    }
    std::vector<std::string> SaveAndReadDataLines(size_t jumps) {
        // The recording shell hands this path back as the chosen result file.
        shell.chosenPath = environment.Root() + "/result.csv";
        document.SaveResults();
        EXPECT_TRUE(document.resultsSaved) << "saved";
        // The last lines are read after splitting on CR LF; if the file has fewer than jumps
        // lines, the result is empty and the comparison fails.
        return JumpScript::LastLines(shell.chosenPath, jumps);
    }

    TemporaryHome environment;
    std::unique_ptr<SimulatorProcess> simulator;
    RecordingDocumentShell shell;
    CSaltaroQmDoc document{shell};
    ControllerTestHost host;
    // The controller gets the host both as display and as host, and a timing device from the
    // factory, which is the real device layer.
    CMeasurementController controller{document, host, host, MakeTimingDevice()};
};

TEST_F(ControllerSimulatorTest, CountLimitedMeasurementSavesTheScriptedJumps) {
    LaunchScript();
    document.settings.measureType = SaltaroSettings::kMeasureByCount;
    document.settings.measureCount = 6;
    Start();
    ASSERT_TRUE(RunUntilStopped(5s));
    EXPECT_EQ(controller.State(), ControllerState::Ready);
    // Six jumps give 2 + 12 = 14 edges: 100000, 450000, then 630000 (plus 180000 contact) and
    // 1050000 (plus 420000 flight), and so on.
    EXPECT_EQ(document.record.GetTimes(), JumpScript::Edges(6));
    // Each jump is counted either as a plotted jump or as a relayout, so the two together make
    // six.
    EXPECT_EQ(host.plottedJumps.size() + host.relayouts.size(), 6u);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(SaveAndReadDataLines(6), JumpScript::DataLines(JumpScript::Edges(6), 62.5f));
}

// Twelve pulses answer fourteen "OK"s while the controller pauses between its commands; the
// reader must hold the surplus back instead of failing the link.
TEST_F(ControllerSimulatorTest, TwelvePulsesConfigureWithoutBreakingTheLink) {
    // Set before LaunchScript, because the pulse count goes to the device during Launch's
    // configuration.
    document.settings.pulseCount = 12;
    LaunchScript();
    EXPECT_EQ(controller.State(), ControllerState::Ready);
    EXPECT_TRUE(host.messages.empty());
    document.settings.measureType = SaltaroSettings::kMeasureByCount;
    document.settings.measureCount = 3;
    Start();
    ASSERT_TRUE(RunUntilStopped(5s));
    EXPECT_EQ(controller.State(), ControllerState::Ready);
    EXPECT_EQ(document.record.GetTimes(), JumpScript::Edges(3));
}

TEST_F(ControllerSimulatorTest, TimeLimitedMeasurementStopsAfterItsTime) {
    Launch({"--fast", "--gap-ms", "20", "--jumps", "0"});
    document.settings.measureType = SaltaroSettings::kMeasureByTime;
    document.settings.measureTime = 1;
    Start();
    // Timing starts only after Measuring, so the 1 s limit is checked in a window from 950 ms up
    // to, but not including, 1500 ms.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(host.Run([this] { return controller.State() == ControllerState::Stopping; }, 3s));
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_GE(elapsed, 950ms);
    EXPECT_LT(elapsed, 1500ms);
    ASSERT_TRUE(RunUntilStopped(2s));
    // With 20 ms gaps over one second, the test expects at least ten jumps.
    EXPECT_GE(document.record.GetJumpCount(), 10u);
    // The time-limit timer has to be gone once the measurement has stopped.
    EXPECT_FALSE(host.loop.IsTimerRunning(kTimeLimitTimer));
}

TEST_F(ControllerSimulatorTest, ManualStopEndsTheSeriesAndLeavesNoTimeLimitBehind) {
    Launch({"--fast", "--gap-ms", "10", "--jumps", "0"});
    document.settings.measureType = SaltaroSettings::kMeasureByTime;
    document.settings.measureTime = 60;
    Start();
    ASSERT_TRUE(host.Run([this] { return document.record.GetJumpCount() >= 5; }, 3s));
    // Stops after at least five jumps; a 60 s limit would not end the series by itself within the
    // test.
    controller.OnStartStop(kStopCommand);
    ASSERT_TRUE(RunUntilStopped(2s));
    EXPECT_FALSE(host.loop.IsTimerRunning(kTimeLimitTimer));
    const size_t edges = document.record.GetTimes().size();
    // Pumps for another 300 ms; the edge count must not grow after the stop.
    host.Run([] { return false; }, 300ms);
    EXPECT_EQ(document.record.GetTimes().size(), edges) << "the device stopped at PREP";
    EXPECT_EQ(controller.State(), ControllerState::Ready);
}

TEST_F(ControllerSimulatorTest, DeviceTimeoutStopsTheMeasurement) {
    LaunchScript({"--tout-after", "5"});
    Start();
    ASSERT_TRUE(RunUntilStopped(3s));
    // Exactly one message, the device-timeout text.
    EXPECT_EQ(host.messages, std::vector<std::string>{ControllerTexts::kDeviceTimeout});
    EXPECT_NE(std::find(host.replyTexts.begin(), host.replyTexts.end(), "Reply[5], Timeout"),
              host.replyTexts.end());
    // Exactly the first five edges are kept.
    EXPECT_EQ(document.record.GetTimes(), JumpScript::FirstEdges(5));
    EXPECT_EQ(controller.State(), ControllerState::Ready);
}

TEST_F(ControllerSimulatorTest, HangUpMidMeasurementKeepsTheEdgesForSaving) {
    LaunchScript({"--hangup-after", "7"});
    Start();
    ASSERT_TRUE(RunUntilStopped(3s));
    EXPECT_EQ(controller.State(), ControllerState::Disconnected);
    EXPECT_FALSE(controller.IsPortOpen());
    EXPECT_EQ(host.messages.back(), ControllerTexts::kCommunicationFailure);
    // The edge written right before the line went dead may be lost with the line, as on a
    // device that is unplugged; everything taken in before stays.
    const std::vector<uint32_t> edges = document.record.GetTimes();
    // Six or seven edges, since the seventh may be lost along with the line.
    ASSERT_GE(edges.size(), 6u);
    ASSERT_LE(edges.size(), 7u);
    EXPECT_EQ(edges, JumpScript::FirstEdges(edges.size()));
    EXPECT_FALSE(document.resultsSaved) << "the edges wait to be saved";
    // The start command is not offered while the controller is disconnected.
    EXPECT_FALSE(controller.OnUpdateCommands().start);
    // Six or seven edges make the first take-off, the lead landing and two complete jumps, so the
    // file ends with two data lines either way.
    EXPECT_EQ(SaveAndReadDataLines(2), JumpScript::DataLines(edges, 62.5f));
}

TEST_F(ControllerSimulatorTest, GarbageLineIsShownAndTheMeasurementGoesOn) {
    LaunchScript({"--garbage-after", "3"});
    document.settings.measureCount = 4;
    Start();
    ASSERT_TRUE(RunUntilStopped(3s));
    // The bad reply is shown in the reply text as error 200001.
    EXPECT_NE(std::find(host.replyTexts.begin(), host.replyTexts.end(),
                        "Error No. [200001] : Wrong reply format."),
              host.replyTexts.end());
    EXPECT_EQ(controller.State(), ControllerState::Ready);
    // The bad line does not end the series; four jumps are still counted.
    EXPECT_EQ(document.record.GetJumpCount(), 4u);
}

}  // namespace

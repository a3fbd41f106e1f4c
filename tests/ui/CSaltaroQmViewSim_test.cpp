/*
 * Drives the view through its controller against a separately started device simulator, using real
 * timers and the worker thread's queued messages. The fixture launches the simulator on a fixed
 * port with fixed timing and seed options, lets a subclass append arguments through
 * ExtraArguments, and releases the process in TearDown. One test runs a count-limited measurement
 * from the Return key through the countdown to the automatic stop. The other makes the simulator
 * hang up and checks which boxes reach the user and on which thread. Without MERVALDO_SIM_PATH
 * only a skipped test is built.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "control/CMeasurementController.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TemporaryHome.h"

// The view driven through its controller against the device simulator on a pseudo-terminal:
// conditions, countdown, a count-limited measurement and the stop, with real timers and the
// worker thread's queued messages.

#ifdef MERVALDO_SIM_PATH

namespace {

// The same number goes to the simulator's options and to each test's settings, and SetUp asserts
// that the simulator reports exactly this port.
constexpr int kSimPort = 231;

class ViewWithSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The base options are listed first and any extra arguments follow them, so a subclass
        // only adds and never replaces.
        std::vector<std::string> options{"--port", std::to_string(kSimPort),
                                         "--fast", "--gap-ms",
                                         "150",    "--jumps",
                                         "0",      "--seed",
                                         "5"};
        for (const std::string& extra : ExtraArguments()) {
            options.push_back(extra);
        }
        simulator = std::make_unique<SimulatorProcess>(MERVALDO_SIM_PATH, options);
        // A failed assertion in SetUp keeps the test body from running against a simulator that
        // never became ready.
        ASSERT_EQ(simulator->Port(), kSimPort) << "simulator did not get ready";
    }

    // Releasing the process here ends the simulator before the fixture's members, the temporary
    // home among them, are destroyed.
    void TearDown() override { simulator.reset(); }

    virtual std::vector<std::string> ExtraArguments() const { return {}; }

    // The simulator registers its port in this home's runtime folder only; the real one stays
    // untouched.
    TemporaryHome home;
    std::unique_ptr<SimulatorProcess> simulator;
};

class ViewWithHangingUpSimulatorTest : public ViewWithSimulatorTest {
protected:
    // Adds the hang-up option to the base arguments; the hang-up test relies on it to bring the
    // controller to Disconnected.
    std::vector<std::string> ExtraArguments() const override { return {"--hangup-after", "5"}; }
};

TEST_F(ViewWithSimulatorTest, CountLimitedMeasurementIsPlottedAndStops) {
    ViewHarness harness;
    CSaltaroQmDoc& document = harness.Document();
    CSaltaroQmView& view = harness.View();
    document.settings.portNumber = kSimPort;
    document.settings.measureType = SaltaroSettings::kMeasureByCount;
    document.settings.measureCount = 6;
    document.settings.subjectName = "テスト";
    // The runner accepts the conditions at once, so no modal dialog blocks the start command.
    view.SetConditionsDialogRunner([](CSaltaroQmDoc&, IDeviceLink&, QWidget*) { return true; });

    harness.Start(1000, 700);
    ASSERT_EQ(view.Controller().State(), ControllerState::Ready) << "device not configured";
    ASSERT_TRUE(view.HandleKey(Qt::Key_Return));
    // Return starts the countdown at 5, and its frame is black in the corner: pixel (5, 5) masked
    // to RGB gives 0.
    EXPECT_EQ(view.Controller().Countdown(), 5);
    const QImage countdown = view.RenderFrame().copy();
    EXPECT_EQ(countdown.pixel(5, 5) & 0xFFFFFF, 0u);

    ASSERT_TRUE(
        PumpUntil([&] { return view.Controller().State() == ControllerState::Measuring; }, 9000));
    // A resize while measuring leaves the layers as they are.
    view.resize(900, 600);
    QCoreApplication::processEvents();
    // The layers keep their 1000 by 700 size because a resize during a measurement does not lay
    // out again.
    EXPECT_EQ(view.StaticLayer().size(), QSize(1000, 700));
    // Start is disabled while measuring: the key must not restart the countdown.
    EXPECT_TRUE(view.HandleKey(Qt::Key_Return));
    // Countdown 0 shows that the key was consumed and nothing restarted.
    EXPECT_EQ(view.Controller().Countdown(), 0);

    ASSERT_TRUE(PumpUntil(
        [&] {
            // Waits for both Ready and six jumps, then checks for exactly six, so a jump recorded
            // past the count would fail.
            return view.Controller().State() == ControllerState::Ready &&
                   document.record.GetJumpCount() >= 6;
        },
        20000))
        << "jumps: " << document.record.GetJumpCount();
    EXPECT_EQ(document.record.GetJumpCount(), 6u);
    EXPECT_EQ(view.CurrentJumpNumber(), 6);
    EXPECT_EQ(document.sorter.rows.size(), 6u);
    EXPECT_FALSE(document.resultsSaved);
    EXPECT_GT(document.statistics[1].mean, 0.0);
    EXPECT_EQ(document.statistics[1].maximumJump >= 1.0, true);
    EXPECT_TRUE(view.ReplyText().startsWith("Reply["));
    // The re-layouts of the auto-scale update brought the layers to the new client size.
    EXPECT_EQ(view.StaticLayer().size(), QSize(900, 600));

    const QImage frame = view.RenderFrame().copy();
    const QString path = SaveRendered(frame, "view_simulated_measurement.png");
    std::printf("rendered view: %s\n", path.toUtf8().constData());
    for (int k = 0; k < 6; ++k) {
        const CJumpGraph& graph = view.Graph(k);
        EXPECT_GT(view.GraphPlotState(k).xAdvance, 0) << k;
        EXPECT_FALSE(graph.DataLayer().isNull());
    }
    EXPECT_TRUE(harness.Messages().empty()) << harness.Messages().front();
}

// On a hang-up the reader's own "NG(1)" never reached the user; only the failure did.
TEST_F(ViewWithHangingUpSimulatorTest, HangUpShowsTheReadersNoticeThenTheFailure) {
    ViewHarness harness;
    CSaltaroQmDoc& document = harness.Document();
    CSaltaroQmView& view = harness.View();
    document.settings.portNumber = kSimPort;
    document.settings.subjectName = "テスト";
    view.SetConditionsDialogRunner([](CSaltaroQmDoc&, IDeviceLink&, QWidget*) { return true; });
    harness.Start(1000, 700);
    ASSERT_EQ(view.Controller().State(), ControllerState::Ready) << "device not configured";
    std::vector<std::string> boxes;
    std::vector<bool> onViewThread;
    view.SetMessagePresenter([&](const std::string& text) {
        boxes.push_back(text);
        onViewThread.push_back(QThread::currentThread() == view.thread());
    });
    ASSERT_TRUE(view.HandleKey(Qt::Key_Return));
    ASSERT_TRUE(PumpUntil(
        [&] { return view.Controller().State() == ControllerState::Disconnected; }, 20000));
    // The predicate never holds, so this pumps events for a full 200 ms and lets boxes still
    // queued after Disconnected arrive.
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(boxes, (std::vector<std::string>{"NG(1)", "通信障害 発生!"}));
    // Each box is presented on the view's thread, although the hang-up is detected on the worker
    // side.
    EXPECT_EQ(onViewThread, (std::vector<bool>{true, true}));
    EXPECT_GE(document.record.GetJumpCount(), 1u) << "the edges so far are kept";
    EXPECT_FALSE(document.resultsSaved);
}

}  // namespace

#else

// When the simulator is not built, this stands alone, so the suite reports a skip instead of no
// test at all.
TEST(ViewWithSimulatorTest, NeedsTheSimulator) {
    GTEST_SKIP() << "mervaldo-sim is not built";
}

#endif

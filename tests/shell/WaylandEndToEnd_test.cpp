// The real window as a native Wayland client under a headless Weston (run by run-under-weston):
// first start, the conditions dialog finding the simulated device, a three-jump measurement saved
// through the file dialog, and a second start, which says the program runs and hands its
// activation token to the first copy.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "ExpectedResultFile.h"
#include "ScenarioDriver.h"
#include "app/model/CSaltaroQmDoc.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CSaltaroQmApp.h"
#include "control/CMeasurementController.h"
#include "tests/shell/EndToEnd.h"
#include "ui/CCommDlg.h"
#include "ui/CSaltaroQmView.h"

namespace {

using E = EndToEnd;

// Each step may wait up to 20 s before the timeout handler ends the run.
constexpr int kStepTimeoutMs = 20000;
// Handed to the second copy through XDG_ACTIVATION_TOKEN and expected back verbatim through
// RaiseRequested.
constexpr const char* kToken = "weston/SaltaroQm/42-1_TIME7";

// Three jumps, matching the count of 3 given to FillConditions and the JumpCount check.
const ScriptedSeries kSeries{250000, 350000, {{210000, 430000}, {185000, 415000}, {230000, 395000}}};

// Holds the app, the driver and the second copy in one object, so the step lambdas can capture
// this; Script must fill the driver before Run.
class WaylandSession {
public:
    WaylandSession() : m_driver(kStepTimeoutMs) {
        m_resultPath = E::SandboxPath("results/wayland.csv");
        QDir().mkpath(E::SandboxPath("results"));
        m_driver.OnTimeout([this](const std::string& step) {
            E::ReportStuck("wayland end-to-end", step);
            // _Exit runs no destructors, so the second copy is killed here explicitly rather than
            // left behind.
            m_secondCopy.kill();
            std::_Exit(1);  // modal loops cannot be unwound from here
        });
    }

    void Script();
    bool Run() { return E::RunScripted(m_app, m_driver); }

    std::vector<std::string> savedLines;
    QStringList tokensReceived;
    int secondCopyExit = -1;
    QString secondCopySaid;

private:
    // Dereferences MainFrame unchecked; the first condition that uses it after startup tests for
    // null first.
    CMainFrame& Frame() { return *m_app.MainFrame(); }
    CMeasurementController& Controller() { return Frame().View().Controller(); }

    CSaltaroQmApp m_app;
    ScenarioDriver m_driver;
    QString m_resultPath;
    QProcess m_secondCopy;
};

void WaylandSession::Script() {
    m_driver.Add(
        "first start reports the missing settings file",
        [] { return E::MessageShown("[-1005]"); }, [] { E::Press(QMessageBox::Ok); });
    m_driver.Add(
        "the conditions dialog opens", [] { return E::ActiveModal<CCommDlg>() != nullptr; },
        [] { E::FillConditions({"4", "Wayland", "58.25", "1", 3}); });
    m_driver.Add(
        "OK found the simulated device",
        [this] {
            return m_app.MainFrame() != nullptr && Controller().State() == ControllerState::Ready &&
                   Controller().IsPortOpen() && !QApplication::activeModalWidget();
        },
        [this] { QTest::keyClick(&Frame().View(), Qt::Key_Return); });
    // No action: the step only confirms that the Enter press began measuring before the next step
    // waits for the series to end.
    m_driver.Add("Enter starts the measurement",
                 [this] { return Controller().State() == ControllerState::Measuring; });
    m_driver.Add(
        "the three-jump series stops itself",
        [this] {
            // The save action is triggered only once all three jumps are recorded and saving is
            // enabled.
            return Controller().State() == ControllerState::Ready &&
                   m_app.Document()->record.GetJumpCount() == 3 &&
                   Frame().Action(kSaveResults)->isEnabled();
        },
        [this] { Frame().Action(kSaveResults)->trigger(); });
    m_driver.Add(
        "the save dialog opens", [] { return E::ActiveModal<QFileDialog>() != nullptr; },
        [this] { E::ChooseInFileDialog(m_resultPath); });
    m_driver.Add(
        "the result file is written",
        [this] { return m_app.Document()->resultsSaved && QFile::exists(m_resultPath); },
        [this] {
            savedLines = E::ReadCp932Lines(m_resultPath);
            // Connected before the second copy starts, so the token it hands over cannot arrive
            // unobserved.
            QObject::connect(&m_app.Instance(), &SingleInstance::RaiseRequested,
                             [this](const QString& token) { tokensReceived << token; });
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("XDG_ACTIVATION_TOKEN", kToken);
            m_secondCopy.setProcessEnvironment(environment);
            m_secondCopy.setProgram(SALTARO_QM_PATH);
            m_secondCopy.start();
        });
    m_driver.Add(
        "a second start hands over its token and ends",
        [this] {
            // Both conditions must hold: the second copy has ended and the first copy has received
            // its token.
            return m_secondCopy.state() == QProcess::NotRunning && !tokensReceived.isEmpty();
        },
        [this] {
            secondCopyExit = m_secondCopy.exitCode();
            // Read before the window closes; the test later expects the already-running notice in
            // this text.
            secondCopySaid = QString::fromLocal8Bit(m_secondCopy.readAllStandardError());
            Frame().close();
        });
}

TEST(SaltaroQmWaylandEndToEnd, NativeClientMeasuresSavesAndAnswersASecondStart) {
    // Fails at once unless the platform is Wayland, so the test never passes under another
    // platform.
    ASSERT_EQ(QGuiApplication::platformName(), "wayland");
    const std::unique_ptr<SimulatorProcess> simulator =
        E::PlaySeries(kSeries, E::SandboxPath("series.txt"));
    ASSERT_TRUE(simulator != nullptr && simulator->Port() > 0);
    WaylandSession session;
    session.Script();
    const bool finished = session.Run();
    // Stopped before the assertion, so the simulator ends whether or not the script finished.
    simulator->Stop();
    ASSERT_TRUE(finished);

    const std::vector<std::string> expected =
        ExpectedResultFile::Lines(kSeries, 4, "Wayland", 58.25f, 1);
    ASSERT_EQ(session.savedLines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Line index 1 is the one skipped.
        if (i != 1) {  // the wall-clock start
            EXPECT_EQ(session.savedLines[i], expected[i]) << "line " << i + 1;
        }
    }
    EXPECT_EQ(session.secondCopyExit, 0);
    EXPECT_TRUE(session.secondCopySaid.contains("SaltaroQm: already running")) <<
        session.secondCopySaid.toStdString();
    // Exactly one token, and it must equal the one set in the second copy's environment.
    EXPECT_EQ(session.tokensReceived, QStringList{kToken});
}

}  // namespace

int main(int argc, char** argv) {
    return EndToEnd::Main(argc, argv, "wayland end-to-end");
}

/*
 * Runs the whole window program in this process against a simulator process playing kSeries. A
 * ScenarioDriver runs fixed steps in order; each step is a condition polled until true, then an
 * action, and any step that outlasts kStepTimeoutMs ends the process through Abandon. The steps
 * cover the first start, the conditions dialog, a five-jump measurement, saving, loading under
 * another current subject, a second copy of the program, Ctrl+N and closing. SaltaroQmSession
 * stores what the steps saw in public fields, and the test compares those afterwards with
 * ExpectedResultFile::Lines and with the settings file written in the sandbox.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "ExpectedResultFile.h"
#include "ScenarioDriver.h"
#include "app/model/CSaltaroQmDoc.h"
#include "app/shell/CMainFrame.h"
#include "ui/CScoreBand.h"
#include "app/shell/CSaltaroQmApp.h"
#include "control/CMeasurementController.h"
#include "measurement/Cp932Text.h"
#include "tests/shell/EndToEnd.h"
#include "ui/CCommDlg.h"
#include "ui/CSaltaroQmView.h"
#include "ui/CommDlgControlTable.h"

namespace {

using Ids = CommDlgControlTable;

// This limit applies to each step separately, not to the whole run.
constexpr int kStepTimeoutMs = 20000;

// Five jumps whose metrics are all different, so every maximum and minimum is unambiguous, with
// times that are not whole milliseconds, as the device measures them.
const ScriptedSeries kSeries{
    300000,
    300000,
    {{200437, 400211}, {180913, 420588}, {210276, 380649}, {190804, 410357}, {220152, 390731}}};

using E = EndToEnd;

// The simulator is held by reference, so it must outlive the session, as it does in the test
// below.
class SaltaroQmSession {
public:
    explicit SaltaroQmSession(SimulatorProcess& simulator)
        : m_simulator(simulator), m_driver(kStepTimeoutMs) {
        m_resultPath = E::SandboxPath("results/series.csv");
        // The results folder is created before the save dialog picks a file inside it.
        QDir().mkpath(E::SandboxPath("results"));
        m_driver.OnTimeout([this](const std::string& step) { Abandon(step); });
    }

    // These accessors dereference without checking. They may only be used once HasFrame is true,
    // which is why the first condition that needs the frame checks HasFrame first.
    CMainFrame& Frame() { return *m_app.MainFrame(); }
    CSaltaroQmDoc& Document() { return *m_app.Document(); }
    CMeasurementController& Controller() { return Frame().View().Controller(); }
    bool HasFrame() const { return m_app.MainFrame() != nullptr; }

    void Script();
    bool Run() { return E::RunScripted(m_app, m_driver); }

    std::vector<std::string> savedLines;
    int raiseRequests = 0;
    // Stays -1 until the step that sees the second copy end reads its exit code.
    int secondCopyExit = -1;
    bool countdownSeen = false;
    bool measuringSeen = false;
    uint32_t loadedJumps = 0;
    std::string loadedTitle;
    std::string liveScoreLine;
    std::vector<std::string> loadedRows;

private:
    void FillConditions();
    void StartSecondCopy();
    void Abandon(const std::string& step);

    SimulatorProcess& m_simulator;
    CSaltaroQmApp m_app;
    ScenarioDriver m_driver;
    QString m_resultPath;
    QProcess m_secondCopy;
};

void SaltaroQmSession::FillConditions() {
    // The screenshot is taken before filling, so it shows the dialog as it opened. The values
    // match those passed to ExpectedResultFile::Lines, and the 5 matches the five scripted jumps.
    E::ActiveModal<CCommDlg>()->grab().save(SALTARO_DIALOG_SCREENSHOT_PATH);
    E::FillConditions({"12", "テスト", "65.5", "3", 5});
}

void SaltaroQmSession::StartSecondCopy() {
    // The signal is connected before the second copy starts, so a raise request that arrives at
    // once is still counted.
    QObject::connect(&m_app.Instance(), &SingleInstance::RaiseRequested,
                     [this] { ++raiseRequests; });
    m_secondCopy.setProgram(SALTARO_QM_PATH);
    m_secondCopy.start();
}

void SaltaroQmSession::Abandon(const std::string& step) {
    E::ReportStuck("end-to-end", step);
    m_secondCopy.kill();
    m_simulator.Stop();
    // The second copy is killed and the simulator stopped first, because _Exit runs no
    // destructors.
    std::_Exit(1);  // modal loops cannot be unwound from here
}

void SaltaroQmSession::Script() {
    using Button = QMessageBox::StandardButton;
    // Steps run in the order they are added. Each action runs once, after its condition first
    // holds.
    m_driver.Add(
        "first start reports the missing settings file",
        [] { return E::MessageShown("(.\\Saltaro.ini)") && E::MessageShown("[-1005]"); },
        [] { E::Press(Button::Ok); });
    m_driver.Add(
        "the conditions dialog opens", [] { return E::ActiveModal<CCommDlg>() != nullptr; },
        [this] { FillConditions(); });
    m_driver.Add(
        "OK found and configured the simulated device",
        [this] {
            // The Return key is sent only once no modal is open, or the key would go to the dialog
            // instead of the view.
            return HasFrame() && Controller().State() == ControllerState::Ready &&
                   Controller().IsPortOpen() && !QApplication::activeModalWidget();
        },
        [this] { QTest::keyClick(&Frame().View(), Qt::Key_Return); });
    m_driver.Add(
        "Enter starts the countdown", [this] { return Controller().Countdown() > 0; },
        [this] { countdownSeen = true; });
    m_driver.Add(
        "the countdown ends in a measurement",
        [this] { return Controller().State() == ControllerState::Measuring; },
        [this] { measuringSeen = true; });
    m_driver.Add(
        "the five-jump series stops itself",
        [this] {
            // The series ends by itself after the five planned jumps. The results are then
            // unsaved, and the save action is on.
            return Controller().State() == ControllerState::Ready && !Document().resultsSaved &&
                   Document().record.GetJumpCount() == 5 &&
                   Frame().Action(kSaveResults)->isEnabled();
        },
        [this] {
            // The first score-band line is captured while the measured series is still in view,
            // before anything is saved or loaded.
            liveScoreLine = Frame().ScoreBand().Lines()[0].toStdString();
            Frame().grab().save(SALTARO_SCREENSHOT_PATH);
            Frame().Action(kSaveResults)->trigger();
        });
    m_driver.Add(
        "the save dialog opens", [] { return E::ActiveModal<QFileDialog>() != nullptr; },
        [this] { E::ChooseInFileDialog(m_resultPath); });
    m_driver.Add(
        "the result file is written",
        [this] { return Document().resultsSaved && QFile::exists(m_resultPath); },
        [this] {
            savedLines = E::ReadCp932Lines(m_resultPath);
            // The subject is changed to 13 before loading, so the title checked later must come
            // from the file and not from the current settings.
            Document().record.Clear();
            // The coach has entered the next athlete; the file is another's.
            Document().settings.subjectNumber = 13;
            Document().settings.subjectName = "次の人";
            Frame().Action(kLoadResults)->trigger();
        });
    m_driver.Add(
        "the load dialog opens", [] { return E::ActiveModal<QFileDialog>() != nullptr; },
        [this] { E::ChooseInFileDialog(m_resultPath); });
    m_driver.Add(
        "the result file is read back", [this] { return !Document().resultsSaved; },
        [this] {
            loadedJumps = Document().record.GetJumpCount();
            loadedTitle = Frame().View().TitleLineText();
            // GetDataLine numbers jumps from 1. Its error output is not checked here; the rows are
            // compared with the saved lines afterwards.
            for (std::uint32_t k = 1; k <= loadedJumps; ++k) {
                std::string line;
                std::int32_t error = 0;
                Document().record.GetDataLine(k, line, error);
                loadedRows.push_back(line);
            }
            // The subject is set back to 12 so that the settings written later hold this subject's
            // name, as the test checks.
            Document().settings.subjectNumber = 12;
            Document().settings.subjectName = "テスト";
            StartSecondCopy();
        });
    m_driver.Add(
        "a second copy raises this one and ends",
        [this] { return m_secondCopy.state() == QProcess::NotRunning && raiseRequests > 0; },
        [this] {
            secondCopyExit = m_secondCopy.exitCode();
            // The loaded trial counts as unsaved, so the new-document command asks first, and the
            // next step answers Yes.
            Frame().Action(kNewDocument)->trigger();
        });
    m_driver.Add(
        "Ctrl+N asks about the loaded, unsaved results",
        [] { return E::MessageShown("計測結果が保存されていません。終了しますか？"); },
        [] { E::Press(Button::Yes); });
    m_driver.Add(
        "the new-document step reads the settings and opens the conditions dialog",
        [] { return E::ActiveModal<CCommDlg>() != nullptr; },
        [] {
            // Cancel leaves the stored settings in force. The next step expects the stored port to
            // be configured again.
            auto* cancel = E::ActiveModal<CCommDlg>()->Control(Ids::kCancel);
            qobject_cast<QAbstractButton*>(cancel)->click();
        });
    m_driver.Add(
        "the stored port is configured again",
        [this] {
            return Controller().State() == ControllerState::Ready && Controller().IsPortOpen() &&
                   Document().resultsSaved && !QApplication::activeModalWidget();
        },
        [this] { Frame().close(); });
}

TEST(SaltaroQmEndToEnd, FirstStartMeasureSaveLoadSecondCopyNewAndClose) {
    const std::unique_ptr<SimulatorProcess> simulator =
        E::PlaySeries(kSeries, E::SandboxPath("series.txt"));
    ASSERT_TRUE(simulator != nullptr && simulator->Port() > 0);
    SaltaroQmSession session(*simulator);
    session.Script();
    const bool finished = session.Run();
    // The simulator is stopped before any assertion, whether or not the run finished.
    simulator->Stop();
    ASSERT_TRUE(finished);

    EXPECT_TRUE(session.countdownSeen);
    EXPECT_TRUE(session.measuringSeen);
    const std::vector<std::string> expected =
        ExpectedResultFile::Lines(kSeries, 12, "テスト", 65.5f, 3);
    ASSERT_EQ(session.savedLines.size(), expected.size());
    EXPECT_TRUE(QString::fromStdString(session.savedLines[1])
                    .contains(QRegularExpression("^計測開始時刻,\\d\\d/\\d\\d/\\d\\d "
                                                 "\\d\\d:\\d\\d:\\d\\d,$")))
        << session.savedLines[1];
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i != 1) {
            EXPECT_EQ(session.savedLines[i], expected[i]) << "line " << i + 1;
        }
    }
    // The score band follows the jumps as they are measured, not only a loaded trial.
    EXPECT_NE(session.liveScoreLine.find("/ 5 回"), std::string::npos) << session.liveScoreLine;
    EXPECT_EQ(session.loadedJumps, 5u);
    // The loaded trial under its own subject, its jumps as the file writes them.
    EXPECT_EQ(session.loadedTitle, "番号：12 テスト (65.50 kg) 試技番号：3");
    ASSERT_EQ(session.loadedRows.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(session.loadedRows[k], session.savedLines[21 + k]) << "jump " << k + 1;
    }
    EXPECT_EQ(session.secondCopyExit, 0);

    const std::vector<std::string> settings =
        E::ReadCp932Lines(E::SandboxPath("xdg_config_home/Veltrax/Saltaro/Saltaro.ini"));
    const auto has = [&settings](const std::string& line) {
        return std::find(settings.begin(), settings.end(), line) != settings.end();
    };
    EXPECT_TRUE(has("被験者名:テスト"));
    EXPECT_TRUE(has("測定回数:5"));
    EXPECT_TRUE(has("ポート番号:" + std::to_string(simulator->Port())));
    EXPECT_TRUE(has("ボーレート:256000"));
    // The framework's own settings file is written there as well, under the folder name shown.
    EXPECT_TRUE(QFile::exists(
        E::SandboxPath("xdg_config_home/アプリケーション ウィザードで生成されたローカル "
                       "アプリケーション/SaltaroQm.conf")));
    // Written twice (Ctrl+N and the close), each key still once.
    std::vector<std::string> keys;
    for (const std::string& line : settings) {
        // The key is the text before the first colon. A line with no colon counts whole as its
        // key.
        keys.push_back(line.substr(0, line.find(':')));
    }
    std::sort(keys.begin(), keys.end());
    // After sorting, adjacent_find finds any key present twice, which would mean the second write
    // appended instead of replacing.
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

}  // namespace

int main(int argc, char** argv) {
    // EndToEnd::Main runs the tests of this program under the name given here.
    return EndToEnd::Main(argc, argv, "end-to-end");
}

// The journal end to end with the real window under a virtual X server: a first copy of this
// program measures against mervaldo-sim and is killed with SIGKILL mid-series; the window started
// again offers the measurement, Yes restores it, and Ctrl+S writes what a save right after the
// measurement would have written.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "ExpectedResultFile.h"
#include "ScenarioDriver.h"
#include "app/model/CMeasurementJournal.h"
#include "app/model/CSaltaroQmDoc.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CSaltaroQmApp.h"
#include "control/CMeasurementController.h"
#include "measurement/Cp932Text.h"
#include "measurement/MeasurementJournalFormat.h"
#include "tests/shell/EndToEnd.h"
#include "ui/CCommDlg.h"
#include "ui/CSaltaroQmView.h"
#include "ui/CommDlgControlTable.h"

namespace {

using Ids = CommDlgControlTable;
using Format = MeasurementJournalFormat;

constexpr int kStepTimeoutMs = 20000;
// The same name goes to StartChild and to EndToEnd::Main together with RunVictim.
constexpr char kVictimVariable[] = "SALTARO_RECOVERY_VICTIM";
// Twelve planned jumps leave room to kill the first copy after three and still before its series
// ends.
constexpr int kPlannedJumps = 12;

const ScriptedSeries kSeries{300000,
                             300000,
                             {{200000, 400000},
                              {180000, 420000},
                              {210000, 380000},
                              {190000, 410000},
                              {220000, 390000},
                              {205000, 415000},
                              {185000, 405000},
                              {195000, 395000},
                              {215000, 425000},
                              {175000, 435000},
                              {225000, 385000},
                              {198000, 402000}}};

using E = EndToEnd;

// The journal is looked for under XDG_STATE_HOME, in the program's state folder.
std::string StateFolder() {
    return qEnvironmentVariable("XDG_STATE_HOME").toStdString() + "/Veltrax/Saltaro/";
}

// An absent or unreadable journal gives default Contents, and the waiting loop below keeps
// polling.
Format::Contents JournalOnDisk() {
    QFile file(QString::fromStdString(StateFolder() + "measurement.journal"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return Format::Decode(file.readAll().toStdString());
}

[[noreturn]] void Abandon(const std::string& step) {
    E::ReportStuck("recovery end-to-end", step);
    std::_Exit(1);  // modal loops cannot be unwound from here
}

// The first copy: a measurement of twelve jumps, started and then left running until killed.
int RunVictim() {
    CSaltaroQmApp app;
    ScenarioDriver driver(kStepTimeoutMs);
    driver.OnTimeout(Abandon);
    using Button = QMessageBox::StandardButton;
    driver.Add(
        "first start reports the missing settings file", [] { return E::MessageShown("[-1005]"); },
        [] { E::Press(Button::Ok); });
    driver.Add(
        "the conditions dialog opens", [] { return E::ActiveModal<CCommDlg>() != nullptr; },
        [] { E::FillConditions({"12", "テスト", "65.5", "3", kPlannedJumps}); });
    driver.Add(
        "OK configured the simulated device",
        [&app] {
            return app.MainFrame() != nullptr &&
                   app.MainFrame()->View().Controller().State() == ControllerState::Ready &&
                   !QApplication::activeModalWidget();
        },
        [&app] { QTest::keyClick(&app.MainFrame()->View(), Qt::Key_Return); });
    // Never meant to end by itself; the test kills it long before this.
    QTimer::singleShot(120000, [] { std::_Exit(3); });
    // The driver is started before InitInstance because InitInstance shows the first modal
    // messages itself, and the first steps must already be polling when they appear.
    driver.Start();
    // Exit code 2 marks a start that failed; 3, from the timer, marks a copy that was never
    // killed.
    if (!app.InitInstance()) {
        return 2;
    }
    return app.ExitInstance(QApplication::exec());
}

TEST(SaltaroQmRecoveryEndToEnd, KilledMidSeriesRestartYesSaveWritesTheMeasuredSeries) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const std::unique_ptr<SimulatorProcess> simulator =
        E::PlaySeries(kSeries, work.filePath("series.txt"));
    ASSERT_TRUE(simulator != nullptr && simulator->Port() > 0);

    QProcess victim;
    ASSERT_TRUE(E::StartChild(victim, kVictimVariable));
    // The journal is polled every 10 ms until it holds three jumps, the first copy has ended, or
    // 60 s have passed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (JournalOnDisk().JumpCount() < 3 && victim.state() == QProcess::Running &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(JournalOnDisk().JumpCount(), 3u) << "the first copy never measured";
    // SIGKILL leaves the first copy no chance to tidy up, so the journal stays as it was last
    // written. CrashExit confirms it was the kill that ended the process.
    victim.kill();  // SIGKILL
    ASSERT_TRUE(victim.waitForFinished(10000));
    ASSERT_EQ(victim.exitStatus(), QProcess::CrashExit);
    // The device would go on streaming; the second start finds none, as after a power cut.
    simulator->Stop();

    // The journal as the kill left it is the reference for the jump count and the start time.
    const Format::Contents kept = JournalOnDisk();
    const uint32_t jumps = kept.JumpCount();
    // At least three jumps were waited for above, and fewer than twelve means the kill came
    // mid-series.
    ASSERT_LT(jumps, static_cast<uint32_t>(kPlannedJumps)) << "killed before the series ended";

    // The second start runs in this process, with the same journal and a settings file that is
    // still missing.
    CSaltaroQmApp app;
    ScenarioDriver driver(kStepTimeoutMs);
    driver.OnTimeout(Abandon);
    const QString resultPath = work.filePath("restored.csv");
    std::vector<std::string> saved;
    QString question;
    bool statisticsShown = false;
    using Button = QMessageBox::StandardButton;
    // This lambda dereferences without checking, so it is used only after a condition has seen the
    // main frame.
    auto frame = [&app]() -> CMainFrame& { return *app.MainFrame(); };
    driver.Add(
        "the settings file is still missing", [] { return E::MessageShown("[-1005]"); },
        [] { E::Press(Button::Ok); });
    driver.Add(
        "the unsaved measurement is offered", [] { return E::MessageShown("復元しますか"); },
        [&question] {
            // The question text is kept so it can be checked afterwards for the name, the start
            // time and the jump count.
            question = E::ActiveModal<QMessageBox>()->text();
            E::Press(Button::Yes);
        });
    driver.Add(
        "the conditions dialog follows", [] { return E::ActiveModal<CCommDlg>() != nullptr; },
        [] {
            // Cancelling the conditions dialog keeps the restored series in view.
            qobject_cast<QAbstractButton*>(E::ActiveModal<CCommDlg>()->Control(Ids::kCancel))
                ->click();
        });
    driver.Add(
        "the restored series waits to be saved",
        [&] {
            // A restored series is unsaved and can be saved, just like one just measured.
            return app.MainFrame() != nullptr && !QApplication::activeModalWidget() &&
                   !app.Document()->resultsSaved && frame().Action(kSaveResults)->isEnabled();
        },
        [&] {
            // A positive mean in the first statistics entry shows the statistics were computed
            // from the restored jumps.
            statisticsShown = app.Document()->statistics[0].mean > 0.0;
            // The Ctrl+S accelerator's command (no window manager here to make the window active).
            frame().Action(kSaveDocument)->trigger();
        });
    driver.Add(
        "Ctrl+S opens the save dialog", [] { return E::ActiveModal<QFileDialog>() != nullptr; },
        [&resultPath] { E::ChooseInFileDialog(resultPath); });
    driver.Add(
        "the result file is written",
        [&] { return app.Document()->resultsSaved && QFile::exists(resultPath); },
        [&] {
            saved = E::ReadCp932Lines(resultPath);
            frame().close();
        });
    // As in the first copy, the driver is started before InitInstance shows its modal messages.
    driver.Start();
    ASSERT_TRUE(app.InitInstance());
    app.ExitInstance(QApplication::exec());
    // Finished is checked after the event loop ends, so a close that came too early still fails
    // the test.
    ASSERT_TRUE(driver.Finished());

    EXPECT_TRUE(question.contains("テスト")) << question.toStdString();
    EXPECT_TRUE(
        question.contains(QString::fromStdString(CMeasurementJournal::StartTimeText(kept.header))))
        << question.toStdString();
    EXPECT_TRUE(question.contains(QString("%1 回").arg(jumps))) << question.toStdString();
    EXPECT_TRUE(statisticsShown);

    ScriptedSeries measured = kSeries;
    // The expected file is that of a series cut to the jumps the journal held.
    measured.jumps.resize(jumps);
    const std::vector<std::string> expected =
        ExpectedResultFile::Lines(measured, 12, "テスト", 65.5f, 3);
    ASSERT_EQ(saved.size(), expected.size());
    EXPECT_EQ(saved[1], "計測開始時刻," + CMeasurementJournal::StartTimeText(kept.header) + ",");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i != 1) {
            EXPECT_EQ(saved[i], expected[i]) << "line " << i + 1;
        }
    }
    // Once the results are saved, the journal file must be removed.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(StateFolder() + "measurement.journal")))
        << "saved: the journal goes";
}

}  // namespace

int main(int argc, char** argv) {
    // Here Main is also given the victim variable and RunVictim, for the child started by
    // StartChild.
    return EndToEnd::Main(argc, argv, "recovery end-to-end", kVictimVariable, RunVictim);
}

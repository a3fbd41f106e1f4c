// A team session end to end with the real window under a virtual X server, against
// mervaldo-sim: a roster of three athletes, two trials each, run by Enter alone (and one redo);
// then a copy killed with SIGKILL mid-session, and the folder opened again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ExpectedResultFile.h"
#include "ScenarioDriver.h"
#include "app/model/CSaltaroQmDoc.h"
#include "app/model/TeamSession.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CSaltaroQmApp.h"
#include "app/shell/TeamSessionShell.h"
#include "control/CMeasurementController.h"
#include "measurement/MeasurementJournalFormat.h"
#include "tests/shell/EndToEnd.h"
#include "ui/CCommDlg.h"
#include "ui/CSaltaroQmView.h"
#include "ui/CommDlgControlTable.h"

namespace {

using Ids = CommDlgControlTable;
using E = EndToEnd;
using Button = QMessageBox::StandardButton;

// Each driver step may wait this long for its condition before Abandon ends the run.
constexpr int kStepTimeoutMs = 30000;
// Trials per athlete in every session request; with three athletes it makes the six trial files
// the final step waits for.
constexpr int kTrialsPerAthlete = 2;
// The same name goes to StartChild when the copy to be killed is launched, and to EndToEnd::Main
// alongside RunVictim.
constexpr char kVictimVariable[] = "SALTARO_SESSION_VICTIM";

// Five jumps; every trial of the session plays them.
const ScriptedSeries kSeries{
    300000,
    300000,
    {{200000, 400000}, {180000, 420000}, {210000, 380000}, {190000, 410000}, {220000, 390000}}};

// One roster row as the session is expected to read it; the test builds file name patterns, title
// lines and expected results from these fields.
struct Athlete {
    int number;
    std::string name;
    float weight;
    std::string safeName;  // as the file name holds it
};

// Kept in roster file order, so the session runs numbers 3, 1, 7. The names hold a space, a slash,
// and a comma with an apostrophe; only the slash differs in safeName.
const std::vector<Athlete> kTeam{{3, "山田 太郎", 65.5f, "山田 太郎"},
                                 {1, "佐藤/花子", 52.25f, "佐藤_花子"},
                                 {7, "O'Brien, Pat", 70.0f, "O'Brien, Pat"}};

// A spreadsheet's UTF-8 export, BOM and quotes included.
const char kRosterText[] =
    "\xEF\xBB\xBF番号,氏名,体重(kg),グループ\r\n"
    "3,山田 太郎,65.5,A\r\n"
    "1,佐藤/花子,52.25,A\r\n"
    "7,\"O'Brien, Pat\",70,B\r\n";

// Timeout handler for every driver here: it reports the stuck step and ends at once with code 1,
// because _Exit runs no destructors or atexit handlers.
[[noreturn]] void Abandon(const std::string& step) {
    E::ReportStuck("session end-to-end", step);
    std::_Exit(1);
}

// Under HOME, which the killed copy shares with the test (its own sandbox would differ).
QString TeamPath(const QString& relative) {
    // An empty relative path gives the team folder itself, which is how WriteRoster creates it.
    return qEnvironmentVariable("HOME") + "/team/" + relative;
}

QString SessionFolder() {
    return TeamPath("2026-12-15");
}

QString RosterPath() {
    return TeamPath("roster.csv");
}

void WriteRoster() {
    // mkpath also creates HOME/team when it is missing, so the roster can be written into it.
    QDir().mkpath(TeamPath(""));
    QFile file(RosterPath());
    // In a void helper, a failed ASSERT returns only from WriteRoster; the calling test records
    // the failure and goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written as raw bytes, so the BOM and the CRLF line ends reach the disk exactly as they
    // appear in kRosterText.
    file.write(kRosterText);
}

QStringList TrialFiles() {
    QStringList trials;
    // Only names that TeamSession accepts as trial files are counted; the step counts rely on this
    // while session.csv and the .redone file share the folder.
    for (const QString& name : QDir(SessionFolder()).entryList(QDir::Files, QDir::Name)) {
        if (TeamSession::IsTrialFileName(name.toStdString())) {
            trials << name;
        }
    }
    return trials;
}

// The best RJ index of the series, from its times alone, as session.csv writes it.
std::string BestRjIndexText() {
    // Takes the largest jump height divided by contact time over the five jumps; with 0.4 s of
    // flight and 0.2 s of contact, 0.1962 m / 0.2 s gives 0.981.
    double best = 0.0;
    for (const ScriptedJump& jump : kSeries.jumps) {
        const double flight = jump.flightUs / 1e6;
        // Height from flight time alone, g·t²/8: a flight of 0.4 s gives 9.81 / 8 × 0.16 = 0.1962
        // m.
        const double height = 9.81 / 8.0 * flight * flight;
        best = std::max(best, height / (jump.contactUs / 1e6));
    }
    char text[32];
    // Three decimals, so the text matches what session.csv holds, character for character.
    std::snprintf(text, sizeof text, "%.3f", best);
    return text;
}

// The simulator's counter goes on from one series to the next, so the times of a later trial
// start later; everything computed from their differences must not differ.
std::vector<std::string> WithoutEdgeTimes(std::vector<std::string> lines) {
    bool data = false;
    for (std::string& line : lines) {
        // When the best and worst jumps happened, on the device's clock.
        if (line.rfind("最大値時間,", 0) == 0 || line.rfind("最小値時間,", 0) == 0) {
            line = line.substr(0, line.find(','));
            continue;
        }
        // After the header, each data line loses its second and third fields: "1,a,b,c" has its
        // first comma at 1 and its third at 5, so erasing four characters leaves "1,c". Lines with
        // fewer than three commas stay as they are.
        if (data) {
            const std::size_t first = line.find(',');
            const std::size_t third = line.find(',', line.find(',', first + 1) + 1);
            if (first != std::string::npos && third != std::string::npos) {
                line.erase(first, third - first);
            }
        }
        // Set after the check above, so the "No.," header line itself is kept whole; once set, it
        // stays set for every later line.
        data = data || line.rfind("No.,", 0) == 0;
    }
    return lines;
}

// The conditions dialog at start: it shows the session's first athlete; the series is counted.
void AnswerConditions(int expectedNumber, const std::string& expectedName) {
    auto* dialog = E::ActiveModal<CCommDlg>();
    const auto text = [dialog](int id) {
        // Assumes the control is a QLineEdit; a null cast result would crash here instead of
        // failing an expectation.
        return qobject_cast<QLineEdit*>(dialog->Control(id))->text().toStdString();
    };
    EXPECT_EQ(text(Ids::kSubjectNumber), std::to_string(expectedNumber));
    EXPECT_EQ(text(Ids::kSubjectName), expectedName);
    // Ending the series by count, with 5 as the count, matches the five jumps each trial of
    // kSeries plays.
    qobject_cast<QAbstractButton*>(dialog->Control(Ids::kByCount))->click();
    qobject_cast<QLineEdit*>(dialog->Control(Ids::kMeasureCount))->setText("5");
    qobject_cast<QAbstractButton*>(dialog->Control(Ids::kOk))->click();
}

// The turn steps evaluate this first, so MainFrame is known to exist before IsCurrent and the
// actions dereference it.
bool Idle(CSaltaroQmApp& app) {
    return app.MainFrame() != nullptr && !QApplication::activeModalWidget() &&
           app.MainFrame()->View().Controller().State() == ControllerState::Ready &&
           !app.MainFrame()->View().Controller().IsMeasurementRunning();
}

// Dereferences MainFrame without a check; the turn steps avoid a null frame through the
// short-circuit after Idle.
bool IsCurrent(CSaltaroQmApp& app, int number, int trial) {
    const TeamSession& session = app.MainFrame()->Session().Run().Session();
    return session.CurrentAthlete() != nullptr && session.CurrentAthlete()->number == number &&
           session.CurrentTrialNumber() == trial;
}

void StartWithoutSettingsFile() {
    // With no settings file, each run begins with the [-1005] message that the first step of every
    // driver answers.
    QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Veltrax/Saltaro/Saltaro.ini");
    // Clears trials left by an earlier test, so the trial file counts start at zero.
    QDir(SessionFolder()).removeRecursively();
    WriteRoster();
}

TEST(SessionEndToEnd, ThreeAthletesTwoTrialsEachByEnterAloneWithOneRedo) {
    StartWithoutSettingsFile();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const std::unique_ptr<SimulatorProcess> simulator =
        E::PlaySeries(kSeries, work.filePath("series.txt"));
    ASSERT_TRUE(simulator != nullptr && simulator->Port() > 0);

    CSaltaroQmApp::RequestSession(
        TeamSessionShell::Request{SessionFolder(), RosterPath(), kTrialsPerAthlete, {}});
    CSaltaroQmApp app;
    ScenarioDriver driver(kStepTimeoutMs);
    driver.OnTimeout(Abandon);
    driver.Add(
        "first start reports the missing settings file", [] { return E::MessageShown("[-1005]"); },
        [] { E::Press(Button::Ok); });
    driver.Add(
        "the conditions dialog shows the first athlete",
        [] { return E::ActiveModal<CCommDlg>() != nullptr; },
        [] { AnswerConditions(3, "山田 太郎"); });

    // (athlete, trial) in the order they jump; the redo follows the second trial.
    struct Turn {
        int athlete;
        int trial;
        int savedBefore;
    };
    // The third entry repeats athlete 0's trial 2 with one saved file: the redo takes the trial-2
    // file out of the trial list, so the count falls from 2 back to 1.
    const std::vector<Turn> turns{{0, 1, 0}, {0, 2, 1}, {0, 2, 1}, {1, 1, 2},
                                  {1, 2, 3}, {2, 1, 4}, {2, 2, 5}};
    int enterPresses = 0;
    int otherPresses = 0;
    std::vector<std::string> titleLines;
    QString redoneFile;
    // All steps are queued before Start; the extra steps for k == 3 and k == 1 land directly after
    // that turn's Enter step.
    for (std::size_t k = 0; k < turns.size(); ++k) {
        const Turn turn = turns[k];
        // The lambda below may take athlete by reference because kTeam outlives the run; turn is
        // copied because the loop variable does not.
        const Athlete& athlete = kTeam[static_cast<std::size_t>(turn.athlete)];
        driver.Add(
            "turn " + std::to_string(k + 1) + " waits for Enter",
            [&app, turn, &athlete] {
                return Idle(app) && TrialFiles().size() == turn.savedBefore &&
                       IsCurrent(app, athlete.number, turn.trial);
            },
            [&app, &titleLines, &enterPresses] {
                // Read before the key press, so each entry shows the turn that is about to jump.
                titleLines.push_back(app.MainFrame()->View().TitleLineText());
                QTest::keyClick(&app.MainFrame()->View(), Qt::Key_Return);
                ++enterPresses;
            });
        // Waits until two jumps of the fourth trial are recorded, so the screenshot is taken
        // mid-measurement.
        if (k == 3) {
            driver.Add(
                "the fourth trial is measuring",
                [&app] { return app.Document()->record.GetJumpCount() >= 2; },
                [&app] { app.MainFrame()->grab().save(SALTARO_SESSION_SCREENSHOT_PATH); });
        }
        if (k == 1) {
            driver.Add(
                "the second trial is saved, then taken back",
                [&app] {
                    // Two files and an enabled redo action mean the second trial has been saved
                    // and can now be taken back.
                    return Idle(app) && TrialFiles().size() == 2 &&
                           app.MainFrame()->Action(kRedoTrial)->isEnabled();
                },
                [&app, &otherPresses, &redoneFile] {
                    // value(0) gives an empty string when no name matches, which the isEmpty
                    // assertion after the run catches.
                    redoneFile = TrialFiles().filter("_試技2_").value(0);
                    // The Ctrl+Z accelerator's command (no window manager to make the window
                    // active).
                    app.MainFrame()->Action(kRedoTrial)->trigger();
                    ++otherPresses;
                });
        }
    }
    bool startRefused = false;
    driver.Add(
        "the session is done",
        [&app] {
            // Six files and a finished session: every athlete has both trials saved after the
            // redo.
            return Idle(app) && TrialFiles().size() == 6 &&
                   app.MainFrame()->Session().Run().Session().IsFinished();
        },
        [&app, &startRefused] {
            // Nobody is left: Enter starts nothing.
            QTest::keyClick(&app.MainFrame()->View(), Qt::Key_Return);
            // Checked right after the key press; a zero countdown and no running measurement show
            // the press started nothing.
            startRefused = app.MainFrame()->View().Controller().Countdown() == 0 &&
                           !app.MainFrame()->View().Controller().IsMeasurementRunning();
            app.MainFrame()->close();
        });
    // Started before InitInstance, so the poll already runs in whichever event loop first
    // processes events, inside InitInstance or in exec.
    driver.Start();
    ASSERT_TRUE(app.InitInstance());
    app.ExitInstance(QApplication::exec());
    // Fails when the window closed, or the loop ended, before the last step ran.
    ASSERT_TRUE(driver.Finished());
    // Cleared so that a later test does not inherit this session request.
    CSaltaroQmApp::RequestSession(std::nullopt);

    // One key per trial: seven Enter presses for six trials and the one taken again, one redo.
    EXPECT_EQ(enterPresses, 7);
    EXPECT_EQ(otherPresses, 1);
    EXPECT_TRUE(startRefused);
    // One title line per Enter press; index 2 is the trial taken again, which must show trial 2
    // once more.
    ASSERT_EQ(titleLines.size(), 7u);
    EXPECT_EQ(titleLines[0], "番号：3 山田 太郎 (65.50 kg) 試技番号：1");
    EXPECT_EQ(titleLines[2], "番号：3 山田 太郎 (65.50 kg) 試技番号：2");
    EXPECT_EQ(titleLines[6], "番号：7 O'Brien, Pat (70.00 kg) 試技番号：2");

    const QStringList files = TrialFiles();
    ASSERT_EQ(files.size(), 6);
    for (int a = 0; a < 3; ++a) {
        const Athlete& athlete = kTeam[static_cast<std::size_t>(a)];
        for (int trial = 1; trial <= kTrialsPerAthlete; ++trial) {
            // Expects number, safe name, trial and two six-digit groups, for example "3_山田
            // 太郎_試技1_" followed by the digits and ".csv"; escaping keeps name characters literal.
            const QRegularExpression name(
                QString("^%1_%2_試技%3_\\d{6}-\\d{6}\\.csv$")
                    .arg(athlete.number)
                    .arg(QRegularExpression::escape(QString::fromStdString(athlete.safeName)))
                    .arg(trial));
            const QStringList found = files.filter(name);
            ASSERT_EQ(found.size(), 1) << athlete.safeName << " trial " << trial;
            const std::vector<std::string> lines =
                WithoutEdgeTimes(E::ReadCp932Lines(SessionFolder() + "/" + found[0]));
            // Both sides go through WithoutEdgeTimes, because each later trial's device times
            // start further on.
            const std::vector<std::string> expected = WithoutEdgeTimes(ExpectedResultFile::Lines(
                kSeries, athlete.number, athlete.name, athlete.weight, trial));
            ASSERT_EQ(lines.size(), expected.size()) << found[0].toStdString();
            for (std::size_t i = 0; i < expected.size(); ++i) {
                // i is zero-based, so this skips the file's second line; the failure message
                // reports lines one-based.
                if (i != 1) {
                    EXPECT_EQ(lines[i], expected[i]) << found[0].toStdString() << " line " << i + 1;
                }
            }
        }
    }
    ASSERT_FALSE(redoneFile.isEmpty());
    EXPECT_FALSE(files.contains(redoneFile)) << "a new file for the trial taken again";
    // The trial taken again survives only under its old name plus ".redone", outside the trial
    // list.
    EXPECT_TRUE(QFile::exists(SessionFolder() + "/" + redoneFile + ".redone"));

    QFile summary(SessionFolder() + "/session.csv");
    ASSERT_TRUE(summary.open(QIODevice::ReadOnly));
    const std::string best = BestRjIndexText();
    // Every trial plays the same series, so every index and best value has the same text; with all
    // tied, the session-best row names the first athlete. Weights gain two decimals and the comma
    // name stays quoted.
    EXPECT_EQ(summary.readAll().toStdString(),
              "\xEF\xBB\xBF番号,氏名,体重(kg),グループ,試技数,試技1 RJ指数,試技2 RJ指数,"
              "最高RJ指数\r\n"
              "3,山田 太郎,65.50,A,2," +
                  best + "," + best + "," + best +
                  "\r\n"
                  "1,佐藤/花子,52.25,A,2," +
                  best + "," + best + "," + best +
                  "\r\n"
                  "7,\"O'Brien, Pat\",70.00,B,2," +
                  best + "," + best + "," + best +
                  "\r\n"
                  "セッション最高,山田 太郎,,,,,," +
                  best + "\r\n");
    EXPECT_FALSE(QFile::exists(qEnvironmentVariable("XDG_STATE_HOME") +
                               "/Veltrax/Saltaro/measurement.journal"))
        << "every trial saved: no journal left";
}

// The copy that is killed: the same session, trials by Enter until the test kills it.
int RunVictim() {
    // The same folder, roster and trial count as the parent test, so both copies work on one
    // session.
    CSaltaroQmApp::RequestSession(
        TeamSessionShell::Request{SessionFolder(), RosterPath(), kTrialsPerAthlete, {}});
    CSaltaroQmApp app;
    ScenarioDriver driver(kStepTimeoutMs);
    driver.OnTimeout(Abandon);
    driver.Add(
        "first start reports the missing settings file", [] { return E::MessageShown("[-1005]"); },
        [] { E::Press(Button::Ok); });
    driver.Add(
        "the conditions dialog opens", [] { return E::ActiveModal<CCommDlg>() != nullptr; },
        [] { AnswerConditions(3, "山田 太郎"); });
    // Four Enter presses for file counts 0 to 3; after the fourth, the driver is finished and that
    // trial keeps measuring until the kill.
    for (int saved = 0; saved < 4; ++saved) {
        driver.Add(
            "trial " + std::to_string(saved + 1) + " waits for Enter",
            [&app, saved] { return Idle(app) && TrialFiles().size() == saved; },
            [&app] { QTest::keyClick(&app.MainFrame()->View(), Qt::Key_Return); });
    }
    // If the test never kills this copy, it still ends after 150 s with code 3.
    QTimer::singleShot(150000, [] { std::_Exit(3); });
    driver.Start();
    if (!app.InitInstance()) {
        // Code 2 separates a failed start from the stuck-step code 1 and the timer's code 3.
        return 2;
    }
    return app.ExitInstance(QApplication::exec());
}

MeasurementJournalFormat::Contents JournalOnDisk() {
    QFile file(qEnvironmentVariable("XDG_STATE_HOME") + "/Veltrax/Saltaro/measurement.journal");
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing journal gives default contents, so the polling loop simply keeps waiting.
        return {};
    }
    return MeasurementJournalFormat::Decode(file.readAll().toStdString());
}

TEST(SessionEndToEnd, KilledMidSessionTheFolderResumesAndTheJournalOffersTheRunningTrial) {
    StartWithoutSettingsFile();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const std::unique_ptr<SimulatorProcess> simulator =
        E::PlaySeries(kSeries, work.filePath("series.txt"));
    ASSERT_TRUE(simulator != nullptr && simulator->Port() > 0);

    QProcess victim;
    ASSERT_TRUE(E::StartChild(victim, kVictimVariable));
    // Killed in the fourth trial (the second athlete's second), two jumps in. The third trial's
    // file appears a moment before its journal goes (the folder is synced in between): a busy
    // machine once let the kill fall into that moment, so the journal must be the fourth's.
    const auto inFourthTrial = [] {
        const MeasurementJournalFormat::Contents journal = JournalOnDisk();
        // The order is (3,1), (3,2), (1,1), (1,2); with three files saved, requiring trial 2
        // excludes the third trial's journal, whose trial number is 1.
        return TrialFiles().size() == 3 && journal.JumpCount() >= 2 &&
               journal.header.trialNumber == 2;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Polls every 10 ms for up to 120 s and stops early when the child ends by itself.
    while (!inFourthTrial() && victim.state() == QProcess::Running &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(TrialFiles().size(), 3) << "the first copy never got to its fourth trial";
    victim.kill();  // SIGKILL
    ASSERT_TRUE(victim.waitForFinished(10000));
    // A crash exit shows the child died from the kill rather than ending on its own.
    ASSERT_EQ(victim.exitStatus(), QProcess::CrashExit);
    simulator->Stop();
    const MeasurementJournalFormat::Contents kept = JournalOnDisk();
    ASSERT_GE(kept.JumpCount(), 2u);
    // The kept journal belongs to athlete number 1, trial 2: the fourth turn of the roster order.
    EXPECT_EQ(kept.header.subjectNumber, 1);
    EXPECT_EQ(kept.header.trialNumber, 2);

    CSaltaroQmApp::RequestSession(
        TeamSessionShell::Request{SessionFolder(), RosterPath(), kTrialsPerAthlete, {}});
    CSaltaroQmApp app;
    ScenarioDriver driver(kStepTimeoutMs);
    driver.OnTimeout(Abandon);
    QString question;
    bool resumedAtTheRightTurn = false;
    std::string titleLine;
    driver.Add(
        "the killed copy wrote no settings file", [] { return E::MessageShown("[-1005]"); },
        [] { E::Press(Button::Ok); });
    driver.Add(
        "the running trial is offered", [] { return E::MessageShown("復元しますか"); },
        [&] {
            question = E::ActiveModal<QMessageBox>()->text();
            // Read while the question is still open, then checked again once the trial has been
            // restored.
            resumedAtTheRightTurn = IsCurrent(app, 1, 2);
            E::Press(Button::Yes);
        });
    driver.Add(
        "the conditions dialog follows", [] { return E::ActiveModal<CCommDlg>() != nullptr; },
        [] {
            // Cancelled, so the restored trial waits in the window instead of starting a new
            // series.
            qobject_cast<QAbstractButton*>(E::ActiveModal<CCommDlg>()->Control(Ids::kCancel))
                ->click();
        });
    driver.Add(
        "the restored trial waits", [&] { return !QApplication::activeModalWidget(); },
        [&] {
            titleLine = app.MainFrame()->View().TitleLineText();
            resumedAtTheRightTurn = resumedAtTheRightTurn && IsCurrent(app, 1, 2);
            app.Document()->resultsSaved = true;  // dropped, so the close asks nothing
            app.MainFrame()->close();
        });
    driver.Start();
    ASSERT_TRUE(app.InitInstance());
    app.ExitInstance(QApplication::exec());
    ASSERT_TRUE(driver.Finished());
    CSaltaroQmApp::RequestSession(std::nullopt);

    EXPECT_TRUE(resumedAtTheRightTurn);
    EXPECT_TRUE(question.contains("佐藤/花子")) << question.toStdString();
    // The question must state the jump count of the journal as it was read after the kill.
    EXPECT_TRUE(question.contains(QString("%1 回").arg(kept.JumpCount())))
        << question.toStdString();
    EXPECT_EQ(titleLine, "番号：1 佐藤/花子 (52.25 kg) 試技番号：2");
    // Still three files: answering the question and closing the window wrote no trial file.
    EXPECT_EQ(TrialFiles().size(), 3);
}

}  // namespace

int main(int argc, char** argv) {
    return EndToEnd::Main(argc, argv, "session end-to-end", kVictimVariable, RunVictim);
}

// The real window in English (--lang en) under xvfb-run, against mervaldo-sim: the first start's
// message box, the menus, the conditions dialog, Qt's own buttons and the language menu's notice
// in English, a three-jump measurement saved through the file dialog, and the result file byte
// for byte the one the Japanese window writes. Leaves docs/measuring-window-en.png's source.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScenarioDriver.h"
#include "app/model/CSaltaroQmDoc.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CSaltaroQmApp.h"
#include "app/shell/FrameworkProfile.h"
#include "control/CMeasurementController.h"
#include "tests/shell/EndToEnd.h"
#include "tests/support/FileBytes.h"
#include "ui/CCommDlg.h"
#include "ui/CSaltaroQmView.h"

namespace {

using E = EndToEnd;

// How long each scripted step may wait for its condition (20 s) before the timeout handler ends
// the program.
constexpr int kStepTimeoutMs = 20000;

// Times that are not whole milliseconds, as the device measures them.
const ScriptedSeries kSeries{
    250000, 350000, {{210437, 430211}, {185913, 415588}, {230276, 395649}}};

// True when the text holds a character from U+3041 to U+30FF or from U+3400 to U+9FFF, which
// covers the kana and the CJK ideographs.
bool HasJapanese(const QString& text) {
    static const QRegularExpression japanese("[\\x{3041}-\\x{30ff}\\x{3400}-\\x{9fff}]");
    return text.contains(japanese);
}

// Owns the application and the scenario driver for one run: Script queues the steps and Run
// executes them. The public fields keep what the steps saw, so the test can check it after the
// event loop has ended.
class EnglishSession {
public:
    EnglishSession() : m_driver(kStepTimeoutMs) {
        // The results folder is created now, so the path typed into the save dialog has an
        // existing folder.
        m_resultPath = E::SandboxPath("results/english.csv");
        QDir().mkpath(E::SandboxPath("results"));
        // A stuck step prints what the screen shows and ends the whole process at once with status
        // 1.
        m_driver.OnTimeout([](const std::string& step) {
            E::ReportStuck("english end-to-end", step);
            std::_Exit(1);  // modal loops cannot be unwound from here
        });
    }

    void Script();
    bool Run() { return E::RunScripted(m_app, m_driver); }

    QString firstMessage;
    QString firstMessageTitle;
    QString firstMessageButton;
    QString windowTitle;
    QString conditionsTitle;
    QStringList conditionsTexts;
    QStringList clippedConditionsTexts;
    QStringList menus;
    QString languageNotice;
    // Empty until the language notice step reads the stored profile.
    std::optional<InterfaceLanguage> rememberedLanguage;
    QString fileDialogAccept;
    std::string savedBytes;
    std::string savedFirstLine;

private:
    // Valid only once InitInstance has made the main frame; the first step that uses it checks
    // MainFrame() for null first.
    CMainFrame& Frame() { return *m_app.MainFrame(); }
    CMeasurementController& Controller() { return Frame().View().Controller(); }

    CSaltaroQmApp m_app;
    ScenarioDriver m_driver;
    QString m_resultPath;
};

// Each step has a name, a condition and usually an action; an action brings about the next step's
// condition, for example pressing OK leads to the conditions dialog.
void EnglishSession::Script() {
    m_driver.Add(
        "first start reports the missing settings file", [] { return E::MessageShown("[-1005]"); },
        [this] {
            // Text, title and OK caption are read before pressing OK, while the box still exists.
            auto* box = E::ActiveModal<QMessageBox>();
            firstMessage = box->text();
            firstMessageTitle = box->windowTitle();
            firstMessageButton = box->button(QMessageBox::Ok)->text();
            E::Press(QMessageBox::Ok);
        });
    m_driver.Add(
        "the conditions dialog opens", [] { return E::ActiveModal<CCommDlg>() != nullptr; },
        [this] {
            auto* dialog = E::ActiveModal<CCommDlg>();
            conditionsTitle = dialog->windowTitle();
            // Collects the visible texts of buttons, labels and group boxes; any other widget,
            // such as a line edit, is skipped.
            for (QWidget* control : dialog->findChildren<QWidget*>()) {
                if (!control->isVisibleTo(dialog)) {
                    continue;
                }
                QString text;
                if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                    text = button->text();
                } else if (auto* label = qobject_cast<QLabel*>(control)) {
                    text = label->text();
                } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
                    text = group->title();
                } else {
                    continue;
                }
                conditionsTexts << text;
                // A label or button narrower than its text cuts the text off.
                if (control->sizeHint().width() > control->width()) {
                    clippedConditionsTexts << text;
                }
            }
            // Subject 4, name English, 58.25 kg, trial 1 and three jumps: the same values the test
            // passes to ExpectedResultFile::Lines.
            E::FillConditions({"4", "English", "58.25", "1", 3});
        });
    m_driver.Add(
        "OK found the simulated device",
        [this] {
            // Ready with the port open and no modal left means the dialog was accepted and the
            // simulated device found.
            return m_app.MainFrame() != nullptr && Controller().State() == ControllerState::Ready &&
                   Controller().IsPortOpen() && !QApplication::activeModalWidget();
        },
        [this] {
            windowTitle = Frame().windowTitle();
            for (QAction* menu : Frame().menuBar()->actions()) {
                menus << menu->text();
            }
            // Enter goes to the view; the next step waits for the controller to be measuring.
            QTest::keyClick(&Frame().View(), Qt::Key_Return);
        });
    m_driver.Add("Enter starts the measurement",
                 [this] { return Controller().State() == ControllerState::Measuring; });
    m_driver.Add(
        "the three-jump series stops itself",
        [this] {
            // Waits until all three jumps are recorded and saving has become possible.
            return Controller().State() == ControllerState::Ready &&
                   m_app.Document()->record.GetJumpCount() == 3 &&
                   Frame().Action(kSaveResults)->isEnabled();
        },
        [this] {
#ifdef SALTARO_ENGLISH_SCREENSHOT_PATH
            // The window is grabbed only when the build defines the screenshot path, and before
            // the save dialog covers it.
            Frame().grab().save(SALTARO_ENGLISH_SCREENSHOT_PATH);
#endif
            Frame().Action(kSaveResults)->trigger();
        });
    m_driver.Add(
        "the save dialog opens", [] { return E::ActiveModal<QFileDialog>() != nullptr; },
        [this] {
            auto* dialog = E::ActiveModal<QFileDialog>();
            // The accept button's label; the test later expects it to read Save.
            fileDialogAccept = dialog->labelText(QFileDialog::Accept);
            E::ChooseInFileDialog(m_resultPath);
        });
    m_driver.Add(
        "the result file is written",
        [this] { return m_app.Document()->resultsSaved && QFile::exists(m_resultPath); },
        [this] {
            savedBytes = ReadFileBytes(m_resultPath.toStdString());
            const std::vector<std::string> lines = E::ReadCp932Lines(m_resultPath);
            // Index 1 is the file's second line, kept because it holds the start time; a file of
            // fewer than two lines leaves it empty.
            savedFirstLine = lines.size() > 1 ? lines[1] : std::string();
            // Choosing Japanese while English is shown triggers the notice that the next step
            // reads.
            Frame().findChild<QAction*>("Language_ja")->trigger();
        });
    m_driver.Add(
        "choosing Japanese says when it takes effect",
        [] { return E::ActiveModal<QMessageBox>() != nullptr; },
        [this] {
            languageNotice = E::ActiveModal<QMessageBox>()->text();
            // Read while the notice is still open, to see what the choice stored in the profile.
            rememberedLanguage = FrameworkProfile().Language();
            E::Press(QMessageBox::Ok);
            // Closing the only window ends the event loop, so Run returns.
            Frame().close();
        });
}

TEST(SaltaroQmEnglishEndToEnd, TheWindowSpeaksEnglishAndWritesTheJapaneseProgramsFile) {
    CSaltaroQmApp::ProcessCommandLine();  // the arguments hold --lang en
    const std::unique_ptr<SimulatorProcess> simulator =
        E::PlaySeries(kSeries, E::SandboxPath("series.txt"));
    // Without a written script or a simulator that got a port, the test stops here.
    ASSERT_TRUE(simulator != nullptr && simulator->Port() > 0);
    EnglishSession session;
    session.Script();
    const bool finished = session.Run();
    // Stopped before checking the result, so it is stopped whether or not the script finished.
    simulator->Stop();
    ASSERT_TRUE(finished);

    EXPECT_TRUE(session.firstMessage.startsWith("The file to read"))
        << session.firstMessage.toStdString();
    EXPECT_TRUE(session.firstMessage.endsWith("cannot be opened.[-1005]"))
        << session.firstMessage.toStdString();
    EXPECT_EQ(session.firstMessageTitle, "SaltaroQm");
    // remove('&') drops the mnemonic marker, so "&OK" compares equal to "OK".
    EXPECT_EQ(session.firstMessageButton.remove('&'), "OK");
    EXPECT_EQ(session.windowTitle, "Brindell - SaltaroQm");
    EXPECT_EQ(session.conditionsTitle, "Measurement Conditions");
    EXPECT_TRUE(session.conditionsTexts.contains("Contact time graph:"))
        << session.conditionsTexts.join(" | ").toStdString();
    EXPECT_TRUE(session.conditionsTexts.contains("Cancel"));
    EXPECT_TRUE(session.clippedConditionsTexts.isEmpty())
        << session.clippedConditionsTexts.join(" | ").toStdString();
    for (const QString& text : session.conditionsTexts) {
        EXPECT_FALSE(HasJapanese(text)) << text.toStdString();
    }
    // Menu titles are compared with their & markers still in place.
    EXPECT_EQ(session.menus, (QStringList{"&File", "&Settings", "S&ession", "&View", "&Help"}));
    EXPECT_EQ(session.fileDialogAccept.remove('&'), "Save");
    EXPECT_EQ(session.languageNotice, "The language changes at the next start.");
    EXPECT_EQ(session.rememberedLanguage, InterfaceLanguage::Japanese);
    for (const QString& text : {session.firstMessage, session.windowTitle, session.languageNotice,
                                session.fileDialogAccept}) {
        EXPECT_FALSE(HasJapanese(text)) << text.toStdString();
    }

    // The file is a format: its bytes are those of the Japanese window's file of the same series
    // (the start line holds the wall clock and is taken from the file).
    std::vector<std::string> expected = ExpectedResultFile::Lines(kSeries, 4, "English", 58.25f, 1);
    // Index 1 must exist before it is replaced by the saved start line.
    ASSERT_GT(expected.size(), 1u);
    expected[1] = session.savedFirstLine;
    // A comparison of whole files, so the encoding and line ends must match as well as the
    // numbers.
    EXPECT_EQ(session.savedBytes, FileBytes(expected));
}

}  // namespace

// The real arguments are replaced by the program name, --lang and en, so gtest sees no options and
// the program's command line sets the language.
int main(int argc, char** argv) {
    // The program's own option, as a user gives it; the test's options are not the program's.
    char language[] = "--lang";
    char english[] = "en";
    char* arguments[] = {argv[0], language, english, nullptr};
    (void)argc;
    // The count is 3 to match the array; no child variable is given, because this test starts no
    // child.
    return EndToEnd::Main(3, arguments, "english end-to-end");
}

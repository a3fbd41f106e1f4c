#include "app/shell/CMainFrame.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "app/model/CSaltaroQmDoc.h"
#include "app/shell/CAboutDlg.h"
#include "app/shell/FrameworkProfile.h"
#include "app/shell/QtDocumentShell.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/TerminationSignals.h"
#include "app/shell/VisualStyle.h"
#include "control/CMeasurementController.h"
#include "tests/control/ScriptedDevice.h"
#include "tests/measurement/GeneratedTrialFolder.h"
#include "tests/support/RecordingDocumentShell.h"
#include "ui/CHistoryDlg.h"
#include "ui/CSaltaroQmView.h"

namespace {

// Texts of a menu's or toolbar's actions in order; separators read "-".
std::vector<std::string> Texts(const QList<QAction*>& actions) {
    std::vector<std::string> texts;
    for (const QAction* action : actions) {
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    }
    return texts;
}

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(document.OnNewDocument());  // first start: the defaults
        ASSERT_TRUE(frame.OnCreate());
    }

    RecordingDocumentShell shell{RecordingDocumentShell::Answer::kNo};
    CSaltaroQmDoc document{shell};
    FrameworkProfile profile;
    CMainFrame frame{document, profile};
};

TEST_F(MainFrameTest, MenuToolbarStatusBarAndCaption) {
    EXPECT_EQ(frame.windowTitle().toStdString(), "Brindell - SaltaroQm");
    const QList<QAction*> menus = frame.menuBar()->actions();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(Texts(menus), (std::vector<std::string>{"ファイル(&F)", "設定(&S)", "セッション(&E)",
                                                      "ヘルプ(&H)"}));
    EXPECT_EQ(
        Texts(menus[0]->menu()->actions()),
        (std::vector<std::string>{"計測結果の読み込み(&R)...", "計測結果の保存(&S)...",
                                  "レポートの保存(&P)...", "履歴(&H)...", "-", "名簿の読み込み...",
                                  "セッションの開始...", "-", "アプリケーションの終了(&X)"}));
    EXPECT_EQ(Texts(menus[2]->menu()->actions()),
              (std::vector<std::string>{"最後の試技をやり直す", "次の選手へ（スキップ）",
                                        "前の選手へ", "セッションの終了"}));
    // Without a session only the roster and the start of a session are offered.
    for (uint32_t id : {kRedoTrial, kSkipAthlete, kPreviousAthlete, kEndSession}) {
        EXPECT_FALSE(frame.Action(id)->isEnabled()) << id;
    }
    EXPECT_EQ(Texts(menus[1]->menu()->actions()),
              (std::vector<std::string>{"条件設定ダイアログ...(&C)", "-", "スタート(&S)   Enter/F1",
                                        "ストップ(&E)   Space/F2"}));
    EXPECT_EQ(Texts(menus[3]->menu()->actions()),
              (std::vector<std::string>{"バージョン情報 SaltaroQm(&A)...", "ToolBar表示(&T)"}));
    EXPECT_TRUE(frame.Action(kToggleToolBar)->isCheckable());

    std::vector<std::string> toolIds;
    for (const QAction* action : frame.ToolBar()->actions()) {
        toolIds.push_back(action->isSeparator() ? "-" : action->objectName().toStdString());
    }
    EXPECT_EQ(toolIds, (std::vector<std::string>{"32774", "-", "32776", "32778", "-", "32772"}));
    EXPECT_EQ(frame.ToolBar()->windowTitle().toStdString(), "標準");
    for (uint32_t id : {kConditionsCommand, kStartCommand, kStopCommand, kSaveResults}) {
        EXPECT_FALSE(frame.Action(id)->icon().isNull()) << id;
    }
    EXPECT_EQ(frame.Action(kSaveResults)->statusTip().toStdString(), "計測結果の保存");
    EXPECT_EQ(frame.Action(kNewDocument)->shortcut(), QKeySequence::New);

    auto* pane = frame.statusBar()->findChild<QLabel*>("122");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->width(), 400);
    EXPECT_EQ(pane->text().toStdString(), "返信情報");
    EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(), "レディ");
}

TEST_F(MainFrameTest, HistoryOpensOnTheRememberedFolderKeepsTheChosenOneAndLoadsATrial) {
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    WriteGeneratedTrialFolder(second.path().toStdString());
    profile.SetHistoryFolder(first.path());
    EXPECT_EQ(frame.HistoryDialog(), nullptr);
    frame.Action(kHistory)->trigger();
    CHistoryDlg* history = frame.HistoryDialog();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    EXPECT_FALSE(history->isModal());
    EXPECT_EQ(history->Folder(), first.path());

    history->SetFolderChooser([&second](QWidget*, const QString&) { return second.path(); });
    QSignalSpy shown(history, &CHistoryDlg::HistoryShown);
    history->ChooseButton()->click();
    ASSERT_TRUE(shown.wait(20000));
    EXPECT_EQ(profile.HistoryFolder(), second.path());
    EXPECT_EQ(FrameworkProfile().HistoryFolder(), second.path()) << "kept for the next start";

    // The last row is subject 12's second trial; nothing waits to be saved, so no question.
    QTableView* table = history->Table();
    ASSERT_EQ(table->model()->rowCount(), 5);
    const QPoint at = table->visualRect(table->model()->index(4, 2)).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), QPointF(table->viewport()->mapToGlobal(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &event);
    }
    EXPECT_TRUE(shell.questions.empty());
    EXPECT_EQ(document.record.subjectNumber, 12);
    EXPECT_EQ(document.record.trialNumber, 2);
    EXPECT_EQ(frame.View().Controller().IsMeasurementRunning(), false);
    frame.Action(kHistory)->trigger();
    EXPECT_EQ(frame.HistoryDialog(), history) << "one history window";
    history->close();
}

// Counts the events of one kind that reach an object.
class EventCounter : public QObject {
public:
    EventCounter(QObject* watched, QEvent::Type type) : m_type(type) {
        watched->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == m_type ? 1 : 0;
        return false;
    }

private:
    QEvent::Type m_type;
};

// A measurement sets a new reply text every frame: each may repaint the pane, but never make
// the status bar lay itself out or repaint around the pane.
TEST_F(MainFrameTest, ANewReplyTextRepaintsThePaneAlone) {
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto* pane = frame.statusBar()->findChild<QLabel*>("122");
    ASSERT_NE(pane, nullptr);
    QTest::qWait(50);
    const QRect geometry = pane->geometry();
    EventCounter layouts(frame.statusBar(), QEvent::LayoutRequest);
    EventCounter barPaints(frame.statusBar(), QEvent::Paint);
    EventCounter panePaints(pane, QEvent::Paint);
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text = "Reply[3], 1, 0, " + std::to_string(1000000 + 997 * i * i);
        frame.View().SetReplyText(text);
        QTest::qWait(CSaltaroQmView::kFrameIntervalMs / 2);
    }
    QTRY_COMPARE(pane->text().toStdString(), text);
    QTest::qWait(2 * CSaltaroQmView::kFrameIntervalMs);
    EXPECT_EQ(layouts.count, 0);
    EXPECT_EQ(barPaints.count, 0);
    EXPECT_GT(panePaints.count, 0);
    EXPECT_LE(panePaints.count, 20) << "at most one paint per frame";
    EXPECT_EQ(pane->geometry(), geometry);
}

TEST_F(MainFrameTest, ReplyTextsReachThePaneAndCommandsFollowTheState) {
    frame.View().SetReplyText("Reply[1], OK");
    EXPECT_EQ(frame.ReplyText().toStdString(), "Reply[1], OK");
    // Disconnected, results saved: only the conditions command and loading are available.
    EXPECT_TRUE(frame.Action(kConditionsCommand)->isEnabled());
    EXPECT_FALSE(frame.Action(kStartCommand)->isEnabled());
    EXPECT_FALSE(frame.Action(kStopCommand)->isEnabled());
    EXPECT_FALSE(frame.Action(kSaveResults)->isEnabled());
    EXPECT_TRUE(frame.Action(kLoadResults)->isEnabled());
    document.resultsSaved = false;
    QTRY_VERIFY(frame.Action(kSaveResults)->isEnabled());
}

TEST_F(MainFrameTest, CloseAsksAboutUnsavedResultsAndWritesSettingsOnlyWhenItGoesAhead) {
    QFile::remove(QString::fromStdString(document.GetSettingsPath()));
    document.resultsSaved = false;
    frame.show();
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(shell.questions,
              std::vector<std::string>{"計測結果が保存されていません。終了しますか？"});
    EXPECT_FALSE(QFile::exists(QString::fromStdString(document.GetSettingsPath())));
    shell.answerYes = true;
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(document.GetSettingsPath())));
}

// The frame with its view configured against a device played by the test; message boxes and
// questions are recorded, the conditions dialog only picks the device's port.
class MeasuringFrameTest : public MainFrameTest {
protected:
    void SetUp() override {
        MainFrameTest::SetUp();
        ASSERT_NE(device.Port(), 0);
        CSaltaroQmView& view = frame.View();
        view.SetMessagePresenter([this](const std::string& text) { boxes.push_back(text); });
        view.SetConditionsDialogRunner([this](CSaltaroQmDoc& doc, IDeviceLink&, QWidget*) {
            doc.settings.portNumber = static_cast<uint8_t>(device.Port());
            doc.settings.baudRate = 256000;
            return true;
        });
        view.OnInitialUpdate();  // shows the window and runs the conditions command
        ASSERT_EQ(view.Controller().State(), ControllerState::Ready);
        QTest::qWait(300);  // the configuration's answers
        device.ClearCommands();
        boxes.clear();
        shell.messages.clear();  // a first start reports the missing settings file
    }

    CMeasurementController& Controller() { return frame.View().Controller(); }
    void Start() { Controller().OnStartStop(kStartCommand); }
    void StartAndMeasureJumps(int jumps) {
        Start();
        QTRY_VERIFY_WITH_TIMEOUT(Controller().State() == ControllerState::Measuring, 8000);
        std::string edges = Edge(2, 100) + Edge(1, 200);
        for (int jump = 0; jump < jumps; ++jump) {
            edges += Edge(2, 300 + 200 * jump) + Edge(1, 400 + 200 * jump);
        }
        device.Send(edges);
        QTRY_COMPARE(document.record.GetJumpCount(), static_cast<uint32_t>(jumps));
    }
    static std::string Edge(int user, uint32_t time) {
        return "PUTD,  " + std::to_string(user) + ",  1," + std::to_string(time) + "\r\n";
    }
    long Count(const std::string& command) {
        const auto texts = device.CommandTexts();
        return std::count(texts.begin(), texts.end(), command);
    }

    ScriptedDevice device;
    std::vector<std::string> boxes;
};

// Loading results during a measurement once mixed the file with the live edges.
TEST_F(MeasuringFrameTest, LoadingAndNewDocumentAreDisabledFromTheStartUntilTheStop) {
    const std::vector<uint32_t> replacing = {kLoadResults, kOpenDocument, kNewDocument};
    for (uint32_t id : replacing) {
        EXPECT_TRUE(frame.Action(id)->isEnabled()) << id;
    }
    Start();
    for (uint32_t id : replacing) {
        QTRY_VERIFY(!frame.Action(id)->isEnabled());
    }
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    document.LoadResults();  // a way round the menu is refused by the document itself
    EXPECT_EQ(shell.messages, std::vector<std::string>{
                                  "計測中は計測結果を読み込めません。計測を停止してから読み込んで"
                                  "ください。"});
    EXPECT_TRUE(shell.questions.empty());

    QTRY_VERIFY_WITH_TIMEOUT(Controller().State() == ControllerState::Measuring, 8000);
    for (uint32_t id : replacing) {
        EXPECT_FALSE(frame.Action(id)->isEnabled()) << id;
    }
    Controller().OnStartStop(kStopCommand);
    QTRY_VERIFY(Controller().State() == ControllerState::Ready);
    for (uint32_t id : replacing) {
        QTRY_VERIFY(frame.Action(id)->isEnabled());
    }
}

// A report needs jumps, and none is drawn from a series still growing.
TEST_F(MeasuringFrameTest, ReportWaitsForJumpsAndForTheStop) {
    QAction* report = frame.Action(kSaveReport);
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->isEnabled());
    Start();
    QTRY_VERIFY(Controller().IsMeasurementRunning());
    EXPECT_FALSE(report->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(Controller().State() == ControllerState::Measuring, 8000);
    std::string edges = Edge(2, 100) + Edge(1, 200);
    for (int jump = 0; jump < 3; ++jump) {
        edges += Edge(2, 300 + 200 * jump) + Edge(1, 400 + 200 * jump);
    }
    device.Send(edges);
    QTRY_COMPARE(document.record.GetJumpCount(), 3u);
    QTest::qWait(250);  // more than two rounds of the command update
    EXPECT_FALSE(report->isEnabled());
    Controller().OnStartStop(kStopCommand);
    QTRY_VERIFY(Controller().State() == ControllerState::Ready);
    QTRY_VERIFY(report->isEnabled());
    shell.answerYes = true;  // the series is dropped, so no later test is offered it back
    EXPECT_TRUE(frame.close());
}

// Closing during the countdown or a measurement once dropped the jumps and left the device
// streaming edges, so the next start could not find it.
TEST_F(MeasuringFrameTest, CloseDuringAMeasurementStopsTheDeviceThenAsks) {
    StartAndMeasureJumps(2);
    shell.answerYes = false;
    frame.Action(kExit)->trigger();  // the menu item takes the window's close path
    EXPECT_EQ(Count("PREP"), 1) << "stopped before the question";
    EXPECT_EQ(shell.questions,
              std::vector<std::string>{"計測結果が保存されていません。終了しますか？"});
    EXPECT_EQ(Controller().State(), ControllerState::Disconnected);
    EXPECT_FALSE(Controller().IsPortOpen());
    EXPECT_EQ(document.record.GetJumpCount(), 2u) << "No keeps the stopped series";
    EXPECT_TRUE(frame.isVisible());
    QTRY_VERIFY(frame.Action(kSaveResults)->isEnabled());

    shell.answerYes = true;
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(Count("PREP"), 1);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(MeasuringFrameTest, CloseDuringTheCountdownEndsItWithoutAQuestion) {
    Start();
    ASSERT_GT(Controller().Countdown(), 0);
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(shell.questions.empty()) << "nothing was measured";
    EXPECT_EQ(Controller().Countdown(), 0);
    EXPECT_FALSE(Controller().IsPortOpen());
    QTest::qWait(1500);
    EXPECT_EQ(Count("STAR"), 0);
    EXPECT_EQ(Count("PREP"), 1);
}

// A signal is turned into a normal close on the window's thread.
class SignalFrameTest : public MeasuringFrameTest, public ::testing::WithParamInterface<int> {};

TEST_P(SignalFrameTest, ASignalClosesTheWindowThroughTheCloseCheck) {
    TerminationSignals termination;
    ASSERT_TRUE(termination.Install());
    QObject::connect(&termination, &TerminationSignals::Received, &frame,
                     &CMainFrame::OnTerminationSignal);
    StartAndMeasureJumps(1);
    shell.answerYes = true;
    ::raise(GetParam());
    QTRY_VERIFY(!frame.isVisible());
    EXPECT_EQ(Count("PREP"), 1);
    EXPECT_EQ(shell.questions.size(), 1u) << "one jump waits to be saved";
    EXPECT_FALSE(Controller().IsPortOpen());
}

TEST_F(MainFrameTest, ASignalUnderAnOpenBoxClosesTheBoxThenTheWindow) {
    TerminationSignals termination;
    ASSERT_TRUE(termination.Install());
    QObject::connect(&termination, &TerminationSignals::Received, &frame,
                     &CMainFrame::OnTerminationSignal);
    frame.show();
    QTimer::singleShot(100, [] { ::raise(SIGTERM); });
    QMessageBox box(QMessageBox::NoIcon, "SaltaroQm", "open", QMessageBox::Ok, &frame);
    box.exec();  // a command's box: the signal ends it, as Escape would
    EXPECT_TRUE(frame.isVisible()) << "not closed from inside the box's loop";
    QTRY_VERIFY(!frame.isVisible());
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, SignalFrameTest,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT));

TEST(VisualStyleTest, MapsTheFrameworkStyleNumbers) {
    struct Case {
        int look;
        const char* style;
    };
    for (const Case& c :
         {Case{210, "Windows"}, Case{211, "Fusion"}, Case{212, "native"}, Case{214, "Fusion"},
          Case{218, "Fusion"}, Case{0, "Fusion"}, Case{219, "Fusion"}}) {
        EXPECT_EQ(VisualStyle::StyleName(c.look, "native").toStdString(), c.style) << c.look;
    }
    const QPalette standard;
    EXPECT_EQ(VisualStyle::Palette(214, standard), standard);
    EXPECT_NE(VisualStyle::Palette(216, standard).color(QPalette::Window),
              standard.color(QPalette::Window));
    EXPECT_EQ(VisualStyle::Normalize(209), VisualStyle::kDefaultLook);
}

TEST(QtDocumentShellTest, FiltersAndLineBreaks) {
    FileDialogRequest request;
    request.filter = "csvファイル (*.csv)|*.csv|全てのファイル (*.*)|*.*||";
    EXPECT_EQ(QtDocumentShell::NameFilters(request),
              QStringList({"csvファイル (*.csv)", "全てのファイル (*.*)"}));
    request.filter = "Logs|*.txt;*.log||";
    EXPECT_EQ(QtDocumentShell::NameFilters(request), QStringList({"Logs (*.txt *.log)"}));
    EXPECT_EQ(QtDocumentShell::BoxText("ファイル\r\n(a.csv)\r\nがオープンできません。[-1005]"),
              "ファイル\n(a.csv)\nがオープンできません。[-1005]");
}

TEST(AboutDlgTest, CaptionVersionAndOk) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle().toStdString(), "バージョン情報 SaltaroQm");
    bool versionShown = false;
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        versionShown = versionShown || label->text() == "Brindell, Version 1.15";
    }
    EXPECT_TRUE(versionShown);
    about.show();
    about.findChild<QAbstractButton*>("1")->click();
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(SingleInstanceTest, ALaterCopyFindsTheFirstAndAsksItToRaise) {
    SingleInstance first;
    ASSERT_TRUE(first.Claim());
    int raises = 0;
    QObject::connect(&first, &SingleInstance::RaiseRequested, [&raises] { ++raises; });
    {
        SingleInstance second;
        EXPECT_FALSE(second.Claim());
        EXPECT_TRUE(second.AskRunningCopyToRaise());
    }
    QTRY_COMPARE(raises, 1);
}

}  // namespace

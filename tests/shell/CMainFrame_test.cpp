#include "app/shell/CMainFrame.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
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
#include "tests/measurement/GeneratedTrialFolder.h"
#include "tests/support/RecordingDocumentShell.h"
#include "tests/support/ScriptedDevice.h"
#include "ui/CHistoryDlg.h"
#include "ui/CSaltaroQmView.h"
#include "ui/CScoreBand.h"
#include "ui/CScoreRuleDlg.h"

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
    ASSERT_EQ(menus.size(), 5);
    EXPECT_EQ(Texts(menus), (std::vector<std::string>{"ファイル(&F)", "設定(&S)", "セッション(&E)",
                                                      "表示(&V)", "ヘルプ(&H)"}));
    EXPECT_EQ(
        Texts(menus[0]->menu()->actions()),
        (std::vector<std::string>{"計測結果の読み込み(&R)...", "計測結果の保存(&S)...",
                                  "レポートの保存(&P)...", "履歴(&H)...", "採点ルール(&K)...", "-", "名簿の読み込み...",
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
    // 表示 holds the language submenu, each language named in its own words.
    ASSERT_EQ(Texts(menus[3]->menu()->actions()), std::vector<std::string>{"言語(&L)"});
    EXPECT_EQ(Texts(menus[3]->menu()->actions()[0]->menu()->actions()),
              (std::vector<std::string>{"日本語", "English"}));
    EXPECT_EQ(Texts(menus[4]->menu()->actions()),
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

// Answers the scoring rule dialog the menu item opens: sets the values and confirms, or cancels.
void AnswerScoreRuleDialog(const TrialScoreRule* rule) {
    QTimer::singleShot(0, [rule] {
        auto* dialog = qobject_cast<CScoreRuleDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (rule == nullptr) {
            dialog->reject();
            return;
        }
        dialog->SkippedJumpsBox()->setValue(static_cast<int>(rule->skippedJumps));
        dialog->MinimumContactBox()->setValue(rule->minimumContact);
        dialog->MinimumFlightBox()->setValue(rule->minimumFlight);
        dialog->BestCountBox()->setValue(static_cast<int>(rule->bestCount));
        dialog->accept();
    });
}

TEST_F(MainFrameTest, ScoreRuleIsEditedInItsDialogAndKeptInTheProfileNotTheSettingsFile) {
    EXPECT_EQ(document.scoreRule, TrialScoreRule{}) << "a first start has the defaults";
    const TrialScoreRule rule{2, 0.065, 0.125, 3};
    AnswerScoreRuleDialog(&rule);
    frame.Action(kScoreRule)->trigger();
    EXPECT_EQ(document.scoreRule, rule);
    EXPECT_EQ(FrameworkProfile().ScoreRule(), rule) << "kept for the next start";

    AnswerScoreRuleDialog(nullptr);
    frame.Action(kScoreRule)->trigger();
    EXPECT_EQ(document.scoreRule, rule) << "cancel keeps the rule";

    ASSERT_TRUE(document.SaveModified());
    QFile settings(QString::fromStdString(document.GetSettingsPath()));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("0.065"));

    CSaltaroQmDoc next{shell};
    ASSERT_TRUE(next.OnNewDocument());
    CMainFrame nextFrame{next, profile};
    ASSERT_TRUE(nextFrame.OnCreate());
    EXPECT_EQ(next.scoreRule, rule);
    profile.SetScoreRule({});
}

// The score band lies below the view, shares nothing with it and follows the record jump by
// jump; a new rule scores it again.
TEST_F(MainFrameTest, ScoreBandBelowTheViewFollowsTheJumpsAndTheRule) {
    frame.resize(1024, 768);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QApplication::processEvents();
    const QRect view = frame.View().geometry();
    const QRect band = frame.ScoreBand().geometry();
    EXPECT_EQ(frame.ScoreBand().parentWidget(), frame.View().parentWidget());
    EXPECT_EQ(band.top(), view.bottom() + 1);
    EXPECT_EQ(band.left(), view.left());
    EXPECT_EQ(band.width(), view.width());
    EXPECT_GT(view.height(), 400);
    EXPECT_EQ(frame.ScoreBand().Lines()[0].toStdString(), "採点跳躍：0 / 0 回　最高：—");

    // Whole milliseconds; jump 2 has a 10 ms contact.
    const std::uint32_t edges[] = {0,       400000,  580000,  1000000, 1010000,
                                   1420000, 1600000, 2010000, 2190000, 2600000};
    for (const std::uint32_t edge : edges) {
        document.record.AddTime(edge);
        frame.View().PlotJump(document.record.GetJumpCount());
    }
    EXPECT_EQ(
        frame.ScoreBand().Lines()[0].toStdString().rfind("採点跳躍：3 / 4 回　最高：第 1 回", 0),
        0u)
        << frame.ScoreBand().Lines()[0].toStdString();

    const TrialScoreRule none{0, 0.005, 0.100, 5};
    AnswerScoreRuleDialog(&none);
    frame.Action(kScoreRule)->trigger();
    EXPECT_EQ(
        frame.ScoreBand().Lines()[0].toStdString().rfind("採点跳躍：4 / 4 回　最高：第 2 回", 0),
        0u)
        << frame.ScoreBand().Lines()[0].toStdString();
    EXPECT_EQ(frame.View().geometry(), view) << "the view keeps its place";
    profile.SetScoreRule({});
}

// Most starts open no session: the session's pane (a table) is made only when its dock first
// shows, and a dock that the saved window state shows gets its pane at the start as before.
TEST_F(MainFrameTest, TheSessionPaneIsMadeWhenItsDockFirstShows) {
    const auto pane = [](const CMainFrame& window) {
        return window.findChild<QWidget*>("SessionPane");
    };
    auto* dock = frame.findChild<QDockWidget*>("SessionDock");
    ASSERT_NE(dock, nullptr);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(pane(frame), nullptr) << "no session, dock hidden";
    dock->show();
    ASSERT_NE(pane(frame), nullptr);
    EXPECT_EQ(dock->widget(), pane(frame));

    profile.SaveWindow(frame.saveGeometry(), frame.saveState());
    RecordingDocumentShell nextShell{RecordingDocumentShell::Answer::kNo};
    CSaltaroQmDoc nextDocument{nextShell};
    ASSERT_TRUE(nextDocument.OnNewDocument());
    CMainFrame next{nextDocument, profile};
    ASSERT_TRUE(next.OnCreate());
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    auto* nextDock = next.findChild<QDockWidget*>("SessionDock");
    ASSERT_NE(nextDock, nullptr);
    EXPECT_TRUE(nextDock->isVisible());
    ASSERT_NE(pane(next), nullptr);
    EXPECT_EQ(nextDock->widget(), pane(next));
    profile.SaveWindow({}, {});
}

// A profile edited by hand: each value out of range or not a number reads as its default, the
// others as they stand.
TEST(FrameworkProfileScoreRule, ValuesOutOfRangeReadAsTheirDefaults) {
    const TrialScoreRule defaults;
    const struct {
        const char* key;
        QVariant value;
        TrialScoreRule expected;
    } kCases[] = {
        {"Score/SkippedJumps", -1, defaults},
        {"Score/SkippedJumps", 1001, defaults},
        {"Score/SkippedJumps", 2.5, defaults},
        {"Score/SkippedJumps", "two", defaults},
        {"Score/SkippedJumps", 1000, {1000, 0.050, 0.100, 5}},
        {"Score/MinimumContact", -0.001, defaults},
        {"Score/MinimumContact", "nan", defaults},
        {"Score/MinimumContact", 10.5, defaults},
        {"Score/MinimumContact", 0.0, {0, 0.0, 0.100, 5}},
        {"Score/MinimumFlight", "inf", defaults},
        {"Score/MinimumFlight", 0.2, {0, 0.050, 0.2, 5}},
        {"Score/BestCount", 0, defaults},
        {"Score/BestCount", 1001, defaults},
        {"Score/BestCount", 1, {0, 0.050, 0.100, 1}},
    };
    for (const auto& c : kCases) {
        FrameworkProfile profile;
        profile.SetScoreRule(defaults);
        {
            QSettings raw(QSettings::NativeFormat, QSettings::UserScope,
                          QString::fromUtf8(FrameworkProfile::kProfileKey),
                          QString::fromUtf8(FrameworkProfile::kApplication));
            raw.setValue(c.key, c.value);
        }
        EXPECT_EQ(FrameworkProfile().ScoreRule(), c.expected)
            << c.key << " " << c.value.toString().toStdString();
    }
    FrameworkProfile().SetScoreRule(defaults);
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

// The commands once followed the state on a 100 ms timer, waking the window's thread ten times a
// second for ever; now they follow the events, and an idle window gets no timer events at all.
TEST_F(MainFrameTest, NoTimerWakesTheIdleWindow) {
    class TimerEventCounter : public QObject {
    public:
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::Timer ? 1 : 0;
            return false;
        }
        int count = 0;
    } counter;
    frame.show();
    QTest::qWait(200);  // the window settles: first paints, layouts
    qApp->installEventFilter(&counter);
    QEventLoop idle;
    QTimer::singleShot(450, &idle, &QEventLoop::quit);
    idle.exec();  // the one timer event that ends the wait
    qApp->removeEventFilter(&counter);
    EXPECT_EQ(counter.count, 1);
    // Blocking waits of the event loop still bring the commands up to date.
    document.resultsSaved = false;
    QEventLoop later;
    QTimer::singleShot(30, &later, &QEventLoop::quit);
    later.exec();
    EXPECT_TRUE(frame.Action(kSaveResults)->isEnabled());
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
// streaming edges, so the next start could not find it. No to the question then left the port
// closed under a pane still saying "Reply[1], OK", and Enter did nothing: the window is ready
// to measure again.
TEST_F(MeasuringFrameTest, CloseDuringAMeasurementStopsTheDeviceThenAsksAndNoKeepsItReady) {
    StartAndMeasureJumps(2);
    shell.answerYes = false;
    const auto prepBeforeClose = Count("PREP");
    frame.Action(kExit)->trigger();  // the menu item takes the window's close path
    // The question also names where a Yes would keep the series.
    ASSERT_EQ(shell.questions.size(), 1u);
    EXPECT_EQ(shell.questions[0].rfind("計測結果が保存されていません。終了しますか？", 0), 0u)
        << shell.questions[0];
    EXPECT_EQ(document.record.GetJumpCount(), 2u) << "No keeps the stopped series";
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(Controller().State(), ControllerState::Ready);
    EXPECT_TRUE(Controller().IsPortOpen());
    const auto texts = device.CommandTexts();
    const auto firstIdentification = std::find(texts.begin(), texts.end(), "QMID");
    ASSERT_NE(firstIdentification, texts.end()) << "the device was configured again";
    EXPECT_EQ(std::count(texts.begin(), firstIdentification, "PREP"), prepBeforeClose + 1)
        << "stopped before the question";
    QTRY_VERIFY(frame.Action(kSaveResults)->isEnabled());
    QTRY_VERIFY(frame.Action(kStartCommand)->isEnabled());

    // Enter starts again, and the unsaved series is not dropped without asking.
    frame.View().SetQuestionPresenter([this](const std::string& text) {
        shell.questions.push_back(text);
        return false;
    });
    QTest::keyClick(&frame.View(), Qt::Key_Return);
    EXPECT_EQ(shell.questions.back(),
              "計測結果が保存されていません。データを上書きしてよろしいですか？");
    EXPECT_EQ(document.record.GetJumpCount(), 2u);

    shell.answerYes = true;
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// When the stopped device no longer answers, the pane says what to do instead of "OK".
TEST_F(MeasuringFrameTest, NoToTheCloseQuestionWithTheDeviceGoneSaysToPressOkInTheConditions) {
    StartAndMeasureJumps(1);
    shell.answerYes = false;
    device.SetAnswering(false);
    frame.Action(kExit)->trigger();
    EXPECT_EQ(Controller().State(), ControllerState::Disconnected);
    EXPECT_FALSE(Controller().IsPortOpen());
    EXPECT_EQ(frame.ReplyText().toStdString(),
              "計測器が応答しません。計測するには計測条件の設定でOKを押してください。");
    shell.answerYes = true;
    EXPECT_TRUE(frame.close());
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

// The token reaches the first copy as it was, or not at all: it goes to the compositor.
TEST(SingleInstanceTest, ALaterCopyPassesOnItsActivationToken) {
    SingleInstance first;
    ASSERT_TRUE(first.Claim());
    QStringList received;
    QObject::connect(&first, &SingleInstance::RaiseRequested,
                     [&received](const QString& token) { received << token; });
    const struct {
        QString sent;
        QString arrives;
    } cases[] = {
        {"gnome-shell/SaltaroQm/2731-7-host_TIME1234", "gnome-shell/SaltaroQm/2731-7-host_TIME1234"},
        {"", ""},
        {"two words", ""},
        {"line\nraise other", ""},
        {"トークン", ""},
        {QString(SingleInstance::kMaxTokenLength, 'x'), QString(SingleInstance::kMaxTokenLength, 'x')},
        {QString(SingleInstance::kMaxTokenLength + 1, 'x'), ""},
    };
    for (const auto& c : cases) {
        const qsizetype before = received.size();
        SingleInstance second;
        EXPECT_FALSE(second.Claim());
        EXPECT_TRUE(second.AskRunningCopyToRaise(c.sent));
        QTRY_COMPARE(received.size(), before + 1);
        EXPECT_EQ(received.back(), c.arrives) << c.sent.toStdString();
    }
}

}  // namespace

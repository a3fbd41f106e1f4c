#include "app/shell/CMainFrame.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/model/CSaltaroQmDoc.h"
#include "device/TimingDeviceFactory.h"
#include "app/model/ProgramCaption.h"
#include "app/model/SaveReportCommand.h"
#include "app/shell/CAboutDlg.h"
#include "app/shell/FrameworkProfile.h"
#include "app/shell/LanguageMenu.h"
#include "app/shell/TeamSessionShell.h"
#include "app/shell/VisualStyle.h"
#include "control/CMeasurementController.h"
#include "control/CommandEnablingTable.h"
#include "ui/CCommDlg.h"
#include "ui/CHistoryDlg.h"
#include "ui/CJumpReport.h"
#include "ui/CSaltaroQmView.h"
#include "ui/CScoreBand.h"
#include "ui/CScoreRuleDlg.h"

namespace {

QString CommandMenuText(uint32_t id) {
    return QCoreApplication::translate("CommandEnablingTable", MenuText(id));
}

// How soon a close asked for by a signal looks again whether the dialog it closed has gone.
constexpr int kModalRetryMs = 50;

}  // namespace

CMainFrame::CMainFrame(CSaltaroQmDoc& document, FrameworkProfile& profile)
    : m_document(document), m_profile(profile) {
    setObjectName("MainFrame");
}

// The view goes with the children, after this; events handled meanwhile find no commands to
// update.
CMainFrame::~CMainFrame() {
    m_view = nullptr;
}

bool CMainFrame::OnCreate() {
    VisualStyle::Apply(m_profile.ApplicationLook());
    m_document.scoreRule = m_profile.ScoreRule();
    // The score band sits below the view, which keeps everything it draws.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_view = new CSaltaroQmView(m_document, central);
    m_view->SetController(
        std::make_unique<CMeasurementController>(m_document, *m_view, m_view->Host(), MakeTimingDevice()));
    m_view->SetConditionsDialogRunner(&CCommDlg::Run);
    m_scoreBand = new CScoreBand(m_document.record, central);
    m_scoreBand->SetRule(m_document.scoreRule);
    column->addWidget(m_view, 1);
    column->addWidget(m_scoreBand);
    setCentralWidget(central);
    connect(m_view, &CSaltaroQmView::PlotReset, m_scoreBand, &CScoreBand::OnRecordReset);
    connect(m_view, &CSaltaroQmView::JumpPlotted, m_scoreBand, &CScoreBand::OnJumpsAdded);
    connect(m_view, &CSaltaroQmView::FrameSent, m_scoreBand, &CScoreBand::OnFrame);
    connect(m_view, &CSaltaroQmView::ReplyTextChanged, this, &CMainFrame::SetReplyText);
    CreateActions();
    m_session = new TeamSessionShell(m_document, m_profile, *m_view, *this);
    m_actions.insert(m_session->Actions().begin(), m_session->Actions().end());
    CreateMenuBar();
    CreateToolBar();
    CreateStatusBar();
    CreateAccelerators();
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    restoreGeometry(m_profile.WindowGeometry());
    restoreState(m_profile.ToolBarState());
    UpdateCaption();
    UpdateCommands();
    // Whatever can change the commands (a device message, a timer, a key, a menu command, a
    // second copy's request) is an event of this thread: the commands are brought up to date
    // whenever the thread has handled events, and nothing wakes it for them while none come.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &CMainFrame::UpdateCommands);
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &CMainFrame::UpdateCommands);
    }
    return true;
}

QAction* CMainFrame::AddCommand(uint32_t id, const QString& text, const QString& prompt) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::number(id));
    if (!prompt.isEmpty()) {
        action->setStatusTip(prompt);
    }
    m_actions[id] = action;
    return action;
}

void CMainFrame::CreateActions() {
    connect(AddCommand(kLoadResults, tr("計測結果の読み込み(&R)...")), &QAction::triggered, this,
            [this] { m_document.LoadResults(); });
    QAction* save = AddCommand(kSaveResults, tr("計測結果の保存(&S)..."), tr("計測結果の保存"));
    save->setIcon(QIcon(":/icons/save.xpm"));
    connect(save, &QAction::triggered, this, [this] {
        if (m_document.CanSaveResults()) {
            m_document.SaveResults();
        }
    });
    connect(AddCommand(kSaveReport, tr("レポートの保存(&P)..."),
                       tr("計測結果のレポートをPDFで保存")),
            &QAction::triggered, this, [this] {
                SaveReportCommand::Run(m_document, [this](std::string& pdf) {
                    return CJumpReport(m_document.record, m_document.settings,
                                       m_document.plannedJumpCount, m_document.scoreRule)
                        .RenderPdf(pdf);
                });
            });
    connect(AddCommand(kHistory, tr("履歴(&H)..."), tr("被験者ごとの試技の推移")),
            &QAction::triggered, this, &CMainFrame::OnHistory);
    connect(AddCommand(kScoreRule, tr("採点ルール(&K)..."), tr("採点する跳躍と上位平均の跳躍数")),
            &QAction::triggered, this, &CMainFrame::OnScoreRule);
    connect(AddCommand(kExit, tr("アプリケーションの終了(&X)")), &QAction::triggered, this,
            &QWidget::close);
    QAction* conditions = AddCommand(kConditionsCommand, CommandMenuText(kConditionsCommand),
                                     tr("条件設定ダイアログを表示"));
    conditions->setIcon(QIcon(":/icons/conditions.xpm"));
    connect(conditions, &QAction::triggered, this, [this] { m_view->Controller().OnConditions(); });
    for (const auto& [id, prompt, icon] :
         {std::tuple{kStartCommand, QT_TR_NOOP("スタート"), ":/icons/start.xpm"},
          std::tuple{kStopCommand, QT_TR_NOOP("ストップ"), ":/icons/stop.xpm"}}) {
        QAction* action = AddCommand(id, CommandMenuText(id), tr(prompt));
        action->setIcon(QIcon(icon));
        connect(action, &QAction::triggered, this,
                [this, id = id] { m_view->Controller().OnStartStop(id); });
    }
    connect(AddCommand(kAbout, tr("バージョン情報 SaltaroQm(&A)...")), &QAction::triggered, this,
            &CMainFrame::OnAbout);
}

void CMainFrame::CreateMenuBar() {
    QMenu* file = menuBar()->addMenu(tr("ファイル(&F)"));
    file->addAction(Action(kLoadResults));
    file->addAction(Action(kSaveResults));
    file->addAction(Action(kSaveReport));
    file->addAction(Action(kHistory));
    file->addAction(Action(kScoreRule));
    file->addSeparator();
    file->addAction(Action(kLoadRoster));
    file->addAction(Action(kStartSession));
    file->addSeparator();
    file->addAction(Action(kExit));
    QMenu* settings = menuBar()->addMenu(tr("設定(&S)"));
    settings->addAction(Action(kConditionsCommand));
    settings->addSeparator();
    settings->addAction(Action(kStartCommand));
    settings->addAction(Action(kStopCommand));
    QMenu* session = menuBar()->addMenu(tr("セッション(&E)"));
    for (const uint32_t id : {kRedoTrial, kSkipAthlete, kPreviousAthlete, kEndSession}) {
        session->addAction(Action(id));
    }
    QMenu* help = menuBar()->addMenu(tr("ヘルプ(&H)"));
    LanguageMenu::AddTo(*menuBar(), m_profile, *this);
    help->addAction(Action(kAbout));
    // Filled in by CreateToolBar: the toolbar's own show/hide action with its check mark.
    help->setObjectName("HelpMenu");
}

void CMainFrame::CreateToolBar() {
    m_toolBar = addToolBar(tr("標準"));
    m_toolBar->setObjectName("ToolBar128");
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->addAction(Action(kConditionsCommand));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(kStartCommand));
    m_toolBar->addAction(Action(kStopCommand));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(kSaveResults));
    QAction* toggle = m_toolBar->toggleViewAction();
    toggle->setText(tr("ToolBar表示(&T)"));
    toggle->setObjectName(QString::number(kToggleToolBar));
    m_actions[kToggleToolBar] = toggle;
    menuBar()->findChild<QMenu*>("HelpMenu")->addAction(toggle);
}

void CMainFrame::CreateStatusBar() {
    m_replyPane = new ReplyPane("122", tr(kReplyPaneText), kReplyPaneWidth, this);
    statusBar()->addPermanentWidget(m_replyPane);
    // Pane 0 shows the command prompts and, between them, the idle text.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        if (message.isEmpty()) {
            statusBar()->showMessage(tr(kIdleText));
        }
    });
    statusBar()->showMessage(tr(kIdleText));
}

void CMainFrame::CreateAccelerators() {
    QAction* fileNew = AddCommand(kNewDocument, tr("新規作成"));
    fileNew->setShortcut(QKeySequence::New);
    connect(fileNew, &QAction::triggered, this, &CMainFrame::OnFileNew);
    // The document has no files of its own to open or save; Ctrl+O and Ctrl+S reach the result
    // file commands, which is what a user of this window expects of them.
    QAction* open = AddCommand(kOpenDocument, tr("開く"));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, Action(kLoadResults), &QAction::trigger);
    QAction* save = AddCommand(kSaveDocument, tr("上書き保存"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, Action(kSaveResults), &QAction::trigger);
    addActions({fileNew, open, save});
}

// Modeless, so that a trial loaded from it can be looked at beside the history.
void CMainFrame::OnHistory() {
    if (m_history == nullptr) {
        m_history = new CHistoryDlg(this);
        connect(m_history, &CHistoryDlg::FolderChosen, this,
                [this](const QString& folder) { m_profile.SetHistoryFolder(folder); });
        connect(m_history, &CHistoryDlg::TrialActivated, this,
                [this](const std::string& path) { m_document.LoadResultsFrom(path); });
        m_history->SetScoreRule(m_document.scoreRule);
        m_history->SetFolder(m_profile.HistoryFolder());
    }
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
}

void CMainFrame::OnScoreRule() {
    TrialScoreRule rule = m_document.scoreRule;
    if (!CScoreRuleDlg::Edit(this, rule) || rule == m_document.scoreRule) {
        return;
    }
    m_document.scoreRule = rule;
    m_profile.SetScoreRule(rule);
    m_scoreBand->SetRule(rule);
    m_view->Relayout(false);  // the list marks the jumps the new rule leaves out
    if (m_history != nullptr) {
        m_history->SetScoreRule(rule);
    }
}

QAction* CMainFrame::Action(uint32_t commandId) const {
    const auto found = m_actions.find(commandId);
    return found == m_actions.end() ? nullptr : found->second;
}

void CMainFrame::UpdateCommands() {
    if (m_view == nullptr) {
        return;
    }
    const CommandEnabling enabling = m_view->Controller().OnUpdateCommands();
    const bool report = enabling.replaceDocument && SaveReportCommand::CanRun(m_document);
    const bool states[] = {enabling.conditions,           enabling.start, enabling.stop,
                           m_document.CanSaveResults(), report,         enabling.replaceDocument};
    std::uint32_t applied = 0;
    for (std::size_t i = 0; i < std::size(states); ++i) {
        applied |= states[i] ? 1u << i : 0u;
    }
    if (applied == m_appliedCommands) {
        return;
    }
    m_appliedCommands = applied;
    Action(kConditionsCommand)->setEnabled(enabling.conditions);
    Action(kStartCommand)->setEnabled(enabling.start);
    Action(kStopCommand)->setEnabled(enabling.stop);
    Action(kSaveResults)->setEnabled(states[3]);
    Action(kSaveReport)->setEnabled(report);
    for (const uint32_t id : {kLoadResults, kOpenDocument, kNewDocument}) {
        Action(id)->setEnabled(enabling.replaceDocument);
    }
    m_session->UpdateCommands(enabling.replaceDocument);
}

void CMainFrame::SetReplyText(const QString& text) {
    // Painted with the view's frame that brought the text, in the same window update.
    m_replyPane->SetText(text);
}

QString CMainFrame::ReplyText() const {
    return m_replyPane->Text();
}

void CMainFrame::UpdateCaption() {
    setWindowTitle(QString::fromStdString(m_document.GetTitle()) + " - " + kProgramCaption);
}

void CMainFrame::BringToFront(const QString& activationToken) {
    if (isMinimized()) {
        showNormal();
    }
    // On Wayland only the desktop's token lets a window come forward; Qt's xdg-shell takes it
    // from the environment when asked to activate the window, and uses it up.
    if (!activationToken.isEmpty() && QGuiApplication::platformName() == "wayland") {
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toLatin1());
    }
    raise();
    activateWindow();
    // Where the window system keeps it back, the window at least asks for attention.
    QApplication::alert(this);
}

void CMainFrame::OnFileNew() {
    // A running measurement is stopped first; a new document in the middle of one has no meaning.
    if (m_view->Controller().IsMeasurementRunning() || !m_document.SaveModified()) {
        return;
    }
    if (!m_document.OnNewDocument()) {
        return;
    }
    UpdateCaption();
    m_view->OnInitialUpdate();
}

void CMainFrame::OnTerminationSignal() {
    if (!isVisible() || m_closeCheckOpen) {
        return;
    }
    // Closing under a dialog would let the command that opened it go on with a released view.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != this) {
        modal->close();
        QTimer::singleShot(kModalRetryMs, this, &CMainFrame::OnTerminationSignal);
        return;
    }
    close();
}

void CMainFrame::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CMainFrame::keyPressEvent(QKeyEvent* event) {
    // Keys the focused child left alone still start and stop, as they would in the view.
    if (m_view != nullptr && m_view->HandleKey(event->key())) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A signal can ask for a close while the close check's question is open.
    if (m_closeCheckOpen) {
        event->ignore();
        return;
    }
    // The device is stopped before anything is asked: the question may never be answered.
    m_view->Controller().StopForExit();
    m_closeCheckOpen = true;
    const bool goAhead = m_document.SaveModified();
    m_closeCheckOpen = false;
    if (!goAhead) {
        m_view->Controller().ResumeAfterRefusedExit();
        event->ignore();
        return;
    }
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        disconnect(dispatcher, nullptr, this, nullptr);
    }
    m_view->ReleaseDevice();
    m_profile.SaveWindow(saveGeometry(), saveState());
    event->accept();
}

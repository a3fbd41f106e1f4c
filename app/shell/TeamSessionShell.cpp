/*
 * Connects the team-session commands to the main window: loading a roster, starting, redoing,
 * skipping, going back and ending. Session state lives in m_run, built on the document, and the
 * roster lives in the document. Each command calls m_run and then Refresh, which fills the dock
 * pane, lays out the view again and can post a status message. The measurement controller calls
 * back before a series starts (OnStartCheck) and when it ends (OnSeriesEnded). The profile keeps
 * the roster file and the session folder between starts.
 */
#include "app/shell/TeamSessionShell.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>

#include "app/model/CSaltaroQmDoc.h"
#include "app/model/CommandIds.h"
#include "app/model/RosterReader.h"
#include "app/shell/FrameworkProfile.h"
#include "control/CMeasurementController.h"
#include "ui/CSaltaroQmView.h"
#include "ui/CSessionPane.h"
#include "ui/CSessionStartDlg.h"

namespace {

// Status messages stay for 10 s.
constexpr int kStatusMs = 10000;
// The filter is in the "name|pattern|...||" form that the shell turns into Qt filters.
// QT_TRANSLATE_NOOP only marks it; tr translates it when it is used.
constexpr const char* kRosterFilter =
    QT_TRANSLATE_NOOP("TeamSessionShell", "csvファイル (*.csv)|*.csv|全てのファイル (*.*)|*.*||");

}  // namespace

TeamSessionShell::TeamSessionShell(CSaltaroQmDoc& document, FrameworkProfile& profile,
                                   CSaltaroQmView& view, QMainWindow& frame)
    : QObject(&frame),
      m_document(document),
      m_profile(profile),
      m_view(view),
      m_frame(frame),
      m_run(document) {
    // Each action carries its id as its object name and in m_actions, which UpdateCommands uses to
    // enable it.
    connect(AddCommand(kLoadRoster, tr("名簿の読み込み..."), {}), &QAction::triggered, this,
            &TeamSessionShell::OnLoadRoster);
    connect(AddCommand(kStartSession, tr("セッションの開始..."), {}), &QAction::triggered, this,
            &TeamSessionShell::OnStartSession);
    connect(AddCommand(kRedoTrial, tr("最後の試技をやり直す"), QKeySequence(Qt::CTRL | Qt::Key_Z)),
            &QAction::triggered, this, &TeamSessionShell::OnRedo);
    connect(AddCommand(kSkipAthlete, tr("次の選手へ（スキップ）"),
                       QKeySequence(Qt::CTRL | Qt::Key_Right)),
            &QAction::triggered, this, [this] {
                m_run.Skip();
                Refresh();
            });
    connect(AddCommand(kPreviousAthlete, tr("前の選手へ"), QKeySequence(Qt::CTRL | Qt::Key_Left)),
            &QAction::triggered, this, [this] {
                m_run.Back();
                Refresh();
            });
    connect(AddCommand(kEndSession, tr("セッションの終了"), QKeySequence(Qt::CTRL | Qt::Key_E)),
            &QAction::triggered, this, &TeamSessionShell::OnEnd);

    // The dock stays hidden until a session opens; its object name lets the window's saved state
    // find it.
    m_dock = new QDockWidget(tr("セッション"), &frame);
    m_dock->setObjectName("SessionDock");
    m_dock->hide();
    frame.addDockWidget(Qt::RightDockWidgetArea, m_dock);
    // A dock the window's saved state shows holds its pane as before.
    connect(m_dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible) {
            Pane();
        }
    });

    // Before a series starts, the controller asks OnStartCheck; false keeps the series from
    // starting.
    view.Controller().SetStartCheck([this] { return OnStartCheck(); });
    view.Controller().SetSeriesEndedHandler([this] { OnSeriesEnded(); });
    // The roster in use comes back quietly; a file gone since is simply not in use.
    const QString rosterFile = profile.RosterFile();
    if (!rosterFile.isEmpty()) {
        std::string ignored;
        RosterReader::ReadFile(rosterFile.toStdString(), m_document.roster, ignored);
    }
}

CSessionPane& TeamSessionShell::Pane() {
    // The pane is made only when first needed; setWidget gives it to the dock.
    if (m_pane == nullptr) {
        m_pane = new CSessionPane();
        m_dock->setWidget(m_pane);
    }
    return *m_pane;
}

// The action is added to the frame so its shortcut works without a menu entry.
QAction* TeamSessionShell::AddCommand(uint32_t id, const QString& text, const QKeySequence& key) {
    auto* action = new QAction(text, &m_frame);
    action->setObjectName(QString::number(id));
    action->setShortcut(key);
    m_frame.addAction(action);
    m_actions.emplace_back(id, action);
    return action;
}

// idle gates every command. Commands without a case, such as loading a roster or starting a
// session, are enabled exactly when idle. The session commands also need an open session plus
// their own condition.
void TeamSessionShell::UpdateCommands(bool idle) {
    const bool open = m_run.IsOpen();
    const TeamSession& session = m_run.Session();
    for (const auto& [id, action] : m_actions) {
        bool enabled = idle;
        switch (id) {
            case kRedoTrial:
                enabled = idle && open && session.CanRedo();
                break;
            case kSkipAthlete:
                enabled = idle && open && !session.IsFinished();
                break;
            case kPreviousAthlete:
                enabled = idle && open && session.CanGoBack();
                break;
            case kEndSession:
                enabled = idle && open;
                break;
            default:
                break;
        }
        action->setEnabled(enabled);
    }
}

void TeamSessionShell::ShowError(const std::string& text) {
    m_document.Shell().ShowMessage(text, IDocumentShell::Icon::kError);
}

// The caller passes a fresh roster, so a failed read leaves the document's roster unchanged.
bool TeamSessionShell::ReadRoster(const QString& path, Roster& roster) {
    std::string message;
    if (!RosterReader::ReadFile(path.toStdString(), roster, message)) {
        ShowError(message);
        return false;
    }
    return true;
}

void TeamSessionShell::OnLoadRoster() {
    FileDialogRequest request;
    request.title = tr("名簿の読み込み").toStdString();
    request.filter = tr(kRosterFilter).toStdString();
    request.defaultExtension = "csv";
    // The last roster path contains a '/', so the dialog opens in that roster's folder.
    request.initialName = m_profile.RosterFile().toStdString();
    std::string path;
    if (!m_document.Shell().ChooseFile(request, path)) {
        return;
    }
    Roster roster;
    if (!ReadRoster(QString::fromStdString(path), roster)) {
        return;
    }
    // The roster is replaced and its path remembered only after a successful read.
    m_document.roster = std::move(roster);
    m_profile.SetRosterFile(QString::fromStdString(path));
    // The count shows as, e.g., "名簿を読み込みました：24 人".
    Refresh(tr("名簿を読み込みました：%1 人").arg(m_document.roster.Athletes().size()));
}

void TeamSessionShell::OnStartSession() {
    CSessionStartDlg::Choice proposed;
    proposed.folder = m_profile.SessionFolder();
    proposed.rosterFile = m_profile.RosterFile();
    QStringList groups;
    for (const std::string& group : m_document.roster.Groups()) {
        groups << QString::fromStdString(group);
    }
    CSessionStartDlg dialog(proposed, groups, &m_frame);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const CSessionStartDlg::Choice chosen = dialog.Chosen();
    // Open reports its own errors, so its result is not needed here.
    Open({chosen.folder, chosen.rosterFile, chosen.trialsPerAthlete, chosen.group});
}

// The roster is read first, then the run is opened; the document, profile and dock change only
// when both succeed.
bool TeamSessionShell::Open(const Request& request) {
    Roster roster;
    if (!ReadRoster(request.rosterFile, roster)) {
        return false;
    }
    // The folder is stored absolute, so the profile stays valid from another working directory.
    const QString folder = QFileInfo(request.folder).absoluteFilePath();
    std::string message;
    if (!m_run.Open(folder.toStdString(), roster, request.trialsPerAthlete,
                    request.group.toStdString(), message)) {
        ShowError(message);
        return false;
    }
    m_document.roster = std::move(roster);
    m_profile.SetRosterFile(QFileInfo(request.rosterFile).absoluteFilePath());
    m_profile.SetSessionFolder(folder);
    m_dock->show();
    Refresh();
    return true;
}

bool TeamSessionShell::OnStartCheck() {
    // PrepareStart is false when no trial is left.
    if (m_run.PrepareStart()) {
        return true;
    }
    Refresh(tr("セッションの試技はすべて終わりました。"));
    return false;
}

void TeamSessionShell::OnSeriesEnded() {
    std::string message;
    // kNotOurs leaves everything as it is. kSummaryNotWritten shows the error and then still
    // reports the saved file, like kSaved.
    switch (m_run.OnSeriesEnded(message)) {
        case TeamSessionRun::Outcome::kNotOurs:
            return;
        case TeamSessionRun::Outcome::kNothingMeasured:
            Refresh(tr("跳躍がなかったため保存していません。"));
            return;
        case TeamSessionRun::Outcome::kSummaryNotWritten:
            ShowError(message);
            break;
        case TeamSessionRun::Outcome::kSaveFailed:
            // The save has said why; the series waits in the document and its journal.
            Refresh(tr("保存できなかったため、セッションを終了しました。"));
            return;
        case TeamSessionRun::Outcome::kSaved:
            break;
    }
    Refresh(tr("保存しました：") +
            QFileInfo(QString::fromStdString(m_run.LastSavedPath())).fileName());
}

void TeamSessionShell::OnRedo() {
    std::string message;
    // An empty message means the redo failed quietly, so nothing is shown.
    if (!m_run.Redo(message) && !message.empty()) {
        ShowError(message);
    }
    Refresh();
}

void TeamSessionShell::OnEnd() {
    m_run.End();
    Refresh(tr("セッションを終了しました。"));
}

void TeamSessionShell::Refresh(const QString& status) {
    // The pane is updated while a session is open, or while the dock is visible. After a session
    // ends, a visible pane therefore shows it as closed.
    if (m_run.IsOpen() || m_dock->isVisible()) {
        Pane().Show(m_run.Session(), m_run.IsOpen());
    }
    // Before the window is first shown its layers do not exist; the first layout draws the line.
    if (m_view.isVisible()) {
        m_view.Relayout(false);
    }
    if (!status.isEmpty()) {
        m_frame.statusBar()->showMessage(status, kStatusMs);
    }
}

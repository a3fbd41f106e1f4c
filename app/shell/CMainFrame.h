#pragma once

#include <QMainWindow>
#include <QTimer>
#include <cstdint>
#include <map>

#include "app/model/CommandIds.h"
#include "app/shell/ReplyPane.h"

class CHistoryDlg;
class CSaltaroQmDoc;
class CSaltaroQmView;
class CScoreBand;
class FrameworkProfile;
class QAction;
class QToolBar;
class TeamSessionShell;

// The main window: the main menu, the toolbar, the status bar with the reply pane, the view and
// the score band below it.
// It only wires commands to the document, the view's controller and the framework steps.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kReplyPaneWidth = 400;
    static constexpr const char* kReplyPaneText = QT_TRANSLATE_NOOP("CMainFrame", "返信情報");
    static constexpr const char* kIdleText = QT_TRANSLATE_NOOP("CMainFrame", "レディ");

    CMainFrame(CSaltaroQmDoc& document, FrameworkProfile& profile);
    ~CMainFrame() override;

    // OnCreate: applies the recorded visual style and builds the bars and the view.
    bool OnCreate();
    // Text of the status bar's reply pane, drawn at once.
    void SetReplyText(const QString& text);
    QString ReplyText() const;

    CSaltaroQmView& View() { return *m_view; }
    CScoreBand& ScoreBand() { return *m_scoreBand; }
    // The history window; nullptr until the menu item opened it once.
    CHistoryDlg* HistoryDialog() const { return m_history; }
    TeamSessionShell& Session() { return *m_session; }
    QAction* Action(uint32_t commandId) const;
    QToolBar* ToolBar() const { return m_toolBar; }
    // A later copy of the program asked for this window, with the activation token it was
    // started with (empty when it had none).
    void BringToFront(const QString& activationToken);
    // Ctrl+N: the close check, then the new-document step and the view's initial update again.
    void OnFileNew();
    // Window caption from the document title: "Brindell - SaltaroQm".
    void UpdateCaption();
    // A termination signal: the close the close button would ask for. An open box or dialog is
    // closed first, as Escape would, and the close follows once its own loop has returned; an
    // open close-check question is left to the user (the device is stopped by then).
    void OnTerminationSignal();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* AddCommand(uint32_t id, const QString& text, const QString& prompt = {});
    void CreateActions();
    void CreateMenuBar();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateAccelerators();
    // Follows the enabling table and the document; applied only where something changed.
    void UpdateCommands();
    void OnAbout();
    void OnHistory();
    void OnScoreRule();

    CSaltaroQmDoc& m_document;
    FrameworkProfile& m_profile;
    CSaltaroQmView* m_view = nullptr;
    CScoreBand* m_scoreBand = nullptr;
    QToolBar* m_toolBar = nullptr;
    CHistoryDlg* m_history = nullptr;
    TeamSessionShell* m_session = nullptr;
    ReplyPane* m_replyPane = nullptr;
    // What UpdateCommands applied last: conditions, start, stop, save, report, replace.
    std::uint32_t m_appliedCommands = ~0u;
    std::map<uint32_t, QAction*> m_actions;
    bool m_closeCheckOpen = false;
};

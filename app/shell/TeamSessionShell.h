#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/model/TeamSessionRun.h"

class CSaltaroQmDoc;
class CSaltaroQmView;
class CSessionPane;
class FrameworkProfile;
class QAction;
class QDockWidget;
class QMainWindow;

// The team session in the main window: the roster and session commands, the session pane, and
// the controller's start check and series end handed to TeamSessionRun.
class TeamSessionShell : public QObject {
    Q_OBJECT

public:
    struct Request {
        QString folder;
        QString rosterFile;
        int trialsPerAthlete = TeamSession::kDefaultTrialsPerAthlete;
        QString group;
    };

    TeamSessionShell(CSaltaroQmDoc& document, FrameworkProfile& profile, CSaltaroQmView& view,
                     QMainWindow& frame);

    // The commands by id, for the frame's menus and enabling.
    const std::vector<std::pair<uint32_t, QAction*>>& Actions() const { return m_actions; }
    QDockWidget* Dock() const { return m_dock; }
    // Made when first asked for or when the dock is first shown: most starts open no session,
    // and the pane's table would only delay the conditions dialog.
    CSessionPane& Pane();
    const TeamSessionRun& Run() const { return m_run; }

    // Reads the roster and opens the session in the folder; messages go to boxes. False when
    // nothing was opened.
    bool Open(const Request& request);
    // Enabling: idle is true while no measurement runs.
    void UpdateCommands(bool idle);

private:
    QAction* AddCommand(uint32_t id, const QString& text, const QKeySequence& key);
    bool ReadRoster(const QString& path, Roster& roster);
    void OnLoadRoster();
    void OnStartSession();
    bool OnStartCheck();
    void OnSeriesEnded();
    void OnRedo();
    void OnEnd();
    // The pane, the title line and the status bar follow the session.
    void Refresh(const QString& status = {});
    void ShowError(const std::string& text);

    CSaltaroQmDoc& m_document;
    FrameworkProfile& m_profile;
    CSaltaroQmView& m_view;
    QMainWindow& m_frame;
    TeamSessionRun m_run;
    QDockWidget* m_dock = nullptr;
    CSessionPane* m_pane = nullptr;
    std::vector<std::pair<uint32_t, QAction*>> m_actions;
};

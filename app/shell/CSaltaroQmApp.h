#pragma once

#include <memory>
#include <optional>

#include "app/shell/FrameworkProfile.h"
#include "app/shell/QtDocumentShell.h"
#include "app/shell/QtTranslations.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/TeamSessionShell.h"
#include "app/shell/TerminationSignals.h"

class CMainFrame;
class CSaltaroQmDoc;

// The application object: one copy per user, then the document, its main frame and view. The
// QApplication must exist before it.
class CSaltaroQmApp {
public:
    CSaltaroQmApp();
    ~CSaltaroQmApp();
    CSaltaroQmApp(const CSaltaroQmApp&) = delete;
    CSaltaroQmApp& operator=(const CSaltaroQmApp&) = delete;

    // Start-up. False ends the program at once with ExitCode(): 0 when another copy runs (it was
    // asked to raise its window), 1 when the document or the window could not be made.
    bool InitInstance();
    int ExitCode() const { return m_exitCode; }
    // After the event loop: the framework's own ending; nothing of the program's.
    int ExitInstance(int loopResult);

    CMainFrame* MainFrame() const { return m_frame.get(); }
    CSaltaroQmDoc* Document() const { return m_document.get(); }
    SingleInstance& Instance() { return m_instance; }

    // Names, icon and Qt's Japanese texts; part of InitInstance, and on its own for tests that
    // build windows without starting the program.
    void SetUpFramework();
    // The command line: --help and --version (which print and end the program), and a team
    // session to open at start (--session DIR --roster FILE [--trials N] [--group NAME]).
    // Needs only a QCoreApplication, so it runs before the display is opened.
    static void ProcessCommandLine();
    // The session InitInstance opens before the conditions dialog; also set by tests.
    static void RequestSession(std::optional<TeamSessionShell::Request> request) {
        s_session = std::move(request);
    }

private:
    SingleInstance m_instance;
    QtTranslations m_translations;
    TerminationSignals m_signals;
    FrameworkProfile m_profile;
    QtDocumentShell m_shell;
    std::unique_ptr<CSaltaroQmDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;  // destroyed before the document it shows
    int m_exitCode = 0;
    static inline std::optional<TeamSessionShell::Request> s_session;
};

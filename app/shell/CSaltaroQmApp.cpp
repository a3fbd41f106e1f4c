#include "app/shell/CSaltaroQmApp.h"

#include <QApplication>
#include <QIcon>

#include "app/CSaltaroQmDoc.h"
#include "app/shell/CMainFrame.h"
#include "ui/CSaltaroQmView.h"

// The icons are compiled into this static library; the linker keeps them only when asked for.
static void InitShellResources() {
    Q_INIT_RESOURCE(saltaroqm);
}

namespace {

constexpr const char* kApplicationTitle = "SaltaroQm";

}  // namespace

CSaltaroQmApp::CSaltaroQmApp() = default;

CSaltaroQmApp::~CSaltaroQmApp() = default;

bool CSaltaroQmApp::InitInstance() {
    if (!m_instance.Claim()) {
        m_instance.AskRunningCopyToRaise();
        m_exitCode = 0;
        return false;
    }
    SetUpFramework();
    m_exitCode = 1;
    m_document = std::make_unique<CSaltaroQmDoc>(m_shell);
    if (!m_document->OnNewDocument()) {
        return false;
    }
    m_frame = std::make_unique<CMainFrame>(*m_document, m_profile);
    if (!m_frame->OnCreate()) {
        return false;
    }
    m_shell.SetParent(m_frame.get());
    QObject::connect(&m_instance, &SingleInstance::RaiseRequested, m_frame.get(),
                     &CMainFrame::BringToFront);
    // Ending by signal goes through the close check, so a started device is told PREP.
    QObject::connect(&m_signals, &TerminationSignals::Received, m_frame.get(),
                     &CMainFrame::OnTerminationSignal);
    m_signals.Install();
    // Shows the window at its start size and opens the conditions dialog.
    m_frame->View().OnInitialUpdate();
    m_frame->View().setFocus();
    m_exitCode = 0;
    return true;
}

void CSaltaroQmApp::SetUpFramework() {
    InitShellResources();
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setApplicationDisplayName(kApplicationTitle);
    QApplication::setDesktopFileName("saltaroqm");
    QApplication::setWindowIcon(QIcon(":/icons/saltaroqm.xpm"));
}

int CSaltaroQmApp::ExitInstance(int loopResult) {
    m_frame.reset();
    return loopResult;
}

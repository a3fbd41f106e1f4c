/*
 * Starts the window program in two steps. ProcessCommandLine runs first with only a
 * QCoreApplication and records any requested team session in the static s_session, which
 * RequestSession can also set. InitInstance then claims the single instance, sets up the
 * framework, and creates the document and then the frame over it. It routes raise requests from
 * later copies and termination signals to the frame, opens the session, and runs the view's
 * initial update. Teardown always destroys the frame before the document.
 */
#include "app/shell/CSaltaroQmApp.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <cstdio>
#include <cstdlib>

#include "SaltaroVersion.h"

#include "app/model/CSaltaroQmDoc.h"
#include "app/model/ProgramCaption.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/HeadlessReport.h"
#include "app/shell/LanguageMenu.h"
#include "measurement/CTextFileQm.h"
#include "ui/CSaltaroQmView.h"

// The icons are compiled into this static library; the linker keeps them only when asked for.
static void InitShellResources() {
    Q_INIT_RESOURCE(saltaroqm);
}

CSaltaroQmApp::CSaltaroQmApp() = default;

CSaltaroQmApp::~CSaltaroQmApp() {
    // Resetting here destroys the frame while m_shell is still registered as the default file
    // notice; the notice is cleared only after.
    m_frame.reset();
    CTextFileQm::SetDefaultFileNotice(nullptr);  // the shell goes with this object
}

bool CSaltaroQmApp::InitInstance() {
    // Claim fails when another copy already holds the instance; that copy is asked to raise its
    // window instead.
    if (!m_instance.Claim()) {
        // The desktop's token for this start goes to the running copy, whose window it is.
        if (m_instance.AskRunningCopyToRaise(qEnvironmentVariable("XDG_ACTIVATION_TOKEN"))) {
            std::fprintf(stderr, "SaltaroQm: already running; its window was asked to come "
                                 "forward\n");
        } else {
            std::fprintf(stderr, "SaltaroQm: already running, but it did not answer\n");
        }
        // Another copy running is a normal end, so the program exits with 0.
        m_exitCode = 0;
        return false;
    }
    SetUpFramework();
    // The shell gets the profile and is registered as the default file notice before the document
    // exists, so the document is built against a configured shell.
    m_shell.SetProfile(&m_profile);
    CTextFileQm::SetDefaultFileNotice(&m_shell);
    // From here, any early false return (a failed new document or window) exits with 1; it is set
    // back to 0 only at the end.
    m_exitCode = 1;
    m_document = std::make_unique<CSaltaroQmDoc>(m_shell);
    if (!m_document->OnNewDocument()) {
        return false;
    }
    m_frame = std::make_unique<CMainFrame>(*m_document, m_profile);
    if (!m_frame->OnCreate()) {
        return false;
    }
    // The shell is parented to the frame only once the frame was created successfully.
    m_shell.SetParent(m_frame.get());
    // A later copy's raise request carries its activation token to BringToFront.
    QObject::connect(&m_instance, &SingleInstance::RaiseRequested, m_frame.get(),
                     &CMainFrame::BringToFront);
    // Ending by signal goes through the close check, so a started device is told PREP.
    QObject::connect(&m_signals, &TerminationSignals::Received, m_frame.get(),
                     &CMainFrame::OnTerminationSignal);
    // Installed only after the connection, so a received signal always has the frame to go to.
    m_signals.Install();
    // Before the conditions dialog, so that it shows the first athlete.
    if (s_session) {
        // s_session was filled by ProcessCommandLine or RequestSession; it is empty when no
        // session was asked for.
        m_frame->Session().Open(*s_session);
    }
    // Shows the window at its start size and opens the conditions dialog.
    m_frame->View().OnInitialUpdate();
    m_frame->View().setFocus();
    m_exitCode = 0;
    return true;
}

void CSaltaroQmApp::SetUpFramework() {
    // The resources are registered before the window icon is loaded from them.
    InitShellResources();
    // The translations for this start's language are installed before any window builds its texts.
    m_translations.Install(LanguageMenu::ForThisStart(m_profile));
    QApplication::setApplicationName(kProgramCaption);
    QApplication::setApplicationVersion(SALTARO_VERSION);
    // No display name: Qt would append it to every window title (" — SaltaroQm"), and each
    // window's title is given exactly.
    QApplication::setDesktopFileName("saltaroqm");
    QApplication::setWindowIcon(QIcon(":/icons/saltaroqm.xpm"));
}

void CSaltaroQmApp::ProcessCommandLine() {
    // These are set here too because this runs before SetUpFramework, and --version prints them.
    QCoreApplication::setApplicationName(kProgramCaption);
    QCoreApplication::setApplicationVersion(SALTARO_VERSION);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Measures rebound jumps with the Veltrax timing device (window program).\n"
        "Exit codes: 0 normal end, or another copy was already running (asked to come forward);\n"
        "1 the settings file could not be read or the window could not be made;\n"
        "2 a bad command-line option.\n"
        "With --report IN.csv OUT.pdf it writes the PDF report of a result file without a\n"
        "window and ends: 0 written; 1 IN unreadable or OUT not written; 2 wrong arguments.");
    parser.addHelpOption();
    parser.addVersionOption();
    // The option name is HeadlessReport::kOption without its first two characters, so "--report"
    // is registered as "report" and appears in --help.
    parser.addOption(QCommandLineOption(
        QString::fromUtf8(HeadlessReport::kOption).mid(2),
        "Write the PDF report of the result file IN.csv to OUT.pdf without a window."));
    const QCommandLineOption session(QStringList{"session", "team-session"},
                                     "Open the window in a team session in DIR.", "DIR");
    const QCommandLineOption roster("roster", "The session's roster (CSV).", "FILE");
    const QCommandLineOption trials("trials", "Trials per athlete in the session (default 2).",
                                    "N");
    const QCommandLineOption group("group", "Only this group of the roster.", "NAME");
    const QCommandLineOption language = LanguageMenu::Option();
    parser.addOptions({session, roster, trials, group, language});
    // An unknown option or a missing option value ends the program with 2.
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "SaltaroQm: %s\n", parser.errorText().toLocal8Bit().constData());
        std::exit(2);
    }
    // showVersion and showHelp print and end the process, so nothing below runs for them.
    if (parser.isSet("version")) {
        parser.showVersion();
    }
    if (parser.isSet("help")) {
        parser.showHelp(0);
    }
    // TakeOption rejects any value other than the two languages, which ends the program with 2.
    if (parser.isSet(language) && !LanguageMenu::TakeOption(parser.value(language))) {
        std::fprintf(stderr, "SaltaroQm: --lang takes ja or en\n");
        std::exit(2);
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "SaltaroQm: no arguments are taken (see --help)\n");
        std::exit(2);
    }
    if (parser.isSet(session)) {
        bool number = true;
        // Without --trials, the default is used and number stays true. "--trials abc" sets number
        // to false, and "--trials 0" fails the lower bound; either ends the program with 2.
        const int trialCount = parser.isSet(trials) ? parser.value(trials).toInt(&number)
                                                    : TeamSession::kDefaultTrialsPerAthlete;
        if (!parser.isSet(roster) || !number || trialCount < 1 ||
            trialCount > TeamSession::kMaxTrialsPerAthlete) {
            std::fprintf(stderr,
                         "SaltaroQm: --session needs --roster FILE and, if given, "
                         "--trials from 1 to %d\n",
                         TeamSession::kMaxTrialsPerAthlete);
            std::exit(2);
        }
        // An unset --group gives an empty group name.
        s_session = TeamSessionShell::Request{parser.value(session), parser.value(roster),
                                              trialCount, parser.value(group)};
    }
}

int CSaltaroQmApp::ExitInstance(int loopResult) {
    // The frame goes before the document; the destructor's later reset then finds it already
    // empty.
    m_frame.reset();
    return loopResult;
}

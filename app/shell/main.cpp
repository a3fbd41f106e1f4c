#include <QApplication>
#include <QCoreApplication>
#include <string>
#include <vector>

#include "app/shell/CSaltaroQmApp.h"
#include "app/shell/HeadlessReport.h"

int main(int argc, char** argv) {
    // Decided before any application object: the report runs without a display.
    if (HeadlessReport::IsRequested(argc, argv)) {
        return HeadlessReport::Main(argc, argv);
    }
    // Qt takes "--session" for its own session management and drops it from the arguments; the
    // team session's option reaches the command line under its second name.
    std::vector<std::string> renamed(argv, argv + argc);
    for (std::string& argument : renamed) {
        if (argument == "--session" || argument.rfind("--session=", 0) == 0) {
            argument.replace(0, 9, "--team-session");
        }
    }
    // Each application object may take arguments out of its array, so each gets its own.
    const auto pointers = [&renamed]() {
        std::vector<char*> arguments;
        for (std::string& argument : renamed) {
            arguments.push_back(argument.data());
        }
        arguments.push_back(nullptr);
        return arguments;
    };
    // --help and --version print without a display; QApplication would abort without one. A
    // start without options has nothing to read, and skips that first application object.
    if (argc > 1) {
        std::vector<char*> arguments = pointers();
        int count = argc;
        QCoreApplication commandLine(count, arguments.data());
        CSaltaroQmApp::ProcessCommandLine();
    }
    std::vector<char*> arguments = pointers();
    int count = argc;
    QApplication application(count, arguments.data());
    CSaltaroQmApp app;
    if (!app.InitInstance()) {
        return app.ExitCode();
    }
    return app.ExitInstance(QApplication::exec());
}

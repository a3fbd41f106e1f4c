#include <QApplication>
#include <QCoreApplication>

#include "app/shell/CSaltaroQmApp.h"
#include "app/shell/HeadlessReport.h"

int main(int argc, char** argv) {
    // Decided before any application object: the report runs without a display.
    if (HeadlessReport::IsRequested(argc, argv)) {
        return HeadlessReport::Main(argc, argv);
    }
    {
        // --help and --version print without a display; QApplication would abort without one.
        QCoreApplication commandLine(argc, argv);
        CSaltaroQmApp::ProcessCommandLine();
    }
    QApplication application(argc, argv);
    CSaltaroQmApp app;
    if (!app.InitInstance()) {
        return app.ExitCode();
    }
    return app.ExitInstance(QApplication::exec());
}

#include <QApplication>

#include "app/shell/CSaltaroQmApp.h"
#include "app/shell/HeadlessReport.h"

int main(int argc, char** argv) {
    // Decided before any application object: the report runs without a display.
    if (HeadlessReport::IsRequested(argc, argv)) {
        return HeadlessReport::Main(argc, argv);
    }
    QApplication application(argc, argv);
    CSaltaroQmApp::ProcessCommandLine();
    CSaltaroQmApp app;
    if (!app.InitInstance()) {
        return app.ExitCode();
    }
    return app.ExitInstance(QApplication::exec());
}

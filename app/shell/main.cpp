#include <QApplication>

#include "app/shell/CSaltaroQmApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CSaltaroQmApp::ProcessCommandLine();
    CSaltaroQmApp app;
    if (!app.InitInstance()) {
        return app.ExitCode();
    }
    return app.ExitInstance(QApplication::exec());
}

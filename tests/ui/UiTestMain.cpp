#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

// Widgets and fonts need an application object before the first test runs. The tests are
// headless; test discovery at build time runs the program without CTest's environment. A view
// keeps its measurement journal in a temporary state folder, never in the user's.
int main(int argc, char** argv) {
    QTemporaryDir state;
    if (state.isValid()) {
        qputenv("XDG_STATE_HOME", state.path().toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

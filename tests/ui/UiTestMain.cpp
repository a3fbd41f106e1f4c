#include <gtest/gtest.h>

#include <QApplication>

// Widgets and fonts need an application object before the first test runs. The tests are
// headless; test discovery at build time runs the program without CTest's environment.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/shell/ExpectedResultFile.h"
#include "tests/shell/ScenarioDriver.h"
#include "tests/support/SimulatorProcess.h"

class CSaltaroQmApp;

// What the end-to-end programs under xvfb-run share: their start (a sandbox for every folder the
// program and the simulator use, a display, the application), the simulated device playing a
// jump series, and the looks at the modal boxes the scripted user answers.
class EndToEnd {
public:
    // The test program's main. Points HOME and the XDG folders into a fresh sandbox, requires a
    // display, creates the application and runs the tests. A copy of the program started by a
    // test with childVariable set inherits its parent's sandbox and runs child instead.
    static int Main(int argc, char** argv, const char* name, const char* childVariable = nullptr,
                    const std::function<int()>& child = {});
    // Starts the scripted user, then the program; whether the script ran to its end.
    static bool RunScripted(CSaltaroQmApp& app, ScenarioDriver& driver);
    // Starts a copy of this test program with childVariable set (it runs the program in the same
    // sandbox, to be killed); whether it started.
    static bool StartChild(QProcess& child, const char* childVariable);
    // A path inside the sandbox.
    static QString SandboxPath(const QString& relative);
    // Writes the series as a script to scriptPath and starts mervaldo-sim playing it quickly
    // (150 ms between edges: quick, yet the graphs visibly grow jump by jump). Port() is 0 when
    // it did not get ready.
    static std::unique_ptr<SimulatorProcess> PlaySeries(const ScriptedSeries& series,
                                                        const QString& scriptPath);

    template <typename Box>
    static Box* ActiveModal() {
        return qobject_cast<Box*>(QApplication::activeModalWidget());
    }
    static bool MessageShown(const QString& part);
    static void Press(QMessageBox::StandardButton which);

    // What the scripted user types into the conditions dialog: the subject and a number of jumps.
    struct Conditions {
        const char* subjectNumber;
        const char* subjectName;  // UTF-8
        const char* weight;
        const char* trial;
        int jumps;
    };
    // Fills the open conditions dialog, measuring by count, and presses OK.
    static void FillConditions(const Conditions& conditions);
    // Types the full path into the open file dialog's name and presses Enter, as a user would.
    static void ChooseInFileDialog(const QString& path);
    // A file of the program as UTF-8 lines (CP932, CR LF in the file); empty when unreadable.
    static std::vector<std::string> ReadCp932Lines(const QString& path);
    // Tells on stderr which step did not come about and what the screen shows instead.
    static void ReportStuck(const char* name, const std::string& step);
};

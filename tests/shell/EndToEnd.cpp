/*
 * Shared setup and helpers for the GUI end-to-end test programs. Main points HOME and the XDG
 * variables at folders inside one temporary sandbox, checks for a display and builds the
 * QApplication. It then either runs the gtest suite or, in a copy marked by an environment
 * variable, the given child function. StartChild launches such a copy of the same executable,
 * which inherits the redirected variables. The other helpers act on whichever modal widget is
 * active, start the simulator on a written script, read back CP932 result files, and tie a
 * ScenarioDriver to the application's start, event loop and exit.
 */
#include "tests/shell/EndToEnd.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>

#include "app/shell/CSaltaroQmApp.h"
#include "measurement/Cp932Text.h"
#include "ui/CCommDlg.h"
#include "ui/CommDlgControlTable.h"

namespace {

// A function-local static, so the folder is created on first use and removed when the program
// exits, after every test has run.
QTemporaryDir& Sandbox() {
    static QTemporaryDir dir;
    return dir;
}

}  // namespace

int EndToEnd::Main(int argc, char** argv, const char* name, const char* childVariable,
                   const std::function<int()>& child) {
    // A child is recognised only when a variable name was given and that variable is set;
    // StartChild sets it to 1.
    const bool isChild = childVariable != nullptr && qEnvironmentVariableIsSet(childVariable);
    if (!isChild) {
        // The sandbox check and the redirection happen only in the parent, so a child keeps the
        // parent's folders through the inherited environment.
        if (!Sandbox().isValid()) {
            std::cerr << name << ": no temporary folder\n";
            return 1;
        }
        // The program, its second copies and the simulator see only the sandbox: settings,
        // profile, ports, lock and journal.
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME",
                                     "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            // Each variable gets a subfolder named after it in lower case, for example
            // XDG_CONFIG_HOME becomes <sandbox>/xdg_config_home.
            const QString folder = Sandbox().filePath(QString(variable).toLower());
            QDir().mkpath(folder);
            // Owner-only access, as the XDG base directory rules expect of the runtime folder;
            // every folder gets the same mode.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv(variable, folder.toUtf8());
        }
        // The tests read the Japanese texts whatever the user's locale; LANGUAGE comes first.
        qputenv("LANGUAGE", "ja");
    }
    // Checked before QApplication is built, so a missing display ends with this message and exit
    // code 1 rather than failing inside the application's construction.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::cerr << name << ": needs a display; run it under xvfb-run\n";
        return 1;
    }
    // Parent and child both need the application object; the child returns before gtest parses the
    // arguments.
    QApplication application(argc, argv);
    if (isChild) {
        return child();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

QString EndToEnd::SandboxPath(const QString& relative) {
    return Sandbox().filePath(relative);
}

std::unique_ptr<SimulatorProcess> EndToEnd::PlaySeries(const ScriptedSeries& series,
                                                       const QString& scriptPath) {
    QFile file(scriptPath);
    // A file that cannot be opened or written gives nullptr, which the caller must check before
    // using the simulator.
    if (!file.open(QIODevice::WriteOnly) || file.write(series.ScriptText().c_str()) < 0) {
        return nullptr;
    }
    file.close();
    return std::make_unique<SimulatorProcess>(
        MERVALDO_SIM_PATH, std::vector<std::string>{"--script", scriptPath.toStdString(), "--fast",
                                                    "--gap-ms", "150"});
}

bool EndToEnd::MessageShown(const QString& part) {
    // False when nothing modal is open or the active modal is not a message box; the match is a
    // substring, so "[-1005]" finds the first-start message.
    const QMessageBox* box = ActiveModal<QMessageBox>();
    return box != nullptr && box->text().contains(part);
}

void EndToEnd::Press(QMessageBox::StandardButton which) {
    // Precondition: a message box offering that button is the active modal.
    ActiveModal<QMessageBox>()->button(which)->click();
}

void EndToEnd::FillConditions(const Conditions& conditions) {
    using Ids = CommDlgControlTable;
    // The conditions dialog must be the active modal; each control is looked up by its table id
    // and cast to the widget type it is expected to be.
    auto* dialog = ActiveModal<CCommDlg>();
    const auto type = [dialog](int id, const QString& text) {
        qobject_cast<QLineEdit*>(dialog->Control(id))->setText(text);
    };
    type(Ids::kSubjectNumber, conditions.subjectNumber);
    type(Ids::kSubjectName, QString::fromUtf8(conditions.subjectName));
    type(Ids::kWeight, conditions.weight);
    type(Ids::kTrialNumber, conditions.trial);
    // Choosing to measure by count comes before typing the count, and OK comes last, after every
    // field is filled.
    qobject_cast<QAbstractButton*>(dialog->Control(Ids::kByCount))->click();
    type(Ids::kMeasureCount, QString::number(conditions.jumps));
    qobject_cast<QAbstractButton*>(dialog->Control(Ids::kOk))->click();
}

void EndToEnd::ChooseInFileDialog(const QString& path) {
    auto* name = ActiveModal<QFileDialog>()->findChild<QLineEdit*>("fileNameEdit");
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

std::vector<std::string> EndToEnd::ReadCp932Lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The whole file is converted to UTF-8 before splitting, so no multibyte character is cut.
    const std::string text = Cp932Text::ToUtf8(file.readAll().toStdString());
    std::vector<std::string> lines;
    std::size_t begin = 0;
    // Splits on CR LF only; text after the last CR LF is not returned, so "a\r\nb" yields just
    // "a".
    for (std::size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
        lines.push_back(text.substr(begin, end - begin));
    }
    return lines;
}

void EndToEnd::ReportStuck(const char* name, const std::string& step) {
    std::cerr << name << ": step \"" << step << "\" did not come about";
    // Names the active modal's class (and a message box's text), then each visible top-level
    // window with its title, all on one stderr line.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        std::cerr << "; open: " << modal->metaObject()->className();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::cerr << " \"" << box->text().toStdString() << "\"";
        }
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            std::cerr << "; shown: " << widget->metaObject()->className() << " \""
                      << widget->windowTitle().toStdString() << "\"";
        }
    }
    std::cerr << std::endl;
}

bool EndToEnd::RunScripted(CSaltaroQmApp& app, ScenarioDriver& driver) {
    // The driver starts before InitInstance, so its steps are in place before the first-start
    // message box can open.
    driver.Start();
    if (!app.InitInstance()) {
        return false;
    }
    // The result is whether the driver reached its last step, not the event loop's exit code,
    // which only goes to ExitInstance.
    app.ExitInstance(QApplication::exec());
    return driver.Finished();
}

bool EndToEnd::StartChild(QProcess& child, const char* childVariable) {
    // The child gets the current environment, which already holds the sandbox folders, plus the
    // marker variable.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childVariable, "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    // Reports only that the process started; it is left running for the caller to end.
    return child.waitForStarted();
}

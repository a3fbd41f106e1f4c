// Every top-level window's title as the window system shows it, the icons of the message boxes,
// and Qt's own texts in Japanese, on a real X display (xvfb-run): the titles a user sees are
// those the window system holds, after Qt has added whatever it adds.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/model/CSaltaroQmDoc.h"
#include "app/model/SaveReportCommand.h"
#include "app/shell/CAboutDlg.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CSaltaroQmApp.h"
#include "app/shell/FrameworkProfile.h"
#include "app/shell/QtDocumentShell.h"
#include "tests/measurement/ExampleResultFile.h"
#include "tests/support/RecordingDocumentShell.h"
#include "ui/CCommDlg.h"
#include "ui/CSaltaroQmView.h"

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply != nullptr) {
        atom = reply->atom;
    }
    std::free(reply);
    return atom;
}

// The title the X server holds for the window (_NET_WM_NAME), which window managers show.
std::string ShownTitle(QWidget& window) {
    // Off X11, for example under another Qt platform plugin, no server property can be read, so a
    // marker string is returned that no expected title equals; the comparison then fails instead
    // of the test crashing.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return "(not on X11)";
    }
    xcb_connection_t* connection = x11->connection();
    // sync flushes Qt's pending requests to the server and waits for them, so a title that show()
    // or setWindowTitle() has just set is already stored when the property is fetched.
    QGuiApplication::sync();
    // winId() creates the native window if there is none yet. The read asks for up to 1024 32-bit
    // units of the property as UTF8_STRING; if the property is unset or of another type, the value
    // length is zero and the title comes back empty.
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, static_cast<xcb_window_t>(window.winId()), Atom(connection, "_NET_WM_NAME"),
        Atom(connection, "UTF8_STRING"), 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::string title;
    if (reply != nullptr) {
        title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return title;
}

// A button's text without its mnemonic: "開く(&O)" reads "開く".
std::string Plain(const QString& text) {
    // The parenthesised form such as "(&O)" is removed before any lone ampersand, so both "開く(&O)"
    // and "&Open" reduce to the bare label; trimmed then drops surrounding blanks.
    QString plain = text;
    plain.remove(QRegularExpression(R"(\(&.\))"));
    plain.remove('&');
    return plain.trimmed().toStdString();
}

// Runs `open`, which shows a modal window, and `inspect` on that window once it is up; inspect
// must close it.
void WhileModal(const std::function<void()>& open, const std::function<void(QWidget&)>& inspect) {
    // The timer is armed before open() because open() blocks in the modal window's own event loop,
    // and the timer ticks every 20 ms inside that loop. seen keeps inspect from running twice
    // while the window stays up across ticks. If open() returns without any modal window
    // appearing, seen stays false and the expectation below fails.
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // A modal widget that exists but is not yet visible is skipped, so inspect only ever gets
        // a window that has been shown.
        if (modal == nullptr || !modal->isVisible() || seen) {
            return;
        }
        seen = true;
        poll.stop();
        inspect(*modal);
    });
    poll.start();
    open();
    EXPECT_TRUE(seen) << "no modal window came up";
}

// Records what InspectBox saw on a message box: its Qt title, the title the X server holds, its
// icon, and whether it has a parent widget.
struct BoxSeen {
    std::string title;
    std::string shownTitle;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool owned = false;
};

// The returned lambda holds a reference to seen, so seen must live until WhileModal returns.
// Clicking Ok closes the box, which lets the blocking call inside open() return.
std::function<void(QWidget&)> InspectBox(BoxSeen& seen) {
    return [&seen](QWidget& window) {
        auto* box = qobject_cast<QMessageBox*>(&window);
        ASSERT_NE(box, nullptr);
        seen = {box->windowTitle().toStdString(), ShownTitle(*box), box->icon(),
                box->parentWidget() != nullptr};
        box->button(QMessageBox::Ok)->click();
    };
}

class WindowTextsTest : public ::testing::Test {
protected:
    // One CSaltaroQmApp is created and set up before the first test of the suite and deleted after
    // the last, so every test shares it.
    static void SetUpTestSuite() {
        s_app = new CSaltaroQmApp;
        s_app->SetUpFramework();
    }
    static void TearDownTestSuite() {
        delete s_app;
        s_app = nullptr;
    }

    static CSaltaroQmApp* s_app;
};

CSaltaroQmApp* WindowTextsTest::s_app = nullptr;

}  // namespace

// Each window is shown first and its title is then read back from the server, so any text added on
// the way from Qt to the window system makes the comparison fail.
TEST_F(WindowTextsTest, TopLevelWindowsShowExactlyTheirTitles) {
    // The document is given a recording shell that answers No to any question, so none of the
    // document's own questions raise a real box in this test.
    RecordingDocumentShell silent{RecordingDocumentShell::Answer::kNo};
    CSaltaroQmDoc document(silent);
    ASSERT_TRUE(document.OnNewDocument());
    FrameworkProfile profile;
    CMainFrame frame(document, profile);
    ASSERT_TRUE(frame.OnCreate());
    frame.show();
    EXPECT_EQ(ShownTitle(frame), "Brindell - SaltaroQm");

    // The second argument is empty because this test calls nothing through the dialog.
    CCommDlg conditions(document.settings, {});
    conditions.OnInitDialog();
    conditions.show();
    EXPECT_EQ(ShownTitle(conditions), "条件設定ダイアログ");

    CAboutDlg about;
    about.show();
    EXPECT_EQ(ShownTitle(about), "バージョン情報 SaltaroQm");
}

// Each case runs a document command that opens a file dialog, then checks the following: the
// dialog is Qt's widget dialog, its title is the same in Qt and on the server, its two buttons are
// the expected ones, and its labels carry Qt's Japanese texts.
TEST_F(WindowTextsTest, FileDialogsAreQtsOwnInJapaneseWithTheirTitles) {
    QtDocumentShell shell;
    CSaltaroQmDoc document(shell);
    struct Case {
        const char* title;
        const char* accept;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"読込み計測結果ファイルの指定", "開く", [&] { document.LoadResults(); }},
        {"計測結果ファイルの指定", "保存",
         [&] {
             document.resultsSaved = false;
             document.SaveResults();
         }},
    };
    for (const Case& c : cases) {
        WhileModal(c.command, [&](QWidget& window) {
            auto* dialog = qobject_cast<QFileDialog*>(&window);
            ASSERT_NE(dialog, nullptr);
            // With DontUseNativeDialog set, the dialog is built from Qt widgets, which is what
            // lets the findChild lookups below find a QDialogButtonBox and the named labels.
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog->windowTitle().toStdString(), c.title);
            EXPECT_EQ(ShownTitle(*dialog), c.title);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            std::vector<std::string> texts;
            for (QAbstractButton* button : buttons->buttons()) {
                texts.push_back(Plain(button->text()));
            }
            // Exactly two buttons are expected: the accept button (開く or 保存 once Plain has dropped
            // the mnemonic) and キャンセル. Their order is not checked, because both are looked up with
            // std::find.
            EXPECT_EQ(texts.size(), 2u);
            EXPECT_NE(std::find(texts.begin(), texts.end(), c.accept), texts.end()) << c.title;
            EXPECT_NE(std::find(texts.begin(), texts.end(), "キャンセル"), texts.end()) << c.title;
            // lookInLabel and fileNameLabel are the object names of the two labels in Qt's widget
            // file dialog. Their texts show whether Qt's own Japanese translation is in effect.
            auto* lookIn = dialog->findChild<QLabel*>("lookInLabel");
            auto* fileName = dialog->findChild<QLabel*>("fileNameLabel");
            ASSERT_NE(lookIn, nullptr);
            ASSERT_NE(fileName, nullptr);
            EXPECT_EQ(Plain(lookIn->text()), "アドレス:");
            EXPECT_EQ(Plain(fileName->text()), "ファイル名:");
            // Rejecting closes the dialog as a cancel, so the command under test returns and the
            // loop goes on to the next case.
            dialog->reject();
        });
    }
}

// The dialogs once always opened in the start folder, and the report was proposed there too.
TEST_F(WindowTextsTest, FileDialogsOpenWhereTheirKindWasLastUsedAndTheReportBesideItsResult) {
    // One result folder whose name holds a space and non-ASCII text, and a separate reports
    // folder, let the test tell the two dialog kinds' remembered folders apart and check that such
    // a path comes back intact.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString results = root.filePath("結果 2024.d");
    const QString reports = root.filePath("reports");
    ASSERT_TRUE(QDir().mkpath(results) && QDir().mkpath(reports));
    const QString resultFile = results + "/example.csv";
    {
        QFile file(resultFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // kExampleLines are written as CP932 lines ending in CR LF, which gives a result file that
        // LoadResults reads through the dialog below.
        const std::string bytes = FileBytes(kExampleLines);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    FrameworkProfile profile;
    QtDocumentShell shell;
    shell.SetProfile(&profile);
    CSaltaroQmDoc document(shell);
    // render fills the output with a minimal PDF and reports success, so SaveReportCommand::Run
    // has bytes to write without drawing anything.
    const auto render = [](std::string& pdf) {
        pdf = "%PDF-1.4\n%%EOF\n";
        return true;
    };
    // choose(path) returns an inspector that selects path and accepts the dialog. If a message box
    // comes up instead, its text is put into the failure and the window is closed, so the modal
    // call returns and the test does not hang.
    const auto choose = [](const QString& path) {
        return [path](QWidget& window) {
            auto* dialog = qobject_cast<QFileDialog*>(&window);
            if (dialog == nullptr) {
                auto* box = qobject_cast<QMessageBox*>(&window);
                ADD_FAILURE() << "not a file dialog: "
                              << (box != nullptr ? box->text().toStdString() : "?");
                window.close();
                return;
            }
            dialog->selectFile(path);
            // Typed as well: a selection made while the folder is still being listed can be lost.
            if (auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                nameField->setText(path);
            }
            static_cast<QDialog*>(dialog)->accept();  // as the button does
        };
    };
    // expectFolder returns an inspector that checks the folder the dialog opened in and the file
    // name it proposes, then cancels. An empty name means no name was proposed.
    const auto expectFolder = [](const QString& folder, const QString& name) {
        return [folder, name](QWidget& window) {
            auto* dialog = qobject_cast<QFileDialog*>(&window);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder).absolutePath())
                << dialog->windowTitle().toStdString();
            auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(nameField, nullptr);
            EXPECT_EQ(nameField->text(), name);
            dialog->reject();
        };
    };

    WhileModal([&] { document.LoadResults(); }, choose(resultFile));
    // The assertion stops the test if the file was not loaded; the report name below is derived
    // from the loaded record.
    ASSERT_EQ(document.record.GetJumpCount(), 2u);
    const QString reportName =
        QString::fromStdString(SaveReportCommand::InitialName(document.record));
    // First report save in this session: the dialog must open in the folder of the result just
    // loaded and propose InitialName's name. The second save then chooses the reports folder, so
    // the report kind now remembers reports.
    WhileModal([&] { SaveReportCommand::Run(document, render); },
               expectFolder(results, reportName));
    WhileModal([&] { SaveReportCommand::Run(document, render); },
               choose(reports + "/" + reportName));
    EXPECT_TRUE(QFile::exists(reports + "/" + reportName));

    // The next session: the profile kept each kind's folder.
    FrameworkProfile nextProfile;
    QtDocumentShell nextShell;
    nextShell.SetProfile(&nextProfile);
    CSaltaroQmDoc next(nextShell);
    WhileModal([&] { next.LoadResults(); }, expectFolder(results, ""));
    next.resultsSaved = false;
    WhileModal([&] { next.SaveResults(); }, expectFolder(results, ""));
    next.resultsSaved = true;
    WhileModal([&] { next.LoadResults(); }, choose(resultFile));
    // With no result path, the report dialog cannot open beside a result, so it opens in the
    // reports folder remembered from the first session.
    next.resultFilePath.clear();  // as for a measurement never saved
    WhileModal([&] { SaveReportCommand::Run(next, render); }, expectFolder(reports, reportName));
}

// Under a C locale the file list said "Folder" and dated its entries "15 Dec 2026 22:08:37".
TEST_F(WindowTextsTest, TheFileDialogsListTypesFoldersAndDatesInJapanese) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkdir("sub"));
    // A fixed modification time makes the date column's text predictable, so it can be compared
    // exactly.
    const QDateTime stamp(QDate(2024, 5, 6), QTime(7, 8, 9));
    {
        QFile file(root.filePath("a.csv"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush();  // a later write would stamp the file anew
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    FrameworkProfile profile;
    // The result-file kind's last folder is set to the temporary root, so the dialog opened by
    // LoadResults lists sub and a.csv.
    profile.SetLastFolder(FileDialogRequest::Kind::kResultFile, root.path());
    QtDocumentShell shell;
    shell.SetProfile(&profile);
    CSaltaroQmDoc document(shell);
    std::map<QString, std::pair<QString, QString>> listed;  // name: type, date
    WhileModal([&] { document.LoadResults(); },
               [&](QWidget& window) {
                   auto* dialog = qobject_cast<QFileDialog*>(&window);
                   ASSERT_NE(dialog, nullptr);
                   auto* details = dialog->findChild<QTreeView*>("treeView");
                   ASSERT_NE(details, nullptr);
                   QAbstractItemModel* model = details->model();
                   QElapsedTimer clock;
                   clock.start();
                   // The file list fills in asynchronously. The columns are therefore read again
                   // every 50 ms until both entries appear or 10 s pass, and qWait keeps events
                   // flowing inside the dialog's modal loop. In QFileSystemModel, column 2 holds
                   // the type and column 3 the modification date.
                   while (listed.size() < 2 && clock.elapsed() < 10000) {
                       QTest::qWait(50);
                       const QModelIndex parent = details->rootIndex();
                       for (int row = 0; row < model->rowCount(parent); ++row) {
                           listed[model->index(row, 0, parent).data().toString()] = {
                               model->index(row, 2, parent).data().toString(),
                               model->index(row, 3, parent).data().toString()};
                       }
                   }
                   dialog->reject();
               });
    ASSERT_EQ(listed.count("sub"), 1u);
    ASSERT_EQ(listed.count("a.csv"), 1u);
    EXPECT_EQ(listed["sub"].first.toStdString(), "フォルダ");
    // The expected Japanese short form puts year, month and day with slashes and shows an unpadded
    // hour with no seconds.
    EXPECT_EQ(listed["a.csv"].second.toStdString(), "2024/05/06 7:08");
}

// Both ways of asking are checked: through the view's host and through QtDocumentShell. In each
// half answer starts opposite to the expected result, so it only passes if the button's reply
// actually reaches the caller.
TEST_F(WindowTextsTest, QuestionBoxesSayHaiAndIie) {
    RecordingDocumentShell silent{
        RecordingDocumentShell::Answer::kNo};  // the view's own boxes are under test, not the
                                               // document's
    CSaltaroQmDoc document(silent);
    CSaltaroQmView view(document);
    view.show();
    bool answer = true;
    WhileModal([&] { answer = view.Host().AskYesNo("計測結果が保存されていません。終了しますか？"); },
               [](QWidget& window) {
                   auto* box = qobject_cast<QMessageBox*>(&window);
                   ASSERT_NE(box, nullptr);
                   EXPECT_EQ(box->icon(), QMessageBox::Question);
                   EXPECT_EQ(ShownTitle(*box), "SaltaroQm");
                   ASSERT_NE(box->button(QMessageBox::Yes), nullptr);
                   ASSERT_NE(box->button(QMessageBox::No), nullptr);
                   EXPECT_EQ(Plain(box->button(QMessageBox::Yes)->text()), "はい");
                   EXPECT_EQ(Plain(box->button(QMessageBox::No)->text()), "いいえ");
                   box->button(QMessageBox::No)->click();
               });
    EXPECT_FALSE(answer) << "the button いいえ answers No";

    QtDocumentShell shell;
    answer = false;
    WhileModal([&] { answer = shell.AskYesNo("計測結果が保存されていません。上書きしますか？"); },
               [](QWidget& window) {
                   auto* box = qobject_cast<QMessageBox*>(&window);
                   ASSERT_NE(box, nullptr);
                   EXPECT_EQ(Plain(box->button(QMessageBox::Yes)->text()), "はい");
                   box->button(QMessageBox::Yes)->click();
               });
    EXPECT_TRUE(answer) << "the button はい answers Yes";
}

TEST_F(WindowTextsTest, MessageBoxesCarryTheirCaptionsAndIcons) {
    RecordingDocumentShell silent{RecordingDocumentShell::Answer::kNo};
    CSaltaroQmDoc document(silent);
    ASSERT_TRUE(document.OnNewDocument());
    CSaltaroQmView view(document);
    view.show();
    QtDocumentShell shell;
    // With the view as the shell's parent, the shell's boxes get a parent widget, which the owned
    // column below checks.
    shell.SetParent(&view);
    // The callback always returns false; the conditions case below expects OnOK to then raise a
    // warning box.
    CCommDlg conditions(document.settings,
                        [](const SaltaroSettings&, uint8_t&, uint32_t&) { return false; });
    conditions.OnInitDialog();
    conditions.show();

    struct Case {
        const char* what;
        std::function<void()> show;
        const char* title;
        QMessageBox::Icon icon;
        bool owned;
    };
    // Each case names the call that raises a box and the title, icon and parent state the box must
    // have. A failure is reported with the case's name.
    const Case cases[] = {
        {"view", [&] { view.Host().ShowMessage("Graph クラスのCreateに失敗しました。"); }, "SaltaroQm",
         QMessageBox::Warning, true},
        {"document error",
         [&] {
             shell.ShowMessage("ファイル\r\n(x)\r\nの読込みに失敗しました。[-1]",
                               IDocumentShell::Icon::kError);
         },
         "SaltaroQm", QMessageBox::Critical, true},
        {"document warning",
         [&] {
             shell.ShowMessage("Error LoadLibrary(shfolder.dll)", IDocumentShell::Icon::kWarning);
         },
         "SaltaroQm", QMessageBox::Warning, true},
        {"conditions dialog", [&] { conditions.OnOK(); }, "SaltaroQm", QMessageBox::Warning, true},
        {"text file", [&] { shell.ShowFileFailure("result.csv", "Disk full."); }, "SaltaroQm",
         QMessageBox::Warning, true},
        {"worker thread",
         [&] {
             // The worker waits for the box, which the user-interface thread shows.
             std::atomic<bool> finished{false};
             // The worker blocks in ShowNotice until the box is dismissed. Meanwhile the
             // user-interface thread runs a local event loop, which lets the box be shown and lets
             // WhileModal's timer inspect it and click Ok. This box is expected to have no parent
             // and to take its caption from the notice's first argument.
             std::thread worker([&] {
                 view.ThreadBridge().ShowNotice("Error", "Input/output error");
                 finished = true;
             });
             QEventLoop loop;
             QTimer check;
             // The 10 ms check quits the loop only once the worker has set finished, so join below
             // finds the thread already done.
             QObject::connect(&check, &QTimer::timeout, [&] {
                 if (finished) {
                     loop.quit();
                 }
             });
             check.start(10);
             loop.exec();
             worker.join();
         },
         "Error", QMessageBox::Information, false},
    };
    for (const Case& c : cases) {
        BoxSeen seen;
        WhileModal(c.show, InspectBox(seen));
        EXPECT_EQ(seen.title, c.title) << c.what;
        EXPECT_EQ(seen.shownTitle, c.title) << c.what;
        EXPECT_EQ(seen.icon, c.icon) << c.what;
        EXPECT_EQ(seen.owned, c.owned) << c.what;
    }
}

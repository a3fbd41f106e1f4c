// Every top-level window's title as the window system shows it, the icons of the message boxes,
// and Qt's own texts in Japanese, on a real X display (xvfb-run): the titles a user sees are
// those the window system holds, after Qt has added whatever it adds.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/model/CSaltaroQmDoc.h"
#include "app/shell/CAboutDlg.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CSaltaroQmApp.h"
#include "app/shell/FrameworkProfile.h"
#include "app/shell/QtDocumentShell.h"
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
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return "(not on X11)";
    }
    xcb_connection_t* connection = x11->connection();
    QGuiApplication::sync();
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
    QString plain = text;
    plain.remove(QRegularExpression(R"(\(&.\))"));
    plain.remove('&');
    return plain.trimmed().toStdString();
}

// Runs `open`, which shows a modal window, and `inspect` on that window once it is up; inspect
// must close it.
void WhileModal(const std::function<void()>& open, const std::function<void(QWidget&)>& inspect) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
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

struct BoxSeen {
    std::string title;
    std::string shownTitle;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool owned = false;
};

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

TEST_F(WindowTextsTest, TopLevelWindowsShowExactlyTheirTitles) {
    RecordingDocumentShell silent{RecordingDocumentShell::Answer::kNo};
    CSaltaroQmDoc document(silent);
    ASSERT_TRUE(document.OnNewDocument());
    FrameworkProfile profile;
    CMainFrame frame(document, profile);
    ASSERT_TRUE(frame.OnCreate());
    frame.show();
    EXPECT_EQ(ShownTitle(frame), "Brindell - SaltaroQm");

    CCommDlg conditions(document.settings, {});
    conditions.OnInitDialog();
    conditions.show();
    EXPECT_EQ(ShownTitle(conditions), "条件設定ダイアログ");

    CAboutDlg about;
    about.show();
    EXPECT_EQ(ShownTitle(about), "バージョン情報 SaltaroQm");
}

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
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog->windowTitle().toStdString(), c.title);
            EXPECT_EQ(ShownTitle(*dialog), c.title);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            std::vector<std::string> texts;
            for (QAbstractButton* button : buttons->buttons()) {
                texts.push_back(Plain(button->text()));
            }
            EXPECT_EQ(texts.size(), 2u);
            EXPECT_NE(std::find(texts.begin(), texts.end(), c.accept), texts.end()) << c.title;
            EXPECT_NE(std::find(texts.begin(), texts.end(), "キャンセル"), texts.end()) << c.title;
            auto* lookIn = dialog->findChild<QLabel*>("lookInLabel");
            auto* fileName = dialog->findChild<QLabel*>("fileNameLabel");
            ASSERT_NE(lookIn, nullptr);
            ASSERT_NE(fileName, nullptr);
            EXPECT_EQ(Plain(lookIn->text()), "アドレス:");
            EXPECT_EQ(Plain(fileName->text()), "ファイル名:");
            dialog->reject();
        });
    }
}

TEST_F(WindowTextsTest, QuestionBoxesSayHaiAndIie) {
    RecordingDocumentShell silent{
        RecordingDocumentShell::Answer::kNo};  // the view's own boxes are under test, not the
                                               // document's
    CSaltaroQmDoc document(silent);
    CSaltaroQmView view(document);
    view.show();
    bool answer = true;
    WhileModal([&] { answer = view.AskYesNo("計測結果が保存されていません。終了しますか？"); },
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
    shell.SetParent(&view);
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
    const Case cases[] = {
        {"view", [&] { view.ShowMessage("Graph クラスのCreateに失敗しました。"); }, "SaltaroQm",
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
             std::thread worker([&] {
                 view.ShowNotice("Error", "Input/output error");
                 finished = true;
             });
             QEventLoop loop;
             QTimer check;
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

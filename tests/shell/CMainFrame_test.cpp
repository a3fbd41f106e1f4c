#include "app/shell/CMainFrame.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <string>
#include <vector>

#include "SilentDocumentShell.h"
#include "app/CSaltaroQmDoc.h"
#include "app/shell/CAboutDlg.h"
#include "app/shell/FrameworkProfile.h"
#include "app/shell/QtDocumentShell.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/VisualStyle.h"
#include "ui/CSaltaroQmView.h"

namespace {

// Texts of a menu's or toolbar's actions in order; separators read "-".
std::vector<std::string> Texts(const QList<QAction*>& actions) {
    std::vector<std::string> texts;
    for (const QAction* action : actions) {
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    }
    return texts;
}

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(document.OnNewDocument());  // first start: the defaults
        ASSERT_TRUE(frame.OnCreate());
    }

    SilentDocumentShell shell;
    CSaltaroQmDoc document{shell};
    FrameworkProfile profile;
    CMainFrame frame{document, profile};
};

TEST_F(MainFrameTest, MenuToolbarStatusBarAndCaption) {
    EXPECT_EQ(frame.windowTitle().toStdString(), "Brindell - SaltaroQm");
    const QList<QAction*> menus = frame.menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(Texts(menus), (std::vector<std::string>{"ファイル(&F)", "設定(&S)", "ヘルプ(&H)"}));
    EXPECT_EQ(Texts(menus[0]->menu()->actions()),
              (std::vector<std::string>{"計測結果の読み込み(&R)...", "計測結果の保存(&S)...", "-",
                                        "アプリケーションの終了(&X)"}));
    EXPECT_EQ(Texts(menus[1]->menu()->actions()),
              (std::vector<std::string>{"条件設定ダイアログ...(&C)", "-", "スタート(&S)   Enter/F1",
                                        "ストップ(&E)   Space/F2"}));
    EXPECT_EQ(Texts(menus[2]->menu()->actions()),
              (std::vector<std::string>{"バージョン情報 SaltaroQm(&A)...", "ToolBar表示(&T)"}));
    EXPECT_TRUE(frame.Action(CMainFrame::kToggleToolBar)->isCheckable());

    std::vector<std::string> toolIds;
    for (const QAction* action : frame.ToolBar()->actions()) {
        toolIds.push_back(action->isSeparator() ? "-" : action->objectName().toStdString());
    }
    EXPECT_EQ(toolIds, (std::vector<std::string>{"32774", "-", "32776", "32778", "-", "32772"}));
    EXPECT_EQ(frame.ToolBar()->windowTitle().toStdString(), "標準");
    for (uint32_t id : {CMainFrame::kConditions, CMainFrame::kStart, CMainFrame::kStop,
                        CMainFrame::kSaveResults}) {
        EXPECT_FALSE(frame.Action(id)->icon().isNull()) << id;
    }
    EXPECT_EQ(frame.Action(CMainFrame::kSaveResults)->statusTip().toStdString(), "計測結果の保存");
    EXPECT_EQ(frame.Action(CMainFrame::kNewDocument)->shortcut(), QKeySequence::New);

    auto* pane = frame.statusBar()->findChild<QLabel*>("122");
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->width(), 400);
    EXPECT_EQ(pane->text().toStdString(), "返信情報");
    EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(), "レディ");
}

TEST_F(MainFrameTest, ReplyTextsReachThePaneAndCommandsFollowTheState) {
    frame.View().SetReplyText("Reply[1], OK");
    EXPECT_EQ(frame.ReplyText().toStdString(), "Reply[1], OK");
    // Disconnected, results saved: only the conditions command and loading are available.
    EXPECT_TRUE(frame.Action(CMainFrame::kConditions)->isEnabled());
    EXPECT_FALSE(frame.Action(CMainFrame::kStart)->isEnabled());
    EXPECT_FALSE(frame.Action(CMainFrame::kStop)->isEnabled());
    EXPECT_FALSE(frame.Action(CMainFrame::kSaveResults)->isEnabled());
    EXPECT_TRUE(frame.Action(CMainFrame::kLoadResults)->isEnabled());
    document.resultsSaved = false;
    QTRY_VERIFY(frame.Action(CMainFrame::kSaveResults)->isEnabled());
}

TEST_F(MainFrameTest, CloseAsksAboutUnsavedResultsAndWritesSettingsOnlyWhenItGoesAhead) {
    QFile::remove(QString::fromStdString(document.GetSettingsPath()));
    document.resultsSaved = false;
    frame.show();
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(shell.questions,
              std::vector<std::string>{"計測結果が保存されていません。終了しますか？"});
    EXPECT_FALSE(QFile::exists(QString::fromStdString(document.GetSettingsPath())));
    shell.answerYes = true;
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(document.GetSettingsPath())));
}

TEST(VisualStyleTest, MapsTheFrameworkStyleNumbers) {
    struct Case {
        int look;
        const char* style;
    };
    for (const Case& c :
         {Case{210, "Windows"}, Case{211, "Fusion"}, Case{212, "native"}, Case{214, "Fusion"},
          Case{218, "Fusion"}, Case{0, "Fusion"}, Case{219, "Fusion"}}) {
        EXPECT_EQ(VisualStyle::StyleName(c.look, "native").toStdString(), c.style) << c.look;
    }
    const QPalette standard;
    EXPECT_EQ(VisualStyle::Palette(214, standard), standard);
    EXPECT_NE(VisualStyle::Palette(216, standard).color(QPalette::Window),
              standard.color(QPalette::Window));
    EXPECT_EQ(VisualStyle::Normalize(209), VisualStyle::kDefaultLook);
}

TEST(QtDocumentShellTest, FiltersAndLineBreaks) {
    FileDialogRequest request;
    request.filter = "csvファイル (*.csv)|*.csv|全てのファイル (*.*)|*.*||";
    EXPECT_EQ(QtDocumentShell::NameFilters(request),
              QStringList({"csvファイル (*.csv)", "全てのファイル (*.*)"}));
    request.filter = "Logs|*.txt;*.log||";
    EXPECT_EQ(QtDocumentShell::NameFilters(request), QStringList({"Logs (*.txt *.log)"}));
    EXPECT_EQ(QtDocumentShell::BoxText("ファイル\r\n(a.csv)\r\nがオープンできません。[-1005]"),
              "ファイル\n(a.csv)\nがオープンできません。[-1005]");
}

TEST(AboutDlgTest, CaptionVersionAndOk) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle().toStdString(), "バージョン情報 SaltaroQm");
    bool versionShown = false;
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        versionShown = versionShown || label->text() == "Brindell, Version 1.15";
    }
    EXPECT_TRUE(versionShown);
    about.show();
    about.findChild<QAbstractButton*>("1")->click();
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(SingleInstanceTest, ALaterCopyFindsTheFirstAndAsksItToRaise) {
    SingleInstance first;
    ASSERT_TRUE(first.Claim());
    int raises = 0;
    QObject::connect(&first, &SingleInstance::RaiseRequested, [&raises] { ++raises; });
    {
        SingleInstance second;
        EXPECT_FALSE(second.Claim());
        EXPECT_TRUE(second.AskRunningCopyToRaise());
    }
    QTRY_COMPARE(raises, 1);
}

}  // namespace

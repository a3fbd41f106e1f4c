#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "SilentDocumentShell.h"
#include "app/CSaltaroQmDoc.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/FrameworkProfile.h"

namespace {

// Answers the report's file dialog with a path of the test's choice.
class ChoosingShell : public SilentDocumentShell {
public:
    bool ChooseFile(const FileDialogRequest& request, std::string& path) override {
        titles.push_back(request.title);
        path = chosenPath;
        return true;
    }

    std::string chosenPath;
    std::vector<std::string> titles;
};

// The menu item draws the measurement in the window into the file the user chose.
TEST(ReportMenuTest, WritesTheMeasurementInViewToTheChosenFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ChoosingShell shell;
    shell.chosenPath = folder.filePath("trial").toStdString();
    CSaltaroQmDoc document(shell);
    ASSERT_TRUE(document.OnNewDocument());
    shell.messages.clear();  // a first start reports the missing settings file
    FrameworkProfile profile;
    CMainFrame frame(document, profile);
    ASSERT_TRUE(frame.OnCreate());
    QAction* report = frame.Action(kSaveReport);
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->isEnabled());

    CJumpResultIo& record = document.record;
    record.subjectNumber = 21;
    record.SetSubjectName("報告");
    record.bodyWeight = 70.25f;
    record.trialNumber = 4;
    for (std::uint32_t time : {300000u, 1000000u, 1250000u, 1750000u, 1960000u, 2480000u}) {
        record.AddTime(time);
    }
    QTRY_VERIFY(report->isEnabled());
    report->trigger();
    EXPECT_EQ(shell.titles, std::vector<std::string>{"レポートファイルの指定"});
    EXPECT_TRUE(shell.messages.empty());
    const QString pdf = folder.filePath("trial.pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    text.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const std::string extracted = text.readAllStandardOutput().toStdString();
    EXPECT_NE(extracted.find("番号：21 報告 (70.25 kg) 試技番号：4"), std::string::npos)
        << extracted;
}

}  // namespace

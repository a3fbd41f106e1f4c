/*
 * Builds the document and main frame in this process over a recording shell that hands back a
 * chosen path. It fills the record with a subject and six times, waits for the report menu item to
 * turn on, and triggers it. The test then expects exactly one file request with the report title,
 * no message, and a PDF whose text shows the subject line.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "app/model/CSaltaroQmDoc.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/FrameworkProfile.h"
#include "tests/support/RecordingDocumentShell.h"

namespace {

// The menu item draws the measurement in the window into the file the user chose.
TEST(ReportMenuTest, WritesTheMeasurementInViewToTheChosenFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    RecordingDocumentShell shell(RecordingDocumentShell::Answer::kNo);
    shell.chosenPath = folder.filePath("trial").toStdString();
    CSaltaroQmDoc document(shell);
    ASSERT_TRUE(document.OnNewDocument());
    shell.messages.clear();  // a first start reports the missing settings file
    FrameworkProfile profile;
    CMainFrame frame(document, profile);
    ASSERT_TRUE(frame.OnCreate());
    // While the record holds no times, the report item is off.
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
    // QTRY_VERIFY keeps processing events until the item turns on, within its default timeout.
    QTRY_VERIFY(report->isEnabled());
    report->trigger();
    ASSERT_EQ(shell.fileRequests.size(), 1u);
    EXPECT_EQ(shell.fileRequests[0].title, "レポートファイルの指定");
    EXPECT_TRUE(shell.messages.empty());
    // The chosen path has no extension, and the PDF is expected at that path with ".pdf" added.
    const QString pdf = folder.filePath("trial.pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    text.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const std::string extracted = text.readAllStandardOutput().toStdString();
    // The weight 70.25f is shown with two decimals.
    EXPECT_NE(extracted.find("番号：21 報告 (70.25 kg) 試技番号：4"), std::string::npos)
        << extracted;
}

}  // namespace

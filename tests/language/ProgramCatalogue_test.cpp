#include "app/language/ProgramCatalogue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>

#include "app/model/CSaltaroQmDoc.h"
#include "measurement/FormatText.h"
#include "platform/SystemErrorTexts.h"
#include "platform/UserText.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RecordingDocumentShell.h"
#include "tests/support/TemporaryHome.h"

namespace {

TEST(ProgramCatalogue, EnglishReachesTheToolkitFreeTextsAndJapaneseKeepsTheSources) {
    EXPECT_EQ(UserText("MetricCatalogue", "跳躍高"), "跳躍高");
    {
        ProgramCatalogue catalogue;
        ASSERT_TRUE(catalogue.Install(InterfaceLanguage::English));
        EXPECT_EQ(UserText("MetricCatalogue", "跳躍高"), "Jump height");
        EXPECT_EQ(SystemErrorTexts::Japanese(ENOSPC), "No space left on the disk");
        EXPECT_EQ(FormatText(UserText("RosterReader", "%zu行目："), std::size_t{3}), "Line 3: ");
        // A text the catalogue does not hold, or one of another context, stays as written.
        EXPECT_EQ(UserText("MetricCatalogue", "未登録の文"), "未登録の文");
        EXPECT_EQ(UserText("NoSuchContext", "跳躍高"), "跳躍高");
    }
    // The catalogue's end takes its translations with it.
    EXPECT_EQ(UserText("MetricCatalogue", "跳躍高"), "跳躍高");
    ProgramCatalogue japanese;
    ASSERT_TRUE(japanese.Install(InterfaceLanguage::Japanese));
    EXPECT_EQ(UserText("MetricCatalogue", "跳躍高"), "跳躍高");
    EXPECT_EQ(SystemErrorTexts::Japanese(ENOSPC), "ディスクに空きがありません");
}

// What a first start, a saved series and the close leave on disk, and what the user was told, in
// one interface language.
struct FilesOfARun {
    std::string settings;
    std::string results;
    std::string firstMessage;
};

FilesOfARun MeasureAndSave(InterfaceLanguage language) {
    ProgramCatalogue catalogue;
    EXPECT_TRUE(catalogue.Install(language));
    TemporaryHome home;
    RecordingDocumentShell shell;
    CSaltaroQmDoc document(shell);
    FilesOfARun run;
    EXPECT_TRUE(document.OnNewDocument());
    run.firstMessage = shell.messages.empty() ? std::string() : shell.messages.front();
    document.record.Clear();
    document.record.subjectNumber = 7;
    document.record.SetSubjectName("山田 Ω");
    document.record.bodyWeight = 60.25f;
    document.record.trialNumber = 2;
    document.record.startTime = {26, 12, 15, 6, 30, 0};
    // Microsecond edges that are not whole milliseconds.
    for (uint32_t time : {500437u, 1000211u, 1250913u, 1750588u, 1960276u, 2480649u}) {
        document.record.AddTime(time);
    }
    document.resultsSaved = false;
    const std::string path = home.Root() + "/series.csv";
    EXPECT_TRUE(document.SaveResultsTo(path));
    run.results = ReadFileBytes(path);
    EXPECT_TRUE(document.SaveModified());
    run.settings = ReadFileBytes(home.SettingsPath());
    return run;
}

TEST(ProgramCatalogue, FilesAreTheSameInEveryLanguageWhileTheMessagesAreNot) {
    const FilesOfARun japanese = MeasureAndSave(InterfaceLanguage::Japanese);
    const FilesOfARun english = MeasureAndSave(InterfaceLanguage::English);
    ASSERT_FALSE(japanese.results.empty());
    ASSERT_FALSE(japanese.settings.empty());
    EXPECT_EQ(english.results, japanese.results);
    EXPECT_EQ(english.settings, japanese.settings);
    EXPECT_EQ(japanese.firstMessage.rfind("読込みファイル\r\n(", 0), 0u) << japanese.firstMessage;
    EXPECT_EQ(english.firstMessage.rfind("The file to read\r\n(", 0), 0u) << english.firstMessage;
}

}  // namespace

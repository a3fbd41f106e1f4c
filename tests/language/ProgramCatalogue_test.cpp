/*
 * Checks that a ProgramCatalogue changes the texts the program shows only while it is installed
 * and alive. UserText lookups, system error texts, file error texts and notices follow the
 * installed language, and destroying the catalogue brings back the source texts. MeasureAndSave
 * runs a first start, a save and a close under one language. The files it writes can then be
 * compared byte for byte between languages while the shown messages differ.
 */
#include "app/language/ProgramCatalogue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "app/model/CSaltaroIniIo.h"
#include "app/model/CSaltaroQmDoc.h"
#include "app/model/SettingsErrorCodes.h"
#include "app/model/SettingsTable.h"
#include "measurement/CJumpResultIo.h"
#include "measurement/FormatText.h"
#include "measurement/ResultFileErrors.h"
#include "measurement/TextFileErrors.h"
#include "platform/SystemErrorTexts.h"
#include "platform/UserText.h"
#include "tests/measurement/MicrosecondSeries.h"
#include "tests/support/FileBytes.h"
#include "tests/support/JapaneseText.h"
#include "tests/support/RecordingDocumentShell.h"
#include "tests/support/TemporaryHome.h"

namespace {

TEST(ProgramCatalogue, EnglishReachesTheToolkitFreeTextsAndJapaneseKeepsTheSources) {
    // Before any catalogue is installed, a lookup returns its source text unchanged.
    EXPECT_EQ(UserText("MetricCatalogue", "跳躍高"), "跳躍高");
    {
        // Scoped so the catalogue is destroyed before the check that follows the block.
        ProgramCatalogue catalogue;
        ASSERT_TRUE(catalogue.Install(InterfaceLanguage::English));
        EXPECT_EQ(UserText("MetricCatalogue", "跳躍高"), "Jump height");
        // The lookup named Japanese also follows the installed catalogue and gives English here.
        EXPECT_EQ(SystemErrorTexts::Japanese(ENOSPC), "No space left on the disk");
        EXPECT_EQ(FormatText(UserText("RosterReader", "%zu行目："), std::size_t{3}), "Line 3: ");
        // A text the catalogue does not hold, or one of another context, stays as written.
        EXPECT_EQ(UserText("MetricCatalogue", "未登録の文"), "未登録の文");
        // The context is part of the key, so a known source text under an unknown context stays
        // untranslated.
        EXPECT_EQ(UserText("NoSuchContext", "跳躍高"), "跳躍高");
    }
    // The catalogue's end takes its translations with it.
    EXPECT_EQ(UserText("MetricCatalogue", "跳躍高"), "跳躍高");
    // Installing Japanese keeps the source texts and gives the system error texts in Japanese.
    ProgramCatalogue japanese;
    ASSERT_TRUE(japanese.Install(InterfaceLanguage::Japanese));
    EXPECT_EQ(UserText("MetricCatalogue", "跳躍高"), "跳躍高");
    EXPECT_EQ(SystemErrorTexts::Japanese(ENOSPC), "ディスクに空きがありません");
}

// The error texts of the result, text and settings files, and the notice of a file whose written
// values do not fit its times, as a message box or a command shows them.
std::vector<std::string> FileMessages(const std::string& edited) {
    // The order of the texts is fixed, and the test reads them back by index 0 to 3.
    std::vector<std::string> texts;
    texts.push_back(CJumpResultIo::ErrorText(ResultFileErrors::kErrorBodyWeight));
    texts.push_back(CJumpResultIo::ErrorText(TextFileErrors::kErrorLineTooLong));
    std::string settings;
    EXPECT_TRUE(CSaltaroIniIo::GetErrorText(SettingsErrorCodes::kErrorSubjectWeight, settings));
    texts.push_back(settings);
    CJumpResultIo read;
    std::int32_t error = 0;
    // The edited file must still load, and the notice is read only after the load; if the load
    // fails, the stream shows its error code.
    EXPECT_TRUE(read.Load(edited, error)) << error;
    texts.push_back(read.WrittenMismatchNotice());
    return texts;
}

TEST(ProgramCatalogue, FileErrorsAndNoticesAreTranslatedWhereTheyAreShown) {
    TemporaryHome home;
    CJumpResultIo measured;
    MicrosecondSeries::Fill(measured, 7, 5);
    const std::string path = home.Root() + "/measured.csv";
    ASSERT_TRUE(MicrosecondSeries::Save(measured, path));
    // Jump 2's power (line 22, cell 8) far from what its times give, written by hand.
    const std::string edited = home.Root() + "/edited.csv";
    // Replaces one cell of the saved file, so its value no longer agrees with the times of that
    // jump.
    WriteFileBytes(edited, MicrosecondSeries::EditCell(ReadFileBytes(path), 22, 8, "9999.000"));
    // The key comes from the settings table, so the expected texts follow whatever the table
    // holds.
    const SettingsTable::Row* weight =
        SettingsTable::FindByCode(SettingsErrorCodes::kErrorSubjectWeight);
    ASSERT_NE(weight, nullptr);
    const std::string key(weight->key);

    const std::vector<std::string> japanese = FileMessages(edited);
    ASSERT_EQ(japanese.size(), 4u);
    EXPECT_EQ(japanese[0], "Error No. [-2105] : 被験者体重(kg)が不正です。");
    EXPECT_EQ(japanese[1], "Error No. [-1013] : 行の長さが上限を超えました。");
    EXPECT_EQ(japanese[2], "Error No. [-2019] : " + key + "の書式が不正です。");
    // rfind at position 0 tests for a prefix. The middle of the notice holds a range computed from
    // the times, so only its start and end are compared.
    EXPECT_EQ(japanese[3].rfind("2 回目のパワー 9999.000 が着地・離地時間から求まる ", 0), 0u)
        << japanese[3];
    EXPECT_TRUE(
        japanese[3].ends_with(" に入らないため、全ての値を着地・離地時間から計算し直しました。"))
        << japanese[3];

    ProgramCatalogue catalogue;
    // The same edited file is read again, so the language is the only thing that changed.
    ASSERT_TRUE(catalogue.Install(InterfaceLanguage::English));
    const std::vector<std::string> english = FileMessages(edited);
    ASSERT_EQ(english.size(), 4u);
    EXPECT_EQ(english[0], "Error No. [-2105] : The body weight (kg) is not valid.");
    EXPECT_EQ(english[1], "Error No. [-1013] : A line is longer than allowed.");
    // The key is the settings file's own word, the same in every language.
    EXPECT_EQ(english[2], "Error No. [-2019] : The settings entry \"" + key + "\" is malformed.");
    EXPECT_EQ(english[3].rfind("Jump 2: Power 9999.000 is not within ", 0), 0u) << english[3];
    EXPECT_TRUE(
        english[3].ends_with(", so every value was computed again from the landing and "
                             "take-off times."))
        << english[3];
    // No Japanese may remain anywhere in the notice, including its computed middle.
    EXPECT_FALSE(HasJapanese(english[3])) << english[3];
}

// What a first start, a saved series and the close leave on disk, and what the user was told, in
// one interface language.
struct FilesOfARun {
    // Raw bytes of the settings file after the close.
    std::string settings;
    // Raw bytes of the saved results file.
    std::string results;
    // The first message the shell recorded, or empty when none was shown.
    std::string firstMessage;
};

FilesOfARun MeasureAndSave(InterfaceLanguage language) {
    // Declared first, the catalogue is destroyed last, so it stays installed until the document
    // and the temporary home are gone.
    ProgramCatalogue catalogue;
    EXPECT_TRUE(catalogue.Install(language));
    TemporaryHome home;
    RecordingDocumentShell shell;
    CSaltaroQmDoc document(shell);
    FilesOfARun run;
    EXPECT_TRUE(document.OnNewDocument());
    // Keeps only the first message of the first start.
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
    // Stands for the close; the settings file it leaves is read from the temporary home's settings
    // path.
    EXPECT_TRUE(document.SaveModified());
    run.settings = ReadFileBytes(home.SettingsPath());
    return run;
}

TEST(ProgramCatalogue, FilesAreTheSameInEveryLanguageWhileTheMessagesAreNot) {
    const FilesOfARun japanese = MeasureAndSave(InterfaceLanguage::Japanese);
    const FilesOfARun english = MeasureAndSave(InterfaceLanguage::English);
    // Non-empty files are required, so two empty files cannot pass the equality checks below.
    ASSERT_FALSE(japanese.results.empty());
    ASSERT_FALSE(japanese.settings.empty());
    EXPECT_EQ(english.results, japanese.results);
    EXPECT_EQ(english.settings, japanese.settings);
    EXPECT_EQ(japanese.firstMessage.rfind("読込みファイル\r\n(", 0), 0u) << japanese.firstMessage;
    EXPECT_EQ(english.firstMessage.rfind("The file to read\r\n(", 0), 0u) << english.firstMessage;
}

}  // namespace

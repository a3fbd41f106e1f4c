/*
 * Exercises CSaltaroQmDoc against a temporary home, a shell that records messages, questions and
 * file-dialog requests and answers them as told, and a fake view. The settings tests follow the
 * file through OnNewDocument, which reads it or falls back to defaults, and SaveModified, which
 * asks about unsaved results and then writes the settings back. The write-back keeps the file's
 * line order, duplicates and unknown keys, and keeps the file's value for any setting it rejects.
 * The result tests drive SaveResults, LoadResults and LoadResultsFrom through dialogs, refusals,
 * damaged files and the jump list that follows the record.
 */
#include "app/model/CSaltaroQmDoc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/FakeDocumentView.h"
#include "tests/measurement/ExampleResultFile.h"
#include "tests/measurement/MicrosecondSeries.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FirstSettingsFile.h"
#include "tests/support/RecordingDocumentShell.h"
#include "tests/support/TemporaryHome.h"

namespace {

// Expected text when the settings file cannot be opened for reading, code -1005. Later tests
// extend it with a cause and an explanation.
const char* const kOpenFailedMessage =
    "読込みファイル\r\n(.\\Saltaro.ini)\r\nがオープンできません。[-1005]";

class CSaltaroQmDocTest : public ::testing::Test {
protected:
    // Writes the lines through FileBytes, the same conversion the expected file contents go
    // through, so the byte comparisons line up.
    void WriteSettings(const std::vector<std::string>& lines) {
        WriteFileBytes(home.SettingsPath(), FileBytes(lines));
    }

    // A document created from the given settings file, with no messages expected on the way.
    void StartWith(const std::vector<std::string>& lines) {
        WriteSettings(lines);
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_TRUE(shell.messages.empty()) << shell.messages[0];
    }

    const std::vector<std::string>& MessageTexts() const { return shell.messages; }

    TemporaryHome home;
    RecordingDocumentShell shell;
    FakeDocumentView view;
    // Declared after the shell because the document takes it in its constructor, and members are
    // built in declaration order.
    CSaltaroQmDoc doc{shell};
};

TEST_F(CSaltaroQmDocTest, FirstStartShowsTheOpenMessageUsesTheDefaultsAndWritesTheFirstFile) {
    // No settings folder exists yet, so this is a first start.
    ASSERT_FALSE(FileExists(home.SettingsFolder()));
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0], kOpenFailedMessage);
    EXPECT_EQ(shell.icons[0], IDocumentShell::Icon::kError);
    // The start creates the settings folder but, as checked below, writes the file only when
    // SaveModified runs.
    EXPECT_TRUE(std::filesystem::is_directory(home.SettingsFolder()));
    EXPECT_EQ(doc.GetSettingsPath(), home.SettingsPath());
    EXPECT_EQ(doc.GetTitle(), "Brindell");
    EXPECT_TRUE(doc.resultsSaved);

    // These defaults come from the document itself, since there was no file to read.
    const SaltaroSettings& s = doc.settings;
    EXPECT_EQ(s.portNumber, 1);
    EXPECT_EQ(s.baudRate, 9600u);
    EXPECT_EQ(s.dataBits, 8);
    EXPECT_EQ(s.subjectNumber, 1);
    EXPECT_EQ(s.subjectWeight, 50.0f);
    EXPECT_EQ(s.pulseCount, 3);
    EXPECT_FALSE(s.startBuzzerFlag);
    EXPECT_FALSE(s.metronomeFlag);
    EXPECT_EQ(s.tones, (std::array<uint32_t, 3>{440, 587, 880}));
    EXPECT_EQ(s.durations, (std::array<uint32_t, 3>{250, 500, 750}));
    EXPECT_EQ(s.graphCount, 6);
    EXPECT_EQ(s.graphRangeUppers[5], 10.0f);
    EXPECT_EQ(s.effectiveUppers[0], 1.0f);
    EXPECT_EQ(s.effectiveLowers[0], -1.0f);
    EXPECT_EQ(s.fontName, "ＭＳ Ｐゴシック");
    EXPECT_FALSE(FileExists(home.SettingsPath()));

    // With results saved, SaveModified asks nothing and adds no message. It writes the defaults,
    // which must equal the first settings file byte for byte.
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(shell.messages.size(), 1u);
    EXPECT_TRUE(shell.questions.empty());
    EXPECT_EQ(ReadFileBytes(home.SettingsPath()), FileBytes(FirstSettingsFile::Lines()));
}

TEST_F(CSaltaroQmDocTest, NewDocumentTwiceWritesEachKeyOnce) {
    // The second start reads the file written by the first SaveModified. The open-failed message
    // therefore appears only once, and each key stays single in the rewritten file.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_TRUE(doc.SaveModified());
    }
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{kOpenFailedMessage});
    EXPECT_EQ(ReadFileBytes(home.SettingsPath()), FileBytes(FirstSettingsFile::Lines()));
}

TEST_F(CSaltaroQmDocTest, ABadVersionLineStopsTheStart) {
    // A first line that is not a version line stops the start with code -1010, and nothing else is
    // reported.
    WriteSettings({"Saltaro settings", "ポート番号:3"});
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "ファイル\r\n(.\\Saltaro.ini)\r\nの読込みに失敗しました。[-1010]"});
}

TEST_F(CSaltaroQmDocTest, ReadThenWrittenKeepsOrderDuplicatesVersionAndUnknownKeys) {
    // Builds a file with a changed version, a comment line, an empty line, a second port key, an
    // unknown key whose value holds colons, and a second subject name at the end.
    std::vector<std::string> lines = FirstSettingsFile::Lines();
    lines[0] = "#V2.01.03";
    lines.insert(lines.begin() + 1, "!コメント");
    lines.insert(lines.begin() + 3, "");
    lines.insert(lines.begin() + 5, "ポート番号:7");      // duplicate: the first one counts
    lines.insert(lines.begin() + 6, "未知のキー:値:も");  // unknown key
    lines.push_back("被験者名:二番目");
    StartWith(lines);
    // The loaded port is the first file's 1, not the later 7.
    EXPECT_EQ(doc.settings.portNumber, 1);
    ASSERT_TRUE(doc.SaveModified());
    ASSERT_TRUE(shell.messages.empty()) << shell.messages[0];

    std::vector<std::string> expected = lines;
    // Only the empty line and the comment are dropped on write-back. Index 3 is erased before
    // index 1: the other order would shift the empty line to index 2 and erase the wrong line.
    expected.erase(expected.begin() + 3);  // the empty line
    expected.erase(expected.begin() + 1);  // the comment
    EXPECT_EQ(ReadFileBytes(home.SettingsPath()), FileBytes(expected));
}

TEST_F(CSaltaroQmDocTest, AKeyTheFileLacksIsAppendedAtTheEnd) {
    // An empty replacement removes the key's line. The absent key loads as 1, and the write-back
    // adds it as the last line.
    StartWith(FirstSettingsFile::With("統計情報タイプ", ""));
    EXPECT_EQ(doc.settings.statisticsType, 1);  // its absent-key value
    ASSERT_TRUE(doc.SaveModified());
    std::vector<std::string> expected = FirstSettingsFile::With("統計情報タイプ", "");
    expected.push_back("統計情報タイプ:1");
    EXPECT_EQ(ReadFileBytes(home.SettingsPath()), FileBytes(expected));
}

// One load rule: the settings line to replace or remove, and a check run against the loaded
// settings.
struct LoadCase {
    const char* name;
    std::string key;   // line of this key replaced
    std::string line;  // by this one (empty: removed)
    std::function<void(const SaltaroSettings&)> check;
};

TEST_F(CSaltaroQmDocTest, LoadingTakesEachSettingByItsRule) {
    // Worked examples among these cases: 258 keeps its low byte, 258 − 256 = 2. 4294967295, all 32
    // bits set, reads as -1. "  42回" reads 42, with the leading blanks skipped and the tail
    // ignored. Three hundred zeros before 15 still read 15. An absent baud rate reads as
    // 0xFFFFFFFF, and an absent port reads as 255.
    const LoadCase cases[] = {
        {"flags from the file are ignored", "メトロノームフラグ", "メトロノームフラグ:true",
         [](const SaltaroSettings& s) {
             EXPECT_FALSE(s.metronomeFlag);
             EXPECT_FALSE(s.startBuzzerFlag);
         }},
        {"graph count above 6", "グラフ数", "グラフ数:9",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.graphCount, 6); }},
        {"graph count absent", "グラフ数", "",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.graphCount, 6); }},
        {"graph count 2", "グラフ数", "グラフ数:2",
         [](const SaltaroSettings& s) {
             EXPECT_EQ(s.graphCount, 2);
             EXPECT_TRUE(s.graphFlags[1]);
             EXPECT_FALSE(s.graphFlags[2]);  // start values beyond the count
             EXPECT_EQ(s.graphRangeTypes[2], 0);
             EXPECT_EQ(s.graphRangeUppers[2], 1.0f);
             EXPECT_EQ(s.graphRangeLowers[2], -1.0f);
         }},
        {"tone count absent", "メトロノーム音階数", "",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.toneCount, 3); }},
        {"tone count 1", "メトロノーム音階数", "メトロノーム音階数:1",
         [](const SaltaroSettings& s) {
             // A tone count of 1 keeps the first tone, 440, and zeroes the other two.
             EXPECT_EQ(s.toneCount, 1);
             EXPECT_EQ(s.tones, (std::array<uint32_t, 3>{440, 0, 0}));
         }},
        {"duration count 7", "メトロノーム継続時間数", "メトロノーム継続時間数:7",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.durationCount, 3); }},
        {"baud rate absent", "ボーレート", "",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.baudRate, 0xFFFFFFFFu); }},
        {"port absent", "ポート番号", "",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.portNumber, 255); }},
        {"port 258 keeps the low byte", "ポート番号", "ポート番号:258",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.portNumber, 2); }},
        {"port not a number", "ポート番号", "ポート番号:COM3",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.portNumber, 0); }},
        {"count with blanks and a tail", "測定回数", "測定回数:  42回",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.measureCount, 42u); }},
        {"count longer than the scratch buffer", "測定回数",
         "測定回数:" + std::string(300, '0') + "15",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.measureCount, 15u); }},
        {"subject number as unsigned bits", "被験者番号", "被験者番号:4294967295",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.subjectNumber, -1); }},
        {"subject number absent", "被験者番号", "",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.subjectNumber, -1); }},
        {"weight 0", "被験者体重(kg)", "被験者体重(kg):0",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.subjectWeight, 0.0f); }},
        {"weight absent", "被験者体重(kg)", "",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.subjectWeight, -1.0f); }},
        {"font point signed", "現在値表示フォントポイント", "現在値表示フォントポイント:-7",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.currentValueFontPoint, -7); }},
        {"range type 2", "グラフレンジタイプ2", "グラフレンジタイプ2:2",
         [](const SaltaroSettings& s) {
             // Range type 2 gives graph 2 an effective range of 0 to 1.
             EXPECT_EQ(s.effectiveUppers[1], 1.0f);
             EXPECT_EQ(s.effectiveLowers[1], 0.0f);
         }},
        {"range type 3", "グラフレンジタイプ4", "グラフレンジタイプ4:3",
         [](const SaltaroSettings& s) {
             // Range type 3 gives graph 4 an effective range of -10 to 10.
             EXPECT_EQ(s.effectiveUppers[3], 10.0f);
             EXPECT_EQ(s.effectiveLowers[3], -10.0f);
         }},
        {"range type 7", "グラフレンジタイプ1", "グラフレンジタイプ1:7",
         [](const SaltaroSettings& s) {
             // Type 7 is kept as read, yet the effective range stays at -1 to 1.
             EXPECT_EQ(s.graphRangeTypes[0], 7);
             EXPECT_EQ(s.effectiveUppers[0], 1.0f);
             EXPECT_EQ(s.effectiveLowers[0], -1.0f);
         }},
        {"graph flag not exactly true", "グラフフラグ3", "グラフフラグ3:TRUE",
         [](const SaltaroSettings& s) { EXPECT_FALSE(s.graphFlags[2]); }},
        {"current-value panel switch absent", "現在値表示フラグ", "",
         [](const SaltaroSettings& s) { EXPECT_TRUE(s.showCurrentValues); }},
        {"statistics panel switch absent", "統計情報表示フラグ", "",
         [](const SaltaroSettings& s) { EXPECT_TRUE(s.showStatistics); }},
        {"statistics panel switch off", "統計情報表示フラグ", "統計情報表示フラグ:false",
         [](const SaltaroSettings& s) { EXPECT_FALSE(s.showStatistics); }},
        {"list rows absent", "計測値情報時の一覧表示数", "",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.listRowCount, 8); }},
        {"font name absent", "フォント名称", "",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.fontName, ""); }},
        {"subject name with separator", "被験者名", "被験者名:山田:太郎",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.subjectName, "山田:太郎"); }},
        {"pulse count 20", "計測回数", "計測回数:20",
         [](const SaltaroSettings& s) {
             // A count of 20 is kept as read, while PulsesHeld gives only 12.
             EXPECT_EQ(s.pulseCount, 20);
             EXPECT_EQ(s.PulsesHeld(), 12u);
             EXPECT_EQ(s.edgeModes[2], 1);
         }},
        {"edge mode 2", "計測パルスのエッジモード2", "計測パルスのエッジモード2:2",
         [](const SaltaroSettings& s) { EXPECT_EQ(s.edgeModes[1], 2); }},
    };
    // Each case gets a fresh shell and document, so no setting or message carries over from the
    // last case; the fixture's doc is not used here.
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDocumentShell caseShell;
        CSaltaroQmDoc caseDoc(caseShell);
        WriteSettings(FirstSettingsFile::With(c.key, c.line));
        ASSERT_TRUE(caseDoc.OnNewDocument());
        EXPECT_TRUE(caseShell.messages.empty());
        c.check(caseDoc.settings);
    }
}

// One write-back rejection: the change to the loaded settings, the error code expected, and a line
// of the first settings file that must still be there.
struct RejectCase {
    const char* name;
    std::function<void(SaltaroSettings&)> change;
    int32_t code;
    std::string keptLine;  // the file's line that must survive the write-back
};

TEST_F(CSaltaroQmDocTest, EveryWriteBackRejectionIsReportedAndKeepsTheFilesValue) {
    // Pairs such as data bits 4 and 9, measure type 0 and 3, and sort item 0 and 7 test both ends
    // of a range.
    const RejectCase cases[] = {
        {"port 0", [](SaltaroSettings& s) { s.portNumber = 0; }, -2011, "ポート番号:1"},
        {"baud 56000", [](SaltaroSettings& s) { s.baudRate = 56000; }, -2012, "ボーレート:9600"},
        {"parity 5", [](SaltaroSettings& s) { s.parity = 5; }, -2013, "パリティ:0"},
        {"stop bits 3", [](SaltaroSettings& s) { s.stopBits = 3; }, -2014, "ストップビット:0"},
        {"data bits 4", [](SaltaroSettings& s) { s.dataBits = 4; }, -2015, "データビット:8"},
        {"data bits 9", [](SaltaroSettings& s) { s.dataBits = 9; }, -2015, "データビット:8"},
        {"subject 0", [](SaltaroSettings& s) { s.subjectNumber = 0; }, -2017, "被験者番号:1"},
        {"weight 0", [](SaltaroSettings& s) { s.subjectWeight = 0.0f; }, -2019,
         "被験者体重(kg):50"},
        {"weight negative", [](SaltaroSettings& s) { s.subjectWeight = -3.0f; }, -2019,
         "被験者体重(kg):50"},
        {"trial 0", [](SaltaroSettings& s) { s.trialNumber = 0; }, -2020, "被験者試技番号:1"},
        {"pulses 1", [](SaltaroSettings& s) { s.pulseCount = 1; }, -2056, "計測回数:3"},
        {"edge mode 4", [](SaltaroSettings& s) { s.edgeModes[0] = 4; }, -2057,
         "計測パルスのエッジモード1:1"},
        {"measure type 0", [](SaltaroSettings& s) { s.measureType = 0; }, -2021, "測定タイプ:1"},
        {"measure type 3", [](SaltaroSettings& s) { s.measureType = 3; }, -2021, "測定タイプ:1"},
        {"rhythm type 0", [](SaltaroSettings& s) { s.rhythmType = 0; }, -2026,
         "メトロノームリズムタイプ:2"},
        {"rhythm 0", [](SaltaroSettings& s) { s.rhythmValue = 0; }, -2027,
         "メトロノームリズム値:1"},
        {"tone 0", [](SaltaroSettings& s) { s.tones[1] = 0; }, -2029, "メトロノーム音階(Hz)2:587"},
        {"tone type 0", [](SaltaroSettings& s) { s.toneType = 0; }, -2030,
         "メトロノーム音階タイプ:2"},
        {"duration 0", [](SaltaroSettings& s) { s.durations[2] = 0; }, -2032,
         "メトロノーム継続時間(ms)3:750"},
        {"duration type 4", [](SaltaroSettings& s) { s.durationType = 4; }, -2033,
         "メトロノーム継続時間タイプ:2"},
        {"graph count 0", [](SaltaroSettings& s) { s.graphCount = 0; }, -2034, "グラフ数:6"},
        {"range type 0", [](SaltaroSettings& s) { s.graphRangeTypes[4] = 0; }, -2035,
         "グラフレンジタイプ5:1"},
        {"font point 3", [](SaltaroSettings& s) { s.currentValueFontPoint = 3; }, -2042,
         "現在値表示フォントポイント:25"},
        {"statistics type 0", [](SaltaroSettings& s) { s.statisticsType = 0; }, -2045,
         "統計情報タイプ:1"},
        {"list rows 0", [](SaltaroSettings& s) { s.listRowCount = 0; }, -2046,
         "計測値情報時の一覧表示数:8"},
        {"order 0", [](SaltaroSettings& s) { s.listOrderType = 0; }, -2047,
         "計測値情報時の順番タイプ:1"},
        {"sort item 0", [](SaltaroSettings& s) { s.listSortItem = 0; }, -2049,
         "計測値情報時のソート項目:5"},
        {"sort item 7", [](SaltaroSettings& s) { s.listSortItem = 7; }, -2049,
         "計測値情報時のソート項目:5"},
        {"statistics font 3", [](SaltaroSettings& s) { s.statisticsFontPoint = 3; }, -2044,
         "統計情報表示フォントポイント:10"},
        {"font name empty", [](SaltaroSettings& s) { s.fontName.clear(); }, -2039,
         "フォント名称:ＭＳ Ｐゴシック"},
    };
    // Every case starts from the first settings file with fresh objects. The single change is then
    // the only thing rejected, and the file must come back byte for byte unchanged.
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(FirstSettingsFile::Lines());
        RecordingDocumentShell caseShell;
        CSaltaroQmDoc caseDoc(caseShell);
        ASSERT_TRUE(caseDoc.OnNewDocument());
        c.change(caseDoc.settings);
        // A rejection does not stop the close: SaveModified still returns true.
        EXPECT_TRUE(caseDoc.SaveModified());
        ASSERT_EQ(caseShell.messages.size(), 1u);
        std::string codeText;
        ASSERT_TRUE(CSaltaroIniIo::GetErrorText(c.code, codeText));
        // The message is "[code] - " followed by the text GetErrorText gives for that code.
        EXPECT_EQ(caseShell.messages[0], "[" + std::to_string(c.code) + "] - " + codeText);
        EXPECT_EQ(caseShell.icons[0], IDocumentShell::Icon::kError);
        EXPECT_EQ(ReadFileBytes(home.SettingsPath()), FileBytes(FirstSettingsFile::Lines()));
        // The kept line is searched for in its CP932 form with a CRLF ending, as it is stored in
        // the file.
        EXPECT_NE(ReadFileBytes(home.SettingsPath()).find(ToCp932(c.keptLine + "\r\n")),
                  std::string::npos);
    }
}

TEST_F(CSaltaroQmDocTest, AnAbsentBaudRateStaysAbsentAfterTheWriteBack) {
    // An absent baud rate loads as 0xFFFFFFFF. The write-back rejects that with -2012, so the file
    // stays without the line instead of gaining one.
    StartWith(FirstSettingsFile::With("ボーレート", ""));
    ASSERT_TRUE(doc.SaveModified());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                  "[-2012] - Error No. [-2012] : ボーレートの書式が不正です。"});
    EXPECT_EQ(ReadFileBytes(home.SettingsPath()),
              FileBytes(FirstSettingsFile::With("ボーレート", "")));
}

TEST_F(CSaltaroQmDocTest, APulseCountAboveTwelveIsKeptAndOnlyTwelveModesAreWritten) {
    // The count of 20 is loaded, and the write-back rejects it with -2056 while keeping the file's
    // count line. Edge modes 4 to 12 are still appended with value 1, so twelve modes are written,
    // not twenty.
    std::vector<std::string> lines = FirstSettingsFile::With("計測回数", "計測回数:20");
    StartWith(lines);
    ASSERT_TRUE(doc.SaveModified());
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"[-2056] - Error No. [-2056] : 計測回数の書式が不正です。"});
    for (int n = 4; n <= 12; ++n) {
        lines.push_back("計測パルスのエッジモード" + std::to_string(n) + ":1");
    }
    EXPECT_EQ(ReadFileBytes(home.SettingsPath()), FileBytes(lines));
}

TEST_F(CSaltaroQmDocTest, APulseCountSetAboveTwelveIsRefusedWithTheModesBeyondTheFilesCount) {
    StartWith(FirstSettingsFile::Lines());
    // 13 is more than the twelve pulses held, so the count is refused.
    doc.settings.pulseCount = 13;
    ASSERT_TRUE(doc.SaveModified());
    // The file keeps its count of 3, so modes 4 to 12 are beyond it.
    std::vector<std::string> expected = {
        "[-2056] - Error No. [-2056] : 計測回数の書式が不正です。"};
    // One message for each mode from 4 to 12, nine in all, after the count's own message. The file
    // is not changed.
    expected.insert(expected.end(), 9,
                    "[-2057] - Error No. [-2057] : 計測パルスのエッジモードの書式が不正です。");
    EXPECT_EQ(MessageTexts(), expected);
    EXPECT_EQ(ReadFileBytes(home.SettingsPath()), FileBytes(FirstSettingsFile::Lines()));
}

TEST_F(CSaltaroQmDocTest, ClosingWithUnsavedResultsAsksAndNoWritesNothing) {
    // Port 9 is set while results are unsaved. Answering No must stop the close and write nothing;
    // answering Yes then writes the port.
    StartWith(FirstSettingsFile::Lines());
    doc.resultsSaved = false;
    doc.settings.portNumber = 9;
    shell.answerYes = false;
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(shell.questions,
              std::vector<std::string>{"計測結果が保存されていません。終了しますか？"});
    EXPECT_EQ(ReadFileBytes(home.SettingsPath()), FileBytes(FirstSettingsFile::Lines()));

    shell.answerYes = true;
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(ReadFileBytes(home.SettingsPath()),
              FileBytes(FirstSettingsFile::With("ポート番号", "ポート番号:9")));
}

TEST_F(CSaltaroQmDocTest, ASettingsFileThatCannotBeCreatedKeepsTheOldOne) {
    StartWith(FirstSettingsFile::Lines());
    // Someone reads the file: a save is refused untouched.
    const int reader = ::open(home.SettingsPath().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::flock(reader, LOCK_SH), 0);
    doc.settings.portNumber = 9;
    // The failed write is reported with -1006, but it does not stop the close.
    EXPECT_TRUE(doc.SaveModified());
    ::close(reader);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "書込みファイル\r\n(.\\Saltaro.ini)\r\nがオープンできません。[-1006]"});
    EXPECT_EQ(ReadFileBytes(home.SettingsPath()), FileBytes(FirstSettingsFile::Lines()));
}

TEST_F(CSaltaroQmDocTest, AFailedWriteKeepsTheOldFileWhole) {
    StartWith(FirstSettingsFile::Lines());
    // A character with no CP932 form makes the subject line fail to encode. The message carries
    // errno EILSEQ, the settings file stays as it was, and no .new file is left.
    doc.settings.subjectName =
        "\xF0\x9F\x98\x80";  // has no CP932 form: that line cannot be written
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"ファイル\r\n(.\\Saltaro.ini)\r\nの書込みに失敗しました。[" +
                                       std::to_string(EILSEQ) + "]"});
    EXPECT_EQ(ReadFileBytes(home.SettingsPath()), FileBytes(FirstSettingsFile::Lines()));
    EXPECT_FALSE(FileExists(home.SettingsPath() + ".new"));
}

// Whatever lies beside the settings file, the write goes to a new file of its own.
TEST_F(CSaltaroQmDocTest, ALinkBesideTheSettingsFileIsNeverWrittenThrough) {
    StartWith(FirstSettingsFile::Lines());
    // A symbolic link at the .new path points to another file. The save must still replace the
    // settings file, and the link's target must keep "keep".
    const std::string victim = home.Root() + "/victim";
    std::ofstream(victim) << "keep";
    std::filesystem::create_symlink(victim, home.SettingsPath() + ".new");
    doc.settings.portNumber = 9;
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(ReadFileBytes(victim), "keep");
    EXPECT_EQ(ReadFileBytes(home.SettingsPath()),
              FileBytes(FirstSettingsFile::With("ポート番号", "ポート番号:9")));
}

// A settings file that is there but cannot be opened is no first start: the message names the
// cause, the session runs on the defaults, and neither the close check nor a second close
// writes over it, and the cause is in Japanese, not the system's English ("Is a directory").
// (A folder or a FIFO in its place also stops a privileged user; the permission case runs
// unprivileged in the command-line tests.)
TEST_F(CSaltaroQmDocTest, ASettingsFileThatCannotBeOpenedIsNeverOverwritten) {
    // Each case puts something that is not a regular file at the settings path: a folder, or a
    // FIFO made with mode 0600.
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* cause;
    } cases[] = {
        {"Folder", [](const std::string& path) { std::filesystem::create_directories(path); },
         "(フォルダです)"},
        {"Fifo", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "(デバイスがありません)"},
    };
    for (const auto& c : cases) {
        // remove_all clears what the previous case made, and the folder is made again so that only
        // the path itself differs between cases.
        std::filesystem::remove_all(home.SettingsPath());
        std::filesystem::create_directories(home.SettingsFolder());
        c.make(home.SettingsPath());
        shell.messages.clear();
        // A fresh document per case shares the fixture's shell, which is why the messages are
        // cleared first.
        CSaltaroQmDoc document(shell);
        ASSERT_TRUE(document.OnNewDocument()) << c.name;
        EXPECT_TRUE(document.IsSettingsFileKept()) << c.name;
        ASSERT_EQ(shell.messages.size(), 1u) << c.name;
        EXPECT_EQ(shell.messages[0],
                  std::string(kOpenFailedMessage) + "\r\n" + c.cause +
                      "\r\n設定ファイルはありますが読み込めません。ファイルはそのまま残し、今回は既"
                      "定の設定で動作します（この設定は保存しません）。")
            << c.name;
        EXPECT_EQ(document.settings.portNumber, 1) << "defaults";
        // The port is changed so that a write would differ. Both SaveModified calls return true
        // and each adds one message, three in all with the start message.
        document.settings.portNumber = 9;
        EXPECT_TRUE(document.SaveModified());
        EXPECT_TRUE(document.SaveModified());
        EXPECT_EQ(shell.messages.size(), 3u) << c.name;
        EXPECT_EQ(shell.messages.back(),
                  "ファイル\r\n(.\\Saltaro.ini)\r\nの書込みに失敗しました。[-1005]\r\n"
                  "起動時に設定ファイルを読み込めなかったため、ファイルはそのまま残しました。");
        EXPECT_EQ(shell.icons.back(), IDocumentShell::Icon::kError);
        // The path is still not a regular file, and no .new file was left.
        EXPECT_FALSE(std::filesystem::is_regular_file(home.SettingsPath())) << c.name;
        EXPECT_FALSE(FileExists(home.SettingsPath() + ".new")) << c.name;
    }
    // Once the file can be read again, the next start is an ordinary one.
    std::filesystem::remove_all(home.SettingsPath());
    // After the loop, the fixture's document starts again with a readable file and keeps nothing.
    WriteSettings(FirstSettingsFile::Lines());
    shell.messages.clear();
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.IsSettingsFileKept());
    EXPECT_TRUE(shell.messages.empty());
}

// A dot in a folder's name once kept ".csv" off the file ("record --out run.d/anna").
TEST(CSaltaroQmDocStatic, ResultExtensionIsAppendedToAFileNameWithoutADot) {
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"", ".csv"},
        {"/tmp/result", "/tmp/result.csv"},
        {"/tmp/result.csv", "/tmp/result.csv"},
        {"/tmp/result.txt", "/tmp/result.txt"},
        {"/tmp/data.d/result", "/tmp/data.d/result.csv"},
        {"data.d/result", "data.d/result.csv"},
        {"./result", "./result.csv"},
        {"/tmp/data.d/result.txt", "/tmp/data.d/result.txt"},
        {"/tmp/.hidden", "/tmp/.hidden"},
        {"/tmp/result.", "/tmp/result."},
    };
    // The extension is added only when the last part of the path has no dot. A dot in a folder
    // name, as in data.d, does not count; a leading dot as in .hidden and a trailing dot as in
    // result. do count. An empty path becomes ".csv".
    for (const auto& c : cases) {
        EXPECT_EQ(CSaltaroQmDoc::WithResultExtension(c.path), c.expected) << c.path;
    }
}

class CSaltaroQmDocResults : public CSaltaroQmDocTest {
protected:
    void SetUp() override {
        // Every results test starts from the first settings file with the view attached, so
        // relayouts and the running flag can be observed.
        StartWith(FirstSettingsFile::Lines());
        doc.SetView(&view);
    }

    // The two-jump series of the result-file example, measured just now.
    void MeasureTwoJumps() {
        // Clears first so the six edges below make up the whole record, then marks the results
        // unsaved as after a measurement.
        doc.record.Clear();
        doc.record.subjectNumber = 7;
        doc.record.SetSubjectName("山田");
        doc.record.bodyWeight = 60.0f;
        doc.record.trialNumber = 2;
        doc.record.startTime = {26, 12, 15, 6, 30, 0};
        // Six edge times that the tests expect to form two jumps, the last of them at 2480000.
        for (uint32_t time : {500000u, 1000000u, 1250000u, 1750000u, 1960000u, 2480000u}) {
            doc.record.AddTime(time);
        }
        doc.resultsSaved = false;
    }

    std::string ResultPath(const std::string& name) const { return home.Root() + "/" + name; }
};

TEST_F(CSaltaroQmDocResults, SaveAppendsTheExtensionAndSetsTheSavedFlag) {
    MeasureTwoJumps();
    // The chosen name has no extension, so the file is written as series.csv and nothing is
    // written under the bare name.
    shell.chosenPath = ResultPath("series");
    doc.SaveResults();
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_TRUE(doc.resultsSaved);
    EXPECT_TRUE(FileExists(ResultPath("series.csv")));
    EXPECT_FALSE(FileExists(ResultPath("series")));
    ASSERT_EQ(shell.fileRequests.size(), 1u);
    const FileDialogRequest& request = shell.fileRequests[0];
    EXPECT_EQ(request.mode, FileDialogRequest::Mode::kSave);
    EXPECT_EQ(request.title, "計測結果ファイルの指定");
    EXPECT_EQ(request.filter, "csvファイル (*.csv)|*.csv|全てのファイル (*.*)|*.*||");
    EXPECT_EQ(request.defaultExtension, "csv");
    EXPECT_TRUE(request.confirmOverwrite);
    // FilterPairs splits the '|'-separated filter into label and pattern pairs, leaving nothing
    // for the closing "||".
    EXPECT_EQ(request.FilterPairs(),
              (std::vector<std::pair<std::string, std::string>>{{"csvファイル (*.csv)", "*.csv"},
                                                                {"全てのファイル (*.*)", "*.*"}}));
}

TEST_F(CSaltaroQmDocResults, SaveIntoAMissingFolderReportsAndKeepsTheFlag) {
    MeasureTwoJumps();
    // The folder does not exist, so the open for writing fails with -1006. The message names the
    // path with .csv added, and the results stay unsaved.
    shell.chosenPath = ResultPath("missing.d/series");
    doc.SaveResults();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"書き込みファイル\r\n(" + shell.chosenPath +
                                                       ".csv)\r\nがオープンできません。[-1006]"});
    EXPECT_FALSE(doc.resultsSaved);
}

TEST_F(CSaltaroQmDocResults, CancellingTheDialogsChangesNothing) {
    MeasureTwoJumps();
    // With chooseFile false the shell cancels both dialogs: nothing is saved or loaded, no message
    // is shown, and the view is not laid out again.
    shell.chooseFile = false;
    doc.SaveResults();
    EXPECT_FALSE(doc.resultsSaved);
    doc.LoadResults();
    EXPECT_EQ(doc.record.GetJumpCount(), 2u);
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_TRUE(view.relayouts.empty());
}

TEST_F(CSaltaroQmDocResults, LoadSetsStatisticsRangesPlannedCountAndClearsTheSavedFlag) {
    MeasureTwoJumps();
    shell.chosenPath = ResultPath("series");
    doc.SaveResults();
    ASSERT_TRUE(doc.resultsSaved);

    // Graph 1's range is made manual at ±5 before the load. It must survive the load, while graphs
    // 0 and 5 take their bounds from the statistics.
    doc.record.Clear();
    doc.settings.graphRangeTypes[1] = SaltaroSettings::kRangeManual;
    doc.settings.effectiveUppers[1] = 5.0f;
    doc.settings.effectiveLowers[1] = -5.0f;
    doc.LoadResults();
    ASSERT_TRUE(shell.messages.empty()) << shell.messages[0];
    EXPECT_TRUE(shell.questions.empty());  // nothing was unsaved
    EXPECT_EQ(shell.fileRequests.back().title, "読込み計測結果ファイルの指定");
    EXPECT_EQ(shell.fileRequests.back().mode, FileDialogRequest::Mode::kOpen);
    EXPECT_EQ(doc.record.GetJumpCount(), 2u);
    EXPECT_EQ(doc.record.GetTimes().back(), 2480000u);
    // The planned count comes from the file's two jumps. A loaded series counts as unsaved, so it
    // can be saved.
    EXPECT_EQ(doc.plannedJumpCount, 2u);
    EXPECT_FALSE(doc.resultsSaved);
    EXPECT_TRUE(doc.CanSaveResults());
    EXPECT_EQ(view.relayouts, std::vector<bool>{true});
    // contact times 0.25 s and 0.21 s
    EXPECT_DOUBLE_EQ(doc.statistics[0].maximum, 0.25);
    EXPECT_DOUBLE_EQ(doc.statistics[0].minimum, 0.21);
    EXPECT_EQ(doc.settings.effectiveUppers[0], 0.25f);
    EXPECT_EQ(doc.settings.effectiveLowers[0], 0.21f);
    EXPECT_EQ(doc.settings.effectiveUppers[5], static_cast<float>(doc.statistics[5].maximum));
    EXPECT_EQ(doc.settings.effectiveUppers[1], 5.0f);  // manual range untouched
    EXPECT_EQ(doc.settings.effectiveLowers[1], -5.0f);
}

// A series measured to the microsecond shows in the view as its file writes it; a copy edited by
// hand shows what its times give, with a warning that says so.
TEST_F(CSaltaroQmDocResults, LoadShowsTheFilesValuesOrWarnsWhyNot) {
    CJumpResultIo measured;
    // A series filled to the microsecond, 17 jumps, is saved. Its data lines and statistics texts
    // are taken as they appear in the saved file.
    MicrosecondSeries::Fill(measured, 5, 17);
    const std::string path = ResultPath("micro.csv");
    ASSERT_TRUE(MicrosecondSeries::Save(measured, path));
    const std::vector<std::string> rows = MicrosecondSeries::DataLines(measured);
    const std::vector<std::string> statistics = MicrosecondSeries::StatisticsTexts(measured);

    shell.chosenPath = path;
    doc.LoadResults();
    ASSERT_TRUE(shell.messages.empty()) << shell.messages[0];
    // The loaded record and the document's statistics must give back the same texts the file
    // holds.
    EXPECT_EQ(MicrosecondSeries::DataLines(doc.record), rows);
    EXPECT_EQ(MicrosecondSeries::StatisticsTexts(doc.record), statistics);
    EXPECT_EQ(MicrosecondSeries::StatisticsTexts(doc.statistics), statistics);
    // Saved again unchanged: the same file.
    const std::string bytes = ReadFileBytes(path);
    shell.chosenPath = ResultPath("again.csv");
    doc.SaveResults();
    EXPECT_EQ(ReadFileBytes(ResultPath("again.csv")), bytes);

    // Jump 3's contact time made 5 ms longer by hand.
    std::string jump3;
    std::int32_t error = 0;
    measured.GetDataLine(3, jump3, error);
    // Takes the five characters after the second comma found from index 2 of jump 3's line, the
    // contact time, and adds 5 ms to them.
    const std::string contact = jump3.substr(jump3.find(',', jump3.find(',', 2) + 1) + 1, 5);
    const std::string longer = MicrosecondSeries::Fixed3Text(std::stod(contact) + 0.005);
    // Writes a copy with that one cell replaced. The document must warn with the warning icon,
    // naming jump 3 and the edited value, recompute everything from the edge times, and still hold
    // 17 jumps.
    WriteFileBytes(ResultPath("edited.csv"), MicrosecondSeries::EditCell(bytes, 21 + 2, 3, longer));
    shell.chosenPath = ResultPath("edited.csv");
    // The flag is set to saved so that the load does not ask first.
    doc.resultsSaved = true;
    doc.LoadResults();
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.icons[0], IDocumentShell::Icon::kWarning);
    const std::string lead = "読込みファイル\r\n(" + ResultPath("edited.csv") +
                             ")\r\n3 回目の接地時間 " + longer + " が着地・離地時間から求まる ";
    EXPECT_EQ(shell.messages[0].substr(0, lead.size()), lead);
    EXPECT_NE(shell.messages[0].find("全ての値を着地・離地時間から計算し直しました。"),
              std::string::npos);
    EXPECT_EQ(doc.record.GetMetricSource(), CJumpResultIo::MetricSource::kEdgeTimes);
    EXPECT_EQ(doc.record.GetJumpCount(), 17u);
}

TEST_F(CSaltaroQmDocResults, LoadOverUnsavedResultsAsksFirst) {
    MeasureTwoJumps();
    // With unsaved results and No, LoadResults asks, opens no dialog, and keeps both the record
    // and the flag.
    shell.answerYes = false;
    doc.LoadResults();
    EXPECT_EQ(shell.questions,
              std::vector<std::string>{"計測結果が保存されていません。上書きしますか？"});
    EXPECT_TRUE(shell.fileRequests.empty());
    EXPECT_EQ(doc.record.GetJumpCount(), 2u);
    EXPECT_FALSE(doc.resultsSaved);
}

// Loading during a measurement once replaced the live jumps with the file, and the edges that
// followed were appended to the loaded record.
TEST_F(CSaltaroQmDocResults, LoadWhileAMeasurementRunsIsRefusedWithAMessage) {
    MeasureTwoJumps();
    shell.chosenPath = ResultPath("series");
    doc.SaveResults();
    ASSERT_TRUE(doc.resultsSaved);
    doc.record.Clear();
    // One edge stands for a measurement in progress.
    doc.record.AddTime(100u);  // the running series' first edge
    shell.fileRequests.clear();

    // While the view reports a running measurement, CanReplaceResults is false, and LoadResults
    // warns before any question or dialog, keeping the single live edge. Once the measurement
    // stops, the same saved file loads.
    view.measurementRunning = true;
    EXPECT_FALSE(doc.CanReplaceResults());
    doc.LoadResults();
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0],
              "計測中は計測結果を読み込めません。計測を停止してから読み込んでください。");
    EXPECT_EQ(shell.icons[0], IDocumentShell::Icon::kWarning);
    EXPECT_TRUE(shell.questions.empty());
    EXPECT_TRUE(shell.fileRequests.empty()) << "no file is even chosen";
    EXPECT_EQ(doc.record.GetTimes(), std::vector<uint32_t>{100u});
    EXPECT_TRUE(view.relayouts.empty());

    view.measurementRunning = false;
    EXPECT_TRUE(doc.CanReplaceResults());
    doc.LoadResults();
    EXPECT_EQ(doc.record.GetJumpCount(), 2u) << "after the stop the same file loads";
}

// The history window's double click: the load command's checks and reading, without its dialog.
TEST_F(CSaltaroQmDocResults, LoadFromAGivenPathKeepsTheLoadCommandsChecks) {
    MeasureTwoJumps();
    shell.chosenPath = ResultPath("series");
    doc.SaveResults();
    ASSERT_TRUE(doc.resultsSaved);
    // Each case sets measuring, unsaved and the answer; loads says whether the saved two-jump file
    // replaces the one-edge record.
    const struct {
        const char* name;
        bool measuring;
        bool unsaved;
        bool answerYes;
        bool loads;
        std::size_t questions;
        std::size_t messages;
    } kCases[] = {
        {"nothing unsaved", false, false, false, true, 0, 0},
        {"unsaved, Yes", false, true, true, true, 1, 0},
        {"unsaved, No", false, true, false, false, 1, 0},
        {"measuring", true, true, true, false, 0, 1},
    };
    for (const auto& c : kCases) {
        // Every pass restarts from a record with one edge and subject number 0 after Clear, and
        // from empty shell and view logs.
        doc.record.Clear();
        doc.record.AddTime(100u);
        doc.resultsSaved = !c.unsaved;
        view.measurementRunning = c.measuring;
        shell.answerYes = c.answerYes;
        shell.questions.clear();
        shell.messages.clear();
        shell.fileRequests.clear();
        view.relayouts.clear();
        doc.LoadResultsFrom(ResultPath("series.csv"));
        EXPECT_EQ(doc.record.GetJumpCount(), c.loads ? 2u : 0u) << c.name;
        EXPECT_EQ(doc.record.subjectNumber, c.loads ? 7 : 0) << c.name;
        EXPECT_EQ(view.relayouts, c.loads ? std::vector<bool>{true} : std::vector<bool>{})
            << c.name;
        EXPECT_EQ(shell.questions.size(), c.questions) << c.name;
        EXPECT_EQ(shell.messages.size(), c.messages) << c.name;
        EXPECT_TRUE(shell.fileRequests.empty()) << c.name;
        // A load leaves the results unsaved, while a refused load keeps the flag as the case set
        // it.
        EXPECT_EQ(doc.resultsSaved, c.loads ? false : !c.unsaved) << c.name;
    }
    view.measurementRunning = false;
    // The path is taken as given: no extension is added, and a missing file says so.
    shell.messages.clear();
    doc.resultsSaved = true;
    // series.csv exists but the bare name does not, so the open fails with -1005.
    doc.LoadResultsFrom(ResultPath("series"));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"読込みファイル\r\n(" + ResultPath("series") +
                                       ")\r\nがオープンできません。[-1005]"});
}

TEST_F(CSaltaroQmDocResults, LoadFailuresAreReportedAndLeaveTheFlagsAndView) {
    // A version line followed by a start-time line with a bad value; the load fails with -2112.
    WriteFileBytes(ResultPath("broken.csv"), FileBytes({"#V1.00.01", "計測開始時刻,bad"}));
    const struct {
        std::string chosen;
        std::string message;
    } cases[] = {
        {ResultPath("absent"),
         "読込みファイル\r\n(" + ResultPath("absent.csv") + ")\r\nがオープンできません。[-1005]"},
        {ResultPath("broken.csv"),
         "ファイル\r\n(" + ResultPath("broken.csv") + ")\r\nの読込みに失敗しました。[-2112]"},
    };
    // The dialog path gets .csv added before the open, as the absent case's message shows. Both
    // failures report their code and leave the flag saved, the view not laid out, and graph 0's
    // upper bound at its first-file value of 1.
    for (const auto& c : cases) {
        shell.messages.clear();
        shell.chosenPath = c.chosen;
        doc.LoadResults();
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(doc.resultsSaved);
        EXPECT_TRUE(view.relayouts.empty());
        EXPECT_EQ(doc.settings.effectiveUppers[0], 1.0f);
    }
}

// A variant of the example result file, and the code its load must fail with.
struct DamagedFile {
    std::string name;
    std::vector<std::string> lines;
    int32_t code;  // 0: still a good file
};

// Every header line duplicated and deleted in turn (the load code each shift leads to), the file
// cut at every line end, data counts that do not match, and data lines out of place.
std::vector<DamagedFile> DamagedFiles() {
    // Index = 0-based line; the code of a file with that line duplicated / deleted. The empty
    // lines are skipped wherever they stand, so those files are still good.
    const int32_t duplicated[] = {-2112, -2105, -2105, -2105, -2117, -2117, 0,     -2117,
                                  -2117, -2117, -2117, -2117, -2117, -2117, -2117, -2117,
                                  -2117, 0,     -2118, -2118, -2118, -2118, -2118};
    const int32_t deleted[] = {-1010, -2112, -2103, -2106, -2106, -2106, 0,     -2117,
                               -2117, -2117, -2117, -2117, -2117, -2117, -2117, -2117,
                               -2117, 0,     -2117, -2118, -2118, -2118, -2118};
    // Line i is both duplicated and deleted, each giving its own file. The codes come from
    // duplicated[i] and deleted[i], which need one entry per line of kExampleLines and hold 0 at
    // indices 6 and 17, the empty lines.
    std::vector<DamagedFile> files;
    const std::vector<std::string>& good = kExampleLines;
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::vector<std::string> lines = good;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), good[i]);
        files.push_back({"line " + std::to_string(i + 1) + " duplicated", lines, duplicated[i]});
        lines = good;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        files.push_back({"line " + std::to_string(i + 1) + " deleted", lines, deleted[i]});
    }
    // Files cut after each line count, from no lines up to one short of the whole file.
    for (std::size_t kept = 0; kept < good.size(); ++kept) {
        // Worked: no lines gives -1010, 1 to 20 lines give -1012, and 21 or more give -2118.
        const int32_t code = kept == 0 ? -1010 : kept < 21 ? -1012 : -2118;
        files.push_back({"cut after line " + std::to_string(kept),
                         std::vector<std::string>(good.begin(), good.begin() + kept), code});
    }
    std::vector<std::string> lines = good;
    // lines[18] holds the data count. Announcing 1 while two data lines follow fails with -2118,
    // and so does dropping the last data line.
    lines[18] = "データ数,1,";
    files.push_back({"one announced, two given", lines, -2118});
    lines = good;
    lines.pop_back();
    files.push_back({"two announced, one given", lines, -2118});
    lines = good;
    // lines[21] and lines[22] are the data lines. Swapping them, or giving the second one jump
    // number 1, breaks their order.
    std::swap(lines[21], lines[22]);
    files.push_back({"jump numbers out of order", lines, -2118});
    lines = good;
    lines[22] = "1" + good[22].substr(1);
    files.push_back({"a jump number repeated", lines, -2118});
    lines = good;
    // lines[20] is the units line; copying it over the first data line puts it where a data line
    // belongs.
    lines[21] = good[20];
    files.push_back({"a units line where a data line belongs", lines, -2118});
    lines = good;
    // A data count that is not a number fails with -2117 instead of -2118.
    lines[18] = "データ数,x,";
    files.push_back({"a data count that is no number", lines, -2117});
    return files;
}

// Through the load command: a damaged file fails with its code and leaves the measurement,
// the view and the flags exactly as they were; the good ones load.
TEST_F(CSaltaroQmDocResults, DamagedResultFilesFailAndLeaveTheDocumentUnchanged) {
    // Starts from a record with two more edges than MeasureTwoJumps, the saved flag set, planned
    // count 7 and a made-up mean of 42, so any change a failed load made would show.
    MeasureTwoJumps();
    doc.record.AddTime(2700000);
    doc.record.AddTime(3200000);
    doc.resultsSaved = true;
    doc.plannedJumpCount = 7;
    doc.statistics[0].mean = 42.0;
    const std::vector<uint32_t> times = doc.record.GetTimes();
    for (const DamagedFile& file : DamagedFiles()) {
        const std::string path = ResultPath("damaged.csv");
        WriteFileBytes(path, FileBytes(file.lines));
        // The ranges are copied before each load, since an earlier good file may have changed
        // them.
        const std::array<float, 6> uppers = doc.settings.effectiveUppers;
        shell.messages.clear();
        shell.chosenPath = path;
        doc.LoadResults();
        // Good files load as two jumps. The starting state is rebuilt so that the next file meets
        // the same document.
        if (file.code == 0) {
            EXPECT_TRUE(shell.messages.empty()) << file.name;
            EXPECT_EQ(doc.record.GetJumpCount(), 2u) << file.name;
            MeasureTwoJumps();  // back to the measurement before the next file
            doc.record.AddTime(2700000);
            doc.record.AddTime(3200000);
            doc.resultsSaved = true;
            doc.plannedJumpCount = 7;
            doc.statistics[0].mean = 42.0;
            view.relayouts.clear();
            continue;
        }
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"ファイル\r\n(" + path +
                                                           ")\r\nの読込みに失敗しました。[" +
                                                           std::to_string(file.code) + "]"})
            << file.name;
        EXPECT_EQ(doc.record.GetTimes(), times) << file.name;
        EXPECT_EQ(doc.record.subjectNumber, 7) << file.name;
        EXPECT_EQ(doc.record.GetSubjectName(), "山田") << file.name;
        EXPECT_EQ(doc.record.bodyWeight, 60.0f) << file.name;
        EXPECT_EQ(doc.record.trialNumber, 2) << file.name;
        EXPECT_EQ(doc.record.startTime.year, 26) << file.name;
        EXPECT_EQ(doc.record.startTime.second, 0) << file.name;
        EXPECT_TRUE(doc.resultsSaved) << file.name;
        EXPECT_EQ(doc.plannedJumpCount, 7u) << file.name;
        EXPECT_EQ(doc.statistics[0].mean, 42.0) << file.name;
        EXPECT_TRUE(view.relayouts.empty()) << file.name;
        EXPECT_EQ(doc.settings.effectiveUppers, uppers) << file.name;
    }
}

// A save that cannot complete keeps the previous file of that name byte for byte and the
// results unsaved; the message is the one of a failed write.
TEST_F(CSaltaroQmDocResults, AFailedSaveKeepsThePreviousFileAndTheFlag) {
    MeasureTwoJumps();
    const std::string path = ResultPath("series.csv");
    // An older file of the chosen name exists, and the subject name has no CP932 form, so writing
    // the header fails with EILSEQ.
    WriteFileBytes(path, FileBytes(kExampleLines));
    doc.record.SetSubjectName("\xF0\x9F\x98\x80");  // has no CP932 form: the header fails
    shell.chosenPath = path;
    doc.SaveResults();
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"ファイル\r\n(" + path + ")\r\nの書き込みに失敗しました。[" +
                                       std::to_string(EILSEQ) + "]"});
    EXPECT_FALSE(doc.resultsSaved);
    EXPECT_EQ(ReadFileBytes(path), FileBytes(kExampleLines));
    // Counts the entries whose names contain "series"; only the old file may be there.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.Root())) {
        entries += entry.path().filename().string().find("series") != std::string::npos;
    }
    EXPECT_EQ(entries, 1) << "no temporary file left beside it";
}

// The jump list is the record's: a row per jump with the jump's own metrics, caught up however
// many jumps came since, and started again when the record was replaced by a shorter one.
TEST_F(CSaltaroQmDocResults, TheJumpListFollowsTheRecord) {
    // Collects the jump numbers of the sorter's rows in their current order.
    const auto listed = [this] {
        std::vector<std::uint32_t> jumps;
        for (const MeasuredRow& row : doc.sorter.rows) {
            jumps.push_back(row.jumpNumber);
        }
        return jumps;
    };
    doc.record.Clear();
    MicrosecondSeries::Fill(doc.record, 5, 4);
    // Four jumps give rows numbered 1 to 4. Row index 2 must carry jump 3's metrics, because rows
    // count from 0 and jump numbers from 1.
    doc.FollowRecordInJumpList();
    EXPECT_EQ(listed(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    JumpMetrics third;
    std::int32_t error = 0;
    ASSERT_TRUE(doc.record.GetJumpMetrics(3, third, error));
    EXPECT_EQ(doc.sorter.rows[2].contactTime, third.contactTime);
    EXPECT_EQ(doc.sorter.rows[2].rjIndex, third.rjIndex);

    doc.FollowRecordInJumpList();  // nothing new: nothing added
    EXPECT_EQ(doc.sorter.rows.size(), 4u);

    // Replacing the record with a shorter one of two jumps restarts the list instead of keeping
    // the four old rows.
    doc.record.Clear();
    MicrosecondSeries::Fill(doc.record, 9, 2);
    doc.FollowRecordInJumpList();
    EXPECT_EQ(listed(), (std::vector<std::uint32_t>{1, 2}));
    ASSERT_TRUE(doc.record.GetJumpMetrics(2, third, error));
    EXPECT_EQ(doc.sorter.rows[1].contactTime, third.contactTime);
}

}  // namespace

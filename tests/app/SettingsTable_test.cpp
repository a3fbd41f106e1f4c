/*
 * Checks SettingsTable against the settings file and the document. Its rows must match, in order
 * and without repeats, the base keys of a freshly defaulted CSaltaroIniIo, and each row's code
 * must lead back to the row and to its error text. Round-trip tests write a first settings file
 * with one line changed and let a CSaltaroQmDoc read it through OnNewDocument. They compare what
 * Print shows and check the bytes SaveModified writes back. The graph tests cover how a graph
 * count read from a file is raised or clamped.
 */
#include "app/model/SettingsTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/model/CSaltaroIniIo.h"
#include "app/model/CSaltaroQmDoc.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FirstSettingsFile.h"
#include "tests/support/RecordingDocumentShell.h"
#include "tests/support/TemporaryHome.h"

namespace {

// The base key of an entry: an indexed entry's key without its index.
std::string BaseKey(const std::string& key) {
    // Drops trailing ASCII digits, then keeps the shortened key only when it names an indexed row.
    // A key whose trailing digits are not an index stays whole, and full-width digits are never
    // stripped.
    const std::string base = key.substr(0, key.find_last_not_of("0123456789") + 1);
    const SettingsTable::Row* row = SettingsTable::Find(base);
    return row != nullptr && row->Indexed() ? base : key;
}

std::vector<std::string> PrintedLines(const SaltaroSettings& settings) {
    std::vector<std::string> lines;
    // Print hands over each shown entry as key and text. Joining them with a colon gives lines
    // comparable with the file's own lines in the round-trip cases.
    SettingsTable::Print(settings, [&lines](const std::string& key, const std::string& text) {
        lines.push_back(key + ":" + text);
    });
    return lines;
}

TEST(SettingsTable, OneRowPerKeyOfANewFileInTheFilesOrder) {
    CSaltaroIniIo store;
    int32_t error = 0;
    ASSERT_TRUE(store.SetDefaults(error));
    std::vector<std::string> fileKeys;
    for (const CSaltaroIniIo::Entry& entry : store.GetEntries()) {
        const std::string base = BaseKey(entry.key);
        // Indexed keys repeat once per index, so only the first appearance of each base key is
        // kept, in file order.
        if (std::find(fileKeys.begin(), fileKeys.end(), base) == fileKeys.end()) {
            fileKeys.push_back(base);
        }
    }
    std::vector<std::string> rowKeys;
    for (const SettingsTable::Row& row : SettingsTable::Rows()) {
        rowKeys.emplace_back(row.key);
    }
    // Exact equality: a missing row, an extra row or a row out of order each fail.
    EXPECT_EQ(rowKeys, fileKeys);
}

TEST(SettingsTable, EachRowsCodeNamesItsKey) {
    for (const SettingsTable::Row& row : SettingsTable::Rows()) {
        SCOPED_TRACE(std::string(row.key));
        // Codes must be unique, or FindByCode could return another row carrying the same code.
        EXPECT_EQ(SettingsTable::FindByCode(row.code), &row);
        std::string text;
        ASSERT_TRUE(CSaltaroIniIo::GetErrorText(row.code, text));
        EXPECT_EQ(text, "Error No. [" + std::to_string(row.code) + "] : " + std::string(row.key) +
                            "の書式が不正です。");
    }
}

TEST(SettingsTable, AFirstStartPrintsWhatTheDocumentHolds) {
    TemporaryHome home;
    RecordingDocumentShell shell;
    CSaltaroQmDoc document(shell);
    ASSERT_TRUE(document.OnNewDocument());
    EXPECT_EQ(PrintedLines(document.settings), FirstSettingsFile::HeldLines());
}

// One changed line of the first file: what the document holds after reading it shows in the
// printout, and the write-back leaves the file as it was read (or as written, where the document
// never reads a key back).
struct RoundTripCase {
    // Both optional lines default to empty, which the test reads as the changed line itself.
    RoundTripCase(std::string changed, std::string printedLine = {}, std::string writtenLine = {})
        : line(std::move(changed)),
          printed(std::move(printedLine)),
          written(std::move(writtenLine)) {}

    std::string line;
    std::string printed;  // empty: the line itself; "-": not printed (the file keeps it alone)
    std::string written;  // empty: the line itself
};

TEST(SettingsTable, EveryKeyRoundTripsThroughTheDocument) {
    const RoundTripCase cases[] = {
        {"ポート番号:4"},
        {"ボーレート:115200"},
        {"パリティ:2"},
        {"ストップビット:2"},
        {"データビット:7"},
        {"フロー制御:1", "-"},
        {"被験者数:2", "-"},
        {"被験者番号:4294967295", "被験者番号:-1"},
        {"被験者名:山田:太郎"},
        {"被験者体重(kg):62.5"},
        {"被験者試技番号:7"},
        {"被験者２番号:5", "-"},
        {"被験者２名:鈴木", "-"},
        {"被験者２体重(kg):48.25", "-"},
        {"被験者２試技番号:9", "-"},
        {"計測回数:2"},
        {"計測パルスのエッジモード2:3"},
        {"測定タイプ:2"},
        {"測定回数:35"},
        {"測定時間(sec):45"},
        {"スタートブザーフラグ:true", "スタートブザーフラグ:false", "スタートブザーフラグ:false"},
        {"メトロノームフラグ:true", "メトロノームフラグ:false", "メトロノームフラグ:false"},
        {"メトロノームリズムタイプ:1"},
        {"メトロノームリズム値:120"},
        {"メトロノーム音階数:2"},
        {"メトロノーム音階(Hz)3:1000"},
        {"メトロノーム音階タイプ:3"},
        {"メトロノーム継続時間数:1"},
        {"メトロノーム継続時間(ms)1:100"},
        {"メトロノーム継続時間タイプ:1"},
        {"グラフ数:4"},
        {"グラフフラグ5:false"},
        {"グラフレンジタイプ6:3"},
        {"グラフレンジ上2:62.5"},
        {"グラフレンジ下3:-0.25"},
        {"現在値表示フラグ:false"},
        {"現在値表示フォントポイント:40"},
        {"統計情報表示フラグ:false"},
        {"統計情報タイプ:2"},
        {"計測値情報時の一覧表示数:12"},
        {"計測値情報時の順番タイプ:2"},
        {"計測値情報時のソートフラグ:true"},
        {"計測値情報時のソート項目:3"},
        {"統計情報表示フォントポイント:14"},
        {"フォント名称:ＭＳ ゴシック"},
    };
    // Every row of the table is changed by one case.
    for (const SettingsTable::Row& row : SettingsTable::Rows()) {
        // A case covers a row when the base of its key, the text before the first colon, equals
        // the row key. A new row without a case fails here.
        const bool covered = std::any_of(std::begin(cases), std::end(cases), [&row](const auto& c) {
            return BaseKey(c.line.substr(0, c.line.find(':'))) == row.key;
        });
        EXPECT_TRUE(covered) << "no round-trip case for " << row.key;
    }

    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.line);
        TemporaryHome home;
        RecordingDocumentShell shell;
        CSaltaroQmDoc document(shell);
        // Only the first colon separates key from value, so a value may itself contain colons.
        const std::string key = c.line.substr(0, c.line.find(':'));
        const std::vector<std::string> lines = FirstSettingsFile::With(key, c.line);
        // Rejects a case that repeats the first file's own line and so would prove nothing.
        ASSERT_NE(lines, FirstSettingsFile::Lines()) << "the case changes a line";
        WriteFileBytes(home.SettingsPath(), FileBytes(lines));
        ASSERT_TRUE(document.OnNewDocument());

        const std::vector<std::string> printed = PrintedLines(document.settings);
        const bool held = std::any_of(printed.begin(), printed.end(), [&key](const auto& line) {
            return line.rfind(key + ":", 0) == 0;
        });
        // Printed and written can differ. 被験者番号:4294967295 is printed as -1 but written back as
        // read, while the two flag cases are printed and written as false.
        if (c.printed == "-") {
            EXPECT_FALSE(held);
        } else {
            const std::string expected = c.printed.empty() ? c.line : c.printed;
            EXPECT_NE(std::find(printed.begin(), printed.end(), expected), printed.end())
                << "printed: " << expected;
        }

        ASSERT_TRUE(document.SaveModified());
        // The streamed text is evaluated only when the expectation fails, so messages[0] is read
        // only when a message exists.
        EXPECT_TRUE(shell.messages.empty()) << shell.messages[0];
        EXPECT_EQ(ReadFileBytes(home.SettingsPath()),
                  FileBytes(FirstSettingsFile::With(key, c.written.empty() ? c.line : c.written)));
    }
}

// Every settings file so far holds the graph count of the program that wrote it, six at first;
// a lower count is the user's own. A catalogue grown since raises the first kind only.
TEST(SettingsTable, AGraphCountOfAnEarlierCatalogueIsRaisedToTheCatalogues) {
    const SettingsTable::Row* graphs = SettingsTable::Find("グラフ数");
    ASSERT_NE(graphs, nullptr);
    SettingsTable::Row grown = *graphs;  // the row once the catalogue holds two metrics more
    grown.heldAtMost = SaltaroSettings::kMaxGraphs + 2;
    for (const SettingsTable::Row* row : {graphs, static_cast<const SettingsTable::Row*>(&grown)}) {
        // Each check runs on the table's row and on a copy whose heldAtMost is kMaxGraphs + 2.
        const auto most = static_cast<uint32_t>(row->heldAtMost);
        SCOPED_TRACE(most);
        struct Case {
            uint32_t read;
            uint32_t held;
        };
        // Counts below six are kept, six is raised to the row's maximum, and larger counts are
        // clamped to it. For the grown row, reads of 6, most + 1 and 255 all hold kMaxGraphs + 2.
        const Case cases[] = {{0, 0},       {1, 1},           {5, 5},     {6, most},
                              {most, most}, {most + 1, most}, {255, most}};
        for (const Case& c : cases) {
            EXPECT_EQ(row->HeldCountOf(c.read), c.held) << "read " << c.read;
        }
    }
}

// A file written when the catalogue had six metrics: every metric's graph is laid out, a graph
// it did not know is shown as a new file shows it, and the close keeps it.
TEST(SettingsTable, AFileOfSixGraphsGetsAGraphForEveryMetric) {
    std::vector<std::string> sixGraphs;
    for (const std::string& line : FirstSettingsFile::Lines()) {
        // The first ASCII digit starts a graph line's index: グラフレンジ上2:62.5 gives stoi("2:62.5") =
        // 2. Lines with an index above 6 are dropped.
        const std::size_t digit = line.find_first_of("0123456789");
        const bool graphEntry = line.rfind("グラフ", 0) == 0 && line.rfind("グラフ数", 0) != 0;
        if (graphEntry && std::stoi(line.substr(digit)) > 6) {
            continue;
        }
        // The count line is rewritten to six, so the file holds graphs 1 to 6 and a count that
        // matches them.
        sixGraphs.push_back(line.rfind("グラフ数:", 0) == 0 ? "グラフ数:6" : line);
    }
    TemporaryHome home;
    WriteFileBytes(home.SettingsPath(), FileBytes(sixGraphs));
    const SaltaroSettings start;
    // The second pass reads the file that the first pass's SaveModified wrote, so the raised count
    // and the added graphs must survive a close.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "the old file" : "the file the close wrote");
        RecordingDocumentShell shell;
        CSaltaroQmDoc document(shell);
        ASSERT_TRUE(document.OnNewDocument());
        const SaltaroSettings& s = document.settings;
        EXPECT_EQ(s.graphCount, SaltaroSettings::kMaxGraphs);
        // Graphs the file never held, from kFirstGraphCount up, must carry the values of a
        // default-constructed SaltaroSettings.
        for (std::size_t k = SaltaroSettings::kFirstGraphCount; k < SaltaroSettings::kMaxGraphs;
             ++k) {
            EXPECT_EQ(s.graphFlags[k], start.graphFlags[k]) << k;
            EXPECT_EQ(s.graphRangeTypes[k], start.graphRangeTypes[k]) << k;
            EXPECT_EQ(s.graphRangeUppers[k], start.graphRangeUppers[k]) << k;
            EXPECT_EQ(s.graphRangeLowers[k], start.graphRangeLowers[k]) << k;
        }
        ASSERT_TRUE(document.SaveModified());
        EXPECT_TRUE(shell.messages.empty()) << shell.messages[0];
    }
}

}  // namespace

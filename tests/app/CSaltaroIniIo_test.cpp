/*
 * Tests the settings store. A fixture writes CR LF files under a temporary home and either reads
 * them into the store or writes the store out and compares the bytes. Plain tests cover the
 * defaults, the setters, indexed setters checked against stored counts, the getters, float
 * formatting and error texts. Cases use a fresh store wherever state would carry over. The setter
 * cases check that a refusal leaves both the entry's old text and the entry count unchanged.
 */
#include "app/model/CSaltaroIniIo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/model/SettingsKeys.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TemporaryHome.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Flattens entries into key/value pairs in stored order, so comparisons cover order and
// duplicates, not only contents.
Entries EntriesOf(const CSaltaroIniIo& store) {
    Entries entries;
    for (const CSaltaroIniIo::Entry& entry : store.GetEntries()) {
        entries.emplace_back(entry.key, entry.value);
    }
    return entries;
}

class CSaltaroIniIoFile : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return home.Root() + "/" + name; }

    // Reads a file made of the given lines (UTF-8, CR LF) into the store.
    bool ReadLines(const std::vector<std::string>& lines, int32_t& error) {
        // Open, Read and Close run as one sequence, and Read reports its error through the same
        // out parameter Open used.
        const std::string path = PathOf("in.ini");
        WriteFileBytes(path, FileBytes(lines));
        EXPECT_TRUE(store.Open(path, CTextFileQm::kOpenRead, error));
        const bool read = store.Read(error);
        store.Close();
        return read;
    }

    // Writes through the store's own file calls and returns the raw bytes, so tests compare exact
    // line endings and encoding.
    std::string WriteToBytes() {
        const std::string path = PathOf("out.ini");
        int32_t error = 0;
        EXPECT_TRUE(store.Open(path, CTextFileQm::kOpenWrite, error));
        EXPECT_TRUE(store.Write(error)) << error;
        store.Close();
        return ReadFileBytes(path);
    }

    TemporaryHome home;
    CSaltaroIniIo store;
};

TEST_F(CSaltaroIniIoFile, ReadSkipsCommentsEmptyLinesAndLinesWithoutSeparator) {
    int32_t error = 0;
    // The first line is the version header and yields no entry; comment, empty and colon-less
    // lines are dropped.
    ASSERT_TRUE(
        ReadLines({"#V1.00.01", "!comment", "", "ポート番号:3", "no separator here"}, error));
    EXPECT_EQ(EntriesOf(store), (Entries{{"ポート番号", "3"}}));
}

TEST_F(CSaltaroIniIoFile, ReadKeepsKeysAndValuesUntrimmed) {
    int32_t error = 0;
    ASSERT_TRUE(ReadLines(
        {"#V1.00.01", "被験者名:山田:太郎", " ポート番号:4", "測定回数: 9 ", ":x"}, error));
    // The split happens at the first colon only, so the value keeps later colons. Spaces around a
    // key or value survive, which is why Find for the port key misses the entry with a leading
    // space.
    EXPECT_EQ(
        EntriesOf(store),
        (Entries{{"被験者名", "山田:太郎"}, {" ポート番号", "4"}, {"測定回数", " 9 "}, {"", "x"}}));
    EXPECT_EQ(store.Find(SettingsKeys::kPortNumber), nullptr);
}

TEST_F(CSaltaroIniIoFile, DuplicatesAreKeptFoundFirstAndWrittenBoth) {
    int32_t error = 0;
    // Both port lines are kept and Find returns the first. SetPortNumber rewrites only that one
    // and leaves the unknown key, the second duplicate and the version line as they were read.
    ASSERT_TRUE(ReadLines({"#V2.01.03", "ポート番号:3", "未知のキー:abc", "ポート番号:7"}, error));
    ASSERT_NE(store.Find(SettingsKeys::kPortNumber), nullptr);
    EXPECT_EQ(store.Find(SettingsKeys::kPortNumber)->value, "3");
    ASSERT_TRUE(store.SetPortNumber(5, error));
    EXPECT_EQ(WriteToBytes(),
              FileBytes({"#V2.01.03", "ポート番号:5", "未知のキー:abc", "ポート番号:7"}));
}

TEST_F(CSaltaroIniIoFile, ReadAppendsToWhatTheStoreHolds) {
    int32_t error = 0;
    // Read does not clear the store, so a value set before reading stays in front of the one read.
    ASSERT_TRUE(store.SetPortNumber(9, error));
    ASSERT_TRUE(ReadLines({"#V1.00.01", "ポート番号:3"}, error));
    EXPECT_EQ(EntriesOf(store), (Entries{{"ポート番号", "9"}, {"ポート番号", "3"}}));
}

TEST_F(CSaltaroIniIoFile, BadVersionLineFailsAndAddsNothing) {
    const struct {
        const char* firstLine;
        int32_t code;
    } cases[] = {{"ポート番号:3", -1010}, {"#V1.0.1", -1010}, {"#V0.00.01", -1001}};
    for (const auto& c : cases) {
        CSaltaroIniIo fresh;
        const std::string path = PathOf("bad.ini");
        WriteFileBytes(path, FileBytes({c.firstLine, "ポート番号:3"}));
        int32_t error = 0;
        ASSERT_TRUE(fresh.Open(path, CTextFileQm::kOpenRead, error));
        EXPECT_FALSE(fresh.Read(error)) << c.firstLine;
        EXPECT_EQ(error, c.code) << c.firstLine;
        // A failed read leaves the fresh store empty, so the setting after the bad header is not
        // added.
        EXPECT_TRUE(fresh.GetEntries().empty());
    }
}

TEST_F(CSaltaroIniIoFile, LinesAfterMoreThanFiftyCommentsAreIgnored) {
    std::vector<std::string> lines = {"#V1.00.01", "ポート番号:3"};
    // 51 consecutive comment lines exceed the limit; the read still succeeds, but the setting
    // after them is dropped.
    lines.insert(lines.end(), 51, "!c");
    lines.push_back("パリティ:1");
    int32_t error = 0;
    ASSERT_TRUE(ReadLines(lines, error));
    EXPECT_EQ(EntriesOf(store), (Entries{{"ポート番号", "3"}}));
}

// An over-long line does not end the file quietly: the settings after it would be lost when the
// store is written back.
TEST_F(CSaltaroIniIoFile, AnOverLongLineFailsTheRead) {
    // The value alone is kMaxLineBytes characters, so with the key and colon the line is over the
    // limit.
    const std::vector<std::string> lines = {
        "#V1.00.01", "ポート番号:3", "被験者名:" + std::string(CTextFileQm::kMaxLineBytes, 'x'),
        "パリティ:1"};
    int32_t error = 0;
    EXPECT_FALSE(ReadLines(lines, error));
    EXPECT_EQ(error, CTextFileQm::kErrorLineTooLong);
}

TEST_F(CSaltaroIniIoFile, WritingOnAClosedStoreFails) {
    int32_t error = 0;
    // Write before any Open fails with kErrorNotOpen.
    EXPECT_FALSE(store.Write(error));
    EXPECT_EQ(error, CTextFileQm::kErrorNotOpen);
}

TEST(CSaltaroIniIo, SetDefaultsFillsTheSeventyOneEntriesInOrder) {
    CSaltaroIniIo store;
    int32_t error = 0;
    ASSERT_TRUE(store.SetDefaults(error));
    Entries expected = {{"ポート番号", "1"},
                        {"ボーレート", "9600"},
                        {"パリティ", "0"},
                        {"ストップビット", "0"},
                        {"データビット", "8"},
                        {"フロー制御", "0"},
                        {"被験者数", "1"},
                        {"被験者番号", "1"},
                        {"被験者名", ""},
                        {"被験者体重(kg)", "50"},
                        {"被験者試技番号", "1"},
                        {"被験者２番号", "2"},
                        {"被験者２名", ""},
                        {"被験者２体重(kg)", "51"},
                        {"被験者２試技番号", "2"},
                        {"計測回数", "3"},
                        {"計測パルスのエッジモード1", "1"},
                        {"計測パルスのエッジモード2", "1"},
                        {"計測パルスのエッジモード3", "1"},
                        {"測定タイプ", "1"},
                        {"測定回数", "20"},
                        {"測定時間(sec)", "10"},
                        {"スタートブザーフラグ", "true"},
                        {"メトロノームフラグ", "true"},
                        {"メトロノームリズムタイプ", "2"},
                        {"メトロノームリズム値", "1"},
                        {"メトロノーム音階数", "3"},
                        {"メトロノーム音階(Hz)1", "440"},
                        {"メトロノーム音階(Hz)2", "587"},
                        {"メトロノーム音階(Hz)3", "880"},
                        {"メトロノーム音階タイプ", "2"},
                        {"メトロノーム継続時間数", "3"},
                        {"メトロノーム継続時間(ms)1", "250"},
                        {"メトロノーム継続時間(ms)2", "500"},
                        {"メトロノーム継続時間(ms)3", "750"},
                        {"メトロノーム継続時間タイプ", "2"},
                        {"グラフ数", "6"}};
    // Each of the six graphs adds four entries in the order flag, range type, upper, lower, so 37
    // fixed entries + 24 + 10 trailing ones make 71.
    for (int k = 1; k <= 6; ++k) {
        const std::string n = std::to_string(k);
        expected.insert(expected.end(), {{"グラフフラグ" + n, "true"},
                                         {"グラフレンジタイプ" + n, "1"},
                                         {"グラフレンジ上" + n, "10"},
                                         {"グラフレンジ下" + n, "-10"}});
    }
    expected.insert(expected.end(), {{"現在値表示フラグ", "true"},
                                     {"現在値表示フォントポイント", "25"},
                                     {"統計情報表示フラグ", "true"},
                                     {"統計情報タイプ", "1"},
                                     {"計測値情報時の一覧表示数", "8"},
                                     {"計測値情報時の順番タイプ", "1"},
                                     {"計測値情報時のソートフラグ", "false"},
                                     {"計測値情報時のソート項目", "5"},
                                     {"統計情報表示フォントポイント", "10"},
                                     {"フォント名称", "ＭＳ Ｐゴシック"}});
    // Checks the expected table itself, so a miscounted list fails here before the comparison.
    EXPECT_EQ(expected.size(), 71u);
    EXPECT_EQ(EntriesOf(store), expected);
}

// One setter call with the value text it stores, or the code it refuses with.
struct SetterCase {
    const char* name;
    // Runs one setter on the store and returns its result, writing any refusal code into the
    // int32_t.
    std::function<bool(CSaltaroIniIo&, int32_t&)> call;
    std::string key;
    const char* storedText;  // nullptr: refused
    int32_t code;
};

TEST(CSaltaroIniIo, SettersStoreTheirTextOrRefuseWithTheirCode) {
    using S = CSaltaroIniIo;
    // Accepted and refused values at the ranges: port 255 and baud 110 or 256000 are stored, while
    // port 0 and baud 56000 are refused. A negative subject number is stored as its unsigned
    // 32-bit text, so -1 gives 4294967295. Float weights are written in general form, so 62.5 is
    // stored as "62.5".
    const SetterCase cases[] = {
        {"port 0", [](S& s, int32_t& e) { return s.SetPortNumber(0, e); }, "ポート番号", nullptr,
         -2011},
        {"port 255", [](S& s, int32_t& e) { return s.SetPortNumber(255, e); }, "ポート番号", "255",
         0},
        {"baud 56000", [](S& s, int32_t& e) { return s.SetBaudRate(56000, e); }, "ボーレート",
         nullptr, -2012},
        {"baud 256000", [](S& s, int32_t& e) { return s.SetBaudRate(256000, e); }, "ボーレート",
         "256000", 0},
        {"baud 110", [](S& s, int32_t& e) { return s.SetBaudRate(110, e); }, "ボーレート", "110",
         0},
        {"parity 5", [](S& s, int32_t& e) { return s.SetParity(5, e); }, "パリティ", nullptr,
         -2013},
        {"parity 4", [](S& s, int32_t& e) { return s.SetParity(4, e); }, "パリティ", "4", 0},
        {"stop 3", [](S& s, int32_t& e) { return s.SetStopBits(3, e); }, "ストップビット", nullptr,
         -2014},
        {"data 9", [](S& s, int32_t& e) { return s.SetDataBits(9, e); }, "データビット", nullptr,
         -2015},
        {"data 4", [](S& s, int32_t& e) { return s.SetDataBits(4, e); }, "データビット", "4", 0},
        {"flow 2", [](S& s, int32_t& e) { return s.SetFlowControl(2, e); }, "フロー制御", nullptr,
         -2016},
        {"flow 1", [](S& s, int32_t& e) { return s.SetFlowControl(1, e); }, "フロー制御", "0", 0},
        {"subjects 3", [](S& s, int32_t& e) { return s.SetSubjectCount(3, e); }, "被験者数",
         nullptr, -2051},
        {"subject -1", [](S& s, int32_t& e) { return s.SetSubjectNumber(-1, e); }, "被験者番号",
         "4294967295", 0},
        {"name", [](S& s, int32_t& e) { return s.SetSubjectName("山田 太郎", e); }, "被験者名",
         "山田 太郎", 0},
        {"weight 62.5", [](S& s, int32_t& e) { return s.SetSubjectWeight(62.5f, e); },
         "被験者体重(kg)", "62.5", 0},
        {"weight 0", [](S& s, int32_t& e) { return s.SetSubjectWeight(0.0f, e); }, "被験者体重(kg)",
         "0", 0},
        {"trial 0", [](S& s, int32_t& e) { return s.SetTrialNumber(0, e); }, "被験者試技番号", "0",
         0},
        {"weight2 0", [](S& s, int32_t& e) { return s.SetSubject2Weight(0.0f, e); },
         "被験者２体重(kg)", nullptr, -2054},
        {"pulses 13", [](S& s, int32_t& e) { return s.SetPulseCount(13, e); }, "計測回数", nullptr,
         -2056},
        {"pulses 12", [](S& s, int32_t& e) { return s.SetPulseCount(12, e); }, "計測回数", "12", 0},
        {"type 3", [](S& s, int32_t& e) { return s.SetMeasureType(3, e); }, "測定タイプ", nullptr,
         -2021},
        {"count", [](S& s, int32_t& e) { return s.SetMeasureCount(4294967295u, e); }, "測定回数",
         "4294967295", 0},
        {"buzzer", [](S& s, int32_t& e) { return s.SetStartBuzzerFlag(false, e); },
         "スタートブザーフラグ", "false", 0},
        {"rhythm type 3", [](S& s, int32_t& e) { return s.SetRhythmType(3, e); },
         "メトロノームリズムタイプ", nullptr, -2026},
        {"tone type 4", [](S& s, int32_t& e) { return s.SetToneType(4, e); },
         "メトロノーム音階タイプ", nullptr, -2030},
        {"duration type 4", [](S& s, int32_t& e) { return s.SetDurationType(4, e); },
         "メトロノーム継続時間タイプ", nullptr, -2033},
        {"font point -3", [](S& s, int32_t& e) { return s.SetCurrentValueFontPoint(-3, e); },
         "現在値表示フォントポイント", "-3", 0},
        {"statistics type 3", [](S& s, int32_t& e) { return s.SetStatisticsType(3, e); },
         "統計情報タイプ", nullptr, -2045},
        {"order 3", [](S& s, int32_t& e) { return s.SetListOrderType(3, e); },
         "計測値情報時の順番タイプ", nullptr, -2047},
        {"sort item 7", [](S& s, int32_t& e) { return s.SetListSortItem(7, e); },
         "計測値情報時のソート項目", nullptr, -2049},
        {"sort item 6", [](S& s, int32_t& e) { return s.SetListSortItem(6, e); },
         "計測値情報時のソート項目", "6", 0},
        {"font empty", [](S& s, int32_t& e) { return s.SetFontName("", e); }, "フォント名称",
         nullptr, -2039},
    };
    for (const SetterCase& c : cases) {
        CSaltaroIniIo store;
        int32_t error = 0;
        // Each case starts from the 71 defaults, so the key exists and its old text can be
        // compared after a refusal.
        ASSERT_TRUE(store.SetDefaults(error));
        // "<absent>" only marks a key missing from the defaults, which the next assertion then
        // reports.
        const std::string before = store.Find(c.key) ? store.Find(c.key)->value : "<absent>";
        const bool stored = c.call(store, error);
        // The key must still exist after either outcome, so a refused call never removes the
        // entry.
        ASSERT_NE(store.Find(c.key), nullptr) << c.name;
        if (c.storedText != nullptr) {
            EXPECT_TRUE(stored) << c.name;
            EXPECT_EQ(store.Find(c.key)->value, c.storedText) << c.name;
        } else {
            EXPECT_FALSE(stored) << c.name;
            EXPECT_EQ(error, c.code) << c.name;
            EXPECT_EQ(store.Find(c.key)->value, before) << c.name;
        }
        // A setter replaces a value in place; neither storing nor refusing adds or removes an
        // entry.
        EXPECT_EQ(store.GetEntries().size(), 71u) << c.name;
    }
}

TEST(CSaltaroIniIo, IndexedSettersCheckTheStoredCount) {
    CSaltaroIniIo store;
    int32_t error = 0;
    // No count stored yet: the count getter says 255, so every index up to 255 passes.
    EXPECT_TRUE(store.SetGraphFlag(6, true, error));
    // From here the graph setters accept only indices 1 and 2.
    ASSERT_TRUE(store.SetGraphCount(2, error));
    // Range type is accepted from 1 to 3, and the index is checked as well: type 0, type 4 and
    // index 3 all fail with the range-type code, while upper, lower and flag each report their own
    // code.
    const struct {
        const char* name;
        bool stored;
        int32_t code;
        std::function<bool(int32_t&)> call;
    } cases[] = {
        {"flag 2", true, 0, [&](int32_t& e) { return store.SetGraphFlag(2, false, e); }},
        {"flag 3", false, -2040, [&](int32_t& e) { return store.SetGraphFlag(3, true, e); }},
        {"range 2 type 3", true, 0, [&](int32_t& e) { return store.SetGraphRangeType(2, 3, e); }},
        {"range 1 type 0", false, -2035,
         [&](int32_t& e) { return store.SetGraphRangeType(1, 0, e); }},
        {"range 1 type 4", false, -2035,
         [&](int32_t& e) { return store.SetGraphRangeType(1, 4, e); }},
        {"range 3 type 1", false, -2035,
         [&](int32_t& e) { return store.SetGraphRangeType(3, 1, e); }},
        {"upper 3", false, -2036, [&](int32_t& e) { return store.SetGraphRangeUpper(3, 1.0f, e); }},
        {"lower 3", false, -2037, [&](int32_t& e) { return store.SetGraphRangeLower(3, 1.0f, e); }},
        {"index 0", false, -2040, [&](int32_t& e) { return store.SetGraphFlag(0, true, e); }},
    };
    for (const auto& c : cases) {
        // error is reset for each case, so a stored case is seen to leave it at 0.
        error = 0;
        EXPECT_EQ(c.call(error), c.stored) << c.name;
        EXPECT_EQ(error, c.code) << c.name;
    }
    // The pulse, tone and duration counts gate their indexed setters in the same way. The value
    // checks reject edge mode 0 or 4 and tone 0, and a duration count of 0 refuses every index.
    ASSERT_TRUE(store.SetPulseCount(2, error));
    EXPECT_FALSE(store.SetEdgeMode(3, 1, error));
    EXPECT_EQ(error, -2057);
    EXPECT_FALSE(store.SetEdgeMode(1, 4, error));
    EXPECT_FALSE(store.SetEdgeMode(1, 0, error));
    EXPECT_TRUE(store.SetEdgeMode(2, 3, error));
    ASSERT_TRUE(store.SetToneCount(1, error));
    EXPECT_FALSE(store.SetTone(1, 0, error));
    EXPECT_EQ(error, -2029);
    EXPECT_FALSE(store.SetTone(2, 440, error));
    ASSERT_TRUE(store.SetDurationCount(0, error));
    EXPECT_FALSE(store.SetDuration(1, 250, error));
    EXPECT_EQ(error, -2032);
}

TEST(CSaltaroIniIo, FloatSettersWriteTheGeneralForm) {
    CSaltaroIniIo store;
    int32_t error = 0;
    // Values are written in the general form with six significant digits, as %g would write them:
    // 1000000 becomes 1e+06 and 1234567 becomes 1.23457e+06.
    ASSERT_TRUE(store.SetGraphRangeUpper(1, 62.5f, error));
    EXPECT_EQ(store.Find("グラフレンジ上1")->value, "62.5");
    ASSERT_TRUE(store.SetGraphRangeUpper(1, 1000000.0f, error));
    EXPECT_EQ(store.Find("グラフレンジ上1")->value, "1e+06");
    ASSERT_TRUE(store.SetGraphRangeLower(1, 1234567.0f, error));
    EXPECT_EQ(store.Find("グラフレンジ下1")->value, "1.23457e+06");
}

TEST(CSaltaroIniIo, CountAndIndexGetters) {
    CSaltaroIniIo store;
    int32_t error = 0;
    // Without a stored count the count getters report 255, the same value the indexed setters fall
    // back on.
    EXPECT_EQ(store.GetGraphCount(), 255);
    EXPECT_EQ(store.GetPulseCount(), 255);
    ASSERT_TRUE(store.SetDefaults(error));
    EXPECT_EQ(store.GetPulseCount(), 3);
    EXPECT_EQ(store.GetToneCount(), 3);
    EXPECT_EQ(store.GetDurationCount(), 3);
    EXPECT_EQ(store.GetGraphCount(), 6);

    uint32_t tone = 7;
    EXPECT_TRUE(store.GetTone(2, tone));
    EXPECT_EQ(tone, 587u);
    tone = 7;
    // Index 0 and an index above the count both fail and leave the output untouched.
    EXPECT_FALSE(store.GetTone(0, tone));
    EXPECT_FALSE(store.GetTone(4, tone));
    EXPECT_EQ(tone, 7u);
    float lower = 0.0f;
    EXPECT_TRUE(store.GetGraphRangeLower(6, lower));
    EXPECT_EQ(lower, -10.0f);
    bool flag = false;
    EXPECT_TRUE(store.GetGraphFlag(1, flag));
    EXPECT_TRUE(flag);
    uint8_t mode = 0;
    EXPECT_FALSE(store.GetEdgeMode(4, mode));  // above the count of 3
    EXPECT_EQ(mode, 0);

    ASSERT_TRUE(store.SetPulseCount(5, error));
    EXPECT_FALSE(store.GetEdgeMode(4, mode));  // within the count, but absent
    EXPECT_EQ(mode, 0);
}

TEST(CSaltaroIniIo, ErrorTexts) {
    // A known code gives "Error No. [code] : " followed by its text. In this table the setter
    // codes run from -2011 to -2060, -1013 is the last file code, and 5 gets the text
    // GetLastError. 0, codes outside those ranges and INT32_MIN return false.
    const struct {
        int32_t code;
        const char* text;  // nullptr: no text
    } cases[] = {
        {-2011, "Error No. [-2011] : ポート番号の書式が不正です。"},
        {-2040, "Error No. [-2040] : グラフフラグの書式が不正です。"},
        {-2057, "Error No. [-2057] : 計測パルスのエッジモードの書式が不正です。"},
        {-2018, "Error No. [-2018] : 被験者名の書式が不正です。"},
        {-2053, "Error No. [-2053] : 被験者２名の書式が不正です。"},
        {-2039, "Error No. [-2039] : フォント名称の書式が不正です。"},
        {-2044, "Error No. [-2044] : 統計情報表示フォントポイントの書式が不正です。"},
        {-2038, "Error No. [-2038] : dummy"},
        {-2050, "Error No. [-2050] : dummy"},
        {-2060, "Error No. [-2060] : dummy"},
        {-1005, "Error No. [-1005] : 読み込みファイルのオープンに失敗しました。"},
        {-1012, "Error No. [-1012] : 連続コメント行の上限値を超えました。"},
        {5, "Error No. [5] : GetLastError"},
        {0, nullptr},
        {-2010, nullptr},
        {-2061, nullptr},
        {-1013, "Error No. [-1013] : 行の長さが上限を超えました。"},
        {-1014, nullptr},
        {-2101, nullptr},
        {INT32_MIN, nullptr},
    };
    for (const auto& c : cases) {
        std::string text = "unchanged";
        EXPECT_EQ(CSaltaroIniIo::GetErrorText(c.code, text), c.text != nullptr) << c.code;
        // On false the text keeps its prior value, which presetting it to "unchanged" makes
        // visible.
        EXPECT_EQ(text, c.text != nullptr ? c.text : "unchanged") << c.code;
    }
}

}  // namespace

namespace {

// The one setter refuses what no row stands for: a value of another type than the key's kind,
// an index on a key that has none, a key the table does not know.
TEST(CSaltaroIniIo, TheSetterRefusesWhatTheRowDoesNotHold) {
    using Value = SettingsTable::Value;
    // An unknown key returns false without setting a code. A known key given the wrong value type,
    // or an index it does not take, reports that key's own code.
    const struct {
        const char* name;
        std::string key;
        uint32_t index;
        Value value;
        bool stored;
        int32_t code;
    } cases[] = {
        {"port as a flag", "ポート番号", 0, Value(true), false, -2011},
        {"weight as a number", "被験者体重(kg)", 0, Value(uint32_t{62}), false, -2019},
        {"port with an index", "ポート番号", 1, Value(uint32_t{3}), false, -2011},
        {"graph flag without an index", "グラフフラグ", 0, Value(true), false, -2040},
        {"unknown key", "ポート", 0, Value(uint32_t{3}), false, 0},
        {"port", "ポート番号", 0, Value(uint32_t{3}), true, 0},
    };
    // Each case uses a fresh store with defaults, so one case's change or refusal cannot affect
    // the next.
    for (const auto& c : cases) {
        CSaltaroIniIo store;
        int32_t error = 0;
        ASSERT_TRUE(store.SetDefaults(error));
        // A copy of the defaults, compared key and value after a refusal to show that nothing
        // changed.
        const std::vector<CSaltaroIniIo::Entry> before = store.GetEntries();
        EXPECT_EQ(store.Set(c.key, c.index, c.value, error), c.stored) << c.name;
        EXPECT_EQ(error, c.code) << c.name;
        // The entry count holds even for the stored case, because Set replaces the port value
        // rather than appending one.
        EXPECT_EQ(store.GetEntries().size(), before.size()) << c.name;
        if (!c.stored) {
            EXPECT_TRUE(std::equal(
                before.begin(), before.end(), store.GetEntries().begin(),
                [](const auto& a, const auto& b) { return a.key == b.key && a.value == b.value; }))
                << c.name;
        }
    }
}

}  // namespace

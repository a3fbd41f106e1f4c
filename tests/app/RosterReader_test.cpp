/*
 * Tests RosterReader, which turns roster CSV text from a file or a string into a Roster, and tests
 * Roster's group filter and number lookup. Each parametrized case is written to a fresh temporary
 * folder three times, as plain UTF-8, UTF-8 with BOM and CP932, and read back each time. Good
 * cases compare every athlete field. Bad cases compare the whole error message and check that the
 * roster's earlier contents survive. The RosterFile fixture creates the folder in SetUp and
 * deletes it in TearDown, so Write only works after SetUp has run.
 */
#include "app/model/RosterReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "measurement/Cp932Text.h"

namespace fs = std::filesystem;

namespace {

enum class Encoding { kUtf8, kUtf8Bom, kCp932 };

// Produces the file bytes for one encoding. If CP932 conversion fails, EXPECT_TRUE records a
// nonfatal failure naming the text, and the test goes on with whatever string comes back.
std::string Encoded(const std::string& utf8, Encoding encoding) {
    switch (encoding) {
        case Encoding::kUtf8:
            return utf8;
        case Encoding::kUtf8Bom:
            return "\xEF\xBB\xBF" + utf8;
        case Encoding::kCp932: {
            std::string cp932;
            EXPECT_TRUE(Cp932Text::FromUtf8(utf8, cp932)) << utf8;
            return cp932;
        }
    }
    // Reached only if encoding holds a value outside the three enumerators; it also keeps the
    // function from ending without a return.
    return utf8;
}

class RosterFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX of the buffer in place, so afterwards pattern holds
        // the path of the folder it created.
        std::string pattern = (fs::temp_directory_path() / "saltaro-roster-XXXXXX").string();
        // A failed ASSERT here ends the test before m_folder is set, and TearDown then removes an
        // empty path.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string Write(const std::string& bytes) {
        // Every call uses the same file name, so each encoding pass in the loops below overwrites
        // the previous pass's file.
        const std::string path = (m_folder / "名簿.csv").string();
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before ReadFile opens it. Binary mode keeps the CRLF and LF bytes exactly as
        // given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path m_folder;
};

struct GoodCase {
    const char* name;
    std::string text;  // UTF-8; written in each encoding
    std::vector<Roster::Athlete> expected;
};

class GoodRoster : public RosterFile, public ::testing::WithParamInterface<GoodCase> {};

TEST_P(GoodRoster, ReadsEveryAthleteInEveryEncoding) {
    for (const Encoding encoding : {Encoding::kUtf8, Encoding::kUtf8Bom, Encoding::kCp932}) {
        Roster roster;
        std::string message;
        ASSERT_TRUE(
            RosterReader::ReadFile(Write(Encoded(GetParam().text, encoding)), roster, message))
            << static_cast<int>(encoding) << ": " << message;
        // A successful read must leave message empty, not just return true.
        EXPECT_EQ(message, "");
        const std::vector<Roster::Athlete>& got = roster.Athletes();
        ASSERT_EQ(got.size(), GetParam().expected.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            const Roster::Athlete& want = GetParam().expected[k];
            EXPECT_EQ(got[k].number, want.number) << k;
            EXPECT_EQ(got[k].name, want.name) << k;
            // EXPECT_FLOAT_EQ allows a few ULPs of difference, so values such as 70.25 or 65.5
            // parsed from text still compare equal.
            EXPECT_FLOAT_EQ(got[k].weight, want.weight) << k;
            EXPECT_EQ(got[k].group, want.group) << k;
        }
    }
}

// Together the cases show the reader's rules. Columns are matched by header name in any order. A
// doubled quote inside a quoted field becomes one quote. Spaces around " 60.0 " are trimmed. Blank
// lines and ",,," rows are skipped. A missing final line break is accepted, and a missing group
// column gives "".
INSTANTIATE_TEST_SUITE_P(
    Files, GoodRoster,
    ::testing::Values(
        GoodCase{"PlainCrLf",
                 "番号,氏名,体重(kg)\r\n1,山田 太郎,65.5\r\n2,佐藤 花子,52\r\n",
                 {{1, "山田 太郎", 65.5f, ""}, {2, "佐藤 花子", 52.0f, ""}}},
        GoodCase{"ColumnsInAnyOrderWithGroupAndLf",
                 "グループ,体重(kg),番号,氏名\nA,70.25,12,鈴木①\nB,48,3,髙橋\n",
                 {{12, "鈴木①", 70.25f, "A"}, {3, "髙橋", 48.0f, "B"}}},
        GoodCase{"QuotedFieldsAsASpreadsheetWritesThem",
                 "\"番号\",\"氏名\",\"体重(kg)\"\r\n\"7\",\"O\"\"Brien, Pat\",\" 60.0 \"\r\n",
                 {{7, "O\"Brien, Pat", 60.0f, ""}}},
        GoodCase{"BlankLinesAndEmptyRowsAndNoFinalLineBreak",
                 "番号,氏名,体重(kg),グループ\r\n\r\n5,田中,55.5,\r\n,,,\r\n6,中村,58",
                 {{5, "田中", 55.5f, ""}, {6, "中村", 58.0f, ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string text;
    std::string problems;  // what follows the file's opening lines
};

class BadRoster : public RosterFile, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadRoster, ListsEveryProblemAndTakesNothing) {
    for (const Encoding encoding : {Encoding::kUtf8, Encoding::kUtf8Bom, Encoding::kCp932}) {
        // The roster is seeded with one athlete so the checks at the end can show that a failed
        // read leaves it unchanged.
        Roster roster({{99, "前の名簿", 50.0f, ""}});
        std::string message;
        const std::string path = Write(Encoded(GetParam().text, encoding));
        EXPECT_FALSE(RosterReader::ReadFile(path, roster, message));
        EXPECT_EQ(message, "名簿ファイル\r\n(" + path +
                               ")\r\nを読み込めません。次の行を直してください。\r\n" +
                               GetParam().problems)
            << static_cast<int>(encoding);
        ASSERT_EQ(roster.Athletes().size(), 1u);
        EXPECT_EQ(roster.Athletes()[0].name, "前の名簿");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadRoster,
    ::testing::Values(
        BadCase{"MissingWeightColumn", "番号,氏名,体重\r\n1,山田,60\r\n",
                "1行目：「体重(kg)」の列がありません。"},
        BadCase{"MissingNumberAndNameColumns", "\r\nID,名前,体重(kg)\r\n1,山田,60\r\n",
                "2行目：「番号」の列がありません。\r\n2行目：「氏名」の列がありません。"},
        BadCase{"BadRowsWithTheirLineNumbers",
                "番号,氏名,体重(kg)\r\n"
                "1,山田,60\r\n"
                "1.5,佐藤,60\r\n"
                "0,鈴木,abc\r\n"
                "3,,-2\r\n"
                "1,田中,60\r\n"
                "\"4\",\"高\r\n橋\",61\r\n"
                "5,中村,1e3\r\n"
                "6,小林\r\n",
                "3行目：被験者番号が正しくありません。（番号「1.5」）\r\n"
                "4行目：被験者番号が正しくありません。（番号「0」）\r\n"
                "4行目：被験者体重(kg)が正しくありません。（体重(kg)「abc」）\r\n"
                "5行目：被験者名が正しくありません。\r\n"
                "5行目：被験者体重(kg)が正しくありません。（体重(kg)「-2」）\r\n"
                "6行目：番号 1 は 2行目と重なっています。\r\n"
                "7行目：被験者名に改行は使えません。\r\n"
                "9行目：被験者体重(kg)が正しくありません。（体重(kg)「1e3」）\r\n"
                "10行目：被験者体重(kg)が正しくありません。（体重(kg)「」）"},
        BadCase{"NumberBeyondTheSettingsRange", "番号,氏名,体重(kg)\r\n2147483648,山田,60\r\n",
                "2行目：被験者番号が正しくありません。（番号「2147483648」）"},
        BadCase{"QuoteLeftOpen", "番号,氏名,体重(kg)\r\n1,\"山田,60\r\n",
                "2行目：引用符（\"）が閉じられていません。"},
        BadCase{"HeaderOnly", "番号,氏名,体重(kg)\r\n", "名簿に選手がいません。"},
        BadCase{"Empty", "", "名簿に見出しの行がありません。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RosterFile, NameNotWritableInCp932IsRefusedWithTheCharacter) {
    // Only UTF-8 can carry such a name into the file.
    Roster roster;
    std::string message;
    const std::string path = Write("番号,氏名,体重(kg)\n1,Zoë 😀,60\n2,山田,60\n");
    EXPECT_FALSE(RosterReader::ReadFile(path, roster, message));
    EXPECT_EQ(message, "名簿ファイル\r\n(" + path +
                           ")\r\nを読み込めません。次の行を直してください。\r\n"
                           "2行目：被験者名に保存できない文字「ë」が含まれています。"
                           "別の文字に置き換えてください。");
    EXPECT_TRUE(roster.Empty());
}

TEST_F(RosterFile, ManyProblemsAreCountedBeyondTheListedOnes) {
    std::string text = "番号,氏名,体重(kg)\n";
    for (int k = 0; k < 25; ++k) {
        text += "x,山田,60\n";
    }
    Roster roster;
    std::string message;
    // Parse takes the text directly, so no file, path or opening lines are involved.
    EXPECT_FALSE(RosterReader::Parse(text, roster, message));
    // Everything after the last CRLF is the message's final line.
    EXPECT_EQ(message.substr(message.rfind("\r\n") + 2), "ほか 5 件");
    EXPECT_NE(message.find("21行目："), std::string::npos);
    EXPECT_EQ(message.find("22行目："), std::string::npos);
}

TEST_F(RosterFile, MissingOversizedAndOtherThanRegularFilesAreRefused) {
    Roster roster;
    std::string message;
    const std::string missing = (m_folder / "ない.csv").string();
    EXPECT_FALSE(RosterReader::ReadFile(missing, roster, message));
    EXPECT_EQ(message, "名簿ファイル\r\n(" + missing + ")\r\nがオープンできません。（" +
                           std::strerror(ENOENT) + "）");
    const std::string folder = m_folder.string();
    EXPECT_FALSE(RosterReader::ReadFile(folder, roster, message));
    EXPECT_EQ(message, "名簿ファイル\r\n(" + folder + ")\r\nはファイルではありません。");
    // Opening a FIFO for reading would block until a writer appears, so the reader must refuse it
    // rather than wait. Only the return value is checked here, not the message.
    const std::string fifo = (m_folder / "fifo.csv").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(RosterReader::ReadFile(fifo, roster, message)) << "returns instead of waiting";
    // kMaxFileBytes + 1 commas put the file one byte over the limit.
    const std::string big = Write(std::string(RosterReader::kMaxFileBytes + 1, ','));
    EXPECT_FALSE(RosterReader::ReadFile(big, roster, message));
    EXPECT_EQ(message, "名簿ファイル\r\n(" + big + ")\r\nは名簿として大きすぎます。");
}

// Groups lists distinct non-empty groups in order of first appearance. OfGroup("") returns the
// whole roster, and Find gives nullptr for an absent number.
TEST(RosterGroups, FilterKeepsRosterOrder) {
    const Roster roster(
        {{1, "a", 50, "A"}, {2, "b", 50, "B"}, {3, "c", 50, "A"}, {4, "d", 50, ""}});
    EXPECT_EQ(roster.Groups(), (std::vector<std::string>{"A", "B"}));
    const Roster groupA = roster.OfGroup("A");
    ASSERT_EQ(groupA.Athletes().size(), 2u);
    EXPECT_EQ(groupA.Athletes()[1].number, 3);
    EXPECT_EQ(roster.OfGroup("").Athletes().size(), 4u);
    EXPECT_EQ(roster.Find(2)->name, "b");
    EXPECT_EQ(roster.Find(5), nullptr);
}

}  // namespace

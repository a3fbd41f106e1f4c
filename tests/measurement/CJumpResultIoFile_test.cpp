/*
 * Checks CJumpResultIo against real files, each test in its own temporary directory that SetUp
 * creates and TearDown removes. Save and Load follow the document's order of calls: Open, then the
 * header, then the body, with Close always after. They return the first failing step's error code,
 * so a whole save or load is checked against one code. Files are built from kExampleLines through
 * FileBytes and compared byte for byte. The tests cover the written layout, reader error codes,
 * skipped comment lines, the data count, round trips, raw name bytes, versions, a failing disk,
 * Clear and the log.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "measurement/CJumpResultIo.h"
#include "tests/measurement/ExampleResultFile.h"

namespace {

namespace fs = std::filesystem;

// A load rebuilds the first take-off, so the 300000 written comes back as 500000 while the other
// edges read back as written.
const std::vector<std::uint32_t> kExampleTimes = {300000,  1000000, 1250000,
                                                  1750000, 1960000, 2480000};
const std::vector<std::uint32_t> kExampleTimesRead = {500000,  1000000, 1250000,
                                                      1750000, 1960000, 2480000};

class CJumpResultIoFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the directory; a
        // failure stops the test before any file is written.
        std::string pattern = (fs::temp_directory_path() / "jumpresult-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // Binary mode writes the bytes unchanged, including CR LF. The temporary stream closes at the
    // end of the statement, so the file is complete before its path is returned.
    std::string PutFile(const std::string& bytes, const std::string& name = "in.csv") const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    static std::string GetFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // These values, written by Save, give exactly the bytes of kExampleLines.
    static void FillExample(CJumpResultIo& record) {
        record.startTime = {24, 5, 6, 7, 8, 9};
        record.subjectNumber = 12;
        record.SetSubjectName("テスト");
        record.bodyWeight = 60.5f;
        record.trialNumber = 3;
        for (std::uint32_t t : kExampleTimes) {
            record.AddTime(t);
        }
    }

    // The document's save command.
    static std::int32_t Save(CJumpResultIo& record, const std::string& path) {
        std::int32_t error = 0;
        // && stops at the first failing step and leaves that step's code in error. Close runs
        // either way, so one record can be used for another load or save.
        const bool ok =
            record.Open(path, 0, error) && record.WriteHeader(error) && record.Write(error);
        record.Close();
        return ok ? 0 : error;
    }

    // The document's load command.
    static std::int32_t Load(CJumpResultIo& record, const std::string& path) {
        std::int32_t error = 0;
        const bool ok =
            record.Open(path, 1, error) && record.ReadHeader(error) && record.Read(error);
        record.Close();
        return ok ? 0 : error;
    }

    // The unique directory of this test, which holds every Path.
    fs::path m_dir;
};

TEST_F(CJumpResultIoFile, WritesTheExampleByteForByte) {
    CJumpResultIo record;
    FillExample(record);
    ASSERT_EQ(Save(record, Path("out.csv")), 0);
    EXPECT_EQ(GetFile(Path("out.csv")), FileBytes(kExampleLines));
}

TEST_F(CJumpResultIoFile, ReadsTheExampleBack) {
    CJumpResultIo record;
    ASSERT_EQ(Load(record, PutFile(FileBytes(kExampleLines))), 0);
    EXPECT_EQ(record.GetTimes(), kExampleTimesRead);
    EXPECT_EQ(record.GetExpectedSize(), 6u);
    EXPECT_EQ(record.startTime.year, 24);
    EXPECT_EQ(record.startTime.month, 5);
    EXPECT_EQ(record.startTime.day, 6);
    EXPECT_EQ(record.startTime.hour, 7);
    EXPECT_EQ(record.startTime.minute, 8);
    EXPECT_EQ(record.startTime.second, 9);
    EXPECT_EQ(record.subjectNumber, 12);
    EXPECT_EQ(record.GetSubjectName(), "テスト");
    EXPECT_EQ(record.bodyWeight, 60.5f);
    EXPECT_EQ(record.trialNumber, 3);
    // Six edge times make two jumps.
    EXPECT_EQ(record.GetJumpCount(), 2u);
}

TEST_F(CJumpResultIoFile, GetDataLineChecksTheJumpNumber) {
    CJumpResultIo record;
    FillExample(record);
    std::string line = "kept";
    std::int32_t error = 0;
    // Jump numbers run from 1 to the jump count. 0 and 3 fail with -2111 and leave the output line
    // as it was.
    EXPECT_FALSE(record.GetDataLine(0, line, error));
    EXPECT_EQ(error, -2111);
    EXPECT_FALSE(record.GetDataLine(3, line, error));
    EXPECT_EQ(error, -2111);
    EXPECT_EQ(line, "kept");
    ASSERT_TRUE(record.GetDataLine(2, line, error));
    // Index 22 of the example is the data line of jump 2.
    EXPECT_EQ(line, kExampleLines[22]);
}

TEST_F(CJumpResultIoFile, EmptyRecordIsWrittenWithZeroStatistics) {
    CJumpResultIo record;
    record.startTime = {0, 1, 1, 0, 0, 0};
    ASSERT_EQ(Save(record, Path("empty.csv")), 0);
    // With no times the file keeps only its first 21 lines: the header, the statistics with every
    // value zero, and a data count of 0. In the statistics lines, indexes 12 and 15 hold whole
    // numbers and the others hold three decimals. Each line keeps its label and three empty cells
    // before its six values.
    std::vector<std::string> lines = kExampleLines;
    lines.resize(21);
    lines[1] = "計測開始時刻,00/01/01 00:00:00,";
    lines[2] = "被験者番号,0";
    lines[3] = "被験者名,";
    lines[4] = "被験者体重(kg),0.000";
    lines[5] = "被験者試技番号,0";
    for (std::size_t i = 9; i <= 16; ++i) {
        const bool jumpNumbers = i == 12 || i == 15;
        const std::string value = jumpNumbers ? "0," : "0.000,";
        lines[i] = lines[i].substr(0, lines[i].find(',')) + ",,,";
        for (int k = 0; k < 6; ++k) {
            lines[i] += value;
        }
    }
    lines[18] = "データ数,0,";
    EXPECT_EQ(GetFile(Path("empty.csv")), FileBytes(lines));
}

// Each case replaces one line of the example (1-based line number) and expects the load to fail.
TEST_F(CJumpResultIoFile, ReaderErrorCodes) {
    struct Case {
        std::size_t line;
        const char* text;
        std::int32_t code;
    };
    // A version line other than "#V" with two-digit minor and patch parts gives -1010, and
    // "#V0.00.01" gives -1001. A header line without its comma or cut short gives a code from
    // -2112 to -2117, depending on the line. A value out of range gives -2102 to -2107: month 1 to
    // 12, day 1 to 31, hour under 24, minute and second under 60, a positive weight, and no
    // subject or trial number of 0. A data line needs nine values, each followed by a comma, or it
    // gives -2118.
    const Case cases[] = {
        {1, "#v1.00.01", -1010},
        {1, "#V1.0.1", -1010},
        {1, "#V0.00.01", -1001},
        {2, "計測開始時刻 24/05/06 07:08:09", -2112},
        {2, "計測開始時刻,24/05/06 07:08", -2112},
        {2, "計測開始時刻,24/13/01 00:00:00,", -2102},
        {2, "計測開始時刻,24/00/01 00:00:00,", -2102},
        {2, "計測開始時刻,24/05/00 00:00:00,", -2102},
        {2, "計測開始時刻,24/05/32 00:00:00,", -2102},
        {2, "計測開始時刻,24/05/06 24:00:00,", -2102},
        {2, "計測開始時刻,24/05/06 07:60:00,", -2102},
        {2, "計測開始時刻,24/05/06 07:08:60,", -2102},
        {2, "計測開始時刻,24/-5/06 07:08:09,", -2102},  // -5 truncates to the byte 251
        {2, "計測開始時刻,２４/05/06 07:08", -2112},    // 15 CP932 bytes, 17 in UTF-8
        {3, "被験者番号 12", -2113},
        {3, "被験者番号,0", -2103},
        {3, "被験者番号,abc", -2103},
        {4, "被験者名 テスト", -2114},
        {5, "被験者体重(kg) 60.5", -2115},
        {5, "被験者体重(kg),0", -2105},
        {5, "被験者体重(kg),-60.5", -2105},
        {5, "被験者体重(kg),kg", -2105},
        {5, "被験者体重(kg),1e-50", -2105},  // 0 as a 32-bit float
        {6, "被験者試技番号 3", -2116},
        {6, "被験者試技番号,0", -2106},
        {19, "データ数 2", -2117},
        {19, "データ数,2147483647,", -2107},  // 2N + 2 edge times do not fit 32 bits
        {22, "1,1.000,1.250,0.250,0.500,50.000,30.656,1.226,727.786", -2118},
        {22, "1", -2118},
        {22, "1,1.000,1.250,0.250,0.500,50.000,30.656,1.226,", -2118},
        {23, "2,1.750,1.960,0.210,0.520,40.385,33.158,1.579,", -2118},
        {22, "1,1e300,1.250,0.250,0.500,50.000,30.656,1.226,727.786,", -2118},  // beyond 2^63 µs
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = kExampleLines;
        // Case lines count from 1, and the vector counts from 0.
        lines[c.line - 1] = c.text;
        CJumpResultIo record;
        EXPECT_EQ(Load(record, PutFile(FileBytes(lines))), c.code) << c.text;
    }
}

TEST_F(CJumpResultIoFile, FileEndingInsideTheHeaderFailsWithTheEndOfFileCode) {
    // Cut anywhere before the data, the file ends early and gives -1012. An empty file fails at
    // its version line with -1010 instead, and a missing file fails at Open with -1005.
    for (std::size_t kept : {1, 2, 6, 18, 20}) {
        std::vector<std::string> lines = kExampleLines;
        lines.resize(kept);
        CJumpResultIo record;
        EXPECT_EQ(Load(record, PutFile(FileBytes(lines))), -1012) << kept << " lines";
    }
    CJumpResultIo record;
    EXPECT_EQ(Load(record, PutFile("")), -1010);
    EXPECT_EQ(Load(record, Path("missing.csv")), -1005);
}

TEST_F(CJumpResultIoFile, HeaderLabelsAreNotCompared) {
    // Only the text after each line's first comma is kept, so the load gives the example times
    // despite the English labels.
    std::vector<std::string> lines = kExampleLines;
    const char* english[] = {"Start", "Subject", "Name", "Weight (kg)", "Trial"};
    for (std::size_t i = 0; i < 5; ++i) {
        lines[i + 1] = english[i] + lines[i + 1].substr(lines[i + 1].find(','));
    }
    lines[18] = "Count,2,";
    CJumpResultIo record;
    ASSERT_EQ(Load(record, PutFile(FileBytes(lines))), 0);
    EXPECT_EQ(record.GetTimes(), kExampleTimesRead);
}

TEST_F(CJumpResultIoFile, CommentAndEmptyLinesAreSkippedUpToTheLimit) {
    struct Case {
        std::size_t before;  // 0-based line index the run is inserted before
        int count;
        const char* filler;
        std::int32_t code;
        std::size_t times;  // edge times after a successful load
    };
    // Up to 50 comment lines starting with '!', or empty lines, in a row are skipped anywhere in
    // the file. A run of 51 fails the load, and in the header the code is -1012.
    const Case cases[] = {
        {1, 50, "!comment", 0, 6}, {4, 50, "", 0, 6},
        {9, 3, "!", 0, 6},         {21, 50, "! before the data", 0, 6},
        {22, 50, "!", 0, 6},       {1, 51, "!x", -1012, 0},
        {12, 51, "", -1012, 0},    {20, 51, "!", -1012, 0},
        {22, 51, "!", -2118, 0},  // between data lines: the data ends early, one line short
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = kExampleLines;
        // Inserts count copies of the filler before the given index.
        lines.insert(lines.begin() + c.before, c.count, c.filler);
        CJumpResultIo record;
        EXPECT_EQ(Load(record, PutFile(FileBytes(lines))), c.code)
            << c.count << " before line " << c.before + 1;
        if (c.code == 0) {
            EXPECT_EQ(record.GetTimes().size(), c.times) << c.before;
        }
    }
}

// The data count must be a number and the data lines exactly that many: a mismatch fails the
// load instead of loading fewer jumps or misaligned edges.
TEST_F(CJumpResultIoFile, DataCountMustMatchTheDataLines) {
    struct Case {
        const char* countLine;
        std::vector<std::string> data;
        std::int32_t code;
        std::vector<std::uint32_t> times;  // after a successful load
    };
    // The count may have a leading space, while a negative, empty or non-numeric count gives
    // -2117. A count that differs from the number of data lines, in either direction, gives -2118.
    // A count of 0 with no lines loads no times, and one data line rebuilds four edge times.
    const Case cases[] = {
        {"データ数,2,", {kExampleLines[21], kExampleLines[22]}, 0, kExampleTimesRead},
        {"データ数,1,", {kExampleLines[21]}, 0, {500000, 1000000, 1250000, 1750000}},
        {"データ数,2,", {kExampleLines[21]}, -2118, {}},
        {"データ数,1,", {kExampleLines[21], kExampleLines[22]}, -2118, {}},
        {"データ数,3,", {}, -2118, {}},
        {"データ数,0,", {}, 0, {}},
        {"データ数,0,", {kExampleLines[21]}, -2118, {}},
        {"データ数,-4,", {}, -2117, {}},
        {"データ数,,", {}, -2117, {}},
        {"データ数,two,", {}, -2117, {}},
        {"データ数, 2,", {kExampleLines[21], kExampleLines[22]}, 0, kExampleTimesRead},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = kExampleLines;
        // Keeps the header and the line before the data, replaces the count line at index 18, then
        // appends the case's data lines.
        lines.resize(21);
        lines[18] = c.countLine;
        lines.insert(lines.end(), c.data.begin(), c.data.end());
        CJumpResultIo record;
        FillExample(record);  // edges of an earlier measurement must not survive the load
        ASSERT_EQ(Load(record, PutFile(FileBytes(lines))), c.code)
            << c.countLine << " with " << c.data.size() << " data lines";
        if (c.code == 0) {
            EXPECT_EQ(record.GetTimes(), c.times) << c.countLine;
        }
    }
}

// Whatever the writer produces loads again: random records of every length, with names that hold
// commas and Japanese, come back with their header and their edge times (to the millisecond).
TEST_F(CJumpResultIoFile, EveryWrittenRecordLoadsAgain) {
    // A fixed seed makes every round repeat exactly.
    std::mt19937 random(16);
    const std::string names[] = {"", "A,B", "テスト", "山田 太郎,1", "ｶﾅ!x"};
    for (int round = 0; round < 60; ++round) {
        CJumpResultIo record;
        record.startTime = {static_cast<std::uint8_t>(random() % 100),
                            static_cast<std::uint8_t>(1 + random() % 12),
                            static_cast<std::uint8_t>(1 + random() % 31),
                            static_cast<std::uint8_t>(random() % 24),
                            static_cast<std::uint8_t>(random() % 60),
                            static_cast<std::uint8_t>(random() % 60)};
        record.subjectNumber = static_cast<std::int32_t>(1 + random() % 100000);
        record.SetSubjectName(names[round % 5]);
        record.bodyWeight = 30.0f + static_cast<float>(random() % 100000) / 1000.0f;
        record.trialNumber = static_cast<std::int32_t>(1 + random() % 50);
        // Rounds 0 and 1 write 0 and 1 edge times, and the others write 2 to 601. Edges are spaced
        // 0.1 to 0.8 s apart from a start under 1.1 s, so the last edge stays under about 481.1 s,
        // far below 2^32 µs.
        const std::uint32_t edges = round == 0 ? 0 : round == 1 ? 1 : 2 + random() % 600;
        std::uint32_t time = 100000 + random() % 1000000;
        for (std::uint32_t i = 0; i < edges; ++i) {
            record.AddTime(time);
            time += 100000 + random() % 700000;
        }
        const std::string path = Path("random.csv");
        ASSERT_EQ(Save(record, path), 0) << round;
        CJumpResultIo loaded;
        ASSERT_EQ(Load(loaded, path), 0) << round;
        ASSERT_EQ(loaded.GetJumpCount(), record.GetJumpCount()) << round;
        EXPECT_EQ(loaded.GetSubjectName(), record.GetSubjectName());
        EXPECT_EQ(loaded.subjectNumber, record.subjectNumber);
        EXPECT_EQ(loaded.trialNumber, record.trialNumber);
        EXPECT_EQ(loaded.startTime.day, record.startTime.day);
        // The file holds the weight to three decimals, so a rounding error of up to 0.0005, plus
        // float error, is allowed.
        EXPECT_NEAR(loaded.bodyWeight, record.bodyWeight, 0.0006);
        const std::vector<std::uint32_t>& written = record.GetTimes();
        const std::vector<std::uint32_t>& read = loaded.GetTimes();
        // Landings and take-offs; the first take-off and the final landing are rebuilt.
        for (std::size_t i = 1; i + 1 < read.size(); ++i) {
            char seconds[32];  // as the file holds it
            // Reproduces the three-decimal seconds the file holds, then allows 1 µs for the
            // conversion back to microseconds.
            std::snprintf(seconds, sizeof seconds, "%.3f", written[i] / 1000000.0);
            EXPECT_NEAR(read[i], std::strtod(seconds, nullptr) * 1000000.0, 1.0)
                << round << " edge " << i;
        }
    }
}

TEST_F(CJumpResultIoFile, SaveLoadSaveKeepsTheFileAndTheRoundedValues) {
    CJumpResultIo record;
    FillExample(record);
    record.AddTime(2700999);  // take-off at 2.700999 s, truncated in the file to 2.701
    record.AddTime(3201400);
    ASSERT_EQ(Save(record, Path("first.csv")), 0);

    CJumpResultIo loaded;
    ASSERT_EQ(Load(loaded, Path("first.csv")), 0);
    // The edges as the file holds them, to the millisecond, with the first take-off rebuilt as
    // 500000.
    const std::vector<std::uint32_t> expected = {500000,  1000000, 1250000, 1750000,
                                                 1960000, 2480000, 2701000, 3201000};
    ASSERT_EQ(loaded.GetTimes().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The truncation toward zero may take 1 µs off the written millisecond value.
        EXPECT_NEAR(double(loaded.GetTimes()[i]), double(expected[i]), 1.0) << i;
    }
    ASSERT_EQ(Save(loaded, Path("second.csv")), 0);
    const std::string first = GetFile(Path("first.csv"));
    const std::string second = GetFile(Path("second.csv"));
    const std::size_t headerEnd = first.find("\r\n\r\n");  // lines 1 to 6
    EXPECT_EQ(second.substr(0, headerEnd), first.substr(0, headerEnd));

    // Metrics recomputed from the rounded times may differ in the last decimal once; after
    // that the file is stable.
    CJumpResultIo again;
    ASSERT_EQ(Load(again, Path("second.csv")), 0);
    ASSERT_EQ(Save(again, Path("third.csv")), 0);
    EXPECT_EQ(GetFile(Path("third.csv")), second);
}

TEST_F(CJumpResultIoFile, AnySubjectNameBytesSurviveLoadAndSave) {
    const std::string names[] = {
        "A,B",
        "",
        "\x87\x90\x81\xE0\xED\x40\xFA\x5C",  // NEC and IBM duplicates of the same characters
        "\xFF\x80\xA0\xFD\x81\x2C\x82",      // bytes CP932 does not decode, a lead byte at end
        "\x83\x5C\x83\x74\x83\x67 \t!#V",    // "ソフト" with 0x5C trail bytes
        std::string("nul\0byte", 8),
    };
    for (const std::string& name : names) {
        // The name bytes go straight into the file bytes without any conversion, and the saved
        // file must equal the input byte for byte.
        std::string bytes = FileBytes(kExampleLines);
        // Locates the name line in its CP932 form, with its CR LF, so only the name is replaced.
        const std::string nameLine = ToCp932("被験者名,テスト") + "\r\n";
        bytes.replace(bytes.find(nameLine), nameLine.size(), ToCp932("被験者名,") + name + "\r\n");
        const std::string in = PutFile(bytes);
        CJumpResultIo record;
        ASSERT_EQ(Load(record, in), 0);
        ASSERT_EQ(Save(record, Path("out.csv")), 0);
        const std::string out = GetFile(Path("out.csv"));
        EXPECT_EQ(out, bytes) << testing::PrintToString(name);
    }
}

TEST_F(CJumpResultIoFile, SavingAfterLoadingAnotherVersionWritesThisVersion) {
    std::vector<std::string> lines = kExampleLines;
    // A file with another version loads and reports its major version, but the save writes the
    // version line of the example.
    lines[0] = "#V2.00.05";
    CJumpResultIo record;
    ASSERT_EQ(Load(record, PutFile(FileBytes(lines))), 0);
    EXPECT_EQ(record.GetMajorVersion(), 2u);
    ASSERT_EQ(Save(record, Path("out.csv")), 0);
    EXPECT_EQ(GetFile(Path("out.csv")), FileBytes(kExampleLines));
}

TEST_F(CJumpResultIoFile, FailedLineWriteFailsTheSave) {
    class SilentNotice : public IFileNotice {
    public:
        void ShowFileFailure(const std::string&, const std::string& text) override { shown = text; }
        std::string shown;
    } notice;
    CJumpResultIo record;
    FillExample(record);
    record.SetFileNotice(&notice);
    std::int32_t error = 0;
    // Opening /dev/full succeeds and every write to it fails with ENOSPC, so the failure comes at
    // the first line written.
    ASSERT_TRUE(record.Open("/dev/full", 0, error));
    EXPECT_FALSE(record.WriteHeader(error));
    // A failed write gives a positive code, while format errors are negative; the notice receives
    // the text for a full disk.
    EXPECT_GT(error, 0);
    EXPECT_EQ(notice.shown, "Disk full.");
    // The body write fails as well after the failed header.
    EXPECT_FALSE(record.Write(error));
    EXPECT_GT(error, 0);
    record.Close();
}

TEST_F(CJumpResultIoFile, ClearClosesTheFileAndRestoresTheTextFileDefaults) {
    CJumpResultIo record;
    std::vector<std::string> lines = kExampleLines;
    // A version other than the default, so that its reset by Clear can be seen.
    lines[0] = "#V3.04.05";
    std::int32_t error = 0;
    ASSERT_TRUE(record.Open(PutFile(FileBytes(lines)), 1, error));
    ASSERT_TRUE(record.ReadHeader(error));
    // Changes the comment limit and character, so Clear has something to restore.
    record.SetCommentLineLimit(3);
    record.SetCommentChar('#');

    record.Clear();

    EXPECT_FALSE(record.IsOpen());
    EXPECT_EQ(record.GetOpenMode(), 0);
    EXPECT_EQ(record.GetMajorVersion(), 1u);
    EXPECT_EQ(record.GetMinorVersion(), 0u);
    EXPECT_EQ(record.GetPatchVersion(), 1u);
    EXPECT_EQ(record.GetCommentLineLimit(), 50);
    EXPECT_EQ(record.GetCommentChar(), '!');
    EXPECT_TRUE(record.GetTimes().empty());
}

TEST_F(CJumpResultIoFile, OperationsLogUnderTheirOwnNames) {
    class Log : public CTextFileQm::ITextWriter {
    public:
        // Collects every log text in order and reports each write as done.
        bool WriteText(std::string_view text) override {
            lines += text;
            return true;
        }
        std::string lines;
    } log;
    std::vector<std::string> lines = kExampleLines;
    // The second data line is broken, so the first SetDataLine succeeds and the second fails.
    lines[22] = "2,x";
    CJumpResultIo record;
    record.SetLogSink(&log);
    // The load's own result is not checked, only the log: one entry per step with its class and
    // method name, and Read repeats the error of the failing line.
    Load(record, PutFile(FileBytes(lines)));
    EXPECT_EQ(log.lines,
              "CJumpResultIo[Open]：成功\n"
              "CJumpResultIo[ReadHeader]：成功\n"
              "CJumpResultIo[SetDataLine]：成功\n"
              "CJumpResultIo[SetDataLine]：Error No. [-2118] : 計測データ行の書式が不正です。\n"
              "CJumpResultIo[Read]：Error No. [-2118] : 計測データ行の書式が不正です。\n");
}

}  // namespace

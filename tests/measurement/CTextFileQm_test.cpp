/*
 * Exercises CTextFileQm, a line-based text file reader and writer, through a GoogleTest fixture
 * that makes a fresh temporary directory for each test and attaches a RecordingNotice and a
 * RecordingWriter to the object under test. The fixture removes the directory afterwards.
 * Parameterized suites and single tests cover the version line, comment skipping under a limit,
 * line ends, CP932 on disk against UTF-8 in memory, and the error code of each operation. They
 * also cover sharing between instances, file-system failures, error texts and the log, reading
 * from memory against reading a file, chunked reads, and saves that replace the named file only
 * when Close succeeds. Tests that change process-wide limits or mounts run in a forked child,
 * whose exit status carries the verdict back to the parent.
 */
#include "measurement/CTextFileQm.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Found by argument-dependent lookup because the case structs share this anonymous namespace.
// GoogleTest therefore prints a case by its name, and PrintToStringParamName turns that name into
// the test name suffix. Names must stay letters, digits or underscores, or the instantiation is
// rejected.
template <typename Case>
requires requires(Case c) {
    // The constraint only checks that c.name is a valid expression. Any case struct with a name
    // member qualifies, whatever its type.
    c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Collects every text handed to it, so a test can compare the whole log or redirected output at
// once. accept_ lets a test make the writer refuse, which Write reports as EIO.
class RecordingWriter : public CTextFileQm::ITextWriter {
public:
    bool WriteText(std::string_view text) override {
        // The text is appended before the result is returned, so even refused text shows up in
        // text_.
        text_ += text;
        return accept_;
    }
    std::string text_;
    bool accept_ = true;
};

// Keeps each shown failure as a (file name, text) pair in call order, so tests can count notices
// as well as check them.
class RecordingNotice : public IFileNotice {
public:
    void ShowFileFailure(const std::string& fileName, const std::string& text) override {
        shown_.emplace_back(fileName, text);
    }
    std::vector<std::pair<std::string, std::string>> shown_;
};

class TextFileTest : public testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place, which needs the writable buffer that std::string::data
    // gives. A failed ASSERT here ends the test before its body runs.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "textfile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The notice and the log sink are attached before any test body, so every failure the
        // tests provoke on file_ is recorded.
        file_.SetFileNotice(&notice_);
        file_.SetLogSink(&log_);
    }
    // remove_all also takes away FIFOs, symbolic links and subfolders that tests leave in the
    // directory.
    void TearDown() override { fs::remove_all(dir_); }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    // Binary mode keeps the bytes exactly as given, with no line-end translation. The temporary
    // ofstream is flushed and closed at the end of its statement, so the file is complete before
    // the path is returned.
    std::string Store(const std::string& name, const std::string& bytes) const {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Reads the whole file as raw bytes. A missing or unreadable file gives an empty string rather
    // than a failure.
    static std::string Load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Always writes "in.txt", replacing what an earlier call stored, so file_ must be closed
    // before a second call. An ASSERT failure here returns only from this helper, not from the
    // calling test.
    void OpenBytes(const std::string& bytes) {
        int32_t error = 0;
        ASSERT_TRUE(file_.Open(Store("in.txt", bytes), CTextFileQm::kOpenRead, error));
    }

    // The same bytes read from a file and from memory give the same transcript.
    template <typename Transcript>
    void ExpectFileReadsAsMemory(const std::string& bytes, const Transcript& transcript,
                                 const std::string& label) {
        // Two fresh objects without the fixture's notice or log sink. Only what Read and
        // ReadVersion return is compared, not the side output.
        CTextFileQm fromFile;
        CTextFileQm fromMemory;
        int32_t error = 0;
        ASSERT_TRUE(fromFile.Open(Store("in.txt", bytes), CTextFileQm::kOpenRead, error));
        ASSERT_TRUE(fromMemory.OpenBytes(bytes, "in.txt", error));
        // The objects are independent, so the order in which the two transcripts are taken does
        // not matter.
        EXPECT_EQ(transcript(fromMemory), transcript(fromFile)) << label;
    }

    // Every line that Read returns until it fails, and the code it failed with.
    std::pair<std::vector<std::string>, int32_t> ReadAll() {
        // Collects lines until Read fails and returns the failing code with them. Most tests
        // expect kErrorCommentLimit there, because the end of the text is reported with that code.
        std::vector<std::string> lines;
        std::string line;
        int32_t error = 0;
        while (file_.Read(line, error)) {
            lines.push_back(line);
        }
        return {lines, error};
    }

    fs::path dir_;
    RecordingNotice notice_;
    RecordingWriter log_;
    CTextFileQm file_;
};

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += line;
    }
    return out;
}

// ---- version line ------------------------------------------------------------------------------

struct VersionWriteCase {
    // A major of 0 marks the case that keeps the default version, since SetVersion refuses a zero
    // major.
    const char* name;
    uint32_t major, minor, patch;
    const char* line;
};

class WriteVersionTest : public TextFileTest,
                         public testing::WithParamInterface<VersionWriteCase> {};

// The expected lines show the layout: "#V", the major as written, then minor and patch each padded
// to at least two digits. For example 2, 10, 3 gives "#V2.10.03", and 345 stays whole at three
// digits.
TEST_P(WriteVersionTest, WritesTheFormattedLineWithCrLf) {
    const VersionWriteCase& c = GetParam();
    int32_t error = 0;
    // Skipping SetVersion for the zero major lets the "Default" case show the 1.00.01 an unset
    // object writes.
    if (c.major != 0) {
        ASSERT_TRUE(file_.SetVersion(c.major, c.minor, c.patch, error));
    }
    const std::string path = PathOf("v.txt");
    ASSERT_TRUE(file_.Open(path, CTextFileQm::kOpenWrite, error));
    ASSERT_TRUE(file_.WriteVersion(error));
    // The file's contents are only checked after Close has completed the save.
    file_.Close();
    EXPECT_EQ(Load(path), std::string(c.line) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteVersionTest,
                         testing::Values(VersionWriteCase{"Default", 0, 0, 0, "#V1.00.01"},
                                         VersionWriteCase{"TwoDigitPadding", 2, 10, 3, "#V2.10.03"},
                                         VersionWriteCase{"WideNumbers", 12, 345, 6,
                                                          "#V12.345.06"}),
                         testing::PrintToStringParamName());

// Version fields default to zero, so failing cases give only the expected code.
struct VersionReadCase {
    const char* name;
    std::string bytes;
    int32_t error;  // 0 = success
    uint32_t major = 0, minor = 0, patch = 0;
};

class ReadVersionTest : public TextFileTest, public testing::WithParamInterface<VersionReadCase> {};

// A version other than the default is set first, so the failure cases can show that ReadVersion
// left it untouched.
TEST_P(ReadVersionTest, TakesOverTheFileVersionOrFailsLeavingItUnchanged) {
    const VersionReadCase& c = GetParam();
    int32_t error = 0;
    ASSERT_TRUE(file_.SetVersion(7, 8, 9, error));
    OpenBytes(c.bytes);
    // ReadVersion must return true exactly for the cases whose expected code is 0.
    EXPECT_EQ(file_.ReadVersion(error), c.error == 0);
    if (c.error != 0) {
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(file_.GetMajorVersion(), 7u);
        EXPECT_EQ(file_.GetMinorVersion(), 8u);
        EXPECT_EQ(file_.GetPatchVersion(), 9u);
        return;
    }
    EXPECT_EQ(file_.GetMajorVersion(), c.major);
    EXPECT_EQ(file_.GetMinorVersion(), c.minor);
    EXPECT_EQ(file_.GetPatchVersion(), c.patch);
}

// Short names that keep the case table on one line per case.
constexpr int32_t kFormat = CTextFileQm::kErrorVersionFormat;
constexpr int32_t kInvalid = CTextFileQm::kErrorInvalidVersion;

// A line is accepted in the shape "#V", number, '.', two characters, '.', two characters. Text
// after that is ignored and a missing line end is fine. "-1" for the major is taken and stored as
// 0xFFFFFFFF in the unsigned field. Anything shorter or with other separators, a lower-case v, a
// comment first or an empty file fails the format. A zero major or patch, or letters in place of
// digits, pass the shape but fail as an invalid version.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadVersionTest,
    testing::Values(VersionReadCase{"Plain", "#V1.00.01\r\ndata\r\n", 0, 1, 0, 1},
                    VersionReadCase{"WithoutLineEnd", "#V2.10.03", 0, 2, 10, 3},
                    VersionReadCase{"TrailingText", "#V3.07.09abc\r\n", 0, 3, 7, 9},
                    VersionReadCase{"MinorZero", "#V5.00.02\r\n", 0, 5, 0, 2},
                    VersionReadCase{"NegativeMajor", "#V-1.00.01\r\n", 0, 0xFFFFFFFF, 0, 1},
                    VersionReadCase{"SevenBytes", "#V1.0.1\r\n", kFormat},
                    VersionReadCase{"LowerCaseV", "#v1.00.01\r\n", kFormat},
                    VersionReadCase{"Dashes", "#V1-00-01\r\n", kFormat},
                    VersionReadCase{"OneDot", "#V1.000001\r\n", kFormat},
                    VersionReadCase{"EmptyFile", "", kFormat},
                    VersionReadCase{"CommentFirst", "!#V1.00.01\r\n", kFormat},
                    VersionReadCase{"MajorZero", "#V0.00.01\r\n", kInvalid},
                    VersionReadCase{"PatchZero", "#V1.02.00\r\n", kInvalid},
                    VersionReadCase{"NoDigits", "#Vx.yy.zz\r\n", kInvalid}),
    testing::PrintToStringParamName());

// Read hands back the version line as an ordinary line, which is why three lines are counted.
// ReadVersion then starts again from the beginning and consumes the version line, so the next Read
// gives "first".
TEST_F(TextFileTest, ReadVersionRereadsFromTheStartAfterLinesWereRead) {
    OpenBytes("#V4.05.06\r\nfirst\r\nsecond\r\n");
    auto [lines, error] = ReadAll();
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_TRUE(file_.ReadVersion(error));
    EXPECT_EQ(file_.GetMajorVersion(), 4u);
    std::string line;
    ASSERT_TRUE(file_.Read(line, error));
    EXPECT_EQ(line, "first");
}

// The stored 0xFFFFFFFF is written back as "-1", so the version line survives a read and a write
// unchanged. The same object is reused for writing after Close.
TEST_F(TextFileTest, NegativeVersionNumbersAreWrittenBackAsTheyWereRead) {
    OpenBytes("#V-1.00.01\r\n");
    int32_t error = 0;
    ASSERT_TRUE(file_.ReadVersion(error));
    file_.Close();
    const std::string path = PathOf("out.txt");
    ASSERT_TRUE(file_.Open(path, CTextFileQm::kOpenWrite, error));
    ASSERT_TRUE(file_.WriteVersion(error));
    file_.Close();
    EXPECT_EQ(Load(path), "#V-1.00.01\r\n");
}

struct SetVersionCase {
    const char* name;
    uint32_t major, minor, patch;
    bool accepted;
};

class SetVersionTest : public TextFileTest, public testing::WithParamInterface<SetVersionCase> {};

// A refusal keeps the default 1.0.1 and writes exactly one log line. The log line has the form
// class[method], a full-width colon, then the error text with code -1001.
TEST_P(SetVersionTest, RefusesMajorOrPatchZero) {
    const SetVersionCase& c = GetParam();
    int32_t error = 0;
    EXPECT_EQ(file_.SetVersion(c.major, c.minor, c.patch, error), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(file_.GetMinorVersion(), c.minor);
    } else {
        EXPECT_EQ(error, CTextFileQm::kErrorInvalidVersion);
        EXPECT_EQ(file_.GetMajorVersion(), 1u);
        EXPECT_EQ(file_.GetMinorVersion(), 0u);
        EXPECT_EQ(file_.GetPatchVersion(), 1u);
        EXPECT_EQ(log_.text_,
                  "CTextFileQm[SetVersion]：Error No. [-1001] : バージョン情報が不正です。\n");
    }
}

// Only a zero major or a zero patch is refused. A zero minor and the largest unsigned major both
// pass.
INSTANTIATE_TEST_SUITE_P(Cases, SetVersionTest,
                         testing::Values(SetVersionCase{"MajorZero", 0, 5, 1, false},
                                         SetVersionCase{"PatchZero", 1, 5, 0, false},
                                         SetVersionCase{"MinorZeroIsFine", 3, 0, 4, true},
                                         SetVersionCase{"Largest", 0xFFFFFFFF, 99, 99, true}),
                         testing::PrintToStringParamName());

// ---- lines -------------------------------------------------------------------------------------

struct CommentLimitCase {
    // A limit of -1 means no limit on the run of skipped lines.
    const char* name;
    int32_t limit;
    std::string skipped;  // the run of comment or empty lines before the data line
    bool dataReturned;
};

class CommentLimitTest : public TextFileTest,
                         public testing::WithParamInterface<CommentLimitCase> {};

TEST_P(CommentLimitTest, SkipsAtMostTheLimitOfCommentOrEmptyLines) {
    const CommentLimitCase& c = GetParam();
    file_.SetCommentLineLimit(c.limit);
    OpenBytes(c.skipped + "data\r\n");
    std::string line;
    int32_t error = 0;
    // The data line is returned only when the run before it stays within the limit.
    EXPECT_EQ(file_.Read(line, error), c.dataReturned);
    if (c.dataReturned) {
        EXPECT_EQ(line, "data");
    } else {
        EXPECT_EQ(error, CTextFileQm::kErrorCommentLimit);
        // On failure the data line must not have been handed out, whatever else line holds.
        EXPECT_NE(line, "data");
    }
}

// A limit of 50 lets exactly 50 skipped lines through and fails on the 51st. Comment lines and
// empty lines count alike: 25 times "!c", CR LF, CR LF is 50 lines, while 25 times CR LF, "!c", CR
// LF plus a final "\n" is 51. A limit of 0 allows no skipped line at all, and -1 lets 500 through.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommentLimitTest,
    testing::Values(CommentLimitCase{"FiftyComments", 50, Repeat("!c\r\n", 50), true},
                    CommentLimitCase{"FiftyOneComments", 50, Repeat("!c\r\n", 51), false},
                    CommentLimitCase{"FiftyMixed", 50, Repeat("!c\r\n\r\n", 25), true},
                    CommentLimitCase{"FiftyOneMixed", 50, Repeat("\r\n!c\r\n", 25) + "\n", false},
                    CommentLimitCase{"LimitZeroNoComment", 0, "", true},
                    CommentLimitCase{"LimitZeroOneComment", 0, "!c\r\n", false},
                    CommentLimitCase{"NoLimit", -1, Repeat("!c\r\n", 500), true}),
    testing::PrintToStringParamName());

// A comment is recognised only by its first character, so " !x" with a leading space is data. The
// version line is returned like any other line. The trailing comment followed by the end of the
// file ends the reading with the limit code, not a separate end-of-file code.
TEST_F(TextFileTest, ReadSkipsCommentsAnywhereAndEndsWithTheLimitCode) {
    OpenBytes("#V1.00.01\r\n!note\r\n\r\n !x\r\n\r\nlast\r\n!tail\r\n");
    auto [lines, error] = ReadAll();
    EXPECT_EQ(lines, (std::vector<std::string>{"#V1.00.01", " !x", "last"}));
    EXPECT_EQ(error, CTextFileQm::kErrorCommentLimit);
}

// Without a limit the end of the file still ends the reading, with the limit's code.
TEST_F(TextFileTest, EndOfFileWithoutACommentLimitEndsTheReading) {
    // With no limit, reaching the end of the file still ends the reading with kErrorCommentLimit.
    file_.SetCommentLineLimit(-1);
    OpenBytes("first\r\n!c\r\n\r\nlast");
    auto [lines, error] = ReadAll();
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(error, CTextFileQm::kErrorCommentLimit);
}

TEST_F(TextFileTest, OtherCommentCharacter) {
    // With '#' as the comment character the version line itself is skipped, and '!' lines become
    // data.
    file_.SetCommentChar('#');
    OpenBytes("#V1.00.01\r\n!a\r\n#b\r\n");
    auto [lines, error] = ReadAll();
    EXPECT_EQ(lines, std::vector<std::string>{"!a"});
}

TEST_F(TextFileTest, OnlyTheCrJustBeforeLfBelongsToTheLineEnd) {
    // A bare LF also ends a line. A CR stays in the line unless the very next byte is LF:
    // "c\r\r\n" gives "c\r", a CR inside a line stays, and a last line "last\r" with no LF keeps
    // its CR.
    OpenBytes("a\r\nb\nc\r\r\nd\re\r\nlast\r");
    auto [lines, error] = ReadAll();
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c\r", "d\re", "last\r"}));
}

TEST_F(TextFileTest, LongLinesAcrossReadChunksComeBackWhole) {
    // Up to the longest line a read accepts; both lines span a read-chunk boundary.
    const std::string longLine(CTextFileQm::kMaxLineBytes - 1, 'x');
    OpenBytes(longLine + "\r\n" + longLine + "y\r\n");
    auto [lines, error] = ReadAll();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], longLine);
    EXPECT_EQ(lines[1], longLine + "y");
}

TEST_F(TextFileTest, WriteEndsEveryLineWithCrLfAsTextModeDoes) {
    const std::string path = PathOf("w.txt");
    int32_t error = 0;
    // Mode 0 opens for writing.
    ASSERT_TRUE(file_.Open(path, 0, error));
    // The empty text writes a bare CR LF, and an LF inside the text splits it into two lines on
    // disk. A trailing CR is kept, giving CR CR LF.
    for (const char* text : {"first", "", "two\nparts", "cr\r"}) {
        ASSERT_TRUE(file_.Write(text, error));
    }
    file_.Close();
    EXPECT_EQ(Load(path), "first\r\n\r\ntwo\r\nparts\r\ncr\r\r\n");
}

TEST_F(TextFileTest, JapaneseTextIsCp932OnDiskAndUtf8InMemory) {
    const std::string path = PathOf("j.txt");
    int32_t error = 0;
    ASSERT_TRUE(file_.Open(path, 0, error));
    // The UTF-8 text is converted when written. The expected bytes below are what the file must
    // hold, and reading them back (mode 1) must give the same UTF-8 line.
    ASSERT_TRUE(file_.Write("被験者名,テスト", error));
    file_.Close();
    EXPECT_EQ(Load(path), "\x94\xED\x8C\xB1\x8E\xD2\x96\xBC,\x83\x65\x83\x58\x83\x67\r\n");
    ASSERT_TRUE(file_.Open(path, 1, error));
    auto [lines, code] = ReadAll();
    EXPECT_EQ(lines, std::vector<std::string>{"被験者名,テスト"});
}

// Bytes that are not valid CP932, NEC/IBM duplicates and a trail byte 0x5C all survive a read
// and a write unchanged.
TEST_F(TextFileTest, AnyLineBytesComeBackByteForByteWhenWrittenAgain) {
    // The s suffix makes the literal a std::string that keeps every byte, including the embedded
    // NUL, which a plain C string would cut off. The five lines are the version line and the four
    // that follow.
    const std::string original =
        "#V1.00.01\r\n"
        "name,\x87\x90\x81\xE0\xED\x40\xFA\x5C\x83\x5C\r\n"
        "bad,\x80\xA0\xFD\xFE\xFF\x81,\x82\r\n"
        "kana,\xB1\xDF\x00z\r\n"
        "tail\x81\r\n"s;
    OpenBytes(original);
    auto [lines, error] = ReadAll();
    ASSERT_EQ(lines.size(), 5u);
    file_.Close();
    const std::string path = PathOf("copy.txt");
    // Each read line is written again through the same conversion, and the copy must equal the
    // original bytes.
    ASSERT_TRUE(file_.Open(path, 0, error));
    for (const std::string& line : lines) {
        ASSERT_TRUE(file_.Write(line, error));
    }
    file_.Close();
    EXPECT_EQ(Load(path), original);
}

TEST_F(TextFileTest, TextWithoutCp932FormFailsTheWriteAndLeavesTheLineOut) {
    const std::string path = PathOf("u.txt");
    int32_t error = 0;
    ASSERT_TRUE(file_.Open(path, 0, error));
    ASSERT_TRUE(file_.Write("before", error));
    // A character with no CP932 form fails this Write with EILSEQ, and nothing of the line reaches
    // the file. The object stays usable, so the next Write still succeeds.
    EXPECT_FALSE(file_.Write("価格¥100", error));
    EXPECT_EQ(error, EILSEQ);
    ASSERT_TRUE(file_.Write("after", error));
    file_.Close();
    EXPECT_EQ(Load(path), "before\r\nafter\r\n");
    // Exactly one notice is shown, for the single failed conversion.
    ASSERT_EQ(notice_.shown_.size(), 1u);
    EXPECT_EQ(notice_.shown_[0].second, "Character not convertible to CP932.");
}

TEST_F(TextFileTest, WriteAfterReadingContinuesWhereTheLastReadLineEnded) {
    const std::string path = PathOf("rw.txt");
    int32_t error = 0;
    ASSERT_TRUE(file_.Open(path, 0, error));
    // The version line and the lines "a" and "b" are written through a write-mode object before it
    // is read.
    ASSERT_TRUE(file_.WriteVersion(error));
    ASSERT_TRUE(file_.Write("a", error));
    ASSERT_TRUE(file_.Write("b", error));
    // AccessHandle is called before reading back from the file the object is writing.
    ASSERT_TRUE(file_.AccessHandle(error));
    std::string line;
    // The expected bytes show that this Read returned the version line. "c" then lands over "a",
    // which has the same length, and "b" stays.
    ASSERT_TRUE(file_.Read(line, error));
    ASSERT_TRUE(file_.Write("c", error));
    file_.Close();
    EXPECT_EQ(Load(path), "#V1.00.01\r\nc\r\nb\r\n");
}

// ---- open, close and the codes of every operation -------------------------------------------

TEST_F(TextFileTest, OpenFailuresInTheirOrder) {
    // The failures come in this order: an empty name is checked before anything else, even on an
    // open object, which still gives kErrorNoFileName. A missing file or a folder opened for
    // reading gives kErrorOpenForRead, and a path under a missing folder opened for writing gives
    // kErrorOpenForWrite.
    int32_t error = 0;
    EXPECT_FALSE(file_.Open("", 1, error));
    EXPECT_EQ(error, CTextFileQm::kErrorNoFileName);
    EXPECT_FALSE(file_.Open(PathOf("missing.txt"), 1, error));
    EXPECT_EQ(error, CTextFileQm::kErrorOpenForRead);
    EXPECT_FALSE(file_.Open(dir_.string(), 1, error));
    EXPECT_EQ(error, CTextFileQm::kErrorOpenForRead);
    EXPECT_FALSE(file_.Open(PathOf("no/such/dir.txt"), 0, error));
    EXPECT_EQ(error, CTextFileQm::kErrorOpenForWrite);
    // Failed opens leave the object closed with mode 0.
    EXPECT_FALSE(file_.IsOpen());
    EXPECT_EQ(file_.GetOpenMode(), 0);

    // Mode 7 is accepted and reported back as it was given.
    ASSERT_TRUE(file_.Open(PathOf("new.txt"), 7, error));
    EXPECT_EQ(file_.GetOpenMode(), 7);
    // The refusal because the object is already open creates nothing at the other path.
    EXPECT_FALSE(file_.Open(PathOf("other.txt"), 0, error));
    EXPECT_EQ(error, CTextFileQm::kErrorAlreadyOpen);
    EXPECT_FALSE(file_.Open("", 0, error));
    EXPECT_EQ(error, CTextFileQm::kErrorNoFileName);
    EXPECT_TRUE(file_.IsOpen());
    EXPECT_FALSE(fs::exists(PathOf("other.txt")));
    // None of these open failures shows a notice.
    EXPECT_TRUE(notice_.shown_.empty());
}

TEST_F(TextFileTest, OpenForWritingEmptiesAnExistingFile) {
    const std::string path = Store("old.txt", "old content\r\n");
    int32_t error = 0;
    // Opening for writing and closing with no lines written leaves the existing file empty.
    ASSERT_TRUE(file_.Open(path, 0, error));
    file_.Close();
    EXPECT_EQ(Load(path), "");
    ASSERT_TRUE(file_.Open(path, 1, error));
    EXPECT_EQ(file_.GetOpenMode(), 1);
}

// Each operation on a closed object fails with kErrorNotOpen and adds one log line tagged with its
// method name. error is cleared between calls so each code is the one that call set.
TEST_F(TextFileTest, EveryOperationOnAClosedFileFailsWithNotOpen) {
    int32_t error = 0;
    std::string line = "kept";
    EXPECT_FALSE(file_.AccessHandle(error));
    EXPECT_EQ(error, CTextFileQm::kErrorNotOpen);
    error = 0;
    EXPECT_FALSE(file_.ReadVersion(error));
    EXPECT_EQ(error, CTextFileQm::kErrorNotOpen);
    error = 0;
    EXPECT_FALSE(file_.WriteVersion(error));
    EXPECT_EQ(error, CTextFileQm::kErrorNotOpen);
    error = 0;
    EXPECT_FALSE(file_.Read(line, error));
    EXPECT_EQ(error, CTextFileQm::kErrorNotOpen);
    // A failed Read leaves the caller's line as it was.
    EXPECT_EQ(line, "kept");
    error = 0;
    EXPECT_FALSE(file_.Write("x", error));
    EXPECT_EQ(error, CTextFileQm::kErrorNotOpen);
    // The same error text follows each of the five method tags in the expected log.
    const std::string text = "Error No. [-1007] : ファイルがオープンしていません。\n";
    EXPECT_EQ(log_.text_, "CTextFileQm[AccessHandle]：" + text + "CTextFileQm[ReadVersion]：" +
                              text + "CTextFileQm[WriteVersion]：" + text + "CTextFileQm[Read]：" +
                              text + "CTextFileQm[Write]：" + text);
}

// A read-mode object refuses both kinds of writing with kErrorOpenedForRead and changes nothing in
// the file.
TEST_F(TextFileTest, WritingAFileOpenForReadingFailsAndLeavesItAlone) {
    const std::string path = Store("r.txt", "#V1.00.01\r\n");
    int32_t error = 0;
    ASSERT_TRUE(file_.Open(path, 1, error));
    EXPECT_FALSE(file_.WriteVersion(error));
    EXPECT_EQ(error, CTextFileQm::kErrorOpenedForRead);
    error = 0;
    EXPECT_FALSE(file_.Write("x", error));
    EXPECT_EQ(error, CTextFileQm::kErrorOpenedForRead);
    file_.Close();
    EXPECT_EQ(Load(path), "#V1.00.01\r\n");
}

TEST_F(TextFileTest, CloseAllowsReopeningAndKeepsTheVersion) {
    int32_t error = 0;
    // The version set before the open is expected to outlive both Close calls.
    ASSERT_TRUE(file_.SetVersion(2, 1, 3, error));
    ASSERT_TRUE(file_.Open(PathOf("a.txt"), 0, error));
    file_.Close();
    // A second Close on an already closed object is harmless.
    file_.Close();
    EXPECT_FALSE(file_.IsOpen());
    EXPECT_EQ(file_.GetOpenMode(), 0);
    EXPECT_EQ(file_.GetMajorVersion(), 2u);
    // Opening for reading succeeds, so the write-mode Close left a file behind even with no lines
    // written.
    EXPECT_TRUE(file_.Open(PathOf("a.txt"), 1, error));
}

TEST_F(TextFileTest, RestoreTextFileDefaultsKeepsOnlyTheLogSink) {
    RecordingWriter redirect;
    int32_t error = 0;
    ASSERT_TRUE(file_.SetVersion(3, 4, 5, error));
    file_.SetCommentChar('#');
    file_.SetCommentLineLimit(-1);
    file_.SetOutputRedirect(&redirect);
    ASSERT_TRUE(file_.Open(PathOf("d.txt"), 0, error));
    // Closes the file and puts version, comment character, comment limit and redirect back to
    // their defaults. Only the log sink is expected to survive.
    file_.RestoreTextFileDefaults();
    EXPECT_FALSE(file_.IsOpen());
    EXPECT_EQ(file_.GetOpenMode(), 0);
    EXPECT_EQ(file_.GetMajorVersion(), 1u);
    EXPECT_EQ(file_.GetMinorVersion(), 0u);
    EXPECT_EQ(file_.GetPatchVersion(), 1u);
    EXPECT_EQ(file_.GetCommentChar(), '!');
    EXPECT_EQ(file_.GetCommentLineLimit(), 50);
    EXPECT_EQ(file_.GetOutputRedirect(), nullptr);
    EXPECT_EQ(file_.GetLogSink(), &log_);
}

// With a redirect set, lines go to the redirect in UTF-8 with a bare "\n" end, and nothing needs
// to be open.
TEST_F(TextFileTest, OutputRedirectTakesTheLinesEvenWithoutAFile) {
    RecordingWriter redirect;
    file_.SetOutputRedirect(&redirect);
    int32_t error = 0;
    ASSERT_TRUE(file_.WriteVersion(error));
    ASSERT_TRUE(file_.Write("テスト", error));
    // The Japanese text reaches the redirect as given, with no CP932 conversion.
    EXPECT_EQ(redirect.text_, "#V1.00.01\nテスト\n");

    const std::string path = Store("r.txt", "#V1.00.01\r\n");
    // Even on a read-mode object, Write succeeds through the redirect, and a refusing redirect
    // fails the Write with EIO. The file on disk stays unchanged either way.
    ASSERT_TRUE(file_.Open(path, 1, error));
    ASSERT_TRUE(file_.Write("more", error));
    redirect.accept_ = false;
    EXPECT_FALSE(file_.Write("refused", error));
    EXPECT_EQ(error, EIO);
    file_.Close();
    EXPECT_EQ(Load(path), "#V1.00.01\r\n");
}

// ---- sharing ------------------------------------------------------------------------------------

struct ShareCase {
    // The second open's expected error is 0 when it should succeed.
    const char* name;
    int32_t firstMode;
    int32_t secondMode;
    int32_t secondError;  // 0 = the second open succeeds
};

class ShareTest : public TextFileTest, public testing::WithParamInterface<ShareCase> {};

// The first object opens the file. A writer also writes a line, so that a save is pending while
// the second object tries to open the same path.
TEST_P(ShareTest, ReadersAdmitReadersAndAWriterAdmitsNobody) {
    const ShareCase& c = GetParam();
    const std::string path = Store("shared.txt", "#V1.00.01\r\nkept\r\n");
    CTextFileQm other;
    int32_t error = 0;
    ASSERT_TRUE(file_.Open(path, c.firstMode, error));
    if (c.firstMode != 1) {
        ASSERT_TRUE(file_.Write("by first", error));
    }
    // The second open must succeed exactly when the case expects no error.
    EXPECT_EQ(other.Open(path, c.secondMode, error), c.secondError == 0);
    if (c.secondError != 0) {
        EXPECT_EQ(error, c.secondError);
    }
    // A refused writer truncated nothing, and a save shows up only once it is complete.
    EXPECT_EQ(Load(path), "#V1.00.01\r\nkept\r\n");
    file_.Close();
    other.Close();
    // Closing the writer completes its save with only the one line it wrote, since no version line
    // was written.
    const std::string expected = c.firstMode == 1 ? "#V1.00.01\r\nkept\r\n" : "by first\r\n";
    EXPECT_EQ(Load(path), expected);
    // Once both are closed the file can be opened for writing again.
    EXPECT_TRUE(other.Open(path, 0, error)) << "released by Close";
}

// Readers admit other readers, a reader refuses a writer, and a writer refuses both. The code is
// always the open kind of the refused second object.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShareTest,
    testing::Values(ShareCase{"ReaderThenReader", 1, 1, 0},
                    ShareCase{"ReaderThenWriter", 1, 0, CTextFileQm::kErrorOpenForWrite},
                    ShareCase{"WriterThenReader", 0, 1, CTextFileQm::kErrorOpenForRead},
                    ShareCase{"WriterThenWriter", 0, 0, CTextFileQm::kErrorOpenForWrite}),
    testing::PrintToStringParamName());

// While the writer exists, file_ cannot open the path for reading. Leaving the block destroys the
// writer, and the path can be opened.
TEST_F(TextFileTest, DestructionReleasesTheFile) {
    const std::string path = PathOf("x.txt");
    int32_t error = 0;
    {
        CTextFileQm writer;
        ASSERT_TRUE(writer.Open(path, 0, error));
        EXPECT_FALSE(file_.Open(path, 1, error));
    }
    EXPECT_TRUE(file_.Open(path, 1, error));
}

// ---- file-system failures
// ------------------------------------------------------------------------

// The save command must learn that its lines never reached the disk.
TEST_F(TextFileTest, WritesToAFullDiskFailWithTheSystemErrorAndTheNotice) {
    int32_t error = 0;
    // /dev/full accepts the open and fails every write with ENOSPC, which the expected log records
    // as number 28.
    ASSERT_TRUE(file_.Open("/dev/full", 0, error));
    EXPECT_FALSE(file_.WriteVersion(error));
    EXPECT_EQ(error, ENOSPC);
    error = 0;
    EXPECT_FALSE(file_.Write("line", error));
    EXPECT_EQ(error, ENOSPC);
    const std::pair<std::string, std::string> diskFull{"/dev/full", "Disk full."};
    // Each of the two failed writes shows one notice with the path and "Disk full." and adds one
    // log line. System errors appear in the log as their errno followed by the text
    // "GetLastError".
    EXPECT_EQ(notice_.shown_, (std::vector{diskFull, diskFull}));
    EXPECT_EQ(log_.text_,
              "CTextFileQm[WriteVersion]：Error No. [28] : GetLastError\n"
              "CTextFileQm[Write]：Error No. [28] : GetLastError\n");
    std::string text;
    // GetErrorText also accepts a positive system error code and gives the same form as the log.
    EXPECT_TRUE(CTextFileQm::GetErrorText(error, text));
    EXPECT_EQ(text, "Error No. [28] : GetLastError");
}

// Reading the process's own memory at address 0 fails with EIO: a read that fails must not look
// like the end of the text.
TEST_F(TextFileTest, ReadsThatFailEndTheReadWithTheSystemErrorAndTheNotice) {
    int32_t error = 0;
    // /proc/self/mem opens as a read-mode file, but reading at its start fails with EIO.
    ASSERT_TRUE(file_.Open("/proc/self/mem", 1, error));
    std::string line = "kept";
    EXPECT_FALSE(file_.Read(line, error));
    EXPECT_EQ(error, EIO);
    // The failed read leaves the line untouched and does not end as if the text had run out.
    EXPECT_EQ(line, "kept");
    error = 0;
    EXPECT_FALSE(file_.ReadVersion(error));
    // ReadVersion passes on the read failure rather than reporting a bad version line.
    EXPECT_EQ(error, EIO) << "not taken for a bad version line";
    const std::pair<std::string, std::string> hardware{"/proc/self/mem", "Hardware error."};
    EXPECT_EQ(notice_.shown_, (std::vector{hardware, hardware}));
}

// Without a notice of its own, or a process-wide one, an object prints a failure to stderr as the
// path, ": " and the text.
TEST_F(TextFileTest, TheProcessWideNoticeServesObjectsWithoutTheirOwn) {
    RecordingNotice processWide;
    CTextFileQm plain;
    int32_t error = 0;
    ASSERT_TRUE(plain.Open("/dev/full", 0, error));

    testing::internal::CaptureStderr();
    EXPECT_FALSE(plain.Write("x", error));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "/dev/full: Disk full.\n");

    // The process-wide notice replaces stderr for objects that have no notice of their own. It is
    // reset to nullptr before the test ends, because the setting would otherwise reach every later
    // test in the process.
    CTextFileQm::SetDefaultFileNotice(&processWide);
    EXPECT_FALSE(plain.Write("x", error));
    // file_ is not open, so this fails before any file-system call, and no notice is shown
    // anywhere.
    EXPECT_FALSE(file_.Write("x", error));  // not open: no file-system failure
    CTextFileQm::SetDefaultFileNotice(nullptr);
    EXPECT_EQ(processWide.shown_.size(), 1u);
}

struct FailureTextCase {
    const char* name;
    int systemError;
    const char* text;
};

// No fixture is needed: GetFileFailureText is static and touches no files.
class FileFailureTextTest : public testing::TestWithParam<FailureTextCase> {};

TEST_P(FileFailureTextTest, NamesTheKindOfFailure) {
    EXPECT_STREQ(CTextFileQm::GetFileFailureText(GetParam().systemError), GetParam().text);
}

// Each listed errno has its own text, and any other, EINVAL here, gives "Unknown File Error.".
// EWOULDBLOCK is the same value as EAGAIN on Linux, so EAGAIN also maps to "Lock violation.".
INSTANTIATE_TEST_SUITE_P(Cases, FileFailureTextTest,
                         testing::Values(FailureTextCase{"NotFound", ENOENT, "File not found."},
                                         FailureTextCase{"BadPath", ENOTDIR, "Path error."},
                                         FailureTextCase{"TooMany", EMFILE, "Too many files open."},
                                         FailureTextCase{"Denied", EACCES, "Access denied."},
                                         FailureTextCase{"BadHandle", EBADF,
                                                         "Invalid handle(file)."},
                                         FailureTextCase{"FolderFull", EMLINK, "Folder full."},
                                         FailureTextCase{"Seek", ESPIPE, "Seek position error."},
                                         FailureTextCase{"Hardware", EIO, "Hardware error."},
                                         FailureTextCase{"Sharing", ETXTBSY, "Sharing violation."},
                                         FailureTextCase{"Lock", EWOULDBLOCK, "Lock violation."},
                                         FailureTextCase{"DiskFull", ENOSPC, "Disk full."},
                                         FailureTextCase{"Other", EINVAL, "Unknown File Error."}),
                         testing::PrintToStringParamName());

// ---- error texts and the log
// ---------------------------------------------------------------------

TEST(TextFileErrorText, EveryCodeHasItsText) {
    const std::pair<int32_t, const char*> table[] = {
        {-1001, "バージョン情報が不正です。"},
        {-1002, "コメント行の先頭文字が不正です。"},
        {-1003, "ファイル名が指定されていません。"},
        {-1004, "ファイルはオープン済みです。"},
        {-1005, "読み込みファイルのオープンに失敗しました。"},
        {-1006, "書き込みファイルのオープンに失敗しました。"},
        {-1007, "ファイルがオープンしていません。"},
        {-1008, "位置移動の指定が不正です。"},
        {-1009, "ファイルは書き込みモードでオープンしています。"},
        {-1010, "バージョン情報の書式が不正です。"},
        {-1011, "ファイルは読み込みモードでオープンしています。"},
        {-1012, "連続コメント行の上限値を超えました。"},
        {-1013, "行の長さが上限を超えました。"},
    };
    for (const auto& [code, text] : table) {
        std::string out;
        ASSERT_TRUE(CTextFileQm::GetErrorText(code, out));
        EXPECT_EQ(out, "Error No. [" + std::to_string(code) + "] : " + text);
    }
    std::string out = "unchanged";
    // Zero and negative codes outside that range are refused, and the output string is left as it
    // was.
    for (int32_t code : {0, -1000, -1014, -2011}) {
        EXPECT_FALSE(CTextFileQm::GetErrorText(code, out));
    }
    EXPECT_EQ(out, "unchanged");
    // A positive code is taken as a system error and gets the "GetLastError" form.
    EXPECT_TRUE(CTextFileQm::GetErrorText(5, out));
    EXPECT_EQ(out, "Error No. [5] : GetLastError");
}

// A complete successful write session leaves the log empty, and only the failed open adds a line.
TEST_F(TextFileTest, FailuresAreLoggedAndSuccessesAreNot) {
    int32_t error = 0;
    ASSERT_TRUE(file_.Open(PathOf("ok.txt"), 0, error));
    ASSERT_TRUE(file_.WriteVersion(error));
    ASSERT_TRUE(file_.Write("x", error));
    file_.Close();
    EXPECT_EQ(log_.text_, "");
    EXPECT_FALSE(file_.Open(PathOf("missing.txt"), 1, error));
    EXPECT_EQ(
        log_.text_,
        "CTextFileQm[Open]：Error No. [-1005] : 読み込みファイルのオープンに失敗しました。\n");
    // WriteLog accepts any class and method names and appends a line in the same form. It reports
    // true when the sink takes the line.
    EXPECT_TRUE(file_.WriteLog("CJumpResultIo", "ReadHeader", "成功"));
    EXPECT_TRUE(log_.text_.ends_with("CJumpResultIo[ReadHeader]：成功\n"));
}

// Without a log sink WriteLog reports false, and neither stdout nor stderr receives anything, not
// even from a failed Open.
TEST(TextFileLog, WithoutASinkNothingIsWritten) {
    CTextFileQm file;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(file.WriteLog("CTextFileQm", "Open", "text"));
    int32_t error = 0;
    EXPECT_FALSE(file.Open("", 1, error));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// ---- bounded reading ----------------------------------------------------------------------------

// Bytes in memory read exactly as a file of those bytes: the same lines, versions and failures.
TEST_F(TextFileTest, BytesInMemoryReadAsTheSameFile) {
    // The inputs cover a version line and a last line with no line end, LF-only lines, CP932 text
    // with no version line, and a line two bytes over the limit. They also include a run of
    // skipped lines past the default limit of 50 (a 60-'!' comment line and 59 empty lines) and an
    // empty input.
    const std::string inputs[] = {
        "#V1.02.03\r\nkey:value\r\n!comment\r\nlast",
        "#V1.00.01\nno carriage returns\n\n\n",
        "\x8c\xb1\x81\x46\r\n",  // CP932 text, no version line
        "#V1.00.01\r\n" + std::string(CTextFileQm::kMaxLineBytes + 2, 'x') + "\r\nafter\r\n",
        "#V1.00.01\r\n" + std::string(60, '!') + std::string(60, '\n'),
        "",
    };
    // Records the ReadVersion result and then ten Reads, which run well past the end. Repeated
    // failures after the end must therefore match too.
    const auto transcript = [](CTextFileQm& file) {
        std::string seen;
        int32_t error = 0;
        seen += file.ReadVersion(error) ? "V" + std::to_string(file.GetMinorVersion())
                                        : "E" + std::to_string(error);
        std::string line;
        for (int k = 0; k < 10; ++k) {
            // error is cleared before each Read so every recorded code is that Read's own.
            error = 0;
            seen += file.Read(line, error) ? "|" + line : "|E" + std::to_string(error);
        }
        return seen;
    };
    for (const std::string& bytes : inputs) {
        // The first 40 bytes label a mismatch, enough to tell the inputs apart.
        ExpectFileReadsAsMemory(bytes, transcript, bytes.substr(0, 40));
        CTextFileQm fromMemory;
        int32_t error = 0;
        ASSERT_TRUE(fromMemory.OpenBytes(bytes, "in.txt", error));
        EXPECT_TRUE(fromMemory.IsOpen());
        // An object opened on bytes in memory refuses writing, and Close closes it like a file.
        EXPECT_FALSE(fromMemory.Write("x", error)) << "read only";
        fromMemory.Close();
        EXPECT_FALSE(fromMemory.IsOpen());
    }
}

// A file is read in chunks, the first sized by the file; wherever its end falls against them,
// with or without a last line end, and a CR LF cut between two chunks, the lines are those of
// the same bytes held in memory.
TEST_F(TextFileTest, FilesEndingAroundTheReadChunksReadAsTheirBytes) {
    // The chunk size these inputs are built around.
    constexpr std::size_t kChunk = 64 * 1024;
    // Lines of 100 bytes with CR LF, then the last line cut to make the size.
    const auto ofSize = [](std::size_t size, const std::string& tail) {
        std::string bytes;
        while (bytes.size() < size) {
            bytes += std::string(98, static_cast<char>('a' + bytes.size() / 100 % 26)) + "\r\n";
        }
        bytes.resize(size - tail.size());
        return bytes + tail;
    };
    std::vector<std::string> inputs;
    for (const std::size_t size : {std::size_t{1}, std::size_t{2}, kChunk - 2, kChunk - 1, kChunk,
                                   kChunk + 1, kChunk + 2, 2 * kChunk, 3 * kChunk + 7}) {
        for (const std::string tail : {"", "\n", "\r\n", "z"}) {
            // Sizes no larger than their tail are skipped, since the tail alone would not fit;
            // size 1 with "z" is one of them.
            if (size > tail.size()) {
                inputs.push_back(ofSize(size, tail));
            }
        }
    }
    // The CR of a line end last in one chunk, its LF first in the next.
    inputs.push_back(std::string(kChunk - 1, 'x') + "\r\nnext\r\n");
    inputs.push_back(std::string(kChunk - 1, 'x') + "\r\n");
    inputs.push_back(std::string(kChunk - 1, 'x') + "\r");
    const auto transcript = [](CTextFileQm& file) {
        // No limit, so only the end of the text or a failure stops the loop, and the closing code
        // is appended to the lines.
        file.SetCommentLineLimit(-1);
        std::vector<std::string> lines;
        std::string line;
        int32_t error = 0;
        while (file.Read(line, error)) {
            lines.push_back(line);
        }
        lines.push_back("E" + std::to_string(error));
        return lines;
    };
    for (const std::string& bytes : inputs) {
        ExpectFileReadsAsMemory(bytes, transcript, std::to_string(bytes.size()) + " bytes");
    }
}

// The read system calls this thread has made, from the kernel's accounting; nullopt without it.
std::optional<long> ReadCallsSoFar() {
    // The file holds one "name: value" pair per line, and syscr counts the read system calls.
    // Without the file the stream fails at once and nullopt is returned.
    std::ifstream in("/proc/thread-self/io");
    std::string key;
    long value = 0;
    while (in >> key >> value) {
        if (key == "syscr:") {
            return value;
        }
    }
    return std::nullopt;
}

// A file is read in one read per chunk: the read that comes short at the size the file had at
// its open is its end, with no further read that finds nothing.
TEST_F(TextFileTest, AFileIsReadToItsEndInOneReadPerChunk) {
    constexpr std::size_t kChunk = 64 * 1024;
    // Two calls in a row measure how many reads one call of ReadCallsSoFar itself costs. That cost
    // is subtracted from each measurement below.
    const auto first = ReadCallsSoFar();
    const auto second = ReadCallsSoFar();
    if (!first || !second) {
        GTEST_SKIP() << "no read accounting in /proc/thread-self/io";
    }
    const long ownReads = *second - *first;  // those of ReadCallsSoFar itself
    // Sizes with the last line cut anywhere, and one that ends with its line end.
    const struct {
        std::size_t size;
        long reads;
    } kCases[] = {{11, 1}, {100, 1}, {11 + 15 * 6, 1}, {kChunk - 1, 1}, {kChunk, 2},
                  {3 * kChunk + 7, 4}};
    for (const auto& c : kCases) {
        // A version line of 11 bytes, then 15-byte lines, repeated enough to reach the size and
        // then cut to it. 11 + 15 * 6 ends exactly on a line end.
        const std::string bytes = "#V1.00.01\r\n" + Repeat("0123456789abc\r\n", 1 + c.size / 15);
        const std::string path = Store("in.txt", bytes.substr(0, c.size));
        CTextFileQm file;
        file.SetCommentLineLimit(-1);
        int32_t error = 0;
        // Taken after the object is built, so that the open, the version line and every line read
        // are counted.
        const long before = *ReadCallsSoFar();
        ASSERT_TRUE(file.Open(path, CTextFileQm::kOpenRead, error));
        // The result is not checked: an 11-byte file is only its version line, but all sizes go
        // through the same calls.
        file.ReadVersion(error);
        std::string line;
        while (file.Read(line, error)) {
        }
        EXPECT_EQ(*ReadCallsSoFar() - before - ownReads, c.reads) << c.size << " bytes";
        EXPECT_EQ(error, CTextFileQm::kErrorCommentLimit) << c.size << " bytes";
    }
}

// The size a file had at its open only tells where its end is likely to be: bytes added before
// or after that end was read, or taken away, are read as they stand.
TEST_F(TextFileTest, AFileThatGrowsOrShrinksIsReadAsItStands) {
    const auto append = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
    };
    file_.SetCommentLineLimit(-1);
    std::string line;
    int32_t error = 0;

    // Bytes appended after the open are read as they stand.
    const std::string grown = Store("grown.txt", "one\r\ntwo\r\n");
    ASSERT_TRUE(file_.Open(grown, CTextFileQm::kOpenRead, error));
    append(grown, "three\r\n");
    for (const char* expected : {"one", "two", "three"}) {
        ASSERT_TRUE(file_.Read(line, error)) << expected;
        EXPECT_EQ(line, expected);
    }
    EXPECT_FALSE(file_.Read(line, error));
    EXPECT_EQ(error, CTextFileQm::kErrorCommentLimit);
    // Even after the end was reported, bytes appended later are found by the next Read.
    append(grown, "four\r\n");
    ASSERT_TRUE(file_.Read(line, error)) << "read after the end was found";
    EXPECT_EQ(line, "four");
    // ReadVersion starts from the beginning and fails on "one", yet that line is consumed: the
    // following Read gives "two".
    EXPECT_FALSE(file_.ReadVersion(error)) << "\"one\" read again as the version line";
    EXPECT_EQ(error, CTextFileQm::kErrorVersionFormat);
    ASSERT_TRUE(file_.Read(line, error)) << "from the start again";
    EXPECT_EQ(line, "two");
    file_.Close();

    const std::string shrunk = Store("shrunk.txt", "one\r\ntwo\r\nthree\r\n");
    ASSERT_TRUE(file_.Open(shrunk, CTextFileQm::kOpenRead, error));
    // Cutting the file to 7 bytes leaves "one", CR LF, "tw", so the second line comes back cut and
    // then the end is reported.
    fs::resize_file(shrunk, 7);
    ASSERT_TRUE(file_.Read(line, error));
    EXPECT_EQ(line, "one");
    ASSERT_TRUE(file_.Read(line, error));
    EXPECT_EQ(line, "tw");
    EXPECT_FALSE(file_.Read(line, error));
    EXPECT_EQ(error, CTextFileQm::kErrorCommentLimit);
}

// Only regular files are read: anything else fails the open at once instead of blocking in it
// (a FIFO without a writer) or feeding endless bytes (a device).
TEST_F(TextFileTest, OnlyRegularFilesOpenForReading) {
    const std::string fifo = PathOf("fifo");
    // The FIFO must exist for its case to mean anything, hence the ASSERT.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        int systemError;
    } cases[] = {
        {fifo, ENODEV}, {"/dev/zero", ENODEV}, {dir_.string(), EISDIR}, {PathOf("none"), ENOENT}};
    for (const auto& c : cases) {
        int32_t error = 0;
        EXPECT_FALSE(file_.Open(c.path, CTextFileQm::kOpenRead, error)) << c.path;
        EXPECT_EQ(error, CTextFileQm::kErrorOpenForRead) << c.path;
        EXPECT_EQ(file_.GetOpenSystemError(), c.systemError) << c.path;
        EXPECT_FALSE(file_.IsOpen());
    }
    int32_t error = 0;
    ASSERT_TRUE(file_.Open(Store("plain.txt", "#V1.00.01\r\n"), CTextFileQm::kOpenRead, error));
    // A successful open sets the system error back to 0 after the failures before it.
    EXPECT_EQ(file_.GetOpenSystemError(), 0);
}

// A line may be as long as the limit; one byte more fails with -1013, whether or not a line
// feed ever comes, so that memory stays bounded.
TEST_F(TextFileTest, ALineBeyondTheLimitFailsTheRead) {
    // A line of exactly kMaxLineBytes is accepted. One byte more fails with kErrorLineTooLong.
    const std::string atLimit(CTextFileQm::kMaxLineBytes, 'x');
    const struct {
        const char* name;
        std::string bytes;
        // How many lines Read returns before the failure.
        std::size_t linesBefore;
    } cases[] = {
        {"OverByOne", "first\r\n" + atLimit + "y\r\nlast\r\n", 1},
        {"OverByOneWithoutLineEnd", "first\r\n" + atLimit + "y", 1},
        {"FarOverWithoutLineEnd", std::string(5 * CTextFileQm::kMaxLineBytes, 'z'), 0},
    };
    for (const auto& c : cases) {
        // Close first because OpenBytes needs a closed object, and a Close on a closed one is
        // harmless.
        file_.Close();
        OpenBytes(c.bytes);
        auto [lines, error] = ReadAll();
        EXPECT_EQ(error, CTextFileQm::kErrorLineTooLong) << c.name;
        EXPECT_EQ(lines.size(), c.linesBefore) << c.name;
    }
    file_.Close();
    // Two lines at the limit, the second with no line end, both come back, and the end gives the
    // limit code.
    OpenBytes(atLimit + "\r\n" + atLimit);
    auto [lines, error] = ReadAll();
    EXPECT_EQ(lines, (std::vector<std::string>{atLimit, atLimit}));
    EXPECT_EQ(error, CTextFileQm::kErrorCommentLimit);
}

// ---- saving through a temporary file ------------------------------------------------------------

int FailingSync(int /*fd*/) {
    errno = EIO;
    return -1;
}

// Closes the descriptor, so none is left open, yet reports EIO as if the close had failed.
int FailingClose(int fd) {
    ::close(fd);
    errno = EIO;
    return -1;
}

// Every way a save can fail on the way: the name keeps its previous file byte for byte, no
// temporary file is left behind, and the failure is reported with its code and notice.
TEST_F(TextFileTest, AFailedSaveKeepsThePreviousFileByteForByte) {
    // Each pair replaces one step of completing a save. The cases given nullptr must still
    // complete their sync and close, so that their failure comes from elsewhere.
    static constexpr CTextFileQm::CompletionCalls kSyncFails{FailingSync, ::close};
    static constexpr CTextFileQm::CompletionCalls kCloseFails{::fsync, FailingClose};
    const std::string previous = "#V1.00.01\r\nprevious\r\n";
    struct Case {
        const char* name;
        const CTextFileQm::CompletionCalls* calls;
        bool blockRename;  // a folder takes the name while the file is written
        bool discard;      // the saver gives up
        int32_t code;
        const char* notice;
    };
    // When the name is blocked by a non-empty folder, renaming onto it fails with EISDIR. EISDIR
    // has no text of its own, hence "Unknown File Error.". A discarded save reports nothing, so it
    // has no code or notice.
    const Case cases[] = {
        {"SyncFails", &kSyncFails, false, false, EIO, "Hardware error."},
        {"CloseFails", &kCloseFails, false, false, EIO, "Hardware error."},
        {"RenameFails", nullptr, true, false, EISDIR, "Unknown File Error."},
        {"Discarded", nullptr, false, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        // A folder for each case lets the entry count below show whether a temporary file was
        // left.
        const fs::path folder = dir_ / c.name;
        fs::create_directory(folder);
        const std::string path = (folder / "saved.txt").string();
        if (!c.blockRename) {
            std::ofstream(path, std::ios::binary) << previous;
        }
        notice_.shown_.clear();
        // A fresh object per case, given only the notice, so each case starts with default
        // settings and its own completion calls.
        CTextFileQm writer;
        writer.SetFileNotice(&notice_);
        writer.SetCompletionCalls(c.calls);
        int32_t error = 0;
        ASSERT_TRUE(writer.Open(path, CTextFileQm::kOpenWrite, error)) << c.name;
        ASSERT_TRUE(writer.WriteVersion(error));
        for (int i = 0; i < 5000; ++i) {  // several buffers' worth
            ASSERT_TRUE(writer.Write("new line " + std::to_string(i), error));
        }
        if (c.blockRename) {
            // The folder and its child are made only after all the lines were written, so only the
            // final rename meets them.
            fs::create_directories(fs::path(path) / "kept");
        }
        if (c.discard) {
            // Discard gives up the save without error or notice.
            writer.Discard();
        } else {
            EXPECT_FALSE(writer.Close(error)) << c.name;
            EXPECT_EQ(error, c.code) << c.name;
            ASSERT_EQ(notice_.shown_.size(), 1u) << c.name;
            EXPECT_EQ(notice_.shown_[0].second, c.notice) << c.name;
        }
        EXPECT_FALSE(writer.IsOpen());
        if (c.blockRename) {
            EXPECT_TRUE(fs::is_directory(fs::path(path) / "kept")) << c.name;
        } else {
            // Every failed or discarded save must leave the previous bytes in place.
            EXPECT_EQ(Load(path), previous) << c.name;
        }
        // Exactly one entry is left: the kept file, or the blocking folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1)
            << c.name << ": a temporary file was left";
    }
}

// The buffered lines reach the file in order, the version line at its start, and the finished
// file takes over the previous one's permissions.
TEST_F(TextFileTest, ACompletedSaveReplacesTheFileWithItsPermissions) {
    const std::string path = Store("saved.txt", "old content that is longer than the new one\r\n");
    // Permissions the new file must take over.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    int32_t error = 0;
    ASSERT_TRUE(file_.Open(path, CTextFileQm::kOpenWrite, error));
    std::string expected = "#V1.00.01\r\n";
    ASSERT_TRUE(file_.WriteVersion(error));
    // 20000 lines, far more than one buffer holds, so the temporary file has grown well before
    // Close.
    for (int i = 0; i < 20000; ++i) {
        const std::string line = "行" + std::to_string(i);
        ASSERT_TRUE(file_.Write(line, error));
        // Each line is expected on disk as the two CP932 bytes given here, the number and CR LF.
        expected += "\x8d\x73" + std::to_string(i) + "\r\n";
    }
    // Until Close the name still holds the old file, even though many lines were written.
    EXPECT_EQ(Load(path), "old content that is longer than the new one\r\n") << "not yet";
    ASSERT_TRUE(file_.Close(error));
    EXPECT_EQ(Load(path), expected);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mode bits of the previous file are expected on the replacement.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Only the saved file remains in the folder, so no temporary file was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

// A symbolic link stays a link: the file it points to is the one replaced.
TEST_F(TextFileTest, ASaveThroughASymbolicLinkReplacesItsTarget) {
    const std::string target = Store("target.txt", "old\r\n");
    const std::string link = PathOf("link.txt");
    // The link points at the target by the target's full path.
    fs::create_symlink(target, link);
    int32_t error = 0;
    ASSERT_TRUE(file_.Open(link, CTextFileQm::kOpenWrite, error));
    ASSERT_TRUE(file_.Write("new", error));
    ASSERT_TRUE(file_.Close(error));
    // After the save the link is still a link, and the new bytes are in the target.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Load(target), "new\r\n");
}

// Runs body in a child process and returns its exit status (-1 when it did not exit).
template <typename Body>
int InChild(Body body) {
    // The child runs the body and leaves through _exit. This skips atexit handlers and
    // GoogleTest's own teardown in the child, and does not flush the stdio buffers it inherited.
    const pid_t child = fork();
    if (child == 0) {
        // Only the low eight bits of the body's result reach the parent as the exit status.
        _exit(body());
    }
    int status = 0;
    // A child killed by a signal has no exit status, so the parent sees -1.
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The value a child returns when it cannot set up its environment, so the parent skips the test
// instead of failing it. It differs from every code SaveOutOfRoom and the other child body return.
constexpr int kChildSkipped = 77;

// Child-side check of a save that runs out of room: exit 0 when the save failed with the
// expected error, the notice said "Disk full." and the previous file is intact.
int SaveOutOfRoom(const std::string& path, const std::string& previous, int expectedError) {
    struct Notice : IFileNotice {
        // Keeps only the last text shown.
        void ShowFileFailure(const std::string&, const std::string& text) override { shown = text; }
        std::string shown;
    } notice;
    CTextFileQm writer;
    writer.SetFileNotice(&notice);
    int32_t error = 0;
    if (!writer.Open(path, CTextFileQm::kOpenWrite, error)) {
        return 10;
    }
    bool ok = true;
    // Writing stops at the first failed Write. If every Write succeeds, the Close that completes
    // the save must fail instead.
    for (int i = 0; i < 20000 && ok; ++i) {
        ok = writer.Write("a line that does not fit " + std::to_string(i), error);
    }
    if (ok) {
        ok = writer.Close(error);
    }
    // Called in either case, so that nothing of the save is left pending before the file is
    // checked.
    writer.Discard();
    if (ok) {
        return 11;
    }
    if (error != expectedError) {
        return 12;
    }
    if (notice.shown != "Disk full.") {
        return 13;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string kept{std::istreambuf_iterator<char>(in), {}};
    return kept == previous ? 0 : 14;
}

// A full disk, for real: a 64 KiB tmpfs in a mount namespace of the child's own (needs the
// right to mount, which root in a container usually has).
TEST_F(TextFileTest, AFullDiskFailsTheSaveAndKeepsThePreviousFile) {
    const std::string mountPoint = PathOf("small");
    fs::create_directory(mountPoint);
    const int status = InChild([&] {
        // The new mount namespace belongs to the child alone. Making "/" recursively private stops
        // the tmpfs mount from propagating back to the parent. Any failure here means mounting is
        // not allowed, and the child reports the skip value.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
            return kChildSkipped;
        }
        const std::string path = mountPoint + "/saved.txt";
        // The previous file fills part of the 64 KiB, so the new one cannot grow beside it to the
        // size the lines need.
        const std::string previous(20000, 'p');
        std::ofstream(path, std::ios::binary) << previous;
        return SaveOutOfRoom(path, previous, ENOSPC);
    });
    if (status == kChildSkipped) {
        GTEST_SKIP() << "no right to mount a small tmpfs here";
    }
    EXPECT_EQ(status, 0);
}

// The same through the file-size limit, which needs no privilege: the write fails with EFBIG.
TEST_F(TextFileTest, AFileSizeLimitFailsTheSaveAndKeepsThePreviousFile) {
    const std::string path = PathOf("limited.txt");
    const std::string previous = "#V1.00.01\r\nprevious\r\n";
    std::ofstream(path, std::ios::binary) << previous;
    const int status = InChild([&] {
        // Writing past the file-size limit would otherwise send SIGXFSZ, which ends the process by
        // default. With the signal ignored, the write fails with EFBIG instead.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is set as both soft and hard, in the child only, so the parent keeps writing
        // freely.
        const rlimit limit{32 * 1024, 32 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 20;
        }
        return SaveOutOfRoom(path, previous, EFBIG);
    });
    EXPECT_EQ(status, 0);
    // The parent checks again after the child: the previous bytes remain and no temporary file is
    // left in the folder.
    EXPECT_EQ(Load(path), previous);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

}  // namespace

/*
 * Runs the built saltaro-cli recalc command as a child process against files written into a fresh
 * temporary folder per test, and checks its exit status, standard output, standard error and the
 * bytes it writes. SetUp makes the folder with mkdtemp and TearDown removes it whole, so each test
 * starts empty. Put writes input there, Run prepends the program path and the recalc word, and
 * RunArgv passes any argv to RunToCompletion with that folder as working directory. CliMeansLine
 * rebuilds the expected summary line from the metric catalogue, so statistics computed in-process
 * can be compared with what the command prints.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/measurement/ExampleResultFile.h"
#include "tests/measurement/MicrosecondSeries.h"
#include "tests/tools/CompletedProcess.h"

namespace {

namespace fs = std::filesystem;

// The summary line recalc prints: "N jumps; means: contact time 0.230 s, ...".
std::string CliMeansLine(std::uint32_t jumps, const JumpStatisticsSet& statistics) {
    // Starts with the jump count; for example, 25 gives "25 jumps; means:" and each metric is
    // appended after it.
    std::string line = std::to_string(jumps) + " jumps; means:";
    // There is one entry per catalogue metric, in catalogue order. The first entry is preceded by
    // a space and each later one by a comma and a space.
    for (std::size_t i = 0; i < MetricCatalogue::kMetricCount; ++i) {
        const MetricCatalogue::MetricInfo& info = MetricCatalogue::Info(i);
        // Each mean is multiplied by the metric's display scale, formatted with three decimals,
        // and then followed directly by the metric's unit text.
        line += std::string(i == 0 ? " " : ", ") + info.cliName + " " +
                MicrosecondSeries::Fixed3Text(statistics[i].mean * info.displayScale) +
                info.cliUnit;
    }
    // The trailing line feed lets the result be compared with the whole of run.out in one
    // equality.
    return line + "\n";
}

// Holds the per-test folder. Every input, output and captured stream of one test lives in it.
class RecalcCommand : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern buffer itself becomes the
        // new folder's path. data() gives it the writable buffer it needs.
        std::string pattern = (fs::temp_directory_path() / "recalc-XXXXXX").string();
        // A null return means no folder was made. The fatal assertion stops SetUp, and the test
        // body then does not run.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    // remove_all also clears the FIFOs, subfolders and sparse files that some tests leave behind.
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // Writes in binary mode so CR LF and CP932 bytes reach the file unchanged. The temporary
    // stream is flushed and closed at the end of its statement, before the path is handed to the
    // child.
    std::string Put(const std::string& bytes, const std::string& name = "in.csv") const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    // Reads the whole file byte for byte. If the open fails, the iterator range is empty.
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    CompletedProcess Run(const std::vector<std::string>& args) const {
        // Callers pass only the arguments that follow the recalc word.
        std::vector<std::string> argv = {SALTARO_CLI_PATH, "recalc"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunArgv(argv);
    }

    // recalc IN OUT under a limit on the address space (the shell's ulimit -v, in KiB).
    CompletedProcess RunWithMemoryLimit(const std::string& in, const std::string& out,
                                        long kibibytes) const {
        // The shell sets the limit on itself and then execs the program, so the limit applies to
        // recalc. The program path and both files arrive as $0, $1 and $2 rather than being pasted
        // into the script, so quotes or spaces in them need no escaping. For example, 200 * 1024
        // KiB is a 200 MiB address space.
        return RunArgv(
            {"/bin/sh", "-c",
             "ulimit -v " + std::to_string(kibibytes) + " && exec \"$0\" recalc \"$1\" \"$2\"",
             SALTARO_CLI_PATH, in, out});
    }

    CompletedProcess RunArgv(const std::vector<std::string>& argv) const {
        // Every child runs with the temporary folder as its working directory.
        return RunToCompletion(argv, m_dir);
    }

    // Set once in SetUp and read by Path and by the directory count in the failed-save test.
    fs::path m_dir;
};

// The example's stored values already equal the recomputed ones. OUT must therefore equal IN byte
// for byte, and the summary covers its two jumps.
TEST_F(RecalcCommand, RewritesTheExampleUnchangedAndSummarises) {
    const CompletedProcess run = Run({Put(FileBytes(kExampleLines)), Path("out.csv")});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "2 jumps; means: contact time 0.230 s, flight time 0.510 s, ratio 45.192 %, "
              "height 31.907 cm, RJ index 1.403 m/s, power 832.448 W\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Get(Path("out.csv")), FileBytes(kExampleLines));
}

TEST_F(RecalcCommand, RecomputesStatisticsAndRepairsTheFile) {
    // Statistics edited by hand, comments and LF-only line ends: all recomputed and rewritten.
    std::vector<std::string> lines = kExampleLines;
    // Overwrites a statistics row with nines. recalc must replace it with the recomputed values.
    lines[9] = "平均,,,9,9,9,9,9,9,";
    // Sets a data row's results to zero while its times stay as they are.
    lines[21] = "1,1.000,1.250,0,0,0,0,0,0,";
    // Inserts a comment line after the third line. The rewritten file must not contain it.
    lines.insert(lines.begin() + 3, "!edited");
    std::string bytes;
    for (const std::string& line : lines) {
        // Only LF is appended here, unlike the reference bytes from FileBytes.
        bytes += ToCp932(line) + "\n";
    }
    const CompletedProcess run = Run({Put(bytes), Path("out.csv")});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.err;
    // Byte equality with the untouched example shows that the rows, the extra comment and the line
    // ends were all rewritten.
    EXPECT_EQ(Get(Path("out.csv")), FileBytes(kExampleLines));
}

// A file measured to the microsecond: by default its values are computed again from its
// millisecond times; --keep-written writes them back as they are, so OUT is IN. A file edited by
// hand is computed from its times either way, and --keep-written warns that it was.
TEST_F(RecalcCommand, RecomputesFromTheTimesOrKeepsTheWrittenValues) {
    CJumpResultIo measured;
    // Builds a 25-jump series in memory and saves it. Its saved bytes are the reference for the
    // --keep-written run.
    MicrosecondSeries::Fill(measured, 11, 25);
    ASSERT_TRUE(MicrosecondSeries::Save(measured, Path("measured.csv")));
    const std::string bytes = Get(Path("measured.csv"));
    JumpStatisticsSet statistics{};
    std::int32_t error = 0;
    // Statistics of the values as written, before any recomputation; --keep-written must summarise
    // these.
    measured.CalcStatistics(statistics, error);
    const std::string writtenMeans = CliMeansLine(25, statistics);

    // Runs with --keep-written, so OUT must equal IN and the summary must use the written values.
    CompletedProcess run = Run({"--keep-written", Path("measured.csv"), Path("kept.csv")});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, writtenMeans);
    EXPECT_EQ(Get(Path("kept.csv")), bytes);

    // Without the flag, the expected result is built in-process the same way the command is
    // expected to build it: load the saved file, then call RecomputeFromTimes.
    run = Run({Path("measured.csv"), Path("recomputed.csv")});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    CJumpResultIo fromTimes;
    ASSERT_TRUE(fromTimes.Load(Path("measured.csv"), error));
    fromTimes.RecomputeFromTimes();
    // The lambda computes the statistics of the recomputed series inline, so the expected line is
    // built in one expression.
    EXPECT_EQ(run.out, CliMeansLine(25, [&] {
                  JumpStatisticsSet s{};
                  fromTimes.CalcStatistics(s, error);
                  return s;
              }()));
    // At least one mean must change after recomputing from millisecond times, or the two modes
    // could not be told apart.
    EXPECT_NE(run.out, writtenMeans);
    CJumpResultIo recomputed;
    ASSERT_TRUE(recomputed.Load(Path("recomputed.csv"), error));
    // The data rows are compared after loading, not as raw bytes.
    EXPECT_EQ(MicrosecondSeries::DataLines(recomputed), MicrosecondSeries::DataLines(fromTimes));

    // Jump 2's flight time 10 ms longer by hand.
    std::string jump2;
    // Reads jump 2's data line as comma-separated text.
    measured.GetDataLine(2, jump2, error);
    std::string flight = jump2;
    // Drops four cells, so the text now starts at the cell with zero-based index 4. For
    // "n,a,b,c,F,rest" this leaves "F,rest", and the cut below leaves "F".
    for (int cell = 0; cell < 4; ++cell) {
        flight = flight.substr(flight.find(',') + 1);
    }
    flight = flight.substr(0, flight.find(','));
    const std::string edited = MicrosecondSeries::EditCell(
        bytes, 22, 4, MicrosecondSeries::Fixed3Text(std::stod(flight) + 0.010));
    run = Run({"--keep-written", Put(edited, "edited.csv"), Path("edited-out.csv")});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.err;
    // rfind with position 0 checks that standard error starts with the warning prefix, the edited
    // file's path and the text naming jump 2.
    EXPECT_EQ(run.err.rfind(
                  "saltaro-cli recalc: warning: " + Path("edited.csv") + ": 2 回目の滞空時間 ", 0),
              0u)
        << run.err;
    // The warning must also contain the recomputation notice, ending in a line feed.
    EXPECT_NE(run.err.find("全ての値を着地・離地時間から計算し直しました。\n"), std::string::npos);
    CJumpResultIo repaired;
    ASSERT_TRUE(repaired.Load(Path("edited-out.csv"), error));
    // An empty mismatch means the written values agree with the times again, so the edit was
    // recomputed rather than kept.
    EXPECT_EQ(repaired.GetWrittenMismatch(), "");
    EXPECT_EQ(MicrosecondSeries::DataLines(repaired), MicrosecondSeries::DataLines(fromTimes));
}

// Every failure exits with 1, prints exactly its error line and writes nothing to standard output.
TEST_F(RecalcCommand, FailuresPrintTheErrorTextAndExitWithOne) {
    std::vector<std::string> badLine = kExampleLines;
    badLine[22] = "2,1.750";
    std::vector<std::string> badWeight = kExampleLines;
    badWeight[4] = "被験者体重(kg),0";
    struct Case {
        std::string in, out;
        const char* err;
    };
    // The cases are a malformed data row, a zero body weight, a file holding only a version line,
    // a missing input, and an output inside a folder that does not exist. Each is paired with its
    // exact error text.
    const Case cases[] = {
        {Put(FileBytes(badLine), "line.csv"), Path("o1.csv"),
         "Error No. [-2118] : 計測データ行の書式が不正です。\n"},
        {Put(FileBytes(badWeight), "weight.csv"), Path("o2.csv"),
         "Error No. [-2105] : 被験者体重(kg)が不正です。\n"},
        {Put("#V1.00.01\r\n", "short.csv"), Path("o3.csv"),
         "Error No. [-1012] : 連続コメント行の上限値を超えました。\n"},
        {Path("missing.csv"), Path("o4.csv"),
         "Error No. [-1005] : 読み込みファイルのオープンに失敗しました。\n"},
        {Put(FileBytes(kExampleLines), "good.csv"), Path("no/such/dir/o5.csv"),
         "Error No. [-1006] : 書き込みファイルのオープンに失敗しました。\n"},
    };
    for (const Case& c : cases) {
        const CompletedProcess run = Run({c.in, c.out});
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 1) << c.in;
        EXPECT_EQ(run.err, c.err) << c.in;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(Path("o1.csv")));  // a failed load writes nothing
}

// /dev/full accepts the open but fails every write with ENOSPC, which is 28 on Linux. The failure
// therefore shows only when bytes are written.
TEST_F(RecalcCommand, FailedWriteIsReported) {
    const CompletedProcess run = Run({Put(FileBytes(kExampleLines)), "/dev/full"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Disk full."), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Error No. [28] : GetLastError"), std::string::npos) << run.err;
}

// Inputs that are no result file at all end at once with a message and exit status 1: no
// abort when memory is limited, no hang on a FIFO without a writer.
TEST_F(RecalcCommand, EndlessOrBlockingInputsFailAtOnce) {
    const std::string fifo = Path("fifo.csv");
    // No process ever opens this FIFO for writing. A blocking read-open would wait forever, and
    // the ten-second check below would catch that.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A folder whose name looks like a CSV file.
    fs::create_directory(Path("folder.csv"));
    // A regular file of a gibibyte without a single line feed, sparse, so it costs no disk.
    const std::string endless = Path("zeros.csv");
    {
        // The ftruncate below extends the file to 1 << 30 bytes, one gibibyte, of zeros. There is
        // no line feed anywhere, so a reader that collected whole lines would need all of it.
        const int fd = open(endless.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);
        close(fd);
    }
    const std::string openFailed =
        "Error No. [-1005] : 読み込みファイルのオープンに失敗しました。\n";
    // /dev/zero, the FIFO and the folder must all fail as open failures. The sparse file must fail
    // as an overlong line.
    const struct {
        std::string in;
        std::string err;
    } cases[] = {
        {"/dev/zero", openFailed},
        {fifo, openFailed},
        {Path("folder.csv"), openFailed},
        {endless, "Error No. [-1013] : 行の長さが上限を超えました。\n"},
    };
#if defined(__SANITIZE_ADDRESS__)
    const bool limitMemory = false;  // the sanitizer's shadow memory needs more than any limit
#else
    // Otherwise each case runs with a 200 MiB address space, far less than a whole-line read of
    // the sparse file would take.
    const bool limitMemory = true;
#endif
    for (const auto& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const CompletedProcess run = limitMemory
                                         ? RunWithMemoryLimit(c.in, Path("out.csv"), 200 * 1024)
                                         : Run({c.in, Path("out.csv")});
        // Ten seconds bounds each case, so a blocked or endless read fails here rather than
        // hanging the suite.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << c.in;
        ASSERT_TRUE(run.exited) << c.in;
        EXPECT_EQ(run.status, 1) << c.in;
        EXPECT_EQ(run.err, c.err) << c.in;
        // A failed input must never create the output file.
        EXPECT_FALSE(fs::exists(Path("out.csv"))) << c.in;
    }
}

// A failed save leaves the file of that name as it was, byte for byte: here no file may grow
// beyond 512 bytes (the signal ignored, so the write fails as on a full disk).
TEST_F(RecalcCommand, AFailedSaveKeepsThePreviousOutput) {
    const std::string previous = "the previous output\r\n";
    const std::string out = Put(previous, "out.csv");
    const std::string in = Put(FileBytes(kExampleLines));
    // trap '' XFSZ makes the shell ignore SIGXFSZ, and an ignored signal stays ignored across
    // exec. A write past the one-block limit therefore fails with EFBIG instead of killing recalc.
    const CompletedProcess run =
        RunArgv({"/bin/sh", "-c", "trap '' XFSZ && ulimit -f 1 && exec \"$0\" recalc \"$1\" \"$2\"",
                 SALTARO_CLI_PATH, in, out});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 1);
    // The message names the output path and carries EFBIG as its error number.
    EXPECT_EQ(run.err,
              out + ": Disk full.\nError No. [" + std::to_string(EFBIG) + "] : GetLastError\n");
    // The old bytes of out.csv must survive the failed save unchanged.
    EXPECT_EQ(Get(out), previous);
    // The count of four covers the input, the output and the two captured-stream files named in
    // the message. Any leftover temporary file would raise it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator{}), 4)
        << "in, out, stdout and stderr only: no temporary file left";
}

// The argument lists are: none, one path, three paths, the flag with one path, and an unknown
// option. Each must give the one-line usage and status 1.
TEST_F(RecalcCommand, WrongArgumentsShowTheUsage) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"a"}, {"a", "b", "c"}, {"--keep-written", "a"}, {"--keep", "a", "b"}}) {
        const CompletedProcess run = Run(args);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "usage: saltaro-cli recalc [--keep-written] IN OUT\n");
    }
}

TEST_F(RecalcCommand, NeverCrashesOnDamagedFiles) {
    // The example with bytes overwritten at random: every outcome is an exit code, not a crash.
    const std::string original = FileBytes(kExampleLines);
    // The fixed seed makes the damage the same on every run, so a failure can be reproduced from
    // its round number.
    std::mt19937 random(2024);
    for (int round = 0; round < 40; ++round) {
        std::string bytes = original;
        // Round r damages 1 + r % 8 bytes, so the count cycles from 1 to 8; for example, round 10
        // damages 3 bytes. A position may be hit twice.
        for (int hits = 0; hits < 1 + round % 8; ++hits) {
            bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        }
        const CompletedProcess run = Run({Put(bytes), Path("out.csv")});
        // When the child did not exit normally, the message prints the negated status as the
        // signal number.
        ASSERT_TRUE(run.exited) << "signal " << -run.status << " in round " << round;
        // Only two outcomes pass: success, or status 1 with standard error beginning with an error
        // line.
        EXPECT_TRUE(run.status == 0 || (run.status == 1 && run.err.rfind("Error No. [", 0) == 0))
            << run.status << " " << run.err;
    }
}

}  // namespace

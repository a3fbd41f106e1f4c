// The journal end to end: saltaro-cli record killed mid-series, saltaro-cli recover, and the
// refusals around them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "measurement/MeasurementJournalFormat.h"
#include "platform/ExclusiveFileLock.h"
#include "tests/control/JumpScript.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TemporaryHome.h"
#include "tests/tools/CliProcess.h"
#include "tests/tools/CompletedProcess.h"

namespace {

using Format = MeasurementJournalFormat;

// Each test has its own TemporaryHome, whose journal path and state folder the commands use.
class RecoverCommandTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return environment.Root() + "/" + name; }

    // Reads the journal's current bytes and decodes them. The first test polls this while record
    // is still writing.
    Format::Contents Journal() const {
        std::ifstream file(environment.JournalPath(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        return Format::Decode(bytes);
    }

    bool JournalExists() const { return std::filesystem::exists(environment.JournalPath()); }

    // A journal as a crash leaves it: the script's first jumps, the program gone.
    void PutJournal(size_t edges, const std::string& name, float weight) const {
        std::filesystem::create_directories(environment.StateFolder());
        Format::Header header;
        header.subjectNumber = 1;
        header.subjectName = name;
        header.bodyWeight = weight;
        header.trialNumber = 1;
        // Ten planned jumps, more than any of these journals holds.
        header.plannedJumps = 10;
        std::string bytes = Format::EncodeHeader(header);
        const std::vector<uint32_t> times = JumpScript::FirstEdges(edges);
        for (size_t i = 0; i < times.size(); ++i) {
            uint8_t record[Format::kEdgeRecordSize];
            // Each record encodes one edge's index and time into kEdgeRecordSize bytes, appended
            // in edge order.
            Format::EncodeEdge(static_cast<uint32_t>(i), times[i], record);
            bytes.append(reinterpret_cast<const char*>(record), sizeof record);
        }
        // Overwrites any journal already at the path.
        std::ofstream(environment.JournalPath(), std::ios::binary) << bytes;
    }

    TemporaryHome environment;
};

TEST_F(RecoverCommandTest, RecordKilledMidSeriesIsRecoveredAsItsSaveWouldHaveWrittenIt) {
    JumpScript::Write(Path("jumps.txt"));
    SimulatorProcess simulator(MERVALDO_SIM_PATH,
                               {"--fast", "--gap-ms", "250", "--script", Path("jumps.txt")});
    ASSERT_NE(simulator.Port(), 0);
    CliProcess record({"record", "--out", Path("never.csv"), "--count", "10", "--subject-name",
                       "跳 太郎", "--weight", "62.5", "--port", std::to_string(simulator.Port())});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls every 10 ms until the journal holds three jumps or 60 s pass.
    while (Journal().JumpCount() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(Journal().JumpCount(), 3u) << "the series never got going";
    // A killed record does no save, so the journal is the only copy of the series.
    record.Kill();

    const Format::Contents kept = Journal();
    ASSERT_LT(kept.JumpCount(), 10u) << "killed before the series ended";
    // The surviving edge and jump counts shape the expected recovery below.
    const size_t edges = kept.edges.size();
    const uint32_t jumps = kept.JumpCount();

    // A new record must refuse while an unsaved journal exists and must point to recover.
    const CliResult again = RunCli({"record", "--out", Path("other.csv"), "--subject-name", "B",
                                    "--port", std::to_string(simulator.Port())});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.errorOutput.find("saltaro-cli recover --out FILE"), std::string::npos)
        << again.errorOutput;
    EXPECT_EQ(Journal().edges, kept.edges) << "a new recording never overwrites it";

    const CliResult recovered = RunCli({"recover", "--out", Path("recovered.csv")});
    ASSERT_EQ(recovered.exitCode, 0) << recovered.errorOutput;
    // recover must report the number of jumps the journal held when it was killed.
    EXPECT_NE(recovered.errorOutput.find("recovered " + std::to_string(jumps) + " jumps"),
              std::string::npos)
        << recovered.errorOutput;
    // The recovered rows must equal those built from the same number of script edges at the
    // recorded weight.
    EXPECT_EQ(JumpScript::LastLines(Path("recovered.csv"), jumps),
              JumpScript::DataLines(JumpScript::FirstEdges(edges), 62.5f));
    const std::vector<std::string> lines = JumpScript::ReadLines(Path("recovered.csv"));
    // lines[18] is the row whose text from the first comma must read the jump count, for example
    // ",3,".
    ASSERT_GE(lines.size(), 21u);
    EXPECT_EQ(lines[0], "#V1.00.01");
    EXPECT_EQ(lines[18].substr(lines[18].find(',')), "," + std::to_string(jumps) + ",");
    EXPECT_FALSE(JournalExists()) << "written out: the journal goes";

    // A second recover has nothing to do: it exits with 1, prints a single line and writes no
    // file.
    const CliResult nothing = RunCli({"recover", "--out", Path("again.csv")});
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_NE(nothing.errorOutput.find("there is no unsaved measurement"), std::string::npos);
    EXPECT_EQ(std::count(nothing.errorOutput.begin(), nothing.errorOutput.end(), '\n'), 1);
    EXPECT_FALSE(std::filesystem::exists(Path("again.csv")));
}

TEST_F(RecoverCommandTest, AFailedFinalSaveLeavesTheSeriesInTheJournalAndSaysHowToGetIt) {
    JumpScript::Write(Path("jumps.txt"));
    SimulatorProcess simulator(MERVALDO_SIM_PATH,
                               {"--fast", "--gap-ms", "10", "--script", Path("jumps.txt")});
    ASSERT_NE(simulator.Port(), 0);
    // The output file lies on a full disk: every write fails with ENOSPC.
    std::filesystem::create_symlink("/dev/full", Path("full.csv"));
    // --count 4 lets the series end normally, so only the final save fails.
    const CliResult run =
        RunCli({"record", "--out", Path("full.csv"), "--count", "4", "--subject-name", "C",
                "--weight", "70", "--port", std::to_string(simulator.Port())});
    EXPECT_NE(run.exitCode, 0);
    // The message must give the recover command for another file and the journal's path.
    EXPECT_NE(run.errorOutput.find("saltaro-cli recover --out OTHER"), std::string::npos)
        << run.errorOutput;
    EXPECT_NE(run.errorOutput.find(environment.JournalPath()), std::string::npos);
    // All four jumps remain in the journal.
    ASSERT_EQ(Journal().JumpCount(), 4u);

    const CliResult recovered = RunCli({"recover", "--out", Path("other.csv")});
    ASSERT_EQ(recovered.exitCode, 0) << recovered.errorOutput;
    EXPECT_EQ(JumpScript::LastLines(Path("other.csv"), 4),
              JumpScript::DataLines(JumpScript::Edges(4), 70.0f));
}

TEST_F(RecoverCommandTest, RefusesWhileAnotherMeasurementHoldsTheJournal) {
    PutJournal(8, "D", 60.0f);
    // The test takes the measurement lock in the state folder itself, as a running record would.
    ExclusiveFileLock running;
    int error = 0;
    ASSERT_EQ(running.TryAcquire(environment.StateFolder() + "measurement.lock", error),
              ExclusiveFileLock::Result::kAcquired);
    // Both recover and a new record must refuse while the lock is held.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"recover", "--out", Path("r.csv")},
          std::vector<std::string>{"record", "--out", Path("s.csv"), "--subject-name", "E"}}) {
        const CliResult run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments[0];
        EXPECT_NE(run.errorOutput.find("another measurement holds the journal"), std::string::npos)
            << run.errorOutput;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("r.csv")));
    // The journal keeps all eight edges.
    EXPECT_EQ(Journal().edges.size(), 8u);
}

TEST_F(RecoverCommandTest, TornAndDamagedJournalsAreReportedAndNeverLost) {
    PutJournal(9, "F", 60.0f);
    { std::ofstream(environment.JournalPath(), std::ios::binary | std::ios::app) << "\x09\x00"; }
    // A torn tail is not fatal: the whole records are recovered, and the message says the journal
    // was cut short.
    const CliResult torn = RunCli({"recover", "--out", Path("torn.csv")});
    ASSERT_EQ(torn.exitCode, 0) << torn.errorOutput;
    EXPECT_NE(torn.errorOutput.find("cut short"), std::string::npos) << torn.errorOutput;
    // The last three rows must match those built from the nine whole edges.
    EXPECT_EQ(JumpScript::LastLines(Path("torn.csv"), 3),
              JumpScript::DataLines(JumpScript::FirstEdges(9), 60.0f));

    std::filesystem::create_directories(environment.StateFolder());
    // Replaces the journal with text that is not a journal, which recover must report as
    // unreadable.
    std::ofstream(environment.JournalPath(), std::ios::binary) << "garbage";
    const CliResult garbage = RunCli({"recover", "--out", Path("garbage.csv")});
    EXPECT_EQ(garbage.exitCode, 1);
    EXPECT_NE(garbage.errorOutput.find("unreadable"), std::string::npos) << garbage.errorOutput;
    EXPECT_TRUE(JournalExists()) << "left as it is";
    EXPECT_FALSE(std::filesystem::exists(Path("garbage.csv")));
}

// Lists the files in folder whose names start with the discarded- prefix, in whatever order the
// directory gives.
std::vector<std::string> KeptAside(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("measurement.journal.discarded-", 0) == 0) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// Reads a whole file as bytes; an unreadable path gives an empty string.
std::string Bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// One damaged record in the middle: the jumps before it are written, the journal is kept aside
// whole, and the message says exactly what was left out.
TEST_F(RecoverCommandTest, ADamagedRecordInTheMiddleKeepsTheJournalAsideAndSaysWhatWasLeft) {
    PutJournal(16, "H", 60.0f);
    std::string bytes = Bytes(environment.JournalPath());
    // This journal's name holds one character, so its header is one byte longer than an empty
    // header's encoding.
    const std::size_t headerSize = Format::EncodeHeader(Format::Header{}).size() + 1;  // "H"
    // Record index 5 is record 6 as the message counts. Of 16 records, 10 intact ones follow it,
    // and that is the count the message must state.
    bytes[headerSize + 5 * Format::kEdgeRecordSize + 4] ^= 0x01;  // edge 6's time
    std::ofstream(environment.JournalPath(), std::ios::binary) << bytes;

    const CliResult run = RunCli({"recover", "--out", Path("r.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    // Only the records before the damaged one are recovered.
    EXPECT_NE(run.errorOutput.find("recovered 1 jumps"), std::string::npos) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("edge record 6 is damaged; it and the 10 intact records after "
                                   "it (edges 7 to 16) were left out"),
              std::string::npos)
        << run.errorOutput;
    EXPECT_FALSE(JournalExists());
    // Exactly one copy is set aside under the discarded- prefix.
    const std::vector<std::string> kept = KeptAside(environment.StateFolder());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Bytes(kept[0]), bytes) << "nothing of it destroyed";
    EXPECT_NE(run.errorOutput.find(kept[0]), std::string::npos) << "says where";
}

// Something else than a regular file at the journal's name never holds a command, and a file far
// larger than any series is reported, not loaded.
TEST_F(RecoverCommandTest, AFifoOrAHugeFileAtTheJournalIsRefusedAtOnce) {
    std::filesystem::create_directories(environment.StateFolder());
    // A FIFO at the journal path, which a plain read-open would block on until a writer appears.
    ASSERT_EQ(::mkfifo(environment.JournalPath().c_str(), 0600), 0);
    CliProcess recover({"recover", "--out", Path("f.csv")});
    // A line feed on the output within 20 s shows the command did not hang in open.
    ASSERT_TRUE(recover.WaitForOutput("\n", std::chrono::seconds(20))) << "hangs in open";
    const CliResult refused = recover.Finish();
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.errorOutput.find("not a regular file"), std::string::npos)
        << refused.errorOutput;

    // record must not block on the FIFO either; its message says the journal is set aside.
    CliProcess record({"record", "--out", Path("s.csv"), "--subject-name", "I", "--port", "250"});
    EXPECT_TRUE(record.WaitForOutput("it is set aside", std::chrono::seconds(20)))
        << "hangs in open";

    std::filesystem::remove(environment.JournalPath());
    PutJournal(4, "J", 60.0f);
    // 3 << 30 bytes is three gibibytes, sparse, so it costs no disk. recover must refuse it by
    // size and leave it in place.
    std::filesystem::resize_file(environment.JournalPath(), 3ull << 30);  // sparse
    const CliResult huge = RunCli({"recover", "--out", Path("h.csv")});
    EXPECT_EQ(huge.exitCode, 1);
    EXPECT_NE(huge.errorOutput.find("far larger than any measurement"), std::string::npos)
        << huge.errorOutput;
    EXPECT_TRUE(JournalExists());
}

// A journal kept aside is listed and brought back into a result file.
TEST_F(RecoverCommandTest, AJournalKeptAsideIsListedAndRecoveredFromItsFile) {
    // The name starts with K and continues with control characters. The listing must still show K
    // right after the kept-aside label.
    PutJournal(10, "K\x1b]0;title\x07", 61.0f);
    const std::string aside =
        environment.StateFolder() + "measurement.journal.discarded-20260101-120000";
    // After the rename no journal is at the usual path, so recovery must go through --from.
    std::filesystem::rename(environment.JournalPath(), aside);

    // Run through RunToCompletion with the home root as working directory, so the listing on
    // standard output is captured.
    const CompletedProcess list =
        RunToCompletion({SALTARO_CLI_PATH, "recover", "--list"}, environment.Root());
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.out.find(aside + "  kept aside  K"), std::string::npos) << list.out;
    // The listing reports four jumps for this journal's ten edges.
    EXPECT_NE(list.out.find("4 jumps"), std::string::npos) << list.out;

    const CliResult run = RunCli({"recover", "--from", aside, "--out", Path("back.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(JumpScript::LastLines(Path("back.csv"), 4),
              JumpScript::DataLines(JumpScript::FirstEdges(10), 61.0f));
}

// A full file system for real: the result is far smaller than one write chunk, so its bytes meet
// the disk only when the file is completed, and that failure must fail the command.
TEST_F(RecoverCommandTest, ASaveOntoAFullDiskFailsAndTheJournalStays) {
    PutJournal(12, "G", 60.0f);
    const std::string mountPoint = Path("small");
    std::filesystem::create_directory(mountPoint);
    const std::string log = Path("stderr.txt");
    // Runs recover on a small tmpfs mounted at mountPoint and writes its standard error to the
    // log. It returns kSkipped when mounting is not allowed.
    const int exitCode = FullFileSystem::Run(
        mountPoint, {SALTARO_CLI_PATH, "recover", "--out", mountPoint + "/r.csv"}, log);
    if (exitCode == FullFileSystem::kSkipped) {
        GTEST_SKIP() << "no right to mount a small tmpfs here";
    }
    std::ifstream in(log);
    const std::string output{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(exitCode, 1) << output;
    // There is no success message; the message saying the journal is kept appears instead.
    EXPECT_EQ(output.find("recovered"), std::string::npos) << output;
    EXPECT_NE(output.find("is kept"), std::string::npos) << output;
    // All twelve edges remain in the journal.
    EXPECT_EQ(Journal().edges.size(), 12u) << "the series is still in the journal";
}

}  // namespace

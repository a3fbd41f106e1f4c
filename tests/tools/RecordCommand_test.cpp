// saltaro-cli record end to end: the built program against mervaldo-sim, with a real countdown.
#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "device/CMervaldoLib.h"
#include "measurement/Cp932Text.h"
#include "tests/control/JumpScript.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TemporaryHome.h"
#include "tests/tools/CliProcess.h"

namespace {

// True when nothing streams in from the device on port for a moment: it is not measuring.
bool DeviceIsQuiet(int port) {
    // Opens a fresh connection to the same port. A reply line arriving after the wait means the
    // device is still streaming.
    CMervaldoLib device;
    // A failed open counts as not quiet, so a vanished port fails the check instead of passing it.
    if (device.SetDcbExchange(port, 256000, 0, 8, 0) != 0) {
        return false;
    }
    // Waits 300 ms so a streaming device has time to send before the single read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string text;
    int32_t error = 0;
    // The result is true only when ReadReplyLine finds no line.
    const bool quiet = !device.ReadReplyLine(text, error);
    device.Close();
    return quiet;
}

// The settings file's entry lines (version line and empty lines left out), in UTF-8.
std::vector<std::string> SettingsEntries(const std::string& path) {
    std::vector<std::string> entries;
    for (const std::string& line : JumpScript::ReadLines(path)) {
        // Skips empty lines and lines starting with '#', the version line among them. The rest are
        // converted from CP932 so they compare with UTF-8 literals.
        if (!line.empty() && line[0] != '#') {
            entries.push_back(Cp932Text::ToUtf8(line));
        }
    }
    return entries;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    // Requires an exact whole-line match, not a substring.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each test gets its own TemporaryHome, and Path places files under its root.
class RecordCommandTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return environment.Root() + "/" + name; }

    TemporaryHome environment;
};

TEST_F(RecordCommandTest, FirstRunMeasuresTheScriptSavesItAndKeepsTheDeviceFound) {
    // The script written here drives both the simulator and the expected data lines computed
    // below.
    JumpScript::Write(Path("jumps.txt"));
    SimulatorProcess simulator(MERVALDO_SIM_PATH,
                               {"--fast", "--gap-ms", "10", "--script", Path("jumps.txt")});
    ASSERT_NE(simulator.Port(), 0);

    // No --port is given, so the command must find the simulator itself. The settings checks below
    // show that the port it found was stored.
    const CliResult run = RunCli({"record", "--out", Path("run"), "--count", "6", "--subject-name",
                                  "跳 太郎", "--weight", "62.5"});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    // On a first start no settings file exists yet, so this open-failure code is expected even
    // though the run succeeds.
    EXPECT_NE(run.errorOutput.find("[-1005]"), std::string::npos) << "first start: no file yet";
    // The countdown runs from 5 to 1, and the first and sixth jump lines carry the contact times
    // the script sets.
    for (const char* progress : {"countdown 5", "countdown 1", "jump 1: contact 0.180 s",
                                 "jump 6: contact 0.175 s", "6 jumps; means"}) {
        EXPECT_NE(run.errorOutput.find(progress), std::string::npos) << progress;
    }
    // The per-jump line as users read it, and the means in the summary format recalc prints.
    EXPECT_TRUE(std::regex_search(
        run.errorOutput,
        std::regex("\njump 1: contact 0\\.180 s, flight \\d+\\.\\d{3} s, ratio \\d+\\.\\d %, "
                   "height \\d+\\.\\d cm, RJ index \\d+\\.\\d{3}, power \\d+\\.\\d W\n")))
        << run.errorOutput;
    EXPECT_TRUE(std::regex_search(
        run.errorOutput,
        std::regex("\n6 jumps; means: contact time \\d+\\.\\d{3} s, flight time \\d+\\.\\d{3} s, "
                   "ratio \\d+\\.\\d{3} %, height \\d+\\.\\d{3} cm, RJ index \\d+\\.\\d{3} m/s, "
                   "power \\d+\\.\\d{3} W\n")))
        << run.errorOutput;
    // run.csv exists only because ".csv" was appended to --out run. Its last six lines must equal
    // the data lines built from Edges(6) at 62.5 kg.
    EXPECT_EQ(JumpScript::LastLines(Path("run.csv"), 6),
              JumpScript::DataLines(JumpScript::Edges(6), 62.5f))
        << "saved under the name with \".csv\" appended";

    const std::vector<std::string> entries = SettingsEntries(environment.SettingsPath());
    // The saved settings file holds 71 entry lines.
    EXPECT_EQ(entries.size(), 71u);
    // The port found and the rate are stored. The name stays empty and the count reads 20, not
    // this run's 6, so overrides given on the command line are not saved.
    EXPECT_TRUE(Contains(entries, "ポート番号:" + std::to_string(simulator.Port())));
    EXPECT_TRUE(Contains(entries, "ボーレート:256000"));
    EXPECT_TRUE(Contains(entries, "被験者名:")) << "the overrides were for this run only";
    EXPECT_TRUE(Contains(entries, "測定回数:20"));
}

TEST_F(RecordCommandTest, HangUpMidMeasurementSavesTheEdgesSoFarAndExitsWithTwo) {
    JumpScript::Write(Path("jumps.txt"));
    // The simulator hangs up after 7. The file must still receive the two data rows expected from
    // the first seven edges.
    SimulatorProcess simulator(MERVALDO_SIM_PATH, {"--fast", "--gap-ms", "10", "--script",
                                                   Path("jumps.txt"), "--hangup-after", "7"});
    ASSERT_NE(simulator.Port(), 0);
    const CliResult run = RunCli({"record", "--out", Path("cut.csv"), "--subject-name", "A",
                                  "--weight", "70", "--port", std::to_string(simulator.Port())});
    // Exit code 2 marks this communication failure. It is distinct from the 3 of a device time-out
    // and the 4 of a signal.
    EXPECT_EQ(run.exitCode, 2) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("通信障害 発生!"), std::string::npos);
    // The reader's own notice comes first, on a line of its own.
    const std::size_t notice = run.errorOutput.find("\nNG(1)\n");
    EXPECT_NE(notice, std::string::npos) << run.errorOutput;
    EXPECT_LT(notice, run.errorOutput.find("通信障害 発生!")) << run.errorOutput;
    EXPECT_EQ(JumpScript::LastLines(Path("cut.csv"), 2),
              JumpScript::DataLines(JumpScript::FirstEdges(7), 70.0f));
}

TEST_F(RecordCommandTest, DeviceTimeOutEndsTheSeriesEarlySavesItAndExitsWithThree) {
    JumpScript::Write(Path("jumps.txt"));
    // Same script, but the simulator reports a time-out after 7 instead of hanging up.
    SimulatorProcess simulator(MERVALDO_SIM_PATH, {"--fast", "--gap-ms", "10", "--script",
                                                   Path("jumps.txt"), "--tout-after", "7"});
    ASSERT_NE(simulator.Port(), 0);
    const CliResult run = RunCli({"record", "--out", Path("early.csv"), "--subject-name", "A",
                                  "--weight", "70", "--port", std::to_string(simulator.Port())});
    // Exit code 3 with the time-out message, and the jumps so far are still saved.
    EXPECT_EQ(run.exitCode, 3) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("タイムアウトが発生しました。"), std::string::npos);
    EXPECT_EQ(JumpScript::LastLines(Path("early.csv"), 2),
              JumpScript::DataLines(JumpScript::FirstEdges(7), 70.0f));
}

TEST_F(RecordCommandTest, RefusesWhatTheDialogRefusesAndAMissingDevice) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // No simulator runs in this test, so the first case fails on the missing device. The others
    // fail validation of count, time, weight, trial, subject number, a missing name, an overlong
    // name, or --count and --time given together.
    const Case cases[] = {
        {{"--subject-name", "A"}, "装置が未接続です。装置を接続してからＯＫボタンを押してください"},
        {{"--subject-name", "A", "--count", "0"}, "測定回数が正しくありません。"},
        {{"--subject-name", "A", "--time", "ten"}, "測定時間(sec)が正しくありません。"},
        {{"--subject-name", "A", "--weight", "0"}, "被験者体重(kg)が正しくありません。"},
        {{"--subject-name", "A", "--trial", "-2"}, "被験者試技番号が正しくありません。"},
        {{"--subject-name", "A", "--subject-number", "0"}, "被験者番号が正しくありません。"},
        {{}, "被験者名が正しくありません。"},
        // Beyond the line limit every reader of the result file refuses.
        {{"--subject-name", std::string(70000, 'a')}, "被験者名が長すぎます（64512 バイトまで）。"},
        {{"--count", "3", "--time", "3"}, "--count and --time exclude each other"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"record", "--out", Path("none.csv")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliResult run = RunCli(arguments);
        // Every refusal exits with 1 and names its reason.
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_NE(run.errorOutput.find(c.message), std::string::npos) << run.errorOutput;
    }
    // No case may create the output file.
    EXPECT_FALSE(std::filesystem::exists(Path("none.csv")));
}

// The output path was once checked only after the series, which was then lost.
TEST_F(RecordCommandTest, AnOutputFileThatCannotBeCreatedIsRefusedBeforeTheDevice) {
    // --out folder gets ".csv" appended, and that name is this folder.
    std::filesystem::create_directories(Path("folder.csv"));
    // A plain file used as a path component gives ENOTDIR.
    std::ofstream(Path("plain")) << "x";
    std::filesystem::create_directories(Path("locked"));
    // Leaves read and execute permission only, so nothing can be created inside. The euid check
    // below skips this case for root.
    std::filesystem::permissions(
        Path("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    struct Case {
        std::string out;
        std::string reason;
        bool needsUnprivileged;
    };
    const Case cases[] = {
        {Path("missing/run.csv"), "the folder " + Path("missing") + " does not exist", false},
        {Path("folder"), Path("folder.csv") + " is a folder", false},
        {Path("plain/run.csv"), Path("plain/run.csv") + ": Not a directory", false},
        {Path("locked/run.csv"), Path("locked") + " is not writable: Permission denied", true},
    };
    // A device is available to be found, and the checks below show that no case ever starts it.
    SimulatorProcess simulator(MERVALDO_SIM_PATH, {"--fast"});
    ASSERT_NE(simulator.Port(), 0);
    for (const Case& c : cases) {
        if (c.needsUnprivileged && ::geteuid() == 0) {
            continue;  // root may write into any folder
        }
        const CliResult run = RunCli({"record", "--out", c.out, "--subject-name", "A"});
        EXPECT_EQ(run.exitCode, 1) << c.out;
        EXPECT_NE(
            run.errorOutput.find("saltaro-cli record: cannot create the result file: " + c.reason),
            std::string::npos)
            << run.errorOutput;
        // No countdown means the device was never started.
        EXPECT_EQ(run.errorOutput.find("countdown"), std::string::npos) << "refused before";
        // Checked after every case, so no case may create the missing folder.
        EXPECT_FALSE(std::filesystem::exists(Path("missing")));
    }
    // Confirms that no case left the device measuring.
    EXPECT_TRUE(DeviceIsQuiet(simulator.Port()));
}

// Every ending of the command stops a started device, so the next start finds it. The exit
// code was once 0, which promises the full series.
TEST_F(RecordCommandTest, SignalsMidMeasurementStopTheDeviceSaveTheJumpsAndExitWithFour) {
    // The series is given 60 s below, long enough for each signal to arrive mid-measurement.
    SimulatorProcess simulator(MERVALDO_SIM_PATH, {"--fast", "--gap-ms", "40", "--jumps", "0"});
    ASSERT_NE(simulator.Port(), 0);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        const std::string out = Path("signal" + std::to_string(signalNumber) + ".csv");
        CliProcess cli({"record", "--out", out, "--subject-name", "A", "--time", "60", "--port",
                        std::to_string(simulator.Port())});
        // Waits for the second jump line, so there are jumps to save when the signal arrives.
        ASSERT_TRUE(cli.WaitForOutput("jump 2:", std::chrono::seconds(20)));
        cli.Signal(signalNumber);
        const CliResult run = cli.Finish();
        // Exit code 4 for an ending by signal. The file must still be written and announced.
        EXPECT_EQ(run.exitCode, 4) << run.errorOutput;
        EXPECT_NE(run.errorOutput.find("saved " + out), std::string::npos) << run.errorOutput;
        EXPECT_TRUE(std::filesystem::exists(out));
        // The device must be stopped before the next iteration starts a new run on the same port.
        EXPECT_TRUE(DeviceIsQuiet(simulator.Port())) << "PREP reached the device";
    }
}

// A device left measuring by a killed run answered the identification with edges.
TEST_F(RecordCommandTest, ADeviceLeftMeasuringIsFoundStoppedAndMeasuresAgain) {
    // --measuring starts the simulator already streaming, as a killed run would leave it.
    SimulatorProcess simulator(MERVALDO_SIM_PATH,
                               {"--measuring", "--fast", "--gap-ms", "5", "--jumps", "0"});
    ASSERT_NE(simulator.Port(), 0);
    const CliResult run =
        RunCli({"record", "--out", Path("again.csv"), "--subject-name", "A", "--count", "3"});
    // The command must stop the device, find it and then measure three jumps.
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("3 jumps; means"), std::string::npos) << run.errorOutput;
    EXPECT_TRUE(std::filesystem::exists(Path("again.csv")));
}

}  // namespace

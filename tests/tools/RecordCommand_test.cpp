// saltaro-cli record end to end: the built program against mervaldo-sim, with a real countdown.
#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "measurement/Cp932Text.h"
#include "tests/control/JumpScript.h"
#include "tests/control/SimulatorProcess.h"
#include "tests/control/TestEnvironment.h"

namespace {

struct CliResult {
    int exitCode = -1;
    std::string errorOutput;
};

// Runs saltaro-cli with the arguments in the current environment and collects its stderr.
CliResult RunCli(const std::vector<std::string>& arguments) {
    CliResult result;
    int err[2];
    if (::pipe(err) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<std::string> args{SALTARO_CLI_PATH};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, SALTARO_CLI_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) {
        result.errorOutput.append(buffer, static_cast<size_t>(n));
    }
    ::close(err[0]);
    int status = 0;
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

// The settings file's entry lines (version line and empty lines left out), in UTF-8.
std::vector<std::string> SettingsEntries(const std::string& path) {
    std::vector<std::string> entries;
    for (const std::string& line : JumpScript::ReadLines(path)) {
        if (!line.empty() && line[0] != '#') {
            entries.push_back(Cp932Text::ToUtf8(line));
        }
    }
    return entries;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class RecordCommandTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return environment.Root() + "/" + name; }

    TestEnvironment environment;
};

TEST_F(RecordCommandTest, FirstRunMeasuresTheScriptSavesItAndKeepsTheDeviceFound) {
    JumpScript::Write(Path("jumps.txt"));
    SimulatorProcess simulator(MERVALDO_SIM_PATH,
                               {"--fast", "--gap-ms", "10", "--script", Path("jumps.txt")});
    ASSERT_NE(simulator.Port(), 0);

    const CliResult run = RunCli({"record", "--out", Path("run"), "--count", "6", "--subject-name",
                                  "跳 太郎", "--weight", "62.5"});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("[-1005]"), std::string::npos) << "first start: no file yet";
    for (const char* progress : {"countdown 5", "countdown 1", "jump 1: contact 0.180 s",
                                 "jump 6: contact 0.175 s", "6 jumps; means"}) {
        EXPECT_NE(run.errorOutput.find(progress), std::string::npos) << progress;
    }
    EXPECT_EQ(JumpScript::LastLines(Path("run.csv"), 6),
              JumpScript::DataLines(JumpScript::Edges(6), 62.5f))
        << "saved under the name with \".csv\" appended";

    const std::vector<std::string> entries = SettingsEntries(environment.SettingsPath());
    EXPECT_EQ(entries.size(), 71u);
    EXPECT_TRUE(Contains(entries, "ポート番号:" + std::to_string(simulator.Port())));
    EXPECT_TRUE(Contains(entries, "ボーレート:256000"));
    EXPECT_TRUE(Contains(entries, "被験者名:")) << "the overrides were for this run only";
    EXPECT_TRUE(Contains(entries, "測定回数:20"));
}

TEST_F(RecordCommandTest, HangUpMidMeasurementSavesTheEdgesSoFarAndExitsWithTwo) {
    JumpScript::Write(Path("jumps.txt"));
    SimulatorProcess simulator(MERVALDO_SIM_PATH, {"--fast", "--gap-ms", "10", "--script",
                                                   Path("jumps.txt"), "--hangup-after", "7"});
    ASSERT_NE(simulator.Port(), 0);
    const CliResult run = RunCli({"record", "--out", Path("cut.csv"), "--subject-name", "A",
                                  "--weight", "70", "--port", std::to_string(simulator.Port())});
    EXPECT_EQ(run.exitCode, 2) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("通信障害 発生!"), std::string::npos);
    EXPECT_EQ(JumpScript::LastLines(Path("cut.csv"), 2),
              JumpScript::DataLines(JumpScript::FirstEdges(7), 70.0f));
}

TEST_F(RecordCommandTest, DeviceTimeOutEndsTheSeriesEarlySavesItAndExitsWithThree) {
    JumpScript::Write(Path("jumps.txt"));
    SimulatorProcess simulator(MERVALDO_SIM_PATH, {"--fast", "--gap-ms", "10", "--script",
                                                   Path("jumps.txt"), "--tout-after", "7"});
    ASSERT_NE(simulator.Port(), 0);
    const CliResult run = RunCli({"record", "--out", Path("early.csv"), "--subject-name", "A",
                                  "--weight", "70", "--port", std::to_string(simulator.Port())});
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
    const Case cases[] = {
        {{"--subject-name", "A"}, "装置が未接続です。装置を接続してからＯＫボタンを押してください"},
        {{"--subject-name", "A", "--count", "0"}, "測定回数が正しくありません。"},
        {{"--subject-name", "A", "--time", "ten"}, "測定時間(sec)が正しくありません。"},
        {{"--subject-name", "A", "--weight", "0"}, "被験者体重(kg)が正しくありません。"},
        {{"--subject-name", "A", "--trial", "-2"}, "被験者試技番号が正しくありません。"},
        {{"--subject-name", "A", "--subject-number", "0"}, "被験者番号が正しくありません。"},
        {{}, "被験者名が正しくありません。"},
        {{"--count", "3", "--time", "3"}, "--count and --time exclude each other"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"record", "--out", Path("none.csv")};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliResult run = RunCli(arguments);
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_NE(run.errorOutput.find(c.message), std::string::npos) << run.errorOutput;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("none.csv")));
}

}  // namespace

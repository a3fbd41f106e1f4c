/*
 * Runs the mervaldo-sim program as a child process and checks from the outside what it does: its
 * entry in the virtual port registry, its replies to protocol commands, the edges it sends from a
 * script or a seeded model, timing and counter wrap, injected faults, hang-up, signals and refused
 * options. Each test builds a SimProcess, which spawns the program, parses the ready line it
 * prints on stdout and opens the pty slave named there. The test then writes commands to that
 * slave and compares the bytes that come back. When the test ends, the destructor closes the slave
 * and kills and reaps any simulator that was not already seen to exit.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device/CMervaldoLib.h"
#include "platform/VirtualPortRegistry.h"
#include "tests/support/TemporaryHome.h"

// Passed to posix_spawn so the simulator starts with this process's environment as it is.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One running mervaldo-sim, its ready line read, and the slave side of its pty opened.
class SimProcess {
public:
    // On any failure (no pipe, no ready line, or a first word that does not start with "COM"),
    // port_ stays 0 and slave_ stays -1. Tests detect this through Port().
    explicit SimProcess(const std::vector<std::string>& options) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's stdout becomes the pipe's write end. The child closes the read end, so this
        // process is its only reader.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args{MERVALDO_SIM_PATH};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn(&pid_, MERVALDO_SIM_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its copy of the write end. Once the simulator exits, poll then reports
        // the hang-up and read returns 0, so ReadReadyLine stops at once instead of waiting out
        // its 5 s.
        close(out[1]);
        stdout_ = out[0];
        // The ready line is read as two whitespace-separated words. For example, "COM210
        // /dev/pts/3" gives port 210 and the slave path "/dev/pts/3".
        std::istringstream ready(ReadReadyLine());
        std::string com;
        ready >> com >> slavePath_;
        if (com.starts_with("COM")) {
            port_ = std::atoi(com.c_str() + 3);
            // O_NOCTTY keeps the pty from becoming this process's controlling terminal. O_NONBLOCK
            // lets reads that follow a poll return immediately.
            slave_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        }
    }
    // The process is killed and waited for only when WaitExit has not already reaped it, so the
    // same pid is never waited for twice.
    ~SimProcess() {
        if (slave_ >= 0) {
            close(slave_);
        }
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) {
            close(stdout_);
        }
    }

    int Port() const { return port_; }
    const std::string& SlavePath() const { return slavePath_; }
    int Slave() const { return slave_; }

    // Because this ASSERT sits in a void helper, a short write ends only this call. The test keeps
    // running and is marked failed.
    void Send(const std::string& bytes) const {
        ASSERT_EQ(write(slave_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Everything that arrives until the line is quiet for `quiet`.
    std::string Receive(std::chrono::milliseconds quiet = 150ms) const {
        std::string got;
        char buffer[1024];
        pollfd p{slave_, POLLIN, 0};
        // Every byte that arrives restarts the quiet wait. With the default 150 ms, edges sent 2
        // ms apart all gather into one call. The call returns after 150 ms with nothing new, or on
        // a read error or end of file.
        while (poll(&p, 1, static_cast<int>(quiet.count())) == 1 && (p.revents & POLLIN)) {
            const ssize_t n = read(slave_, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    // One line, CR LF included, read byte by byte so that later lines stay in the pty.
    std::string ReceiveLine(std::chrono::milliseconds limit = 2000ms) const {
        std::string line;
        char c = 0;
        pollfd p{slave_, POLLIN, 0};
        // The limit applies to each byte separately, not to the whole line. If time runs out, the
        // partial line read so far is returned.
        while (!line.ends_with("\r\n") && poll(&p, 1, static_cast<int>(limit.count())) == 1 &&
               read(slave_, &c, 1) == 1) {
            line.push_back(c);
        }
        return line;
    }
    // Exit status, or -1 when it did not end within the time.
    int WaitExit(std::chrono::milliseconds limit = 3000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                // A process killed by a signal reports 128 plus the signal number, so SIGKILL (9)
                // gives 137. Setting exited_ stops the destructor from killing and reaping it a
                // second time.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
    // Returns without waiting. Tests follow it with WaitExit to see how the process ended.
    void Signal(int signal) const { kill(pid_, signal); }

private:
    std::string ReadReadyLine() const {
        std::string line;
        char c = 0;
        pollfd p{stdout_, POLLIN, 0};
        // Waits up to 5 s for each byte. Stops at the newline, which is not kept, or at end of
        // file or timeout, so the result can be empty.
        while (poll(&p, 1, 5000) == 1 && read(stdout_, &c, 1) == 1 && c != '\n') {
            line.push_back(c);
        }
        return line;
    }

    // pid_ stays -1 when the pipe cannot be made. In that case the destructor neither kills nor
    // waits.
    pid_t pid_ = -1;
    int stdout_ = -1;
    int slave_ = -1;
    // 0 means no ready line starting with "COM" was read.
    int port_ = 0;
    std::string slavePath_;
    bool exited_ = false;
};

std::string WriteScript(const std::string& folder, const std::string& text) {
    const std::string path = folder + "/jumps.txt";
    // The temporary ofstream is flushed and closed at the end of this statement, so the whole
    // script is on disk before any simulator is started.
    std::ofstream(path) << text;
    return path;
}

// Ends every line with CR LF, the last one included, to match how the simulator ends its replies.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

class MervaldoSim : public testing::Test {
protected:
    TemporaryHome home_;  // the simulators register in its runtime folder alone
};

TEST_F(MervaldoSim, RegistersAndAnswersTheProtocol) {
    SimProcess sim({});
    ASSERT_GT(sim.Port(), 0);
    const auto entry = VirtualPortRegistry().Lookup(sim.Port());
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->targetPath, sim.SlavePath());
    EXPECT_EQ(entry->friendlyName, "Veltrax USB UART (COM" + std::to_string(sim.Port()) + ")");

    // All five commands go out in one write. The replies come back in the same order, one per
    // command, with "NG" for the unknown HELLO.
    sim.Send("QMID\r\nEDGE,  1,  1\r\nMEAS,  2\r\nPREP\r\nHELLO\r\n");
    EXPECT_EQ(sim.Receive(), Lines({"MervaldoQm", "OK", "OK", "OK", "NG"}));
}

TEST_F(MervaldoSim, FastScriptSendsExactlyTheScriptedEdgesUntilPrep) {
    const std::string script = WriteScript(home_.Root(),
                                           "# two jumps\nstart 1000\nlead 2000\n"
                                           "100 300\n150, 350\n");
    const std::string log = home_.Root() + "/edges.log";
    SimProcess sim({"--fast", "--gap-ms", "2", "--script", script, "--counter-start", "50000",
                    "--log", log, "--capture", "3"});
    sim.Send("STAR\r\n");
    // Worked numbers: counter start 50000 plus start 1000 gives 51000 (user 2). Adding lead 2000
    // gives 53000 (user 1). The jumps then add 100, 300, 150 and 350, giving 53100, 53400, 53550
    // and 53900. The middle field is 3 because of --capture 3.
    const std::vector<std::string> edges{"PUTD,  2,  3,51000", "PUTD,  1,  3,53000",
                                         "PUTD,  2,  3,53100", "PUTD,  1,  3,53400",
                                         "PUTD,  2,  3,53550", "PUTD,  1,  3,53900"};
    EXPECT_EQ(sim.Receive(), "OK\r\n" + Lines(edges));
    std::ifstream logged(log);
    std::vector<std::string> logLines;
    for (std::string line; std::getline(logged, line);) {
        logLines.push_back(line);
    }
    EXPECT_EQ(logLines, edges);
    // A second measurement continues the counter from the last edge.
    sim.Send("STAR\r\n");
    // Six edges 2 ms apart take longer than 5 ms, so PREP arrives while the second measurement is
    // still sending.
    std::this_thread::sleep_for(5ms);
    sim.Send("PREP\r\n");
    const std::string second = sim.Receive();
    EXPECT_TRUE(second.starts_with("OK\r\n")) << second;
    // Had PREP not cut the run short, the reply would hold both OKs plus all six edges. It would
    // then be at least as long as this bound.
    EXPECT_LT(second.size(), ("OK\r\nOK\r\n" + Lines(edges)).size()) << "PREP did not stop";
    EXPECT_EQ(sim.Receive(), "");
}

TEST_F(MervaldoSim, CounterWrapsPast32Bits) {
    const std::string script = WriteScript(home_.Root(), "start 600000\nlead 500000\n");
    SimProcess sim({"--fast", "--gap-ms", "1", "--script", script, "--wrap"});
    sim.Send("STAR\r\n");
    // 4294967295 - 1000000 + 600000, then + 500000 past 2^32.
    EXPECT_EQ(sim.Receive(), Lines({"OK", "PUTD,  2,  1,4294567295", "PUTD,  1,  1,99999"}));
}

// Without --fast, the edges are sent in real time. Only lower bounds are checked, so a slow
// machine that delivers late cannot fail the test.
TEST_F(MervaldoSim, RealTimeEdgesArriveAtTheirTimes) {
    const std::string script = WriteScript(home_.Root(), "start 100000\nlead 200000\n");
    SimProcess sim({"--script", script});
    sim.Send("STAR\r\n");
    const auto star = std::chrono::steady_clock::now();
    EXPECT_EQ(sim.ReceiveLine(), "OK\r\n");
    std::vector<std::chrono::milliseconds> arrivals;
    std::vector<unsigned> times;
    for (int i = 0; i < 2; ++i) {
        const std::string line = sim.ReceiveLine();
        arrivals.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - star));
        unsigned user = 0, capture = 0, time = 0;
        // %u skips leading spaces, so the padded fields such as "  2" parse.
        ASSERT_EQ(std::sscanf(line.c_str(), "PUTD,%u,%u,%u", &user, &capture, &time), 3) << line;
        times.push_back(time);
    }
    EXPECT_GE(arrivals[0], 90ms);
    EXPECT_GE(arrivals[1] - arrivals[0], 150ms);
    EXPECT_EQ(times[1] - times[0], 200000u);  // the counter follows the script exactly
}

// Gives no script and asks for four jumps, so the seeded model produces the edges. Each call
// starts a fresh simulator, so equal seeds compare two independent runs. Each line keeps its
// trailing CR.
std::vector<std::string> ModelEdges(const std::vector<std::string>& options) {
    std::vector<std::string> args{"--fast", "--gap-ms", "1", "--jumps", "4"};
    args.insert(args.end(), options.begin(), options.end());
    SimProcess sim(args);
    sim.Send("STAR\r\n");
    std::istringstream text(sim.Receive());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_F(MervaldoSim, AthleteModelIsSeededAndPlausible) {
    const auto first = ModelEdges({"--seed", "7"});
    ASSERT_EQ(first.size(), 1u + 2u + 2u * 4u);  // OK, lead take-off and landing, four jumps
    EXPECT_EQ(ModelEdges({"--seed", "7"}), first);
    EXPECT_NE(ModelEdges({"--seed", "8"}), first);
    // previous starts at 0 but is used only from the second edge on (i > 1), so the first edge's
    // absolute time is never bounded.
    uint32_t previous = 0;
    for (size_t i = 1; i < first.size(); ++i) {
        unsigned user = 0, capture = 0, time = 0;
        ASSERT_EQ(std::sscanf(first[i].c_str(), "PUTD,%u,%u,%u", &user, &capture, &time), 3);
        EXPECT_EQ(user, i % 2 == 1 ? 2u : 1u) << "edges alternate, take-off first";
        if (i > 1) {
            EXPECT_GE(time - previous, 80000u);  // contact and flight stay human
            EXPECT_LE(time - previous, 900000u);
        }
        previous = time;
    }
}

// options are appended after the common options of the fault test, command is written as given,
// and expected is compared byte for byte with everything received.
struct FaultCase {
    const char* name;
    std::vector<std::string> options;
    std::string command;
    std::string expected;
};

// Makes gtest print the case's name in failure messages instead of dumping its fields.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// With the script "start 1000", "lead 2000" and the counter starting at 0, the edges fall at 0 +
// 1000 = 1000 and 1000 + 2000 = 3000.
const std::string kEdge1 = "PUTD,  2,  1,1000\r\n";
const std::string kEdge2 = "PUTD,  1,  1,3000\r\n";

class MervaldoSimFaults : public testing::TestWithParam<FaultCase> {
protected:
    TemporaryHome home_;  // the simulators register in its runtime folder alone
};

TEST_P(MervaldoSimFaults, InjectsTheFault) {
    const FaultCase& c = GetParam();
    const std::string script = WriteScript(home_.Root(), "start 1000\nlead 2000\n");
    std::vector<std::string> options{"--fast", "--gap-ms", "1", "--script", script};
    options.insert(options.end(), c.options.begin(), c.options.end());
    SimProcess sim(options);
    sim.Send(c.command);
    EXPECT_EQ(sim.Receive(), c.expected);
}

// Each fault sits at the point its option names. TOUT comes after one edge, OFLW after two, and
// garbage or a 100-character line after one. Silent answers neither command. The last argument
// turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Faults, MervaldoSimFaults,
    testing::Values(
        FaultCase{
            "Timeout", {"--tout-after", "1"}, "STAR\r\n", "OK\r\n" + kEdge1 + "TOUT\r\n" + kEdge2},
        FaultCase{
            "Overflow", {"--oflw-after", "2"}, "STAR\r\n", "OK\r\n" + kEdge1 + kEdge2 + "OFLW\r\n"},
        FaultCase{"Garbage",
                  {"--garbage-after", "1"},
                  "STAR\r\n",
                  "OK\r\n" + kEdge1 + "#GARBAGE#\r\n" + kEdge2},
        FaultCase{"Overlong",
                  {"--overlong-after", "1"},
                  "STAR\r\n",
                  "OK\r\n" + kEdge1 + std::string(100, 'X') + "\r\n" + kEdge2},
        FaultCase{"WrongCaseIdentification", {"--id-wrong-case"}, "QMID\r\n", "MERVALDOQM\r\n"},
        FaultCase{"Silent", {"--silent"}, "QMID\r\nSTAR\r\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MervaldoSim, SplitIdentificationArrivesInTwoParts) {
    SimProcess sim({"--id-split"});
    sim.Send("QMID\r\n");
    // The short 100 ms quiet window makes the first Receive return in the pause between the two
    // parts. The longer one collects the rest.
    EXPECT_EQ(sim.Receive(100ms), "Merv");
    EXPECT_EQ(sim.Receive(800ms), "aldoQm\r\n");
}

TEST_F(MervaldoSim, HangUpAfterEdgesIsSeenAndUnregisters) {
    // The script also has one jump, but --hangup-after 2 stops after the two lead edges. The slave
    // must then report a hang-up or error, the program must exit with 0, and both the registry
    // entry and the link must be gone.
    const std::string script = WriteScript(home_.Root(), "start 1000\nlead 2000\n5 5\n");
    SimProcess sim({"--fast", "--gap-ms", "1", "--script", script, "--hangup-after", "2"});
    const int port = sim.Port();
    sim.Send("STAR\r\n");
    EXPECT_EQ(sim.Receive(), "OK\r\n" + kEdge1 + kEdge2);
    pollfd p{sim.Slave(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 1000), 1);
    EXPECT_NE(p.revents & (POLLHUP | POLLERR), 0);
    EXPECT_EQ(sim.WaitExit(), 0);
    EXPECT_FALSE(VirtualPortRegistry().Lookup(port).has_value());
    EXPECT_FALSE(fs::exists(VirtualPortRegistry().LinkPath(port)));
}

class MervaldoSimSignals : public testing::TestWithParam<int> {
protected:
    TemporaryHome home_;  // the simulators register in its runtime folder alone
};

TEST_P(MervaldoSimSignals, SignalRemovesTheRegistration) {
    SimProcess sim({"--port", "222", "--name", "Test rig"});
    ASSERT_EQ(sim.Port(), 222);
    EXPECT_EQ(VirtualPortRegistry().Lookup(222)->friendlyName, "Test rig");
    sim.Signal(GetParam());
    // SIGTERM and SIGINT must each lead to exit status 0, with the link and its ".name" file both
    // removed.
    EXPECT_EQ(sim.WaitExit(), 0);
    EXPECT_FALSE(fs::exists(VirtualPortRegistry().LinkPath(222)));
    EXPECT_FALSE(fs::exists(VirtualPortRegistry().LinkPath(222) + ".name"));
}

INSTANTIATE_TEST_SUITE_P(Signals, MervaldoSimSignals, testing::Values(SIGTERM, SIGINT));

TEST_F(MervaldoSim, RefusesATakenPortAndBadOptions) {
    SimProcess first({"--port", "210"});
    ASSERT_EQ(first.Port(), 210);
    // The second simulator asking for the taken port 210 prints no "COM" ready line and exits with
    // 1. A non-numeric --jumps exits with 2, and --port 17 exits with 1.
    SimProcess second({"--port", "210"});
    EXPECT_EQ(second.Port(), 0);
    EXPECT_EQ(second.WaitExit(), 1);
    SimProcess bad({"--jumps", "many"});
    EXPECT_EQ(bad.WaitExit(), 2);
    SimProcess outside({"--port", "17"});
    EXPECT_EQ(outside.WaitExit(), 1);
}

// The whole chain: the protocol class opens the simulator's port by number, identifies it and
// reads a measurement's edges through the reader and the parser.
TEST_F(MervaldoSim, ProtocolClassTalksToTheSimulator) {
    const std::string script = WriteScript(home_.Root(), "start 1000\nlead 2000\n100 300\n");
    SimProcess sim({"--fast", "--gap-ms", "5", "--script", script, "--counter-start", "7"});
    CMervaldoLib lib;
    ASSERT_EQ(lib.SetDcbExchange(sim.Port(), 256000, 0, 8, 0), 0);
    int32_t error = 0;
    ASSERT_TRUE(lib.SetSendData("QMID", error));
    // The pause gives the identification time to arrive before the single ReadReplyLine call.
    std::this_thread::sleep_for(200ms);
    std::string answer;
    ASSERT_TRUE(lib.ReadReplyLine(answer, error));
    EXPECT_EQ(answer, "MervaldoQm");

    ASSERT_TRUE(lib.SetSendData("STAR", error));
    std::vector<ReplyRecord> records;
    const auto end = std::chrono::steady_clock::now() + 3s;
    // Collects until five records arrive (the OK and four edges) or 3 s pass. A WaitEvent result
    // of 2 fails the test, and a result of 260 goes straight to the next wait without reading the
    // list.
    while (records.size() < 5 && std::chrono::steady_clock::now() < end) {
        const uint32_t result = lib.WaitEvent();
        ASSERT_NE(result, 2u);
        if (result == 260) {
            continue;
        }
        for (const ReplyNode* node = lib.LinkedListReply_First(); node != nullptr;
             node = lib.LinkedListReply_Next()) {
            ReplyRecord record;
            ASSERT_EQ(lib.ParseReply(node->length, node->data.data(), record), 0);
            records.push_back(record);
        }
        lib.LinkedListReply_Clear();
        lib.ExchangePendingReplyCount(0);
    }
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].kind, 1);  // OK to STAR
    // Counter start 7 plus start 1000 gives 1007. Lead 2000 gives 3007, and the jump's 100 and 300
    // give 3107 and 3407. Users alternate 2, 1, 2, 1.
    const uint32_t times[] = {1007, 3007, 3107, 3407};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(records[i + 1].kind, 3);
        EXPECT_EQ(records[i + 1].user, i % 2 == 0 ? 2 : 1);
        EXPECT_EQ(records[i + 1].time, times[i]);
    }
    lib.Close();
}

}  // namespace

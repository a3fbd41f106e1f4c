// saltaro-cli ports end to end: the built program against simulators on virtual ports, one of
// each kind a user meets: the device, a silent port, a wrong answer, a port the user may not
// open, and a port another program holds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/VirtualPortRegistry.h"
#include "tests/support/SimulatorProcess.h"
#include "tests/support/TemporaryHome.h"

namespace {

// exitCode stays -1 when the pipe or fork fails or the program ends by a signal. output holds
// stdout only.
struct CliRun {
    int exitCode = -1;
    std::string output;
};

// The user the command runs as: this one, or "nobody" when the suite runs as root (root opens
// every tty whatever its mode, so only a normal user meets "permission denied").
struct RunAs {
    // When false, Become does nothing and the command runs as the test's own user.
    bool switchUser = false;
    uid_t uid = 0;
    gid_t gid = 0;

    void Become() const {
        // Supplementary groups are cleared and the group is set before the user, because a process
        // that has given up root can no longer change its groups. Exit code 125 tells a failed
        // switch apart from a failed exec (126).
        if (switchUser && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) {
            _exit(125);
        }
    }
};

CliRun RunCli(const RunAs& user, const std::vector<std::string>& arguments) {
    CliRun run;
    int out[2];
    if (pipe(out) != 0) {
        return run;
    }
    // The child points stdout at the pipe, switches user and execs the built CLI. The arguments
    // vector lives until execv, so the c_str pointers stay valid.
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        user.Become();
        std::vector<char*> argv{const_cast<char*>(SALTARO_CLI_PATH)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(SALTARO_CLI_PATH, argv.data());
        _exit(126);
    }
    // With the parent's write end closed, the read loop ends at end of file once the child and
    // anything holding its stdout have closed it.
    close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
    return run;
}

// A process that holds a tty open: exclusively, as ModemManager or brltty do with a USB serial
// adapter they have taken for theirs; or shared, reading all that comes as a "cat /dev/ttyUSB0"
// left running does, or only keeping it open. It lets go when the object goes.
class PortHolderProcess {
public:
    // kExclusive sets TIOCEXCL, so later opens by an unprivileged user fail. kReading polls the
    // tty and reads whatever comes in, taking it from other readers. kIdle only keeps the tty
    // open.
    enum class Hold { kExclusive, kReading, kIdle };

    PortHolderProcess(const RunAs& user, const std::string& tty, const char* name,
                      Hold hold = Hold::kExclusive) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0) {
            return;
        }
        // The child writes one byte to ready only after the tty is open (and locked, for
        // kExclusive). If it fails, it exits with 1 without writing, and the parent's read gets
        // end of file.
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release_[1]);
            user.Become();
            prctl(PR_SET_DUMPABLE, 1);  // its /proc entries stay readable to its own user
            // The probe reports this name, as in "held by ModemManager (pid N)". The kernel keeps
            // at most 15 bytes of it.
            prctl(PR_SET_NAME, name);
            const int fd = open(tty.c_str(), O_RDWR | O_NOCTTY);
            if (fd < 0 || (hold == Hold::kExclusive && ioctl(fd, TIOCEXCL) != 0)) {
                _exit(1);
            }
            char byte = 1;
            (void)!write(ready[1], &byte, 1);
            pollfd watched[2] = {{release_[0], POLLIN, 0}, {fd, POLLIN, 0}};
            // The loop runs until the release pipe shows an event, which happens when the parent
            // closes its write end. In kReading mode, each tty wake-up reads and drops up to 256
            // bytes.
            while (poll(watched, hold == Hold::kReading ? 2 : 1, -1) > 0 &&
                   watched[0].revents == 0) {
                char taken[256];
                (void)!read(fd, taken, sizeof taken);
            }
            _exit(0);
        }
        close(ready[1]);
        close(release_[0]);
        char byte = 0;
        // True only when the child reported that the tty was held, so a test that asserts
        // Holding() knows the hold is in place before the CLI runs.
        holding_ = pid_ > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~PortHolderProcess() {
        // Closing the write end is the release signal. waitpid then blocks until the child has let
        // the tty go.
        close(release_[1]);
        if (pid_ > 0) {
            waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would close the same release pipe and wait for the same child a second time.
    PortHolderProcess(const PortHolderProcess&) = delete;
    PortHolderProcess& operator=(const PortHolderProcess&) = delete;

    bool Holding() const { return holding_; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
    bool holding_ = false;
};

// The lines of one port: its row and the indented lines below it.
std::string BlockOf(const std::string& output, int port) {
    // The two spaces after the number keep port 1's head from matching the row of port 12. Any
    // line not indented by four spaces starts a new block, and the block is kept only if that line
    // begins with head.
    const std::string head = "COM" + std::to_string(port) + "  ";
    std::istringstream lines(output);
    std::string line;
    std::string block;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (!line.starts_with("    ")) {
            inside = line.starts_with(head);
        }
        if (inside) {
            block += line + "\n";
        }
    }
    return block;
}

// The virtual ports' rows in the order printed.
std::vector<int> VirtualRows(const std::string& output) {
    std::vector<int> ports;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("COM")) {
            // atoi stops at the first non-digit, so "COM210  ..." gives 210. Rows the registry
            // does not count as virtual, such as real serial ports, are skipped.
            const int port = std::atoi(line.c_str() + 3);
            if (VirtualPortRegistry::IsVirtualNumber(port)) {
                ports.push_back(port);
            }
        }
    }
    return ports;
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class PortsCommandTest : public ::testing::Test {
protected:
    // As root, commands and holders run as "nobody" instead. Otherwise user_ keeps its default,
    // with no switch.
    void SetUp() override {
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (nobody == nullptr) {
                GTEST_SKIP() << "running as root without a user \"nobody\" to check permissions "
                                "as a normal user";
            }
            user_ = RunAs{true, nobody->pw_uid, nobody->pw_gid};
        }
    }

    // The --name pair goes first, ahead of the caller's options. The port is 0 when the simulator
    // did not come up, which is what callers assert against. sims_ is declared after home_, so the
    // simulators are destroyed first.
    int Start(const std::string& name, std::vector<std::string> options = {}) {
        options.insert(options.begin(), {"--name", name});
        sims_.push_back(std::make_unique<SimulatorProcess>(MERVALDO_SIM_PATH, options));
        return sims_.back()->Port();
    }

    static std::string TtyOf(int port) {
        const std::optional<VirtualPort> entry = VirtualPortRegistry().Lookup(port);
        // Empty when the port is not registered.
        return entry ? entry->targetPath : std::string();
    }

    // Hands the ports and the folder that lists them to the user the command runs as.
    void ShareWithUser(const std::vector<int>& ports) {
        if (!user_.switchUser) {
            return;
        }
        const std::string folder = VirtualPortRegistry::DefaultFolder();
        // "nobody" must be able to pass through each folder on the way to the registry, so each
        // one gets mode 0755.
        for (const std::string& path : {home_.Root(), std::string(std::getenv("XDG_RUNTIME_DIR")),
                                        folder.substr(0, folder.rfind('/')), folder}) {
            ASSERT_EQ(chmod(path.c_str(), 0755), 0) << path;
        }
        for (int port : ports) {
            // Passing -1 as the group leaves it unchanged. Mode 0600 means only the command's user
            // can open the tty, and root as well.
            ASSERT_EQ(chown(TtyOf(port).c_str(), user_.uid, static_cast<gid_t>(-1)), 0);
            ASSERT_EQ(chmod(TtyOf(port).c_str(), 0600), 0);
        }
    }

    TemporaryHome home_;  // the simulators' ports are this test's alone
    RunAs user_;
    std::vector<std::unique_ptr<SimulatorProcess>> sims_;
};

}  // namespace

TEST_F(PortsCommandTest, ProbeTellsEachKindOfPortApartAndNamesTheFix) {
    const int answering = Start("Veltrax USB UART (answers)");
    const int silent = Start("Veltrax USB UART (silent)", {"--silent"});
    const int wrongId = Start("Veltrax USB UART (wrong id)", {"--id-wrong-case"});
    const int denied = Start("Veltrax USB UART (not yours)");
    const int held = Start("Veltrax USB UART (held)");
    for (int port : {answering, silent, wrongId, denied, held}) {
        ASSERT_NE(port, 0);
    }
    ShareWithUser({answering, silent, wrongId, denied, held});
    // Done after ShareWithUser, so the user owns the tty but mode 000 still refuses the open.
    ASSERT_EQ(chmod(TtyOf(denied).c_str(), 0), 0);
    // Holds the tty exclusively under the name "ModemManager", so the probe has to name it as the
    // holder.
    PortHolderProcess holder(user_, TtyOf(held), "ModemManager");
    ASSERT_TRUE(holder.Holding());

    const CliRun run = RunCli(user_, {"ports", "--probe"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(VirtualRows(run.output), (std::vector<int>{answering, silent, wrongId, denied, held}))
        << "in the order of the search's port list\n"
        << run.output;

    struct Expectation {
        int port;
        std::vector<std::string> parts;
    };
    const Expectation expectations[] = {
        {answering, {TtyOf(answering), "pass 1", "answered \"MervaldoQm\": this is the device"}},
        {silent, {"no answer within 200 ms"}},
        {wrongId, {"answered \"MERVALDOQM\": not the device"}},
        {denied, {"permission denied", "mode 000", "fix:"}},
        {held,
         {"busy: held by ModemManager (pid " + std::to_string(holder.Pid()) + ")",
          "sudo systemctl stop ModemManager"}},
    };
    for (const Expectation& expected : expectations) {
        const std::string block = BlockOf(run.output, expected.port);
        for (const std::string& part : expected.parts) {
            EXPECT_TRUE(Holds(block, part))
                << "COM" << expected.port << " lacks \"" << part << "\":\n"
                << run.output;
        }
    }
    EXPECT_FALSE(Holds(BlockOf(run.output, silent), "also open in"))
        << "the simulator that made the port is not another program";
    EXPECT_TRUE(
        Holds(run.output, "the device search finds the device on COM" + std::to_string(answering)));
}

// A program with the port open but no exclusive lock once went unnamed: "cat" took the answer
// and the probe said only "no answer"; one that merely holds the port was not named beside the
// device either, though it will take replies during the measurement.
TEST_F(PortsCommandTest, EveryProgramWithThePortOpenIsNamedLockedOrNot) {
    // One port's replies are read away by "cat", and the other is only kept open by "minicom".
    // Both holders must be named with their pids, and the simulator that created the port must not
    // be named.
    const int stolen = Start("Veltrax USB UART (read by cat)");
    const int shared = Start("Veltrax USB UART (shared)");
    ASSERT_NE(stolen, 0);
    ASSERT_NE(shared, 0);
    ShareWithUser({stolen, shared});
    PortHolderProcess cat(user_, TtyOf(stolen), "cat", PortHolderProcess::Hold::kReading);
    PortHolderProcess idle(user_, TtyOf(shared), "minicom", PortHolderProcess::Hold::kIdle);
    ASSERT_TRUE(cat.Holding());
    ASSERT_TRUE(idle.Holding());

    const CliRun run = RunCli(user_, {"ports", "--probe"});
    const struct {
        int port;
        std::string holder;
    } cases[] = {
        {stolen, "cat (pid " + std::to_string(cat.Pid()) + ")"},
        {shared, "minicom (pid " + std::to_string(idle.Pid()) + ")"},
    };
    for (const auto& c : cases) {
        const std::string block = BlockOf(run.output, c.port);
        EXPECT_TRUE(Holds(block, "also open in " + c.holder)) << run.output;
        EXPECT_FALSE(Holds(block, "mervaldo-sim")) << "the simulator that made the port";
    }
}

// A reader of another user (a "sudo cat") is hidden from /proc: the silent port says so.
TEST_F(PortsCommandTest, ASilentPortReadByAHiddenProgramSaysHowToSeeIt) {
    if (!user_.switchUser) {
        GTEST_SKIP() << "needs root, to hold the port as another user than the command's";
    }
    const int port = Start("Veltrax USB UART (read by root's cat)");
    ASSERT_NE(port, 0);
    ShareWithUser({port});
    // RunAs{} does not switch, so this reader stays root while the command runs as "nobody".
    PortHolderProcess cat(RunAs{}, TtyOf(port), "cat", PortHolderProcess::Hold::kReading);
    ASSERT_TRUE(cat.Holding());
    const CliRun run = RunCli(user_, {"ports", "--probe"});
    const std::string block = BlockOf(run.output, port);
    EXPECT_TRUE(Holds(block, "no answer within 200 ms")) << run.output;
    EXPECT_TRUE(Holds(block, "sudo saltaro-cli ports --probe names any that has the port open"))
        << run.output;
}

TEST_F(PortsCommandTest, WithoutTheDeviceTheProbeFailsAndTheListShowsThePasses) {
    struct Port {
        const char* name;
        const char* pass;
    };
    // All five are silent. The names are chosen to match different search passes, and the last one
    // matches none.
    const Port ports[] = {
        {"Veltrax USB UART (COM9)", "pass 1"},
        {"USB シリアル デバイス (COM10)", "pass 2"},
        {"USB Serial Device (COM11)", "pass 3"},
        {"Veltrax USB UART on a USB Serial Device", "pass 1,3"},
        {"Some Modem (COM12)", "no pass"},
    };
    std::vector<int> numbers;
    for (const Port& port : ports) {
        numbers.push_back(Start(port.name, {"--silent"}));
        ASSERT_NE(numbers.back(), 0);
    }
    ShareWithUser(numbers);

    const CliRun list = RunCli(user_, {"ports"});
    ASSERT_EQ(list.exitCode, 0) << list.output;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::string block = BlockOf(list.output, numbers[i]);
        EXPECT_TRUE(Holds(block, std::string("\"") + ports[i].name + "\"  " + ports[i].pass))
            << list.output;
        // The only newline being the last character means the block is a single row, with no
        // indented probe lines below it.
        EXPECT_EQ(block.find('\n'), block.size() - 1) << "no probe without --probe";
    }

    const CliRun probe = RunCli(user_, {"ports", "--probe"});
    // With no port answering, --probe exits with 1.
    EXPECT_EQ(probe.exitCode, 1) << probe.output;
    EXPECT_TRUE(Holds(probe.output, "no port answered \"MervaldoQm\"")) << probe.output;
    // No indented line appears under the port that matches no pass, because it is never opened.
    EXPECT_EQ(BlockOf(probe.output, numbers[4]).find("    "), std::string::npos)
        << "a port that matches no pass is never tried";
}

TEST_F(PortsCommandTest, ADialoutPortTheUserIsNotAllowedNamesTheGroupFix) {
    const group* dialout = getgrnam("dialout");
    if (!user_.switchUser || dialout == nullptr) {
        GTEST_SKIP() << "needs root (to give the port to the dialout group) and that group";
    }
    const int port = Start("Veltrax USB UART (dialout)");
    ASSERT_NE(port, 0);
    ShareWithUser({port});
    // Owner root, group dialout and mode 0660 lock out "nobody", whose supplementary groups were
    // cleared by setgroups in Become. The probe must therefore report permission denied and give
    // the group fix.
    ASSERT_EQ(chown(TtyOf(port).c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(chmod(TtyOf(port).c_str(), 0660), 0);

    const CliRun run = RunCli(user_, {"ports", "--probe"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string block = BlockOf(run.output, port);
    EXPECT_TRUE(Holds(block, "permission denied")) << run.output;
    EXPECT_TRUE(Holds(block, "root:dialout, mode 660")) << run.output;
    EXPECT_TRUE(Holds(block, "fix: sudo usermod -aG dialout $USER, then log out and log in again"))
        << run.output;
}

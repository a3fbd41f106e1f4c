/*
 * Checks CCommQm, through TestCommQm, against a real pseudo-terminal, with the test playing the
 * device on the master descriptor. SetUp makes a private folder under /tmp and points
 * XDG_RUNTIME_DIR at it, so VirtualPortRegistry records the pty's slave as a numbered port there.
 * The number it grants lands in `number`, which every test then opens. DeviceSends and
 * DeviceReceives work on the master, while PortSends and PortReceives go through the port object.
 * TearDown closes the port, restores the environment variable and removes the folder, so every
 * test starts from a freshly registered pty.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "device/CCommQm.h"
#include "platform/PosixTty.h"
#include "platform/PseudoTerminal.h"
#include "platform/VirtualPortRegistry.h"
#include "tests/device/TestCommQm.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The port under test is a pseudo-terminal registered as a virtual port in a private ports
// folder; the test plays the device on the master side.
class CCommQmOnPtyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX in place, so the template must be a writable array; a null
        // result fails the ASSERT and ends SetUp.
        char folderTemplate[] = "/tmp/saltaro-commqm-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
        // The old value, or the fact that there was none, is kept so TearDown can restore exactly
        // that state.
        const char* previous = getenv("XDG_RUNTIME_DIR");
        hadPrevious = previous != nullptr;
        previousValue = previous ? previous : "";
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        // ASSERTs inside PlugIn only return from PlugIn; this wrapper carries their fatal failure
        // out of SetUp so no test body runs without a port.
        ASSERT_NO_FATAL_FAILURE(PlugIn(0));
    }

    void TearDown() override {
        // The result is ignored because a test may already have closed the port itself.
        port.Close();
        if (hadPrevious) {
            setenv("XDG_RUNTIME_DIR", previousValue.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        std::filesystem::remove_all(folder);
    }

    // `requested` is the port number to ask for: 0 at SetUp, or an old number when a test plugs
    // the device in again. Register writes the number it actually grants into `number`.
    void PlugIn(int requested) {
        ASSERT_EQ(pty.Open(), 0);
        VirtualPortRegistry registry;
        ASSERT_EQ(registry.Register(pty.SlavePath(), "Test device", requested, number), 0);
    }

    void DeviceSends(const std::string& bytes) {
        ASSERT_EQ(::write(pty.MasterFd(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }

    // Polls the master 10 ms at a time until `expected` bytes arrive or one second passes. A short
    // string comes back instead of a hang, so the comparison in the test shows what is missing.
    std::string DeviceReceives(std::size_t expected) {
        std::string received;
        const auto deadline = Clock::now() + 1s;
        while (received.size() < expected && Clock::now() < deadline) {
            pollfd entry{pty.MasterFd(), POLLIN, 0};
            if (::poll(&entry, 1, 10) == 1 && (entry.revents & POLLIN) != 0) {
                char buffer[512];
                const ssize_t n = ::read(pty.MasterFd(), buffer, sizeof buffer);
                if (n > 0) {
                    received.append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
        return received;
    }

    // Reads until `expected` bytes came or a second passed; stops at the first failing read.
    int PortReceives(std::size_t expected, std::string& received) {
        const auto deadline = Clock::now() + 1s;
        while (received.size() < expected && Clock::now() < deadline) {
            char buffer[CCommBasis::kReadBlockSize];
            std::uint32_t count = 0;
            // A nonzero code ends the loop at once, and `received` keeps whatever earlier reads
            // gathered.
            if (const int code = port.Read(buffer, count)) {
                return code;
            }
            received.append(buffer, count);
        }
        return 0;
    }

    // Only the result code matters to the tests; the written count is discarded.
    int PortSends(const std::string& bytes) {
        std::uint32_t count = 0;
        return port.Write(static_cast<std::uint32_t>(bytes.size()), bytes.data(), count);
    }

    std::string folder;
    bool hadPrevious = false;
    std::string previousValue;
    PseudoTerminal pty;
    int number = 0;
    // Declared last, so it is destroyed before `pty` and never outlives the pseudo-terminal it has
    // open.
    TestCommQm port;
};

TEST_F(CCommQmOnPtyTest, OpensAt256000BaudAndCarriesBytesBothWays) {
    // The line settings are given before Open, which is where they are applied to the tty.
    ASSERT_EQ(port.SetDcbBase(256000, 0, 8, 0), 0);
    ASSERT_EQ(port.Open(number), 0);
    TtyLineSettings applied;
    // The master reports the settings of its slave.
    ASSERT_EQ(PosixTty::Instance().GetLineSettings(pty.MasterFd(), applied), 0);
    EXPECT_EQ(applied.baudRate, 256000u);

    EXPECT_EQ(PortSends("QMID\r\n"), 0);
    EXPECT_EQ(DeviceReceives(6), "QMID\r\n");
    DeviceSends("MervaldoQm\r\n");
    std::string answer;
    // 12 is the length of the reply including its CR LF.
    EXPECT_EQ(PortReceives(12, answer), 0);
    EXPECT_EQ(answer, "MervaldoQm\r\n");
}

TEST_F(CCommQmOnPtyTest, EveryByteValuePassesUnchangedBothWays) {
    // Zero bytes would otherwise be dropped from the input, and this test needs all 256 values
    // back.
    port.SetDropNulls(false);
    ASSERT_EQ(port.Open(number), 0);
    std::string all;
    for (int value = 0; value < 256; ++value) {
        all += static_cast<char>(value);
    }
    DeviceSends(all);
    std::string received;
    EXPECT_EQ(PortReceives(all.size(), received), 0);
    EXPECT_EQ(received, all);
    EXPECT_EQ(PortSends(all), 0);
    EXPECT_EQ(DeviceReceives(all.size()), all);
}

TEST_F(CCommQmOnPtyTest, ReadGivesBufferedBytesAtOnceOrNothingAfterAboutAMillisecond) {
    ASSERT_EQ(port.Open(number), 0);
    char buffer[CCommBasis::kReadBlockSize];
    // The 99 proves that a read with nothing waiting sets the count to 0 rather than leaving it
    // untouched.
    std::uint32_t count = 99;
    const auto start = Clock::now();
    EXPECT_EQ(port.Read(buffer, count), 0);
    const auto waited = Clock::now() - start;
    EXPECT_EQ(count, 0u);
    // The empty read must wait at least a millisecond, but less than kReadWaitMs.
    EXPECT_GE(waited, 1ms);
    EXPECT_LT(waited, std::chrono::milliseconds(CCommQm::kReadWaitMs));

    const std::string line = "PUTD,  1,  1,123456789\r\n";
    DeviceSends(line);
    // The pause lets the line reach the slave side, so a single read returns it whole.
    std::this_thread::sleep_for(20ms);
    ASSERT_EQ(port.Read(buffer, count), 0);
    EXPECT_EQ(std::string(buffer, count), line);
}

// The reader's loop through a burst of replies: a wait, a read of at most one block, a wait
// again. The tty announces input once, so a wait after a read that filled its block must not
// sleep on the bytes that read left behind.
TEST_F(CCommQmOnPtyTest, ABurstLongerThanAReadBlockIsReadWholeWithoutSleepingOnIt) {
    ASSERT_EQ(port.Open(number), 0);
    std::string burst;
    for (int i = 0; i < 16; ++i) {
        // Each line has 13 characters of prefix, 7 digits (1000003 up to 1068508) and CR LF, so 22
        // bytes; 16 lines make 352 bytes.
        burst += "PUTD,  2,  1," + std::to_string(1000003 + 4567 * i) + "\r\n";
    }
    ASSERT_GT(burst.size(), 2 * CCommBasis::kReadBlockSize);
    DeviceSends(burst);
    std::this_thread::sleep_for(50ms);  // all of it in the tty before the first wait
    std::string received;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        const auto deadline = Clock::now() + 2s;
        while (received.size() < burst.size() && Clock::now() < deadline) {
            // If a wait slept although the last read had left bytes in the tty, this thread would
            // block here and `done` would stay false.
            port.WaitForActivity();
            char buffer[CCommBasis::kReadBlockSize];
            std::uint32_t count = 0;
            if (port.Read(buffer, count) != 0) {
                break;
            }
            received.append(buffer, count);
        }
        done.store(true);
    });
    const auto start = Clock::now();
    // A second without `done` is taken to mean that the reader is asleep on bytes it has not yet
    // read.
    while (!done.load() && Clock::now() - start < 1s) {
        std::this_thread::sleep_for(1ms);
    }
    const bool sleptOnUnreadBytes = !done.load();
    // InterruptWait wakes a reader stuck in the wait so the thread can be joined, and the failure
    // is then reported instead of the test hanging.
    while (!done.load()) {
        port.InterruptWait();
        std::this_thread::sleep_for(10ms);
    }
    reader.join();
    EXPECT_FALSE(sleptOnUnreadBytes);
    EXPECT_EQ(received, burst);
}

TEST_F(CCommQmOnPtyTest, BytesSentBeforeTheOpenAreDiscarded) {
    DeviceSends("stale\r\n");
    std::this_thread::sleep_for(10ms);
    ASSERT_EQ(port.Open(number), 0);
    std::string received;
    // Asking for one byte waits out the full second and gets nothing, because the stale line was
    // discarded when the port opened.
    EXPECT_EQ(PortReceives(1, received), 0);
    EXPECT_EQ(received, "");
    DeviceSends("OK\r\n");
    EXPECT_EQ(PortReceives(4, received), 0);
    EXPECT_EQ(received, "OK\r\n");
}

TEST_F(CCommQmOnPtyTest, ASecondOpenerIsRefusedWhileThePortIsOpen) {
    ASSERT_EQ(port.Open(number), 0);
    TestCommQm other;
    // A second object opening the same number is refused with EBUSY while the first still holds
    // the port; after Close it can open.
    EXPECT_EQ(other.Open(number), EBUSY);
    EXPECT_FALSE(other.IsOpen());
    ASSERT_EQ(port.Close(), 0);
    EXPECT_EQ(other.Open(number), 0);
    EXPECT_EQ(other.Close(), 0);
}

TEST_F(CCommQmOnPtyTest, MasterClosingIsAHangUpUntilCloseAndOpen) {
    ASSERT_EQ(port.Open(number), 0);
    pty.HangUp();
    char buffer[CCommBasis::kReadBlockSize];
    std::uint32_t count = 0;
    // The first read after the hang-up passes on the system's EIO; from then on the port reports
    // kErrHangUp.
    EXPECT_EQ(port.Read(buffer, count), EIO);
    EXPECT_EQ(port.Read(buffer, count), CCommQm::kErrHangUp);
    EXPECT_EQ(PortSends("PREP\r\n"), CCommQm::kErrHangUp);
    std::uint32_t mask = 99;
    // A hang-up is no line event: CheckError fails but clears the mask to 0.
    EXPECT_FALSE(port.CheckError(mask));
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(port.Close(), 0);

    const int oldNumber = number;
    // The dead registration is dropped and a fresh pty is registered under the old number, so the
    // same port number can be reopened.
    ASSERT_EQ(VirtualPortRegistry().Unregister(oldNumber), 0);
    ASSERT_NO_FATAL_FAILURE(PlugIn(oldNumber));
    ASSERT_EQ(port.Open(number), 0);
    EXPECT_EQ(PortSends("PREP\r\n"), 0);
    EXPECT_EQ(DeviceReceives(6), "PREP\r\n");
}

// The event thread reads while the user-interface thread writes.
TEST_F(CCommQmOnPtyTest, ReadsAndWritesFromTwoThreadsKeepTheirBytes) {
    ASSERT_EQ(port.Open(number), 0);
    constexpr int kLines = 50;
    std::string replies;
    int readCode = 0;
    // The reader expects 4 * kLines = 200 bytes, fifty "OK\r\n" replies, while this thread writes
    // commands in between.
    std::thread eventThread([&] { readCode = PortReceives(4 * kLines, replies); });
    std::string expectedCommands, expectedReplies;
    for (int i = 0; i < kLines; ++i) {
        EXPECT_EQ(PortSends("PREP\r\n"), 0);
        DeviceSends("OK\r\n");
        expectedCommands += "PREP\r\n";
        expectedReplies += "OK\r\n";
    }
    EXPECT_EQ(DeviceReceives(expectedCommands.size()), expectedCommands);
    eventThread.join();
    EXPECT_EQ(readCode, 0);
    EXPECT_EQ(replies, expectedReplies);
}

TEST_F(CCommQmOnPtyTest, HangUpIsNoticedByAWriteAlone) {
    ASSERT_EQ(port.Open(number), 0);
    pty.HangUp();
    // No read comes first here; the write on its own returns kErrHangUp.
    EXPECT_EQ(PortSends("STAR\r\n"), CCommQm::kErrHangUp);
}

// Runs the open as an unprivileged user in a child process: the port exists but may not be
// opened by that user.
TEST_F(CCommQmOnPtyTest, PortThatIsNotPermittedSaysSoInPlainWords) {
    // The slave is limited to its owner. A non-root test also removes the owner's bits, because
    // the same process runs the child.
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0600), 0);
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0), 0);
    } else {
        // Root ignores mode bits, so the child drops to an unprivileged user instead. Each folder
        // from the registry's default folder up to the private folder is opened to others for
        // reading and search, so that user reaches the port and is stopped only by the slave's
        // mode.
        for (auto path = std::filesystem::path(VirtualPortRegistry::DefaultFolder());
             path.string().size() >= folder.size(); path = path.parent_path()) {
            std::filesystem::permissions(
                path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                          std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                          std::filesystem::perms::others_exec);
        }
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Supplementary groups are cleared first, and the group is set before the user, since
        // after setuid the process could no longer change its group. Exit code 2 marks a failed
        // setup rather than a wrong result.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(2);
        }
        TestCommQm unprivileged;
        const int code = unprivileged.Open(number);
        std::string text;
        // The error text for the code has to name the dialout group, not just report the errno.
        const bool plain =
            CCommBasis::GetSystemErrorText(code, text) && text.find("dialout") != std::string::npos;
        ::_exit(code == EACCES && plain ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that crashed instead of exiting fails here, before its status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

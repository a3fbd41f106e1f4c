/*
 * Runs the shared PosixTty instance against a pseudo-terminal. The fixture opens the pty and then
 * the tty on its slave path for each test, and closes the tty afterwards only if the test has not
 * already closed it. The tests cover round trips of line settings, refusal of unsupported
 * settings, exclusive opening, non-blocking reads, poll timing, flushing, hang-up reporting, and
 * WaitForInput with an eventfd as its wake-up descriptor. Writing to the master side is how input
 * reaches the tty.
 */
#include "platform/PosixTty.h"

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/PseudoTerminal.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class PosixTtyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(pty.Open(), 0);
        ASSERT_EQ(tty.Open(pty.SlavePath(), fd), 0);
    }
    void TearDown() override {
        // Tests that close the tty themselves set fd to -1, so it is not closed a second time
        // here.
        if (fd >= 0) {
            tty.Close(fd);
        }
    }

    // A reference to the object Instance() returns, so every test works on the same PosixTty.
    PosixTty& tty = PosixTty::Instance();
    PseudoTerminal pty;
    int fd = -1;
};

// A pseudo-terminal keeps the baud rate, stop bits and flow control it is given but always
// reports 8 data bits without parity, so only those settings can be checked here.
TEST_F(PosixTtyTest, LineSettingsReachTheTtyIncludingNonStandardBaudRates) {
    // 256000, 56000 and 128000 are rates outside the usual standard list. Only the baud rate, stop
    // bits and flow-control fields vary between the cases.
    const TtyLineSettings cases[] = {
        {256000, 8, 0, 0, false, false, false, 0x11, 0x13},
        {1000000, 8, 0, 2, true, false, false, 0x11, 0x13},
        {56000, 8, 0, 0, false, true, true, 0x01, 0x02},
        {128000, 8, 0, 2, false, false, false, 0x11, 0x13},
    };
    for (const TtyLineSettings& wanted : cases) {
        // Labels any failure inside the loop with the baud rate of the case that failed.
        SCOPED_TRACE(wanted.baudRate);
        ASSERT_EQ(tty.SetLineSettings(fd, wanted), 0);
        TtyLineSettings actual;
        ASSERT_EQ(tty.GetLineSettings(fd, actual), 0);
        EXPECT_EQ(actual, wanted);
    }
}

TEST_F(PosixTtyTest, UnsupportedLineSettingsAreRefused) {
    TtyLineSettings fourBits;
    fourBits.dataBits = 4;
    // Each unsupported value is rejected with EINVAL, checked one field at a time against
    // otherwise default settings.
    EXPECT_EQ(tty.SetLineSettings(fd, fourBits), EINVAL);
    TtyLineSettings noBaud;
    noBaud.baudRate = 0;
    EXPECT_EQ(tty.SetLineSettings(fd, noBaud), EINVAL);
}

TEST_F(PosixTtyTest, ASecondOpenerIsRefusedUntilTheFirstCloses) {
    int second = -1;
    // A second open of the same device fails with EBUSY and leaves the out-parameter untouched at
    // -1.
    EXPECT_EQ(tty.Open(pty.SlavePath(), second), EBUSY);
    EXPECT_EQ(second, -1);
    ASSERT_EQ(tty.Close(fd), 0);
    // Marks the descriptor as closed for TearDown; the second descriptor below is closed by the
    // test itself.
    fd = -1;
    ASSERT_EQ(tty.Open(pty.SlavePath(), second), 0);
    EXPECT_EQ(tty.Close(second), 0);
}

TEST_F(PosixTtyTest, ReadsNeverBlockAndPollWaitsOnlyAsLongAsAsked) {
    // Applying the default settings puts the tty in raw mode before anything is read.
    ASSERT_EQ(tty.SetLineSettings(fd, TtyLineSettings{}), 0);
    // Raw mode answers at once: either EAGAIN or 0 bytes.
    std::uint8_t buffer[16];
    // Set to 99 so the test proves that Read writes 0 even when it reports EAGAIN.
    std::size_t got = 99;
    const int error = tty.Read(fd, buffer, sizeof buffer, got);
    EXPECT_TRUE(error == 0 || error == EAGAIN) << error;
    EXPECT_EQ(got, 0u);

    TtyReadiness ready;
    const auto start = Clock::now();
    // Asks only about readability, with a 1 ms timeout. The elapsed time must reach 1 ms but stay
    // well under 100 ms.
    ASSERT_EQ(tty.Poll(fd, true, false, 1, ready), 0);
    const auto waited = Clock::now() - start;
    EXPECT_FALSE(ready.readable);
    EXPECT_GE(waited, 1ms);
    EXPECT_LT(waited, 100ms);

    // Bytes written to the master appear as input on the slave, so the next poll must report
    // readable.
    ASSERT_EQ(::write(pty.MasterFd(), "OK\r\n", 4), 4);
    ASSERT_EQ(tty.Poll(fd, true, false, 1000, ready), 0);
    EXPECT_TRUE(ready.readable);
    ASSERT_EQ(tty.Read(fd, buffer, sizeof buffer, got), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "OK\r\n");
}

TEST_F(PosixTtyTest, FlushDiscardsWaitingInput) {
    ASSERT_EQ(tty.SetLineSettings(fd, TtyLineSettings{}), 0);
    ASSERT_EQ(::write(pty.MasterFd(), "stale", 5), 5);
    TtyReadiness ready;
    ASSERT_EQ(tty.Poll(fd, true, false, 1000, ready), 0);
    ASSERT_EQ(tty.Flush(fd), 0);
    std::uint8_t buffer[16];
    std::size_t got = 99;
    // The result is ignored because either 0 or EAGAIN is acceptable; only the zero byte count
    // matters.
    tty.Read(fd, buffer, sizeof buffer, got);
    EXPECT_EQ(got, 0u);
}

TEST_F(PosixTtyTest, MasterClosingShowsAsHangUp) {
    // With the master closed, poll reports the hang-up at once. Read then gives 0 with no bytes,
    // and Write fails with EIO.
    pty.HangUp();
    TtyReadiness ready;
    ASSERT_EQ(tty.Poll(fd, true, false, 0, ready), 0);
    EXPECT_TRUE(ready.hungUp);
    std::uint8_t buffer[16];
    std::size_t got = 99;
    EXPECT_EQ(tty.Read(fd, buffer, sizeof buffer, got), 0);
    EXPECT_EQ(got, 0u);
    std::size_t written = 0;
    EXPECT_EQ(tty.Write(fd, buffer, 1, written), EIO);
}

// The reader's wait wakes for input that arrived since the last wait reported some, for the
// wake-up descriptor and for a hang-up; input it reported once and nobody read does not wake it
// again (the port reads everything before it waits).
TEST_F(PosixTtyTest, WaitForInputWakesForNewInputTheWakeUpAndAHangUp) {
    ASSERT_EQ(tty.SetLineSettings(fd, TtyLineSettings{}), 0);
    // A non-blocking eventfd counter serves as the wake-up descriptor; writing to it wakes the
    // wait.
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ASSERT_GE(wake, 0);
    const auto wait = [&](int timeoutMs) {
        TtyReadiness ready;
        EXPECT_EQ(tty.WaitForInput(fd, wake, timeoutMs, ready), 0);
        return ready;
    };
    const auto readAll = [&] {
        std::string text;
        std::uint8_t buffer[64];
        std::size_t got = 0;
        // Reads until Read fails, for example with EAGAIN, or returns no bytes, so everything
        // waiting is drained.
        while (tty.Read(fd, buffer, sizeof buffer, got) == 0 && got > 0) {
            text.append(reinterpret_cast<char*>(buffer), got);
        }
        return text;
    };

    TtyReadiness ready = wait(20);
    EXPECT_FALSE(ready.readable || ready.woken || ready.hungUp) << "nothing happened";

    ASSERT_EQ(::write(pty.MasterFd(), "PUTD\r\n", 6), 6);
    std::this_thread::sleep_for(20ms);  // all of it there, however the kernel hands it on
    EXPECT_TRUE(wait(1000).readable);
    // Input that was reported once and not yet read must not wake the wait a second time.
    EXPECT_FALSE(wait(20).readable) << "the same input announced twice";
    EXPECT_EQ(readAll(), "PUTD\r\n");

    ASSERT_EQ(::write(pty.MasterFd(), "OK\r\n", 4), 4);
    EXPECT_TRUE(wait(1000).readable) << "new input after a read";
    EXPECT_EQ(readAll(), "OK\r\n");

    const std::uint64_t one = 1;
    ASSERT_EQ(::write(wake, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    ready = wait(1000);
    EXPECT_TRUE(ready.woken);
    EXPECT_FALSE(ready.readable);
    std::uint64_t taken = 0;
    // Reading the counter back to zero keeps the eventfd from waking later waits.
    ASSERT_EQ(::read(wake, &taken, sizeof taken), static_cast<ssize_t>(sizeof taken));

    // Closed and opened again, the tty gets a wait of its own.
    ASSERT_EQ(tty.Close(fd), 0);
    // After reopening, input that arrived before the first wait on the new descriptor must still
    // be reported.
    ASSERT_EQ(tty.Open(pty.SlavePath(), fd), 0);
    ASSERT_EQ(::write(pty.MasterFd(), "NG\r\n", 4), 4);
    EXPECT_TRUE(wait(1000).readable) << "input waiting before the first wait";
    EXPECT_EQ(readAll(), "NG\r\n");

    pty.HangUp();
    EXPECT_TRUE(wait(1000).hungUp);
    ::close(wake);
}

TEST_F(PosixTtyTest, ModemLinesOnAPseudoTerminalAreANoOp) {
    EXPECT_EQ(tty.SetModemLines(fd, true, false), 0);
}

// DescribeError is static, so these checks need no open tty. Each text must contain the given
// words.
TEST(PosixTtyErrors, OpenFailuresAreDescribedInPlainWords) {
    struct Case {
        int error;
        const char* words;
    };
    const Case cases[] = {
        {EACCES, "dialout"},
        {EBUSY, "使用中"},
        {ENOENT, "接続されていません"},
        {EIO, "接続が切れました"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(PosixTty::DescribeError(c.error).find(c.words), std::string::npos) << c.error;
    }
    int fd = -1;
    // A missing device path fails with ENOENT and leaves fd at -1.
    EXPECT_EQ(PosixTty::Instance().Open("/nonexistent/ttyUSB0", fd), ENOENT);
    EXPECT_EQ(fd, -1);
}

}  // namespace

/*
 * Unit tests for CCommQm that run over a FakeTty in place of the system tty calls. The fake lets a
 * test feed input, make a chosen call fail with an errno, send a break, hang up, limit how many
 * bytes it accepts, and count opens, flushes and polls. The fixture connects a RecordingLogSink to
 * the port, so tests can check the exact trace lines. The helpers ReadOnce and WriteText wrap one
 * read and one write, and WaitForOutput drains the fake's output. The tests cover port number
 * range and double opens, open failures step by step, block-sized reads with their byte unmarking,
 * zero dropping, latched breaks and hang-ups, the wake-ups of WaitForActivity, writes that return
 * before the bytes leave, and the order of precedence in GetEvErrorNo.
 */
#include "device/CCommQm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/device/RecordingLogSink.h"
#include "tests/device/TestCommQm.h"
#include "tests/support/FakeTty.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// An accepted port number; 0 and 513 are refused below.
constexpr int kPort = 1;

class CCommQmTest : public ::testing::Test {
protected:
    // The sink is set in the constructor, so even the first Open is traced.
    CCommQmTest() { port.SetLogSink(&log); }

    // One read; the bytes come back as a string.
    int ReadOnce(std::string& text) {
        char buffer[CCommBasis::kReadBlockSize];
        std::uint32_t count = 0;
        const int code = port.Read(buffer, count);
        // The text is assigned on failure too; the count then tells how much came before the
        // error.
        text.assign(buffer, count);
        return code;
    }

    int WriteText(const std::string& text) {
        std::uint32_t count = 0;
        return port.Write(static_cast<std::uint32_t>(text.size()), text.data(), count);
    }

    // Collects the bytes the port wrote until `expected` many have arrived or a second passed.
    std::string WaitForOutput(std::size_t expected) {
        std::string output;
        const auto deadline = Clock::now() + 1s;
        while (output.size() < expected && Clock::now() < deadline) {
            // TakeOutput drains what the fake has accepted so far; the loop keeps at it every
            // millisecond.
            output += tty.TakeOutput();
            std::this_thread::sleep_for(1ms);
        }
        return output;
    }

    FakeTty tty;
    RecordingLogSink log;  // outlives the port, which traces its close
    // Declared after the fake and the sink, so it is destroyed first and its closing trace still
    // has a sink and a tty.
    TestCommQm port{tty};
};

TEST_F(CCommQmTest, OpenRefusesBadNumbersAndASecondOpen) {
    // ReadWaitMs is 0 until an Open succeeds and 100 afterwards.
    EXPECT_EQ(port.ReadWaitMs(), 0u);
    EXPECT_EQ(port.Open(0), CCommQm::kErrPortRange);
    EXPECT_EQ(port.Open(513), CCommQm::kErrPortRange);
    EXPECT_FALSE(port.IsOpen());
    ASSERT_EQ(port.Open(kPort), 0);
    EXPECT_EQ(port.ReadWaitMs(), 100u);
    EXPECT_EQ(port.Open(kPort), CCommQm::kErrAlreadyOpen);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_TRUE(tty.IsOpen());
    // The refused second Open never reached the tty, so it was opened only once.
    EXPECT_EQ(tty.OpenCount(), 1);
    EXPECT_TRUE(log.Contains("CCommQm[Open]：成功\n"));
    EXPECT_TRUE(
        log.Contains("CCommQm[Open]：Error No. [-52] : 指定ポートは既にオープンされています。\n"));
}

TEST_F(CCommQmTest, ClosedObjectRefusesCloseReadAndWrite) {
    std::string text;
    EXPECT_EQ(port.Close(), CCommQm::kErrNotOpen);
    EXPECT_EQ(ReadOnce(text), CCommQm::kErrNotOpen);
    EXPECT_EQ(WriteText("PREP\r\n"), CCommQm::kErrNotOpen);
    EXPECT_TRUE(
        log.Contains("CCommQm[Read]：Error No. [-54] : 指定ポートはオープンされていません。\n"));
    EXPECT_TRUE(
        log.Contains("CCommQm[Write]：Error No. [-54] : 指定ポートはオープンされていません。\n"));
}

TEST_F(CCommQmTest, FailedOpenStepLeavesTheObjectClosed) {
    struct Case {
        FakeTty::Call call;
        int error;
        const char* trace;
    };
    // Each case makes one step of Open fail. The trace names the failing step together with the
    // errno (16 for EBUSY, 22 for EINVAL, 5 for EIO).
    const Case cases[] = {
        {FakeTty::Call::Open, EBUSY, "CCommQm[Open]：CCommBasis::Open error(16)\n"},
        {FakeTty::Call::SetLineSettings, EINVAL, "CCommQm[Open]：CCommBasis::Open error(22)\n"},
        {FakeTty::Call::Flush, EIO, "CCommQm[Open]：CCommBasis::PurgeBuffer error(5)\n"},
    };
    for (const Case& c : cases) {
        tty.FailCall(c.call, c.error);
        EXPECT_EQ(port.Open(kPort), c.error);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_FALSE(tty.IsOpen());
        EXPECT_TRUE(log.Contains(c.trace)) << c.trace;
        // An error of 0 clears the injected failure, so the next case fails only at its own step.
        tty.FailCall(c.call, 0);
    }
    // After three failed opens a normal open still works, so no failure left the object half open.
    EXPECT_EQ(port.Open(kPort), 0);
}

TEST_F(CCommQmTest, OpenDiscardsBytesThatWaitedBeforeIt) {
    tty.FeedInput("stale\r\n");
    ASSERT_EQ(port.Open(kPort), 0);
    // Starting from "x" shows that ReadOnce replaced the text with the empty read.
    std::string text = "x";
    EXPECT_EQ(ReadOnce(text), 0);
    EXPECT_EQ(text, "");
    // Open flushed the tty exactly once, and that flush took the stale line.
    EXPECT_EQ(tty.FlushCount(), 1);
}

TEST_F(CCommQmTest, ReadGivesWhatIsBufferedOrNothingWithoutWaitingLong) {
    ASSERT_EQ(port.Open(kPort), 0);
    std::string text;
    const auto start = Clock::now();
    EXPECT_EQ(ReadOnce(text), 0);
    // On the fake an empty read returns in well under 50 ms.
    EXPECT_LT(Clock::now() - start, 50ms);
    EXPECT_EQ(text, "");

    tty.FeedInput("OK\r\n");
    EXPECT_EQ(ReadOnce(text), 0);
    EXPECT_EQ(text, "OK\r\n");
    EXPECT_TRUE(log.Contains("CCommQm[Read]：成功(1)\n"));
}

TEST_F(CCommQmTest, ReadTakesAtMostOneBlockAndUndoesTheMarking) {
    // Zero bytes are kept, so the 0xFF, zero, 'b' tail of the line must come back exactly as sent.
    port.SetDropNulls(false);
    ASSERT_EQ(port.Open(kPort), 0);
    const std::string line = std::string(130, 'a') + std::string("\xFF\0b", 3);
    tty.FeedInput(line);
    std::string first, second;
    ASSERT_EQ(ReadOnce(first), 0);
    ASSERT_EQ(ReadOnce(second), 0);
    // 133 bytes do not fit one block: the first read stops at exactly kReadBlockSize and the
    // second returns the rest.
    EXPECT_EQ(first.size(), CCommBasis::kReadBlockSize);
    EXPECT_EQ(first + second, line);
}

// A read that ends on a mark and a next block that starts with a stray byte used to decode to one
// byte more than the read block holds (found by fuzzing).
TEST_F(CCommQmTest, StrayByteAfterACarriedMarkNeverOverfillsTheReadBlock) {
    ASSERT_EQ(port.Open(kPort), 0);
    const std::size_t block = CCommBasis::kReadBlockSize;
    // FeedRawInput hands the bytes to the read as they are, so the first block ends on a lone 0xFF
    // whose meaning depends on the next byte.
    tty.FeedRawInput(std::string(block - 1, 'a') + "\xFF");
    std::string first;
    ASSERT_EQ(ReadOnce(first), 0);
    tty.FeedRawInput("b" + std::string(block - 1, 'c'));
    std::string rest, more;
    // The loop reads until a read returns nothing, and no single read may exceed one block.
    do {
        ASSERT_EQ(ReadOnce(more), 0);
        EXPECT_LE(more.size(), block);
        rest += more;
    } while (!more.empty());
    EXPECT_EQ(first + rest,
              std::string(block - 1, 'a') + "\xFF" + "b" + std::string(block - 1, 'c'));
}

TEST_F(CCommQmTest, ZeroBytesAreDroppedUntilTheNullSettingIsCleared) {
    ASSERT_EQ(port.Open(kPort), 0);
    // With the default setting the zero byte is removed and "a\0b" reads as "ab".
    tty.FeedInput(std::string("a\0b", 3));
    std::string text;
    ASSERT_EQ(ReadOnce(text), 0);
    EXPECT_EQ(text, "ab");
}

TEST_F(CCommQmTest, BreakFailsEveryReadAndWriteUntilReopened) {
    ASSERT_EQ(port.Open(kPort), 0);
    std::uint32_t mask = 0;
    // True with a mask of 0 means no line event yet.
    EXPECT_TRUE(port.CheckError(mask));
    tty.FeedInput("AB");
    tty.SendBreak();
    std::string text;
    EXPECT_EQ(ReadOnce(text), 0);
    // Bytes that came before the break are still delivered; this read does not report the break.
    EXPECT_EQ(text, "AB");
    EXPECT_FALSE(port.CheckError(mask));
    // The break shows up in CheckError only after it has been read; 64 in the trace is this bit,
    // 0x0040.
    EXPECT_EQ(mask, CCommQm::EV_BREAK);
    // Two rounds show the break stays latched, failing reads and writes even when new input is
    // waiting.
    for (int i = 0; i < 2; ++i) {
        tty.FeedInput("OK\r\n");
        EXPECT_EQ(ReadOnce(text), CCommQm::kErrEvBreak);
        EXPECT_EQ(text, "");
        EXPECT_EQ(WriteText("PREP\r\n"), CCommQm::kErrEvBreak);
    }
    EXPECT_TRUE(log.Contains("CCommQm[CheckError]：Error : [dwEventMask=64]\n"));
    EXPECT_TRUE(log.Contains(
        "CCommQm[Read]：Error No. [-64] : 入力上でブレークを検出しました。[EV_BREAK]\n"));

    // Only Close and Open clear the latched break.
    ASSERT_EQ(port.Close(), 0);
    ASSERT_EQ(port.Open(kPort), 0);
    EXPECT_TRUE(port.CheckError(mask));
    EXPECT_EQ(WriteText("PREP\r\n"), 0);
    tty.FeedInput("OK\r\n");
    EXPECT_EQ(ReadOnce(text), 0);
    EXPECT_EQ(text, "OK\r\n");
}

// The reader's idle sleep: nothing wakes it but input, a break, a hang-up or an interrupt, and
// each of those at once.
TEST_F(CCommQmTest, WaitForActivitySleepsUntilSomethingHappens) {
    struct Case {
        const char* name;
        std::function<void(FakeTty&, CCommQm&)> wake;
    };
    const Case cases[] = {
        {"input", [](FakeTty& t, CCommQm&) { t.FeedInput("PUTD,  2,  1,1\r\n"); }},
        {"break", [](FakeTty& t, CCommQm&) { t.SendBreak(); }},
        {"hang-up", [](FakeTty& t, CCommQm&) { t.HangUp(); }},
        {"interrupt", [](FakeTty&, CCommQm& p) { p.InterruptWait(); }},
    };
    for (const Case& c : cases) {
        // A fresh fake and port for every case, so a wake-up left over from one case cannot end
        // the next case's wait.
        FakeTty fake;
        TestCommQm sleeper{fake};
        ASSERT_EQ(sleeper.Open(kPort), 0) << c.name;
        std::atomic<bool> returned{false};
        std::thread reader([&] {
            sleeper.WaitForActivity();
            returned.store(true);
        });
        // 100 ms without a return shows that the reader really sleeps.
        std::this_thread::sleep_for(100ms);
        EXPECT_FALSE(returned.load()) << c.name << ": woke with nothing to do";
        const auto woken = Clock::now();
        c.wake(fake, sleeper);
        // The wait is given up to 2 s, but it must end within 500 ms to pass.
        while (!returned.load() && Clock::now() - woken < 2s) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(returned.load()) << c.name;
        EXPECT_LT(Clock::now() - woken, 500ms) << c.name;
        reader.join();
    }
}

TEST_F(CCommQmTest, WaitForActivityReturnsAtOnceWhenThereIsNothingToWaitFor) {
    const auto returnsAtOnce = [this](const char* name) {
        const auto begin = Clock::now();
        port.WaitForActivity();
        EXPECT_LT(Clock::now() - begin, 500ms) << name;
    };
    returnsAtOnce("closed port");
    ASSERT_EQ(port.Open(kPort), 0);
    // The interrupt is kept until a wait takes it, so the wait that follows returns at once.
    port.InterruptWait();
    returnsAtOnce("interrupt given before the wait");
    tty.FeedInput("OK\r\n");
    // The interrupt was used up by the previous wait; this time the waiting input is what ends it.
    returnsAtOnce("input already waiting");
    tty.SendBreak();
    std::string text;
    EXPECT_EQ(ReadOnce(text), 0);
    // The break is consumed, the watch has fired: the next read must come to report it.
    returnsAtOnce("watch fired");
    EXPECT_EQ(ReadOnce(text), CCommQm::kErrEvBreak);
}

// Input the idle wait found is read without polling the line again: on a pseudo-terminal each
// poll first waits for the kernel's worker, a sleep of its own per edge. A read that finds the
// block full may have left more behind and is followed the same way; nothing seen, it polls.
TEST_F(CCommQmTest, InputTheWaitFoundIsReadWithoutPollingAgain) {
    const std::string line = "PUTD,  2,  1,1\r\n";
    const std::string longer(CCommBasis::kReadBlockSize + 20, 'A');
    struct Case {
        const char* name;
        std::string input;
        bool flushedAfterWait;
        std::vector<std::string> reads;  // what the reads without a poll give, in order
    };
    // "more than a block" needs two reads, 128 bytes and then the remaining 20. In the flushed
    // case the wait saw input that is gone, so the read returns empty without polling.
    const Case cases[] = {
        {"one line", line, false, {line}},
        {"more than a block",
         longer,
         false,
         {longer.substr(0, CCommBasis::kReadBlockSize), longer.substr(CCommBasis::kReadBlockSize)}},
        {"input flushed after the wait", line, true, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTty fake;
        TestCommQm device{fake};
        ASSERT_EQ(device.Open(kPort), 0);
        fake.FeedInput(c.input);
        device.WaitForActivity();
        if (c.flushedAfterWait) {
            ASSERT_EQ(fake.Flush(FakeTty::kFd), 0);
        }
        // Poll count after the wait; neither ReadWouldWait nor the reads may raise it.
        const int polls = fake.Polls();
        EXPECT_FALSE(device.ReadWouldWait());
        for (const std::string& expected : c.reads) {
            char buffer[CCommBasis::kReadBlockSize];
            std::uint32_t count = 0;
            ASSERT_EQ(device.Read(buffer, count), 0);
            EXPECT_EQ(std::string(buffer, count), expected);
        }
        EXPECT_EQ(fake.Polls(), polls);
        // All taken: the next look asks the line.
        EXPECT_TRUE(device.ReadWouldWait());
        EXPECT_GT(fake.Polls(), polls);
    }
}

TEST_F(CCommQmTest, HangUpFailsReadsAndWritesWithIoError) {
    struct Case {
        const char* name;
        bool readFirst;
    };
    // The first operation that meets the hang-up, read or write, gets EIO. Everything after it
    // gets kErrHangUp.
    for (const Case& c : {Case{"read notices", true}, Case{"write notices", false}}) {
        SCOPED_TRACE(c.name);
        FakeTty line;
        TestCommQm device{line};
        ASSERT_EQ(device.Open(kPort), 0);
        line.HangUp();
        char buffer[CCommBasis::kReadBlockSize];
        std::uint32_t count = 0;
        if (c.readFirst) {
            EXPECT_EQ(device.Read(buffer, count), EIO);
        } else {
            EXPECT_EQ(device.Write(4, "PREP", count), EIO);
        }
        std::uint32_t mask = 99;
        EXPECT_FALSE(device.CheckError(mask));
        // As on the pty, a hang-up leaves CheckError failing with no event bits.
        EXPECT_EQ(mask, 0u);
        EXPECT_EQ(device.Read(buffer, count), CCommQm::kErrHangUp);
        EXPECT_EQ(device.Write(4, "PREP", count), CCommQm::kErrHangUp);
        EXPECT_EQ(device.Close(), 0);
        EXPECT_FALSE(line.IsOpen());
    }
}

TEST_F(CCommQmTest, WriteReturnsBeforeTheBytesLeaveAndOwnsACopy) {
    ASSERT_EQ(port.Open(kPort), 0);
    // A capacity of 0 means the fake accepts no bytes, so the transfer cannot finish during Write.
    tty.SetOutputCapacity(0);
    char command[] = "PREP\r\n";
    std::uint32_t count = 0;
    const auto start = Clock::now();
    EXPECT_EQ(port.Write(6, command, count), 0);
    EXPECT_LT(Clock::now() - start, 50ms);
    // Overwriting the caller's buffer after Write must not change what goes out, since the port
    // sends its own copy.
    std::memcpy(command, "STAR\r\n", 6);
    EXPECT_EQ(tty.TakeOutput(), "");
    EXPECT_TRUE(log.Contains("CCommQm[Write(NoWait)]：成功\n"));
    // With room again, the pending "PREP\r\n" drains on its own, with no further call on the port.
    tty.SetOutputCapacity(4096);
    EXPECT_EQ(WaitForOutput(6), "PREP\r\n");
}

TEST_F(CCommQmTest, NextWriteWaitsForThePreviousTransfer) {
    ASSERT_EQ(port.Open(kPort), 0);
    // With room for only 3 bytes, the 6-byte write is still in progress when the second write
    // comes.
    tty.SetOutputCapacity(3);
    EXPECT_EQ(WriteText("ABCDEF"), 0);
    std::string output;
    std::thread device([&] { output = WaitForOutput(9); });
    // This write waits until the device thread has drained the first; the output in one piece
    // shows the transfers did not interleave.
    EXPECT_EQ(WriteText("GHI"), 0);
    device.join();
    EXPECT_EQ(output, "ABCDEFGHI");
}

TEST_F(CCommQmTest, WriteGivesUpWhenThePreviousTransferNeverDrains) {
    ASSERT_EQ(port.Open(kPort), 0);
    tty.SetOutputCapacity(0);
    EXPECT_EQ(WriteText("PREP\r\n"), 0);
    // The first transfer can never drain, so the second write times out with ETIMEDOUT.
    EXPECT_EQ(WriteText("STAR\r\n"), ETIMEDOUT);
    const auto start = Clock::now();
    EXPECT_EQ(port.Close(), 0);
    // Close does not wait for the stuck transfer to finish.
    EXPECT_LT(Clock::now() - start, 500ms);
    EXPECT_FALSE(tty.IsOpen());
}

TEST_F(CCommQmTest, ReadFailureOfTheSystemIsPassedOn) {
    ASSERT_EQ(port.Open(kPort), 0);
    tty.FeedInput("x");
    // The injected EBADF reaches the caller unchanged; 9 in the trace is its errno.
    tty.FailCall(FakeTty::Call::Read, EBADF);
    std::string text;
    EXPECT_EQ(ReadOnce(text), EBADF);
    EXPECT_TRUE(log.Contains("CCommQm[Read]：CCommBasis::Read error(9)(0)\n"));
}

TEST_F(CCommQmTest, GetEvErrorNoTakesTheFirstBitInItsOrder) {
    struct Case {
        std::uint32_t mask;
        int code;
    };
    // Each single bit maps to a code from -64 to -72, and 0 or a bit outside the table gives 0.
    // With several bits, the first in the order 0x0004, 0x0002, 0x0001, 0x0020, 0x0100, 0x0080,
    // 0x0010, 0x0008, 0x0040 wins. For example 0x0041 gives -70 from 0x0001, 0x00C0 gives -67 from
    // 0x0080, and 0x01FF gives -72 from 0x0004.
    const Case cases[] = {
        {0x0004, -72}, {0x0002, -71}, {0x0001, -70}, {0x0020, -69}, {0x0100, -68},
        {0x0080, -67}, {0x0010, -66}, {0x0008, -65}, {0x0040, -64}, {0x0000, 0},
        {0x0200, 0},   {0x0041, -70}, {0x01FF, -72}, {0x0048, -65}, {0x00C0, -67},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(port.GetEvErrorNo(c.mask), c.code) << c.mask;
    }
    EXPECT_TRUE(log.Contains("CCommQm[GetEvErrorNo]：成功 [niRtc=-64]\n"));
}

TEST_F(CCommQmTest, DestructorClosesAnOpenPort) {
    {
        // A separate object on the fixture's fake; leaving the block runs its destructor while the
        // fake lives on.
        TestCommQm scoped{tty};
        ASSERT_EQ(scoped.Open(kPort), 0);
        EXPECT_TRUE(tty.IsOpen());
    }
    EXPECT_FALSE(tty.IsOpen());
}

}  // namespace

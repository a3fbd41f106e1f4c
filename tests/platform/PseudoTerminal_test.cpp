/*
 * Checks that PseudoTerminal provides a raw master/slave pair. Bytes pass both ways unchanged and
 * without echo. A client opening and closing the slave does not hang up the master. HangUp closes
 * the master, and the slave sees that.
 */
#include "platform/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <string>

namespace {

// Waits up to one second for input and returns the result of a single read of at most 256 bytes.
// Returns an empty string on timeout or error.
std::string ReadSome(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) {
        return {};
    }
    char buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

TEST(PseudoTerminal, CarriesRawBytesBothWays) {
    PseudoTerminal pty;
    ASSERT_EQ(pty.Open(), 0);
    const int slave = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    // Raw: CR stays CR, nothing is echoed, no line editing holds bytes back.
    const std::string reply = "OK\r\n\x7f\x03";
    ASSERT_EQ(write(pty.MasterFd(), reply.data(), reply.size()), (ssize_t)reply.size());
    EXPECT_EQ(ReadSome(slave), reply);
    ASSERT_EQ(write(slave, "QMID\r\n", 6), 6);
    EXPECT_EQ(ReadSome(pty.MasterFd()), "QMID\r\n");
    pollfd p{pty.MasterFd(), POLLIN, 0};
    // A 20 ms poll finds nothing to read on the master, so what it sent was not echoed back.
    EXPECT_EQ(poll(&p, 1, 20), 0);  // no echo of what the device sent
    close(slave);
}

TEST(PseudoTerminal, ClientsComeAndGoWithoutHangingUpTheMaster) {
    PseudoTerminal pty;
    ASSERT_EQ(pty.Open(), 0);
    // Opens the slave and closes it straight away, as a client that comes and goes.
    close(open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY));
    pollfd p{pty.MasterFd(), POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 20), 0);
    // The poll times out without events; in particular, no POLLHUP appears on the master.
    EXPECT_EQ(p.revents & POLLHUP, 0);
}

TEST(PseudoTerminal, HangUpIsSeenByTheSlave) {
    PseudoTerminal pty;
    ASSERT_EQ(pty.Open(), 0);
    const int slave = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(slave, 0);
    pty.HangUp();
    EXPECT_FALSE(pty.IsOpen());
    pollfd p{slave, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 1000), 1);
    // Either POLLHUP or POLLERR is accepted as the slave's sign of the hang-up.
    EXPECT_NE(p.revents & (POLLHUP | POLLERR), 0);
    close(slave);
}

}  // namespace

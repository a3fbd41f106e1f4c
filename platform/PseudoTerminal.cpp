/*
 * Creates and tears down a raw pseudo-terminal pair. Open() allocates a master, unlocks it, opens
 * the slave by its name and makes it raw, and the object keeps both descriptors. WaitUntilRead()
 * polls the slave's input queue before a hang-up. HangUp() closes the slave, then the master, and
 * forgets the path; it runs at the start of Open(), on each failure and in the destructor.
 */
#include "platform/PseudoTerminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>

namespace {

int SetRaw(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        return errno;
    }
    cfmakeraw(&tio);
    return tcsetattr(fd, TCSANOW, &tio) == 0 ? 0 : errno;
}

}  // namespace

PseudoTerminal::~PseudoTerminal() {
    HangUp();
}

int PseudoTerminal::Open() {
    // Reopening first closes any previous pair, so one object owns at most one pair.
    HangUp();
    masterFd_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (masterFd_ < 0) {
        return errno;
    }
    char name[PATH_MAX] = {};
    if (grantpt(masterFd_) != 0 || unlockpt(masterFd_) != 0 ||
        ptsname_r(masterFd_, name, sizeof name) != 0) {
        // errno is saved before HangUp(), whose close() calls could overwrite it.
        const int error = errno;
        HangUp();
        return error;
    }
    slavePath_ = name;
    slaveFd_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw from the start: a fresh pty echoes and edits lines, which would bounce replies back.
    const int error = slaveFd_ < 0 ? errno : SetRaw(slaveFd_);
    if (error != 0) {
        HangUp();
    }
    return error;
}

void PseudoTerminal::WaitUntilRead(int timeoutMs) const {
    if (slaveFd_ < 0) {
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Written bytes reach the slave's input queue a moment after write() returns.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    int waiting = 0;
    // The wait ends when the queue is empty, when the ioctl fails or when the deadline passes; the
    // caller is not told which.
    while (ioctl(slaveFd_, TIOCINQ, &waiting) == 0 && waiting > 0 &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PseudoTerminal::ReleaseSlave() {
    if (slaveFd_ >= 0) {
        close(slaveFd_);
        slaveFd_ = -1;
    }
}

void PseudoTerminal::HangUp() {
    ReleaseSlave();
    if (masterFd_ >= 0) {
        close(masterFd_);
        masterFd_ = -1;
    }
    slavePath_.clear();
}

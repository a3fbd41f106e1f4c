/*
 * Implements ITtyDevice on Linux with open, flock, ioctl, poll, epoll, read and write. Line
 * settings travel as termios2 through TCGETS2 and TCSETS2, and TermiosMapping converts them to and
 * from TtyLineSettings via TermiosWords. Each tty waited on gets an epoll set, kept in m_waitSets
 * under a mutex from its first WaitForInput until Close. Calls that may be interrupted retry on
 * EINTR; each returns 0 or an errno value, which DescribeError turns into a message for the user.
 */
#include "platform/PosixTty.h"

// termios2 (any baud rate through BOTHER) lives in the kernel headers, which clash with glibc's
// <termios.h>; this file therefore uses ioctl only.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/SystemErrorTexts.h"
#include "platform/TermiosMapping.h"
#include "platform/UserText.h"

namespace {

// A failing call that left errno at 0 still reports a failure, as EIO, since 0 means success to
// every caller.
int LastError() {
    return errno != 0 ? errno : EIO;
}

// Only the output speed is read, because Apply writes one speed to both directions.
TermiosWords WordsOf(const termios2& t) {
    TermiosWords words;
    words.iflag = t.c_iflag;
    words.oflag = t.c_oflag;
    words.cflag = t.c_cflag;
    words.lflag = t.c_lflag;
    words.speed = t.c_ospeed;
    words.startChar = t.c_cc[VSTART];
    words.stopChar = t.c_cc[VSTOP];
    return words;
}

void Apply(const TermiosWords& words, termios2& t) {
    t.c_iflag = words.iflag;
    t.c_oflag = words.oflag;
    t.c_cflag = words.cflag;
    t.c_lflag = words.lflag;
    t.c_ispeed = words.speed;
    t.c_ospeed = words.speed;
    std::memset(t.c_cc, 0, sizeof(t.c_cc));  // VMIN and VTIME 0: reads return at once
    t.c_cc[VSTART] = words.startChar;
    t.c_cc[VSTOP] = words.stopChar;
}

}  // namespace

// One instance per process, so every caller shares its wait sets.
PosixTty& PosixTty::Instance() {
    static PosixTty instance;
    return instance;
}

int PosixTty::Open(const std::string& path, int& fd) {
    fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return LastError();
    }
    // The lock holds against every cooperating opener, root included; TIOCEXCL keeps other
    // programs out as well (for everybody but root).
    int error = 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Another holder of the lock is reported as EBUSY, which DescribeError shows as the port
        // being used by another program.
        error = errno == EWOULDBLOCK ? EBUSY : LastError();
    } else if (::ioctl(fd, TIOCEXCL) != 0) {
        error = LastError();
    }
    // On either failure the descriptor is closed and fd set to -1, so the caller never holds a
    // half-claimed tty.
    if (error != 0) {
        ::close(fd);
        fd = -1;
    }
    return error;
}

int PosixTty::Close(int fd) {
    {
        // The wait set goes before the tty closes, so a later open that gets the same descriptor
        // number never finds an epoll set left over from the old file.
        std::lock_guard lock(m_waitSetsMutex);
        if (const auto found = m_waitSets.find(fd); found != m_waitSets.end()) {
            ::close(found->second.epollFd);
            m_waitSets.erase(found);
        }
    }
    ::ioctl(fd, TIOCNXCL);
    return ::close(fd) == 0 ? 0 : LastError();
}

int PosixTty::GetLineSettings(int fd, TtyLineSettings& settings) {
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0) {
        return LastError();
    }
    settings = TermiosMapping::SettingsOf(WordsOf(t));
    return 0;
}

int PosixTty::SetLineSettings(int fd, const TtyLineSettings& settings) {
    // Unsupported settings fail with EINVAL before the tty is touched.
    if (!TermiosMapping::IsSupported(settings)) {
        return EINVAL;
    }
    termios2 t{};
    // Read first so the fields Apply does not write, such as the line discipline, keep their
    // current values.
    if (::ioctl(fd, TCGETS2, &t) != 0) {
        return LastError();
    }
    Apply(TermiosMapping::RawWords(settings), t);
    return ::ioctl(fd, TCSETS2, &t) == 0 ? 0 : LastError();
}

int PosixTty::SetModemLines(int fd, bool rts, bool dtr) {
    int lines = 0;
    if (::ioctl(fd, TIOCMGET, &lines) != 0) {
        // Pseudo-terminals and some adapters have no modem lines to set.
        return errno == ENOTTY || errno == EINVAL ? 0 : LastError();
    }
    // Only RTS and DTR change; the other modem bits go back as they were read.
    lines = rts ? (lines | TIOCM_RTS) : (lines & ~TIOCM_RTS);
    lines = dtr ? (lines | TIOCM_DTR) : (lines & ~TIOCM_DTR);
    return ::ioctl(fd, TIOCMSET, &lines) == 0 ? 0 : LastError();
}

int PosixTty::Flush(int fd) {
    return ::ioctl(fd, TCFLSH, TCIOFLUSH) == 0 ? 0 : LastError();
}

int PosixTty::Poll(int fd, bool wantRead, bool wantWrite, int timeoutMs, TtyReadiness& ready) {
    pollfd entry{fd, static_cast<short>((wantRead ? POLLIN : 0) | (wantWrite ? POLLOUT : 0)), 0};
    ready = {};
    int result = 0;
    do {
        // After a signal the full timeout starts again, so the total wait can exceed timeoutMs.
        result = ::poll(&entry, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        return LastError();
    }
    // POLLNVAL means fd is not open; it is reported as EBADF rather than as readiness.
    if ((entry.revents & POLLNVAL) != 0) {
        return EBADF;
    }
    ready.readable = (entry.revents & POLLIN) != 0;
    ready.writable = (entry.revents & POLLOUT) != 0;
    ready.hungUp = (entry.revents & (POLLHUP | POLLERR)) != 0;
    return 0;
}

int PosixTty::WaitSetOf(int fd, int wakeFd, int& epollFd) {
    std::lock_guard lock(m_waitSetsMutex);
    // operator[] inserts an entry on first use, recognised by its negative epollFd; if the set
    // cannot be built, the erase below removes that entry again.
    WaitSet& set = m_waitSets[fd];
    if (set.epollFd < 0) {
        const int created = ::epoll_create1(EPOLL_CLOEXEC);
        epoll_event tty{};
        tty.events = EPOLLIN | EPOLLET;
        tty.data.fd = fd;
        if (created < 0 || ::epoll_ctl(created, EPOLL_CTL_ADD, fd, &tty) != 0) {
            const int error = LastError();
            if (created >= 0) {
                ::close(created);
            }
            m_waitSets.erase(fd);
            return error;
        }
        set.epollFd = created;
    }
    // For example, a first call with wakeFd 7 adds 7; a later call with -1 removes 7 and adds
    // nothing, leaving only the tty.
    if (set.wakeFd != wakeFd) {
        if (set.wakeFd >= 0) {
            ::epoll_ctl(set.epollFd, EPOLL_CTL_DEL, set.wakeFd, nullptr);
            set.wakeFd = -1;
        }
        epoll_event wake{};
        wake.events = EPOLLIN;
        wake.data.fd = wakeFd;
        if (wakeFd >= 0 && ::epoll_ctl(set.epollFd, EPOLL_CTL_ADD, wakeFd, &wake) != 0) {
            // set.wakeFd stays -1 here, so the next call tries to add the wake descriptor again.
            return LastError();
        }
        set.wakeFd = wakeFd;
    }
    epollFd = set.epollFd;
    return 0;
}

// Edge-triggered, the wait looks at the tty only when the kernel announces new input. A poll
// looks every time, and on a pseudo-terminal it then first waits for the kernel worker that
// delivered the last input to finish: a sleep and a wake-up of its own after most replies, as the
// reader (at its high priority) took the CPU from that worker.
int PosixTty::WaitForInput(int fd, int wakeFd, int timeoutMs, TtyReadiness& ready) {
    ready = {};
    int epollFd = -1;
    if (const int error = WaitSetOf(fd, wakeFd, epollFd)) {
        return error;
    }
    // Two slots are enough, because the set holds at most the tty and the wake descriptor.
    epoll_event events[2];
    int result = 0;
    do {
        result = ::epoll_wait(epollFd, events, 2, timeoutMs);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        return LastError();
    }
    // An event not for the tty came from the wake descriptor; nothing here reads it, so until the
    // caller drains it every later wait returns at once.
    for (int i = 0; i < result; ++i) {
        if (events[i].data.fd == fd) {
            ready.readable = (events[i].events & EPOLLIN) != 0;
            ready.hungUp = (events[i].events & (EPOLLHUP | EPOLLERR)) != 0;
        } else {
            ready.woken = true;
        }
    }
    return 0;
}

// got stays 0 on any failure, including EAGAIN when nothing is waiting.
int PosixTty::Read(int fd, std::uint8_t* buffer, std::size_t length, std::size_t& got) {
    got = 0;
    ssize_t n = 0;
    do {
        n = ::read(fd, buffer, length);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return LastError();
    }
    got = static_cast<std::size_t>(n);
    return 0;
}

// A partial write is not retried; written tells the caller how much the queue took.
int PosixTty::Write(int fd, const std::uint8_t* buffer, std::size_t length, std::size_t& written) {
    written = 0;
    ssize_t n = 0;
    do {
        n = ::write(fd, buffer, length);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return LastError();
    }
    written = static_cast<std::size_t>(n);
    return 0;
}

// Errors a user can act on get their own text; any other errno falls back to the general system
// message.
std::string PosixTty::DescribeError(int errorNumber) {
    switch (errorNumber) {
        case EACCES:
        case EPERM:
            return UserText("PosixTty",
                            "このシリアルポートを開く権限がありません。ユーザーを dialout "
                            "グループに加え、ログインし直してください。");
        case EBUSY:
            return UserText("PosixTty", "このシリアルポートは他のプログラムが使用中です。");
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return UserText("PosixTty",
                            "このシリアルポートはありません（装置が接続されていません）。");
        // LastError also reports EIO when errno was 0, so such failures read as a lost connection.
        case EIO:
            return UserText("PosixTty",
                            "シリアルポートとの接続が切れました（装置が取り外されました）。");
        case ENOTTY:
            return UserText("PosixTty", "シリアルポートではありません。");
        case EINVAL:
            return UserText("PosixTty",
                            "このシリアルポートは指定された通信設定に対応していません。");
        default:
            return SystemErrorTexts::Japanese(errorNumber);
    }
}

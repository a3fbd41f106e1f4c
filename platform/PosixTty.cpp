#include "platform/PosixTty.h"

// termios2 (any baud rate through BOTHER) lives in the kernel headers, which clash with glibc's
// <termios.h>; this file therefore uses ioctl only.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int LastError() {
    return errno != 0 ? errno : EIO;
}

tcflag_t DataBitsFlag(std::uint8_t dataBits) {
    switch (dataBits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

std::uint8_t DataBitsOf(tcflag_t cflag) {
    switch (cflag & CSIZE) {
        case CS5:
            return 5;
        case CS6:
            return 6;
        case CS7:
            return 7;
        default:
            return 8;
    }
}

tcflag_t ParityFlags(std::uint8_t parity) {
    switch (parity) {
        case 1:
            return PARENB | PARODD;
        case 2:
            return PARENB;
        case 3:
            return PARENB | CMSPAR | PARODD;
        case 4:
            return PARENB | CMSPAR;
        default:
            return 0;
    }
}

std::uint8_t ParityOf(tcflag_t cflag) {
    if ((cflag & PARENB) == 0) {
        return 0;
    }
    const bool odd = (cflag & PARODD) != 0;
    if ((cflag & CMSPAR) != 0) {
        return odd ? 3 : 4;
    }
    return odd ? 1 : 2;
}

bool IsSupported(const TtyLineSettings& settings) {
    return settings.baudRate > 0 && settings.dataBits >= 5 && settings.dataBits <= 8 &&
           settings.parity <= 4 && settings.stopBits <= 2;
}

// Raw mode: no echo, no line editing, no character translation, reads return what is there.
// Breaks and bytes with framing or parity errors are marked in the stream (PARMRK) so that the
// port can tell a break from a received zero byte.
void MakeRaw(termios2& t, const TtyLineSettings& settings) {
    t.c_iflag = PARMRK;
    if (settings.parity != 0) {
        t.c_iflag |= INPCK;
    }
    if (settings.xonXoffOutput) {
        t.c_iflag |= IXON;
    }
    if (settings.xonXoffInput) {
        t.c_iflag |= IXOFF;
    }
    t.c_oflag = 0;
    t.c_lflag = 0;
    t.c_cflag =
        CREAD | CLOCAL | BOTHER | DataBitsFlag(settings.dataBits) | ParityFlags(settings.parity);
    if (settings.stopBits != 0) {
        t.c_cflag |= CSTOPB;
    }
    if (settings.rtsCtsFlow) {
        t.c_cflag |= CRTSCTS;
    }
    t.c_ispeed = settings.baudRate;
    t.c_ospeed = settings.baudRate;
    std::memset(t.c_cc, 0, sizeof(t.c_cc));
    t.c_cc[VSTART] = settings.xonChar;
    t.c_cc[VSTOP] = settings.xoffChar;
}

}  // namespace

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
        error = errno == EWOULDBLOCK ? EBUSY : LastError();
    } else if (::ioctl(fd, TIOCEXCL) != 0) {
        error = LastError();
    }
    if (error != 0) {
        ::close(fd);
        fd = -1;
    }
    return error;
}

int PosixTty::Close(int fd) {
    ::ioctl(fd, TIOCNXCL);
    return ::close(fd) == 0 ? 0 : LastError();
}

int PosixTty::GetLineSettings(int fd, TtyLineSettings& settings) {
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0) {
        return LastError();
    }
    settings.baudRate = t.c_ospeed;
    settings.dataBits = DataBitsOf(t.c_cflag);
    settings.parity = ParityOf(t.c_cflag);
    settings.stopBits = (t.c_cflag & CSTOPB) != 0 ? 2 : 0;
    settings.rtsCtsFlow = (t.c_cflag & CRTSCTS) != 0;
    settings.xonXoffOutput = (t.c_iflag & IXON) != 0;
    settings.xonXoffInput = (t.c_iflag & IXOFF) != 0;
    settings.xonChar = t.c_cc[VSTART];
    settings.xoffChar = t.c_cc[VSTOP];
    return 0;
}

int PosixTty::SetLineSettings(int fd, const TtyLineSettings& settings) {
    if (!IsSupported(settings)) {
        return EINVAL;
    }
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0) {
        return LastError();
    }
    MakeRaw(t, settings);
    return ::ioctl(fd, TCSETS2, &t) == 0 ? 0 : LastError();
}

int PosixTty::SetModemLines(int fd, bool rts, bool dtr) {
    int lines = 0;
    if (::ioctl(fd, TIOCMGET, &lines) != 0) {
        // Pseudo-terminals and some adapters have no modem lines to set.
        return errno == ENOTTY || errno == EINVAL ? 0 : LastError();
    }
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
        result = ::poll(&entry, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        return LastError();
    }
    if ((entry.revents & POLLNVAL) != 0) {
        return EBADF;
    }
    ready.readable = (entry.revents & POLLIN) != 0;
    ready.writable = (entry.revents & POLLOUT) != 0;
    ready.hungUp = (entry.revents & (POLLHUP | POLLERR)) != 0;
    return 0;
}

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

std::string PosixTty::DescribeError(int errorNumber) {
    switch (errorNumber) {
        case EACCES:
        case EPERM:
            return "このシリアルポートを開く権限がありません。ユーザーを dialout グループに加え、"
                   "ログインし直してください。";
        case EBUSY:
            return "このシリアルポートは他のプログラムが使用中です。";
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return "このシリアルポートはありません（装置が接続されていません）。";
        case EIO:
            return "シリアルポートとの接続が切れました（装置が取り外されました）。";
        case ENOTTY:
            return "シリアルポートではありません。";
        case EINVAL:
            return "このシリアルポートは指定された通信設定に対応していません。";
        default:
            return std::strerror(errorNumber);
    }
}

#pragma once

#include <map>
#include <mutex>

#include "platform/ITtyDevice.h"

// ITtyDevice on the real Linux tty calls (termios2 for any baud rate, including 256000).
class PosixTty final : public ITtyDevice {
public:
    static PosixTty& Instance();

    int Open(const std::string& path, int& fd) override;
    int Close(int fd) override;
    int GetLineSettings(int fd, TtyLineSettings& settings) override;
    int SetLineSettings(int fd, const TtyLineSettings& settings) override;
    int SetModemLines(int fd, bool rts, bool dtr) override;
    int Flush(int fd) override;
    int Poll(int fd, bool wantRead, bool wantWrite, int timeoutMs, TtyReadiness& ready) override;
    int WaitForInput(int fd, int wakeFd, int timeoutMs, TtyReadiness& ready) override;
    int Read(int fd, std::uint8_t* buffer, std::size_t length, std::size_t& got) override;
    int Write(int fd, const std::uint8_t* buffer, std::size_t length,
              std::size_t& written) override;

    // Plain words for the errno values that opening or using a port gives, e.g. a port that
    // exists but needs the dialout group.
    static std::string DescribeError(int errorNumber);

private:
    // The reader's wait on one open tty: an epoll instance holding the tty, edge-triggered, and
    // the wake-up descriptor. Made at the first wait, closed with the tty.
    struct WaitSet {
        int epollFd = -1;
        int wakeFd = -1;
    };
    int WaitSetOf(int fd, int wakeFd, int& epollFd);

    std::mutex m_waitSetsMutex;
    std::map<int, WaitSet> m_waitSets;
};

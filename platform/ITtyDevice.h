#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Line settings in the terms a Linux tty understands; the serial port layer translates its
// Windows-style settings record into this.
struct TtyLineSettings {
    std::uint32_t baudRate = 9600;
    std::uint8_t dataBits = 8;  // 5 to 8 on Linux
    std::uint8_t parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint8_t stopBits = 0;  // 0 one, 1 one and a half, 2 two
    bool rtsCtsFlow = false;
    bool xonXoffOutput = false;
    bool xonXoffInput = false;
    std::uint8_t xonChar = 0x11;
    std::uint8_t xoffChar = 0x13;

    bool operator==(const TtyLineSettings&) const = default;
};

// Result of waiting on a tty.
struct TtyReadiness {
    bool readable = false;
    bool writable = false;
    bool hungUp = false;  // POLLHUP or POLLERR: the other side is gone
    bool woken = false;   // the wake-up descriptor of WaitForInput was signalled
};

// The system calls the serial port makes, one method each, so the layers above can run against a
// real tty or a scripted fake. Every method returns 0 or an errno value.
class ITtyDevice {
public:
    virtual ~ITtyDevice() = default;

    // Opens read/write, non-blocking, without becoming the controlling terminal, and claims the
    // tty exclusively (TIOCEXCL plus an advisory lock, which also holds against root).
    virtual int Open(const std::string& path, int& fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int GetLineSettings(int fd, TtyLineSettings& settings) = 0;
    // Raw mode with the given line settings; breaks and framing errors are marked in the input
    // stream the PARMRK way (0xFF 0x00 0x00 is a break, a real 0xFF arrives as 0xFF 0xFF).
    virtual int SetLineSettings(int fd, const TtyLineSettings& settings) = 0;
    // Devices without modem lines (pseudo-terminals) accept this as a no-op.
    virtual int SetModemLines(int fd, bool rts, bool dtr) = 0;
    // Discards both queues.
    virtual int Flush(int fd) = 0;
    // Waits at most timeoutMs (0: just looks) for the requested readiness or a hang-up.
    virtual int Poll(int fd, bool wantRead, bool wantWrite, int timeoutMs, TtyReadiness& ready) = 0;
    // Sleeps until the tty has input or hung up, or wakeFd (an eventfd or a pipe; -1: none) is
    // readable, at most timeoutMs (-1: without limit). The reader's idle wait. Input a wait has
    // reported may not wake the next one: the caller reads until the tty has nothing left (a
    // read that did not fill its buffer) before it waits again. wakeFd stays the same while the
    // tty is open.
    virtual int WaitForInput(int fd, int wakeFd, int timeoutMs, TtyReadiness& ready) = 0;
    // Non-blocking: nothing there gives EAGAIN or 0 bytes; after a hang-up 0 bytes, then EIO.
    virtual int Read(int fd, std::uint8_t* buffer, std::size_t length, std::size_t& got) = 0;
    // Non-blocking: may accept fewer bytes than given, EAGAIN when the queue is full.
    virtual int Write(int fd, const std::uint8_t* buffer, std::size_t length,
                      std::size_t& written) = 0;
};

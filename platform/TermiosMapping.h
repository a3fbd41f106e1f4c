#pragma once

#include <cstdint>

#include "platform/ITtyDevice.h"

// The termios words of a tty, in the kernel's bit values (those of <asm/termbits.h>).
struct TermiosWords {
    std::uint32_t iflag = 0;
    std::uint32_t oflag = 0;
    std::uint32_t cflag = 0;
    std::uint32_t lflag = 0;
    std::uint32_t speed = 0;  // baud rate, applied through BOTHER
    std::uint8_t startChar = 0;
    std::uint8_t stopChar = 0;
};

// Line settings <-> termios words, apart from the ioctl calls so the bit mapping can be checked
// for settings a pseudo-terminal does not keep (it always reports 8 data bits, no parity).
class TermiosMapping {
public:
    // Raw mode: no echo, no line editing, no translation, reads return at once with what is
    // there; breaks and bytes with framing or parity errors are marked in the stream (PARMRK)
    // so that a break can be told from a received zero byte.
    static TermiosWords RawWords(const TtyLineSettings& settings);
    static TtyLineSettings SettingsOf(const TermiosWords& words);
    static bool IsSupported(const TtyLineSettings& settings);
};

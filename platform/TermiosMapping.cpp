/*
 * Converts line settings to termios words and back, using the kernel's bit values. Parity codes
 * are 0 none, 1 odd, 2 even, 3 mark and 4 space. Data bits or parity out of range fall back to 8
 * bits and no parity.
 */
#include "platform/TermiosMapping.h"

#include <asm/termbits.h>

namespace {

std::uint32_t DataBitsFlag(std::uint8_t dataBits) {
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

std::uint8_t DataBitsOf(std::uint32_t cflag) {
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

std::uint32_t ParityFlags(std::uint8_t parity) {
    switch (parity) {
        case 1:
            return PARENB | PARODD;
        case 2:
            return PARENB;
        case 3:
            // With CMSPAR the parity bit is fixed: PARODD makes it always 1 (mark), and without
            // PARODD it is always 0 (space).
            return PARENB | CMSPAR | PARODD;
        case 4:
            return PARENB | CMSPAR;
        default:
            return 0;
    }
}

std::uint8_t ParityOf(std::uint32_t cflag) {
    if ((cflag & PARENB) == 0) {
        return 0;
    }
    const bool odd = (cflag & PARODD) != 0;
    if ((cflag & CMSPAR) != 0) {
        return odd ? 3 : 4;
    }
    return odd ? 1 : 2;
}

}  // namespace

bool TermiosMapping::IsSupported(const TtyLineSettings& settings) {
    return settings.baudRate > 0 && settings.dataBits >= 5 && settings.dataBits <= 8 &&
           settings.parity <= 4 && settings.stopBits <= 2;
}

TermiosWords TermiosMapping::RawWords(const TtyLineSettings& settings) {
    TermiosWords words;
    // Input parity checking is enabled only when a parity is set. oflag and lflag stay 0, which
    // leaves out output processing, echo and line editing.
    words.iflag = PARMRK | (settings.parity != 0 ? INPCK : 0) |
                  (settings.xonXoffOutput ? IXON : 0) | (settings.xonXoffInput ? IXOFF : 0);
    // One and a half stop bits is what CSTOPB gives with 5 data bits.
    words.cflag = CREAD | CLOCAL | BOTHER | DataBitsFlag(settings.dataBits) |
                  ParityFlags(settings.parity) | (settings.stopBits != 0 ? CSTOPB : 0) |
                  (settings.rtsCtsFlow ? CRTSCTS : 0);
    // BOTHER in cflag makes the kernel take this number as the baud rate itself, so rates without
    // a B constant work.
    words.speed = settings.baudRate;
    words.startChar = settings.xonChar;
    words.stopChar = settings.xoffChar;
    return words;
}

TtyLineSettings TermiosMapping::SettingsOf(const TermiosWords& words) {
    TtyLineSettings settings;
    settings.baudRate = words.speed;
    settings.dataBits = DataBitsOf(words.cflag);
    settings.parity = ParityOf(words.cflag);
    // A stopBits of 1 sets CSTOPB just as 2 does, and therefore reads back as 2.
    settings.stopBits = (words.cflag & CSTOPB) != 0 ? 2 : 0;
    settings.rtsCtsFlow = (words.cflag & CRTSCTS) != 0;
    settings.xonXoffOutput = (words.iflag & IXON) != 0;
    settings.xonXoffInput = (words.iflag & IXOFF) != 0;
    settings.xonChar = words.startChar;
    settings.xoffChar = words.stopChar;
    return settings;
}

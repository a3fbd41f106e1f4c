#pragma once

#include <cstdint>

// The port settings record: one field per member of the Windows DCB, bit fields widened to
// 32 bits. The initialisers are the values a new serial port object starts with.
struct CommDcb {
    std::uint32_t BaudRate = 9600;
    std::uint32_t fBinary = 1;
    std::uint32_t fParity = 1;
    std::uint32_t fOutxCtsFlow = 0;
    std::uint32_t fOutxDsrFlow = 0;
    std::uint32_t fDtrControl = 0;  // 0 disable, 1 enable, 2 handshake
    std::uint32_t fDsrSensitivity = 0;
    std::uint32_t fTXContinueOnXoff = 0;
    std::uint32_t fOutX = 0;
    std::uint32_t fInX = 0;
    std::uint32_t fErrorChar = 1;
    std::uint32_t fNull = 1;
    std::uint32_t fRtsControl = 0;  // 0 disable, 1 enable, 2 handshake, 3 toggle
    std::uint32_t fAbortOnError = 0;
    std::uint32_t fDummy2 = 0;
    std::uint16_t wReserved = 0;
    std::uint16_t XonLim = 0;
    std::uint16_t XoffLim = 0;
    std::uint8_t ByteSize = 8;
    std::uint8_t Parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint8_t StopBits = 0;  // 0 one, 1 one and a half, 2 two
    char XonChar = 0;
    char XoffChar = 0;
    char ErrorChar = 0x3F;
    char EofChar = 0x21;
    char EvtChar = 0x23;
    std::uint16_t wReserved1 = 0;

    bool operator==(const CommDcb&) const = default;
};

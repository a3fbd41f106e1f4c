#pragma once

#include <cstdint>

// Line settings of the port an identification opens.
struct DeviceLineSettings {
    std::uint32_t baudRate = 0;
    std::uint32_t parity = 0;
    std::uint32_t byteSize = 8;
    std::uint32_t stopBits = 0;
};

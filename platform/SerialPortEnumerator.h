#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SerialPortEntry {
    std::uint8_t portNumber = 0;
    std::string friendlyName;  // UTF-8, at most 127 CP932 bytes
};

// Lists the serial ports that are present: real ttys from udev with names in the form
// "<description> (COM<n>)", then the registered virtual ports.
class SerialPortEnumerator {
public:
    static constexpr std::size_t kMaxEntries = 256;
    static constexpr std::size_t kMaxFriendlyNameBytes = 127;

    static std::vector<SerialPortEntry> EnumerateSerialPorts();

    // Port names count only when they start with "COM"; at most three digits after it are used,
    // kept modulo 256 ("COM1000" gives 100, "COM300" gives 44). False for other names.
    static bool PortNumberFromPortName(const std::string& portName, std::uint8_t& portNumber);
    // Cuts a UTF-8 name to at most 127 CP932 bytes without splitting a character.
    static std::string CutFriendlyName(const std::string& name);
    // Appends (port name, friendly name) pairs as the system reports them, applying the name
    // rule, the length cut and the entry limit.
    static void AppendPort(std::vector<SerialPortEntry>& list, const std::string& portName,
                           const std::string& friendlyName);
};

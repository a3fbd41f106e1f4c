#pragma once

#include <optional>
#include <string>
#include <string_view>

// Port number <-> device path.
//
// Real ports get fixed numbers from their kernel name, 64 per kind:
//   ttyS0..ttyS63     -> COM1..COM64
//   ttyUSB0..ttyUSB63 -> COM65..COM128
//   ttyACM0..ttyACM63 -> COM129..COM192
// Real ports with higher kernel indices have no number. Numbers 200 to 255 belong to virtual
// ports (COM<n> links in the ports folder, see VirtualPortRegistry), so a virtual port can never
// hide a real one, and every number fits the 8-bit port numbers of the port list.
class SerialPortPaths {
public:
    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 512;
    static constexpr int kPortsPerKind = 64;
    static constexpr int kLastRealPort = 3 * kPortsPerKind;

    // The device path to open for a port number, or nothing when the number has no real port
    // and no registered virtual port.
    static std::optional<std::string> DevicePathForPort(int port);
    // The number of a real port from its kernel name ("ttyUSB0" or "/dev/ttyUSB0"); 0 when the
    // name is not one of the numbered kinds or its index is too high.
    static int PortForDeviceName(std::string_view deviceName);
};

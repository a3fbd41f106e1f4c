/*
 * Maps kernel tty names to fixed port numbers and back through one table of kinds, each owning
 * kPortsPerKind consecutive numbers from firstPort. Numbers above the real range are resolved
 * through VirtualPortRegistry instead.
 */
#include "platform/SerialPortPaths.h"

#include <array>
#include <charconv>

#include "platform/VirtualPortRegistry.h"

namespace {

struct RealPortKind {
    std::string_view prefix;
    int firstPort;
};

// Longer prefixes cannot be mistaken for ttyS: "ttySx" needs a digit after the S.
constexpr std::array<RealPortKind, 3> kRealKinds{{
    {"ttyS", 1},
    {"ttyUSB", 1 + SerialPortPaths::kPortsPerKind},
    {"ttyACM", 1 + 2 * SerialPortPaths::kPortsPerKind},
}};

constexpr std::string_view kDevFolder = "/dev/";

// Accepts one to three digits with no leading zero, so "ttyS01" and "ttyS" give no number.
bool ParseIndex(std::string_view digits, int& index) {
    if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0')) {
        return false;
    }
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') {
            return false;
        }
    }
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    return error == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

int SerialPortPaths::PortForDeviceName(std::string_view deviceName) {
    if (deviceName.starts_with(kDevFolder)) {
        deviceName.remove_prefix(kDevFolder.size());
    }
    for (const RealPortKind& kind : kRealKinds) {
        if (!deviceName.starts_with(kind.prefix)) {
            continue;
        }
        int index = 0;
        // e.g. "/dev/ttyUSB3" loses its folder, matches ttyUSB and gives 65 + 3 = 68.
        if (ParseIndex(deviceName.substr(kind.prefix.size()), index) && index < kPortsPerKind) {
            return kind.firstPort + index;
        }
    }
    return 0;
}

std::optional<std::string> SerialPortPaths::DevicePathForPort(int port) {
    if (port < kFirstPort || port > kLastPort) {
        return std::nullopt;
    }
    if (port <= kLastRealPort) {
        // Integer division picks the kind, e.g. port 130 gives (130 - 1) / 64 = 2, which is
        // ttyACM, and the path /dev/ttyACM1.
        const RealPortKind& kind = kRealKinds[(port - 1) / kPortsPerKind];
        return std::string(kDevFolder) + std::string(kind.prefix) +
               std::to_string(port - kind.firstPort);
    }
    // A number past the real range that the registry does not count as virtual, or that is not
    // registered, gives nothing.
    if (!VirtualPortRegistry::IsVirtualNumber(port)) {
        return std::nullopt;
    }
    const std::optional<VirtualPort> entry = VirtualPortRegistry().Lookup(port);
    if (!entry) {
        return std::nullopt;
    }
    return entry->linkPath;
}
